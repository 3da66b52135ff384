// Drill-downs: a sub-report per row that opens and closes on a click in the preview, starting
// open or closed in the preview and in print; and the device names a report accepts.
#include "ReportFixtures.h"

#include "platform/report/PdfOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportUnits.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMouseEvent>
#include <QScrollArea>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace report;

namespace {

// A ledger of vouchers; each voucher's line opens the voucher's account lines.
struct Ledger {
    // The order of these members matters: lines is built from the two pipelines above it, and the
    // report, which is given pointers to them, is destroyed first. A copied Ledger would still
    // point into the one it was copied from.
    TablePipeline vouchers{{"VOUCHER", "AMOUNT"}};
    TablePipeline accountLines{{"VOUCHER", "ACCOUNT"}};
    // Shows only the account lines whose VOUCHER equals that of the current voucher row.
    DetailPipeline lines{vouchers, accountLines, {{"VOUCHER", "VOUCHER"}}};
    Report report;

    Ledger()
    {
        // Eight vouchers with three lines each make 24 account lines, the total that the tests
        // count against.
        for (int v = 1; v <= 8; ++v) {
            vouchers.appendRow({QStringLiteral("JV-%1").arg(v), v * 100.0});
            for (int a = 1; a <= 3; ++a)
                accountLines.appendRow({QStringLiteral("JV-%1").arg(v), QStringLiteral("ACC-%1-%2").arg(v).arg(a)});
        }
        ReportLayout& l = report.layout();
        l.pipeline = "Vouchers";
        l.detail.heightMm = 10;
        l.detail.add<DBTextComponent>("VoucherNo", {0, 0, 40, 5}).data = {"", "VOUCHER"};
        l.detail.add<DBTextComponent>("Amount", {120, 0, 40, 5}).data = {"", "AMOUNT"};
        auto& drill = l.detail.add<SubReportComponent>("VoucherLines", {10, 5, 150, 5});
        // Names the component whose printed text is clicked. Its items carry the key that toggles
        // this row's sub-report.
        drill.drillDown = "VoucherNo";
        drill.layout->pipeline = "Lines";
        drill.layout->detail.heightMm = 5;
        drill.layout->detail.add<DBTextComponent>("Account", {0, 0, 60, 5}).data = {"", "ACCOUNT"};
        l.summary.heightMm = 6;
        l.summary.add<LabelComponent>("End", {0, 0, 40, 5}).text = "End of ledger";
        report.setPipeline("Vouchers", &vouchers);
        report.setPipeline("Lines", &lines);
    }

    // Looks the sub-report up by the name given in the constructor; if the two names differed,
    // front() would be called on an empty list.
    SubReportComponent& drill() { return *report.layout().componentsNamedAs<SubReportComponent>("VoucherLines").front(); }
};

// Collects in page order. The prefix keeps out voucher numbers, amounts and the closing label.
QStringList accountsIn(const RenderedDocument& doc)
{
    QStringList out;
    for (size_t p = 0; p < doc.pages.size(); ++p)
        for (const QString& text : doc.pageTexts(p))
            if (text.startsWith("ACC-"))
                out << text;
    return out;
}

// The pointer leads into the given document, so it is good only while that document lives
// unchanged. It is null when no item has exactly this text.
const RenderItem* voucherItem(const RenderedDocument& doc, const QString& voucher)
{
    for (const RenderedPage& page : doc.pages)
        for (const RenderItem& item : page.items)
            if (item.text == voucher)
                return &item;
    return nullptr;
}

} // namespace

TEST(DrillDown, StartsClosedOrOpenAndOpensPerRow)
{
    Ledger ledger;
    const RenderedDocument closed = ledger.report.render();
    EXPECT_TRUE(accountsIn(closed).isEmpty());
    const RenderItem* third = voucherItem(closed, "JV-3");
    const RenderItem* fourth = voucherItem(closed, "JV-4");
    ASSERT_TRUE(third && fourth);
    ASSERT_FALSE(third->drillDown().isEmpty());
    // Each row has a key of its own; with a shared one a click would open all the rows.
    EXPECT_NE(third->drillDown(), fourth->drillDown());
    // A closed drill-down takes no room: rows follow at the height of their own line.
    EXPECT_NEAR(fourth->rect.top() - third->rect.top(), mmToDots(5), 1);

    // The key read from one rendering is used for the next, so it has to stay the same from one
    // layout run to another.
    ledger.report.drillDowns.toggle(third->drillDown());
    const RenderedDocument one = ledger.report.render();
    EXPECT_EQ(accountsIn(one), QStringList({"ACC-3-1", "ACC-3-2", "ACC-3-3"}));
    // The open row takes its own 5 mm and three lines of 5 mm, so the next voucher starts 20 mm
    // lower. The tolerance is one dot.
    EXPECT_NEAR(voucherItem(one, "JV-4")->rect.top() - voucherItem(one, "JV-3")->rect.top(), mmToDots(5 + 15), 1);

    // Expanded: every row starts open, and the toggled one is now closed.
    ledger.drill().expanded = true;
    const RenderedDocument open = ledger.report.render();
    // A toggled key means the opposite of the start state, so the same key that opened JV-3 now
    // closes it: 24 less 3 is 21.
    EXPECT_EQ(accountsIn(open).size(), 21);
    EXPECT_FALSE(accountsIn(open).contains("ACC-3-1"));
    // Forgetting the toggles brings all rows back to their start state, which is open now.
    ledger.report.drillDowns = {};
    EXPECT_EQ(accountsIn(ledger.report.render()).size(), 24);

    // Print gets the start state: the PDF holds every account line.
    ledger.report.device = devices::Pdf;
    ledger.report.fileName = tempPath("drilldown.pdf");
    ledger.report.print();
    const QString text = runTool("pdftotext", {ledger.report.fileName, "-"});
    EXPECT_TRUE(text.contains("ACC-8-3"));
    EXPECT_TRUE(text.contains("ACC-1-1"));
}

TEST(DrillDown, AClickInThePreviewOpensAndClosesThatRow)
{
    Ledger ledger;
    ledger.report.device = devices::Screen;
    int clicks = 0;
    // The callback is handed the preview dialog and works it in place of a user. The unchecked
    // cast inside relies on the Screen device giving a ReportPreviewDialog.
    ledger.report.print(nullptr, [&](QDialog& dialog) {
        ReportPreview& preview = static_cast<ReportPreviewDialog&>(dialog).preview();
        dialog.resize(1000, 800);
        // Size and zoom are fixed before the first click, because the click position is worked out
        // from both.
        preview.setZoom(ReportPreview::Zoom::Percent, 100);
        QSignalSpy toggled(&preview, &ReportPreview::drillDownToggled);
        auto clickOn = [&](const QString& voucher) {
            QWidget* canvas = preview.findChild<QScrollArea*>()->widget();
            // The item is looked up anew for each click, because an opened row replaces the
            // document and pushes the later rows down.
            const RenderItem* item = voucherItem(preview.document(), voucher);
            // Items are measured in dots and the canvas in pixels, so this factor turns one into
            // the other.
            const double scale = preview.pixelsPerMm() / kDotsPerMm;
            const QSizeF pagePx = preview.document().pages.front().sizeMm * preview.pixelsPerMm();
            // The page is centred across the canvas and starts 12 pixels down. Only the first page
            // is reckoned with, so the voucher has to stand on it.
            const QPointF at((canvas->width() - pagePx.width()) / 2 + item->rect.center().x() * scale,
                             12 + item->rect.center().y() * scale);
            QMouseEvent press(QEvent::MouseButtonPress, at, canvas->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            // A press alone is sent, with no release, so the row has to toggle on the press.
            QApplication::sendEvent(canvas, &press);
            ++clicks;
        };
        clickOn("JV-2");
        EXPECT_EQ(toggled.count(), 1);
        EXPECT_EQ(accountsIn(preview.document()), QStringList({"ACC-2-1", "ACC-2-2", "ACC-2-3"}));
        clickOn("JV-5");
        EXPECT_EQ(accountsIn(preview.document()).size(), 6);
        clickOn("JV-2");
        // The second click closes JV-2 and leaves JV-5 open, so rows toggle independently.
        EXPECT_EQ(accountsIn(preview.document()), QStringList({"ACC-5-1", "ACC-5-2", "ACC-5-3"}));
        return int(QDialog::Accepted);
    });
    // If the callback had not run, the checks inside it would have been skipped unnoticed; the
    // three clicks prove that it did.
    EXPECT_EQ(clicks, 3);
    // What the user opened in the preview does not change the next print.
    EXPECT_TRUE(ledger.report.drillDowns.toggled.empty());
    EXPECT_TRUE(accountsIn(ledger.report.render()).isEmpty());
}

// A known name has to produce a file whose first bytes fit the format, whatever its extension or
// the case of the name: "RTFFile" writes RTF even into dev.doc. An unknown name has to stop the
// print before any layout work.
TEST(ReportDevices, NamesAndAliasesReachTheirFilesAndUnknownNamesAreRefused)
{
    struct Case { const char* device; const char* file; QByteArray magic; };
    const Case cases[] = {
        {"PDF", "dev.pdf", "%PDF"},
        {"XlsxReport", "dev.xlsx", "PK"},
        {"ExcelFile", "dev.xls", QByteArray::fromHex("D0CF11E0")},
        {"RTFFile", "dev.doc", "{\\rtf"},
        {"rtf", "dev.rtf", "{\\rtf"},
        {"excelfile", "dev2.xls", QByteArray::fromHex("D0CF11E0")},
    };
    for (const Case& c : cases) {
        Ledger ledger;
        ledger.report.device = c.device;
        ledger.report.fileName = tempPath(c.file);
        // A file left by an earlier run would pass the check even if this print wrote nothing.
        QFile::remove(ledger.report.fileName);
        ledger.report.print();
        QFile file(ledger.report.fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << c.device;
        // Only as many bytes as the expected start has are read, so the rest of the file does not
        // matter.
        EXPECT_EQ(file.read(c.magic.size()), c.magic) << c.device;
    }
    EXPECT_EQ(deviceNamed("RTFFile"), devices::Rtf);
    EXPECT_EQ(deviceNamed("printer"), devices::Printer);
    // The lookup itself does not throw: an unknown name gives an empty one, and the refusal comes
    // from print().
    EXPECT_EQ(deviceNamed("Fax"), "");

    for (const char* unknown : {"Fax", "", "MS Excel"}) {
        Ledger ledger;
        bool laidOut = false;
        // The hook sets the flag once printing begins, so a flag still false shows that the name
        // was checked first.
        ledger.report.beforePrint = [&] { laidOut = true; };
        ledger.report.device = unknown;
        ledger.report.fileName = tempPath("unknown.pdf");
        // A try block is used because the message is checked as well: it has to quote the refused
        // name, even the empty one as a pair of quotes.
        try {
            ledger.report.print();
            ADD_FAILURE() << unknown << " printed";
        } catch (const std::invalid_argument& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"%1\"").arg(unknown))) << e.what();
        }
        EXPECT_FALSE(laidOut);
    }
}
