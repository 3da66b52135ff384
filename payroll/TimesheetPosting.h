#pragma once
// A month of timesheets summed up per employee and posted into the month's additions and
// deductions, without a window. The summary is read from E_TSSUMMARY and then held and changed
// in memory only; the posting writes E_PAYTRANS rows marked TSPOSTING = 1, which the payroll
// run takes up like any other monthly item.
//
// The posting is one transaction: the month's payroll header is taken under its lock and
// checked, the month's earlier timesheet rows are replaced by the current ones, and any failure
// leaves the month's items as they were. When the overtime and the leave deduction go to one
// component, the employee gets one row with the net amount, both amounts in its narration.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>

class TTimesheetPosting : public QObject
{
    Q_OBJECT

public:
    explicit TTimesheetPosting(QObject* parent = nullptr);
    ~TTimesheetPosting() override;

    platform::db::ClientDataSet cdsPeriods;    // the active year's months, with MonthYear
    platform::db::ClientDataSet cdsEmployees;  // on timesheets, active, joined by the month's start
    platform::db::ClientDataSet cdsSummary;    // the month's summary, one row per employee

    void LoadPeriods();
    // Makes the month current; its summary emptied. False when the year has no such month.
    bool SelectPeriod(int period);
    int FinYrCode() const { return finYrCode_; }
    int Period() const { return period_; }
    QDate StartDate() const { return start_; }
    QString MonthYear() const { return monthYear_; }
    // The month's payroll is not closed (no payroll header counts as open).
    bool CanPost() const;

    // Builds the summary afresh from the stored one, the employees' fixed pay and the month's
    // timesheets (one query each).
    void ProcessTimesheetSummary();
    // Posts the summary's overtime and leave deductions; refusals and failures throw, and then
    // nothing is posted. Does nothing while the summary is empty.
    void Post();

    static QString ClosedText(const QString& monthYear);
    static QString ComponentMissingText(const QString& caption);
    static const QString PostedText;
    static const QString PostRunning;
    static const QString ChangedMeanwhile;

private:
    void postOnce(const QSqlDatabase& db);

    int finYrCode_ = 0;
    int period_ = 0;
    QDate start_;
    QDate end_;
    QString monthYear_;
};
