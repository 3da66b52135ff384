/*
 * Builds the printed form of the trial balance from a TrialBalanceShape: page header, three nested
 * groups for the chart's levels, account lines and a grand total. columnsOf settles once which
 * debit and credit pairs print and where, and header, lines, footers and summary all place their
 * amounts from that list, which keeps them aligned. Level names and the visibility of account
 * lines are decided later, in beforePrint hooks that read the current record. The groups rely on
 * the rows being sorted by the three level codes, as the index set in DefineRows has them.
 */
#include "accounts/statements/TrialBalanceLayout.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "app/shared/TextProcs.h"
#include "platform/report/TextComponents.h"

#include <vector>

using namespace report;
using namespace finrpt;

namespace {

constexpr double pageWidth = 190;
constexpr double nameLeft = 19;
constexpr double amountWidth = 19.5;
// Three pairs of two amounts just fit the page: 72 + 6 * 19.5 = 189 of 190. Widening an amount or
// moving this start means working that sum out again.
constexpr double firstPairLeft = 72;

struct Pair {
    const char* prefix;   // of the component names
    const char* caption;
    // The debit and credit names are fields of cdsTB and must match those in DefineRows.
    const char* debit;
    const char* credit;
};

// Kept in the order of TrialBalanceShow after AllColumns, because columnsOf turns the enum value
// into an index here.
const Pair pairs[] = {{"Op", "Opening Period", "OP_DEBIT", "OP_CREDIT"},
                      {"Cur", "Current Period", "CUR_DEBIT", "CUR_CREDIT"},
                      {"Cl", "Closing Period", "CL_DEBIT", "CL_CREDIT"}};

struct Column {
    const Pair* pair;
    // The left edge of the debit amount; the credit stands one amountWidth to its right.
    double left;
};

// The pairs printed and where: all three side by side, or the one chosen where the closing
// pair stands.
std::vector<Column> columnsOf(TrialBalanceShow show)
{
    // The pairs start at 72, 111 and 150.
    if (show == TrialBalanceShow::AllColumns)
        return {{&pairs[0], firstPairLeft}, {&pairs[1], firstPairLeft + 2 * amountWidth},
                {&pairs[2], firstPairLeft + 4 * amountWidth}};
    // The current period has the value 2 and so takes pairs[1], placed at 150. AllColumns must
    // have returned above, as it has no pair of its own.
    return {{&pairs[int(show) - 1], firstPairLeft + 4 * amountWidth}};
}

// The amounts of the columns: the row's own (sums false) or their sums over the group (the
// whole report for an empty group).
void amounts(ReportBand& band, const std::vector<Column>& columns, const QString& prefix, bool sums,
             const QString& group, double top, bool bold)
{
    for (const Column& c : columns) {
        // The prefix keeps names distinct between bands: "L1", "Cur" and "Debit" give L1CurDebit
        // in a footer, while the account line, with no prefix, has CurDebit.
        const QString name = prefix + QLatin1String(c.pair->prefix);
        auto place = [&](const char* side, const char* column, double left) {
            const QString component = name + QLatin1String(side);
            TextComponent& text =
                sums ? static_cast<TextComponent&>(
                           total(band, component, TrialBalancePipeline, column, group, left, top, amountWidth))
                     : amount(band, component, TrialBalancePipeline, column, left, top, amountWidth);
            text.font.setPointSize(8);
            text.font.setBold(bold);
        };
        place("Debit", c.pair->debit, c.left);
        place("Credit", c.pair->credit, c.left + amountWidth);
    }
}

// A text of the band that shows a level's name, set from the record as the band prints.
void levelName(ReportBand& band, const QString& name, const char* nameField, const QString& prefix, bool proper,
               double left, const QColor& color, bool bold)
{
    // Starts empty and ends 1 short of where the first pair stands when all columns print,
    // whatever the columns chosen: a left of 3 gives a width of 68.
    auto& text = label(band, name, QString(), left, 0.5, firstPairLeft - left - 1);
    text.color = color;
    text.font.setBold(bold);
    text.font.setPointSize(8);
    const QString field = QLatin1String(nameField);
    // Runs long after this function has returned, so it captures copies and finds the label by
    // name in the band it is handed. A band has one such hook, so a second levelName on the same
    // band would replace the first.
    band.beforePrint = [name, field, prefix, proper](ReportBand& printing, const RenderContext& record) {
        const QString value = record.value(field).toString();
        for (const auto& c : printing.components)
            if (c->name == name)
                static_cast<LabelComponent&>(*c).text = prefix + (proper ? ProperCase(value) : value);
    };
}

// Both sides must be zero, not their difference: an account with 50 debit and 50 credit has moved
// and still counts. Comparing exactly with 0 works because the amounts were rounded when the rows
// were filled.
bool zeroPair(const RenderContext& record, const char* debit, const char* credit)
{
    return record.value(QLatin1String(debit)).toDouble() == 0 && record.value(QLatin1String(credit)).toDouble() == 0;
}

} // namespace

std::unique_ptr<ReportLayout> TrialBalanceLayout(const TrialBalanceShape& shape)
{
    const QString pipe = TrialBalancePipeline;
    auto layout = listLayout(QStringLiteral("rptTrialBalance"), pipe, false, 47);
    const std::vector<Column> columns = columnsOf(shape.show);
    // Account names get the room up to the first printed pair: 72 - 19 - 1 = 52 with all columns,
    // 150 - 19 - 1 = 130 with a single one.
    const double nameWidth = columns.front().left - nameLeft - 1;

    ReportBand& head = layout->pageHeader;
    // The form looks this label up by name to write the date range, so the name must stay the same
    // in both places.
    label(head, QStringLiteral("LblFromTo"), QString(), 0, 29, pageWidth).alignment = Qt::AlignHCenter | Qt::AlignTop;
    for (const Column& c : columns) {
        const QString prefix = QLatin1String(c.pair->prefix);
        auto& caption = label(head, QStringLiteral("lbl%1Period").arg(prefix), QLatin1String(c.pair->caption), c.left,
                              35, 2 * amountWidth);
        caption.alignment = Qt::AlignHCenter | Qt::AlignTop;
        caption.font.setBold(true);
        for (const auto& [side, left] : {std::pair{"Debit", c.left}, std::pair{"Credit", c.left + amountWidth}}) {
            auto& text = label(head, QStringLiteral("lbl%1%2").arg(prefix, QLatin1String(side)), QLatin1String(side),
                               left, 41, amountWidth);
            text.alignment = Qt::AlignRight | Qt::AlignTop;
            text.font.setBold(true);
        }
    }
    captionRow(head, {{"lblAcCode", "A/c Code", 0, 18}, {"lblAcName", "A/c Name", nameLeft, 40}}, 41);

    const QColor levelColor = shape.detailed ? QColor(Qt::blue) : QColor(Qt::black);
    // Added from the outermost level inwards, matching the sort order of the rows. The bands of
    // this level print in both types of report.
    ReportGroup& l1 = layout->addGroup(QStringLiteral("L1Group"), QStringLiteral("L1_CODE"));
    l1.header.heightMm = 6;
    levelName(l1.header, QStringLiteral("L1Name"), "L1_NAME", QString(), false, 0, levelColor, true);
    l1.footer.heightMm = 7;
    levelName(l1.footer, QStringLiteral("L1Total"), "L1_NAME", QStringLiteral("Total: "), true, 0, levelColor, true);
    amounts(l1.footer, columns, QStringLiteral("L1"), true, l1.name, 0.5, true);

    ReportGroup& l2 = layout->addGroup(QStringLiteral("L2Group"), QStringLiteral("L2_CODE"));
    l2.header.heightMm = 6;
    l2.header.visible = shape.detailed;
    levelName(l2.header, QStringLiteral("L2Name"), "L2_NAME", QString(), false, 3, Qt::black, true);
    l2.footer.heightMm = 6;
    l2.footer.visible = shape.detailed;
    levelName(l2.footer, QStringLiteral("L2Total"), "L2_NAME", QStringLiteral("Total: "), true, 3, Qt::black, true);
    amounts(l2.footer, columns, QStringLiteral("L2"), true, l2.name, 0.5, true);

    ReportGroup& l3 = layout->addGroup(QStringLiteral("L3Group"), QStringLiteral("L3_CODE"));
    l3.header.heightMm = 6;
    l3.header.visible = shape.detailed;
    levelName(l3.header, QStringLiteral("L3Name"), "L3_NAME", QString(), false, 6, Qt::black, false);
    l3.footer.heightMm = 6;
    // Stays visible in a summary, where it is the subgroup's only line: plain type, the name as
    // stored and no "Total: ". In a detailed report it closes the accounts above it as a bold
    // total.
    levelName(l3.footer, QStringLiteral("L3Total"), "L3_NAME", shape.detailed ? QStringLiteral("Total: ") : QString(),
              shape.detailed, 6, Qt::black, shape.detailed);
    amounts(l3.footer, columns, QStringLiteral("L3"), true, l3.name, 0.5, shape.detailed);

    ReportBand& detail = layout->detail;
    detail.heightMm = 5;
    field(detail, QStringLiteral("AcCode"), pipe, "AC_CODE", 0, 0.5, 18).font.setPointSize(8);
    field(detail, QStringLiteral("AcName"), pipe, "AC_NAME", nameLeft, 0.5, nameWidth).font.setPointSize(8);
    amounts(detail, columns, QString(), false, QString(), 0.5, false);
    // The shape is captured by value because the form passes a temporary, gone by the time the
    // bands print.
    detail.beforePrint = [shape](ReportBand& band, const RenderContext& record) {
        const QString type = record.value(QStringLiteral("SUB_GROUP_TYPE")).toString();
        bool shown = shape.detailed;
        // A single opening or current column drops accounts with nothing in it, even when zero
        // accounts are not suppressed. An account with an opening of 500 and no movement has a row
        // in cdsTB but no line under the current period.
        if (shape.show == TrialBalanceShow::Opening)
            shown = shown && !zeroPair(record, "OP_DEBIT", "OP_CREDIT");
        else if (shape.show == TrialBalanceShow::Current)
            shown = shown && !zeroPair(record, "CUR_DEBIT", "CUR_CREDIT");
        else if (shape.suppressReceivablesPayables)
            shown = shown && type != QLatin1String("R") && type != QLatin1String("P");
        // Set for every record, true as well as false, since the same band serves the next account
        // and would otherwise stay hidden.
        band.visible = shown;
    };

    ReportBand& summary = layout->summary;
    summary.heightMm = 8;
    label(summary, QStringLiteral("lblTotal"), QStringLiteral("TOTAL"), 0, 1.5, 40).font.setBold(true);
    // Summed from the rows of cdsTB, the residual line among them, and not taken from the
    // TrialBalanceTotals the form keeps.
    amounts(summary, columns, QStringLiteral("Total"), true, QString(), 1.5, true);
    return layout;
}
