/*
 * Copies the rows of a tax register into the sheets of a return workbook. FillReturnWorkbook
 * writes the period, then goes through ReturnBoxSheets; for each sheet fillBox narrows the one
 * shared data set with ReturnBoxFilter and hands the rows left to writeRow. The same layout value
 * picks both the filter and the cells, so it has to suit the register's fields, which
 * ReturnLayoutFor settles beforehand. The data set is filtered and moved in place, and a
 * RegisterView restores it at the end.
 */
#include "accounts/statements/TaxReturnFill.h"

#include "app/shared/InstallationSettings.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"
#include "platform/sys/IniFile.h"
#include "platform/xlsx/WorkbookEdit.h"

#include <map>

using platform::db::ClientDataSet;

namespace {

// Keyed by sheet index. Boxes 3 and 4 leave out export jobs because box 5 takes them by job type:
// a row with TAX_CODE VAT, TRAN_CODE 1 and IMPEXP Export fails the last test of box 3 and lands in
// box 5.
const std::map<int, QString> shippingFilters{
    {3, QStringLiteral("((TAX_CODE='VAT') OR (TAX_CODE='VAT10')) AND (TRAN_CODE IN (1,21,11)) AND (IMPEXP<>'Export')")},
    {4, QStringLiteral("(TAX_CODE='ZVAT') AND (TRAN_CODE IN (1,21,11)) AND (IMPEXP<>'Export')")},
    {5, QStringLiteral("((TRAN_CODE IN (1,21,11)) AND ((IMPEXP='Export') OR (TAX_CODE='EXPT')))")},
    {6, QStringLiteral("((TAX_CODE='N/A') OR (TAX_CODE='EXMPT') OR (TAX_CODE IS NULL) OR (TAX_CODE = '')) AND "
                       "(((TRAN_CODE IN (1,11,21)) AND NOT (IMPEXP='Export')) OR ((TRAN_CODE=5) AND (IMPEXP='INC')))")},
    {7, QStringLiteral("((TAX_CODE='VAT') OR (TAX_CODE='EVAT') OR (TAX_CODE='VAT10') OR (TAX_CODE='EV10')) AND "
                       "(TRAN_CODE IN (2,4,5,10))")},
    {8, QStringLiteral("(TAX_CODE='IMPT') AND (TRAN_CODE IN (2,4,5,10))")},
    {9, QStringLiteral("(TAX_CODE='RCM') AND (TRAN_CODE IN (2,4,5,10))")},
    {10, QStringLiteral("(TAX_CODE<>'EVAT') AND (TAX_CODE<>'EV10') AND (TAX_CODE<>'VAT') AND (TAX_CODE<>'VAT10') AND "
                        "(TAX_CODE<>'IMPT') AND (TAX_CODE<>'RCM') AND (TRAN_CODE IN (2,4,5,10))")},
    {14, QStringLiteral("(TAX_CODE='GCC') AND (TRAN_CODE IN (1,21,11))")},
};

// The trader's boxes have no job types.
const std::map<int, QString> tradingFilters{
    {3, QStringLiteral("(((TAX_CODE='VAT') OR (TAX_CODE='VAT10')) AND (TRAN_CODE IN (1,21,11)))")},
    {4, QStringLiteral("(TAX_CODE='ZVAT') AND (TRAN_CODE IN (1,21,11))")},
    {5, QStringLiteral("((TRAN_CODE IN (1,21,11)) AND ((TAX_CODE='EXPT')))")},
    {6, QStringLiteral("((TAX_CODE='N/A') OR (TAX_CODE='EXMPT') OR (TAX_CODE IS NULL) OR (TAX_CODE = '')) AND "
                       "(((TRAN_CODE IN (1,11,21)) ) OR ((TRAN_CODE=5) ))")},
    {7, QStringLiteral("((TAX_CODE='VAT') OR (TAX_CODE='VAT10') OR (TAX_CODE='EVAT') OR (TAX_CODE='EV10')) AND "
                       "(TRAN_CODE IN (2,4,5,10))")},
};

// Takes the amount through Money, so that the cell gets the value Money holds and not the raw
// double.
double currency(const ClientDataSet& rows, const char* field)
{
    return Money::fromDouble(rows.FieldByName(QLatin1String(field)).AsFloat()).toDouble();
}

QVariant value(const ClientDataSet& rows, const char* field)
{
    return rows.FieldByName(QLatin1String(field)).Value();
}

// The sheet index decides the set of columns, the layout the fields that feed them. Sheet 10
// starts its name one column further right, sheets 3, 4, 7 and 14 carry tax and total, and the
// others (5, 6, 8, 9) end with a text and the amount.
void writeRow(xlsx::WorkbookEdit& book, int sheet, int row, const ClientDataSet& rows, TaxReportLayout layout,
              const QString& vatRegNo)
{
    const bool shipping = layout == TaxReportLayout::Shipping;
    const QVariant name = value(rows, shipping ? "ACCOUNT1" : "AC_NAME");
    const QVariant text = value(rows, shipping ? "DESCRIPTION" : "AC_NAME");
    const auto put = [&](int column, const QVariant& v) { book.setCell(sheet, row, column, v); };
    put(0, value(rows, "VOUCHER_NO"));
    put(1, rows.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDate());
    put(2, vatRegNo);
    if (sheet == 10) {
        put(4, name);
        put(5, value(rows, "REGNO"));
        if (shipping) {
            put(6, value(rows, "DESCRIPTION"));
            put(7, currency(rows, "AMOUNT"));
        } else {
            // Debit less credit, so a credit row counts against the box: debit 0 and credit 40
            // writes -40.
            put(7, (Money::fromDouble(currency(rows, "DEBIT")) - Money::fromDouble(currency(rows, "CREDIT"))).toDouble());
        }
        return;
    }
    put(3, name);
    if (sheet == 3 || sheet == 4 || sheet == 7 || sheet == 14) {
        put(4, value(rows, "REGNO"));
        if (shipping)
            put(5, text);
        put(6, currency(rows, "AMOUNT"));
        if (shipping) {
            put(7, currency(rows, "TAX_AMOUNT"));
            put(8, currency(rows, "TOTAL"));
        } else {
            // The tax stands in either DEBIT or CREDIT, and the sum finds it on both sides: AMOUNT
            // 100, DEBIT 0 and CREDIT 5 write tax 5 and total 105.
            const Money tax = Money::fromDouble(currency(rows, "DEBIT")) + Money::fromDouble(currency(rows, "CREDIT"));
            put(7, tax.toDouble());
            put(8, (Money::fromDouble(currency(rows, "AMOUNT")) + tax).toDouble());
        }
        return;
    }
    put(4, text);
    put(5, currency(rows, "AMOUNT"));
}

// Puts the register's filter and row back however the fill ends.
class RegisterView
{
public:
    explicit RegisterView(ClientDataSet& rows)
        : rows_(rows), filter_(rows.Filter()), filtered_(rows.Filtered()), recNo_(rows.RecNo())
    {
    }
    ~RegisterView()
    {
        // The row number was taken under the old filter, so the filter has to be back before it is
        // used. A number of 0 or less means there was no current row to return to.
        rows_.SetFilter(filter_);
        rows_.SetFiltered(filtered_);
        if (recNo_ > 0)
            rows_.SetRecNo(recNo_);
    }
    RegisterView(const RegisterView&) = delete;
    RegisterView& operator=(const RegisterView&) = delete;

private:
    ClientDataSet& rows_;
    QString filter_;
    bool filtered_;
    int recNo_;
};

void fillBox(xlsx::WorkbookEdit& book, int sheet, ClientDataSet& rows, TaxReportLayout layout, const QString& vatRegNo)
{
    if (sheet >= book.sheetCount())
        return;
    // Read once, before any insert. With 10 here, rows 1 to 8 use lines the sheet already has; row
    // 9 is the first to insert (9 + 2 > 10), and so does each row after it, which keeps the totals
    // directly below the data.
    const int lastUsed = book.lastUsedRow(sheet);
    rows.SetFilter(ReturnBoxFilter(sheet, layout));
    rows.SetFiltered(true);
    int i = 1;
    for (rows.First(); !rows.Eof(); rows.Next(), ++i) {
        // The sheet's last two used rows are its totals: they move down as rows come in.
        if (i + 2 > lastUsed)
            book.insertRow(sheet, i);
        writeRow(book, sheet, i, rows, layout, vatRegNo);
    }
}

} // namespace

// Only "trading", in any case and with blanks around it, gives the trader's layout; any other text
// gives Shipping.
TaxReportLayout TaxReportLayoutSetting()
{
    const QString value = sys::IniFile(InstallationIniFile())
                              .readString(QLatin1String(SettingsSection), QStringLiteral("TaxReportLayout"))
                              .trimmed();
    return value.compare(QLatin1String("trading"), Qt::CaseInsensitive) == 0 ? TaxReportLayout::Trading
                                                                              : TaxReportLayout::Shipping;
}

const std::vector<int>& ReturnBoxSheets()
{
    static const std::vector<int> sheets{3, 4, 5, 6, 7, 8, 9, 10, 14};
    return sheets;
}

// The trading map holds boxes 3 to 7 only. Boxes 8, 9, 10 and 14 fall through to the shipping map,
// whose filters for them test no job type and so fit the trader as well.
QString ReturnBoxFilter(int sheet, TaxReportLayout layout)
{
    if (layout == TaxReportLayout::Trading) {
        const auto found = tradingFilters.find(sheet);
        if (found != tradingFilters.end())
            return found->second;
    }
    const auto found = shippingFilters.find(sheet);
    return found == shippingFilters.end() ? QString() : found->second;
}

TaxReportLayout ReturnLayoutFor(const ClientDataSet& taxRegister, TaxReportLayout setting)
{
    return taxRegister.FindField(QStringLiteral("ACCOUNT1")) ? setting : TaxReportLayout::Trading;
}

void FillReturnWorkbook(xlsx::WorkbookEdit& book, ClientDataSet& taxRegister, TaxReportLayout layout,
                        const QString& periodText, const QString& companyVatRegNo)
{
    // Declared before the first filter is set, so its destructor also runs when a box throws.
    RegisterView keep(taxRegister);
    if (book.sheetCount() > 0)
        book.setCell(0, 3, 1, periodText);
    for (int sheet : ReturnBoxSheets())
        fillBox(book, sheet, taxRegister, layout, companyVatRegNo);
}
