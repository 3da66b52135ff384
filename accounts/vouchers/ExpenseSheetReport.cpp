/*
 * Builds the printed expense sheet and sends it to the voucher printing of the financial reports.
 * One table of columns drives both the captions in the page header and the fields of the detail
 * band, so they stay aligned. The layout refers to its data only by pipeline name, and Print
 * connects those names to the header and line datasets of the sheet sets. Positions and sizes are
 * in millimetres.
 */
#include "accounts/vouchers/ExpenseSheetReport.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/vouchers/ExpenseSheetSets.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "app/shared/ReportFolders.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

using namespace report;
using finrpt::field;
using finrpt::label;

namespace {

const QString LayoutName = QStringLiteral("rptExpenseSheet");
// The fields of the layout and the setPipeline calls in Print must use these same names, otherwise
// the fields find no data.
const QString Head = QStringLiteral("ExpHeadPipeline");
const QString Rows = QStringLiteral("ExpDetPipeline");
constexpr double Margin = 6.35;
// The printable width of a 210 mm page: 210 - 2 * 6.35 = 197.3.
constexpr double Width = 210 - 2 * Margin;

// The columns of a row, in the order of the sheet's grid.
enum class Shown { Text, Date, Amount };
// The name serves twice: as the component's name in the detail band and, with "Caption" added, in
// the page header. It must therefore be unique among the columns.
struct Column
{
    const char* name;
    const char* caption;
    const char* field;
    double left, width;
    Shown shown = Shown::Text;
};
// Each column starts 1 mm after the end of the one before: Narration runs from 38 to 75 and Dept
// starts at 76. Amount takes what is left, 197.3 - 176 = 21.3 mm, so a wider column means moving
// all those to its right.
const Column columns[] = {{"ExpenseName", "Expense Name", "ExpenseName", 0, 37},
                          {"RowNarration", "Narration", "Narration", 38, 37},
                          {"DeptCode", "Dept", "DeptCode", 76, 13},
                          {"JobNo", "Job No", "Job_No", 90, 17},
                          {"CashBankName", "Cash / Bank", "CashBankName", 108, 29},
                          {"ChequeNo", "Cheque No", "Cheque_No", 138, 16},
                          {"ChequeDate", "Cheque Date", "Cheque_date", 155, 20, Shown::Date},
                          {"Amount", "Amount", "Amount", 176, Width - 176, Shown::Amount}};

void centred(LabelComponent& text, int pointSize)
{
    text.alignment = Qt::AlignHCenter | Qt::AlignTop;
    text.font.setBold(true);
    text.font.setPointSize(pointSize);
}

void pageHeader(ReportBand& head)
{
    head.heightMm = 46;
    head.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    centred(label(head, QStringLiteral("CompanyName"), QString(), 32, 0, Width - 64), 13);
    // The two address lines land at 7 and 12 mm, between the company name at 0 and the title at
    // 19.
    for (int i = 1; i <= 2; ++i)
        label(head, QStringLiteral("Address%1").arg(i), QString(), 32, 2 + 5.0 * i, Width - 64).alignment =
            Qt::AlignHCenter | Qt::AlignTop;
    centred(label(head, QStringLiteral("Title"), QStringLiteral("Expense Sheet"), 0, 19, Width), 12);
    label(head, QStringLiteral("VoucherNoCaption"), QStringLiteral("Voucher No"), 0, 26, 22);
    field(head, QStringLiteral("VoucherNo"), Head, "VOUCHER_NO", 23, 26, 40);
    label(head, QStringLiteral("DateCaption"), QStringLiteral("Date"), Width - 45, 26, 12);
    field(head, QStringLiteral("VoucherDate"), Head, "VOUCHER_DATE", Width - 32, 26, 32).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(head, QStringLiteral("SheetNarration"), Head, "NARRATION", 0, 32, Width);
    // The captions sit at 40 mm in a band of 46, directly above the first row. Amounts are
    // captioned on the right to match their figures.
    for (const Column& c : columns) {
        auto& caption = label(head, QLatin1String(c.name) + QStringLiteral("Caption"), QLatin1String(c.caption), c.left, 40,
                              c.width);
        caption.font.setBold(true);
        caption.font.setPointSize(8);
        if (c.shown == Shown::Amount)
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
    }
}

void pageFooter(ReportBand& foot)
{
    foot.heightMm = 24;
    finrpt::printStamp(foot, Width);
    label(foot, QStringLiteral("FinYr"), QString(), 70, 1, Width - 140).alignment = Qt::AlignHCenter | Qt::AlignTop;
    auto& more = label(foot, QStringLiteral("ContinuedCaption"), QStringLiteral("Continued.."), Width - 40, 7, 40);
    more.alignment = Qt::AlignRight | Qt::AlignTop;
    // Hidden from the start, so it prints only if something switches it on.
    more.visible = false;
    const char* signatures[] = {"Prepared By", "Checked By", "Approved By"};
    for (int i = 0; i < 3; ++i) {
        // The three boxes share the width: each third is about 65.8 mm, less 4 mm as the gap to
        // the next. The component name is the text without blanks, as in "PreparedByCaption".
        auto& box = label(foot, QString::fromLatin1(signatures[i]).remove(u' ') + QStringLiteral("Caption"),
                          QLatin1String(signatures[i]), i * (Width / 3), 17, Width / 3 - 4);
        box.frame = true;
        box.alignment = Qt::AlignHCenter | Qt::AlignTop;
    }
}

} // namespace

std::unique_ptr<ReportLayout> ExpenseSheetLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = LayoutName;
    // The expense lines drive the report, so the detail band prints once per line, while the
    // header fields name their own pipeline.
    layout->pipeline = Rows;
    layout->page.marginsMm = QMarginsF(Margin, Margin, Margin, Margin);
    pageHeader(layout->pageHeader);

    ReportBand& d = layout->detail;
    d.heightMm = 5;
    for (const Column& c : columns) {
        // Both helpers return the component they added, so the font and date format below apply to
        // either kind.
        DBTextComponent& text = c.shown == Shown::Amount ? finrpt::amount(d, QLatin1String(c.name), Rows, c.field, c.left, 0.5, c.width)
                                        : field(d, QLatin1String(c.name), Rows, c.field, c.left, 0.5, c.width);
        text.font.setPointSize(8);
        if (c.shown == Shown::Date)
            text.displayFormat = QStringLiteral("dd/mm/yyyy");
    }

    ReportBand& s = layout->summary;
    s.heightMm = 8;
    label(s, QStringLiteral("TotalCaption"), QStringLiteral("Total Amount"), 138, 1.5, 35).font.setBold(true);
    // Starts at 174 and is 23.3 mm wide, so it ends at 197.3, the same right edge as the Amount
    // column, with 2 mm more room for a larger sum.
    finrpt::total(s, QStringLiteral("TotalAmount"), Rows, "Amount", {}, 174, 1.5, Width - 174).font.setBold(true);

    pageFooter(layout->pageFooter);
    return layout;
}

// Both pipelines are built once over the sets' own datasets, so the sets have to outlive the
// report.
TExpenseSheetReport::TExpenseSheetReport(TExpenseSheetSets& sets)
    : sets_(sets), head_(std::make_unique<ClientDataSetPipeline>(sets.cdsExpHead)),
      rows_(std::make_unique<ClientDataSetPipeline>(sets.cdsExpDet))
{
}

// Defined here because unique_ptr needs the complete ClientDataSetPipeline type to delete it.
TExpenseSheetReport::~TExpenseSheetReport() = default;

void TExpenseSheetReport::Print()
{
    // The built-in layout is set anew for every print, before the template is loaded, so nothing
    // of an earlier print's layout is carried over. With no reports folder set, the built-in
    // layout is used as it is.
    rptExpenseSheet.setLayout(ExpenseSheetLayout());
    if (!gvACReportsPath.isEmpty())
        rptExpenseSheet.loadTemplate(gvACReportsPath, LayoutName + QStringLiteral(".rtm"));
    rptExpenseSheet.documentName = QStringLiteral("Expense Sheet");
    rptExpenseSheet.setPipeline(Head, head_.get());
    rptExpenseSheet.setPipeline(Rows, rows_.get());
    TdmFinRpt& rpt = dmFinRpt();
    // The output target and the template name are handed to the report module before PrintVoucher,
    // which receives only the report itself.
    rpt.SetSendOutput(QStringLiteral("Screen"));
    rpt.SetVchRtmName(FirstTemplateOfType(sets_.ATran_Code));
    rpt.PrintVoucher(rptExpenseSheet);
}
