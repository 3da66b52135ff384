#pragma once
// The consolidation company: one accounts-only database that adds up several companies of the
// installation for one financial year. Each company becomes a department: its opening balances
// are added into the consolidation's balances (customers and suppliers on the two control
// accounts) and its movements become one journal per month, tagged with the department, so that
// department-wise reports split the consolidated figures by company.
#include "company/CompanyDatabaseCreation.h"
#include "company/CreationScripts.h"

#include <QDate>
#include <QList>

#include <functional>

namespace platform::db {
class ClientDataSet;
}

namespace company {

inline constexpr const char* ReceivablesControl = "12019999";
inline constexpr const char* PayablesControl = "21019999";
// The consolidation's own company row; its one financial year (code 1) is the session's.
inline constexpr const char* ConsolidatedCompanyCode = "CXD";
inline constexpr const char* ConsolidatedCompanyName = "Consolidated Company";

struct ConsolidatedCompany
{
    QString code;
    QString name;
    platform::db::DatabaseName database;  // where this company's own database lives
};

struct ConsolidationRequest
{
    platform::db::DatabaseName target;
    platform::db::Credentials administrator;
    QString scriptsFolder = QStringLiteral(":/company/scripts");
    QString edition = QString::fromLatin1(ProgramEdition);
    ScriptTool tool = ScriptTool::Automatic;
    QDate yearStart;  // the session's financial year
    QDate yearEnd;
    QString baseCurrency;
    QString userId;
    QList<ConsolidatedCompany> companies;  // in the order they are added
    std::function<void(const ConsolidatedCompany&)> processing;  // told before each company
};

// "CXD" + month and two-digit year of the year's start + ".FDB" in the installation's database
// folder (plain folder or host[/port]:folder).
platform::db::DatabaseName consolidationDatabase(const QString& databaseFolder, const QDate& yearStart);

// A company's database: its own folder from the company list when it has one, else the
// installation's.
platform::db::DatabaseName listedCompanyDatabase(const QString& companyCode, const QString& ownFolder,
                                                 const QString& installationFolder);

// The companies of a loaded company list (COMPANY_CODE, COMPANY_NAME, IBDBFILE_PATH), by name.
QList<ConsolidatedCompany> listedCompanies(platform::db::ClientDataSet& list, const QString& installationFolder);

// Creates the consolidation database when it does not exist (through the company creation path:
// any failed statement fails the run), then, in one transaction on it, removes the vouchers,
// balances, open items, counters, parties, departments and party accounts of an earlier run,
// writes its company row, financial year 1 with a period per month of the session's year and the
// control accounts, and adds every company. Nothing is written to the companies. Throws
// DbError; the consolidation database is then as it was before the run.
void consolidate(const ConsolidationRequest& request);

} // namespace company
