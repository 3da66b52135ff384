// The sets a voucher layout reads besides the header and its lines: the lines' sub-lines, the
// extra narration, the allocations of the lines and of the header, the print-template list, and
// the company, year, branch and signatory rows; and the events of the voucher pipelines.
#include "accounts/finrpt/dmFinRpt.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptVoucherFields.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/ReportComponents.h"

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The allocations of the voucher :VCH_TRAN_CODE / :VCH_TRAN_NO that settled something, with the
// allocated voucher, in the order the bills were raised.
QString allocationsSelect(const char* serialCondition)
{
    return QStringLiteral(
               "SELECT B.*, A.VOUCHER_NO, A.VOUCHER_DATE, A.DOC_CR_REF, A.DOC_CR_DATE, A.REF_DOC_NO, "
               "A.REF_DOC_DATE, A.CURRENCY_CODE, C.TRAN_ABBREV, B.APPL_FC_AMOUNT / NULLIF(B.CONV_FACTOR, 0) AS SAMOUNT "
               "FROM BILLALLO B JOIN TRANHEAD A ON A.TRAN_CODE = B.ALLOC_TRAN_CODE AND A.TRAN_NO = B.ALLOC_TRAN_NO "
               "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = A.TRAN_CODE "
               "WHERE B.TRAN_CODE = :VCH_TRAN_CODE AND B.TRAN_NO = :VCH_TRAN_NO AND B.APPL_AMOUNT > 0 AND %1 "
               "ORDER BY A.VOUCHER_DATE, A.TRAN_CODE, A.VOUCHER_NO")
        .arg(QLatin1String(serialCondition));
}

// The sub-line's amounts: quantity times rate, signed by its line's side as the line's are, and
// the tax of the line's rate on what adds to the voucher.
void calcSubLine(ClientDataSet& d)
{
    auto f = [&d](const char* name) -> platform::db::Field& { return d.FieldByName(QLatin1String(name)); };
    const int tranCode = f("TRAN_CODE").AsInteger();
    const QString drCr = f("LINE_DR_CR").AsString();
    const bool both = !f("QUANTITY").IsNull() && !f("AMOUNT").IsNull();
    const double net = both ? f("QUANTITY").AsFloat() * f("AMOUNT").AsFloat() : 0;
    if (both)
        f("netamount").SetAsFloat(net);
    const double amount = SignedVoucherAmount(tranCode, drCr, f("AMOUNT").AsFloat());
    f("aamount").SetAsFloat(amount);
    f("anetamount").SetAsFloat(SignedVoucherAmount(tranCode, drCr, net));
    if (amount > 0) {
        const double taxPerc = f("LINE_TAX_PERC").AsFloat();
        const double tax = taxPerc > 0 ? net * taxPerc / 100 : 0;
        f("atax_perc").SetAsFloat(taxPerc);
        f("atax_amount").SetAsFloat(tax);
        f("atotal_amount").SetAsFloat(net + tax);
    }
}

void readOnly(ClientDataSet& set, const QString& sql)
{
    UseAccountsConnection(set, sql);
    set.SetReadOnly(true);
}

} // namespace

void TdmFinRpt::buildVoucherDetailSets()
{
    // Every sub-line and allocation of the voucher is read at once; each line shows its own.
    readOnly(cdsTranDetDVchL,
             QStringLiteral("SELECT D.*, L.DR_CR AS LINE_DR_CR, COALESCE(T.TAX_PERC, 0) AS LINE_TAX_PERC "
                            "FROM TRANDETD D JOIN TRANDET L ON L.TRAN_CODE = D.TRAN_CODE AND L.TRAN_NO = D.TRAN_NO "
                            "AND L.SERIAL_NO = D.SERIAL_NO LEFT JOIN TAX T ON T.TAX_CODE = L.TAX_CODE "
                            "WHERE D.TRAN_CODE = :VCH_TRAN_CODE AND D.TRAN_NO = :VCH_TRAN_NO "
                            "ORDER BY D.SERIAL_NO, D.SUBKEY"));
    cdsTranDetDVchL.SetMasterSource(&cdsTranDetVchL, QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    for (const char* name : {"netamount", "aamount", "anetamount", "atax_perc", "atax_amount", "atotal_amount"})
        cdsTranDetDVchL.AddCalcField(QLatin1String(name), FieldType::Float);
    cdsTranDetDVchL.OnCalcFields = calcSubLine;

    readOnly(cdsAddlNarrVchL, QStringLiteral("SELECT * FROM ADDLNARR WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO"));
    cdsAddlNarrVchL.SetMasterSource(&cdsTranHeadVchL, QStringLiteral("TRAN_CODE;TRAN_NO"));

    readOnly(cdsBillAlloVchL, allocationsSelect("B.SERIAL_NO < 1000 - B.TRAN_CODE"));
    cdsBillAlloVchL.SetMasterSource(&cdsTranDetVchL, QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    readOnly(cdsBillAlloVchHL, allocationsSelect("B.SERIAL_NO = 1000 - B.TRAN_CODE"));
    cdsBillAlloVchHL.SetMasterSource(&cdsTranHeadVchL, QStringLiteral("TRAN_CODE;TRAN_NO"));

    readOnly(cdsAcRptTemplateL, QStringLiteral("SELECT * FROM RPTTEMPLATES WHERE PKGCODE = 'AC' "
                                               "ORDER BY SORTORDER, VCHRPTDESC"));
    readOnly(cdsFinYearVchL, QStringLiteral("SELECT * FROM FINYEAR WHERE FIN_YR_CODE = :FIN_YR_CODE"));
    readOnly(cdsBranchVchL, QStringLiteral("SELECT * FROM BRANCH WHERE BRANCH_CODE = :BRANCH_CODE"));

    const struct {
        const char* name;
        ClientDataSet& set;
        report::Report* report;  // null: every voucher report
    } pipelines[] = {{"TranDetDVchLPipeline", cdsTranDetDVchL, &AcVchReport},
                     {"AddlNarrVchLPipeline", cdsAddlNarrVchL, &AcVchReport},
                     {"BillAlloVchLPipeline", cdsBillAlloVchL, &AcVchReport},
                     {"BillAlloVchHLPipeline", cdsBillAlloVchHL, &AcVchReport},
                     {"FinYearPipeline", cdsFinYearVchL, nullptr},
                     {"BranchPipeline", cdsBranchVchL, nullptr}};
    for (const auto& p : pipelines) {
        voucherPipelines_.push_back(std::make_unique<report::ClientDataSetPipeline>(p.set));
        for (report::Report* r : {&AcVchReport, &PDCVchReport, &PJVVchReport})
            if (!p.report || p.report == r)
                r->setPipeline(QLatin1String(p.name), voucherPipelines_.back().get());
    }

    // The discount shows only for a voucher that has one.
    headPipeline_->onTraverse = [this](report::DataPipeline& head) {
        SetReportComponentVisible(QStringLiteral("DiscountRegion"), head.fieldValue(QStringLiteral("DISC_FC_AMOUNT")).toDouble() > 0,
                                  AcVchReport);
    };
}

void TdmFinRpt::openVoucherDetailSets(int tranCode, int tranNo)
{
    for (ClientDataSet* set : {&cdsTranDetDVchL, &cdsBillAlloVchL, &cdsBillAlloVchHL}) {
        CloseDataSet(*set);
        set->SetParam(QStringLiteral("VCH_TRAN_CODE"), tranCode);
        set->SetParam(QStringLiteral("VCH_TRAN_NO"), tranNo);
        set->Open();
    }
    CloseDataSet(cdsAddlNarrVchL);
    cdsAddlNarrVchL.Open();
}

void TdmFinRpt::closeVoucherDetailSets()
{
    for (ClientDataSet* set : {&cdsTranDetDVchL, &cdsAddlNarrVchL, &cdsBillAlloVchL, &cdsBillAlloVchHL})
        CloseDataSet(*set);
}

report::DataPipeline* TdmFinRpt::CompPipeline()
{
    if (!LoginDataMod)
        return nullptr;
    TdmAccounts::OpenWhenClosed(LoginDataMod->cdsCompany);
    return &LoginDataMod->plCompany;
}

void TdmFinRpt::bindSharedPipelines(report::Report& report, const QString& branchCode)
{
    CloseDataSet(cdsFinYearVchL);
    cdsFinYearVchL.SetParam(QStringLiteral("FIN_YR_CODE"), accounts_.AC_ActiveFinYrCode());
    cdsFinYearVchL.Open();
    CloseDataSet(cdsBranchVchL);
    cdsBranchVchL.SetParam(QStringLiteral("BRANCH_CODE"), branchCode);
    cdsBranchVchL.Open();
    report.setPipeline(QStringLiteral("CompPipeline"), CompPipeline());
    if (!LoginDataMod) {
        report.setPipeline(QStringLiteral("SignatoriesPipeline"), nullptr);
        return;
    }
    // The signed-in user's row, which the sign-in opened.
    if (!signatoriesPipeline_ || signatoriesOwner_ != LoginDataMod) {
        signatoriesPipeline_ = std::make_unique<report::ClientDataSetPipeline>(LoginDataMod->cdsSignatories);
        signatoriesOwner_ = LoginDataMod;
    }
    report.setPipeline(QStringLiteral("SignatoriesPipeline"), signatoriesPipeline_.get());
}

void TdmFinRpt::placeFooterRegions(report::Report& report)
{
    // Which page is the last is known once all are laid out: the engine places them then.
    for (report::ReportComponent* c : report.layout().componentsNamed(QStringLiteral("FooterRegion")))
        c->printOn = report::PageScope::NotLastPage;
    for (report::ReportComponent* c : report.layout().componentsNamed(QStringLiteral("FooterRegionLastPage")))
        c->printOn = report::PageScope::LastPage;
}
