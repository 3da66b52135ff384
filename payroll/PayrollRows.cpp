/*
 * Carries a payroll period between the database and memory. The two readers run one statement each
 * and return plain values: the salary items in an order that the writer keeps, and the net pay
 * summed by employee. The lock function, the writer and the deleter take part in a transaction
 * that the caller has begun and must commit. The caller locks the header first, hands on whether
 * it found a row, and then has the rows written; the writer calls the deleter itself before it
 * inserts.
 */
#include "payroll/PayrollRows.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>

#include <set>

namespace payroll {

namespace {

using platform::db::DbError;
using platform::db::execute;

// One statement prepared once and run for many rows.
class Prepared
{
public:
    // A statement that cannot be prepared throws here with its text, so a constructed object is
    // ready to run.
    Prepared(const QSqlDatabase& db, const QString& sql) : query_(db), sql_(sql)
    {
        if (!query_.prepare(sql))
            throw DbError::fromSqlError(query_.lastError(), sql);
    }
    // Values are bound by position from 0, so their order must match the question marks. Each run
    // must pass the same number, since a place left unbound would keep the previous row's value.
    void run(const QVariantList& values)
    {
        for (int i = 0; i < values.size(); ++i)
            query_.bindValue(i, values[i]);
        // A failing row throws out of the caller's loop; the rows already inserted are undone only
        // by the surrounding transaction.
        if (!query_.exec())
            throw DbError::fromSqlError(query_.lastError(), sql_);
    }

private:
    QSqlQuery query_;
    QString sql_;
};

// Gives the day as its midnight: 1 March becomes 1 March 00:00, so a joining date of that same day
// still passes "DOJ <= ?".
QVariant dateParam(const QDate& date)
{
    return QDateTime(date, QTime(0, 0));
}

// An empty text is stored as a null that still has the string type.
QVariant orNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

} // namespace

// The two halves are joined with "union all", so the sort has to name columns by position;
// "Payments" comes before "Deductions" because its text is the greater one and the sort is
// descending. The start date is bound twice, once for each half, ahead of the year and period,
// following the question marks. A monthly item whose type is neither 1 nor 3 changes sign here:
// 500 is returned as -500.
std::vector<PayslipItem> ReadSalaryItems(const QSqlDatabase& db, int finYrCode, int period, const QDate& start)
{
    // Fixed components of every employee paid in the period (one row without a component for
    // an employee who has none), then the monthly items of the active employees.
    QSqlQuery rows = execute(
        db,
        QStringLiteral(
            "select E.AC_CODE, coalesce(E.DEPTCODE, ''), E.POSITIONID, P.PAYMENTID, cast(null as varchar(100)), "
            "P.AMOUNT, case when M.PAYTYPE = '1' then 'Payments' else 'Deductions' end, M.BASICPAY, "
            "P.SALARY_AC_CODE, 1, 1 "
            "from E_EMPMAS E left join E_EMPPAY P on P.AC_CODE = E.AC_CODE "
            "left join E_PAYMENTS M on M.PAYMENTID = P.PAYMENTID "
            "where E.ISACTIVE = 1 and (E.DOJ is null or E.DOJ <= ?) "
            "union all "
            "select E.AC_CODE, coalesce(E.DEPTCODE, ''), E.POSITIONID, T.PAYMENTID, T.NARRATION, "
            "case when M.PAYTYPE in ('1', '3') then T.AMOUNT else -T.AMOUNT end, "
            "case when M.PAYTYPE in ('1', '3') then 'Payments' else 'Deductions' end, M.BASICPAY, M.AC_CODE, 0, "
            "case when E.DOJ is null or E.DOJ <= ? then 1 else 0 end "
            "from E_PAYTRANS T join E_EMPMAS E on E.AC_CODE = T.AC_CODE "
            "join E_PAYMENTS M on M.PAYMENTID = T.PAYMENTID "
            "where T.FIN_YR_CODE = ? and T.PERIOD = ? and E.ISACTIVE = 1 "
            "order by 1, 6 desc, 7 desc"),
        {dateParam(start), dateParam(start), finYrCode, period});
    std::vector<PayslipItem> items;
    while (rows.next()) {
        PayslipItem row;
        row.item.acCode = rows.value(0).toString().trimmed();
        row.item.deptCode = rows.value(1).toString().trimmed();
        row.positionId = rows.value(2);
        row.paymentId = rows.value(3);
        row.narration = rows.value(4).toString();
        // An employee without a fixed component has a null amount, which counts as zero.
        row.item.amount = Money::fromDouble(rows.value(5).isNull() ? 0.0 : rows.value(5).toDouble());
        row.payType = rows.value(6).toString().trimmed();
        row.basicPay = rows.value(7).toInt();
        row.item.expenseCode = rows.value(8).toString().trimmed();
        row.item.fixed = rows.value(9).toInt() == 1;
        // An employee who joins on 10 March in a period starting 1 March still has his monthly
        // items returned, but with this flag false.
        row.onPayslip = rows.value(10).toInt() == 1;
        items.push_back(std::move(row));
    }
    return items;
}

// Instalments are read as negative amounts, so one addition gives the net: lines of 1000 and -50
// with an instalment of 200 leave 750. "union all" matters, because a plain union would drop one
// of two equal lines. An employee with instalments but no payslip lines gets a negative figure.
std::map<QString, Money> ReadNetPay(const QSqlDatabase& db, int finYrCode, int period, const QDate& start,
                                    int baseDecimals)
{
    QSqlQuery rows = execute(db,
                             QStringLiteral("select S.AC_CODE, S.AMOUNT from E_PAYSLIP S "
                                            "where S.FIN_YR_CODE = ? and S.PERIOD = ? "
                                            "union all "
                                            "select H.EMP_AC_CODE, -D.INST_AMOUNT from E_LOANDET D "
                                            "join E_LOANHDR H on H.TRAN_CODE = D.TRAN_CODE and H.TRAN_NO = D.TRAN_NO "
                                            "where D.INST_DATE = ? and D.INST_AMOUNT > 0"),
                             {finYrCode, period, start});
    std::map<QString, Money> net;
    while (rows.next())
        net[rows.value(0).toString().trimmed()] += Money::fromDouble(rows.value(1).toDouble());
    // Rounding waits until the sums are complete, so that the error of rounding single lines does
    // not add up.
    for (auto& [account, amount] : net)
        amount = Money::fromDouble(RoundN(baseDecimals, amount.toDouble()));
    return net;
}

// The update must come before the select, so that the values returned are those held under the
// lock. Where the period has no row, the update touches nothing and locks nothing; the result is
// then empty, and the caller must be ready for another user inserting the row first.
std::optional<PayrollHeader> LockPayrollHeader(const QSqlDatabase& db, int finYrCode, int period)
{
    // Writing the row takes its lock: another transaction's change of it waits for this one, or
    // is met as an update conflict when it committed after this one began.
    execute(db, QStringLiteral("update E_PAYHDR set ISCLOSED = ISCLOSED where FIN_YR_CODE = ? and PERIOD = ?"),
            {finYrCode, period});
    QSqlQuery row = execute(db,
                            QStringLiteral("select ISCLOSED, GENJV_VOUCHER_NO from E_PAYHDR "
                                           "where FIN_YR_CODE = ? and PERIOD = ?"),
                            {finYrCode, period});
    if (!row.next())
        return std::nullopt;
    return PayrollHeader{row.value(0).toInt() == 1, row.value(1).toInt()};
}

// headerExists has to come from LockPayrollHeader in the same transaction, as it decides between
// update and insert. The update leaves ISCLOSED alone; a new row starts open.
void WriteGeneratedRows(const QSqlDatabase& db, int finYrCode, int period, int voucherNo, bool headerExists,
                        const std::vector<PayslipItem>& items)
{
    if (headerExists)
        execute(db, QStringLiteral("update E_PAYHDR set GENJV_VOUCHER_NO = ? where FIN_YR_CODE = ? and PERIOD = ?"),
                {voucherNo, finYrCode, period});
    else
        execute(db,
                QStringLiteral("insert into E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) "
                               "values (?, ?, ?, 0)"),
                {finYrCode, period, voucherNo});
    // The old rows go before the new ones are inserted, so generating a month again replaces its
    // payslip lines instead of doubling them.
    DeleteGeneratedRows(db, finYrCode, period);

    Prepared employee(db, QStringLiteral("insert into E_PAYDET (FIN_YR_CODE, PERIOD, AC_CODE, ISPOSTED, ISPRINTED) "
                                         "values (?, ?, ?, 0, 0)"));
    // An employee has one row for each fixed component, but insert().second is true only for the
    // first: three components still make one E_PAYDET row. The row without a component also counts
    // as fixed, so that employee is listed too.
    std::set<QString> paid;
    for (const PayslipItem& row : items)
        if (row.item.fixed && paid.insert(row.item.acCode).second)
            employee.run({finYrCode, period, row.item.acCode});

    Prepared line(db, QStringLiteral("insert into E_PAYSLIP (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, POSITIONID, "
                                     "PAYMENTID, NARRATION, AMOUNT, PAYTYPE, BASICPAY) "
                                     "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // Numbers run through the whole period, not per employee, and grow only for lines written, so
    // skipped rows leave no gaps.
    int serial = 0;
    for (const PayslipItem& row : items) {
        if (!row.onPayslip || row.paymentId.isNull())
            continue;
        line.run({finYrCode, period, ++serial, row.item.acCode, row.positionId, row.paymentId, orNull(row.narration),
                  row.item.amount.toDouble(), row.payType, row.basicPay});
    }
}

// Serves both clearing and the start of a new generation. Employees already posted keep their
// E_PAYDET rows, and the E_PAYHDR row is not touched.
void DeleteGeneratedRows(const QSqlDatabase& db, int finYrCode, int period)
{
    execute(db, QStringLiteral("delete from E_PAYDET where FIN_YR_CODE = ? and PERIOD = ? and ISPOSTED = 0"),
            {finYrCode, period});
    execute(db, QStringLiteral("delete from E_PAYSLIP where FIN_YR_CODE = ? and PERIOD = ?"), {finYrCode, period});
}

} // namespace payroll
