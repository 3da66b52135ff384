/*
 * Turns the dialog's criteria into one query and prints what it returns. GeneratePDTrans joins
 * fixed SQL pieces chosen by kind and page, binds the matching parameters and opens cdsPDTrans.
 * Print lays out the rows that the dataset already holds, reached through pipeline_, and does not
 * read them again. So GeneratePDTrans has to run first, and Print should get the same criteria,
 * because it builds the title and the criteria line from its own argument and not from the query.
 */
#include "accounts/vouchers/PdcTransList.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportFormats.h"
#include "platform/db/DateFormat.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

using namespace pdc_report;
using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Used twice: as the name of the built-in layout and, with ".rtm" added, as the template's file
// name. Changing it would stop existing templates from being found.
const QString LayoutName = QStringLiteral("PDTransReport");
// The layout's fields name their data source by this text and Print registers pipeline_ under it,
// so both have to use the same constant.
const QString Pipe = QStringLiteral("PDTransPipeline");
// Letter is 279.4 mm wide in landscape; less two margins of 6.35 that leaves 266.7, rounded down.
// The last column fills it exactly: 258 + 8 = 266.
constexpr double Width = 266;  // landscape Letter inside margins of 6.35 mm

// The receipts and payments entered as post-dated, by their rows on accounts that keep bills; their
// bank is the first of their rows on an account that does not.
const QString postDatedPart = QStringLiteral(
    "SELECT L.VOUCHER_NO, CAST(L.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, K.AC_CODE AS HAC_CODE, L.REF_DOC_NO, "
    "L.DOC_CR_REF, CAST(L.REF_DOC_DATE AS DATE) AS REF_DOC_DATE, L.CURRENCY_CODE, L.CHEQUE_NO, "
    "CAST(L.CHEQUE_DATE AS DATE) AS CHEQUE_DATE, CAST(L.DUE_DATE AS DATE) AS EFFECT_DATE, L.BANK, L.JOB_NO, "
    "L.AC_CODE, L.AC_NAME, L.FC_AMOUNT, L.DEPTCODE, L.NARRATION, "
    "CAST(CASE WHEN L.TRAN_CODE = 3 THEN 'R' ELSE 'P' END AS VARCHAR(1)) AS SUBGROUP_TYPE, "
    "CAST('N' AS VARCHAR(1)) AS POSTED "
    "FROM VI_LEDGER L LEFT JOIN VI_LEDGER K ON K.TRAN_CODE = L.TRAN_CODE AND K.TRAN_NO = L.TRAN_NO AND K.SERIAL_NO = "
    "(SELECT MIN(X.SERIAL_NO) FROM VI_LEDGER X WHERE X.TRAN_CODE = L.TRAN_CODE AND X.TRAN_NO = L.TRAN_NO "
    "AND COALESCE(X.BILL_ALLOCATION, 'N') <> 'Y') "
    "WHERE L.TRAN_CODE IN (3, 4) AND L.TRAN_TYPE = 'P' AND L.BILL_ALLOCATION = 'Y' AND L.FIN_YR_CODE = :FIN_YR_CODE ");

// UNION ALL matches columns by position and takes their names from the first SELECT, so these 18
// columns have to keep the order and the types of postDatedPart. The third one, H.AC_CODE,
// therefore comes back as HAC_CODE. The text ends in a comma because each part that uses it adds
// its own POSTED as column 19.
const QString lineColumns = QStringLiteral(
    "SELECT H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE), H.AC_CODE, H.REF_DOC_NO, H.DOC_CR_REF, "
    "CAST(H.REF_DOC_DATE AS DATE), H.CURRENCY_CODE, D.CHEQUE_NO, CAST(D.CHEQUE_DATE AS DATE), "
    "CAST(D.EFFECT_DATE AS DATE), D.BANK, D.JOB_NO, D.AC_CODE, M.AC_NAME, D.FC_AMOUNT, D.DEPTCODE, D.NARRATION, "
    "L3.SUBGROUP_TYPE, ");

// The cheque lines of post-dated cheque vouchers, which may still be due from an earlier year.
const QString chequeLinePart = lineColumns + QStringLiteral(
    "D.POSTED FROM PDHEAD H JOIN PDDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.TRAN_STATUS <> 'C' AND H.FIN_YR_CODE <= :FIN_YR_CODE "
    "AND (:ALL_POSTED = 1 OR D.POSTED = :POSTED) ");

// The cheques of receipts and payments; those still post-dated are the first part's rows already.
const QString voucherLinePart = lineColumns + QStringLiteral(
    "CAST('N' AS VARCHAR(1)) FROM TRANHEAD H JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE LEFT JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.TRAN_STATUS <> 'C' AND H.FIN_YR_CODE = :FIN_YR_CODE "
    "AND COALESCE(H.TRAN_TYPE, 'N') <> 'P' ");

// With ALL_BANKS = 1 the comparison is switched off, so the query text is the same for one bank
// and for all. It names the alias H, which exists only in the second SELECT of the union.
const QString bankFilter = QStringLiteral("AND (:ALL_BANKS = 1 OR H.AC_CODE = :BANK) ");

// The page's filter of each part and the order of the whole list (by column position; the cheque
// number last, so that a list prints the same every time).
struct PageSql {
    // Added to postDatedPart, so it may use the alias L.
    const char* postDated;
    // Added after bankFilter to the cheque or voucher lines, so it may use H, D, M and L3.
    const char* lines;
    // Positions count the columns of the union: 1 voucher number, 2 voucher date, 8 cheque number,
    // 9 cheque date, 13 line account.
    const char* order;
};

// Each filter begins with AND and ends with a space, because it is appended to a WHERE clause that
// is already complete. The parameters named here have to be bound in the matching branch of
// GeneratePDTrans.
PageSql pageSql(Page page)
{
    switch (page) {
    case Page::List:
        // The cast drops a time of day, so a voucher entered during the last day of the range
        // still counts as within it. The order is voucher date, voucher number, cheque number.
        return {"AND CAST(L.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE ",
                "AND CAST(H.VOUCHER_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE ", "ORDER BY 2, 1, 8"};
    case Page::DueOnDate:
        return {"AND CAST(L.CHEQUE_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE ",
                "AND CAST(D.CHEQUE_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE ", "ORDER BY 9, 1, 8"};
    case Page::Partywise:
        // Sorting by 13, 9, 8 keeps the lines of one account together, by cheque date within the
        // account.
        return {"AND CAST(L.CHEQUE_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE ",
                "AND CAST(D.CHEQUE_DATE AS DATE) BETWEEN :FROM_DATE AND :TO_DATE "
                "AND (:ALL_PARTIES = 1 OR L3.SUBGROUP_TYPE = :PARTY_TYPE) ",
                "ORDER BY 13, 9, 8"};
    case Page::ChequeNo:
        break;
    }
    // Reached from the cheque-number page by the break above. The bounds are compared as text, so
    // a range from "1" to "2" also takes in "1000", while "9" lies outside "10" to "20".
    return {"AND L.CHEQUE_NO BETWEEN :CHEQUE_FROM AND :CHEQUE_TO AND (:BANK_WISE = 0 OR L.BANK = :BANK_TEXT) ",
            "AND D.CHEQUE_NO BETWEEN :CHEQUE_FROM AND :CHEQUE_TO AND (:BANK_WISE = 0 OR D.BANK = :BANK_TEXT) ",
            "ORDER BY 8"};
}

// Decides two things that have to agree: which second part listSql takes, and whether
// GeneratePDTrans binds ALL_POSTED and POSTED, which only chequeLinePart names.
bool chequeVoucherKind(Kind kind)
{
    return kind == Kind::PdcReceipts || kind == Kind::PdcIssues;
}

// The order of the pieces matters: the bank and page filters extend the WHERE of the second
// SELECT, and ORDER BY has to close the whole union. UNION ALL keeps rows that are alike in all
// columns, so two equal cheque lines both print and both count in the total.
QString listSql(const Criteria& c)
{
    const PageSql page = pageSql(c.page);
    return postDatedPart + QLatin1String(page.postDated) + QStringLiteral("UNION ALL ") +
           (chequeVoucherKind(c.kind) ? chequeLinePart : voucherLinePart) + bankFilter + QLatin1String(page.lines) +
           QLatin1String(page.order);
}

using finrpt::field;
using finrpt::label;

// Measures are in millimetres. The captions and the detail fields repeat the same left edges and
// widths, so a column that is moved or widened has to change in both places, and its neighbours
// with it.
std::unique_ptr<report::ReportLayout> pdTransLayout()
{
    auto layout = std::make_unique<report::ReportLayout>();
    layout->name = LayoutName;
    layout->pipeline = Pipe;
    layout->page.paper = QPageSize::Letter;
    layout->page.orientation = QPageLayout::Landscape;
    layout->page.marginsMm = QMarginsF(6.35, 6.35, 6.35, 6.35);
    report::ReportBand& head = layout->pageHeader;
    head.heightMm = 42;
    finrpt::companyHeader(head, Width);
    head.add<report::ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    // Stays blank here; Print fills it by its name, "Criteria".
    label(head, QStringLiteral("Criteria"), QString(), 0, 29, Width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    finrpt::captionRow(head,
                       {{"LblVchNo", "Vch #", 0, 14},
                        {"LblDate", "Date", 15, 18},
                        {"LblAcCode", "A/c Code", 34, 17},
                        {"LblAcName", "A/c Name", 52, 44},
                        {"LblNarration", "Narration", 97, 56},
                        {"LblDept", "Dept", 154, 14},
                        {"LblJob", "Job #", 169, 20},
                        {"LblChqNo", "Chq #", 190, 16},
                        {"LblChqDate", "Chq.Date", 207, 18},
                        {"LblBank", "Bank", 226, 14},
                        {"LblAmount", "Amount", 241, 16, true},
                        {"LblPosted", "Posted", 258, 8}},
                       36);
    report::ReportBand& d = layout->detail;
    d.heightMm = 6;
    const QString dateFormat = QStringLiteral("dd/mm/yyyy");
    field(d, QStringLiteral("VoucherNo"), Pipe, "VOUCHER_NO", 0, 0.5, 14);
    field(d, QStringLiteral("VoucherDate"), Pipe, "VOUCHER_DATE", 15, 0.5, 18).displayFormat = dateFormat;
    field(d, QStringLiteral("AcCode"), Pipe, "AC_CODE", 34, 0.5, 17);
    for (auto [name, column, left, width] : {std::tuple{"AcName", "AC_NAME", 52.0, 44.0},
                                             std::tuple{"Narration", "NARRATION", 97.0, 56.0}}) {
        // Name and narration may be longer than their columns. They wrap and stretch downwards
        // instead of being cut off at the band's 6 mm.
        auto& text = field(d, QLatin1String(name), Pipe, column, left, 0.5, width);
        text.wordWrap = true;
        text.stretch = true;
    }
    field(d, QStringLiteral("DeptCode"), Pipe, "DEPTCODE", 154, 0.5, 14);
    field(d, QStringLiteral("JobNo"), Pipe, "JOB_NO", 169, 0.5, 20);
    field(d, QStringLiteral("ChequeNo"), Pipe, "CHEQUE_NO", 190, 0.5, 16);
    field(d, QStringLiteral("ChequeDate"), Pipe, "CHEQUE_DATE", 207, 0.5, 18).displayFormat = dateFormat;
    field(d, QStringLiteral("Bank"), Pipe, "BANK", 226, 0.5, 14);
    finrpt::amount(d, QStringLiteral("Amount"), Pipe, "FC_AMOUNT", 241, 0.5, 16);
    // Reads the calculated field set up in the constructor, not the POSTED column itself.
    field(d, QStringLiteral("Posted"), Pipe, "postedmark", 258, 0.5, 8).alignment = Qt::AlignHCenter | Qt::AlignTop;

    report::ReportBand& s = layout->summary;
    s.heightMm = 8;
    label(s, QStringLiteral("LblTotal"), QStringLiteral("Total"), 207, 1.5, 30).font.setBold(true);
    // The box ends at 231 + 26 = 257, the same right edge as the Amount column at 241 + 16, but it
    // is 10 mm wider to leave room for a larger figure.
    auto& sum = finrpt::total(s, QStringLiteral("TotalAmount"), Pipe, "FC_AMOUNT", {}, 231, 1.5, 26);
    sum.font.setBold(true);
    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, Width);
    return layout;
}

// A null date gives an empty text, so the criteria line would then show a gap in its place.
QString shown(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

} // namespace

// The result is bound as TRAN_CODE for the second part of the union. Codes 3 and 4 are also the
// ones postDatedPart reads, where 3 is marked 'R' and 4 'P'.
int pdc_report::TranCode(Kind kind)
{
    switch (kind) {
    case Kind::PdcReceipts:
        return 8;
    case Kind::PdcIssues:
        return 9;
    case Kind::Receipts:
        return 3;
    case Kind::Payments:
        break;
    }
    return 4;
}

QString pdc_report::Title(Kind kind)
{
    switch (kind) {
    case Kind::PdcReceipts:
        return QStringLiteral("PDR TRANSACTION LIST");
    case Kind::PdcIssues:
        return QStringLiteral("PDI TRANSACTION LIST");
    case Kind::Receipts:
        return QStringLiteral("CHEQUES RECEIVED LIST");
    case Kind::Payments:
        break;
    }
    return QStringLiteral("CHEQUE ISSUED LIST");
}

// Follows the same grouping as pageSql: the date pages print from and to, the last page its cheque
// bounds. Bounds "100" and "200" give "Chq.Nos. From 100 to 200". Bank, posting state and parties
// are not part of the text.
QString pdc_report::CriteriaLine(const Criteria& c)
{
    switch (c.page) {
    case Page::List:
        return QStringLiteral("Vch. From ") + shown(c.from) + QStringLiteral(" to ") + shown(c.to);
    case Page::DueOnDate:
    case Page::Partywise:
        return QStringLiteral("Chq.Date. From ") + shown(c.from) + QStringLiteral(" to ") + shown(c.to);
    case Page::ChequeNo:
        break;
    }
    return QStringLiteral("Chq.Nos. From ") + c.chequeFrom + QStringLiteral(" to ") + c.chequeTo;
}

TPdcTransList::TPdcTransList()
{
    // The command text is left to GeneratePDTrans, since it depends on the criteria.
    UseAccountsConnection(cdsPDTrans, QString());
    cdsPDTrans.SetReadOnly(true);
    // Three characters are just enough for "[x]" and "[ ]".
    cdsPDTrans.AddCalcField(QStringLiteral("postedmark"), FieldType::String, 3);
    cdsPDTrans.OnCalcFields = [](ClientDataSet& set) {
        // The value is trimmed before the comparison, so a padded "Y" still counts. Anything else,
        // an empty value included, shows as not posted.
        set.FieldByName(QStringLiteral("postedmark"))
            .SetAsString(set.FieldByName(QStringLiteral("POSTED")).AsString().trimmed() == QLatin1String("Y")
                             ? QStringLiteral("[x]")
                             : QStringLiteral("[ ]"));
    };
    // The pipeline works on cdsPDTrans by reference. It is declared after the dataset in the class
    // and is therefore destroyed before it; keep that order.
    pipeline_ = std::make_unique<report::ClientDataSetPipeline>(cdsPDTrans);
    PDTransReport.documentName = QStringLiteral("Post Dated Cheques");
}

// Defined here and not in the header, because the unique_ptr needs the complete pipeline type to
// delete it and the header only declares that type.
TPdcTransList::~TPdcTransList() = default;

// Closes the previous list, sets the new text, binds exactly the parameters which that text names,
// and opens it. The result false means that the query ran but found no rows.
bool TPdcTransList::GeneratePDTrans(const Criteria& c)
{
    CloseDataSet(cdsPDTrans);
    cdsPDTrans.SetCommandText(listSql(c));
    const auto param = [this](const char* name, const QVariant& value) { cdsPDTrans.SetParam(QLatin1String(name), value); };
    param("FIN_YR_CODE", dmAccounts().AC_ActiveFinYrCode());
    param("TRAN_CODE", TranCode(c.kind));
    // BANK is bound even for all banks, because the text names it in any case. The "*" then has no
    // effect, since ALL_BANKS = 1 already satisfies the condition.
    param("ALL_BANKS", c.bank == AllBanks ? 1 : 0);
    param("BANK", c.bank);
    if (chequeVoucherKind(c.kind)) {
        param("ALL_POSTED", c.posted == Posted::Both ? 1 : 0);
        // For Both this binds "N", which does not matter because ALL_POSTED is 1.
        param("POSTED", c.posted == Posted::Posted ? QStringLiteral("Y") : QStringLiteral("N"));
    }
    if (c.page == Page::ChequeNo) {
        param("CHEQUE_FROM", c.chequeFrom);
        param("CHEQUE_TO", c.chequeTo);
        param("BANK_WISE", c.bankWise ? 1 : 0);
        param("BANK_TEXT", c.bankText);
    } else {
        // Shared by the three date pages; whether the dates are voucher or cheque dates is settled
        // by the text from pageSql.
        param("FROM_DATE", c.from);
        param("TO_DATE", c.to);
    }
    if (c.page == Page::Partywise) {
        param("ALL_PARTIES", c.parties == Parties::Both ? 1 : 0);
        // Creditors are "P" and debtors "R". Both also binds "R", but ALL_PARTIES = 1 makes the
        // comparison irrelevant.
        param("PARTY_TYPE", c.parties == Parties::Creditors ? QStringLiteral("P") : QStringLiteral("R"));
    }
    cdsPDTrans.Open();
    return !cdsPDTrans.IsEmpty();
}

// The built-in layout is set afresh on each call, then a template may replace it. The pipeline and
// the texts come after that, so that they reach whichever layout is finally in use.
void TPdcTransList::Print(const Criteria& c)
{
    PDTransReport.setLayout(pdTransLayout());
    if (!gvACReportsPath.isEmpty())
        PDTransReport.loadTemplate(gvACReportsPath, LayoutName + QStringLiteral(".rtm"));
    PDTransReport.setPipeline(Pipe, pipeline_.get());
    SetReportComponentText(QStringLiteral("Criteria"), CriteriaLine(c), PDTransReport);
    SetReportCompanyLogo(PDTransReport);
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), PDTransReport);
    EmailReport(PDTransReport, Title(c.kind), QString(), QString(), false);
}
