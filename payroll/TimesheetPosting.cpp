// A month's timesheet summary and its posting into the month's additions and deductions.
#include "payroll/TimesheetPosting.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DateProcs.h"
#include "app/shared/SessionConnections.h"
#include "payroll/MonthLookup.h"
#include "payroll/PayrollRows.h"
#include "payroll/TimesheetDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// One employee's month: the first three figures are in hours, the two leave figures in days. The
// zero defaults stand in for an employee who has no timesheet rows in the month.
struct TimesheetSums
{
    double totalHours = 0;
    double overtimeHours = 0;
    double leaveHours = 0;
    double annualLeave = 0;
    double otherLeave = 0;
};

// The month's sums of every employee, from the timesheet database.
QHash<QString, TimesheetSums> readTimesheetSums(const QDate& from, const QDate& to)
{
    // Declared before the query that runs on it, so the query is destroyed first and the
    // connection is still there when that happens.
    platform::db::ScopedConnection timesheets(
        {TimesheetDatabaseName(dmAccounts().AC_ActiveCompCode()), DbAdminCredentials()}, QStringLiteral("timesheets"));
    // Hours are stored as times of day, so the seconds since midnight are summed instead. Leave
    // days are split by type: LEAVE_ID 1 goes to the fourth sum, and all other rows, those with an
    // empty or zero LEAVE_ID included, go to the fifth. A quarter day short on a day marked
    // present therefore counts as other leave.
    QSqlQuery rows = platform::db::execute(
        timesheets.database(),
        QStringLiteral("select AC_CODE, sum(datediff(second from time '00:00' to cast(TOTAL_HRS as time))), "
                       "sum(datediff(second from time '00:00' to cast(OT_HRS as time))), "
                       "sum(datediff(second from time '00:00' to cast(LEAVE_HRS as time))), "
                       "sum(iif(LEAVE_ID = 1, LEAVE_DAYS, 0)), sum(iif(coalesce(LEAVE_ID, 0) <> 1, LEAVE_DAYS, 0)) "
                       "from E_TIMESHEET where TS_DATE between ? and ? group by AC_CODE"),
        {from, to});
    QHash<QString, TimesheetSums> sums;
    // The sums arrive in seconds: 27000 becomes 7.5 hours. A sum that is null in the database
    // reads as 0.
    while (rows.next())
        sums.insert(rows.value(0).toString(),
                    {rows.value(1).toDouble() / 3600, rows.value(2).toDouble() / 3600, rows.value(3).toDouble() / 3600,
                     rows.value(4).toDouble(), rows.value(5).toDouble()});
    return sums;
}

// An employee's fixed monthly pay, split the way the summary needs it. All three start at zero,
// and otherDeductions is held as a positive amount that is later subtracted.
struct FixedPay
{
    Money basic;
    Money allowance;
    Money otherDeductions;
};

// Uses the same conditions as the cdsEmployees query (joined by the start of the month, has a
// timesheet, active). Change both together, or listed employees would be processed with zero pay.
QHash<QString, FixedPay> readFixedPay(const QDate& start)
{
    // Grouping by pay type and basic flag gives an employee several rows, and each of them goes to
    // a single one of the three amounts below.
    QSqlQuery rows = platform::db::execute(
        AccountsConnection(),
        QStringLiteral("select P.AC_CODE, M.PAYTYPE, M.BASICPAY, sum(P.AMOUNT) from E_EMPPAY P "
                       "join E_PAYMENTS M on M.PAYMENTID = P.PAYMENTID join E_EMPMAS E on E.AC_CODE = P.AC_CODE "
                       "where E.DOJ <= ? and E.HAS_TIMESHEET = 1 and E.ISACTIVE = 1 "
                       "group by P.AC_CODE, M.PAYTYPE, M.BASICPAY"),
        {start});
    QHash<QString, FixedPay> pay;
    while (rows.next()) {
        // The first row of an employee creates a zero entry, and later rows of the same employee
        // add to it.
        FixedPay& of = pay[rows.value(0).toString()];
        const Money amount = Money::fromDouble(rows.value(3).toDouble());
        if (rows.value(1).toString() != QLatin1String("1"))
            of.otherDeductions += amount.abs();  // deductions are stored negative
        else if (rows.value(2).toInt() == 1)
            of.basic += amount;
        else
            of.allowance += amount;
    }
    return pay;
}

// A posting that meets another user's posting of the month is tried again this often.
constexpr int PostAttempts = 3;

double rounded2(Money amount)
{
    return RoundN(2, amount.toDouble());
}

} // namespace

const QString TTimesheetPosting::PostedText = QStringLiteral("Posted to Additions / Deductions");
const QString TTimesheetPosting::PostRunning = QStringLiteral(
    "Another save is still running on this connection. Nothing was posted; please post again.");
const QString TTimesheetPosting::ChangedMeanwhile = QStringLiteral(
    "Another user changed the payroll of this month meanwhile. Nothing was posted; please post again.");

QString TTimesheetPosting::ClosedText(const QString& monthYear)
{
    return QStringLiteral("The payroll of ") + monthYear + QStringLiteral(" is closed. Nothing was posted.");
}

QString TTimesheetPosting::ComponentMissingText(const QString& caption)
{
    return QStringLiteral("The payroll settings name no pay component for \"") + caption +
           QStringLiteral("\". Nothing was posted.");
}

TTimesheetPosting::TTimesheetPosting(QObject* parent) : QObject(parent)
{
    payroll::UseActiveYearPeriods(cdsPeriods);
    // START_DATE is set by ProcessTimesheetSummary. Someone who joins after the first day of the
    // period is not in the list and gets no summary row from it.
    UseAccountsConnection(cdsEmployees, QStringLiteral(
        "select E.AC_CODE, E.EMPNAME, E.ID, D.DEPTNAME, E.OT_PERCENT from E_EMPMAS E "
        "left join DEPT D on D.DEPTCODE = E.DEPTCODE where E.DOJ <= :START_DATE and E.HAS_TIMESHEET = 1 and "
        "E.ISACTIVE = 1 order by D.DEPTNAME, E.EMPNAME"));
    cdsEmployees.SetReadOnly(true);

    UseAccountsConnection(cdsSummary, QStringLiteral(
        "select FIN_YR_CODE, PERIOD, AC_CODE, TOTAL_HRS, OT_HRS, LEAVE_HRS, LEAVE_DAYS, SALARY_AMT, ALLOWANCE_AMT, "
        "OT_AMT, DED_AMT, OTHER_DED_AMT, REMARKS from E_TSSUMMARY where FIN_YR_CODE = :FIN_YR_CODE and "
        "PERIOD = :PERIOD order by AC_CODE"));
    ClientDataSet& summary = cdsSummary;
    for (const char* hours : {"TOTAL_HRS", "OT_HRS", "LEAVE_HRS", "LEAVE_DAYS"})
        summary.AddField(QLatin1String(hours), FieldType::Float).SetDisplayFormat(QStringLiteral("0.00"));
    for (const char* amount : {"SALARY_AMT", "ALLOWANCE_AMT", "OT_AMT", "DED_AMT", "OTHER_DED_AMT"})
        summary.AddField(QLatin1String(amount), FieldType::Float);
    // This lookup and the two after it find the employee by AC_CODE in cdsEmployees, which
    // ProcessTimesheetSummary reopens for the month before it opens the summary.
    summary.AddLookupField(QStringLiteral("EMPNAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), cdsEmployees,
                           QStringLiteral("AC_CODE"), QStringLiteral("EMPNAME"));
    summary.AddLookupField(QStringLiteral("ID"), FieldType::String, 15, QStringLiteral("AC_CODE"), cdsEmployees,
                           QStringLiteral("AC_CODE"), QStringLiteral("ID"));
    summary.AddLookupField(QStringLiteral("DEPTNAME"), FieldType::String, 40, QStringLiteral("AC_CODE"), cdsEmployees,
                           QStringLiteral("AC_CODE"), QStringLiteral("DEPTNAME"));
    summary.SetIndexFieldNames(QStringLiteral("AC_CODE"));
    summary.AddCalcField(QStringLiteral("NET_AMOUNT"), FieldType::Float);
    // Both deduction columns hold positive amounts and are subtracted here. Salary 3000, allowance
    // 500 and overtime 100 less deductions of 200 and 50 give 3350. The sum is made in Money, not
    // in floating point.
    summary.OnCalcFields = [](ClientDataSet& rows) {
        const auto amount = [&rows](const char* name) {
            return Money::fromDouble(rows.FieldByName(QLatin1String(name)).AsFloat());
        };
        rows.FieldByName(QStringLiteral("NET_AMOUNT"))
            .SetValue((amount("SALARY_AMT") + amount("ALLOWANCE_AMT") + amount("OT_AMT") - amount("DED_AMT") -
                       amount("OTHER_DED_AMT"))
                          .toDouble());
    };
}

TTimesheetPosting::~TTimesheetPosting() = default;

void TTimesheetPosting::LoadPeriods()
{
    payroll::OpenActiveYearPeriods(cdsPeriods);
}

// Sets the year, period, dates and caption that processing and posting work with, so it has to
// succeed before either of them. When the list is closed or lacks the period it returns false and
// the former selection stays as it was.
bool TTimesheetPosting::SelectPeriod(int period)
{
    if (!cdsPeriods.Active() || !cdsPeriods.Locate(QStringLiteral("PERIOD"), period))
        return false;
    finYrCode_ = cdsPeriods.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger();
    period_ = period;
    start_ = cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate();
    end_ = cdsPeriods.FieldByName(QStringLiteral("END_DATE")).AsDate();
    monthYear_ = cdsPeriods.FieldByName(QStringLiteral("MonthYear")).AsString();
    // The open rows belong to the period selected before. Closing them makes Post return without
    // doing anything until the new period has been processed; otherwise the old month's amounts
    // would be posted under the new period.
    cdsSummary.Close();
    return true;
}

// A month without a payroll header counts as open. The answer holds only for the moment of the
// call, which is why postOnce checks the header again inside its transaction.
bool TTimesheetPosting::CanPost() const
{
    const QVariant closed = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("select ISCLOSED from E_PAYHDR where FIN_YR_CODE = ? and PERIOD = ?"),
        {finYrCode_, period_});
    return closed.isNull() || closed.toInt() != 1;
}

// Brings the month's summary up to date from the timesheets and the fixed pay. Nothing reaches the
// additions and deductions here; that is left to Post, which reads the amounts from these summary
// rows.
void TTimesheetPosting::ProcessTimesheetSummary()
{
    // The real length of the month divides the leave deductions, so a day costs 1/28 in a short
    // February and 1/31 in March. The overtime rate does not use it.
    const int days = DaysInMonthOf(start_.month(), start_.year());
    cdsEmployees.Close();
    cdsEmployees.SetParam(QStringLiteral("START_DATE"), start_);
    cdsEmployees.Open();
    const QHash<QString, FixedPay> fixedPay = readFixedPay(start_);
    const QHash<QString, TimesheetSums> sums = readTimesheetSums(start_, end_);
    ClientDataSet& summary = cdsSummary;
    summary.Close();
    summary.SetParam(QStringLiteral("FIN_YR_CODE"), finYrCode_);
    summary.SetParam(QStringLiteral("PERIOD"), period_);
    summary.Open();
    summary.DisableControls();
    // Controls are enabled again even when a step in the loop throws.
    const auto enable = qScopeGuard([&summary] { summary.EnableControls(); });
    for (cdsEmployees.First(); !cdsEmployees.Eof(); cdsEmployees.Next()) {
        const QString code = cdsEmployees.FieldByName(QStringLiteral("AC_CODE")).AsString();
        // An employee without timesheet rows gets a zero-filled value here, and so still gets a
        // summary row.
        const TimesheetSums month = sums.value(code);
        // Processing a month again edits the row already there instead of adding a second one for
        // the same employee. The key fields are therefore set for new rows alone.
        if (summary.Locate(QStringLiteral("AC_CODE"), code)) {
            summary.Edit();
        } else {
            summary.Append();
            summary.FieldByName(QStringLiteral("FIN_YR_CODE")).SetValue(finYrCode_);
            summary.FieldByName(QStringLiteral("PERIOD")).SetValue(period_);
            summary.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
        }
        const FixedPay pay = fixedPay.value(code);
        // The factor multiplies the hourly rate as it stands and is not divided by 100. With a
        // basic of 2400 the rate is 2400 / 30 / 8 = 10, so 4 overtime hours at a factor of 1.5
        // give 60. A factor of 0 gives no overtime pay.
        const double factor = cdsEmployees.FieldByName(QStringLiteral("OT_PERCENT")).AsFloat();
        double overtime = 0;
        // The hourly rate is a month of 30 days of 8 hours, whatever the month.
        if (pay.basic > Money() && factor > 0)
            overtime = rounded2(pay.basic / 30 / 8 * month.overtimeHours * factor);
        // Days of leave type 1 cost basic and allowance, other leave days cost basic alone. With
        // basic 3000, allowance 600 and a 30-day month, one day of type 1 takes 3600 / 30 = 120
        // and two other days take 3000 * 2 / 30 = 200, 320 in all. Both parts are rounded to two
        // decimals before they are added.
        double deduction = 0;
        if (pay.basic + pay.allowance > Money() && month.annualLeave > 0)
            deduction = rounded2((pay.basic + pay.allowance) * month.annualLeave / days);
        if (pay.basic > Money() && month.otherLeave > 0)
            deduction += rounded2(pay.basic * month.otherLeave / days);
        const double leaveDays = RoundN(2, month.annualLeave + month.otherLeave);
        // The hours are written whatever their value, so a month without timesheet rows shows 0.
        summary.FieldByName(QStringLiteral("TOTAL_HRS")).SetValue(month.totalHours);
        summary.FieldByName(QStringLiteral("OT_HRS")).SetValue(month.overtimeHours);
        summary.FieldByName(QStringLiteral("LEAVE_HRS")).SetValue(month.leaveHours);
        const auto setAbove0 = [&summary](const char* name, double value) {
            if (value > 0)
                summary.FieldByName(QLatin1String(name)).SetValue(value);
        };
        setAbove0("LEAVE_DAYS", leaveDays);
        setAbove0("OTHER_DED_AMT", pay.otherDeductions.toDouble());
        setAbove0("SALARY_AMT", pay.basic.toDouble());
        setAbove0("ALLOWANCE_AMT", pay.allowance.toDouble());
        setAbove0("OT_AMT", overtime);
        setAbove0("DED_AMT", deduction);
        summary.Post();
    }
    summary.First();
}

// Posts the summary as it stands in the dataset, repeating the whole of postOnce when another
// user's change gets in the way. Without open rows it returns before anything is deleted, so an
// earlier posting of the month stays.
void TTimesheetPosting::Post()
{
    ClientDataSet& summary = cdsSummary;
    if (!summary.Active() || summary.IsEmpty())
        return;
    summary.CheckBrowseMode();
    const QSqlDatabase db = AccountsConnection();
    // postOnce begins and commits a transaction of its own on this shared connection, so one that
    // is already open there has to end first.
    if (platform::db::Transaction::openOn(db))
        throw EZnException(PostRunning);
    // Concurrent changes on the first two attempts lead to another try, and on the third to
    // ChangedMeanwhile. There is no other end to the loop than a return or a throw.
    for (int attempt = 1;; ++attempt) {
        try {
            postOnce(db);
            return;
        } catch (const platform::db::DbError& error) {
            // Other database errors would come back on a second try, so they go to the caller at
            // once with their own words.
            if (!error.isConcurrentChange())
                throw;
            if (attempt == PostAttempts)
                throw EZnException(ChangedMeanwhile);
        }
    }
}

// One complete attempt: the month's earlier timesheet postings are deleted and new ones written in
// a single transaction. Each refusal is thrown ahead of the commit, which the texts rely on when
// they say that nothing was posted.
void TTimesheetPosting::postOnce(const QSqlDatabase& db)
{
    ClientDataSet& summary = cdsSummary;
    {
        platform::db::Transaction transaction(db);
        // Postings of the company's timesheets follow one another: without a payroll header
        // of the month there is no other row that two postings of it would both change.
        platform::db::execute(db, QStringLiteral("update E_SETTINGS set OT_PAYMENTID = OT_PAYMENTID"));
        // The month may have been closed since CanPost was asked. No header at all is accepted, as
        // it is there.
        const std::optional<payroll::PayrollHeader> header = payroll::LockPayrollHeader(db, finYrCode_, period_);
        if (header && header->closed)
            throw EZnException(ClosedText(monthYear_));
        // The left joins keep the settings row even when a component is missing from E_PAYMENTS.
        // Its PAYTYPE is then null, and that is how an unknown id is told from a known one below.
        QSqlQuery settings = platform::db::execute(
            db, QStringLiteral("select first 1 S.OT_PAYMENTID, S.LEAVE_PAYMENTID, O.PAYTYPE, L.PAYTYPE from E_SETTINGS S "
                               "left join E_PAYMENTS O on O.PAYMENTID = S.OT_PAYMENTID "
                               "left join E_PAYMENTS L on L.PAYMENTID = S.LEAVE_PAYMENTID"));
        settings.next();
        const QVariant overtimeId = settings.value(0);
        const QVariant leaveId = settings.value(1);
        const bool overtimeKnown = !settings.value(2).isNull();
        const bool leaveKnown = !settings.value(3).isNull();
        // A row under a component the payroll run does not know would never be paid.
        const bool oneComponent = overtimeKnown && overtimeId == leaveId;
        // Gives the direction of a component shared by overtime and leave deduction, and is used
        // in that case alone: pay types 1 and 3 add to the pay, others deduct.
        const bool adds = QStringList{QStringLiteral("1"), QStringLiteral("3")}.contains(settings.value(2).toString());
        // Removing the rows marked TSPOSTING = 1 first lets a month be posted again without
        // doubling its amounts. Rows without that mark stay.
        platform::db::execute(db,
                              QStringLiteral("delete from E_PAYTRANS where FIN_YR_CODE = ? and PERIOD = ? and "
                                             "TSPOSTING = 1"),
                              {finYrCode_, period_});
        // Sets the TSPOSTING mark that the delete above looks for. Without it the next posting
        // would leave these rows in place and add to them.
        const auto insert = [&](const QString& code, const QVariant& payment, const QString& narration, Money amount) {
            platform::db::execute(
                db,
                QStringLiteral("insert into E_PAYTRANS (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, PAYMENTID, NARRATION, "
                               "AMOUNT, TSPOSTING) values (?, ?, next value for E_PAYTRANSSLNO, ?, ?, ?, ?, 1)"),
                {finYrCode_, period_, code, payment, narration, amount.toDouble()});
        };
        // Used for the amounts inside the narration text; the posted amount itself is not rounded
        // to it.
        const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
        summary.DisableControls();
        // Runs on a refusal as well, so the controls do not stay disabled for the next attempt or
        // for the user.
        const auto enable = qScopeGuard([&summary] {
            summary.First();
            summary.EnableControls();
        });
        for (int row = 0; row < summary.ViewCount(); ++row) {
            const auto value = [&summary, row](const char* name) {
                return summary.ValueAt(row, summary.FieldByName(QLatin1String(name)));
            };
            const QString code = value("AC_CODE").toString();
            // Held to four decimals, as monthly items are.
            const Money overtime = Money::fromDouble(value("OT_AMT").toDouble());
            const Money deduction = Money::fromDouble(value("DED_AMT").toDouble());
            // An empty amount reads as 0, so an employee with neither overtime nor a deduction
            // gets no row.
            const bool hasOvertime = overtime > Money();
            const bool hasDeduction = deduction > Money();
            // A missing component matters once some employee has an amount for it; a month without
            // overtime posts without an overtime component. Rows already inserted for earlier
            // employees are not committed.
            if (hasOvertime && !overtimeKnown)
                throw EZnException(ComponentMissingText(QStringLiteral("Overtime Payment")));
            if (hasDeduction && !leaveKnown)
                throw EZnException(ComponentMissingText(QStringLiteral("Leave Deduction")));
            // Overtime 100 and a deduction of 30 post as 70 under an addition and as -70 under a
            // deduction.
            if (oneComponent && (hasOvertime || hasDeduction)) {
                // One component takes both: it is paid the net of the two in its own direction
                // (an addition pays the overtime less the deduction, a deduction the reverse),
                // and the narration keeps both amounts.
                const Money net = adds ? overtime - deduction : deduction - overtime;
                // With a single amount the narration names that one alone. With both, and two
                // decimals, it reads "Overtime 100.00 less Leave Deduction 30.00".
                const QString narration =
                    !hasDeduction ? QStringLiteral("Overtime")
                    : !hasOvertime
                        ? QStringLiteral("Leave Deduction")
                        : QStringLiteral("Overtime %1 less Leave Deduction %2")
                              .arg(QString::number(overtime.toDouble(), 'f', decimals),
                                   QString::number(deduction.toDouble(), 'f', decimals));
                // The net may be negative, and it may be zero: overtime and deduction of 50 each
                // still leave a row of 0 whose narration shows both.
                insert(code, overtimeId, narration, net);
                // Without this the two inserts below would post the same amounts a second time.
                continue;
            }
            // With separate components an employee can get two rows, each with its full amount.
            if (hasOvertime)
                insert(code, overtimeId, QStringLiteral("Overtime"), overtime);
            if (hasDeduction)
                insert(code, leaveId, QStringLiteral("Leave Deduction"), deduction);
        }
        // Comes after the last employee, so a month is posted for all of the summary's rows or for
        // none.
        transaction.commit();
    }
}
