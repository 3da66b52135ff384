/*
 * Builds in code the page layouts of the landscape ledger and the ledger summary. Components name
 * their pipeline and column by text only, so data reaches them once a run has set pipelines of
 * those names on the report. In the landscape ledger the period lines drive the groups and the
 * detail band, a second pipeline supplies the opening figures and account totals, and a third the
 * voucher lines opened from a narration. The summary draws on a single pipeline. Both use the same
 * small helpers to place captions, fields and amounts on fixed columns.
 */
#include "accounts/ledgers/LedgerLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {

// The last amount column ends exactly at this width: the balance stands at 258 and is 19 wide, 277
// in all. The summary's last column does the same with 161 + 29 = 190.
constexpr double landscapeWidth = 277;
constexpr double portraitWidth = 190;
// The tag is what tells a signed balance from a plain debit or credit when the formats are set, so
// a new balance column needs it too.
constexpr int balanceTag = 2;

// The lines of the period line's voucher.
std::unique_ptr<ReportLayout> voucherLines()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = LedgerLinesDrillDown;
    // The run binds this name to a pipeline linked to the current period line, so the band repeats
    // for that line's voucher alone.
    layout->pipeline = LedgDetPipeline;
    layout->detail.heightMm = 5;
    ReportBand& d = layout->detail;
    field(d, QStringLiteral("LineAcCode"), LedgDetPipeline, "AC_CODE", 30, 0, 22).font.setItalic(true);
    field(d, QStringLiteral("LineAcName"), LedgDetPipeline, "AC_NAME", 53, 0, 70).font.setItalic(true);
    field(d, QStringLiteral("LineNarration"), LedgDetPipeline, "NARRATION", 124, 0, 90).font.setItalic(true);
    // The first element fixes the tuple type for the list, 218.0 making the position a double. 218
    // and 238 are the debit and credit columns of the period lines, so a voucher's amounts stand
    // under them.
    for (const auto& [name, column, left] : {std::tuple{"LineDebit", "DEBIT", 218.0}, {"LineCredit", "CREDIT", 238.0}}) {
        auto& text = field(d, QLatin1String(name), LedgDetPipeline, column, left, 0, 19);
        text.alignment = Qt::AlignRight | Qt::AlignTop;
        // Three decimals whatever the currency: 1234.5 prints as 1,234.500.
        text.displayFormat = QStringLiteral("#,0.000");
        text.font.setItalic(true);
    }
    return layout;
}

// Places an ordinary amount and then replaces its tag; the component is returned so that the
// caller can still change its font.
DBTextComponent& balance(ReportBand& band, const QString& name, const QString& pipeline, const char* column,
                         double left, double top, double width = 19)
{
    auto& text = amount(band, name, pipeline, column, left, top, width);
    text.tag = balanceTag;
    return text;
}

} // namespace

// Both formats share the account group, the amounts and the drill-down; only the columns between
// the voucher number and the debit differ. With the cheque, the department and job give up their
// room and the narration runs from 86 to 217.
std::unique_ptr<ReportLayout> LandscapeLedgerLayout(bool chequeColumns)
{
    auto layout = listLayout(chequeColumns ? QStringLiteral("rptLedger1") : QStringLiteral("rptLedger"), LedgMasPipeline,
                             true, 46);
    // The label starts empty and is filled by name; spanning the full width makes its text centre
    // on the page.
    label(layout->pageHeader, QStringLiteral("FromToLabel"), QString(), 0, 30, landscapeWidth).alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    // Each caption repeats the left edge and width of its detail field below, so a column moved
    // here has to be moved there as well.
    if (chequeColumns)
        captionRow(layout->pageHeader,
                   {{"DateCaption", "Date", 0, 20},          {"VoucherCaption", "Voucher#", 21, 24},
                    {"ChqNoCaption", "Chq.No.", 46, 20},     {"ChqDateCaption", "Chq.Date", 67, 18},
                    {"NarrationCaption", "Narration", 86, 131}, {"DebitCaption", "Debit", 218, 19, true},
                    {"CreditCaption", "Credit", 238, 19, true}, {"BalanceCaption", "Balance", 258, 19, true}},
                   39);
    else
        captionRow(layout->pageHeader,
                   {{"DateCaption", "Date", 0, 20},          {"VoucherCaption", "Voucher#", 21, 24},
                    {"RefCaption", "Ref. #", 46, 22},        {"RefDateCaption", "Ref. Date", 69, 18},
                    {"NarrationCaption", "Narration", 88, 95}, {"DeptCaption", "Dept", 184, 14},
                    {"JobCaption", "Job", 199, 18},          {"DebitCaption", "Debit", 218, 19, true},
                    {"CreditCaption", "Credit", 238, 19, true}, {"BalanceCaption", "Balance", 258, 19, true}},
                   39);

    // A new group starts when AC_CODE changes from one row to the next, so an account's period
    // lines must arrive together or its header and totals print more than once.
    ReportGroup& group = layout->addGroup(QStringLiteral("AcCodeGroup"), QStringLiteral("AC_CODE"));
    // Room for the 7 mm header and three 6 mm lines (25 mm), so that a header is not left alone at
    // the foot of a page.
    group.newPageThresholdMm = 25.4;
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("GroupAcCode"), LedgMasPipeline, "AC_CODE", 0, 1, 20).font.setBold(true);
    field(group.header, QStringLiteral("GroupAcName"), LedgMasPipeline, "AC_NAME", 21, 1, 64).font.setBold(true);
    // The opening figures come from another pipeline than the group itself, which must stand on
    // the group's account when the header and the footer print.
    field(group.header, QStringLiteral("OpNarration"), LedgOpbPipeline, "NARRATION", 88, 1, 95).font.setItalic(true);
    amount(group.header, QStringLiteral("OpDebit"), LedgOpbPipeline, "DEBIT", 218, 1, 19);
    amount(group.header, QStringLiteral("OpCredit"), LedgOpbPipeline, "CREDIT", 238, 1, 19);
    balance(group.header, QStringLiteral("OpBalance"), LedgOpbPipeline, "AAMOUNT", 258, 1);

    group.footer.heightMm = 13;
    label(group.footer, QStringLiteral("CurrDrCaption"), QStringLiteral("Current Debit:"), 120, 1, 30);
    // Summed from the period lines and reset for each account, unlike TOTALDEBIT and TOTALCREDIT
    // beside it, which arrive ready in the opening row.
    total(group.footer, QStringLiteral("CurrDebit"), LedgMasPipeline, "DEBIT", group.name, 151, 1, 30);
    label(group.footer, QStringLiteral("CurrCrCaption"), QStringLiteral("Current Credit:"), 120, 7, 30);
    total(group.footer, QStringLiteral("CurrCredit"), LedgMasPipeline, "CREDIT", group.name, 151, 7, 30);
    amount(group.footer, QStringLiteral("TotalDebit"), LedgOpbPipeline, "TOTALDEBIT", 218, 1, 19).font.setBold(true);
    amount(group.footer, QStringLiteral("TotalCredit"), LedgOpbPipeline, "TOTALCREDIT", 238, 1, 19).font.setBold(true);
    // Not a sum: BALANCE runs from line to line, so the account's last line holds the closing
    // balance.
    balance(group.footer, QStringLiteral("LastBalance"), LedgMasPipeline, "BALANCE", 258, 1).font.setBold(true);

    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("VoucherDate"), LedgMasPipeline, "VOUCHER_DATE", 0, 0.5, 20).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    // The abbreviation and the number share the one voucher caption: 21 + 8 = 29, where the number
    // starts, and 29 + 16 = 45, where the caption ends.
    field(d, QStringLiteral("TranAbbrev"), LedgMasPipeline, "TRAN_ABBREV", 21, 0.5, 8);
    field(d, QStringLiteral("VoucherNo"), LedgMasPipeline, "VOUCHER_NO", 29, 0.5, 16);
    // Takes the field's name from whichever format is built, for the drill-down below to refer to.
    QString narration;
    if (chequeColumns) {
        field(d, QStringLiteral("ChequeNo"), LedgMasPipeline, "CHEQUE_NO", 46, 0.5, 20);
        field(d, QStringLiteral("ChequeDate"), LedgMasPipeline, "CHEQUE_DATE", 67, 0.5, 18).displayFormat =
            QStringLiteral("dd/mm/yyyy");
        narration = field(d, QStringLiteral("Narration"), LedgMasPipeline, "NARRATION", 86, 0.5, 131).name;
    } else {
        field(d, QStringLiteral("RefDocNo"), LedgMasPipeline, "REF_DOC_NO", 46, 0.5, 22);
        field(d, QStringLiteral("RefDocDate"), LedgMasPipeline, "REF_DOC_DATE", 69, 0.5, 18).displayFormat =
            QStringLiteral("dd/mm/yyyy");
        narration = field(d, QStringLiteral("Narration"), LedgMasPipeline, "NARRATION", 88, 0.5, 95).name;
        field(d, QStringLiteral("DeptCode"), LedgMasPipeline, "DEPTCODE", 184, 0.5, 14);
        field(d, QStringLiteral("JobNo"), LedgMasPipeline, "JOB_NO", 199, 0.5, 18);
    }
    amount(d, QStringLiteral("Debit"), LedgMasPipeline, "DEBIT", 218, 0.5, 19);
    amount(d, QStringLiteral("Credit"), LedgMasPipeline, "CREDIT", 238, 0.5, 19);
    balance(d, QStringLiteral("Balance"), LedgMasPipeline, "BALANCE", 258, 0.5);
    // Starts at 6, the lower edge of the period line, and is 5 high like the band of the voucher
    // lines.
    auto& lines = d.add<SubReportComponent>(LedgerLinesDrillDown, QRectF(0, 6, landscapeWidth, 5));
    lines.drillDown = narration;
    lines.layout = voucherLines();
    return layout;
}

// One detail line per row and no groups, with the totals in the summary band.
std::unique_ptr<ReportLayout> LedgerSummaryLayout()
{
    const QString pipe = LedgerSummaryPipeline;
    auto layout = listLayout(QStringLiteral("rptLedgerSummary"), pipe, false, 48);
    ReportBand& head = layout->pageHeader;
    label(head, QStringLiteral("FromTo"), QString(), 0, 30, portraitWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    captionRow(head,
               {{"AcCodeCaption", "A/c Code", 0, 22},
                {"AcNameCaption", "A/c Name", 23, 75},
                {"OpeningCaption", "Opening", 99, 30, true},
                {"CurrentCaption", "Current", 130, 30, true},
                {"ClosingCaption", "Closing", 161, 29, true}},
               36);
    // Small empty labels under the three captions, to be filled by name. Each is widened by 10 to
    // the left and keeps its right edge: 99 - 10 = 89, and 89 + 40 = 129 = 99 + 30.
    for (const auto& [name, left, width] :
         {std::tuple{"lblOp", 99.0, 30.0}, {"lblCur", 130.0, 30.0}, {"lblClosing", 161.0, 29.0}}) {
        auto& below = label(head, QLatin1String(name), QString(), left - 10, 42, width + 10);
        below.alignment = Qt::AlignRight | Qt::AlignTop;
        below.font.setPointSize(7);
    }
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("AcCode"), pipe, "AC_CODE", 0, 0.5, 22);
    field(d, QStringLiteral("AcName"), pipe, "AC_NAME", 23, 0.5, 75);
    balance(d, QStringLiteral("OpBal"), pipe, "OP_BAL", 99, 0.5, 30);
    balance(d, QStringLiteral("CurBal"), pipe, "cur_bal", 130, 0.5, 30);
    balance(d, QStringLiteral("ClBal"), pipe, "BALANCE", 161, 0.5, 29);
    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("TotalCaption"), QStringLiteral("Total"), 23, 1, 40).font.setBold(true);
    // With no group name the total runs over the whole report. It is signed like its column, so it
    // takes the balance tag too.
    total(layout->summary, QStringLiteral("OpTotal"), pipe, "OP_BAL", {}, 99, 1, 30).tag = balanceTag;
    total(layout->summary, QStringLiteral("CurTotal"), pipe, "cur_bal", {}, 130, 1, 30).tag = balanceTag;
    total(layout->summary, QStringLiteral("ClTotal"), pipe, "BALANCE", {}, 161, 1, 29).tag = balanceTag;
    return layout;
}
