// The report designer worked as a user works it: components placed from the palette, moved with
// the mouse and the keys, edited in the property panel, undone, saved and printed through the
// engine, read back from the PDF as a reader would.
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "platform/report/designer/tests/DesignerFixture.h"
#include "testkit/PdfTools.h"

#include <QAction>
#include <QJsonArray>

namespace {

using namespace designer_tests;

// Each step starts where the one before left the label, so a changed step shifts every figure
// after it. The position goes from (10, 5) by keys to (13, 7) and by a drag to (18, 9), while the
// size grows from 30 x 5 to 31 x 5 and then 41 x 8.
TEST_F(DesignerTest, LabelPlacedMovedByKeysAndMouseIsSavedAndReopenedWhereItWasLeft)
{
    // The fixture's directory is new for each test, so this path does not exist yet. Opening it
    // has to give a layout to work on, and the Save below creates the file.
    designer.openFile(file("Layout.rtm"));
    const ComponentRef label = place("label", "detail", {10, 5});
    EXPECT_EQ(designer.document().component(label).value("type").toString(), "label");
    EXPECT_EQ(bounds(label).topLeft(), QPointF(10, 5));
    EXPECT_FALSE(designer.paletteAction("label")->isChecked()) << "the tool places one component";

    // One arrow press moves by 1 mm: three to the right and two down take (10, 5) to (13, 7).
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(&canvas(), Qt::Key(key));
    EXPECT_EQ(bounds(label).topLeft(), QPointF(13, 7));
    QTest::keyClick(&canvas(), Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(bounds(label).size(), QSizeF(31, 5)) << "Shift and an arrow resize";

    // A grip at the centre moves the whole label; the corner grip used further down resizes it
    // instead.
    const QPoint inside = canvas().componentRect(label).center();
    drag(&canvas(), inside, inside + QPoint(20, 8));   // 5 mm right, 2 mm down
    EXPECT_EQ(bounds(label).topLeft(), QPointF(18, 9));
    const QRect box = canvas().componentRect(label);
    // The mouse travels 40 by 12 pixels, because the grip starts one pixel inside the corner. At 4
    // pixels per mm that adds 10 by 3 mm, and 31 x 5 becomes 41 x 8.
    drag(&canvas(), box.bottomRight() - QPoint(1, 1), box.bottomRight() + QPoint(39, 11));   // the corner
    EXPECT_EQ(bounds(label).size(), QSizeF(41, 8));

    designer.action("Save")->trigger();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    ReportDesigner reopened;
    // A second designer reads the file afresh, so the comparison rests on what was written and not
    // on the first designer's document.
    reopened.openFile(file("Layout.rtm"));
    EXPECT_EQ(boundsOf(reopened.document().component(label)), QRectF(18, 9, 41, 8));
    // The engine reads the same place.
    const auto layout = report::loadTemplate(file("Layout.rtm"));
    // The size is asserted, not just expected, since indexing an empty list in the next check
    // would be undefined.
    ASSERT_EQ(layout->detail.components.size(), 1u);
    EXPECT_EQ(layout->detail.components[0]->boundsMm, QRectF(18, 9, 41, 8));
}

// Order matters here: the pipeline is registered under its name first, then typed into the
// component, and only then are the offered fields read, because they are those of the chosen
// pipeline.
TEST_F(DesignerTest, DataTextBoundToAFieldPrintsTheFieldsValue)
{
    // The designer is given this object's address, so it has to live until printTo has read its
    // row.
    report::TablePipeline invoices({"INVOICE_NO", "CUSTOMER"}, {{"INV-0042", "Harbour Freight Ltd"}});
    designer.setPipeline("Invoices", &invoices);
    designer.openFile(file("Invoice.rtm"));
    place("dbText", "detail", {20, 4});
    typeProperty(designer, "pipeline", "Invoices");
    // Editors are found by object name, which is the key of the property they edit.
    auto* field = designer.properties().findChild<QComboBox*>("field");
    ASSERT_NE(field, nullptr);
    QStringList offered;
    for (int i = 0; i < field->count(); ++i)
        offered << field->itemText(i);
    // The lists are compared whole, so the fields have to appear in the pipeline's order with no
    // extra entry.
    EXPECT_EQ(offered, QStringList({"INVOICE_NO", "CUSTOMER"})) << "the pipeline's fields are offered";
    typeProperty(designer, "field", "CUSTOMER");
    typeProperty(designer, "width", "80");
    const QJsonObject text = designer.document().component({"detail", 0});
    EXPECT_EQ(text.value("field").toString(), "CUSTOMER");
    EXPECT_EQ(text.value("width").toDouble(), 80);

    const QString pdf = file("Invoice.pdf");
    designer.printTo(report::devices::Pdf, pdf);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    // With "-" as its output pdftotext writes to standard output, which is how the page text
    // reaches read.out.
    const testkit::ToolRun read = testkit::runTool("pdftotext", {pdf, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    EXPECT_TRUE(read.out.contains("Harbour Freight Ltd")) << read.out.toStdString();
}

// Three steps go onto the undo stack: placing, moving and editing the text. The undos and the redo
// below walk over them one at a time, so an extra step recorded anywhere would break the counts.
TEST_F(DesignerTest, UndoRestoresWhatAMoveOrAnEditChangedAndRedoDoesItAgain)
{
    designer.openFile(file("Undo.rtm"));
    const ComponentRef label = place("label", "title", {10, 2});
    const QPoint inside = canvas().componentRect(label).center();
    // 40 by 4 pixels at 4 pixels per mm is 10 by 1 mm, so (10, 2) becomes (20, 3).
    drag(&canvas(), inside, inside + QPoint(40, 4));
    EXPECT_EQ(bounds(label).topLeft(), QPointF(20, 3));
    typeProperty(designer, "text", "Bill of Lading");
    EXPECT_EQ(designer.document().component(label).value("text").toString(), "Bill of Lading");

    // One undo takes back the whole typed text, not its last letter, and leaves the move made
    // before it alone.
    designer.action("Undo")->trigger();
    EXPECT_EQ(designer.document().component(label).value("text").toString(), "Label1");
    EXPECT_EQ(bounds(label).topLeft(), QPointF(20, 3));
    designer.action("Undo")->trigger();
    EXPECT_EQ(bounds(label).topLeft(), QPointF(10, 2)) << "undo after a move restores the position";
    designer.action("Redo")->trigger();
    EXPECT_EQ(bounds(label).topLeft(), QPointF(20, 3));
    // After the redo two steps are left: the first undo takes back the move, the second the
    // placing.
    designer.action("Undo")->trigger();
    designer.action("Undo")->trigger();
    EXPECT_EQ(designer.document().componentCount("title"), 0) << "placing is a step too";
    // Undo is disabled once the placing is undone, so opening the file does not count as a step.
    EXPECT_FALSE(designer.action("Undo")->isEnabled());
}

TEST_F(DesignerTest, SelectionOfSeveralMovesAndAlignsTogether)
{
    designer.openFile(file("Align.rtm"));
    const ComponentRef first = place("label", "detail", {10, 2});
    const ComponentRef second = place("dbText", "detail", {30, 9});
    // Clearing the selection first makes the two clicks alone decide what is selected and in which
    // order; Align Left takes its edge from the first.
    canvas().select({});
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().componentRect(first).center());
    QTest::mouseClick(&canvas(), Qt::LeftButton, Qt::ShiftModifier, canvas().componentRect(second).center());
    ASSERT_EQ(canvas().selection().size(), 2u);
    // One press moves both by 1 mm: the tops go from 2 to 3 and from 9 to 10.
    QTest::keyClick(&canvas(), Qt::Key_Down);
    EXPECT_EQ(bounds(first).top(), 3);
    EXPECT_EQ(bounds(second).top(), 10);
    designer.action("Align Left")->trigger();
    EXPECT_EQ(bounds(second).left(), 10) << "aligned to the first selected";
    designer.action("Undo")->trigger();
    EXPECT_EQ(bounds(second).left(), 30);
    // Both components go with one key, which also shows that the selection outlasted the alignment
    // and its undo.
    QTest::keyClick(&canvas(), Qt::Key_Delete);
    EXPECT_EQ(designer.document().componentCount("detail"), 0);
}

TEST_F(DesignerTest, BandHeightFollowsADragOfItsLowerEdgeAndGroupsAddBands)
{
    designer.openFile(file("Bands.rtm"));
    const QRect detail = canvas().bandRect("detail");
    // The drag starts on the band's last row of pixels. 40 pixels down are 10 mm, so a result of
    // 30 means that the band began at 20 mm.
    drag(&canvas(), QPoint(100, detail.bottom()), QPoint(100, detail.bottom() + 40));
    EXPECT_EQ(designer.document().band("detail").value("height").toDouble(), 30);
    // The answer is queued before the action runs, because the action asks for the group's field
    // while it is being triggered.
    answers.answerInput("CUSTOMER");
    designer.action("Add Group")->trigger();
    EXPECT_TRUE(designer.document().bandKeys().contains("group/0/header"));
    place("label", "group/0/header", {5, 1});
    // Saving comes before the edits at the end of the test, so the file holds the group and the 30
    // mm detail but not the later height of 12.
    designer.action("Save")->trigger();
    const auto layout = report::loadTemplate(file("Bands.rtm"));
    ASSERT_EQ(layout->groups.size(), 1u);
    EXPECT_EQ(layout->groups[0].field, "CUSTOMER");
    EXPECT_EQ(layout->groups[0].header.components.size(), 1u);
    EXPECT_EQ(layout->detail.heightMm, 30);

    // With nothing selected the panel edits the band and the layout.
    canvas().select({});
    // Clearing the selection keeps the band last worked in as the current one, so this height goes
    // to the group header and not to the detail.
    typeProperty(designer, "height", "12");
    // The "layout/" prefix sets the layout's own pipeline editor apart from a component's
    // "pipeline".
    typeProperty(designer, "layout/pipeline", "Customers");
    EXPECT_EQ(designer.document().band("group/0/header").value("height").toDouble(), 12);
    EXPECT_EQ(designer.document().layout().value("pipeline").toString(), "Customers");
}

// Extra keys sit at the root, in the layout, in the band and in the component, so a save that
// rebuilds any of these objects from known properties alone would lose one of them.
TEST_F(DesignerTest, PropertiesTheDesignerDoesNotKnowAreKeptOnSave)
{
    const QByteArray older = R"({"format": "zentu-rtm", "version": 1, "writtenBy": "an older designer",
      "layout": {"name": "Statement", "pipeline": "", "legacyOption": {"keep": [1, 2, 3]},
        "page": {"paper": "A4", "orientation": "portrait", "margins": {"left": 10, "top": 10, "right": 10, "bottom": 10}},
        "bands": {"detail": {"height": 20, "bandColour": "#ffeedd", "components": [
          {"type": "label", "name": "Heading", "tag": 7, "left": 10, "top": 2, "width": 50, "height": 6,
           "text": "Statement", "kerning": "tight"}]}}}})";
    {
        // The block ends the file's life, which flushes and closes it before the designer opens
        // the same path.
        QFile out(file("Statement.rtm"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(older);
    }
    designer.openFile(file("Statement.rtm"));
    // The heading is moved and edited on purpose: its extra keys have to survive in an object that
    // was changed, not just in one copied through. The arrow takes left from 10 to 11.
    QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().componentRect({"detail", 0}).center());
    QTest::keyClick(&canvas(), Qt::Key_Right);
    typeProperty(designer, "text", "Statement of Account");
    designer.action("Save")->trigger();

    // The raw JSON is read here, since a designer reading it back could hide a key that it
    // dropped.
    const QJsonObject root = fileJson(file("Statement.rtm"));
    EXPECT_EQ(root.value("writtenBy").toString(), "an older designer");
    const QJsonObject layout = root.value("layout").toObject();
    EXPECT_EQ(layout.value("legacyOption").toObject().value("keep").toArray(), QJsonArray({1, 2, 3}));
    const QJsonObject band = layout.value("bands").toObject().value("detail").toObject();
    EXPECT_EQ(band.value("bandColour").toString(), "#ffeedd");
    const QJsonObject heading = band.value("components").toArray().at(0).toObject();
    EXPECT_EQ(heading.value("kerning").toString(), "tight");
    EXPECT_EQ(heading.value("left").toDouble(), 11);
    EXPECT_EQ(heading.value("text").toString(), "Statement of Account");
    EXPECT_EQ(heading.value("tag").toInt(), 7);

    // The engine prints only what it knows; it names what it refuses rather than printing less.
    answers.clear();
    designer.action("Preview")->trigger();
    // Exactly one message is required before front() is used, which must not be called on an empty
    // list.
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().front().contains("layout.bands.detail.components[0].kerning"))
        << answers.texts().front().toStdString();
}

} // namespace
