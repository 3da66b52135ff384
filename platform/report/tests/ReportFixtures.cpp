/*
 * Builds the sales report that tests share, with its data, its layout and the means to check its
 * output. The constructor puts each invoice both in a plain list and in the table pipeline, so
 * totalOf can give expected sums without using the report code. bind hands the pipelines to a
 * report under the names the layout refers to, and has to run before rendering. The report gets
 * only their addresses, so the fixture must outlive its use. attachSalesHandlers adds the
 * calculation the layout leaves open, and the last two functions supply file paths and run
 * command-line tools.
 */
#include "ReportFixtures.h"

#include "platform/report/CodeComponents.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include <QDir>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

using namespace report;

// ACME has two payments and GAMMA one, while BETA and DELTA have none, so the payments sub-report
// is met both filled and empty.
SalesFixture::SalesFixture()
    : paymentRows({"CUSTOMER", "PAYNO", "PAID"},
                {{"ACME", "PAY-001", 100.0}, {"ACME", "PAY-002", 50.25}, {"GAMMA", "PAY-003", 999.0}}),
      lines({"BRANCH", "CUSTOMER", "INVNO", "INVDATE", "AMOUNT"})
{
    auto add = [this](const char* branch, const char* customer, int count, double base) {
        for (int i = 0; i < count; ++i) {
            // The number comes from the rows stored so far, so the row must be built before it is
            // added: the invoices run from INV-0001 to INV-0057 across all customers. The
            // remainder keeps dates within 1 to 28 June, with row 28 back on 1 June. The third
            // ACME amount is 1000 + 2 * 10.5 = 1021.
            QVariantList row{branch, customer, QStringLiteral("INV-%1").arg(rows.size() + 1, 4, 10, QChar(u'0')),
                             QDate(2024, 6, 1).addDays(i % 28), base + i * 10.5};
            rows.push_back(row);
            lines.appendRow(row);
        }
    };
    // The rows of a branch, and of a customer within it, are added next to each other, which
    // grouping by these fields relies on. GAMMA's 50 rows of 5 mm take 250 mm, which together with
    // the headers and footers is more than one A4 page holds.
    add("DXB", "ACME", 3, 1000);
    add("DXB", "BETA", 2, 200);
    add("JED", "GAMMA", 50, 50);
    add("RUH", "DELTA", 2, 75.5);
}

double SalesFixture::totalOf(const QString& branch, const QString& customer) const
{
    double total = 0;
    // An empty argument matches every row, so a call without arguments gives the grand total.
    // totalOf("DXB") is 3031.5 for ACME plus 410.5 for BETA, 3442 in all. A name that does not
    // occur gives 0.
    for (const QVariantList& row : rows)
        if ((branch.isEmpty() || row[0] == branch) && (customer.isEmpty() || row[1] == customer))
            total += row[4].toDouble();
    return total;
}

void SalesFixture::bind(Report& report)
{
    report.setPipeline("Lines", &lines);
    report.setPipeline("PaymentRows", &paymentRows);
    // The detail pipeline shows only the payments whose CUSTOMER equals that of the current
    // invoice line. A second bind replaces it and destroys the one an earlier report was given, so
    // a fixture serves one report at a time.
    payments = std::make_unique<DetailPipeline>(lines, paymentRows, std::vector<DetailPipeline::Link>{{"CUSTOMER", "CUSTOMER"}});
    report.setPipeline("Payments", payments.get());
}

namespace {

QImage makeLogo()
{
    QImage logo(120, 60, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels. Clearing them first keeps the area around the two
    // shapes transparent.
    logo.fill(Qt::transparent);
    QPainter p(&logo);
    p.setBrush(QColor(20, 80, 160));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRect(0, 0, 60, 60));
    p.fillRect(QRect(60, 20, 60, 20), QColor(200, 30, 30));
    return logo;
}

template <typename T>
T& text(ReportBand& band, const QString& name, double left, double top, double width, double height = 5)
{
    // The band owns the new component; the reference returned lets the caller set the remaining
    // properties in place.
    return band.add<T>(name, QRectF(left, top, width, height));
}

} // namespace

std::unique_ptr<ReportLayout> buildSalesLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = "SalesByBranch";
    layout->pipeline = "Lines";

    layout->pageHeader.heightMm = 20;
    auto& logo = layout->pageHeader.add<ImageComponent>("CompanyLogo", QRectF(0, 0, 30, 15));
    logo.image = makeLogo();
    auto& company = text<LabelComponent>(layout->pageHeader, "CompanyName", 35, 0, 120, 7);
    company.text = "Company";
    company.font.setPointSize(14);
    company.font.setBold(true);
    text<LabelComponent>(layout->pageHeader, "Address1", 35, 8, 120).text = "";
    auto& printDate = text<SystemVariableComponent>(layout->pageHeader, "PrintDate", 150, 0, 40);
    printDate.value = SystemValue::PrintDate;
    printDate.displayFormat = "dd/mm/yyyy";
    printDate.alignment = Qt::AlignRight | Qt::AlignTop;
    layout->pageHeader.add<LineComponent>("HeaderLine", QRectF(0, 18, 190, 2)).position = LinePosition::Top;

    layout->title.heightMm = 30;
    auto& heading = text<LabelComponent>(layout->title, "Heading", 0, 2, 150, 8);
    heading.text = "SALES BY BRANCH";
    heading.font.setPointSize(16);
    text<LabelComponent>(layout->title, "FinYr", 0, 12, 100).text = "";
    auto& qr = layout->title.add<QRCodeComponent>("InvoiceQR", QRectF(165, 0, 25, 25));
    qr.text = kQrPayload;

    layout->columnHeader.heightMm = 8;
    // Drawn first, so the captions print on top of it.
    layout->columnHeader.add<ShapeComponent>("HeaderBox", QRectF(0, 0, 190, 7)).fillColor = QColor(230, 230, 230);
    const char* captions[] = {"Invoice", "Date", "Amount"};
    const double lefts[] = {10, 60, 140};
    for (int i = 0; i < 3; ++i) {
        auto& caption = text<LabelComponent>(layout->columnHeader, QStringLiteral("Caption%1").arg(i), lefts[i], 1, 50);
        caption.text = captions[i];
        caption.font.setBold(true);
        caption.tag = 7;
    }

    ReportGroup& branch = layout->addGroup("BranchGroup", "BRANCH");
    // Each of the three branches begins on a page of its own.
    branch.startNewPage = true;
    branch.header.heightMm = 8;
    text<LabelComponent>(branch.header, "BranchCaption", 0, 1, 20).text = "Branch:";
    auto& branchCode = text<DBTextComponent>(branch.header, "BranchCode", 20, 1, 40);
    branchCode.data = {"", "BRANCH"};
    branch.footer.heightMm = 8;
    text<LabelComponent>(branch.footer, "BranchTotalCaption", 60, 1, 60).text = "Branch total";
    auto& branchTotal = text<VariableComponent>(branch.footer, "BranchTotal", 140, 1, 50);
    branchTotal.data = {"", "AMOUNT"};
    branchTotal.reset = ResetScope::Group;
    // The name must be the one given to addGroup. The total then starts again with each branch, so
    // DXB closes with 3,442.00 and JED does not carry it on.
    branchTotal.resetGroup = "BranchGroup";
    branchTotal.displayFormat = "#,0.00";
    branchTotal.font.setBold(true);

    ReportGroup& customer = layout->addGroup("CustomerGroup", "CUSTOMER");
    // GAMMA's group is taller than a page, so it cannot be kept together and has to break all the
    // same.
    customer.keepTogether = true;
    customer.header.heightMm = 6;
    auto& customerName = text<DBTextComponent>(customer.header, "CustomerName", 5, 0.5, 80);
    customerName.data = {"", "CUSTOMER"};
    customerName.font.setItalic(true);
    customer.footer.heightMm = 14;
    text<LabelComponent>(customer.footer, "CustomerTotalCaption", 60, 0.5, 50).text = "Customer total";
    auto& customerTotal = text<VariableComponent>(customer.footer, "CustomerTotal", 140, 0.5, 50);
    customerTotal.data = {"", "AMOUNT"};
    customerTotal.reset = ResetScope::Group;
    customerTotal.resetGroup = "CustomerGroup";
    customerTotal.displayFormat = "#,0.00";
    auto& invoiceCount = text<VariableComponent>(customer.footer, "InvoiceCount", 10, 0.5, 40);
    // Counts rows and so needs no data field: the ACME footer reads "3 invoices".
    invoiceCount.aggregate = Aggregate::Count;
    invoiceCount.reset = ResetScope::Group;
    invoiceCount.resetGroup = "CustomerGroup";
    invoiceCount.displayFormat = "0 'invoices'";
    invoiceCount.alignment = Qt::AlignLeft | Qt::AlignTop;

    // Payments of the customer, printed between the totals and the closing line.
    auto& sub = customer.footer.add<SubReportComponent>("PaymentsSub", QRectF(10, 6, 180, 4));
    sub.layout->name = "Payments";
    // This is the name under which bind registers the detail pipeline, and the two must stay the
    // same.
    sub.layout->pipeline = "Payments";
    // Two ACME payments need 2 * 5 = 10 mm, more than the 4 mm the sub-report is given in the
    // footer, so its height has to follow its rows.
    sub.layout->detail.heightMm = 5;
    text<LabelComponent>(sub.layout->detail, "PaymentCaption", 0, 0, 25).text = "Payment";
    auto& payNo = text<DBTextComponent>(sub.layout->detail, "PayNo", 25, 0, 40);
    payNo.data = {"", "PAYNO"};
    payNo.tag = 7; // tagged like the column captions: found by tag inside the sub-report too
    auto& paid = text<DBTextComponent>(sub.layout->detail, "Paid", 120, 0, 60);
    paid.data = {"", "PAID"};
    paid.displayFormat = "#,0.00";
    paid.alignment = Qt::AlignRight | Qt::AlignTop;
    customer.footer.add<LineComponent>("CustomerLine", QRectF(0, 11, 190, 1));

    layout->detail.heightMm = 5;
    text<DBTextComponent>(layout->detail, "InvNo", 10, 0, 45).data = {"", "INVNO"};
    auto& date = text<DBTextComponent>(layout->detail, "InvDate", 60, 0, 40);
    date.data = {"", "INVDATE"};
    date.displayFormat = "dd-mmm-yyyy";
    auto& amount = text<DBTextComponent>(layout->detail, "Amount", 140, 0, 50);
    amount.data = {"", "AMOUNT"};
    amount.displayFormat = "#,0.00";
    amount.alignment = Qt::AlignRight | Qt::AlignTop;

    layout->summary.heightMm = 12;
    text<LabelComponent>(layout->summary, "GrandCaption", 60, 2, 60).text = "Grand total";
    auto& grand = text<VariableComponent>(layout->summary, "GrandTotal", 140, 2, 50);
    grand.data = {"", "AMOUNT"};
    grand.displayFormat = "#,0.00";
    auto& doubled = text<VariableComponent>(layout->summary, "GrandTotalTwice", 140, 7, 50);
    // It has no data field, because its value comes from the handler that attachSalesHandlers
    // sets.
    doubled.displayFormat = "#,0.00";

    layout->pageFooter.heightMm = 10;
    auto& pageTotal = text<VariableComponent>(layout->pageFooter, "PageTotal", 140, 1, 50);
    pageTotal.data = {"", "AMOUNT"};
    // Starts again on every page, so where a branch runs over several pages its page totals differ
    // from the branch total.
    pageTotal.reset = ResetScope::Page;
    pageTotal.displayFormat = "'Page total '#,0.00";
    auto& pageNo = text<SystemVariableComponent>(layout->pageFooter, "PageNo", 0, 1, 60);
    pageNo.value = SystemValue::PageNoOfCount;
    return layout;
}

void attachSalesHandlers(ReportLayout& layout)
{
    // The handler gives twice the amount of the current row, 2000 for the first invoice, and the
    // variable adds these up to twice the grand total. A layout without a component of this name
    // is left as it is.
    for (auto* v : layout.componentsNamedAs<VariableComponent>("GrandTotalTwice"))
        v->onCalc = [](const RenderContext& context) { return context.fieldValue({"", "AMOUNT"}).toDouble() * 2; };
}

QString tempPath(const QString& fileName)
{
    // The folder is the same for all tests and runs, and mkpath accepts one that exists. Files
    // from an earlier run may still lie there, so a test that needs a new file has to remove the
    // old one first.
    const QString dir = QDir::temp().filePath("platform_report_test");
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A program that cannot be started, runs longer than 30 seconds or reports an error gives an
    // empty string, so a test looking for text in the output fails.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}
