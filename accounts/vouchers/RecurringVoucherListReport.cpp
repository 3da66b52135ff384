/*
 * Lays out and prints the list of recurring-voucher templates. The constructor ties the layout to
 * a pipeline over the module's fdqPJList set, and Print reopens that set for the asked year and
 * type before sending the report out. The layout and the registered pipeline must use the same
 * name, or the fields would find no data.
 */
#include "accounts/vouchers/RecurringVoucherListReport.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/SystemProcs.h"
#include "platform/report/ClientDataSetPipeline.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

using namespace report;
using finrpt::field;
using finrpt::label;

namespace {

const QString Rows = QStringLiteral("PJListPipeline");
// The printed width that the columns share: the last one, the side, starts at 184 and is 6 wide,
// ending at 190.
constexpr double Width = 190;

// The company's logo and header, the heading, and the captions of the columns, at the top of
// every page.
void pageHeader(ReportBand& head)
{
    head.heightMm = 44;
    head.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    finrpt::companyHeader(head, Width);
    label(head, QStringLiteral("ListCaption"), QStringLiteral("RECURRING VOUCHERS"), 0, 30, Width).font.setBold(true);
    // The offsets repeat those of the fields below, such as 21 and 15 for the voucher number. Move
    // a caption and its field together.
    finrpt::captionRow(head,
                       {{"DateCaption", "Date", 0, 20},
                        {"VchNoCaption", "Vch#", 21, 15},
                        {"AccountCaption", "Account / Narration", 37, 100},
                        {"RemainingCaption", "Remaining", 138, 18, true},
                        {"AmountCaption", "Amount", 157, 26, true}},
                       37);
}

} // namespace

std::unique_ptr<ReportLayout> RecurringVoucherListLayout()
{
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("rptPJList");
    layout->pipeline = Rows;
    pageHeader(layout->pageHeader);

    // A new group starts when VOUCHER_NO changes, so the rows of one template have to arrive next
    // to each other.
    ReportGroup& group = layout->addGroup(QStringLiteral("TemplateGroup"), QStringLiteral("VOUCHER_NO"));
    ReportBand& g = group.header;
    g.heightMm = 7;
    field(g, QStringLiteral("TemplateDate"), Rows, "VOUCHER_DATE", 0, 1, 20).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(g, QStringLiteral("TemplateNo"), Rows, "VOUCHER_NO", 21, 1, 15).font.setBold(true);
    field(g, QStringLiteral("TemplateNarration"), Rows, "NARRATION", 37, 1, 100).font.setBold(true);
    auto& remaining = field(g, QStringLiteral("TemplateRemaining"), Rows, "REMAINING", 138, 1, 18);
    remaining.alignment = Qt::AlignRight | Qt::AlignTop;

    ReportBand& d = layout->detail;
    d.heightMm = 10;
    field(d, QStringLiteral("LineAccount"), Rows, "AC_NAME", 40, 0.5, 70);
    field(d, QStringLiteral("LineContact"), Rows, "CONTACT_PERSON", 111, 0.5, 45);
    // NARRATION1 is the line's own text; NARRATION, in the group header, is the template's. It
    // sits at 5, under the account, and ends at 156, just before the amount column at 157.
    field(d, QStringLiteral("LineNarration"), Rows, "NARRATION1", 40, 5, 116);
    finrpt::amount(d, QStringLiteral("LineAmount"), Rows, "FC_AMOUNT", 157, 0.5, 26);
    field(d, QStringLiteral("LineSide"), Rows, "DR_CR", 184, 0.5, 6);

    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, Width);
    return layout;
}

// Only a reference to the sets is kept, so they must outlive this report.
TRecurringVoucherListReport::TRecurringVoucherListReport(TPeriodicJournalSets& sets)
    : sets_(sets), rows_(std::make_unique<ClientDataSetPipeline>(sets.fdqPJList))
{
    rptPJList.setLayout(RecurringVoucherListLayout());
    rptPJList.setPipeline(Rows, rows_.get());
    rptPJList.documentName = QStringLiteral("Recurring Voucher List");
}

// Defined here because the header only forward-declares ClientDataSetPipeline, and the unique_ptr
// needs the full type to delete it.
TRecurringVoucherListReport::~TRecurringVoucherListReport() = default;

void TRecurringVoucherListReport::Print(int finYrCode, int tranTypeId, const QString& typeName)
{
    sets_.OpenPrintList(finYrCode, tranTypeId);
    // With no rows the user gets a message and no preview is opened.
    if (sets_.fdqPJList.IsEmpty()) {
        ShowNoRecordsFound();
        return;
    }
    SetReportDrCrFormats(dmAccounts().AC_BaseCurrency(), rptPJList);
    SetReportCompanyLogo(rptPJList);
    // The type's name is trimmed and put in capitals: " Journal " gives "RECURRING JOURNAL LIST".
    PrintReport(rptPJList, QStringLiteral("RECURRING ") + typeName.trimmed().toUpper() + QStringLiteral(" LIST"), false);
}
