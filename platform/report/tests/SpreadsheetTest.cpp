// The data-only spreadsheet of a ledger: one header row, a row per group header, detail record,
// group footer and summary, no titles, page headers or footers; read back and compared row by row.
#include "ReportFixtures.h"

#include "platform/report/TextComponents.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace report;

namespace {

// Prints every row of the first sheet as tab-separated cells (shared strings resolved, numbers
// as the workbook holds them), read with the standard library's zip and XML modules.
const char* kReadSheet = R"(
import sys, zipfile, re, xml.etree.ElementTree as ET
ns = {'m': 'http://schemas.openxmlformats.org/spreadsheetml/2006/main'}
z = zipfile.ZipFile(sys.argv[1])
shared = []
if 'xl/sharedStrings.xml' in z.namelist():
    for si in ET.fromstring(z.read('xl/sharedStrings.xml')).findall('m:si', ns):
        shared.append(''.join(t.text or '' for t in si.iter('{%s}t' % ns['m'])))
def col(ref):
    n = 0
    for ch in re.match('[A-Z]+', ref).group(0):
        n = n * 26 + ord(ch) - 64
    return n - 1
for row in ET.fromstring(z.read('xl/worksheets/sheet1.xml')).iter('{%s}row' % ns['m']):
    cells = {}
    for c in row.findall('m:c', ns):
        v = c.find('m:v', ns)
        text = '' if v is None else v.text
        if c.get('t') == 's':
            text = shared[int(text)]
        else:
            text = '%g' % float(text)
        cells[col(c.get('r'))] = text
    print('\t'.join(cells.get(i, '') for i in range(max(cells) + 1)))
)";

struct LedgerData {
    TablePipeline rows{{"ACCOUNT", "VOUCHER", "AMOUNT"}};
    std::vector<QVariantList> data;
    LedgerData()
    {
        const char* accounts[] = {"1101 Cash", "2101 Suppliers", "4101 Sales"};
        for (int a = 0; a < 3; ++a)
            for (int i = 0; i < 45; ++i) {
                QVariantList row{accounts[a], QStringLiteral("JV-%1").arg(a * 100 + i), (a + 1) * 1000 + i * 2.5};
                data.push_back(row);
                rows.appendRow(row);
            }
    }
};

std::unique_ptr<Report> ledgerReport(LedgerData& d)
{
    auto report = std::make_unique<Report>();
    ReportLayout& l = report->layout();
    l.pipeline = "Ledger";
    l.title.heightMm = 10;
    l.title.add<LabelComponent>("Heading", {0, 0, 100, 8}).text = "GENERAL LEDGER";
    l.pageHeader.heightMm = 8;
    l.pageHeader.add<LabelComponent>("CompanyName", {0, 0, 100, 6}).text = "Company";
    l.columnHeader.heightMm = 6;
    const char* captions[] = {"Voucher", "Amount"};
    const double lefts[] = {10, 120};
    for (int i = 0; i < 2; ++i)
        l.columnHeader.add<LabelComponent>(QStringLiteral("Caption%1").arg(i), {lefts[i], 0, 50, 5}).text = captions[i];
    ReportGroup& g = l.addGroup("AccountGroup", "ACCOUNT");
    g.header.heightMm = 6;
    g.header.add<DBTextComponent>("Account", {0, 0, 80, 5}).data = {"", "ACCOUNT"};
    g.footer.heightMm = 6;
    g.footer.add<LabelComponent>("AccountTotalCaption", {10, 0, 60, 5}).text = "Account total";
    auto& sum = g.footer.add<VariableComponent>("AccountTotal", {120, 0, 50, 5});
    sum.data = {"", "AMOUNT"};
    sum.reset = ResetScope::Group;
    sum.resetGroup = "AccountGroup";
    sum.displayFormat = "#,0.00";
    l.detail.heightMm = 5;
    l.detail.add<DBTextComponent>("Voucher", {10, 0, 60, 5}).data = {"", "VOUCHER"};
    auto& amount = l.detail.add<DBTextComponent>("Amount", {120, 0, 50, 5});
    amount.data = {"", "AMOUNT"};
    amount.displayFormat = "#,0.00";
    l.summary.heightMm = 6;
    l.summary.add<LabelComponent>("GrandCaption", {10, 0, 60, 5}).text = "Grand total";
    auto& grand = l.summary.add<VariableComponent>("GrandTotal", {120, 0, 50, 5});
    grand.data = {"", "AMOUNT"};
    l.pageFooter.heightMm = 8;
    l.pageFooter.add<SystemVariableComponent>("PageNo", {0, 0, 60, 5}).value = SystemValue::PageNoOfCount;
    report->setPipeline("Ledger", &d.rows);
    return report;
}

QString number(double value) { return QString::number(value, 'g', 6); }

} // namespace

TEST(Spreadsheet, DataOnlyWritesEachRecordOnceUnderOneHeader)
{
    LedgerData d;
    auto report = ledgerReport(d);
    ASSERT_GT(report->render().pages.size(), 2u);   // a ledger of several pages...
    report->device = devices::Xlsx;
    report->fileName = tempPath("ledger-data.xlsx");
    QFile::remove(report->fileName);
    report->print();

    const QString script = tempPath("read_sheet.py");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kReadSheet);
    f.close();
    const QStringList got = runTool("python3", {script, report->fileName}).split(u'\n', Qt::SkipEmptyParts);

    // ...is one sheet: the captions, then per account its name, its records and its total, then
    // the grand total. Columns: the account name's left edge, the voucher's, the amount's.
    QStringList expected{"\tVoucher\tAmount"};
    double grand = 0;
    for (size_t i = 0; i < d.data.size(); ++i) {
        const QVariantList& row = d.data[i];
        if (i == 0 || d.data[i - 1][0] != row[0])
            expected << row[0].toString();
        expected << "\t" + row[1].toString() + "\t" + number(row[2].toDouble());
        grand += row[2].toDouble();
        if (i + 1 == d.data.size() || d.data[i + 1][0] != row[0]) {
            double total = 0;
            for (const QVariantList& r : d.data)
                if (r[0] == row[0])
                    total += r[2].toDouble();
            expected << "\tAccount total\t" + number(total);
        }
    }
    expected << "\tGrand total\t" + number(grand);
    ASSERT_EQ(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        EXPECT_EQ(got[i], expected[i]) << "row " << i;

    // The page image is still there for those who want it: captions on every page.
    report->spreadsheet = SpreadsheetLayout::Pages;
    report->print();
    const QStringList pages = runTool("python3", {script, report->fileName}).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(pages.count("\tVoucher\tAmount"), qsizetype(report->render().pages.size()));
}
