#pragma once
// Opening the chosen company for the session: its connections, the upgrade check, the choice of
// financial year and the copy of the company and year into session state.
#include "company/Upgrades.h"
#include "platform/db/DatabaseName.h"

#include <QList>
#include <QString>

class QSqlRecord;
class TLoginDataMod;

// The open company's COMPANY row; an empty record when it has none. Throws DbError.
QSqlRecord CompanyRow();

// The chosen company's database: "DB_" + gvCompanyCode + ".FDB" in gvDBPath.
platform::db::DatabaseName CompanyDatabaseName();
// Opens the accounts and the second connection on the chosen company's database with the
// installation's database credentials, replacing earlier ones. Throws DbError with the engine's
// text when it cannot be opened.
void SetDatabase();
// Closes both company connections (an upgrade or a restore needs the database to itself).
void CloseDatabases();

// The year to open: the latest of the company's years, unless the user's last sign-in was to the
// same company and remembered a year of it (a remembered text that is no number means the latest).
int ChooseFinancialYear(const QList<int>& companyYears, const QString& chosenCompany, const QString& userCompany,
                        const QString& userYear);

// Brings the company database up to the program's version when the program is newer; the session's
// connections are closed for it and opened again. Records nothing when a script failed.
company::UpgradeOutcome UpgradeCompanyIfDue(const QString& programVersion);

// The company and year as session state holds them: the year's FINYEAR row and the start of its
// period 1, read on the accounts connection. Throws InitError "Cannot Locate Period" when the year
// or its period 1 is missing.
struct OpenPeriod;
OpenPeriod ReadOpenPeriod(const QString& companyCode, const QString& baseCurrency, int finYrCode);

// Copies the current company row and financial-year row of the login data module into session state
// and remembers company and year for the user. Throws InitError "Cannot Locate Period" when the
// year has no period 1.
void OpenCompanyPeriod(TLoginDataMod& login);

// The base currency of the open company: its decimals become the program's currency decimals and
// its tax switch gvTaxEnabled. Throws InitError when the currency is missing or has no decimals.
void ReadBaseCurrency();
// Tells every data module that the open company and year (gvOpenPeriod) are open now.
void NotifyOpenedPeriod(bool yearChanged);
