/*
 * Ties form classes to text keys in the form registry, so that a screen can be asked for by name.
 * One function does it all: each call gives the class as the template argument and the same name
 * as a string. The includes are there to supply those classes, while the header needs only a
 * forward declaration of the registry.
 */
#include "shipping/reports/ShippingRegisterScreens.h"

#include "app/shared/FormRegistry.h"
#include "shipping/reports/S_AWBCSR.h"
#include "shipping/reports/S_AWBStockReport.h"
#include "shipping/reports/S_ChargesAnalysisPivot.h"
#include "shipping/reports/S_CostAnalysis.h"
#include "shipping/reports/S_Analysis.h"
#include "shipping/reports/S_CustomerLedger.h"
#include "shipping/reports/S_CustomerProfitability.h"
#include "shipping/reports/S_CustPerfomRptDlg.h"
#include "shipping/reports/S_DailySalesRptDlg.h"
#include "shipping/reports/S_DeliveryList.h"
#include "shipping/reports/S_JobListRptDlg.h"
#include "shipping/reports/S_JobNAccRptDlg.h"
#include "shipping/reports/S_JobStatRptDlg.h"
#include "shipping/reports/S_JobHistory.h"
#include "shipping/reports/S_ProvisionsActualsReport.h"
#include "shipping/reports/S_SalesAnalysis.h"
#include "shipping/reports/S_SalesRanking.h"
#include "shipping/reports/S_SalesReport.h"
#include "shipping/reports/S_TonnageReport.h"

// A new screen needs its include above and one call here. The compiler checks the class but not
// the string, so renaming a class means changing its key by hand, along with whatever asks for the
// screen by that key.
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
    // A class and key of its own, beside the sales and cost analysis forms; the three keys differ
    // only in the middle, and a mistyped one would still compile.
    forms.RegisterScreen<TS_AnalysisForm>(QStringLiteral("TS_AnalysisForm"));
    forms.RegisterScreen<TS_TonnageReportForm>(QStringLiteral("TS_TonnageReportForm"));
    forms.RegisterScreen<TS_AWBStockReportForm>(QStringLiteral("TS_AWBStockReportForm"));
    forms.RegisterScreen<TS_AWBCSRForm>(QStringLiteral("TS_AWBCSRForm"));
    forms.RegisterScreen<TS_ProvisionsActualsReportForm>(QStringLiteral("TS_ProvisionsActualsReportForm"));
    forms.RegisterScreen<TS_DeliveryListForm>(QStringLiteral("TS_DeliveryListForm"));
    forms.RegisterScreen<TS_CustomerLedgerForm>(QStringLiteral("TS_CustomerLedgerForm"));
    forms.RegisterScreen<TS_SalesReportForm>(QStringLiteral("TS_SalesReportForm"));
    forms.RegisterScreen<TS_JobHistoryForm>(QStringLiteral("TS_JobHistoryForm"));
    forms.RegisterScreen<TS_SalesRankingForm>(QStringLiteral("TS_SalesRankingForm"));
    forms.RegisterScreen<TS_CustomerProfitabilityForm>(QStringLiteral("TS_CustomerProfitabilityForm"));
}
