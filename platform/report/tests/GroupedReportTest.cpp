// The sales report end to end: laid out, written as PDF and read back with poppler, and
// exported as XLSX.
#include "ReportFixtures.h"

#include "platform/db/DisplayFormat.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/XlsxOutput.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace report;

namespace {

QString money(double v) { return platform::db::formatNumber(v, "#,0.00"); }

struct Rendered {
    SalesFixture data;
    Report report{buildSalesLayout()};
    RenderedDocument doc;
    Rendered()
    {
        attachSalesHandlers(report.layout());
        data.bind(report);
        doc = report.render(data.printTime());
    }
};

} // namespace

TEST(GroupedReport, LaysOutGroupsTotalsAndPages)
{
    Rendered r;
    // Each branch starts a page; JED's 50 lines need two pages.
    ASSERT_EQ(r.doc.pages.size(), 4u);
    const QStringList p1 = r.doc.pageTexts(0);
    const QStringList p2 = r.doc.pageTexts(1);
    const QStringList p3 = r.doc.pageTexts(2);
    const QStringList p4 = r.doc.pageTexts(3);
    EXPECT_TRUE(p1.contains("SALES BY BRANCH"));
    EXPECT_FALSE(p2.contains("SALES BY BRANCH")); // the title prints once
    EXPECT_TRUE(p3.contains("Invoice"));           // the column header on every page
    EXPECT_TRUE(p1.contains("DXB"));
    EXPECT_TRUE(p2.contains("JED"));
    EXPECT_TRUE(p4.contains("RUH"));
    EXPECT_TRUE(p1.contains(money(r.data.totalOf("DXB", "ACME"))));
    EXPECT_TRUE(p1.contains(money(r.data.totalOf("DXB"))));
    EXPECT_TRUE(p1.contains("3 invoices"));
    EXPECT_TRUE(p1.contains("2 invoices"));
    EXPECT_TRUE(p3.contains(money(r.data.totalOf("JED", "GAMMA"))));
    EXPECT_TRUE(p3.contains("50 invoices"));
    // The customer footer's sub-report lists that customer's payments only.
    EXPECT_TRUE(p1.contains("PAY-001"));
    EXPECT_TRUE(p1.contains("PAY-002"));
    EXPECT_FALSE(p1.contains("PAY-003"));
    EXPECT_TRUE(p3.contains("PAY-003"));
    EXPECT_EQ(p1.indexOf("PAY-001") > p1.indexOf(money(r.data.totalOf("DXB", "ACME"))), true);
    // Report totals, one of them computed by a handler attached in code.
    EXPECT_TRUE(p4.contains(money(r.data.totalOf())));
    EXPECT_TRUE(p4.contains(money(2 * r.data.totalOf())));
    EXPECT_TRUE(p1.contains("Page 1 of 4"));
    EXPECT_TRUE(p4.contains("Page 4 of 4"));
    EXPECT_TRUE(p1.contains("30/06/2024"));
    // Page totals add up to the report total.
    double pages = 0;
    for (size_t i = 0; i < r.doc.pages.size(); ++i)
        for (const QString& t : r.doc.pageTexts(i))
            if (t.startsWith("Page total "))
                pages += QString(t.mid(11)).remove(',').toDouble();
    EXPECT_NEAR(pages, r.data.totalOf(), 0.001);
    // A QR code with the payload on the first page and the logo on every page.
    int codes = 0, logos = 0;
    for (const RenderedPage& page : r.doc.pages)
        for (const RenderItem& item : page.items) {
            codes += item.kind == RenderItem::Kind::Bars && item.text == kQrPayload;
            logos += item.kind == RenderItem::Kind::Image;
        }
    EXPECT_EQ(codes, 1);
    EXPECT_EQ(logos, 4);
}

TEST(GroupedReport, WritesPdfThatPopplerReads)
{
    Rendered r;
    const QString pdf = tempPath("sales.pdf");
    QFile::remove(pdf);
    PdfOptions options;
    options.title = "Sales by branch";
    writePdf(r.doc, pdf, options);
    const QString info = runTool("pdfinfo", {pdf});
    ASSERT_FALSE(info.isEmpty());
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\\b"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Sales by branch"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Page size:\\s+595(\\.\\d+)? x 842"))) << info.toStdString();
    const QStringList pages = runTool("pdftotext", {"-layout", pdf, "-"}).split(u'\f');
    ASSERT_GE(pages.size(), 4);
    EXPECT_TRUE(pages[0].contains("SALES BY BRANCH"));
    EXPECT_TRUE(pages[0].contains("Branch:") && pages[0].contains("DXB"));
    EXPECT_TRUE(pages[0].contains("PAY-002"));
    EXPECT_TRUE(pages[0].contains(money(r.data.totalOf("DXB"))));
    EXPECT_TRUE(pages[0].contains("Page 1 of 4"));
    EXPECT_TRUE(pages[2].contains(money(r.data.totalOf("JED"))));
    EXPECT_TRUE(pages[3].contains("Grand total") && pages[3].contains(money(r.data.totalOf())));
    // The logo is an image on each page.
    const QString images = runTool("pdfimages", {"-list", pdf});
    EXPECT_GE(images.count(QRegularExpression("\\n\\s+\\d+\\s+\\d+\\s+image")), 4) << images.toStdString();
}

TEST(GroupedReport, ExportsTextsAndNumbersToXlsx)
{
    Rendered r;
    const QString xlsx = tempPath("sales.xlsx");
    QFile::remove(xlsx);
    writeXlsx(r.doc, xlsx, "Sales");
    const QString strings = runTool("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
    const QString sheet = runTool("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"});
    const QString book = runTool("unzip", {"-p", xlsx, "xl/workbook.xml"});
    EXPECT_TRUE(strings.contains("SALES BY BRANCH"));
    EXPECT_TRUE(strings.contains("PAY-003"));
    EXPECT_TRUE(strings.contains("Page 4 of 4"));
    EXPECT_TRUE(book.contains("name=\"Sales\""));
    // Amounts stay numbers: the grand total is a numeric cell.
    EXPECT_TRUE(sheet.contains(QStringLiteral("<v>%1</v>").arg(r.data.totalOf(), 0, 'g', 15))) << r.data.totalOf();
}
