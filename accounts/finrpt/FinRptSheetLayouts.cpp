/*
 * Builds four printed layouts: a ledger with its lines, two transaction lists and a job cost
 * sheet. A public function takes a base layout from LedgerLayout1 or listLayout, adds bands,
 * groups and nested lists in millimetre positions, and hands the finished layout to the caller
 * through a unique_ptr. No data is read here: a component holds only a pipeline name and a column
 * name, and rows arrive once a pipeline is bound under exactly that name, as buildTransListSets
 * does for the transaction lists. Captions and fields repeat the same positions by hand, so a
 * moved column has to be changed in both places.
 */
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"

#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {

// The hand-set columns of the portrait layouts run up to this width, for example 158 + 32, 165 +
// 25 and 146 + 44 are all 190; a wider column has to take its millimetres from a neighbour.
constexpr double portraitWidth = 190;
constexpr double landscapeWidth = 277;

// The per-account summary of a transaction list with its debit and credit totals.
void accountSummary(ReportBand& band, const QString& caption)
{
    // Same name as the one buildTransListSets binds to the per-account set. The nested list walks
    // the accounts on this pipeline, apart from the vouchers the surrounding layout walks.
    const QString pipe = QStringLiteral("AcTransSummPipeline");
    band.heightMm = 14;
    ReportLayout& summary = summaryList(band, QStringLiteral("AcTransSummSubReport"), caption, 1, portraitWidth);
    summary.pipeline = pipe;
    summary.title.heightMm = 6;
    captionRow(summary.title,
               {{"SummCodeCaption", "A/c Code", 0, 22}, {"SummNameCaption", "A/c Name", 23, 100},
                {"SummDebitCaption", "Debit", 124, 32, true}, {"SummCreditCaption", "Credit", 158, 32, true}},
               0.5);
    summary.detail.heightMm = 6;
    // Left and width follow the caption row above: 0/22, 23/100, 124/32 and 158/32.
    field(summary.detail, QStringLiteral("SummAcCode"), pipe, "AC_CODE", 0, 0.5, 22);
    field(summary.detail, QStringLiteral("SummAcName"), pipe, "AC_NAME", 23, 0.5, 100);
    amount(summary.detail, QStringLiteral("SummDebit"), pipe, "DRAMT", 124, 0.5, 32);
    amount(summary.detail, QStringLiteral("SummCredit"), pipe, "CRAMT", 158, 0.5, 32);
    summary.summary.heightMm = 7;
    label(summary.summary, QStringLiteral("SummTotalCaption"), QStringLiteral("Total"), 23, 1, 50).font.setBold(true);
    // The group name is empty because this total runs over the whole list and not over one group.
    // DRAMT and CRAMT both arrive without a sign, a credit of 200 being 200 in CRAMT, so the two
    // columns add up separately.
    total(summary.summary, QStringLiteral("SummDebitTotal"), pipe, "DRAMT", {}, 124, 1, 32).font.setBold(true);
    total(summary.summary, QStringLiteral("SummCreditTotal"), pipe, "CRAMT", {}, 158, 1, 32).font.setBold(true);
}

// A group per voucher type on pages of its own, headed by the type's name, with the total of the
// type's net amounts.
ReportGroup& voucherTypeGroup(ReportLayout& layout, const QString& pipe, double totalLeft)
{
    // A group ends when TRAN_CODE changes from one row to the next, so the rows must come sorted
    // by it, as the voucher list's select does first of all. A select put in its place has to keep
    // that order, or one type would be split over several groups, pages and totals.
    ReportGroup& group = layout.addGroup(QStringLiteral("TranCodeGroup"), QStringLiteral("TRAN_CODE"));
    group.startNewPage = true;
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("TranNameAc"), pipe, "tran_name_ac", 0, 1, 120).font.setBold(true);
    group.footer.heightMm = 7;
    // The caption ends 2 mm before the amount: with totalLeft 165 it runs from 125 to 163, and the
    // amount takes the remaining 190 - 165 = 25 mm.
    label(group.footer, QStringLiteral("TranTotalCaption"), QStringLiteral("Total"), totalLeft - 40, 1, 38).font.setBold(true);
    // Passing the group's name makes this a total per voucher type. The column is signed, debit
    // positive, so the sides offset each other: a debit of 100 and a credit of 30 give 70.
    total(group.footer, QStringLiteral("TranNetTotal"), pipe, "netdrcramt", group.name, totalLeft, 1, portraitWidth - totalLeft)
        .font.setBold(true);
    return group;
}

// Number, date, account code and name of the listed voucher, on a row of the band.
void voucherColumns(ReportBand& band, const QString& pipe, double top, double nameWidth)
{
    // The caller picks nameWidth to end just before its next column: 45 ends at 104 ahead of the
    // narration at 105, and 90 ends at 149 ahead of the amount at 150.
    field(band, QStringLiteral("VchNo"), pipe, "VOUCHER_NO", 0, top, 16);
    // In this display format mm is the month, whereas QDate::toString, used for the voucher's date
    // text, needs MM for it.
    field(band, QStringLiteral("VchDate"), pipe, "VOUCHER_DATE", 17, top, 20).displayFormat = QStringLiteral("dd/mm/yyyy");
    field(band, QStringLiteral("VchAcCode"), pipe, "AC_CODE", 38, top, 20);
    field(band, QStringLiteral("VchAcName"), pipe, "AC_NAME", 59, top, nameWidth);
}

std::unique_ptr<ReportLayout> transListLayout(const QString& name, const QString& filterLabel)
{
    // The filter label is created empty and under a name the caller chooses, so its text has to be
    // set by that name before printing. It sits at 30 mm, above the caption row that both lists
    // place at 38.
    auto layout = listLayout(name, QStringLiteral("TransListPipeline"), false, 44);
    label(layout->pageHeader, filterLabel, QString(), 0, 30, portraitWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    return layout;
}

} // namespace

// Reworks the finished LedgerLayout1 in place of laying the columns out again, so a change to the
// columns there carries over to this form.
std::unique_ptr<ReportLayout> LedgerLayout2()
{
    const QString lines = QStringLiteral("LedgerDetPipeline");
    // The columns of the ledger, with "LEDGER REPORT" above the period and each voucher's lines
    // under its row.
    auto layout = LedgerLayout1();
    layout->name = QStringLiteral("LedgerReport2");
    ReportBand& header = layout->pageHeader;
    // Opens a 6 mm gap for the title: a component at 29 stays, one at 30 goes to 36 and one at 38
    // to 44. This has to run before the title is added, since the title itself sits at 30 and
    // would be pushed down with the rest.
    for (auto& component : header.components)
        if (component->boundsMm.top() >= 30)
            component->boundsMm.translate(0, 6);
    // The band grows by the same 6 mm, so the shifted captions still fit inside it.
    header.heightMm += 6;
    auto& title = label(header, QStringLiteral("LedgerTitle"), QStringLiteral("LEDGER REPORT"), 0, 30, landscapeWidth);
    title.font.setBold(true);
    title.alignment = Qt::AlignHCenter | Qt::AlignTop;

    ReportBand& d = layout->detail;
    // The nested list takes 6 to 11 mm of the 12 mm band, which leaves the upper 6 mm to the
    // voucher's own row.
    d.heightMm = 12;
    auto& sub = d.add<SubReportComponent>(QStringLiteral("LedgerDetSubReport"), QRectF(0, 6, landscapeWidth, 5));
    // The component owns its nested layout, and that layout carries its own pipeline name; without
    // it the lines would have no source apart from the ledger rows.
    sub.layout = std::make_unique<ReportLayout>();
    sub.layout->name = QStringLiteral("LedgerLines");
    sub.layout->pipeline = lines;
    ReportBand& line = sub.layout->detail;
    line.heightMm = 5;
    field(line, QStringLiteral("LineAcCode"), lines, "AC_CODE", 92, 0, 22).font.setItalic(true);
    field(line, QStringLiteral("LineAcName"), lines, "AC_NAME", 115, 0, 70).font.setItalic(true);
    amount(line, QStringLiteral("LineAmount"), lines, "AMOUNT", 186, 0, 28).font.setItalic(true);
    field(line, QStringLiteral("LineDrCr"), lines, "DR_CR", 216, 0, 6).font.setItalic(true);
    return layout;
}

// One row per voucher, read straight from the list pipeline, with no nested lines; the account
// summary closes the report.
std::unique_ptr<ReportLayout> TransSummLayout()
{
    const QString pipe = QStringLiteral("TransListPipeline");
    auto layout = transListLayout(QStringLiteral("TransSummReport"), QStringLiteral("pplblTransListH2"));
    captionRow(layout->pageHeader,
               {{"VchNoCaption", "Vch.No", 0, 16},        {"VchDateCaption", "Vch.Date", 17, 20},
                {"AcCodeCaption", "A/c Code", 38, 20},    {"AcNameCaption", "A/c Name", 59, 45},
                {"NarrationCaption", "Narration", 105, 40}, {"RefNoCaption", "Ref.No", 146, 18},
                {"AmountCaption", "Amount", 165, 25, true}},
               38);
    // 165 is the left edge of the amount column, so the type's total stands right under the
    // amounts it adds.
    voucherTypeGroup(*layout, pipe, 165);
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    voucherColumns(d, pipe, 0.5, 45);
    field(d, QStringLiteral("VchNarration"), pipe, "NARRATION", 105, 0.5, 40);
    field(d, QStringLiteral("VchRefNo"), pipe, "REF_DOC_NO", 146, 0.5, 18);
    // Prints the same signed column that the group's total adds, so the rows on paper sum to the
    // printed total; a credit shows as a negative amount.
    amount(d, QStringLiteral("VchAmount"), pipe, "netdrcramt", 165, 0.5, 25);
    accountSummary(layout->summary, QStringLiteral("SUMMARY"));
    return layout;
}

// Nests three levels: voucher type, voucher and the voucher's lines. The voucher's own data stands
// in a group header, and the detail band holds nothing but the nested list of lines.
std::unique_ptr<ReportLayout> TransDetLayout()
{
    const QString pipe = QStringLiteral("TransListPipeline");
    const QString lines = QStringLiteral("TransDetailsPipeline");
    auto layout = transListLayout(QStringLiteral("TransDetReport"), QStringLiteral("pplblTransListH1"));
    captionRow(layout->pageHeader,
               {{"LineAcCodeCaption", "A/c Code", 10, 20}, {"LineAcNameCaption", "A/c Name", 31, 55},
                {"LineNarrationCaption", "Narration", 87, 50}, {"LineJobCaption", "Job No", 138, 18},
                {"LineAmountCaption", "Amount", 157, 25, true}},
               38);
    voucherTypeGroup(*layout, pipe, 150);
    // Added after the type group and therefore inside it, matching the select's order of TRAN_CODE
    // and then VOUCHER_NO.
    ReportGroup& voucher = layout->addGroup(QStringLiteral("VoucherNoGroup"), QStringLiteral("VOUCHER_NO"));
    ReportBand& h = voucher.header;
    h.heightMm = 12;
    voucherColumns(h, pipe, 1, 90);
    // AMOUNT is the absolute value here, so DR_CR beside it is what tells the side; the type's
    // total still adds the signed column.
    amount(h, QStringLiteral("VchAmount"), pipe, "AMOUNT", 150, 1, 32);
    field(h, QStringLiteral("VchDrCr"), pipe, "DR_CR", 184, 1, 6);
    field(h, QStringLiteral("VchNarration"), pipe, "NARRATION", 17, 6, 170);
    ReportBand& d = layout->detail;
    d.heightMm = 5;
    auto& sub = d.add<SubReportComponent>(QStringLiteral("TransDetailsSubReport"), QRectF(0, 0, portraitWidth, 5));
    sub.layout = std::make_unique<ReportLayout>();
    sub.layout->name = QStringLiteral("TransDetails");
    // buildTransListSets binds a DetailPipeline under this name, linked to the list by TRAN_CODE
    // and TRAN_NO, so that a voucher shows its own lines only.
    sub.layout->pipeline = lines;
    ReportBand& line = sub.layout->detail;
    line.heightMm = 6;
    field(line, QStringLiteral("LineAcCode"), lines, "AC_CODE", 10, 0.5, 20);
    field(line, QStringLiteral("LineAcName"), lines, "AC_NAME", 31, 0.5, 55);
    field(line, QStringLiteral("LineNarration"), lines, "NARRATION", 87, 0.5, 50);
    field(line, QStringLiteral("LineJobNo"), lines, "JOB_NO", 138, 0.5, 18);
    amount(line, QStringLiteral("LineAmount"), lines, "AMOUNT", 157, 0.5, 25);
    field(line, QStringLiteral("LineDrCr"), lines, "DR_CR", 184, 0.5, 6);
    accountSummary(layout->summary, QStringLiteral("Summary"));
    return layout;
}

// The cost rows are grouped by RptType, followed by a totals region and a nested expense list on a
// second pipeline.
std::unique_ptr<ReportLayout> JobCostLayout()
{
    const QString pipe = QStringLiteral("TempJobCostPipeline");
    const QString expenses = QStringLiteral("ExpSummPipeline");
    auto layout = listLayout(QStringLiteral("JobCostReport"), pipe, false, 56);
    auto& sheet = label(layout->pageHeader, QStringLiteral("CostSheetCaption"), QStringLiteral("COST SHEET"), 0, 29,
                        portraitWidth);
    sheet.font.setBold(true);
    sheet.alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(layout->pageHeader, QStringLiteral("ppFromToDate"), QString(), 0, 35, portraitWidth).alignment =
        Qt::AlignHCenter | Qt::AlignTop;
    ReportBand& head = layout->pageHeader;
    // Headings and values alternate along one row at 41 mm. The value labels start empty and are
    // reached by name, so renaming one cuts it off from the code that fills it.
    label(head, QStringLiteral("pplblJobNo"), QStringLiteral("Job No :"), 0, 41, 18).font.setBold(true);
    label(head, QStringLiteral("pplblJobNo1"), QString(), 19, 41, 28);
    label(head, QStringLiteral("pplblJDesc"), QStringLiteral("Description :"), 48, 41, 28).font.setBold(true);
    label(head, QStringLiteral("pplblJobDEsc"), QString(), 77, 41, 58);
    label(head, QStringLiteral("pplblDeptHdr"), QStringLiteral("Department"), 136, 41, 24).font.setBold(true);
    label(head, QStringLiteral("pplblDept"), QString(), 161, 41, 29);
    captionRow(layout->pageHeader,
               {{"VoucherNoCaption", "Voucher No", 0, 24}, {"DateCaption", "Date", 25, 20},
                {"AcCodeCaption", "A/c Code", 46, 20},     {"AcNameCaption", "A/c Name", 67, 50},
                {"AmountCaption", "Amount", 118, 26, true}, {"NarrationCaption", "Narration", 146, 44}},
               49);
    // Rows must arrive sorted by RptType, or the same type would get more than one group and
    // total. The caption below is a label with no column behind it, so its text has to be set from
    // outside.
    ReportGroup& group = layout->addGroup(QStringLiteral("RptTypeGroup"), QStringLiteral("RptType"));
    group.header.heightMm = 7;
    label(group.header, QStringLiteral("RptTypeCaption"), QString(), 0, 1, 60).font.setBold(true);
    group.footer.heightMm = 7;
    label(group.footer, QStringLiteral("RptTypeTotalCaption"), QStringLiteral("Total"), 67, 1, 50).font.setBold(true);
    total(group.footer, QStringLiteral("RptTypeTotal"), pipe, "Amount", group.name, 118, 1, 26).font.setBold(true);
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    // A plain label, not a field: the pipeline does not fill it, so it stays blank unless its text
    // is set while the rows print.
    label(d, QStringLiteral("TranTypeVoucherNo"), QString(), 0, 0.5, 24);
    field(d, QStringLiteral("CostVoucherDate"), pipe, "Voucher_Date", 25, 0.5, 20).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(d, QStringLiteral("CostAcCode"), pipe, "Ac_Code", 46, 0.5, 20);
    field(d, QStringLiteral("CostAcName"), pipe, "Ac_Name", 67, 0.5, 50);
    amount(d, QStringLiteral("CostAmount"), pipe, "Amount", 118, 0.5, 26);
    field(d, QStringLiteral("CostNarration"), pipe, "Narration", 146, 0.5, 44);

    ReportBand& s = layout->summary;
    // The four totals rows start at 2, 7.5, 13 and 18.5 mm and leave top at 24, so the expense
    // list begins at 26 and has 14 mm of the band's 40.
    s.heightMm = 40;
    double top = 2;
    // The totals region: captions and values the cost-sheet screens fill, shown or hidden as one.
    const struct {
        const char* caption;
        const char* captionName;
        const char* valueName;
    } totals[] = {{"Total Credits", "ppTotal1", "pplblIncome"},
                  {"Total Debits", "ppTotal2", "pplblExpense"},
                  {"Difference", "ppDiffCaption", "pplblMargin"},
                  {"Difference %", "ppDiffPercCaption", "pplblMarginPerc"}};
    // Caption and value carry the same tag, so the whole region can be switched by tag without
    // knowing the eight names. A row added to the table needs another 5.5 mm in the band's height.
    for (const auto& t : totals) {
        auto& caption = label(s, QLatin1String(t.captionName), QLatin1String(t.caption), 67, top, 50);
        caption.font.setBold(true);
        caption.tag = JobCostTotalsTag;
        auto& value = label(s, QLatin1String(t.valueName), QString(), 118, top, 26);
        value.alignment = Qt::AlignRight | Qt::AlignTop;
        value.tag = JobCostTotalsTag;
        top += 5.5;
    }
    ReportLayout& summary = summaryList(s, QStringLiteral("ExpSummSubReport"), QStringLiteral("Summary"), top + 2,
                                        portraitWidth);
    summary.pipeline = expenses;
    summary.title.heightMm = 6;
    captionRow(summary.title,
               {{"ExpNameCaption", "A/cName", 0, 100}, {"ExpDebitCaption", "Debit", 101, 40, true},
                {"ExpCreditCaption", "Credit", 145, 45, true}},
               0.5);
    summary.detail.heightMm = 6;
    // The columns line up with the captions above, the credit ending at 145 + 45 = 190.
    field(summary.detail, QStringLiteral("ExpAcName"), expenses, "AC_NAME", 0, 0.5, 100);
    amount(summary.detail, QStringLiteral("ExpDebit"), expenses, "DEBIT", 101, 0.5, 40);
    amount(summary.detail, QStringLiteral("ExpCredit"), expenses, "CREDIT", 145, 0.5, 45);
    summary.summary.heightMm = 7;
    label(summary.summary, QStringLiteral("ExpTotalCaption"), QStringLiteral("Total"), 0, 1, 50).font.setBold(true);
    total(summary.summary, QStringLiteral("ExpDebitTotal"), expenses, "DEBIT", {}, 101, 1, 40).font.setBold(true);
    total(summary.summary, QStringLiteral("ExpCreditTotal"), expenses, "CREDIT", {}, 145, 1, 45).font.setBold(true);
    return layout;
}
