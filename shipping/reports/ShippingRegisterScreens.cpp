#include "shipping/reports/ShippingRegisterScreens.h"

#include "app/shared/FormRegistry.h"
#include "shipping/reports/S_ChargesAnalysisPivot.h"
#include "shipping/reports/S_CostAnalysis.h"
#include "shipping/reports/S_CustPerfomRptDlg.h"
#include "shipping/reports/S_DailySalesRptDlg.h"
#include "shipping/reports/S_JobListRptDlg.h"
#include "shipping/reports/S_JobNAccRptDlg.h"
#include "shipping/reports/S_JobStatRptDlg.h"
#include "shipping/reports/S_SalesAnalysis.h"

void RegisterShippingRegisterScreens(FormRegistry& forms)
{
    forms.RegisterScreen<TS_JobListRptDlgForm>(QStringLiteral("TS_JobListRptDlgForm"));
    forms.RegisterScreen<TS_CustPerfomRptDlgForm>(QStringLiteral("TS_CustPerfomRptDlgForm"));
    forms.RegisterScreen<TS_DailySalesRptDlgForm>(QStringLiteral("TS_DailySalesRptDlgForm"));
    forms.RegisterScreen<TS_JobNAccRptDlgForm>(QStringLiteral("TS_JobNAccRptDlgForm"));
    forms.RegisterScreen<TS_JobStatRptDlgForm>(QStringLiteral("TS_JobStatRptDlgForm"));
    forms.RegisterScreen<TS_ChargesAnalysisPivotForm>(QStringLiteral("TS_ChargesAnalysisPivotForm"));
    forms.RegisterScreen<TS_SalesAnalysisForm>(QStringLiteral("TS_SalesAnalysisForm"));
    forms.RegisterScreen<TS_CostAnalysisForm>(QStringLiteral("TS_CostAnalysisForm"));
}
