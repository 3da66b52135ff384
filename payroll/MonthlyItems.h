#pragma once
// The one-off amounts of a payroll month (E_PAYTRANS), without a window: the active year's
// months, the employees who had joined by the month's start, the monthly addition and deduction
// components, and the month's items with their saves. Items can change until the month's payroll
// is posted; the save takes the month's E_PAYHDR row under its lock and checks it again, so a
// month another user posted meanwhile is never written into. Rows are written back by key and
// the columns that changed only, so two users editing different items of one month both keep
// their work, and an item another user changed meanwhile is refused rather than overwritten.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>
#include <QString>

class TMonthlyItems : public QObject
{
    Q_OBJECT

public:
    explicit TMonthlyItems(QObject* parent = nullptr);
    ~TMonthlyItems() override;

    // The active year's months by PERIOD; calculated MonthYear ("January 2023").
    platform::db::ClientDataSet cdsPeriods;
    // Employees who joined by the chosen month's start, active or not, by code.
    platform::db::ClientDataSet cdsEmployees;
    // Every employee, for the names and IDs of the items shown (the timesheet posting's rows may
    // be of employees not offered for new items).
    platform::db::ClientDataSet cdsEmployeeNames;
    // Monthly additions (type "3") and deductions (type "4").
    platform::db::ClientDataSet cdsPayments;
    // The month's items, with the employee's name and ID and the component's description.
    platform::db::ClientDataSet cdsPayTrans;

    void LoadPeriods();
    // Makes the month current: its employees, items and state read again; false when the year has
    // no such month. Pending changes of the month left are dropped.
    bool LoadMonthlyItems(int period);
    int FinYrCode() const { return finYrCode_; }
    int Period() const { return period_; }
    QDate StartDate() const { return start_; }
    QString MonthYear() const { return monthYear_; }
    bool Editable() const { return editable_; }
    bool Editing() const;

    // Appends an item of the month with its number drawn (refused in a posted month).
    void Add();
    void EditCurrent();
    // Stores every pending item in one transaction; refusals throw EZnException and keep the
    // entry as it is, the row being edited included.
    void Save();
    // Deletes the current item and stores the deletion at once.
    void DeleteCurrent();
    void Undo();

    static QString PostedText(const QString& monthYear);
    static QString IncompleteText(const QStringList& missing);
    static const QString SaveRunning;
    static const QString ChangedMeanwhile;

private:
    void readState();
    void refuseIncomplete();
    // One save transaction: the month checked under its lock, every pending change written.
    void store();

    int finYrCode_ = 0;
    int period_ = 0;
    QDate start_;
    QString monthYear_;
    bool editable_ = false;
};
