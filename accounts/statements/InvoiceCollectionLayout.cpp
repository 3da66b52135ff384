/*
 * Lays out the printed list: a page header with two-level captions, a group per salesman, a detail
 * line per invoice and a summary. The amount columns come from one table, amounts, and one
 * position function, amountLeft, which the captions, the detail line and both total bands share,
 * so they stay lined up. Fields are tied to the rows by pipeline and field name, and the screen
 * later finds the bucket labels by component name.
 */
#include "accounts/statements/InvoiceCollectionLayout.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/TextComponents.h"

using namespace report;
using namespace finrpt;

namespace {

constexpr double pageWidth = 277;
constexpr double amountWidth = 22.4;
constexpr double gap = 0.8;
constexpr double dateWidth = 22;
constexpr double numberWidth = 14;
constexpr double customerWidth = 52;
constexpr double customerLeft = dateWidth + numberWidth + 2 * gap;
// Works out at 22 + 14 + 1.6 = 37.6 for customerLeft, and 37.6 + 52 + 0.8 = 90.4 here.
constexpr double firstAmount = customerLeft + customerWidth + gap;

struct AmountColumn {
    const char* name;
    const char* field;
};
// Invoice amount, the five buckets, the collection and the balance, left to right.
constexpr AmountColumn amounts[] = {{"InvAmount", "INVAMOUNT"}, {"RV30", "RV30"},       {"RV60", "RV60"},
                                    {"RV90", "RV90"},           {"RV120", "RV120"},     {"RVAbove", "RVABOVE"},
                                    {"RVTotal", "RVTotal"},     {"Balance", "balamount"}};

// Each step is 22.4 + 0.8 = 23.2, so column 0 starts at 90.4 and column 7 at 252.8, ending at
// 275.2. A further column of this width would end at 298.4, beyond the 277 of pageWidth.
double amountLeft(int i)
{
    return firstAmount + i * (amountWidth + gap);
}

// Fills one total band. The prefix keeps component names apart: RV30 in the detail line becomes
// GroupRV30 and GrandRV30 in the totals. The group argument names the group to sum over; the
// summary belongs to none.
void totals(ReportBand& band, const QString& prefix, const QString& caption, const QString& group)
{
    band.heightMm = 7;
    label(band, prefix + QStringLiteral("Caption"), caption, customerLeft, 1, customerWidth).font.setBold(true);
    int i = 0;
    for (const AmountColumn& c : amounts) {
        auto& sum = total(band, prefix + QLatin1String(c.name), InvCollPipeline, c.field, group, amountLeft(i++), 1,
                          amountWidth);
        sum.font.setBold(true);
    }
}

} // namespace

std::unique_ptr<ReportLayout> InvoiceCollectionLayout()
{
    auto layout = listLayout(QStringLiteral("rptInvColl"), InvCollPipeline, true, 46);
    ReportBand& head = layout->pageHeader;
    // Spans the five bucket columns and the four gaps between them, 115.2 wide, from the left edge
    // of column 1 to the right edge of column 5.
    auto& collected = label(head, QStringLiteral("lblCollectedIn"), QStringLiteral("Collected in"), amountLeft(1), 31,
                            5 * amountWidth + 4 * gap);
    collected.font.setBold(true);
    collected.alignment = Qt::AlignHCenter | Qt::AlignTop;
    label(head, QStringLiteral("lblAboveCaption"), QStringLiteral("Above"), amountLeft(5), 35.5, amountWidth).alignment =
        Qt::AlignRight | Qt::AlignTop;
    label(head, QStringLiteral("lblTotalCaption"), QStringLiteral("Total"), amountLeft(6), 35.5, amountWidth).alignment =
        Qt::AlignRight | Qt::AlignTop;
    // The column indexes follow the order of amounts, so a change there has to be made here too.
    // The five bucket captions start empty, and their names must match the ones the screen fills
    // in before printing.
    captionRow(head,
               {{"InvDateCaption", "Inv. Date", 0, dateWidth},
                {"InvNoCaption", "Inv. No", dateWidth + gap, numberWidth},
                {"CustomerCaption", "Customer", customerLeft, customerWidth},
                {"InvAmountCaption", "Inv. Amount", amountLeft(0), amountWidth, true},
                {"lbl30", "", amountLeft(1), amountWidth, true},
                {"lbl60", "", amountLeft(2), amountWidth, true},
                {"lbl90", "", amountLeft(3), amountWidth, true},
                {"lbl120", "", amountLeft(4), amountWidth, true},
                {"lblAbove", "", amountLeft(5), amountWidth, true},
                {"CollectionCaption", "Collection", amountLeft(6), amountWidth, true},
                {"BalanceCaption", "Balance", amountLeft(7), amountWidth, true}},
               40);

    // Breaks on the code while the header prints the name, so two salesmen of the same name keep
    // separate totals. The rows have to arrive sorted by this code, or one salesman would be split
    // over several groups.
    ReportGroup& group = layout->addGroup(QStringLiteral("SalesmanGroup"), QStringLiteral("SALESMAN_CODE"));
    group.header.heightMm = 7;
    label(group.header, QStringLiteral("SalesmanCaption"), QStringLiteral("Salesman"), 0, 1, dateWidth).font.setBold(true);
    field(group.header, QStringLiteral("SalesmanName"), InvCollPipeline, "SALESMAN_NAME", dateWidth + gap, 1, 120)
        .font.setBold(true);
    totals(group.footer, QStringLiteral("Group"), QStringLiteral("Total"), group.name);

    ReportBand& d = layout->detail;
    d.heightMm = 5.5;
    field(d, QStringLiteral("InvDate"), InvCollPipeline, "VOUCHER_DATE", 0, 0.5, dateWidth).displayFormat =
        QStringLiteral("dd/mm/yyyy");
    field(d, QStringLiteral("InvNo"), InvCollPipeline, "VOUCHER_NO", dateWidth + gap, 0.5, numberWidth);
    field(d, QStringLiteral("Customer"), InvCollPipeline, "AC_NAME", customerLeft, 0.5, customerWidth);
    int i = 0;
    for (const AmountColumn& c : amounts)
        amount(d, QLatin1String(c.name), InvCollPipeline, c.field, amountLeft(i++), 0.5, amountWidth);

    totals(layout->summary, QStringLiteral("Grand"), QStringLiteral("Grand Total"), QString());
    return layout;
}
