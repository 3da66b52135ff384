/*
 * Registers the air waybill stock screen and two report dialogs, each under its class name as a
 * string, which must be kept in step when a class is renamed.
 */
#include "shipping/jobs/AwbRegistration.h"

#include "app/shared/FormRegistry.h"
#include "shipping/jobs/S_AWBNRRptDlg.h"
#include "shipping/jobs/S_AWBRptDlg.h"
#include "shipping/jobs/S_AWBStock.h"

void RegisterAwbScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_AWBStockForm>(QStringLiteral("TS_AWBStockForm"));
    forms.RegisterScreen<TS_AWBRptDlgForm>(QStringLiteral("TS_AWBRptDlgForm"));
    forms.RegisterScreen<TS_AWBNRRptDlgForm>(QStringLiteral("TS_AWBNRRptDlgForm"));
}
