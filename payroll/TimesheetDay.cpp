// A department's timesheet of one day and its saves.
#include "payroll/TimesheetDay.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/SessionConnections.h"
#include "payroll/MonthLookup.h"
#include "payroll/TimesheetDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateRecord.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSqlQuery>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::FieldType;
using payroll::SecondsOf;
using payroll::TimeOfSeconds;

namespace {

// Builds the name of a numbered column: field("TIME_IN", 2) gives TIME_IN2.
QString field(const char* stem, int number)
{
    return QLatin1String(stem) + QString::number(number);
}

// A missing figure becomes a null of the time type rather than midnight, so hours that were not
// worked out stay distinct from zero hours.
QVariant timeOrNull(const std::optional<int>& seconds)
{
    return seconds ? QVariant(TimeOfSeconds(*seconds)) : QVariant(QMetaType(QMetaType::QTime));
}

// A value of the sheet's filter, quoted as the filter reads text.
QString quoted(QString text)
{
    // Inner quotes are doubled so that they cannot end the text early: O'B becomes 'O''B'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

const QString TTimesheetDay::SaveFailed = QStringLiteral("The timesheet could not be saved; nothing was written:");
const QString TTimesheetDay::SavedMeanwhile = QStringLiteral(
    "Another user saved this timesheet meanwhile. Nothing was written; undo and refresh the sheet to see his "
    "entries, then enter the changes again.");

QString TTimesheetDay::ReadOnlyText(const QString& deptName)
{
    return QStringLiteral("This row is kept as it was saved for ") + deptName +
           QStringLiteral(" and cannot be changed on this sheet.");
}

// Defines queries, fields and handlers once and loads no rows. The rules of the sheet live in the
// handlers: a changed status or job fills its dependent columns, the Before handlers refuse what
// the sheet does not allow, and posting a row works out its hours. cdsTimesheet and cdsDates get
// their connection later, in Open.
TTimesheetDay::TTimesheetDay(QObject* parent) : QObject(parent)
{
    UseAccountsConnection(cdsDepartments, QStringLiteral("select DEPTCODE, DEPTNAME from DEPT order by DEPTNAME"));
    UseAccountsConnection(cdsWorkSites,
                          QStringLiteral("select SITE_ID, SITE_NAME, LOC_ID from E_WORKSITE order by SITE_NAME"));
    UseAccountsConnection(cdsLocations,
                          QStringLiteral("select LOC_ID, LOC_NAME from E_WORKLOCATION order by LOC_NAME"));
    UseAccountsConnection(cdsJobs, QStringLiteral(
        "select J.JOB_NO, J.JOB_DESCRIPTION, J.DEPTCODE, S.SITE_ID, S.SITE_NAME, L.LOC_ID, L.LOC_NAME "
        "from JOB_DEPT J left join E_WORKSITE S on S.SITE_ID = J.SITE_ID "
        "left join E_WORKLOCATION L on L.LOC_ID = S.LOC_ID order by J.JOB_NO"));
    // The query itself supplies status 0, PRESENT, so the LEAVE_ID lookups also find a name for a
    // row without leave. RDB$DATABASE holds a single row in Firebird, which makes the constant
    // line appear once. Its PAID_LEAVE of -1 is the value this class also uses where the kind is
    // unknown.
    UseAccountsConnection(cdsStatuses, QStringLiteral(
        "select cast(0 as integer) as LEAVE_ID, cast('PRESENT' as varchar(20)) as LEAVE_NAME, "
        "cast(-1 as smallint) as PAID_LEAVE from RDB$DATABASE union all "
        "select LEAVE_ID, LEAVE_NAME, PAID_LEAVE from E_LEAVEMAS order by 1"));
    payroll::UseActiveYearPeriods(cdsPeriods);
    // These rows decide who gets a missing row and whose row may be edited. LoadTimesheetDay sets
    // both parameters before it opens the set.
    UseAccountsConnection(cdsEmployees, QStringLiteral(
        "select AC_CODE, EMPNAME, ID, BREAK1_FROMTIME, BREAK1_TOTIME, BREAK2_FROMTIME, BREAK2_TOTIME, START_TIME, "
        "END_TIME, SITE_ID, LOC_ID from E_EMPMAS where DEPTCODE = :DEPTCODE and DOJ <= :TS_DATE and "
        "HAS_TIMESHEET = 1 and ISACTIVE = 1 order by EMPNAME"));
    // Read without conditions, unlike cdsEmployees, so that a saved row still shows a name when
    // its employee has since become inactive or moved to another department.
    UseAccountsConnection(cdsEmployeeNames, QStringLiteral("select AC_CODE, EMPNAME, ID from E_EMPMAS"));
    for (ClientDataSet* list : {&cdsDepartments, &cdsWorkSites, &cdsLocations, &cdsJobs, &cdsStatuses, &cdsEmployees,
                                &cdsEmployeeNames})
        list->SetReadOnly(true);

    cdsDates.SetCommandText(QStringLiteral("select distinct TS_DATE from E_TIMESHEET where DEPTCODE = :DEPTCODE and "
                                           "TS_DATE between :FROM_DATE and :TO_DATE order by TS_DATE"));
    cdsDates.SetReadOnly(true);
    cdsDates.AddCalcField(QStringLiteral("DAYNAME"), FieldType::String, 10);
    // The C locale gives English day names whatever the language of the machine; the longest,
    // Wednesday, has nine letters and fits the field's ten.
    cdsDates.OnCalcFields = [](ClientDataSet& dates) {
        dates.FieldByName(QStringLiteral("DAYNAME"))
            .SetValue(QLocale::c().dayName(dates.FieldByName(QStringLiteral("TS_DATE")).AsDate().dayOfWeek()));
    };

    ClientDataSet& rows = cdsTimesheet;
    rows.SetCommandText(QStringLiteral(
        "select TS_DATE, AC_CODE, DEPTCODE, SITE_ID1, SITE_ID2, SITE_ID3, SITE_ID4, JOB_NO1, JOB_NO2, JOB_NO3, "
        "JOB_NO4, LOC_ID1, LOC_ID2, LOC_ID3, LOC_ID4, TIME_IN1, TIME_OUT1, TIME_IN2, TIME_OUT2, TIME_IN3, TIME_OUT3, "
        "TIME_IN4, TIME_OUT4, BREAK1_FROMTIME, BREAK1_TOTIME, BREAK2_FROMTIME, BREAK2_TOTIME, NORMAL_HRS, TOTAL_HRS, "
        "OT_HRS, LEAVE_HRS, LEAVE_ID, PAID_LEAVE, LEAVE_DAYS, POSTED from E_TIMESHEET where TS_DATE = :TS_DATE "
        "order by AC_CODE"));
    rows.SetUpdateTable(QStringLiteral("E_TIMESHEET"));
    // DEPTCODE is not part of the key: an employee has one row per day, whichever department saved
    // it.
    rows.SetKeyFields(QStringLiteral("TS_DATE;AC_CODE"));
    // Only the columns changed here are written, and only while they still hold what was read.
    rows.SetUpdateMode(platform::db::UpdateMode::WhereChanged);
    // Hours worked are stored as times of day, like the clock times: 08:30 in NORMAL_HRS means
    // eight and a half hours. They are turned into seconds for calculating and back into times for
    // storing.
    QStringList times{QStringLiteral("BREAK1_FROMTIME"), QStringLiteral("BREAK1_TOTIME"), QStringLiteral("BREAK2_FROMTIME"),
                      QStringLiteral("BREAK2_TOTIME"), QStringLiteral("NORMAL_HRS"), QStringLiteral("TOTAL_HRS"),
                      QStringLiteral("OT_HRS"), QStringLiteral("LEAVE_HRS")};
    for (int shift = 1; shift <= 4; ++shift)
        times << field("TIME_IN", shift) << field("TIME_OUT", shift);
    for (const QString& time : times)
        rows.AddField(time, FieldType::Time).SetDisplayFormat(QStringLiteral("hh:nn"));
    rows.AddField(QStringLiteral("LEAVE_DAYS"), FieldType::Float).SetDisplayFormat(QStringLiteral("0.00"));
    rows.AddLookupField(QStringLiteral("EMPNAME"), FieldType::String, 100, QStringLiteral("AC_CODE"), cdsEmployeeNames,
                        QStringLiteral("AC_CODE"), QStringLiteral("EMPNAME"));
    rows.AddLookupField(QStringLiteral("ID"), FieldType::String, 15, QStringLiteral("AC_CODE"), cdsEmployeeNames,
                        QStringLiteral("AC_CODE"), QStringLiteral("ID"));
    rows.AddLookupField(QStringLiteral("DEPTNAME"), FieldType::String, 40, QStringLiteral("DEPTCODE"), cdsDepartments,
                        QStringLiteral("DEPTCODE"), QStringLiteral("DEPTNAME"));
    rows.AddLookupField(QStringLiteral("LEAVE_NAME"), FieldType::String, 20, QStringLiteral("LEAVE_ID"), cdsStatuses,
                        QStringLiteral("LEAVE_ID"), QStringLiteral("LEAVE_NAME"));
    // The status rule: the leave type's kind, and a day of leave until the row is worked out.
    rows.AddField(QStringLiteral("LEAVE_ID"), FieldType::Integer).OnChange = [this](platform::db::Field& status) {
        const QVariant paid = cdsStatuses.Lookup(QStringLiteral("LEAVE_ID"), {status.Value()}, QStringLiteral("PAID_LEAVE"));
        // An empty or unlisted status gives -1 and no leave days. A listed one starts with 1 day,
        // even PRESENT, whose kind is -1; the calculation at posting then replaces that day count.
        const bool known = !status.IsNull() && paid.isValid();
        cdsTimesheet.FieldByName(QStringLiteral("PAID_LEAVE")).SetValue(known ? paid.toInt() : -1);
        cdsTimesheet.FieldByName(QStringLiteral("LEAVE_DAYS")).SetValue(known ? 1 : 0);
    };
    for (int shift = 1; shift <= 4; ++shift) {
        rows.AddLookupField(field("SITE_NAME", shift), FieldType::String, 30, field("SITE_ID", shift), cdsWorkSites,
                            QStringLiteral("SITE_ID"), QStringLiteral("SITE_NAME"));
        rows.AddLookupField(field("LOC_NAME", shift), FieldType::String, 30, field("LOC_ID", shift), cdsLocations,
                            QStringLiteral("LOC_ID"), QStringLiteral("LOC_NAME"));
        // The job rule: a job brings its site and that site's location into the shift.
        rows.AddField(field("JOB_NO", shift), FieldType::String, 15).OnChange = [this, shift](platform::db::Field& job) {
            // Emptying the job, or entering a number that is not in the list, leaves the shift's
            // site and location as they are.
            if (job.IsNull() || !cdsJobs.Locate(QStringLiteral("JOB_NO"), job.Value()))
                return;
            for (const char* column : {"SITE_ID", "LOC_ID"}) {
                const QVariant value = cdsJobs.FieldByName(QLatin1String(column)).Value();
                // The left joins give null for a job without a site or a site without a location.
                // The shift then keeps its own value instead of being blanked.
                if (!value.isNull())
                    cdsTimesheet.FieldByName(field(column, shift)).SetValue(value);
            }
        };
    }
    rows.BeforeEdit = [this](ClientDataSet& sheet) {
        if (!RowEditable())
            throw EZnException(ReadOnlyText(sheet.FieldByName(QStringLiteral("DEPTNAME")).AsString()));
    };
    // Rows are deleted through Clear alone, which raises clearing_ around its loop.
    rows.BeforeDelete = [this](ClientDataSet&) {
        if (!clearing_)
            platform::db::Abort();
    };
    // Without a valid day a new row would lack the TS_DATE part of its key.
    rows.BeforeInsert = [this](ClientDataSet&) {
        if (!date_.isValid())
            platform::db::Abort();
    };
    // This runs for posts by the user and for those made by this class, so the stored hours follow
    // the times, breaks and status of the row.
    rows.BeforePost = [this](ClientDataSet&) { CalculateTimesheetRow(); };
}

TTimesheetDay::~TTimesheetDay()
{
    // The sets let go of the timesheet connection before it closes.
    for (ClientDataSet* onTimesheets : {&cdsTimesheet, &cdsDates}) {
        onTimesheets->Close();
        // Qt counts each QSqlDatabase copy as a use of the connection, so handing the set an empty
        // one releases its copy.
        onTimesheets->SetConnection(QSqlDatabase());
    }
}

// The first call connects to the timesheet database of the company active at that moment, and
// later calls keep that connection and reread the lists. It has to come before LoadDates,
// LoadTimesheetDay and Save, which work on that connection.
void TTimesheetDay::Open()
{
    if (!connection_) {
        connection_ = std::make_unique<platform::db::ScopedConnection>(
            platform::db::ConnectionSettings{TimesheetDatabaseName(dmAccounts().AC_ActiveCompCode()), DbAdminCredentials()},
            QStringLiteral("timesheets"));
        cdsTimesheet.SetConnection(connection_->database());
        cdsDates.SetConnection(connection_->database());
    }
    // cdsEmployees is not among these because it needs a department and a day, which are known in
    // LoadTimesheetDay.
    for (ClientDataSet* list : {&cdsDepartments, &cdsStatuses, &cdsWorkSites, &cdsLocations, &cdsJobs, &cdsEmployeeNames})
        ReopenDataSet(*list);
    payroll::OpenActiveYearPeriods(cdsPeriods);
}

// Lists the days that have saved rows for the department. Both ends of the range count, and a day
// appears once however many rows it has.
void TTimesheetDay::LoadDates(const QString& deptCode, const QDate& from, const QDate& to)
{
    cdsDates.Close();
    cdsDates.SetParam(QStringLiteral("DEPTCODE"), deptCode);
    cdsDates.SetParam(QStringLiteral("FROM_DATE"), from);
    cdsDates.SetParam(QStringLiteral("TO_DATE"), to);
    cdsDates.Open();
}

// Drops unsaved changes of the sheet shown before, so a caller who wants them must call Save
// first. The order of the steps matters: readCalendar needs date_, and addMissingRows needs the
// calendar, the employee list and the opened sheet, because each row it posts has its hours worked
// out at once.
void TTimesheetDay::LoadTimesheetDay(const QString& deptCode, const QDate& date)
{
    if (cdsTimesheet.Active()) {
        if (cdsTimesheet.State() != DataSetState::Browse)
            cdsTimesheet.Cancel();
        cdsTimesheet.CancelUpdates();
        cdsTimesheet.Close();
    }
    deptCode_ = deptCode;
    date_ = date;
    for (ClientDataSet* list : {&cdsWorkSites, &cdsLocations, &cdsJobs, &cdsEmployeeNames})
        ReopenDataSet(*list);
    readCalendar();
    cdsEmployees.Close();
    cdsEmployees.SetParam(QStringLiteral("DEPTCODE"), deptCode);
    cdsEmployees.SetParam(QStringLiteral("TS_DATE"), date);
    cdsEmployees.Open();
    listed_.clear();
    QStringList codes;
    for (cdsEmployees.First(); !cdsEmployees.Eof(); cdsEmployees.Next()) {
        const QString code = cdsEmployees.FieldByName(QStringLiteral("AC_CODE")).AsString();
        listed_.insert(code);
        codes << quoted(code);
    }
    // The day's rows of every department are read; the sheet shows its own and those its listed
    // employees have on another sheet (a row per employee and day).
    QString sheet = QStringLiteral("DEPTCODE = ") + quoted(deptCode);
    // For department 10 with employees A1 and A2 the filter reads DEPTCODE = '10' or AC_CODE in
    // ('A1','A2'). With nobody listed the second part is left off, as its brackets would be empty.
    if (!codes.isEmpty())
        sheet += QStringLiteral(" or AC_CODE in (") + codes.join(QLatin1Char(',')) + QLatin1Char(')');
    cdsTimesheet.SetFiltered(false);
    cdsTimesheet.SetFilter(sheet);
    cdsTimesheet.SetFiltered(true);
    cdsTimesheet.SetParam(QStringLiteral("TS_DATE"), date);
    cdsTimesheet.Open();
    addMissingRows();
    cdsTimesheet.First();
}

// Finds the day's working time in steps, each overriding the one before: the general setting, the
// weekday's row, then a holiday, which sets it to zero. A setting of 08:00 gives 28800 seconds, a
// working weekday of 07:30 changes that to 27000, and a holiday makes it 0. The leave and personal
// schedules collected afterwards are applied per employee by ScheduledHours.
void TTimesheetDay::readCalendar()
{
    const QSqlDatabase db = AccountsConnection();
    dayTime_ = SecondsOf(platform::db::selectValue(db, QStringLiteral("select first 1 NORMAL_HRS from E_SETTINGS")).toTime());
    // DAYID counts from Sunday (1) to Saturday (7).
    QSqlQuery day = platform::db::execute(db, QStringLiteral("select WORKTIME, WORKINGDAY from E_WORKDAYS where DAYID = ?"),
                                          {date_.dayOfWeek() % 7 + 1});
    // Qt numbers Monday 1 to Sunday 7, so the query asks for 2 on a Monday and for 7 % 7 + 1 = 1
    // on a Sunday. A weekday without a row keeps the general setting; one whose WORKINGDAY is not
    // 1 counts as zero, whatever its WORKTIME.
    if (day.next())
        dayTime_ = day.value(1).toInt() == 1 ? SecondsOf(day.value(0).toTime()) : 0;
    if (platform::db::selectValue(db, QStringLiteral("select count(*) from E_HOLIDAY where HOLIDAY_DATE = ?"), {date_})
            .toInt() > 0)
        dayTime_ = 0;
    unpaidLeave_.clear();
    leaveOf_.clear();
    QSqlQuery leave = platform::db::execute(
        db, QStringLiteral("select L.AC_CODE, L.LEAVE_ID, M.PAID_LEAVE from E_LEAVETRANS L "
                           "join E_LEAVEMAS M on M.LEAVE_ID = L.LEAVE_ID where ? between L.FROM_DATE and L.TO_DATE "
                           "order by L.AC_CODE, L.FROM_DATE, L.TRAN_ID"),
        {date_});
    while (leave.next()) {
        const QString code = leave.value(0).toString();
        // When several leaves cover the day, the one that began first gives the row its status,
        // with TRAN_ID deciding between equal dates. For unpaidLeave_ a single unpaid leave among
        // them is enough, and a null PAID_LEAVE does not count as unpaid.
        if (!leaveOf_.contains(code))
            leaveOf_.insert(code, leave.value(1).toInt());
        if (!leave.value(2).isNull() && leave.value(2).toInt() == 0)
            unpaidLeave_.insert(code);
    }
    personalTime_.clear();
    QSqlQuery schedules = platform::db::execute(
        db, QStringLiteral("select AC_CODE, WORKTIME from E_EMPWORK where FROMDATE <= ? and TODATE >= ? "
                           "order by AC_CODE, SLNO"),
        {date_, date_});
    // When several personal schedules cover the day, the one with the lowest SLNO is used.
    while (schedules.next())
        if (!personalTime_.contains(schedules.value(0).toString()))
            personalTime_.insert(schedules.value(0).toString(), SecondsOf(schedules.value(1).toTime()));
}

// Gives each listed employee who has no row for the day a prefilled one. The new rows stay pending
// until Save, so merely looking at a day writes nothing.
void TTimesheetDay::addMissingRows()
{
    const auto employee = [this](const char* column) -> platform::db::Field& {
        return cdsEmployees.FieldByName(QLatin1String(column));
    };
    for (cdsEmployees.First(); !cdsEmployees.Eof(); cdsEmployees.Next()) {
        const QString code = employee("AC_CODE").AsString();
        // The sheet's filter also admits a listed employee's row from another department, so it is
        // found here and he does not get a second row for the day.
        if (cdsTimesheet.Locate(QStringLiteral("AC_CODE"), code))
            continue;
        cdsTimesheet.Append();
        // The values go in through the fields, so the change handlers run: setting LEAVE_ID also
        // fills PAID_LEAVE and LEAVE_DAYS. An employee without leave gets 0, PRESENT.
        const auto set = [this](const QString& column, const QVariant& value) {
            cdsTimesheet.FieldByName(column).SetValue(value);
        };
        set(QStringLiteral("TS_DATE"), date_);
        set(QStringLiteral("AC_CODE"), code);
        set(QStringLiteral("DEPTCODE"), deptCode_);
        set(QStringLiteral("SITE_ID1"), employee("SITE_ID").Value());
        set(QStringLiteral("LOC_ID1"), employee("LOC_ID").Value());
        set(QStringLiteral("LEAVE_ID"), leaveOf_.value(code, 0));
        // On a day without scheduled work, such as a holiday, the shift and the breaks start empty
        // instead of showing the usual times.
        if (ScheduledHours(code) > 0) {
            for (const auto& [from, to] : {std::pair{"START_TIME", "TIME_IN1"}, std::pair{"END_TIME", "TIME_OUT1"}})
                if (!employee(from).IsNull())
                    set(QLatin1String(to), employee(from).Value());
            for (int pause = 1; pause <= 2; ++pause) {
                const QString from = QStringLiteral("BREAK%1_FROMTIME").arg(pause);
                const QString to = QStringLiteral("BREAK%1_TOTIME").arg(pause);
                const QTime start = cdsEmployees.FieldByName(from).Value().toTime();
                const QTime end = cdsEmployees.FieldByName(to).Value().toTime();
                // A break is copied as a whole pair or not at all: one that lacks an end, or runs
                // from 13:00 to 12:30, is left empty.
                if (start.isValid() && end.isValid() && end > start) {
                    set(from, start);
                    set(to, end);
                }
            }
        }
        set(QStringLiteral("POSTED"), 0);
        // Posting works out the hours through BeforePost, so the times, breaks and status must be
        // set by now.
        cdsTimesheet.Post();
    }
}

// A row can be changed when it was saved for the loaded department and its employee is still
// listed there. Rows failing either test are shown but not edited; a closed or empty sheet gives
// false.
bool TTimesheetDay::RowEditable() const
{
    if (!cdsTimesheet.Active() || cdsTimesheet.IsEmpty())
        return false;
    return cdsTimesheet.FieldByName(QStringLiteral("DEPTCODE")).AsString() == deptCode_ &&
           listed_.contains(cdsTimesheet.FieldByName(QStringLiteral("AC_CODE")).AsString());
}

// The first rule that applies wins: a day without work, then unpaid leave, then the personal
// schedule, then the day's own time. With 28800 seconds for the day and a personal 21600 the
// result is 21600, but on a holiday it is 0 for that employee too.
int TTimesheetDay::ScheduledHours(const QString& acCode) const
{
    if (dayTime_ <= 0)
        return dayTime_;
    if (unpaidLeave_.contains(acCode))
        return payroll::NoSchedule;
    return personalTime_.value(acCode, dayTime_);
}

// Passes on two kinds of leave: the one stored in the row and the one its leave type has now. They
// can differ when the type was changed after the row was saved. In both, -1 stands for unknown.
payroll::RowStatus TTimesheetDay::statusOfRow() const
{
    payroll::RowStatus status;
    const platform::db::Field& leaveId = cdsTimesheet.FieldByName(QStringLiteral("LEAVE_ID"));
    const platform::db::Field& paid = cdsTimesheet.FieldByName(QStringLiteral("PAID_LEAVE"));
    status.leaveId = leaveId.AsInteger();
    status.paidLeave = paid.IsNull() ? -1 : paid.AsInteger();
    const QVariant typePaid = cdsStatuses.Lookup(QStringLiteral("LEAVE_ID"), {status.leaveId}, QStringLiteral("PAID_LEAVE"));
    status.leaveTypePaid = typePaid.isValid() && !typePaid.isNull() ? typePaid.toInt() : -1;
    return status;
}

// Collects the row's times, schedule, status and earlier figures, lets CalculateRowHours do the
// arithmetic and writes five results back. It neither edits nor posts, since as part of BeforePost
// it works on a row already being changed.
void TTimesheetDay::CalculateTimesheetRow()
{
    ClientDataSet& rows = cdsTimesheet;
    const auto time = [&rows](const QString& column) { return rows.FieldByName(column).Value().toTime(); };
    const auto seconds = [&rows](const char* column) -> std::optional<int> {
        const platform::db::Field& value = rows.FieldByName(QLatin1String(column));
        return value.IsNull() ? std::nullopt : std::optional<int>(SecondsOf(value.Value().toTime()));
    };
    payroll::ShiftTimes times;
    // The arrays count from 0 and the columns from 1, so index 0 holds TIME_IN1 and TIME_OUT1. An
    // empty column arrives as an invalid QTime.
    for (int shift = 0; shift < 4; ++shift) {
        times.timeIn[size_t(shift)] = time(field("TIME_IN", shift + 1));
        times.timeOut[size_t(shift)] = time(field("TIME_OUT", shift + 1));
    }
    for (int pause = 0; pause < 2; ++pause) {
        times.breakFrom[size_t(pause)] = time(QStringLiteral("BREAK%1_FROMTIME").arg(pause + 1));
        times.breakTo[size_t(pause)] = time(QStringLiteral("BREAK%1_TOTIME").arg(pause + 1));
    }
    // The row's present total, overtime and leave hours go into the calculation as well. An empty
    // one is passed as no value, so it is not mistaken for zero hours.
    payroll::RowHours before;
    before.total = seconds("TOTAL_HRS");
    before.overtime = seconds("OT_HRS");
    before.leave = seconds("LEAVE_HRS");
    const payroll::RowHours hours = payroll::CalculateRowHours(
        times, ScheduledHours(rows.FieldByName(QStringLiteral("AC_CODE")).AsString()), statusOfRow(), before);
    rows.FieldByName(QStringLiteral("NORMAL_HRS")).SetValue(timeOrNull(hours.normal));
    rows.FieldByName(QStringLiteral("TOTAL_HRS")).SetValue(timeOrNull(hours.total));
    rows.FieldByName(QStringLiteral("OT_HRS")).SetValue(timeOrNull(hours.overtime));
    rows.FieldByName(QStringLiteral("LEAVE_HRS")).SetValue(timeOrNull(hours.leave));
    rows.FieldByName(QStringLiteral("LEAVE_DAYS")).SetValue(hours.leaveDays ? QVariant(*hours.leaveDays) : QVariant());
}

// Reworks LEAVE_DAYS alone, from the hours and status now in the row. The row is left in editing,
// so the caller has to post or cancel it.
void TTimesheetDay::CalculateLeaveDays()
{
    ClientDataSet& rows = cdsTimesheet;
    // Starting the edit runs BeforeEdit, which throws for a row that RowEditable refuses.
    if (rows.State() == DataSetState::Browse)
        rows.Edit();
    const auto seconds = [&rows](const char* column) -> std::optional<int> {
        const platform::db::Field& value = rows.FieldByName(QLatin1String(column));
        return value.IsNull() ? std::nullopt : std::optional<int>(SecondsOf(value.Value().toTime()));
    };
    const std::optional<double> days = payroll::LeaveDaysOf(seconds("NORMAL_HRS"), seconds("LEAVE_HRS"), statusOfRow());
    rows.FieldByName(QStringLiteral("LEAVE_DAYS")).SetValue(days ? QVariant(*days) : QVariant());
}

// Each editable row is put into editing by CalculateLeaveDays and then posted. The post runs
// CalculateTimesheetRow, so the hours are reworked together with the leave days. The results stay
// pending until Save.
void TTimesheetDay::RecalculateAllRows()
{
    ClientDataSet& rows = cdsTimesheet;
    rows.CheckBrowseMode();
    const platform::db::Bookmark place = rows.GetBookmark();
    rows.DisableControls();
    // The guard also runs when a post throws, so the controls do not stay disabled. The old place
    // is restored before they are enabled again.
    const auto restore = qScopeGuard([&rows, place] {
        if (rows.BookmarkValid(place))
            rows.GotoBookmark(place);
        rows.EnableControls();
    });
    for (rows.First(); !rows.Eof(); rows.Next()) {
        // Other rows are skipped beforehand, because trying to edit one would throw and end the
        // loop.
        if (!RowEditable())
            continue;
        CalculateLeaveDays();
        rows.Post();
    }
}

// Writes the pending changes in one transaction that is committed when no row was refused; the 0
// given to ApplyUpdates tolerates no errors. A database error is passed on as an EZnException with
// the SaveFailed text in front. Open must have been called, as connection_ is used without a test.
void TTimesheetDay::Save()
{
    ClientDataSet& rows = cdsTimesheet;
    rows.CheckBrowseMode();
    try {
        platform::db::Transaction transaction(connection_->database());
        if (rows.ApplyUpdates(0) != 0) {
            const auto& errors = rows.LastApplyErrors();
            if (errors.empty())
                throw EZnException(SaveFailed);
            // The first refused row alone decides which message the user gets.
            const platform::db::ReconcileError& refused = errors.front();
            // A row another user saved since the sheet was loaded: his entry is not overwritten.
            bool savedMeanwhile = refused.HasCurrentValues() && refused.Kind() == platform::db::UpdateKind::Insert;
            // A changed row was overtaken if some column no longer holds what was read, say
            // TIME_IN1 read as 08:00 and now 08:15. If the columns still agree, the refusal has
            // another cause and its own message is shown.
            if (refused.HasCurrentValues() && refused.Kind() == platform::db::UpdateKind::Modify)
                for (const QString& column : refused.FieldNames())
                    savedMeanwhile = savedMeanwhile || refused.CurrentValue(column) != refused.OldValue(column);
            throw EZnException(savedMeanwhile ? SavedMeanwhile : SaveFailed + QLatin1Char('\n') + refused.Message());
        }
        transaction.commit();
    } catch (const platform::db::DbError& error) {
        throw EZnException(SaveFailed + QLatin1Char('\n') + error.message());
    }
}

// This also removes the rows that addMissingRows prepared, since they are pending inserts; loading
// the day again brings them back.
void TTimesheetDay::Undo()
{
    if (cdsTimesheet.State() != DataSetState::Browse)
        cdsTimesheet.Cancel();
    cdsTimesheet.CancelUpdates();
}

// Removes the department's rows of the day and saves at once, so Undo cannot bring them back after
// a successful save. Rows of employees no longer listed go too, although they cannot be edited,
// while rows saved for other departments stay.
void TTimesheetDay::Clear()
{
    ClientDataSet& rows = cdsTimesheet;
    if (rows.State() != DataSetState::Browse)
        rows.Cancel();
    // Lets the deletions past BeforeDelete. The guard lowers the flag even when Save throws, so
    // single rows cannot be deleted afterwards.
    clearing_ = true;
    const auto done = qScopeGuard([this] { clearing_ = false; });
    rows.First();
    // Deleting brings the following row under the cursor, so the loop moves on itself only past a
    // row it keeps; moving after a deletion would skip one.
    while (!rows.Eof()) {
        if (rows.FieldByName(QStringLiteral("DEPTCODE")).AsString() == deptCode_)
            rows.Delete();
        else
            rows.Next();
    }
    Save();
}
