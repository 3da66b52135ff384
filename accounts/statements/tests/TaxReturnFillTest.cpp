// The return workbook filled from a register: which rows go to which box sheet, the cells they
// fill, rows inserted above a box's totals, and boxes the workbook does not have.
#include "PythonFixture.h"

#include "accounts/statements/TaxReturnFill.h"
#include "platform/db/ClientDataSet.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/WorkbookEdit.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Sheets "S0" .. of the count given; each box sheet a heading, two free rows and two total rows.
const char* kMakeReturn = R"PY(
import sys, openpyxl
count = int(sys.argv[2])
wb = openpyxl.Workbook()
wb.active.title = "S0"
for n in range(1, count):
    wb.create_sheet("S%d" % n)
for ws in wb.worksheets:
    ws["A1"] = "Box " + ws.title
    ws["A4"] = "Total"; ws["G4"] = "=SUM(G2:G3)"
    ws["A5"] = "Net"
wb.save(sys.argv[1])
)PY";

// Builds an empty return with the given number of sheets and hands back its bytes. The script
// receives the path and the count as its two arguments. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value.
QByteArray makeReturn(const QTemporaryDir& dir, int sheets)
{
    const QString path = dir.filePath(QStringLiteral("return%1.xlsx").arg(sheets));
    xlsxtest::runPython(kMakeReturn, {path, QString::number(sheets)});
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

struct RegisterRow {
    int tranCode;
    // A null pointer leaves the field null, which is a different case from the code "N/A"; the
    // last of registerRows relies on it.
    const char* taxCode;
    const char* impexp;
    const char* account;
    // Tax and total are derived from this whatever the code, so -50 carries a tax of -5 and a
    // total of -55, and even a zero-rated row has a tax.
    double amount;
};

// The shipping register's columns the fill reads.
void fillRegister(ClientDataSet& rows, const std::vector<RegisterRow>& list)
{
    // The fields have to be declared before CreateDataSet(), and the rows can be appended only
    // after it.
    rows.AddField(QStringLiteral("VOUCHER_NO"), FieldType::String, 20);
    rows.AddField(QStringLiteral("VOUCHER_DATE"), FieldType::Date);
    rows.AddField(QStringLiteral("ACCOUNT1"), FieldType::String, 100);
    rows.AddField(QStringLiteral("DESCRIPTION"), FieldType::String, 100);
    rows.AddField(QStringLiteral("IMPEXP"), FieldType::String, 6);
    rows.AddField(QStringLiteral("TAX_CODE"), FieldType::String, 5);
    rows.AddField(QStringLiteral("TRAN_CODE"), FieldType::Integer);
    rows.AddField(QStringLiteral("REGNO"), FieldType::String, 25);
    rows.AddField(QStringLiteral("AMOUNT"), FieldType::Float);
    rows.AddField(QStringLiteral("TAX_AMOUNT"), FieldType::Float);
    rows.AddField(QStringLiteral("TOTAL"), FieldType::Float);
    rows.CreateDataSet();
    int no = 0;
    for (const RegisterRow& r : list) {
        rows.Append();
        // The counter goes up here and the lines below use the new value, so the third row is INV
        // 3, dated 3 March, with TRN-3. Since it is also the day of the month, a list can hold at
        // most 31 rows.
        rows.FieldByName(QStringLiteral("VOUCHER_NO")).SetValue(QStringLiteral("INV %1").arg(++no));
        rows.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(QDate(2024, 3, no));
        rows.FieldByName(QStringLiteral("ACCOUNT1")).SetValue(QLatin1String(r.account));
        rows.FieldByName(QStringLiteral("DESCRIPTION")).SetValue(QStringLiteral("Freight"));
        rows.FieldByName(QStringLiteral("IMPEXP")).SetValue(QLatin1String(r.impexp));
        if (r.taxCode)
            rows.FieldByName(QStringLiteral("TAX_CODE")).SetValue(QLatin1String(r.taxCode));
        rows.FieldByName(QStringLiteral("TRAN_CODE")).SetValue(r.tranCode);
        rows.FieldByName(QStringLiteral("REGNO")).SetValue(QStringLiteral("TRN-%1").arg(no));
        rows.FieldByName(QStringLiteral("AMOUNT")).SetValue(r.amount);
        rows.FieldByName(QStringLiteral("TAX_AMOUNT")).SetValue(r.amount / 10);
        rows.FieldByName(QStringLiteral("TOTAL")).SetValue(r.amount * 1.1);
        rows.Post();
    }
}

// Column A (the voucher) of a sheet's rows below its heading, up to the totals.
QStringList vouchers(const xlsx::Sheet& sheet)
{
    // Row 0 is the heading. A free row that was not filled gives an empty string, so a box of two
    // with one voucher reads as that voucher followed by "".
    QStringList found;
    for (int row = 1; row < sheet.rowCount() && sheet.value(row, 0).toString() != QLatin1String("Total"); ++row)
        found << sheet.value(row, 0).toString();
    return found;
}

xlsx::Workbook readBack(const QTemporaryDir& dir, const QByteArray& bytes)
{
    const QString path = dir.filePath(QStringLiteral("filled.xlsx"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closed before the workbook is read, so that all the bytes are in the file by then.
    file.close();
    return xlsx::readWorkbook(path);
}

// A row's voucher number is its position in this list, so a row put in the middle renumbers those
// after it and the expected boxes with them.
const std::vector<RegisterRow> registerRows{
    {1, "VAT", "Import", "Gulf Traders", 100},      // INV 1: box 3
    {11, "VAT10", "Other", "Gulf Traders", -50},    // INV 2: box 3
    {21, "VAT", "", "CASH CUSTOMER", 10.005},       // INV 3: box 3, a third row in a box of two
    {1, "VAT", "Export", "Harbour Co", 200},        // INV 4: box 5 (export job)
    {1, "ZVAT", "Import", "Harbour Co", 30},        // INV 5: box 4
    {5, "N/A", "INC", "Other income", 12},          // INV 6: box 6
    {2, "EVAT", "COS", "Shipping Line", 80},        // INV 7: box 7
    {2, "IMPT", "COS", "Customs", 40},              // INV 8: box 8
    {4, "RCM", "COS", "Agent abroad", 20},          // INV 9: box 9
    {10, "XYZ", "COS", "Shipping Line", -5},        // INV 10: box 10
    {1, "GCC", "Import", "Gulf Traders", 60},       // INV 11: box 14
    {1, nullptr, "Import", "Gulf Traders", 7},      // INV 12: box 6 (no code)
};

} // namespace

TEST(TaxReturnFill, EachBoxTakesItsRowsAndMovesItsTotalsDownForMore)
{
    QTemporaryDir dir;
    ClientDataSet rows;
    fillRegister(rows, registerRows);
    // This filter hides most of the rows, among them INV 2 with code 11. The fill must still find
    // them all for their boxes and restore the filter afterwards.
    rows.SetFilter(QStringLiteral("TRAN_CODE = 1"));
    rows.SetFiltered(true);
    // Fifteen sheets run from S0 to S14, just enough for the highest box used, 14.
    xlsx::WorkbookEdit book(makeReturn(dir, 15));
    FillReturnWorkbook(book, rows, TaxReportLayout::Shipping, QStringLiteral("01/03/2024 - 31/03/2024"), QStringLiteral("TRN-OWN"));
    EXPECT_EQ(rows.Filter(), "TRAN_CODE = 1") << "the register's own filter is put back";

    const xlsx::Workbook filled = readBack(dir, book.bytes());
    // Rows and columns count from 0 here, so this is cell B4 of the first sheet, where the period
    // goes.
    EXPECT_EQ(filled.sheets[0].value(3, 1).toString(), "01/03/2024 - 31/03/2024");
    struct Box {
        int sheet;
        QStringList vouchers;
    };
    // A voucher can belong to two boxes: INV 6 is in 6 and again in 10. INV 12 has no code and
    // joins box 6, and INV 10 lands in 10 with a code that has no box of its own. Box 11 gets no
    // rows and keeps its two free ones.
    for (const Box& box : std::vector<Box>{{3, {"INV 1", "INV 2", "INV 3"}},
                                           {4, {"INV 5", ""}},
                                           {5, {"INV 4", ""}},
                                           {6, {"INV 6", "INV 12"}},
                                           {7, {"INV 7", ""}},
                                           {8, {"INV 8", ""}},
                                           {9, {"INV 9", ""}},
                                           {10, {"INV 6", "INV 10"}},  // a journal line of another code is a purchase-side row too
                                           {14, {"INV 11", ""}},
                                           {11, {"", ""}}}) {
        SCOPED_TRACE(box.sheet);
        EXPECT_EQ(vouchers(filled.sheets.at(size_t(box.sheet))), box.vouchers);
    }
    const xlsx::Sheet& sales = filled.sheets.at(3);
    // The template has its totals in row index 3, right below two free rows. The third voucher
    // takes that place, so both total rows must move down by one instead of being overwritten.
    EXPECT_EQ(sales.value(4, 0).toString(), "Total") << "the totals moved down under the third row";
    EXPECT_EQ(sales.value(5, 0).toString(), "Net");
    EXPECT_EQ(sales.value(3, 1).toDate(), QDate(2024, 3, 3));
    EXPECT_EQ(sales.value(3, 2).toString(), "TRN-OWN");
    EXPECT_EQ(sales.value(3, 3).toString(), "CASH CUSTOMER");
    EXPECT_EQ(sales.value(3, 4).toString(), "TRN-3");
    EXPECT_EQ(sales.value(3, 5).toString(), "Freight");
    // The amount arrives unrounded, as the register holds it.
    EXPECT_DOUBLE_EQ(sales.value(3, 6).toDouble(), 10.005);
    EXPECT_DOUBLE_EQ(sales.value(2, 6).toDouble(), -50);
    EXPECT_DOUBLE_EQ(sales.value(2, 8).toDouble(), -55);
    // The other boxes' columns.
    EXPECT_EQ(filled.sheets.at(5).value(1, 4).toString(), "Freight");
    // Box 5 has its columns one place to the left of box 3's, with the description in 4 and the
    // amount in 5.
    EXPECT_DOUBLE_EQ(filled.sheets.at(5).value(1, 5).toDouble(), 200);
    // INV 10 is the second voucher of this box, hence row 2. Compared with box 3 the columns sit
    // one to the right: account in 4, registration number in 5, amount in 7.
    EXPECT_EQ(filled.sheets.at(10).value(2, 3).toString(), "");
    EXPECT_EQ(filled.sheets.at(10).value(2, 4).toString(), "Shipping Line");
    EXPECT_EQ(filled.sheets.at(10).value(2, 5).toString(), "TRN-10");
    EXPECT_DOUBLE_EQ(filled.sheets.at(10).value(2, 7).toDouble(), -5);
}

TEST(TaxReturnFill, AWorkbookWithFewerSheetsFillsTheBoxesItHas)
{
    QTemporaryDir dir;
    ClientDataSet rows;
    fillRegister(rows, registerRows);
    // With sheets S0 to S4 alone, the rows meant for boxes 5 and up have nowhere to go. They are
    // left out without an error, and no sheet is added for them.
    xlsx::WorkbookEdit book(makeReturn(dir, 5));
    FillReturnWorkbook(book, rows, TaxReportLayout::Shipping, QStringLiteral("period"), QString());
    const xlsx::Workbook filled = readBack(dir, book.bytes());
    ASSERT_EQ(filled.sheets.size(), 5u);
    EXPECT_EQ(vouchers(filled.sheets.at(3)), QStringList({"INV 1", "INV 2", "INV 3"}));
    EXPECT_EQ(vouchers(filled.sheets.at(4)), QStringList({"INV 5", ""}));
}

TEST(TaxReturnFill, TheTradersBoxesIgnoreJobTypes)
{
    // The export job's row is an ordinary sale for a trader; only EXPT goes to box 5.
    EXPECT_EQ(ReturnBoxFilter(3, TaxReportLayout::Trading),
              "(((TAX_CODE='VAT') OR (TAX_CODE='VAT10')) AND (TRAN_CODE IN (1,21,11)))");
    // Box 8 does not depend on the job type, so both layouts share one filter.
    EXPECT_EQ(ReturnBoxFilter(8, TaxReportLayout::Trading), ReturnBoxFilter(8, TaxReportLayout::Shipping));
    // Has the shipping columns but no rows: the layout is chosen by the columns present, so an
    // empty period still gets the right one.
    ClientDataSet shipping;
    fillRegister(shipping, {});
    EXPECT_EQ(ReturnLayoutFor(shipping, TaxReportLayout::Shipping), TaxReportLayout::Shipping);
    // Without the shipping register's columns the answer is the trading layout, even though
    // shipping was asked for.
    ClientDataSet accounts;
    accounts.AddField(QStringLiteral("AC_NAME"), FieldType::String, 100);
    accounts.CreateDataSet();
    EXPECT_EQ(ReturnLayoutFor(accounts, TaxReportLayout::Shipping), TaxReportLayout::Trading);
}
