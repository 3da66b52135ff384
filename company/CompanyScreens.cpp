/*
 * Ties the names of the company screens to functions that build them, partly here and partly
 * through two helpers that register their own screens.
 */
#include "company/CompanyScreens.h"

#include "app/shared/FormRegistry.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "company/AcbalUpdate.h"
#include "company/ReportCentral.h"
#include "company/SysQuery.h"
#include "company/EditCompany.h"
#include "company/SPBalUpdate.h"
#include "company/TransLog.h"

void RegisterCompanyScreens(FormRegistry& forms)
{
    // The rebuild works on the open company's database as the session holds it when it opens.
    forms.Register(QStringLiteral("TAcbalUpdateForm"), [](QWidget* parent) -> QWidget* {
        return new company::TAcbalUpdateForm(AccountsConnection(), parent);
    });
    RegisterSysQueryScreen(forms);
    RegisterReportCentralScreen(forms);
    // The lambdas capture nothing: the connection and the year code are read when the screen is
    // built, so registration can come before a company is open.
    forms.Register(QStringLiteral("TSPBalUpdateForm"), [](QWidget* parent) -> QWidget* {
        return new company::TSPBalUpdateForm(AccountsConnection(), gvOpenPeriod.finYrCode, parent);
    });
    // LoginDataMod is dereferenced when the screen is built, so it must exist by then.
    forms.Register(QStringLiteral("TEditCompanyForm"), [](QWidget* parent) -> QWidget* {
        return new company::TEditCompanyForm(LoginDataMod->cdsCompany, AccountsConnection(), parent);
    });
    // The range is worked out at each opening from that day's date and the open period's bounds,
    // so it is not frozen at program start.
    forms.Register(QStringLiteral("TTransLogForm"), [](QWidget* parent) -> QWidget* {
        return new company::TTransLogForm(
            AccountsConnection(),
            company::transLogRange(QDate::currentDate(), gvOpenPeriod.trStDate, gvOpenPeriod.trEnDate),
            gvCurrencyDecimals, parent);
    });
}
