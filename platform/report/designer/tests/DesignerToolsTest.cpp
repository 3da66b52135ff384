// The designer's tools around the canvas: the layout's named pictures, moving the selection into
// another band by the menu, and the rulers marking the selection.
#include "platform/report/Report.h"
#include "platform/report/designer/DesignRuler.h"
#include "platform/report/designer/LayoutImages.h"
#include "platform/report/designer/tests/DesignerFixture.h"
#include "testkit/PdfTools.h"

#include <QAction>
#include <QImage>
#include <QListWidget>
#include <QMenu>

namespace {

using namespace designer_tests;
using report::designer::DesignRuler;
using report::designer::ImagesDialog;

// The window is driven twice through queued handlers, first to add and rename a picture and later
// to remove it. Between the two the memo is printed while the name "logo" still exists.
TEST_F(DesignerTest, NamedPicturesAreAddedRenamedAndRemovedAndARichMemoPrintsThemByName)
{
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(QColor(220, 0, 0));
    ASSERT_TRUE(red.save(file("Stamp Logo.png")));
    // This file is named as a PNG but holds text, so adding it can only be refused on its content.
    // It is closed before use so that the text is on disk.
    QFile text(file("Notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("plain text");
    text.close();
    designer.openFile(file("Pictures.rtm"));

    // The window works through its own buttons' steps; refused names and files leave it as it was.
    answers.handleModal([&](QDialog& dialog) {
        // The cast to a reference throws if another dialog comes up, so the handler cannot go on
        // with the wrong window.
        auto& images = dynamic_cast<ImagesDialog&>(dialog);
        images.addFile(file("Stamp Logo.png"));
        images.addFile(file("Stamp Logo.png"));
        // The name comes from the file name with the space made an underscore, and a second
        // picture of the same name gets "_2".
        EXPECT_EQ(images.list().currentItem()->text(), "Stamp_Logo_2");
        // The current row is the second copy, so "Stamp_Logo" stays behind to be renamed below.
        images.removeCurrent();
        EXPECT_THROW(images.addFile(file("Notes.png")), std::runtime_error);
        images.list().setCurrentRow(0);
        EXPECT_THROW(images.renameCurrent("has space"), std::runtime_error);
        images.renameCurrent("logo");
        // One entry is left: two were added, one was removed, and the refused file added none.
        EXPECT_EQ(images.list().count(), 1);
        // Rejecting only closes the window. The changes were made to the document as they
        // happened, as the check on imageNames below shows.
        dialog.reject();
    });
    designer.action("Images")->trigger();
    EXPECT_EQ(answers.texts(), QStringList{"Images"});
    // The window's own title was recorded as an answered dialog, so it is cleared to let the later
    // check for no messages start from an empty list.
    answers.clear();
    EXPECT_EQ(report::designer::imageNames(designer.document()), QStringList{"logo"});
    // PNG keeps colours exactly, so one pixel can be compared without a tolerance.
    EXPECT_EQ(report::designer::imageNamed(designer.document(), "logo").pixelColor(5, 5), QColor(220, 0, 0));

    const ComponentRef memo = place("memo", "detail", {5, 2});
    // The memo is edited in the document directly, without the panel. Its img source is the
    // picture's name in the layout, not a path.
    designer.document().editComponents({memo}, [](QJsonObject& c) {
        c["rich"] = true;
        c["text"] = "<p>Stamped <img src=\"logo\" width=\"40\" height=\"40\"></p>";
        c["width"] = 60;
        c["height"] = 20;
    });
    designer.action("Save")->trigger();
    const QString pdf = file("Pictures.pdf");
    designer.printTo(report::devices::Pdf, pdf);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_FALSE(testkit::pdfPictureEncodings(pdf).isEmpty()) << "the memo prints the picture of the name";

    // A removal is one step undone like any other.
    answers.handleModal([](QDialog& dialog) {
        auto& images = dynamic_cast<ImagesDialog&>(dialog);
        images.list().setCurrentRow(0);
        images.removeCurrent();
        dialog.reject();
    });
    designer.action("Images")->trigger();
    // Removing the last picture takes the "images" key out of the layout too, instead of leaving
    // an empty entry.
    EXPECT_FALSE(designer.document().layout().contains("images"));
    designer.action("Undo")->trigger();
    EXPECT_EQ(report::designer::imageNames(designer.document()), QStringList{"logo"});
}

TEST_F(DesignerTest, TheBandMenuMovesTheSelectionAndTheRulersMarkWhereItIs)
{
    designer.openFile(file("Bands.rtm"));
    // The heights are chosen so that the label does not fit at its old place: placed at 30 mm and
    // 5 mm high it ends at 35, while the summary ends at 10.
    designer.document().setBandProperty("detail", "height", 40);
    designer.document().setBandProperty("summary", "height", 10);
    const ComponentRef label = place("label", "detail", {12, 30});
    canvas().select({label});
    // These bounds are taken before the arrow key below, which is why the left edge is later
    // expected 1 mm further on.
    const QRectF before = bounds(label);

    auto* across = designer.findChild<DesignRuler*>("rulerAcross");
    auto* down = designer.findChild<DesignRuler*>("rulerDown");
    ASSERT_NE(across, nullptr);
    ASSERT_NE(down, nullptr);
    const auto spanAcross = across->markedSpan();
    ASSERT_TRUE(spanAcross.has_value());
    // The mark is measured in the canvas's pixels, so its length equals the label's width on
    // screen.
    EXPECT_EQ(spanAcross->second - spanAcross->first, canvas().componentRect(label).width());
    QTest::keyClick(&canvas(), Qt::Key_Right);
    EXPECT_EQ(across->markedSpan()->first, spanAcross->first + int(canvas().pixelsPerMm())) << "the mark follows a move";
    ASSERT_TRUE(down->markedSpan().has_value());
    EXPECT_EQ(down->markedSpan()->second - down->markedSpan()->first, canvas().componentRect(label).height());

    auto* menu = designer.findChild<QMenu*>("moveToBand");
    ASSERT_NE(menu, nullptr);
    // The signal stands in for opening the menu, so that whatever prepares the entries has run
    // before they are read. Each entry carries its band's key as data.
    emit menu->aboutToShow();
    QAction* toSummary = nullptr;
    for (QAction* entry : menu->actions()) {
        if (entry->data().toString() == "detail") {
            EXPECT_FALSE(entry->isEnabled()) << "the selection's own band";
        }
        if (entry->data().toString() == "summary")
            toSummary = entry;
    }
    ASSERT_NE(toSummary, nullptr);
    toSummary->trigger();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(designer.document().componentCount("detail"), 0);
    ASSERT_EQ(designer.document().componentCount("summary"), 1);
    const ComponentRef moved{"summary", 0};
    // The move gives the label a new reference, band "summary" and index 0, and the selection has
    // to follow it there.
    EXPECT_EQ(canvas().selection(), std::vector<ComponentRef>{moved});
    const QRectF after = bounds(moved);
    EXPECT_EQ(after.left(), before.left() + 1);
    EXPECT_DOUBLE_EQ(after.bottom(), 10) << "raised to end at the shorter band's bottom";

    // Leaving one band and entering the other is a single step, so one undo brings the label back
    // to the detail.
    designer.action("Undo")->trigger();
    EXPECT_EQ(designer.document().componentCount("detail"), 1);
    canvas().select({});
    EXPECT_FALSE(across->markedSpan().has_value());
}

} // namespace
