/*
 * Hands the six job screens to the form registry, each under a text equal to its class name. The
 * text is written separately from the template argument, so renaming a class does not change the
 * name it is registered under.
 */
#include "shipping/jobs/JobRegistration.h"

#include "app/shared/FormRegistry.h"
#include "shipping/jobs/S_AirExport.h"
#include "shipping/jobs/S_AirImport.h"
#include "shipping/jobs/S_MilestoneEntry.h"
#include "shipping/jobs/S_Miscellanious.h"
#include "shipping/jobs/S_SeaExport.h"
#include "shipping/jobs/S_SeaImport.h"

void RegisterJobScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_SeaImportForm>(QStringLiteral("TS_SeaImportForm"));
    forms.RegisterScreen<TS_SeaExportForm>(QStringLiteral("TS_SeaExportForm"));
    forms.RegisterScreen<TS_MiscellaniousForm>(QStringLiteral("TS_MiscellaniousForm"));
    forms.RegisterScreen<TS_AirImportForm>(QStringLiteral("TS_AirImportForm"));
    forms.RegisterScreen<TS_AirExportForm>(QStringLiteral("TS_AirExportForm"));
    forms.RegisterScreen<TS_MilestoneEntryForm>(QStringLiteral("TS_MilestoneEntryForm"));
}
