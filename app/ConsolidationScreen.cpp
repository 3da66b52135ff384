/*
 * Hands the consolidation wizard its session values and two callbacks that move the running
 * program between the company's database and the consolidation database. Going in saves the
 * company's rights question and open period, repoints both connections, publishes the consolidated
 * period and rebuilds the menus. Going back restores whatever was saved, so it also undoes a
 * switch that failed halfway. The saved state lives in two file-level variables that are filled
 * once and stay until the switch back.
 */
#include "app/ConsolidationScreen.h"

#include "app/CompanySession.h"
#include "app/MainForm.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/DispatchServices.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "company/Consolidation.h"
#include "company/ConsolidationForm.h"
#include "platform/db/Connection.h"

#include <QAction>
#include <QMenu>

#include <optional>
#include <set>

namespace {

// Statements, ledger, trial balance, balance sheet, profit and loss, and the account-,
// department-, salesman- and job-wise analyses.
const std::set<int> consolidatedForms{304, 317, 309, 323, 322, 601, 602, 603, 604};

// The rights question in force while the company is open; kept while the consolidation is.
std::function<bool(int, const QString&)> companyRights;
// The company's own year while the consolidation is open.
std::optional<OpenPeriod> companyPeriod;

// Every data module takes the company and year now open, as after a change of year.
void followPeriod(const OpenPeriod& period)
{
    gvOpenPeriod = period;
    gvFinYrCode = period.finYrCode;
    // Reopening drops the company row read before the connections moved.
    if (LoginDataMod) {
        LoginDataMod->cdsCompany.Close();
        LoginDataMod->cdsCompany.Open();
    }
    NotifyOpenedPeriod(true);
}

void rebuildMenus(bool consolidated)
{
    // The host may be absent or another kind of window; then there are no menus to rebuild.
    auto* main = dynamic_cast<TMainForm*>(Host());
    if (!main)
        return;
    main->buildMenus(AccountsConnection());
    main->toolsMenu->menuAction()->setVisible(!consolidated);
    main->calendarButton->setVisible(!consolidated && dispatchServices().canViewForm(518, QStringLiteral("AC")));
}

void pointConnectionsAt(const platform::db::DatabaseName& database)
{
    const platform::db::ConnectionSettings settings{database, DbAdminCredentials()};
    platform::db::openConnection(QString::fromLatin1(platform::db::connection_names::Accounts), settings);
    platform::db::openConnection(QString::fromLatin1(platform::db::connection_names::Second), settings);
}

void switchBack()
{
    // The connections come first, because followPeriod reopens the company row and notifies the
    // data modules.
    SetDatabase();
    if (companyPeriod) {
        // Copied out first, since reset destroys the stored value that followPeriod still needs.
        const OpenPeriod period = *companyPeriod;
        companyPeriod.reset();
        followPeriod(period);
    }
    // Rights return before the menus are rebuilt, because rebuildMenus asks canViewForm about form
    // 518.
    if (companyRights) {
        dispatchServices().canViewForm = companyRights;
        companyRights = nullptr;
    }
    rebuildMenus(false);
}

void switchToConsolidation(const platform::db::DatabaseName& consolidation)
{
    DispatchServices& services = dispatchServices();
    // The user's rights are the company's: the consolidation database holds no users.
    std::set<int> allowed;
    // On a repeated switch this asks the consolidated filter, which yields the same set again.
    for (int formNo : consolidatedForms)
        if (services.canViewForm(formNo, QStringLiteral("AC")))
            allowed.insert(formNo);
    // Saved only once: a second switch would otherwise keep the consolidated filter as the
    // company's rights.
    if (!companyRights)
        companyRights = services.canViewForm;
    try {
        pointConnectionsAt(consolidation);
        // Must precede followPeriod, which overwrites gvOpenPeriod. If the connections fail to
        // open, this is still empty and switchBack leaves the period alone.
        if (!companyPeriod)
            companyPeriod = gvOpenPeriod;
        followPeriod(ReadOpenPeriod(QString::fromLatin1(company::ConsolidatedCompanyCode),
                                    gvOpenPeriod.baseCurrency, 1));
        // The set is captured by value because the function outlives this call. Form 304 in "AC"
        // passes if the user had it; form 518 is refused, being outside the set.
        services.canViewForm = [allowed](int formNo, const QString& package) {
            return package == QLatin1String("AC") && allowed.count(formNo) > 0;
        };
        rebuildMenus(true);
    } catch (...) {
        switchBack();
        throw;
    }
}

} // namespace

void RegisterConsolidationScreen(FormRegistry& forms)
{
    forms.Register(QStringLiteral("TConsolidationForm"), [](QWidget* parent) -> QWidget* {
        // Filled each time the screen is created, so it carries the company and year open at that
        // moment.
        company::ConsolidationSession session;
        session.shareFolder = gvShareName;
        session.databaseFolder = gvDBPath;
        session.administrator = DbAdminCredentials();
        session.edition = gvEditionCode;
        session.yearStart = gvOpenPeriod.trStDate;
        session.yearEnd = gvOpenPeriod.trEnDate;
        session.yearCaption = LoginDataMod ? LoginDataMod->CurrentYearText() : QString();
        session.baseCurrency = gvOpenPeriod.baseCurrency;
        session.userId = gvUserID;
        return new company::TConsolidationForm(session, {switchToConsolidation, switchBack}, parent);
    });
}
