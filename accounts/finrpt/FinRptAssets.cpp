// The asset schedule of the asset dialogs and the contract cost analysis of a job.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SystemProcs.h"

namespace {

// The title without control and non-ASCII characters.
QString printableTitle(const QString& title)
{
    // Keeps the codes 0x20 to 0x7E and drops the rest without a substitute, so "Büro 1" becomes
    // "Bro 1". A title wholly outside that range comes back empty.
    QString out;
    for (const QChar c : title)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += c;
    return out;
}

} // namespace

void TdmFinRpt::buildAssetSets()
{
    // The asset report gets only its layout here, because its rows belong to the calling dialog
    // and arrive with GenerateAssetReport. The contract cost report is wired completely and needs
    // just a job number later.
    AssetReport.setLayout(AssetLayout());
    // The estimated amount less every year's material and wages; NULL when the job has no year.
    UseAccountsConnection(
        cdsContCost,
        QStringLiteral(
            "SELECT J.JOB_NO, J.JOB_DESCRIPTION, J.CLIENTNAME, J.CONTRACTAMT, J.ESTIMATEDAMT, "
            "COALESCE(J.CONTVARIANCETOTAL, 0) + COALESCE(J.ESTVARIANCETOTAL, 0) AS VARIATION, "
            "COALESCE(J.CONTRACTAMT, 0) + COALESCE(J.CONTVARIANCETOTAL, 0) + COALESCE(J.ESTVARIANCETOTAL, 0) "
            "AS FINALCONTRACTAMT, E.ENGNAME, T.FIN_YR_CODE, T.MATERIAL, T.WAGES, T.PAYAPPAMT, T.RECVDAMT, T.RETAMT, "
            "COALESCE(T.MATERIAL, 0) + COALESCE(T.WAGES, 0) AS TOTALEXPENSES, "
            "J.ESTIMATEDAMT - SUM(T.MATERIAL + T.WAGES) OVER () AS VARIANCEAMT "
            "FROM JOB_DEPT J LEFT JOIN ENGINEER E ON E.ENGKEY = J.ENGKEY "
            "LEFT JOIN JOB_TRANS T ON T.JOB_NO = J.JOB_NO WHERE J.JOB_NO = :JOB_NO ORDER BY T.FIN_YR_CODE"));
    cdsContCost.SetReadOnly(true);
    ContCostAnalyzReport.setLayout(ContCostLayout());
    ContCostAnalyzReport.setPipeline(QStringLiteral("ContCostPipeline"), &pipelineOf(cdsContCost));
}

void TdmFinRpt::GenerateAssetReport(platform::db::ClientDataSet& cdsRptAsset, const QString& rptTitle)
{
    if (!cdsRptAsset.Active())
        cdsRptAsset.Open();
    // The member owns the pipeline while the report is given a plain pointer, so the pipeline has
    // to outlive the print. Both are replaced on every call, as each caller may bring another set.
    assetPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsRptAsset);
    AssetReport.setPipeline(QStringLiteral("AssetPipeline"), assetPipeline_.get());
    // This exit comes before DisableControls, so nothing has to be restored. The caller's set
    // stays open, even when it was opened here.
    if (cdsRptAsset.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    // The label shows the day before the start date: a start of 01/01/2024 prints "As on,
    // 31/12/2023".
    SetReportComponentText(QStringLiteral("DepAsOnLabel"),
                           QStringLiteral("As on, ") + accounts_.AC_TrStDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy")),
                           AssetReport);
    SetReportDrCrFormats(accounts_.AC_BaseCurrency(), AssetReport);
    // The caller's screen does not follow the rows the print walks.
    cdsRptAsset.DisableControls();
    // Controls are switched back on along both paths. Without the catch, a failing print would
    // leave the caller's screen frozen on its set.
    try {
        EmailReport(AssetReport, printableTitle(rptTitle), QString(), QString(), false);
    } catch (...) {
        cdsRptAsset.EnableControls();
        throw;
    }
    cdsRptAsset.EnableControls();
}

void TdmFinRpt::GenerateContCostAnalyzReport(const QString& jobNo)
{
    // Closed first so that Open runs the select again with the new job number instead of keeping
    // the previous job's rows.
    CloseDataSet(cdsContCost);
    cdsContCost.SetParam(QStringLiteral("JOB_NO"), jobNo);
    cdsContCost.Open();
    if (cdsContCost.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    // The window sum covers all rows, so each row holds the same variance and the first one is
    // enough. With 1000 estimated and yearly costs of 500 and 150, both rows carry 350 and the
    // label reads "350.000". NULL is shown as "0.000".
    const QVariant variance = cdsContCost.FieldByName(QStringLiteral("VARIANCEAMT")).Value();
    SetReportComponentText(QStringLiteral("VarianceLabel"),
                           QString::number(variance.isNull() ? 0.0 : variance.toDouble(), 'f', 3), ContCostAnalyzReport);
    SetReportDrCrFormats(accounts_.AC_BaseCurrency(), ContCostAnalyzReport);
    PrintReport(ContCostAnalyzReport, QStringLiteral("CONTRACT COST ANALYSIS"), false);
}
