#include "company/CompanyScreens.h"

#include "app/shared/FormRegistry.h"
#include "app/shared/SessionConnections.h"
#include "company/AcbalUpdate.h"
#include "company/ReportCentral.h"
#include "company/SysQuery.h"

void RegisterCompanyScreens(FormRegistry& forms)
{
    // The rebuild works on the open company's database as the session holds it when it opens.
    forms.Register(QStringLiteral("TAcbalUpdateForm"), [](QWidget* parent) -> QWidget* {
        return new company::TAcbalUpdateForm(AccountsConnection(), parent);
    });
    RegisterSysQueryScreen(forms);
    RegisterReportCentralScreen(forms);
}
