#pragma once
// The company-wide payroll settings in the company database: the one row of E_SETTINGS, the
// pay components it names, the holidays of the user's working date range and the week's working
// pattern. The settings screen binds to these sets; the rules run without it.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QObject>

class TPayrollSettings : public QObject
{
    Q_OBJECT

public:
    explicit TPayrollSettings(QObject* parent = nullptr);

    platform::db::ClientDataSet cdsSettings;  // E_SETTINGS, its first and only row
    platform::db::ClientDataSet cdsPayments;  // E_PAYMENTS by PAYMENTDESC, for the component lookups
    platform::db::ClientDataSet cdsHolidays;  // E_HOLIDAY of the date range, by date
    platform::db::ClientDataSet cdsWorkDays;  // E_WORKDAYS by DAYID

    // Opens the four sets, the holidays of from..to. A company without a settings row gets the
    // default one (salary account "52030001", a working day of 8:00), written at once.
    void Open(const QDate& from, const QDate& to);
    void Close();

    // Posts the settings row, the holiday and the work-day edits and writes all three in one
    // transaction: what the database refuses stops the save with its reason, nothing is written
    // and every change stays pending.
    void Save();
    // Drops the settings edit and the unsaved holiday and work-day changes.
    void Undo();
};
