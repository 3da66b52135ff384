#include "payroll/PayrollRegistration.h"

#include "app/shared/FormRegistry.h"
#include "payroll/E_Settings.h"

void RegisterPayrollScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TE_SettingsForm>(QStringLiteral("TE_SettingsForm"));
}
