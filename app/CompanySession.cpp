/*
 * Keeps the company database open on two connections, opens a financial year in it and passes the
 * result to the rest of the program. OpenCompanyPeriod fills gvOpenPeriod, ReadBaseCurrency looks
 * up the currency named there, and NotifyOpenedPeriod sends out what both have set, so they have
 * to run in that order. UpgradeCompanyIfDue drops both connections for a schema change and opens
 * them again. A missing period or currency is reported as an InitError.
 */
#include "app/CompanySession.h"

#include "app/shared/AppVersion.h"
#include "app/shared/Session.h"
#include "app/base/Exceptions.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/SessionEvents.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "company/CarriedUpgrades.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

using platform::db::ClientDataSet;

namespace {

const QString accountsName = QString::fromLatin1(platform::db::connection_names::Accounts);
const QString secondName = QString::fromLatin1(platform::db::connection_names::Second);

platform::db::ConnectionSettings companySettings()
{
    return {CompanyDatabaseName(), DbAdminCredentials()};
}

} // namespace

// Gives an empty record when COMPANY has no row, so callers must be ready for missing fields.
QSqlRecord CompanyRow()
{
    QSqlQuery query = platform::db::execute(AccountsConnection(), QStringLiteral("SELECT * FROM COMPANY"));
    return query.next() ? query.record() : QSqlRecord();
}

// Depends on gvCompanyCode, so that must name the right company before SetDatabase is called.
platform::db::DatabaseName CompanyDatabaseName()
{
    return platform::db::companyDatabase(gvDBPath, platform::db::CompanyFile::Accounts, gvCompanyCode);
}

void SetDatabase()
{
    const platform::db::ConnectionSettings settings = companySettings();
    platform::db::openConnection(accountsName, settings);
    platform::db::openConnection(secondName, settings);
}

void CloseDatabases()
{
    platform::db::closeConnection(accountsName);
    platform::db::closeConnection(secondName);
}

// Returns the year the user last worked in if it belongs to the chosen company, otherwise the
// highest code, or 0 without years. With codes 1, 2 and 3, a remembered " 2 " gives 2, while "9",
// "x" or another company gives 3.
int ChooseFinancialYear(const QList<int>& companyYears, const QString& chosenCompany, const QString& userCompany,
                        const QString& userYear)
{
    const int latest = companyYears.isEmpty() ? 0 : *std::max_element(companyYears.begin(), companyYears.end());
    if (userCompany != chosenCompany || userYear.trimmed().isEmpty())
        return latest;
    // toInt returns 0 for bad text, so the flag is needed to tell that from a real code 0.
    bool isNumber = false;
    const int remembered = userYear.trimmed().toInt(&isNumber);
    return isNumber && companyYears.contains(remembered) ? remembered : latest;
}

// Returns a default outcome and leaves the connections alone when no upgrade is due. The company
// dataset stays closed after an upgrade; OpenCompanyPeriod opens it again.
company::UpgradeOutcome UpgradeCompanyIfDue(const QString& programVersion)
{
    company::UpgradeRequest request;
    request.database = companySettings();
    request.updatesFolder = QDir(gvShareName).filePath(QStringLiteral("Updates"));
    request.appVersion = QString::number(UpdateVersionNumber(programVersion));
    request.edition = gvEditionCode;
    if (!company::isUpgradeDue(company::GetUpdateVersion(AccountsConnection()), request.appVersion))
        return {};
    request.carried = company::carriedUpgradeScripts();
    // Nothing else may hold the database while its schema changes.
    if (LoginDataMod)
        LoginDataMod->cdsCompany.Close();
    CloseDatabases();
    const company::UpgradeOutcome outcome = company::UpgradeCompanyDatabase(request);
    // Reopens the connections whatever outcome was returned, so the caller can go on to use the
    // database.
    SetDatabase();
    return outcome;
}

// Changes no globals: it returns the whole period or throws when the year or its first period is
// missing.
OpenPeriod ReadOpenPeriod(const QString& companyCode, const QString& baseCurrency, int finYrCode)
{
    QSqlQuery year = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT PERIODS, START_MONTH, START_YEAR, END_MONTH, END_YEAR FROM FINYEAR "
                                             "WHERE FIN_YR_CODE = ?"),
        {finYrCode});
    if (!year.next())
        throw InitError(QStringLiteral("Cannot Locate Period"));
    OpenPeriod period;
    period.companyCode = companyCode;
    period.finYrCode = finYrCode;
    period.periods = year.value(0).toInt();
    period.startMonth = year.value(1).toInt();
    period.startYear = year.value(2).toInt();
    period.endMonth = year.value(3).toInt();
    period.endYear = year.value(4).toInt();
    period.baseCurrency = baseCurrency;
    period.trStDate = QDate(period.startYear, period.startMonth, 1);
    const QDate endMonth(period.endYear, period.endMonth, 1);
    // The first of the end month plus its length less one: 1 February 2024 plus 28 days is 29
    // February.
    period.trEnDate = endMonth.addDays(endMonth.daysInMonth() - 1);
    period.invDetails = gvInvDetails;

    const QVariant firstDay = platform::db::selectValue(
        AccountsConnection(), QStringLiteral("SELECT START_DATE FROM PERIODS WHERE FIN_YR_CODE = ? AND PERIOD = 1"),
        {period.finYrCode});
    if (firstDay.isNull())
        throw InitError(QStringLiteral("Cannot Locate Period"));
    period.finYrStartDate = firstDay.toDate().toString(QtDateFormat(gvDateFormat));
    return period;
}

void OpenCompanyPeriod(TLoginDataMod& login)
{
    ClientDataSet& company = login.cdsCompany;
    company.Close();
    company.Open();
    // Read before any global is assigned, so an exception here leaves the previously open period
    // in place. The year comes from the current row of cdsFinYr.
    const OpenPeriod period =
        ReadOpenPeriod(company.FieldByName(QStringLiteral("COMPANY_CODE")).AsString().trimmed(),
                       company.FieldByName(QStringLiteral("BC_CODE")).AsString().trimmed(),
                       login.cdsFinYr.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger());

    ReadCompanySwitches(CompanyRow());
    gvOpenPeriod = period;
    gvCompanyCode = period.companyCode;
    gvFinYrCode = period.finYrCode;
    // The company is stored without a user, the year under the user's ID.
    RegWriteString(QStringLiteral("Company"), gvCompanyCode);
    RegWriteStringEx(QStringLiteral("FinancialYear"), gvUserID, QString::number(gvFinYrCode));
}

// Needs gvOpenPeriod to be set. Both checks come before the assignments, so a failure leaves the
// old decimals and tax switch unchanged.
void ReadBaseCurrency()
{
    QSqlQuery query = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT DECIMALS, TAX_ENABLED FROM CURRENCY WHERE CURRENCY_CODE = ?"),
        {gvOpenPeriod.baseCurrency});
    if (!query.next())
        throw InitError(QStringLiteral("The base currency \"%1\" of the company is not in its currencies.")
                            .arg(gvOpenPeriod.baseCurrency));
    if (query.value(0).isNull())
        throw InitError(QStringLiteral("The base currency \"%1\" has no decimals.").arg(gvOpenPeriod.baseCurrency));
    gvCurrencyDecimals = query.value(0).toInt();
    // Any value other than "Y", NULL included, leaves tax off; surrounding blanks are ignored.
    gvTaxEnabled = query.value(1).toString().trimmed() == QLatin1String("Y");
}

// Copies the globals as they stand, so it belongs after the period, the currency and the work date
// have been set.
void NotifyOpenedPeriod(bool yearChanged)
{
    SessionValues values;
    values.userId = gvUserID;
    values.period = gvOpenPeriod;
    values.baseCurrencyDecimals = gvCurrencyDecimals;
    values.workDate = gvWorkDate;
    values.yearChanged = yearChanged;
    NotifySessionOpened(values);
}
