#pragma once
// A department's timesheet of one day, without a window: the rows of the company's timesheet
// database (E_TIMESHEET) for the day, the employees of the sheet from the company database, and
// the hours of each row worked out against the day's calendar as it is posted. The rows are held
// with their changes until Save writes them in one transaction.
//
// A row stays with the department it was entered for: the rows of an employee who has left the
// sheet (moved to another department, inactive, taken off timesheets) are kept and shown
// read-only with their department, and so is the row of a listed employee that another
// department's sheet holds for the day. Nothing of an employee's history is deleted by loading.
#include "payroll/TimesheetHours.h"
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

namespace platform::db {
class ScopedConnection;
}

class TTimesheetDay : public QObject
{
    Q_OBJECT

public:
    explicit TTimesheetDay(QObject* parent = nullptr);
    ~TTimesheetDay() override;

    platform::db::ClientDataSet cdsDepartments;  // DEPT by DEPTNAME
    platform::db::ClientDataSet cdsWorkSites;    // E_WORKSITE by SITE_NAME
    platform::db::ClientDataSet cdsLocations;    // E_WORKLOCATION by LOC_NAME
    platform::db::ClientDataSet cdsJobs;         // JOB_DEPT with the site and location of each job
    platform::db::ClientDataSet cdsStatuses;     // "PRESENT" (0) and the leave types
    platform::db::ClientDataSet cdsPeriods;      // the active year's months, with MonthYear
    platform::db::ClientDataSet cdsDates;        // the department's dates of a month, with DAYNAME
    platform::db::ClientDataSet cdsEmployees;    // the sheet's employees for its date, by name
    platform::db::ClientDataSet cdsEmployeeNames;  // every employee, for the names of kept rows
    platform::db::ClientDataSet cdsTimesheet;    // the day's rows of the sheet

    // Opens the timesheet database and the lists; throws DbError with the database's words when
    // the database cannot be opened.
    void Open();
    // The department's dates between from and to.
    void LoadDates(const QString& deptCode, const QDate& from, const QDate& to);
    // The sheet of the department and date: rows read, a row added (and worked out) for every
    // listed employee who has none. Pending changes of the sheet left are dropped.
    void LoadTimesheetDay(const QString& deptCode, const QDate& date);
    bool Loaded() const { return cdsTimesheet.Active(); }
    QString DeptCode() const { return deptCode_; }
    QDate Date() const { return date_; }
    // Whether the current row belongs to this sheet and may be changed here.
    bool RowEditable() const;

    // Every changeable row worked out again and posted.
    void RecalculateAllRows();
    // Writes every pending change of the sheet in one transaction; a refusal throws EZnException
    // with the database's reason (or SavedMeanwhile when another user saved a row of the sheet
    // since it was loaded), nothing is written and the changes stay pending.
    void Save();
    void Undo();
    // Deletes the sheet's own rows of the day and writes the deletions at once.
    void Clear();

    // The scheduled time of the employee on the sheet's date (seconds), or payroll::NoSchedule.
    int ScheduledHours(const QString& acCode) const;
    void CalculateTimesheetRow();
    void CalculateLeaveDays();

    static QString ReadOnlyText(const QString& deptName);
    static const QString SaveFailed;
    static const QString SavedMeanwhile;

private:
    void readCalendar();
    void addMissingRows();
    payroll::RowStatus statusOfRow() const;

    std::unique_ptr<platform::db::ScopedConnection> connection_;
    QString deptCode_;
    QDate date_;
    QSet<QString> listed_;
    // The day's calendar, read once per load.
    int dayTime_ = 0;                      // the company's scheduled time of the day
    QSet<QString> unpaidLeave_;            // employees on a leave of an unpaid type
    QHash<QString, int> leaveOf_;          // the leave type of the first leave record of the day
    QHash<QString, int> personalTime_;     // the first personal schedule covering the day
    bool clearing_ = false;
};
