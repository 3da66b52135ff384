/*
 * Lists the unallocated buy charges of open jobs and posts the ticked ones as one purchase
 * voucher. FetchCharges fills an in-memory list from up to three families of job tables; the
 * user's ticks in CheckCol then decide what the other methods read. PostAllocation checks the
 * selection, builds the header and one debit line for each ticked charge in the shipping module's
 * working sets, and adds tax lines when tax is on. SaveAllocationVoucher numbers the voucher,
 * marks the charges and stores everything in one transaction, so that a charge is marked only
 * together with its voucher.
 */
#include "shipping/core/CostAllocation.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlStatements.h"
#include "app/shared/TransactionLog.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/VoucherAmounts.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <map>

using platform::db::ClientDataSet;
using platform::db::FieldType;

TCostAlloc CostAllocDetails;

namespace {

constexpr int PurchaseCode = 2;
// Tax lines are numbered from here: the first gets 100, the next 101.
constexpr int FirstTaxSerial = 100;

// Describes one column of the in-memory list; the size matters to the string columns and is 0 for
// the others.
struct ListColumn
{
    const char* name;
    FieldType type;
    int size;
};

// The names must match the column aliases in familySelect, because FetchCharges copies each value
// by name.
const ListColumn Columns[] = {
    {"JOB_TYPE", FieldType::String, 2},    {"JOB_KEY", FieldType::Integer, 0},    {"JOB_NO", FieldType::String, 15},
    {"SLNO", FieldType::SmallInt, 0},      {"SLKEY", FieldType::SmallInt, 0},     {"DEPTCODE", FieldType::String, 10},
    {"JOB_DATE", FieldType::Date, 0},      {"HNO", FieldType::String, 35},        {"CR_AC_CODE", FieldType::String, 8},
    {"CUSTOMER", FieldType::String, 50},   {"CHARGENAME", FieldType::String, 40}, {"AC_NAME", FieldType::String, 100},
    {"COS_ACCODE", FieldType::String, 8},  {"NARRATION1", FieldType::String, 60}, {"BUYRATE", FieldType::Float, 0},
    {"VOL_WT_NO", FieldType::Float, 0},    {"BUYAMOUNT", FieldType::Float, 0},    {"TAX_CODEB", FieldType::String, 5},
    {"TAX_PERC", FieldType::Float, 0},     {"ITEM_DESC", FieldType::String, 750}, {"BUY_CURR_CODE", FieldType::String, 4},
    {"BUY_EXCH_RATE", FieldType::Float, 0}, {"TBL", FieldType::String, 1},
};

// The table and column names in which the job families differ, so that one statement text serves
// them all. They are inserted into SQL as they stand and must come from the fixed table below, not
// from input.
struct Family
{
    const char* tbl;
    const char* header;
    const char* houses;
    const char* charges;
    const char* chargeKey;
    const char* houseNo;
    const char* itemDesc;
};

const Family Families[] = {
    {"A", "S_AIRHDR", "S_AIRDET", "S_AIRCHARGES", "AIRCHARGE_KEY", "HAW_NO", "ITEM_DESC"},
    {"S", "S_SEAHDR", "S_SEADET", "S_SEACHARGES", "SEACHARGE_KEY", "BL_NO", "DESC_GOODS"},
    {"M", "S_MISCHDR", "S_MISCDET", "S_MISCCHARGES", "MISCCHARGE_KEY", "BL_NO", "DESC_GOODS"},
};

// Raises for a letter outside the table, so a wrong job type cannot end up in a statement against
// the wrong tables.
const Family& familyOf(const QString& tbl)
{
    for (const Family& f : Families)
        if (tbl == QLatin1String(f.tbl))
            return f;
    throw EZnException(QStringLiteral("Unknown charge table ") + tbl);
}

// The charges of one family; its parameters in order: the posting date, the creditor when
// filtered, the job type when one is chosen.
QString familySelect(const Family& f, bool byCreditor, bool byJobType)
{
    // Every family returns the same columns in the same order, as UNION ALL needs. Left joins keep
    // charges without a customer, creditor or tax row. A blank cost account on the charge falls
    // back to the one in S_SETUP, and a null ALLOCATED counts as not allocated.
    QString sql = QStringLiteral(
        "SELECT H.JOB_TYPE, H.JOB_KEY, H.JOB_NO, C.SLNO, C.%5 AS SLKEY, H.DEPTCODE, H.JOB_DATE, D.%6 AS HNO, "
        "C.CR_AC_CODE, CU.AC_NAME AS CUSTOMER, CH.CHARGENAME, CR.AC_NAME, "
        "COALESCE(NULLIF(TRIM(CH.COS_ACCODE), ''), (SELECT FIRST 1 COS_AC_CODE FROM S_SETUP)) AS COS_ACCODE, "
        "CAST(LEFT(C.NARRATION1, 60) AS VARCHAR(60)) AS NARRATION1, C.BUYRATE, C.VOL_WT_NO, C.BUYAMOUNT, C.TAX_CODEB, "
        "T.TAX_PERC, D.%7 AS ITEM_DESC, C.BUY_CURR_CODE, C.BUY_EXCH_RATE, CAST('%1' AS VARCHAR(1)) AS TBL "
        "FROM %4 C JOIN S_CHARGE CH ON CH.CHARGEKEY = C.CHARGEKEY "
        "JOIN %3 D ON D.JOB_KEY = C.JOB_KEY AND D.SLNO = C.SLNO JOIN %2 H ON H.JOB_KEY = C.JOB_KEY "
        "LEFT JOIN ACMASTER CU ON CU.AC_CODE = D.INVOICE_TO LEFT JOIN ACMASTER CR ON CR.AC_CODE = C.CR_AC_CODE "
        "LEFT JOIN TAX T ON T.TAX_CODE = C.TAX_CODEB "
        "WHERE C.BUYAMOUNT > 0 AND COALESCE(C.ALLOCATED, 0) = 0 AND H.JOB_STATUS = 'O' AND H.JOB_DATE <= ?")
                      .arg(QLatin1String(f.tbl), QLatin1String(f.header), QLatin1String(f.houses),
                           QLatin1String(f.charges), QLatin1String(f.chargeKey), QLatin1String(f.houseNo),
                           QLatin1String(f.itemDesc));
    // These conditions are added in the order in which FetchCharges adds their parameters;
    // changing one order means changing the other.
    if (byCreditor)
        sql += QStringLiteral(" AND C.CR_AC_CODE = ?");
    if (byJobType)
        sql += QStringLiteral(" AND H.JOB_TYPE = ?");
    return sql;
}

} // namespace

CostAllocation::CostAllocation()
{
    for (const ListColumn& c : Columns)
        fdqCostAlloc.AddField(QLatin1String(c.name), c.type, c.size);
    // The tick and the total are not in the query; they exist only in this list.
    fdqCostAlloc.AddField(QStringLiteral("CheckCol"), FieldType::Boolean);
    fdqCostAlloc.AddField(QStringLiteral("total_amount"), FieldType::Float);
    fdqCostAlloc.CreateDataSet();
}

// Reads a cell by row index without moving the cursor, so the checks and the posting can go
// through the list while a grid shows it.
QVariant CostAllocation::value(int row, const char* name) const
{
    return fdqCostAlloc.ValueAt(row, fdqCostAlloc.FieldByName(QLatin1String(name)));
}

void CostAllocation::FetchCharges(const QString& jobType, const QDate& postDate, const QString& creditor)
{
    // A blank creditor means the charges of all creditors, including those that have none yet.
    const bool byCreditor = !creditor.trimmed().isEmpty();
    QString sql;
    QVariantList params;
    // Adds one family's select together with its parameters, since the placeholders are
    // positional. Without a job type, and with creditor C1, the parameters run date, C1, date, C1,
    // date, C1 for the three families.
    const auto add = [&](const Family& f, bool byJobType) {
        if (!sql.isEmpty())
            sql += QStringLiteral(" UNION ALL ");
        sql += familySelect(f, byCreditor, byJobType);
        params << postDate;
        if (byCreditor)
            params << creditor.trimmed();
        if (byJobType)
            params << jobType.trimmed();
    };
    if (jobType.trimmed().isEmpty()) {
        for (const Family& f : Families)
            add(f, false);
    } else {
        // The first letter picks the family, and types starting with L are kept in the M tables:
        // "LI" reads S_MISCHDR with JOB_TYPE = LI, "SE" reads S_SEAHDR. Any other letter raises
        // here, before the old list is emptied.
        const QChar first = jobType.trimmed().at(0).toUpper();
        add(familyOf(first == QLatin1Char('L') ? QStringLiteral("M") : QString(first)), true);
    }
    // Positions are used because the sort applies to the whole union: job type, job number, SLNO,
    // then SLKEY.
    sql += QStringLiteral(" ORDER BY 1, 3, 4, 5");

    fdqCostAlloc.EmptyDataSet();
    QSqlQuery rows = platform::db::execute(AccountsConnection(), sql, params);
    while (rows.next()) {
        fdqCostAlloc.Append();
        for (const ListColumn& c : Columns)
            fdqCostAlloc.FieldByName(QLatin1String(c.name)).SetValue(rows.value(QLatin1String(c.name)));
        // The rate is rounded to four decimals before it is multiplied, as appendChargeLine does,
        // so the list and the voucher start from the same figure. A rate of 10.5 for 2 units gives
        // 21, and with 5 percent tax 22.05; a missing tax percentage reads as 0.
        const Money base = Money::fromDouble(RoundN(4, rows.value(QStringLiteral("BUYRATE")).toDouble())) *
                           rows.value(QStringLiteral("VOL_WT_NO")).toDouble();
        const Money total = base + base * rows.value(QStringLiteral("TAX_PERC")).toDouble() / 100.0;
        fdqCostAlloc.FieldByName(QStringLiteral("total_amount")).SetValue(total.toDouble());
        // Each fetch starts with nothing ticked, so earlier ticks are lost.
        fdqCostAlloc.FieldByName(QStringLiteral("CheckCol")).SetValue(false);
        fdqCostAlloc.Post();
    }
    fdqCostAlloc.First();
}

int CostAllocation::TickedCount() const
{
    int ticked = 0;
    for (int row = 0; row < fdqCostAlloc.ViewCount(); ++row)
        ticked += value(row, "CheckCol").toBool() ? 1 : 0;
    return ticked;
}

// Compares each ticked row with the first ticked one. With nothing ticked the answer is true,
// which is why PostAllocation checks the count separately. A blank currency differs from a filled
// one.
bool CostAllocation::SelectedInOneCurrency() const
{
    QString first;
    bool any = false;
    for (int row = 0; row < fdqCostAlloc.ViewCount(); ++row) {
        if (!value(row, "CheckCol").toBool())
            continue;
        const QString currency = value(row, "BUY_CURR_CODE").toString().trimmed();
        if (!any) {
            first = currency;
            any = true;
        } else if (currency != first) {
            return false;
        }
    }
    return true;
}

QString CostAllocation::ProposedNarration() const
{
    QString narration, previous;
    for (int row = 0; row < fdqCostAlloc.ViewCount(); ++row) {
        if (!value(row, "CheckCol").toBool())
            continue;
        const QString text = value(row, "NARRATION1").toString();
        // Only neighbouring repeats are dropped: ticked texts A, A, B, A give A, B, A, each ended
        // by a carriage return. A blank text at the start adds nothing.
        if (text != previous)
            narration += text + QLatin1Char('\r');
        previous = text;
    }
    return narration;
}

int CostAllocation::PostAllocation(const QString& creditor, const TCostAlloc& details)
{
    // Everything that can be refused from the input is refused here, before the working sets are
    // touched; the right to add is asked first.
    if (!HasAccess(FormNo, QStringLiteral("SP"), QStringLiteral("Add")))
        throw EZnException(QStringLiteral("Adding records denied!"));
    if (TickedCount() == 0)
        throw EZnException(QStringLiteral("No charge is selected."));
    if (creditor.trimmed().isEmpty())
        throw EZnException(QStringLiteral("Select the creditor account."));
    if (details.Invoice_No.trimmed().isEmpty())
        throw EZnException(QStringLiteral("Enter Invoice No"));
    if (!SelectedInOneCurrency())
        throw EZnException(QStringLiteral("Cannot post! The selected records contains multiple currency"));
    TdmAccounts& accounts = dmAccounts();
    accounts.CheckPeriodOpen(details.Invoice_Date.date());

    TdmShipping& shipping = dmShipping();
    const ClientDataSet& setup = shipping.cdsSetup;
    // The setup row may be absent; the control account is then empty and cost-of-sales posting
    // counts as off.
    const bool setupRow = setup.Active() && !setup.IsEmpty();
    const QString control = setupRow ? setup.FieldByName(QStringLiteral("ACR_AC_CODE")).AsString().trimmed() : QString();
    const bool cosPosting =
        setupRow && setup.FieldByName(QStringLiteral("COS_POSTING")).AsString().trimmed() == QLatin1String("Y");
    // When cost-of-sales posting is on and a control account is set, all lines debit that account.
    // Otherwise this stays empty and each line debits the COS_ACCODE of its own charge.
    const QString debitAccount = cosPosting && !control.isEmpty() ? control : QString();

    // The search needs no end test, because TickedCount above has shown that a ticked row exists.
    // That row gives the header its currency, rate and department.
    int first = 0;
    while (!value(first, "CheckCol").toBool())
        ++first;
    gvSP_TranCode = PurchaseCode;
    shipping.OpenSPTrans(0);
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    h.Append();
    // The creditor is credited on the header and the charges are debited on the lines. The voucher
    // number set here is only a preview, which SaveAllocationVoucher replaces. The invoice number
    // is cut to 15 characters and the narration to 500.
    const auto set = [&h](const char* name, const QVariant& v) { h.FieldByName(QLatin1String(name)).SetValue(v); };
    set("TRAN_CODE", PurchaseCode);
    set("TRAN_NO", platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT GEN_ID(TRANNO, 1) FROM RDB$DATABASE")));
    set("FIN_YR_CODE", accounts.AC_ActiveFinYrCode());
    set("VOUCHER_NO", accounts.PreviewVoucherNo(PurchaseCode));
    set("VOUCHER_DATE", details.Invoice_Date.date());
    set("AC_CODE", creditor.trimmed());
    set("DR_CR", QStringLiteral("C"));
    set("REF_DOC_NO", details.Invoice_No.trimmed().left(15));
    set("CURRENCY_CODE", value(first, "BUY_CURR_CODE").toString().trimmed());
    set("CONV_RATE", value(first, "BUY_EXCH_RATE").toDouble());
    set("DEPTCODE", value(first, "DEPTCODE"));
    set("TRAN_STATUS", QStringLiteral("A"));
    set("USER_ID", gvUserID);
    set("LASTUSER", gvUserID);
    set("TRAN_DATE", QDateTime::currentDateTime());
    set("MODULECODE", QStringLiteral("A"));
    set("SALESMAN_CODE", QString());
    set("NARRATION", details.Narration.left(500));
    // The amounts start at zero because no line exists yet; the totals are worked out before the
    // save.
    for (const char* zero : {"DISC_PERC", "DISC_AMOUNT", "DISC_FC_AMOUNT", "FC_AMOUNT", "AMOUNT"})
        set(zero, 0);
    // Rows before the first ticked one need no look. The tax lines are rebuilt after every charge,
    // so they are complete after the last one.
    for (int row = first; row < fdqCostAlloc.ViewCount(); ++row) {
        if (!value(row, "CheckCol").toBool())
            continue;
        appendChargeLine(row, debitAccount.isEmpty() ? value(row, "COS_ACCODE").toString().trimmed() : debitAccount);
        if (gvTaxEnabled)
            PostAllocationTax();
    }
    return SaveAllocationVoucher();
}

void CostAllocation::appendChargeLine(int row, const QString& debitAccount)
{
    TdmShipping& shipping = dmShipping();
    TdmAccounts& accounts = dmAccounts();
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    ClientDataSet& l = shipping.cdsSPTranDetTrans;
    // The charge before tax, worked out as in the list: the tax is left to PostAllocationTax.
    const Money fc = Money::fromDouble(RoundN(4, value(row, "BUYRATE").toDouble())) * value(row, "VOL_WT_NO").toDouble();
    const int decimals = accounts.GetDecimal(value(row, "BUY_CURR_CODE").toString());
    // Rounded to the decimals of the charge's currency before the base amount is taken from it, so
    // both stored amounts agree. A rate of 12.3456 for 3 units gives 37.0368, posted as 37.04 with
    // two decimals.
    const double fcAmount = RoundN(decimals, fc.toDouble());
    // Every line at the header's rate, so that the voucher's base amounts balance.
    const double rate = h.FieldByName(QStringLiteral("CONV_RATE")).AsFloat();
    l.Append();
    const auto set = [&l](const char* name, const QVariant& v) { l.FieldByName(QLatin1String(name)).SetValue(v); };
    set("AC_CODE", debitAccount);
    set("DR_CR", QStringLiteral("D"));
    set("FC_AMOUNT", fcAmount);
    set("AMOUNT", LedgerBaseAmount(fcAmount, rate, accounts.AC_BaseCurrencyDecimals()));
    set("JOB_NO", value(row, "JOB_NO"));
    set("DEPTCODE", value(row, "DEPTCODE"));
    set("NARRATION", value(row, "NARRATION1"));
    set("TAX_CODE", value(row, "TAX_CODEB"));
    l.Post();
}

// Replaces the tax lines by fresh ones computed from all lines present, so that calling it after
// each charge does not count a tax twice.
void CostAllocation::PostAllocationTax()
{
    TdmShipping& shipping = dmShipping();
    TdmAccounts& accounts = dmAccounts();
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    ClientDataSet& l = shipping.cdsSPTranDetTrans;
    // The previous call leaves a filter on that hides the tax lines; with it in place they would
    // not be found and deleted.
    l.SetFiltered(false);
    // The loop has no step of its own: a delete brings the following row under the cursor, and a
    // further move would skip it.
    for (l.First(); !l.Eof();) {
        if (l.FieldByName(QStringLiteral("TRAN_TYPE_ID")).AsInteger() == 99)
            l.Delete();
        else
            l.Next();
    }
    // Each line's tax as its net amount charges it, rounded to the currency, so that the header,
    // the sum of the net amounts, equals its lines to the last decimal.
    const auto chargedTax = [&l](int row) {
        const auto amount = [&l, row](const char* name) {
            return Money::fromDouble(l.ValueAt(row, l.FieldByName(QLatin1String(name))).toDouble());
        };
        // The tax is what the net amount holds beyond the discounted amount: net 105 on 100
        // without discount gives 5.
        return amount("net_amount") - (amount("FC_AMOUNT") - amount("DISC_FC_AMOUNT"));
    };
    // Taxes with the same account and side are added up into one line: 5 and 3 on one account
    // become a single line of 8.
    std::map<std::pair<QString, QString>, Money> taxes;
    for (int row = 0; row < l.ViewCount(); ++row) {
        const Money tax = chargedTax(row);
        // A line without a positive tax is passed over before its tax account is looked up.
        if (!(Money() < tax))
            continue;
        const QString side = l.ValueAt(row, l.FieldByName(QStringLiteral("DR_CR"))).toString().trimmed();
        const QString account =
            GetTaxAccount(l.ValueAt(row, l.FieldByName(QStringLiteral("TAX_CODE"))).toString().trimmed(), side);
        taxes[{account, side}] += tax;
    }
    const double rate = h.FieldByName(QStringLiteral("CONV_RATE")).AsFloat();
    // One below the first serial, because it is raised before each use.
    int serial = FirstTaxSerial - 1;
    for (const auto& [key, tax] : taxes) {
        shipping.SlKey = short(++serial);
        l.Append();
        l.FieldByName(QStringLiteral("SERIAL_NO")).SetValue(serial);
        l.FieldByName(QStringLiteral("AC_CODE")).SetValue(key.first);
        l.FieldByName(QStringLiteral("DR_CR")).SetValue(key.second);
        l.FieldByName(QStringLiteral("TRAN_TYPE_ID")).SetValue(99);
        l.FieldByName(QStringLiteral("NARRATION")).SetValue(QStringLiteral("Tax posting"));
        l.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(tax.toDouble());
        // Converted at the header's rate, like the charge lines, so that all lines share one rate.
        l.FieldByName(QStringLiteral("AMOUNT")).SetValue(LedgerBaseAmount(tax.toDouble(), rate, accounts.AC_BaseCurrencyDecimals()));
        l.Post();
    }
    Money taxTotal;
    // Hides the tax lines so that only charges count towards the header's tax. The null test is
    // needed because appendChargeLine sets no TRAN_TYPE_ID, and a comparison with null is not
    // true. The filter stays on after the return.
    l.SetFilter(QStringLiteral("TRAN_TYPE_ID IS NULL OR TRAN_TYPE_ID <> 99"));
    l.SetFiltered(true);
    for (int row = 0; row < l.ViewCount(); ++row)
        taxTotal += chargedTax(row);
    h.FieldByName(QStringLiteral("TAX_AMOUNT")).SetValue(taxTotal.toDouble());
}

int CostAllocation::SaveAllocationVoucher()
{
    TdmShipping& shipping = dmShipping();
    TdmAccounts& accounts = dmAccounts();
    ClientDataSet& h = shipping.cdsSPTranHdrTrans;
    ClientDataSet& l = shipping.cdsSPTranDetTrans;
    const QSqlDatabase db = AccountsConnection();
    // The posting must commit or roll back as a whole on its own, so a transaction already open on
    // the connection refuses it.
    if (platform::db::Transaction::openOn(db))
        throw EZnException(QStringLiteral("Another save is in progress; try again."));
    gvSP_TranCode = PurchaseCode;
    // The totals, and a rounding line when the rows taken at the rate miss each other.
    shipping.UpdateAC_Totals();
    // Comes after the totals: when tax is on, the filter left by PostAllocationTax hides the tax
    // lines until here.
    l.SetFiltered(false);
    const int year = accounts.AC_ActiveFinYrCode();
    try {
        platform::db::Transaction transaction(db);
        // Drawn within the transaction and separately for each transaction code and financial
        // year; the marks, the header and the log all carry this number.
        const int voucherNo =
            DrawNextNo(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                       QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"), PurchaseCode,
                       gvCompanyCode, year, {{QStringLiteral("TRAN_CODE"), PurchaseCode}, {QStringLiteral("FIN_YR_CODE"), year}});
        // The marks first: each update locks its charge until the commit, and one that finds the
        // charge allocated meanwhile refuses the whole posting.
        for (int row = 0; row < fdqCostAlloc.ViewCount(); ++row) {
            if (!value(row, "CheckCol").toBool())
                continue;
            // The list can mix families, so each row's TBL picks the table and key column to
            // update.
            const Family& f = familyOf(value(row, "TBL").toString());
            // The allocation test is part of the update itself, so checking and marking cannot be
            // separated by another user's posting. Of two postings with the same charge, the
            // second changes no row.
            QSqlQuery mark = platform::db::execute(
                db, QStringLiteral("UPDATE %1 SET ALLOCATED = 1, ALLOC_VOUCHER_NO = ? WHERE JOB_KEY = ? AND SLNO = ? AND %2 = ? "
                                   "AND COALESCE(ALLOCATED, 0) = 0")
                        .arg(QLatin1String(f.charges), QLatin1String(f.chargeKey)),
                {voucherNo, value(row, "JOB_KEY"), value(row, "SLNO"), value(row, "SLKEY")});
            // Exactly one row must change; the exception also undoes the marks already set for
            // earlier rows.
            if (mark.numRowsAffected() != 1)
                throw EZnException(QStringLiteral("The charge %1 of job %2 has been allocated by another user; fetch the charges again.")
                                       .arg(value(row, "CHARGENAME").toString().trimmed(), value(row, "JOB_NO").toString().trimmed()));
        }
        // The drawn number replaces the preview before the header is posted.
        h.FieldByName(QStringLiteral("VOUCHER_NO")).SetValue(voucherNo);
        h.Post();
        // Stores the number as the last one used; if no counter row takes it, the voucher is
        // refused.
        if (!UpdateField(db, QStringLiteral("TRANNO"), QStringLiteral("VR_NO = :VR_NO"),
                         QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE"),
                         {{QStringLiteral("VR_NO"), voucherNo}, {QStringLiteral("TRAN_CODE"), PurchaseCode},
                          {QStringLiteral("FIN_YR_CODE"), year}}))
            throw EZnException(QStringLiteral("Voucher No Updation Failed"));
        // The voucher is new, so the log's former date, account and amounts are passed as empty or
        // 0.
        LogTransaction(PurchaseCode, h.FieldByName(QStringLiteral("TRAN_NO")).AsInteger(), voucherNo, QStringLiteral("Insert"),
                       h.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDateTime(), QDateTime(),
                       h.FieldByName(QStringLiteral("AC_CODE")).AsString(), QString(),
                       h.FieldByName(QStringLiteral("FC_AMOUNT")).AsFloat(), 0, h.FieldByName(QStringLiteral("AMOUNT")).AsFloat(), 0,
                       QString());
        platform::db::UpdateBatch batch;
        // The header goes before its lines, and no error is tolerated: a single refused row raises
        // with its reason, or with a general text when none was recorded.
        for (ClientDataSet* set : {&h, &l})
            if (batch.Apply(*set, 0) > 0)
                throw EZnException(set->LastApplyErrors().empty() ? QStringLiteral("a row was refused")
                                                                  : set->LastApplyErrors().front().Message());
        transaction.commit();
        // Reached only when the database commit did not raise; otherwise the batch stays
        // uncommitted.
        batch.Commit();
        // The posted charges are still ticked in the list. Until FetchCharges drops them, posting
        // them again is refused at the marks.
        return voucherNo;
    } catch (...) {
        // Nothing was stored; the next posting opens the working set afresh.
        shipping.OpenSPTrans(0);
        // The transaction object is already gone when the handler runs, so the working set is
        // reopened outside it. The ticks are unchanged, and the caller gets the original
        // exception.
        throw;
    }
}
