// The chart-of-accounts report: the four levels of the chart, each read with one statement, and
// printed as nested drill-downs under their parents.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "platform/report/SubReport.h"

using report::DetailPipeline;

void TdmFinRpt::buildChartSets()
{
    UseAccountsConnection(cdsAcLevel1L, QStringLiteral("SELECT L1_CODE, L1_NAME, PL_BS, DR_CR FROM ACLEVE1 ORDER BY L1_CODE"));
    // Sorting by the parent code first keeps the children of one parent together, in the order of
    // their own codes. Levels 3 and 4 are sorted the same way.
    UseAccountsConnection(cdsAcLevel2L, QStringLiteral("SELECT L2_CODE, L2_NAME, PARENT_CODE FROM ACLEVEL2 "
                                                       "ORDER BY PARENT_CODE, L2_CODE"));
    UseAccountsConnection(cdsAcLevel3L, QStringLiteral("SELECT L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE FROM ACLEVEL3 "
                                                       "ORDER BY PARENT_CODE, L3_CODE"));
    UseAccountsConnection(cdsAcLevel4L, QStringLiteral("SELECT AC_CODE, AC_NAME, PARENT_CODE FROM ACMASTER "
                                                       "ORDER BY PARENT_CODE, AC_CODE"));
    for (auto* set : {&cdsAcLevel1L, &cdsAcLevel2L, &cdsAcLevel3L, &cdsAcLevel4L})
        set->SetReadOnly(true);
    // Each level is the detail of the one above by its parent code.
    auto& level1 = pipelineOf(cdsAcLevel1L);
    // Each detail is built on the detail pipeline above it, not on the bare set, so the filtering
    // runs down the chain and the levels must be created from top to bottom. The unique_ptr is
    // handed to keepPipeline, and the reference it returns serves as the next master.
    auto& level2 = keepPipeline(std::make_unique<DetailPipeline>(
        level1, pipelineOf(cdsAcLevel2L), std::vector<DetailPipeline::Link>{{QStringLiteral("L1_CODE"), QStringLiteral("PARENT_CODE")}}));
    auto& level3 = keepPipeline(std::make_unique<DetailPipeline>(
        level2, pipelineOf(cdsAcLevel3L), std::vector<DetailPipeline::Link>{{QStringLiteral("L2_CODE"), QStringLiteral("PARENT_CODE")}}));
    auto& level4 = keepPipeline(std::make_unique<DetailPipeline>(
        level3, pipelineOf(cdsAcLevel4L), std::vector<DetailPipeline::Link>{{QStringLiteral("L3_CODE"), QStringLiteral("PARENT_CODE")}}));
    COARpt.setLayout(ChartLayout());
    COARpt.setPipeline(QStringLiteral("AcLevel1Pipeline"), &level1);
    COARpt.setPipeline(QStringLiteral("AcLevel2Pipeline"), &level2);
    COARpt.setPipeline(QStringLiteral("AcLevel3Pipeline"), &level3);
    COARpt.setPipeline(QStringLiteral("AcLevel4Pipeline"), &level4);
}

void TdmFinRpt::PrintCOAReport(int acLevel)
{
    // All four sets are reopened for each print, so that accounts changed since the last one are
    // included.
    for (auto* set : {&cdsAcLevel1L, &cdsAcLevel2L, &cdsAcLevel3L, &cdsAcLevel4L})
        ReopenDataSet(*set);
    // Sets the flag on every drill-down of that name; if the layout has none, nothing happens.
    auto expand = [this](const char* subReport, bool expanded) {
        for (auto* drill : COARpt.layout().componentsNamedAs<report::SubReportComponent>(QLatin1String(subReport)))
            drill->expanded = expanded;
    };
    expand("Level2SubReport", true);
    // Level 0 opens the second level only, 1 adds the third and 2 adds the fourth. Any other value
    // leaves levels 3 and 4 as they stand in the layout, which keeps the flags of an earlier call.
    if (acLevel >= 0 && acLevel <= 2) {
        expand("Level3SubReport", acLevel >= 1);
        expand("Level4SubReport", acLevel >= 2);
    }
    PrintReport(COARpt, QStringLiteral("CHART OF ACCOUNTS"), true);
}
