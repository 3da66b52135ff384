/*
 * Binds the string key TFinScheduleForm to the form type in the caller's registry.
 */
#include "accounts/statements/FinScheduleRegistration.h"

#include "accounts/statements/FinSchedule.h"
#include "app/shared/FormRegistry.h"

void RegisterFinScheduleScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TFinScheduleForm>(QStringLiteral("TFinScheduleForm"));
}
