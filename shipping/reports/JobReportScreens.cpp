/*
 * Gives the form registry five shipping report screens, each class under its own name as a string.
 * The string is separate from the type, so renaming a class leaves its key as it was unless both
 * are edited.
 */
#include "shipping/reports/JobReportScreens.h"

#include "app/shared/FormRegistry.h"
#include "shipping/reports/S_JobBuySell.h"
#include "shipping/reports/S_JobControl.h"
#include "shipping/reports/S_JobDetails.h"
#include "shipping/reports/S_JobProfit.h"
#include "shipping/reports/S_QuickView.h"

void RegisterJobReportScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_QuickViewForm>(QStringLiteral("TS_QuickViewForm"));
    forms.RegisterScreen<TS_JobProfitForm>(QStringLiteral("TS_JobProfitForm"));
    forms.RegisterScreen<TS_JobBuySellForm>(QStringLiteral("TS_JobBuySellForm"));
    forms.RegisterScreen<TS_JobDetailsForm>(QStringLiteral("TS_JobDetailsForm"));
    forms.RegisterScreen<TS_JobControlForm>(QStringLiteral("TS_JobControlForm"));
}
