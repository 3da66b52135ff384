// What the designer edits beyond single bands: the insides of sub-reports and regions, moves
// between bands, copy and paste, group options and page setup, pictures and colours, crosstab,
// variable and drill-down properties, zoom and grid. Each edit that changes the print is
// printed to PDF and read back as text or as rendered pixels.
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/designer/tests/DesignerFixture.h"
#include "testkit/PdfTools.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImage>
#include <QJsonArray>
#include <QPushButton>
#include <QToolButton>

namespace {

using namespace designer_tests;

// The final "-" sends the text to standard output, where it is read back. A failed run is
// recorded, but the function still returns what it got, since ASSERT cannot be used in a function
// that returns a value.
QString pdfText(const QString& pdf)
{
    const testkit::ToolRun read = testkit::runTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_EQ(read.exitCode, 0) << read.err.toStdString();
    return read.out;
}

// The first page rendered at 50 dots per inch.
QImage renderedPage(const QString& pdf)
{
    const QString png = pdf + ".page";
    // With -singlefile the tool writes exactly the given name plus ".png", without a page number,
    // which is the name loaded below. If that fails the image is null, so callers check for it.
    const testkit::ToolRun run = testkit::runTool("pdftoppm", {"-png", "-r", "50", "-f", "1", "-l", "1", "-singlefile", pdf, png});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return QImage(png + ".png");
}

// Counts pixels whose red, green and blue differences add up to less than 60, which leaves room
// for smoothed edges. Against (220, 0, 0), the pixel (205, 15, 15) differs by 45 and counts, while
// (200, 20, 20) differs by exactly 60 and does not. A null image gives 0.
int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) + std::abs(c.blue() - colour.blue()) < 60;
        }
    return count;
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    // A failure here leaves just this helper; the calling test goes on. The file is flushed and
    // closed when it goes out of scope.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
}

// Adds printing, selecting and editor lookup to the shared fixture. Selection goes through real
// mouse clicks, so the canvas's own hit testing is exercised on the way.
class DesignerContentsTest : public DesignerTest {
protected:
    QString printed(const QString& name)
    {
        const QString pdf = file(name);
        designer.printTo(report::devices::Pdf, pdf);
        // Checks all messages recorded so far, not just those from this print. A test that has
        // answered a dialog or provoked an error must call answers.clear() before printing.
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        return pdf;
    }
    void selectOnly(const ComponentRef& ref) { QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().componentRect(ref).center()); }
    void selectBand(const QString& band)
    {
        canvas().select({});
        // The caption lies above the band's rectangle, hence the negative offset. The selection is
        // cleared first so that the band, not a component, is what the panel shows.
        QTest::mouseClick(&canvas(), Qt::LeftButton, {}, canvas().bandRect(band).topLeft() + QPoint(2, -4));   // its caption
        ASSERT_EQ(canvas().currentBand(), band);
    }
    // Finds an editor in the property panel by its object name, which is the property's path.
    // Queued events run first so that work the panel has posted is done before the lookup. A
    // missing editor is recorded as a failure, but null is still returned.
    template <class W> W* editor(const QString& name)
    {
        QCoreApplication::processEvents();
        W* found = designer.properties().findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
};

TEST_F(DesignerContentsTest, SubReportAndRegionInsidesAreEditedMovedIntoAndPrinted)
{
    designer.openFile(file("Nested.rtm"));
    const ComponentRef sub = place("subReport", "detail", {5, 2});
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, canvas().componentRect(sub).center());
    ASSERT_EQ(designer.document().subReportDepth(), 1);
    EXPECT_TRUE(designer.windowTitle().contains("Report > SubReport1")) << designer.windowTitle().toStdString();
    // While the sub-report is open, "detail" means its own detail band, not the one it was placed
    // in.
    const ComponentRef inner = place("label", "detail", {2, 1});
    typeProperty(designer, "text", "Inner Charges");
    EXPECT_EQ(designer.document().component(inner).value("text").toString(), "Inner Charges");
    designer.action("Parent Report")->trigger();
    ASSERT_EQ(designer.document().subReportDepth(), 0);
    EXPECT_EQ(designer.document().componentCount("detail"), 1) << "the label went into the sub-report";

    // A region's inside is a band of its own; a label dropped on it moves into the region.
    place("region", "detail", {60, 2});
    // The key is the holding band plus the component's index. The sub-report is index 0 in detail,
    // so the region is 1.
    ASSERT_TRUE(designer.document().bandKeys().contains("detail#1"));
    // The region is enlarged so that both labels have room inside it.
    typeProperty(designer, "width", "80");
    typeProperty(designer, "height", "12");
    place("label", "detail#1", {1, 1});
    typeProperty(designer, "text", "Inside The Region");
    const ComponentRef loose = place("label", "title", {3, 3});
    typeProperty(designer, "text", "Dropped In");
    const QPoint from = canvas().componentRect(loose).center();
    // Adds the distance from the label's corner to the point where it is grabbed, so that the
    // corner, not the mouse, aims at (40, 30) within the region.
    const QPoint to = canvas().bandRect("detail#1").topLeft() + QPoint(40, 30) + (from - canvas().componentRect(loose).topLeft());
    drag(&canvas(), from, to);
    EXPECT_EQ(designer.document().componentCount("title"), 0);
    ASSERT_EQ(designer.document().componentCount("detail#1"), 2);
    // 40 pixels are 10 mm, so the canvas draws 4 pixels to the millimetre here; 30 pixels are 7.5
    // mm, and the expected place after snapping is 7. The ref has index 1 because the label placed
    // first is 0.
    EXPECT_EQ(boundsOf(designer.document().component({"detail#1", 1})).topLeft(), QPointF(10, 7.5 - 0.5))
        << "at the dropped place, snapped";
    // A sub-report cannot go into a region: the user is told and nothing changes.
    canvas().select({sub});
    const QPoint subAt = canvas().componentRect(sub).center();
    drag(&canvas(), subAt, canvas().bandRect("detail#1").center());
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().front().contains("a region cannot hold a sub-report")) << answers.texts().front().toStdString();
    answers.clear();
    // The old ref still finding a sub-report shows that the refused drag did not take it out of
    // its band.
    EXPECT_EQ(designer.document().component(sub).value("type").toString(), "subReport");
    // Placing with the palette is a second way in, and must be refused with the same message.
    place("subReport", "detail#1", {30, 1});
    EXPECT_EQ(answers.texts(), QStringList({"a region cannot hold a sub-report"}));
    EXPECT_EQ(designer.document().componentCount("detail#1"), 2);
    answers.clear();

    designer.action("Save")->trigger();
    const auto layout = report::loadTemplate(file("Nested.rtm"));
    // The file is read back through the engine's loader. Two components are right: the sub-report
    // and the region, with the labels nested inside them.
    ASSERT_EQ(layout->detail.components.size(), 2u);
    const QString text = pdfText(printed("Nested.pdf"));
    for (const char* shown : {"Inner Charges", "Inside The Region", "Dropped In"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.toStdString();

    // Undo back past the sub-report's placing while editing inside it leaves it.
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, canvas().componentRect(sub).center());
    ASSERT_EQ(designer.document().subReportDepth(), 1);
    // Loops until the history is empty instead of counting steps. It relies on the Undo action
    // staying enabled for as long as canUndo is true: trigger() on a disabled action does nothing,
    // and the loop would not end.
    while (designer.document().canUndo())
        designer.action("Undo")->trigger();
    EXPECT_EQ(designer.document().subReportDepth(), 0);
    EXPECT_EQ(designer.document().componentCount("detail"), 0);
}

TEST_F(DesignerContentsTest, CopyAndPasteMakeFreshNamesAndAvoidLyingOnTheOriginal)
{
    designer.openFile(file("Paste.rtm"));
    place("region", "detail", {10, 2});
    // The region is the first component in detail, so its inside is "detail#0".
    place("label", "detail#0", {1, 1});
    canvas().select({{"detail", 0}});
    designer.action("Copy")->trigger();
    designer.action("Paste")->trigger();
    ASSERT_EQ(designer.document().componentCount("detail"), 2);
    const QJsonObject copy = designer.document().component({"detail", 1});
    EXPECT_EQ(copy.value("name").toString(), "Region2");
    // The region was at (10, 2) and the paste offset on the default grid is 2 mm each way.
    EXPECT_EQ(boundsOf(copy).topLeft(), QPointF(12, 4)) << "off the original";
    EXPECT_EQ(copy.value("components").toArray().at(0).toObject().value("name").toString(), "Label2")
        << "what it holds is renamed too";
    selectBand("summary");
    designer.action("Paste")->trigger();
    ASSERT_EQ(designer.document().componentCount("summary"), 1);
    // No offset this time, since nothing lies at that place in the summary.
    EXPECT_EQ(boundsOf(designer.document().component({"summary", 0})).topLeft(), QPointF(10, 2)) << "where it was copied from";
    // Names are unique across the layout, not per band: Region1 and Region2 are in detail, so this
    // one is the third.
    EXPECT_EQ(designer.document().component({"summary", 0}).value("name").toString(), "Region3");
    canvas().select({{"summary", 0}});
    designer.action("Cut")->trigger();
    EXPECT_EQ(designer.document().componentCount("summary"), 0);
    designer.action("Undo")->trigger();
    EXPECT_EQ(designer.document().componentCount("summary"), 1);
}

TEST_F(DesignerContentsTest, GroupOptionsAndPageSetupPrintAsEdited)
{
    // The two Atlas rows are adjacent, so grouping by CUSTOMER gives two groups.
    report::TablePipeline shipments({"CUSTOMER", "JOB"}, {{"Atlas", "J-1"}, {"Atlas", "J-2"}, {"Borealis", "J-3"}});
    designer.setPipeline("Shipments", &shipments);
    designer.openFile(file("Grouped.rtm"));
    canvas().select({});
    selectBand("detail");
    typeProperty(designer, "layout/pipeline", "Shipments");
    // The answer is queued before the action is triggered, because the input query needs it while
    // the action is still running. It is cleared afterwards for the sake of printed().
    answers.answerInput("CUSTOMER");
    designer.action("Add Group")->trigger();
    answers.clear();
    place("dbText", "group/0/header", {2, 1});
    typeProperty(designer, "field", "CUSTOMER");
    place("dbText", "detail", {10, 1});
    typeProperty(designer, "field", "JOB");
    // The baseline: without the option both groups fit on one page, so the second page below comes
    // from the option alone.
    EXPECT_EQ(testkit::pdfInfo(printed("Before.pdf"), "Pages"), "1");

    selectBand("group/0/header");
    editor<QCheckBox>("group/startNewPage")->click();
    EXPECT_TRUE(designer.document().layout().value("groups").toArray().at(0).toObject().value("startNewPage").toBool());
    const QString grouped = printed("Grouped.pdf");
    // Two groups give two pages, so the first group does not push out an empty page before it.
    EXPECT_EQ(testkit::pdfInfo(grouped, "Pages"), "2");
    EXPECT_TRUE(pdfText(grouped).contains("Borealis"));

    auto* orientation = editor<QComboBox>("layout/page/orientation");
    orientation->setCurrentText("landscape");
    // Setting the text from code does not emit activated, which Qt keeps for choices made by the
    // user, so the test emits it itself.
    emit orientation->activated(orientation->currentIndex());
    const QString landscape = testkit::pdfInfo(printed("Landscape.pdf"), "Page size");
    // Points, 72 to the inch: 297 mm is 842 and 210 mm is 595, so this is A4 on its side.
    EXPECT_TRUE(landscape.startsWith("842 x 595")) << landscape.toStdString();
    // 20 is the left and right margins together, 10 mm each.
    EXPECT_NEAR(designer.document().printableWidthMm(), 297 - 20, 0.5) << "the canvas follows the page";

    auto* paper = editor<QComboBox>("layout/page/paper");
    paper->setCurrentText("Custom");
    emit paper->activated(paper->currentIndex());
    // The stored width is that of the upright sheet: 210 although the page is landscape at this
    // point.
    EXPECT_EQ(designer.document().layout().value("page").toObject().value("width").toDouble(), 210)
        << "a custom paper starts at the size it replaces";
    typeProperty(designer, "layout/page/width", "100");
    typeProperty(designer, "layout/page/margins/left", "20");
    const QString custom = testkit::pdfInfo(printed("Custom.pdf"), "Page size");
    // 100 mm is 283 points. The page is still landscape, so the edited width ends up as the height
    // and the 297 mm side runs across.
    EXPECT_TRUE(custom.startsWith("842 x 283")) << "100 mm wide, turned: " << custom.toStdString();
    // The left margin is now 20 and the right one still 10, which makes the 30.
    EXPECT_NEAR(designer.document().printableWidthMm(), 297 - 30, 0.5);
}

TEST_F(DesignerContentsTest, PicturesAndColoursArePickedStoredAndPrinted)
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(file("Stamp.png")));
    // The name says picture but the bytes do not, so the error has to come from reading the
    // contents.
    writeFile(file("NotAPicture.png"), "plain text");
    designer.openFile(file("Pictures.rtm"));
    place("image", "detail", {5, 2});
    typeProperty(designer, "width", "20");
    typeProperty(designer, "height", "15");
    const auto pickFile = [&](const QString& path) {
        // The handler is installed before the click, since the click does not return until the
        // modal dialog has closed. The path is captured by value so that the handler does not
        // depend on this call's argument.
        answers.handleModal([path](QDialog& dialog) {
            auto& files = dynamic_cast<QFileDialog&>(dialog);
            files.selectFile(path);
            dialog.accept();
        });
        editor<QPushButton>("image/load")->click();
    };
    pickFile(file("NotAPicture.png"));
    ASSERT_EQ(answers.texts().size(), 2) << answers.texts().join('|').toStdString();   // the dialog, then the error
    EXPECT_TRUE(answers.texts().back().contains("NotAPicture.png: not a picture")) << answers.texts().back().toStdString();
    answers.clear();
    pickFile(file("Stamp.png"));
    QImage stored;
    // The picture is kept in the layout as base64 text of a PNG. PNG loses nothing, so the pixel
    // can be compared exactly.
    ASSERT_TRUE(stored.loadFromData(QByteArray::fromBase64(designer.document().component({"detail", 0}).value("image").toString().toLatin1()), "PNG"));
    EXPECT_EQ(stored.pixelColor(5, 5), QColor(220, 0, 0));
    answers.clear();

    const ComponentRef label = place("label", "detail", {40, 2});
    typeProperty(designer, "width", "60");
    typeProperty(designer, "height", "12");
    // Large, heavy letters leave enough pixels in the full colour even at 50 dots per inch, where
    // small text would be mostly smoothed edges.
    typeProperty(designer, "font/size", "28");
    typeProperty(designer, "text", "MMMM");
    typeProperty(designer, "color", "not-a-colour");
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().front().contains("is not a colour")) << answers.texts().front().toStdString();
    // A refused value must not reach the document.
    EXPECT_EQ(designer.document().component(label).value("color").toString(), "#000000") << "left as it was";
    answers.clear();
    typeProperty(designer, "color", "green");
    // Names are accepted but stored as hex, so the file holds one form of colour.
    EXPECT_EQ(designer.document().component(label).value("color").toString(), "#008000");
    answers.handleModal([](QDialog& dialog) {
        auto& colours = dynamic_cast<QColorDialog&>(dialog);
        colours.setCurrentColor(QColor(0, 0, 230));
        colours.accept();
    });
    editor<QToolButton>("color/pick")->click();
    // Blue 230 is e6 in hex.
    EXPECT_EQ(designer.document().component(label).value("color").toString(), "#0000e6");
    answers.clear();

    designer.action("Save")->trigger();
    const auto layout = report::loadTemplate(file("Pictures.rtm"));
    ASSERT_EQ(layout->detail.components.size(), 2u);
    const QString pdf = printed("Pictures.pdf");
    EXPECT_FALSE(testkit::pdfPictureEncodings(pdf).isEmpty());
    const QImage page = renderedPage(pdf);
    ASSERT_FALSE(page.isNull());
    // 20 by 15 mm at 50 dots per inch is about 39 by 30 pixels, over a thousand, so 100 is a loose
    // floor that does not depend on exact placing.
    EXPECT_GT(pixelsNear(page, QColor(220, 0, 0)), 100) << "the picture prints";
    EXPECT_GT(pixelsNear(page, QColor(0, 0, 230)), 20) << "the text prints in its colour";

    canvas().select({{"detail", 0}});
    editor<QPushButton>("image/clear")->click();
    // isNull is false for a key that is absent, so clearing must leave the key in place with a
    // null value.
    EXPECT_TRUE(designer.document().component({"detail", 0}).value("image").isNull());
}

TEST_F(DesignerContentsTest, CrosstabVariableAndDrillDownPropertiesChangeThePrint)
{
    report::TablePipeline moves({"PORT", "MONTH", "TEUS"},
                                {{"Durban", "Jan", 4}, {"Durban", "Feb", 6}, {"Maputo", "Jan", 5}});
    designer.setPipeline("Moves", &moves);
    // The template is written by hand because the palette has no button for a crosstab. Its
    // component is the first in the summary, which is how it is selected below.
    writeFile(file("Ports.rtm"), R"({"format": "zentu-rtm", "version": 2, "layout": {"name": "Ports", "pipeline": "Moves",
      "bands": {"detail": {"height": 8, "components": []},
        "summary": {"height": 30, "components": [
          {"type": "crosstab", "name": "PortMonths", "left": 0, "top": 0, "width": 150, "height": 20,
           "pipeline": "Moves", "rowField": "PORT", "columnField": "MONTH", "valueField": "TEUS"}]}}}})");
    designer.openFile(file("Ports.rtm"));
    selectOnly({"summary", 0});
    typeProperty(designer, "totalCaption", "All Months");
    EXPECT_TRUE(pdfText(printed("Crosstab.pdf")).contains("All Months"));

    // Placed at 22 mm, below the crosstab, which ends at 20.
    const ComponentRef total = place("variable", "summary", {0, 22});
    typeProperty(designer, "field", "TEUS");
    typeProperty(designer, "displayFormat", "\"TEUs \"0");
    auto* aggregate = editor<QComboBox>("aggregate");
    aggregate->setCurrentText("max");
    emit aggregate->activated(aggregate->currentIndex());
    EXPECT_EQ(designer.document().component(total).value("aggregate").toString(), "max");
    // The values are 4, 6 and 5, so the maximum is 6, whereas a sum would show 15. The quoted part
    // of the format is printed as it stands.
    EXPECT_TRUE(pdfText(printed("Max.pdf")).contains("TEUs 6"));

    // A drill-down sub-report prints only when it starts expanded.
    place("label", "detail", {0, 1});
    typeProperty(designer, "text", "Open");
    const ComponentRef sub = place("subReport", "detail", {20, 1});
    QTest::mouseDClick(&canvas(), Qt::LeftButton, {}, canvas().componentRect(sub).center());
    place("label", "detail", {0, 0});
    typeProperty(designer, "text", "Hidden Detail");
    designer.action("Parent Report")->trigger();
    // Going into the sub-report and back cleared the selection, so it has to be selected again
    // before the panel offers its properties.
    selectOnly(sub);
    auto* drill = editor<QComboBox>("drillDown");
    ASSERT_NE(drill->findText("Label1"), -1) << "the band's other components are offered";
    drill->setCurrentText("Label1");
    emit drill->activated(drill->currentIndex());
    EXPECT_EQ(designer.document().component(sub).value("drillDown").toString(), "Label1");
    // Checked before expanding, so that the text found afterwards is due to the checkbox and not
    // to the sub-report printing anyway.
    EXPECT_FALSE(pdfText(printed("Closed.pdf")).contains("Hidden Detail"));
    editor<QCheckBox>("expanded")->click();
    EXPECT_TRUE(pdfText(printed("Expanded.pdf")).contains("Hidden Detail"));
}

TEST_F(DesignerContentsTest, ZoomGridAndRulersChangeTheViewNotTheFile)
{
    designer.openFile(file("View.rtm"));
    const ComponentRef label = place("label", "detail", {10, 4});
    // Measured before zooming, as the reference for the doubled width below.
    const QRect atOne = canvas().componentRect(label);
    auto* zoom = designer.findChild<QComboBox*>("zoom");
    ASSERT_NE(zoom, nullptr);
    // Unlike activated, currentIndexChanged is also emitted for changes from code, so nothing has
    // to be emitted by hand here.
    zoom->setCurrentText("200%");
    EXPECT_EQ(canvas().zoom(), 2);
    EXPECT_EQ(canvas().componentRect(label).width(), 2 * atOne.width());
    const ComponentRef placed = place("label", "detail", {30, 8});
    EXPECT_EQ(bounds(placed).topLeft(), QPointF(30, 8)) << "a click at 200% lands at the same millimetres";
    auto* grid = designer.findChild<QDoubleSpinBox*>("grid");
    ASSERT_NE(grid, nullptr);
    grid->setValue(5);
    // The component placed last is the selected one, so the key moves it from 30 to 35 with the 5
    // mm grid.
    QTest::keyClick(&canvas(), Qt::Key_Right);
    EXPECT_EQ(bounds(placed).left(), 35) << "the arrow keys move a grid step";
    for (const char* ruler : {"rulerAcross", "rulerDown"})
        EXPECT_TRUE(designer.findChild<QWidget*>(ruler)->isVisible()) << ruler;
    designer.action("Save")->trigger();
    // Saved while the zoom is at 200%, so a zoom that leaked into the layout would show up here.
    EXPECT_FALSE(fileJson(file("View.rtm")).value("layout").toObject().contains("zoom"));
}

} // namespace
