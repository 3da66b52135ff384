// The post-dated cheque voucher of the financial-report module: its header and cheque lines and
// their print.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "app/shared/AmountInWords.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SystemProcs.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

// Sets up the header set, the line set that follows it, and the pipelines the report prints from.
// PrintVoucher_TypeB relies on this having run.
void TdmFinRpt::buildPdcSets()
{
    // The left join keeps a voucher whose account is not in ACMASTER; its name and prefix are then
    // null.
    UseAccountsConnection(cdsPDHead,
                          QStringLiteral("SELECT H.*, M.AC_NAME, M.PREFIX FROM PDHEAD H "
                                         "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
                                         "WHERE H.TRAN_CODE = :TRAN_CODE AND H.VOUCHER_NO = :VOUCHER_NO "
                                         "AND H.FIN_YR_CODE = :FIN_YR_CODE"));
    cdsPDHead.SetReadOnly(true);
    cdsPDHead.AddCalcField(QStringLiteral("numtowords"), FieldType::String, 400);
    cdsPDHead.OnCalcFields = [](ClientDataSet& set) {
        set.FieldByName(QStringLiteral("numtowords"))
            .SetAsString(AmountInWords(set.FieldByName(QStringLiteral("CURRENCY_CODE")).AsString(),
                                       set.FieldByName(QStringLiteral("FC_AMOUNT")).AsFloat()));
    };
    UseAccountsConnection(cdsPDDet, QStringLiteral("SELECT D.*, M.AC_NAME, M.PREFIX FROM PDDET D "
                                                   "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
                                                   "WHERE D.TRAN_CODE = :TRAN_CODE AND D.TRAN_NO = :TRAN_NO "
                                                   "ORDER BY D.SERIAL_NO"));
    cdsPDDet.SetReadOnly(true);
    // The lines take TRAN_CODE and TRAN_NO from the current header row, so they are never set by
    // hand. The header is looked up by VOUCHER_NO, and its row supplies the TRAN_NO.
    cdsPDDet.SetMasterSource(&cdsPDHead, QStringLiteral("TRAN_CODE;TRAN_NO"));
    pdcHeadPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsPDHead);
    pdcDetPipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsPDDet);
    // The report gets a plain pointer while the member keeps ownership, so the pipelines must live
    // as long as the report may print.
    PDCVchReport.setPipeline(QStringLiteral("PDCHeadPipeline"), pdcHeadPipeline_.get());
    PDCVchReport.setPipeline(QStringLiteral("PDCDetPipeline"), pdcDetPipeline_.get());
}

void TdmFinRpt::PrintVoucher_TypeB(int tranCode, int vchNo)
{
    // Cleared before anything can return, so a voucher that is not found does not leave the file
    // name of an earlier print.
    lastOutputFile_.clear();
    // Lines are closed before their header and opened after it, because they draw their keys from
    // the header row.
    CloseDataSet(cdsPDDet);
    CloseDataSet(cdsPDHead);
    cdsPDHead.SetParam(QStringLiteral("TRAN_CODE"), tranCode);
    cdsPDHead.SetParam(QStringLiteral("VOUCHER_NO"), vchNo);
    // Limits the search to the active year; the same voucher number in another year is not found.
    cdsPDHead.SetParam(QStringLiteral("FIN_YR_CODE"), accounts_.AC_ActiveFinYrCode());
    cdsPDHead.Open();
    cdsPDDet.Open();
    if (cdsPDHead.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    loadVoucherTemplate(PDCVchReport, VoucherLayoutTypeB);
    placeFooterRegions(PDCVchReport);
    // FindField gives null when the set has no such column, and the branch is then passed on as
    // empty text.
    const platform::db::Field* branch = cdsPDHead.FindField(QStringLiteral("BRANCH_CODE"));
    bindSharedPipelines(PDCVchReport, branch ? branch->AsString() : QString());
    const QString currency = cdsPDHead.FieldByName(QStringLiteral("CURRENCY_CODE")).AsString();
    // Comes after the template is loaded, so that the formats for the voucher's currency go on the
    // components that will be printed.
    SetReportDrCrFormats(currency, PDCVchReport);
    PrintVoucher(PDCVchReport, currency, QString(), QString());
}
