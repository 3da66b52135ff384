#include "accounts/ledgers/StatementLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "accounts/ledgers/StatementLedger.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/Region.h"
#include "platform/report/TextComponents.h"

#include <algorithm>

using namespace report;
using finrpt::field;
using finrpt::label;

namespace {

const QString Pipe = StatementLinesPipeline;

void right(TextComponent& text)
{
    text.alignment = Qt::AlignRight | Qt::AlignTop;
}

} // namespace

std::unique_ptr<ReportLayout> StatementLayout(int kind)
{
    static const char* const names[] = {"Statement", "Statement Pre-Printed", "Statement Multi-Currency",
                                        "Statement-Landscape"};
    const bool landscape = kind == statement_ledger::Landscape;
    const bool converted = kind == statement_ledger::MultiCurrency;
    const double width = landscape ? 277 : 190;
    const double wide = width - 190;  // what the landscape page gives the narration
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QLatin1String(names[std::clamp(kind, 0, 3)]);
    layout->pipeline = Pipe;
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;

    ReportBand& head = layout->pageHeader;
    head.heightMm = 36;
    finrpt::companyHeader(head, width);
    head.add<ImageComponent>(QStringLiteral("CompanyLogo"), QRectF(0, 0, 30, 20));
    label(head, QStringLiteral("FromToLabel"), QString(), 0, 29, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("pplblCurrency"), QString(), width - 50, 29, 50).alignment = Qt::AlignRight | Qt::AlignTop;

    ReportGroup& account = layout->addGroup(StatementAccountGroup, QStringLiteral("AC_CODE"));
    account.reprintHeaderOnNewPage = true;
    ReportBand& top = account.header;
    top.heightMm = 30;
    label(top, QStringLiteral("AcName"), QString(), 0, 1, 120).font.setBold(true);
    label(top, QStringLiteral("ContactPerson"), QString(), 0, 7, 120);
    label(top, QStringLiteral("Telephone1"), QString(), 0, 12, 120);
    label(top, QStringLiteral("SalesmanName"), QString(), 0, 17, 120);
    right(label(top, QStringLiteral("lblBalAmtOSSt"), QString(), width - 60, 17, 60));
    finrpt::captionRow(top,
                       {{"lblDate", "Date", 0, 17},
                        {"lblType", "Type", 18, 8},
                        {"lblVchNo", "Vch #", 27, 12},
                        {"lblRefNo", "Ref#", 40, 18}},
                       24);
    auto& narrationCaption = label(top, QStringLiteral("lblNarration"), QStringLiteral("Narration"), 59, 24, 45 + wide);
    narrationCaption.font.setBold(true);
    finrpt::captionRow(top, {{"LblChqNo", "Chq#", 105 + wide, 9}}, 24);
    auto& billCaption = label(top, QStringLiteral("LblBillAmt"), QStringLiteral("Bill Amount"), 115 + wide, 24, 18);
    billCaption.font.setBold(true);
    right(billCaption);
    finrpt::captionRow(top,
                       {{"lblDebit", "Debit", 134 + wide, 18, true},
                        {"lblCredit", "Credit", 153 + wide, 18, true},
                        {"lblBalance", "Balance", 172 + wide, 18, true}},
                       24);

    ReportGroup& section = layout->addGroup(StatementSectionGroup, QStringLiteral("TRANTYPE"));
    ReportBand& subtotal = section.footer;
    subtotal.heightMm = 7;
    label(subtotal, QStringLiteral("lblSubTotal"), QStringLiteral("Total"), 59, 1, 45).font.setBold(true);
    const char* debit = converted ? "mbaldebit" : "baldebit";
    const char* credit = converted ? "mbalcredit" : "balcredit";
    const char* balance = converted ? "mbalance" : "balance";
    finrpt::total(subtotal, QStringLiteral("SubTotalDebit"), Pipe, debit, section.name, 134 + wide, 1, 18).tag =
        finrpt::DrCrTag;
    finrpt::total(subtotal, QStringLiteral("SubTotalCredit"), Pipe, credit, section.name, 153 + wide, 1, 18).tag =
        finrpt::DrCrTag;

    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("dbDate"), Pipe, "VOUCHER_DATE", 0, 0.5, 17).displayFormat = QStringLiteral("dd/mm/yyyy");
    field(d, QStringLiteral("dbType"), Pipe, "TRAN_ABBREV", 18, 0.5, 8);
    label(d, QStringLiteral("dbVchNo"), QString(), 27, 0.5, 12);
    field(d, QStringLiteral("dbRefNo"), Pipe, "REF_DOC_NO", 40, 0.5, 18);
    field(d, QStringLiteral("dbNarration"), Pipe, "NARRATION", 59, 0.5, 45 + wide);
    auto& memo = d.add<MemoComponent>(QStringLiteral("dbMemoNarration"), QRectF(59, 0.5, 45 + wide, 5));
    memo.data = {Pipe, QStringLiteral("NARRATION")};
    memo.visible = false;
    field(d, QStringLiteral("DBCurrency"), Pipe, "CURRENCY_CODE", 105 + wide, 0.5, 9);
    field(d, QStringLiteral("DBCheque_No"), Pipe, "CHEQUE_NO", 105 + wide, 0.5, 9);
    finrpt::amount(d, QStringLiteral("DBBillAmt"), Pipe, "netfcamount", 115 + wide, 0.5, 18);
    field(d, QStringLiteral("DBCheque_Date"), Pipe, "CHEQUE_DATE", 115 + wide, 0.5, 18).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    finrpt::amount(d, QStringLiteral("dbDebit"), Pipe, debit, 134 + wide, 0.5, 18);
    finrpt::amount(d, QStringLiteral("dbCredit"), Pipe, credit, 153 + wide, 0.5, 18);
    finrpt::amount(d, QStringLiteral("dbBalance"), Pipe, balance, 172 + wide, 0.5, 15);
    field(d, QStringLiteral("dbBalDrCr"), Pipe, "baldr_cr", 187 + wide, 0.5, 3);
    auto& line = d.add<LineComponent>(QStringLiteral("Line2"), QRectF(0, 0, width, 6));
    line.position = LinePosition::Bottom;
    line.visible = false;

    // Adding the section group may have moved the account group: found again by its name.
    ReportBand& foot = layout->group(StatementAccountGroup)->footer;
    foot.heightMm = 40;
    label(foot, QStringLiteral("TotalInWords"), QString(), 0, 1, 130).wordWrap = true;
    auto& closing = label(foot, QStringLiteral("lblClosing"), QString(), 134 + wide, 1, 56);
    closing.font.setBold(true);
    right(closing);
    auto& ageing = foot.add<RegionComponent>(QStringLiteral("regOsAgg3"), QRectF(0, 12, 190, 14));
    ageing.frame = true;
    for (int i = 0; i < 5; ++i) {
        auto& caption = ageing.add<LabelComponent>(QStringLiteral("pplblAg%1").arg(i + 1), QRectF(2 + 37.5 * i, 1, 36, 5));
        caption.font.setBold(true);
        caption.alignment = Qt::AlignRight | Qt::AlignTop;
        auto& amount = ageing.add<LabelComponent>(QStringLiteral("ppAg%1").arg(i + 1), QRectF(2 + 37.5 * i, 7, 36, 5));
        amount.alignment = Qt::AlignRight | Qt::AlignTop;
    }
    label(foot, QStringLiteral("LabelAcRemarks"), QString(), 0, 28, width).wordWrap = true;

    layout->pageFooter.heightMm = 8;
    finrpt::printStamp(layout->pageFooter, width);
    return layout;
}
