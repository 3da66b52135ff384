// The ledger rows of the financial-report module: the in-memory sets the ledger prints from, how
// one account's rows are read into them, and the handler that shapes each printed row.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptOpenings.h"
#include "app/shared/Rounding.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/report/TextComponents.h"

#include <QSet>
#include <QSqlQuery>

#include <cmath>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Opening (0) and balance (99) rows of the ledger.
bool isBalanceRow(int tranCode)
{
    // The voucher query in AddLedgerAccount leaves out TRAN_CODE 0, so code 0 marks just the
    // opening row that the method adds itself.
    return tranCode == 0 || tranCode == LedgerBalanceRow;
}

// Gives the first component with exactly this name, or null when the band has none or it is not a
// text component. Callers test the result, so a template may leave a component out. The band keeps
// ownership.
report::TextComponent* textIn(report::ReportBand& band, const char* name)
{
    for (auto& component : band.components)
        if (component->name == QLatin1String(name))
            return dynamic_cast<report::TextComponent*>(component.get());
    return nullptr;
}

// Report units of the side label are inches.
constexpr double mmPerInch = 25.4;

// Works on the same band components for row after row, so what one row changes stays set for the
// next. Visibility and styles are therefore assigned for both kinds of row; setting bold for
// balance rows alone would leave the vouchers after an opening row bold too.
void shapeLedgerRow(report::ReportBand& band, const report::RenderContext& row)
{
    const bool balanceRow = isBalanceRow(row.value(QStringLiteral("Tran_Code")).toInt());
    if (auto* side = textIn(band, "DrCrLabel")) {
        // The cast is unchecked: textIn has proved only a text component, so a layout must use the
        // name DrCrLabel for a label.
        auto* label = static_cast<report::LabelComponent*>(side);
        // isBalanceRow does not tell opening from closing, so the narration decides. The text must
        // stay identical to the one AddLedgerAccount writes for its last row, or the label shows
        // there too.
        if (row.value(QStringLiteral("Narration")).toString() == QLatin1String("Closing Balance")) {
            side->visible = false;
        } else {
            side->visible = true;
            const bool dr = row.value(QStringLiteral("Debit")).toDouble() - row.value(QStringLiteral("Credit")).toDouble() < 0;
            label->text = dr ? QStringLiteral("Dr") : QStringLiteral("Cr");
            // Moves the label without changing its width. The offsets are in inches and the bounds
            // in millimetres: 6.9 becomes 175.26 and 7.9 becomes 200.66.
            side->boundsMm.moveLeft((dr ? 7.9 : 6.9) * mmPerInch);
        }
    }
    // Balance rows do carry a date, the first or last day of the period, but it is hidden in
    // print.
    if (auto* date = textIn(band, "VoucherDate"))
        date->visible = !balanceRow;
    if (auto* desc = textIn(band, "LedgerDesc")) {
        desc->alignment = (balanceRow ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
        desc->font.setBold(balanceRow);
        desc->font.setItalic(balanceRow);
    }
    for (const char* amount : {"Debit", "Credit"})
        if (auto* text = textIn(band, amount))
            text->font.setBold(balanceRow);
}

} // namespace

QString LedgerRowDescription(const QString& narration, const QString& chequeNo, const QDate& chequeDate,
                             const QString& bank)
{
    // The cheque number alone decides: without it, a cheque date or bank held by the row does not
    // appear. Narration "Rent" with cheque 123 on bank "ABC" gives "Rent Chq#: 123 Dated: ", the
    // date, then " Bank: ABC". An invalid date formats as empty text.
    if (chequeNo.isEmpty())
        return narration;
    return narration + QStringLiteral(" Chq#: ") + chequeNo + QStringLiteral(" Dated: ")
           + chequeDate.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" Bank: ") + bank;
}

// Must run before AddLedgerAccount, which appends to these sets, and before buildLedgerDetailSets,
// which dereferences ledgPipeline_.
void TdmFinRpt::buildLedgerSets()
{
    const struct {
        const char* name;
        FieldType type;
        int size;
    } columns[] = {{"Voucher_Date", FieldType::Date, 0},  {"Tran_Code", FieldType::Integer, 0},
                   {"Tran_No", FieldType::Integer, 0},     {"Serial_NO", FieldType::Integer, 0},
                   {"Tran_Abbrev", FieldType::String, 10}, {"Voucher_No", FieldType::Integer, 0},
                   {"Ref_Doc_No", FieldType::String, 30},  {"Ref_Doc_Date", FieldType::Date, 0},
                   {"Ac_Code", FieldType::String, 8},      {"Ac_Name", FieldType::String, 100},
                   {"Narration", FieldType::String, 500},  {"Debit", FieldType::Currency, 0},
                   {"Credit", FieldType::Currency, 0},     {"Balance", FieldType::Currency, 0},
                   {"Job_No", FieldType::String, 15},      {"Cheque_No", FieldType::String, 10},
                   {"Cheque_Date", FieldType::Date, 0},    {"Bank", FieldType::String, 30},
                   {"DeptCode", FieldType::String, 10}};
    for (const auto& c : columns)
        cdsLedgMas.AddField(QLatin1String(c.name), c.type, c.size);
    // Wide enough for the longest description the column sizes allow: 500 for the narration, 10
    // for the cheque number, 10 for the date, 30 for the bank and 22 for the fixed words make 572.
    // Widen it together with those columns.
    cdsLedgMas.AddCalcField(QStringLiteral("desc"), FieldType::String, 700);
    // The description is derived from four stored columns, so AddLedgerAccount fills those and
    // never writes "desc" itself.
    cdsLedgMas.OnCalcFields = [](ClientDataSet& set) {
        auto f = [&set](const char* name) -> platform::db::Field& { return set.FieldByName(QLatin1String(name)); };
        f("desc").SetAsString(LedgerRowDescription(f("Narration").AsString(), f("Cheque_No").AsString(),
                                                   f("Cheque_Date").AsDate(), f("Bank").AsString()));
    };
    cdsLedgMas.CreateDataSet();

    cdsLedgSumm.AddField(QStringLiteral("Ac_Code"), FieldType::String, 8);
    cdsLedgSumm.AddField(QStringLiteral("CurrDr"), FieldType::Currency);
    cdsLedgSumm.AddField(QStringLiteral("CurrCr"), FieldType::Currency);
    cdsLedgSumm.AddField(QStringLiteral("Remarks"), FieldType::String, 200);
    cdsLedgSumm.CreateDataSet();
    // Ties the period totals to the account of the current ledger row, so a group prints the
    // totals of its own account.
    cdsLedgSumm.SetMasterSource(&cdsLedgMas, QStringLiteral("Ac_Code"));

    // The pipelines read the sets in place and the reports receive plain pointers to them, so the
    // sets and pipelines must stay alive as long as the reports can print.
    ledgPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsLedgMas);
    summPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsLedgSumm);
    LedgerReport1.setLayout(LedgerLayout1());
    LedgerReport1.setPipeline(QStringLiteral("LedgMasPipeline"), ledgPipeline_.get());
    LedgerReport1.setPipeline(QStringLiteral("LedgSummPipeline"), summPipeline_.get());
    // The row handler is attached when printing starts, not here, so that it lands on the layout
    // in use at that moment, even if a template has replaced the built-in one.
    LedgerReport1.beforePrint = [this] { LedgerReport1.layout().detail.beforePrint = shapeLedgerRow; };
}

// Appends, for each account, an opening row, its vouchers, a closing row and one summary record.
// Names, openings and vouchers are first read for all accounts together, then written out per
// account. Nothing here empties the sets, so a further call adds to the rows already there.
void TdmFinRpt::AddLedgerAccount(const std::vector<QString>& acCodes, const QDate& fromDate, const QDate& toDate)
{
    std::vector<QString> codes;
    // Drops repeated codes but keeps the order of first appearance: A, B, A becomes A, B. A repeat
    // would print the account twice and give it two summary records.
    QSet<QString> seen;
    for (const QString& code : acCodes)
        if (!seen.contains(code)) {
            seen.insert(code);
            codes.push_back(code);
        }
    // Must come before the queries below, which find the chosen accounts by joining TMPCUST.
    FillTempCustomers(AccountsConnection(), codes);
    const int decimals = accounts_.AC_BaseCurrencyDecimals();
    QHash<QString, QString> names;
    QSqlQuery nameQuery = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT M.AC_CODE, M.AC_NAME FROM TMPCUST T JOIN ACMASTER M ON M.AC_CODE = T.AC_CODE"));
    while (nameQuery.next())
        names.insert(nameQuery.value(0).toString(), nameQuery.value(1).toString());
    const QHash<QString, double> openings = openingBalancesOfTempCustomers(fromDate);

    // Each account's rows in the ledger's order, kept apart so that the accounts follow the
    // order given.
    struct Row {
        QDate date;
        int tranCode;
        int tranNo;
        int serialNo;
        QString abbrev;
        int voucherNo;
        QString refDocNo;
        // Kept as a variant, like the cheque date, so that a missing date stays null on its way to
        // the ledger set.
        QVariant refDocDate;
        QString narration;
        // Signed: positive is a debit, negative a credit.
        double amount;
        QString jobNo;
        QString chequeNo;
        QVariant chequeDate;
        QString bank;
        QString deptCode;
    };
    QHash<QString, std::vector<Row>> rowsOf;
    // Opening entries are excluded because the opening balance is added as a row of its own. The
    // order within an account is the printed order; the order of the accounts themselves is
    // settled later by the list of codes.
    QSqlQuery query = ExecuteWithParams(
        AccountsConnection(),
        QStringLiteral("SELECT V.AC_CODE, V.VOUCHER_DATE, V.TRAN_CODE, V.TRAN_NO, V.SERIAL_NO, V.TRAN_ABBREV, "
                       "V.VOUCHER_NO, V.REF_DOC_NO, V.REF_DOC_DATE, V.NARRATION, V.NET_AMOUNT, V.JOB_NO, V.CHEQUE_NO, "
                       "V.CHEQUE_DATE, V.BANK, V.DEPTCODE FROM TMPCUST T JOIN VI_LEDGER V ON V.AC_CODE = T.AC_CODE "
                       "WHERE V.TRAN_CODE <> 0 AND V.VOUCHER_DATE >= :FROM_DATE AND V.VOUCHER_DATE <= :TO_DATE "
                       "ORDER BY V.AC_CODE, V.VOUCHER_DATE, V.TRAN_CODE, V.VOUCHER_NO, V.SERIAL_NO"),
        {{QStringLiteral("FROM_DATE"), fromDate}, {QStringLiteral("TO_DATE"), toDate}});
    auto dateOrNull = [](const QVariant& value) { return value.isNull() ? QVariant() : QVariant(value.toDate()); };
    // Values are matched by position, so the SELECT columns, the indexes and the members of Row
    // must change together. Amounts are rounded here, before they are summed, so the totals add up
    // the same figures that are printed.
    while (query.next())
        rowsOf[query.value(0).toString()].push_back(
            {query.value(1).toDate(), query.value(2).toInt(), query.value(3).toInt(), query.value(4).toInt(),
             query.value(5).toString(), query.value(6).toInt(), query.value(7).toString(), dateOrNull(query.value(8)),
             query.value(9).toString(), RoundN(decimals, query.value(10).toDouble()), query.value(11).toString(),
             query.value(12).toString(), dateOrNull(query.value(13)), query.value(14).toString(),
             query.value(15).toString()});

    for (const QString& acCode : codes) {
        // A code without a name gets an empty one, and a code without an opening balance gets 0.
        const QString acName = names.value(acCode);
        const double opening = openings.value(acCode);
        // Splits the signed opening into columns: 150 gives debit 150 and credit 0, while -40
        // gives debit 0 and credit 40.
        const double openingDr = opening >= 0 ? std::abs(opening) : 0;
        const double openingCr = opening >= 0 ? 0 : std::abs(opening);
        // Leaves the new record unposted so that the voucher loop can fill further columns; every
        // call needs a Post after it.
        auto append = [&](const QDate& date, int tranCode, const QString& narration, double debit, double credit) {
            cdsLedgMas.Append();
            cdsLedgMas.FieldByName(QStringLiteral("Voucher_Date")).SetAsDate(date);
            cdsLedgMas.FieldByName(QStringLiteral("Tran_Code")).SetAsInteger(tranCode);
            cdsLedgMas.FieldByName(QStringLiteral("Ac_Code")).SetAsString(acCode);
            cdsLedgMas.FieldByName(QStringLiteral("Ac_Name")).SetAsString(acName);
            cdsLedgMas.FieldByName(QStringLiteral("Narration")).SetAsString(narration);
            cdsLedgMas.FieldByName(QStringLiteral("Debit")).SetAsFloat(debit);
            cdsLedgMas.FieldByName(QStringLiteral("Credit")).SetAsFloat(credit);
        };
        append(fromDate, 0, QStringLiteral("Opening Balance"), openingDr, openingCr);
        cdsLedgMas.Post();

        double periodDr = 0;
        double periodCr = 0;
        // An account with no vouchers yields an empty list and still gets its opening, closing and
        // summary records.
        for (const Row& row : rowsOf.value(acCode)) {
            const double debit = row.amount > 0 ? row.amount : 0;
            const double credit = row.amount < 0 ? -row.amount : 0;
            periodDr += debit;
            periodCr += credit;
            append(row.date, row.tranCode, row.narration, debit, credit);
            cdsLedgMas.FieldByName(QStringLiteral("Tran_No")).SetAsInteger(row.tranNo);
            cdsLedgMas.FieldByName(QStringLiteral("Serial_NO")).SetAsInteger(row.serialNo);
            cdsLedgMas.FieldByName(QStringLiteral("Tran_Abbrev")).SetAsString(row.abbrev);
            cdsLedgMas.FieldByName(QStringLiteral("Voucher_No")).SetAsInteger(row.voucherNo);
            cdsLedgMas.FieldByName(QStringLiteral("Ref_Doc_No")).SetAsString(row.refDocNo);
            cdsLedgMas.FieldByName(QStringLiteral("Ref_Doc_Date")).SetValue(row.refDocDate);
            cdsLedgMas.FieldByName(QStringLiteral("Job_No")).SetAsString(row.jobNo);
            cdsLedgMas.FieldByName(QStringLiteral("Cheque_No")).SetAsString(row.chequeNo);
            cdsLedgMas.FieldByName(QStringLiteral("Cheque_Date")).SetValue(row.chequeDate);
            cdsLedgMas.FieldByName(QStringLiteral("Bank")).SetAsString(row.bank);
            cdsLedgMas.FieldByName(QStringLiteral("DeptCode")).SetAsString(row.deptCode);
            cdsLedgMas.Post();
        }
        // Opening debit 100, period debits 250 and credits 80 close at 270, which goes to the
        // credit column, so both columns total 350. Rounding also removes the tiny remainder of
        // floating-point sums, so a settled account closes at exactly 0.
        const double closing = RoundN(decimals, openingDr - openingCr + periodDr - periodCr);
        // The closing row balances the account's columns: its amount goes on the other side.
        append(toDate, LedgerBalanceRow, QStringLiteral("Closing Balance"), closing < 0 ? -closing : 0,
               closing > 0 ? closing : 0);
        cdsLedgMas.Post();

        // The summary covers the period's vouchers alone, without the opening and closing amounts.
        cdsLedgSumm.Append();
        cdsLedgSumm.FieldByName(QStringLiteral("Ac_Code")).SetAsString(acCode);
        cdsLedgSumm.FieldByName(QStringLiteral("CurrDr")).SetAsFloat(RoundN(decimals, periodDr));
        cdsLedgSumm.FieldByName(QStringLiteral("CurrCr")).SetAsFloat(RoundN(decimals, periodCr));
        cdsLedgSumm.Post();
    }
}
