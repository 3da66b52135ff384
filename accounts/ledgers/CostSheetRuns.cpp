/*
 * Turns a request into one SQL statement, sorts the rows it returns into a credits and a debits
 * list, and later copies those lists into the rows of the report. The statement carries both the
 * side of the voucher line, which decides the list, and the account and side to display, which can
 * differ in header mode. Fill sums while it adds rows, so the totals and the lists come from the
 * same pass. BuildReportRows reads the lists as they stand and does not go back to the database.
 */
#include "accounts/ledgers/CostSheetRuns.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QSqlQuery>
#include <QSqlRecord>

using platform::db::ClientDataSet;

namespace cost_sheet {

namespace {

// The line's signed ledger amount (debit positive), rounded as the balances take it.
const QString ledgerAmount =
    QStringLiteral("LEDGER_AMOUNT(D.DR_CR, D.FC_AMOUNT, D.DISC_FC_AMOUNT, H.CONV_RATE, B.DECIMALS)");

// The lines of active vouchers (opening vouchers apart) of the request; the fragments chosen here
// are fixed texts, every value is a parameter.
QString lineConditions(const Request& r)
{
    // The cast drops any time of day, so a voucher entered during the afternoon of the last day
    // still falls inside the range; both end dates count.
    QString where = QStringLiteral("H.TRAN_STATUS = 'A' AND H.TRAN_CODE <> 0 "
                                   "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FDATE AND :TDATE");
    switch (r.kind) {
    case SheetFor::Job: where += QStringLiteral(" AND D.JOB_NO = :SELECTION"); break;
    case SheetFor::Department: where += QStringLiteral(" AND D.DEPTCODE = :SELECTION"); break;
    case SheetFor::Salesman: where += QStringLiteral(" AND H.SALESMAN_CODE = :SELECTION"); break;
    }
    // In SQL a null compared with 'A' is neither equal nor different, so without COALESCE, Hide
    // would also lose the lines whose RECONCILED is null. Only needs no such care, as a null does
    // not match.
    switch (r.accrued) {
    case Accrued::Hide: where += QStringLiteral(" AND COALESCE(D.RECONCILED, '') <> 'A'"); break;
    case Accrued::Show: break;
    case Accrued::Only: where += QStringLiteral(" AND D.RECONCILED = 'A'"); break;
    }
    if (r.hideInvoices)
        where += QStringLiteral(" AND H.TRAN_CODE <> 1");
    if (r.hideReceipts)
        where += QStringLiteral(" AND H.TRAN_CODE <> 3");
    return where;
}

// RDB$DATABASE has a single row, so the cross join adds the decimals to every line without
// multiplying the lines. The trailing space matters, because WHERE is appended directly.
const QString fromLines = QStringLiteral(
    "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) B CROSS JOIN TRANDET D "
    "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO ");

// An expense account: its level-1 group is a profit-and-loss group of the debit side.
const QString expenseFlag = QStringLiteral(
    "CASE WHEN EXISTS (SELECT 1 FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "WHERE M.AC_CODE = X.AC_CODE AND L1.PL_BS = 'P' AND L1.DR_CR = 'D') THEN 1 ELSE 0 END AS EXPENSE");

// Every qualifying line with the account and side it is listed under: its own in detail mode; in
// header mode the voucher's header account and side, except for journals (5, 7, 17).
QString statement(const Request& r)
{
    // In header mode the lines of a voucher gather under its header account. Journals keep the
    // account and side of each line.
    const QString account = r.headerMode
                                ? QStringLiteral("CASE WHEN H.TRAN_CODE IN (5, 7, 17) THEN D.AC_CODE ELSE H.AC_CODE END")
                                : QStringLiteral("D.AC_CODE");
    const QString side = r.headerMode
                             ? QStringLiteral("CASE WHEN H.TRAN_CODE IN (5, 7, 17) THEN D.DR_CR ELSE H.DR_CR END")
                             : QStringLiteral("D.DR_CR");
    const QString narration = r.headerMode ? QStringLiteral("H.NARRATION") : QStringLiteral("D.NARRATION");
    QString qualifies = lineConditions(r);
    // Detail mode drops lines without an amount. With two decimals, a currency amount of 0.01 at a
    // rate of 0.25 comes to 0.0025 and rounds to zero: by base amount it is left out, by currency
    // amount it stays. Header mode keeps zero lines here and leaves the decision to Fill.
    if (!r.headerMode)
        qualifies += r.byBaseAmount ? QStringLiteral(" AND ROUND(D.FC_AMOUNT * H.CONV_RATE, B.DECIMALS) <> 0")
                                    : QStringLiteral(" AND D.FC_AMOUNT <> 0");
    // The amount is made positive because LINE_SIDE already tells its direction. Passing all the
    // texts to one arg call replaces the markers in a single step, so a percent sign inside a
    // fragment would not be taken for a marker.
    const QString lines =
        QStringLiteral("SELECT D.DR_CR AS LINE_SIDE, D.JOB_NO, H.TRAN_CODE, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) "
                       "AS VOUCHER_DATE, %1 AS AC_CODE, %2 AS DR_CR, H.REF_DOC_NO, %3 AS NARRATION, D.SERIAL_NO, "
                       "ABS(%4) AS AMOUNT %5WHERE %6")
            .arg(account, side, narration, ledgerAmount, fromLines, qualifies);
    // Credit lines of 60 and 40 for one job in a voucher become one row of 100. LINE_SIDE is among
    // the grouped columns, so debit lines of the same voucher form a row of their own.
    const QString grouped = r.headerMode ? QStringLiteral("SUM(X.AMOUNT)") : QStringLiteral("X.AMOUNT");
    // The left joins keep a line whose account or voucher type has no master record; dropping it
    // would change the totals.
    QString sql = QStringLiteral("SELECT X.LINE_SIDE, X.JOB_NO, X.TRAN_CODE, X.VOUCHER_NO, X.VOUCHER_DATE, X.AC_CODE, "
                                 "M.AC_NAME, C.TRAN_ABBREV, X.DR_CR, X.REF_DOC_NO, X.NARRATION, %1 AS AMOUNT, %2 "
                                 "FROM (%3) X LEFT JOIN ACMASTER M ON M.AC_CODE = X.AC_CODE "
                                 "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = X.TRAN_CODE ")
                      .arg(grouped, expenseFlag, lines);
    if (r.headerMode)
        sql += QStringLiteral("GROUP BY X.LINE_SIDE, X.JOB_NO, X.TRAN_CODE, X.VOUCHER_NO, X.VOUCHER_DATE, X.AC_CODE, "
                              "M.AC_NAME, C.TRAN_ABBREV, X.DR_CR, X.REF_DOC_NO, X.NARRATION "
                              "ORDER BY X.TRAN_CODE, X.VOUCHER_NO, X.AC_CODE");
    else
        sql += QStringLiteral("ORDER BY X.TRAN_CODE, X.VOUCHER_NO, X.SERIAL_NO");
    return sql;
}

// The amount is a separate argument because Fill may have reversed its sign, while dr_cr still
// shows the side from the statement. The two joined names go through toString, which turns a null
// into empty text.
void addRow(ClientDataSet& list, const QSqlQuery& q, double amount)
{
    list.Append();
    auto set = [&list](const char* field, const QVariant& value) {
        list.FieldByName(QLatin1String(field)).SetValue(value);
    };
    set("Job_No", q.value(QStringLiteral("JOB_NO")));
    set("Tran_Code", q.value(QStringLiteral("TRAN_CODE")));
    set("Voucher_No", q.value(QStringLiteral("VOUCHER_NO")));
    set("Voucher_date", q.value(QStringLiteral("VOUCHER_DATE")));
    set("amount", amount);
    set("dr_cr", q.value(QStringLiteral("DR_CR")));
    set("ref_doc_no", q.value(QStringLiteral("REF_DOC_NO")));
    set("ac_code", q.value(QStringLiteral("AC_CODE")));
    set("tran_type", q.value(QStringLiteral("TRAN_ABBREV")).toString());
    set("ac_name", q.value(QStringLiteral("AC_NAME")).toString());
    set("narration", q.value(QStringLiteral("NARRATION")));
    list.Post();
}

// Leaves the list open and without rows, whether it was closed or held an earlier run.
void emptied(ClientDataSet& list)
{
    if (!list.Active())
        list.CreateDataSet();
    else
        list.EmptyDataSet();
}

} // namespace

// Subtracts as Money, since plain doubles leave residues: 0.3 - 0.1 gives 0.19999999999999998.
double Totals::margin() const
{
    return (Money::fromDouble(income) - Money::fromDouble(expense)).toDouble();
}

// The test avoids dividing by zero and also returns 0 for negative credits. Credits of 200 against
// debits of 250 give -25.
double Totals::marginPerc() const
{
    return income > 0 ? margin() * 100.0 / income : 0.0;
}

QString MissingSelection(SheetFor kind)
{
    switch (kind) {
    case SheetFor::Job: return QStringLiteral("Select Job No.");
    case SheetFor::Department: return QStringLiteral("Select Department.");
    case SheetFor::Salesman: break;
    }
    return QStringLiteral("Select Salesman.");
}

// Both lists are emptied before the statement runs, so a failing one leaves no rows of the
// previous request behind.
Totals Fill(const Request& request, ClientDataSet& credits, ClientDataSet& debits)
{
    emptied(credits);
    emptied(debits);
    QSqlQuery q = ExecuteWithParams(AccountsConnection(), statement(request),
                                    {{QStringLiteral("FDATE"), request.from},
                                     {QStringLiteral("TDATE"), request.to},
                                     {QStringLiteral("SELECTION"), request.key}});
    Money income;
    Money expense;
    while (q.next()) {
        const bool creditLine = q.value(QStringLiteral("LINE_SIDE")).toString() == QLatin1String("C");
        const Money amount = Money::fromDouble(q.value(QStringLiteral("AMOUNT")).toDouble());
        // The expense flag plays no part in header mode, where the side of the line alone picks
        // the list.
        if (request.headerMode) {
            // A voucher whose credits cancel out has nothing to list; a zero debit row still shows.
            if (creditLine && amount == Money()) {
                continue;
            }
            (creditLine ? income : expense) += amount;
            addRow(creditLine ? credits : debits, q, amount.toDouble());
            continue;
        }
        // A credit to an expense account lowers the expense rather than adding income.
        if (creditLine && q.value(QStringLiteral("EXPENSE")).toInt() == 0) {
            income += amount;
            addRow(credits, q, amount.toDouble());
        } else {
            // A debit of 100 and a credit of 30 on expense accounts list as 100 and -30 and total
            // 70. The debits list still adds up to the expense because the reversed amount goes
            // into both.
            const Money cost = creditLine ? -amount : amount;
            expense += cost;
            addRow(debits, q, cost.toDouble());
        }
    }
    // Appending leaves the cursor on the last row; the grids should open at the top.
    credits.First();
    debits.First();
    return {income.toDouble(), expense.toDouble()};
}

// The credits are copied first, so the "A" rows precede the "B" rows. A list that is not open is
// passed over, and with neither chosen the result is an open set without rows.
void BuildReportRows(ClientDataSet& credits, ClientDataSet& debits, bool withCredits, bool withDebits,
                     ClientDataSet& rows)
{
    emptied(rows);
    auto copy = [&rows](ClientDataSet& list, const char* type) {
        if (!list.Active())
            return;
        for (list.First(); !list.Eof(); list.Next()) {
            rows.Append();
            rows.FieldByName(QStringLiteral("RptType")).SetAsString(QLatin1String(type));
            for (const char* field : {"Job_No", "Tran_Code", "Voucher_No", "Voucher_Date", "Amount", "Dr_Cr",
                                      "Ref_doc_no", "Ac_code", "Tran_Type", "Ac_Name", "Narration"})
                rows.FieldByName(QLatin1String(field)).SetValue(list.FieldByName(QLatin1String(field)).Value());
            rows.Post();
        }
        // The copy walks the same sets the grids display, so the cursor is put back on the first
        // row.
        list.First();
    };
    if (withCredits)
        copy(credits, "A");
    if (withDebits)
        copy(debits, "B");
    rows.First();
}

} // namespace cost_sheet
