/*
 * Builds the print layouts of the ageing and outstanding bills reports in code. Each public
 * function describes its columns and groups as data and hands them to table(), which places
 * captions, rows and totals from the same list so that they line up. The functions differ in
 * pipeline, page orientation, columns and groups, and some adjust the finished layout afterwards
 * by looking components up by name. Several captions and the AsOn line are created without text
 * and the name memo starts hidden, so component names are the handles for completing them and
 * should not be changed lightly.
 */
#include "accounts/ledgers/AgeingLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "accounts/finrpt/FinRptListLayouts.h"
#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"

#include <vector>

using namespace report;
using namespace ageing_layouts;

namespace {

// In millimetres. These widths size the rulings and the AsOn line; nothing checks that a table's
// columns stay within them, so after widening a column add up the widths plus 1 mm between
// neighbours.
constexpr double LandscapeWidth = 277;
constexpr double PortraitWidth = 190;
constexpr double CaptionTop = 38;

// A column of a table: its caption's component name and text, the detail component's name, the
// field and the width; amounts are right-aligned, take the debit/credit formats and are totalled.
struct Column {
    QString caption;
    QString text;
    QString name;
    // Kept as a bare pointer, so it has to point to text that outlives the column, such as a
    // string literal.
    const char* field;
    double width;
    bool amount = false;
};

// A group of the table: its header shows these fields after the caption, its footer the totals.
struct Group {
    QString name;
    const char* field;
    QString caption;
    std::vector<std::pair<QString, const char*>> headerFields;
    QString footerCaption;
};

// bucket(3, "AGE3AMT", 24) gives a caption component pplblAg3 with no text and a detail component
// Age3, flagged as an amount and therefore totalled.
Column bucket(int n, const char* field, double width)
{
    return {QStringLiteral("pplblAg%1").arg(n), QString(), QStringLiteral("Age%1").arg(n), field, width, true};
}

// Dates print without their time.
DBTextComponent& dataText(ReportBand& band, const QString& name, const QString& pipeline, const char* field, double left,
                          double top, double width)
{
    auto& text = finrpt::field(band, name, pipeline, field, left, top, width);
    // The field's name decides, not its type: VOUCHER_DATE and DUE_DATE match, while a date field
    // without this ending would keep the default format.
    if (QLatin1String(field).endsWith(QLatin1String("_DATE")))
        text.displayFormat = QStringLiteral("dd/mm/yyyy");
    return text;
}

void ruling(ReportBand& band, double width, double top)
{
    // The name comes from the number of components already in the band, so rulings added to one
    // band get different names. Another band may hold the same name.
    auto& line = band.add<LineComponent>(QStringLiteral("Line%1").arg(band.components.size()), QRectF(0, top, width, 0.3));
    line.tag = LinesTag;
}

// Steps over the text columns too, so that each total stands under its own column. Names join
// prefix and column: AccountTotalAge1 in the account footer, TotalAge1 in the summary, which
// passes an empty group.
void totals(ReportBand& band, const std::vector<Column>& columns, const QString& pipeline, const QString& group,
            const QString& prefix)
{
    double left = 0;
    for (const Column& c : columns) {
        if (c.amount)
            finrpt::total(band, prefix + c.name, pipeline, c.field, group, left, 1, c.width);
        left += c.width + 1;
    }
}

// The column list is walked for the captions, for the detail row and, through totals(), for every
// footer and the summary, each time with the same step of width plus 1 mm. A change to that step
// in one place has to be made in all of them or the amounts drift away from their captions.
std::unique_ptr<ReportLayout> table(const QString& name, const QString& pipeline, bool landscape,
                                    const std::vector<Column>& columns, const std::vector<Group>& groups = {})
{
    const double width = landscape ? LandscapeWidth : PortraitWidth;
    auto layout = finrpt::listLayout(name, pipeline, landscape, 46);
    ReportBand& header = layout->pageHeader;
    finrpt::label(header, QStringLiteral("AsOn"), QString(), 0, 30, width).alignment = Qt::AlignHCenter | Qt::AlignTop;
    double left = 0;
    for (const Column& c : columns) {
        auto& caption = finrpt::label(header, c.caption, c.text, left, CaptionTop, c.width);
        caption.font.setBold(true);
        if (c.amount)
            caption.alignment = Qt::AlignRight | Qt::AlignTop;
        left += c.width + 1;
    }
    ruling(header, width, CaptionTop + 6);
    for (const Group& g : groups) {
        ReportGroup& group = layout->addGroup(g.name, QLatin1String(g.field));
        group.header.heightMm = 7;
        auto& caption = finrpt::label(group.header, g.name + QStringLiteral("Caption"), g.caption, 0, 1, 30);
        caption.font.setBold(true);
        // Header fields are 70 mm wide and 71 mm apart, starting right of the 30 mm caption: 31,
        // 102, 173, 244. On a 277 mm page a fourth one would run over the edge unless its bounds
        // are changed afterwards.
        double at = 31;
        for (const auto& [component, field] : g.headerFields) {
            dataText(group.header, component, pipeline, field, at, 1, 70).font.setBold(true);
            at += 71;
        }
        group.footer.heightMm = 8;
        finrpt::label(group.footer, g.name + QStringLiteral("Total"), g.footerCaption, 0, 1, 60).font.setBold(true);
        totals(group.footer, columns, pipeline, g.name, g.name + QStringLiteral("Total"));
        ruling(group.footer, width, 0);
    }
    ReportBand& row = layout->detail;
    row.heightMm = 6;
    left = 0;
    for (const Column& c : columns) {
        if (c.amount)
            finrpt::amount(row, c.name, pipeline, c.field, left, 0.5, c.width);
        else
            dataText(row, c.name, pipeline, c.field, left, 0.5, c.width);
        left += c.width + 1;
    }
    ruling(row, width, 5.7);
    ReportBand& summary = layout->summary;
    summary.heightMm = 9;
    ruling(summary, width, 0);
    // OutstandingBillsLayout finds this label by its name to reword it; with another name here its
    // text would silently stay "Total".
    finrpt::label(summary, QStringLiteral("lblTotal"), QStringLiteral("Total"), 0, 1, 60).font.setBold(true);
    totals(summary, columns, pipeline, QString(), QStringLiteral("Total"));
    return layout;
}

// The account columns of the summaries: code and name, the name as a fixed text or, when the
// print stretches it, as a memo that wraps.
std::vector<Column> accountColumns(double nameWidth)
{
    return {{QStringLiteral("lblAcCode"), QStringLiteral("A/c Code"), QStringLiteral("AcCode"), "AC_CODE", 20},
            {QStringLiteral("lblAcName"), QStringLiteral("A/c Name"), QStringLiteral("dbAcName"), "AC_NAME", nameWidth}};
}

void addNameMemo(ReportLayout& layout, const QString& pipeline, double left, double width)
{
    auto& memo = layout.detail.add<MemoComponent>(QStringLiteral("dbMemoAcName"), QRectF(left, 0.5, width, 5));
    memo.data = {pipeline, QStringLiteral("AC_NAME")};
    memo.stretch = true;
    // The memo lies exactly over the fixed dbAcName text. Whoever shows it has to hide that text,
    // or the name prints twice in the same place.
    memo.visible = false;
}

// Works for 5 or 7 buckets. The last one is the open-ended column: 5 gives DUE_PERIOD1 to 4 and
// ABOVE_PERIOD4, 7 gives DUE_PERIOD1 to 6 and ABOVE_PERIOD6. Any count other than 7 ends on
// ABOVE_PERIOD4, and one above 7 would read past the field array.
std::unique_ptr<ReportLayout> asOnSummary(const QString& name, bool landscape, int buckets)
{
    // The columns fill the page's width: 277 mm landscape, 190 mm portrait.
    const double bucketWidth = landscape ? (buckets == 7 ? 22 : 28) : 16;
    // With the gaps, five landscape buckets take 20 + 80 + 5 x 28 + 28 + 7 = 275 mm, seven take 20
    // + 60 + 7 x 22 + 24 + 9 = 267 mm, and the portrait page takes 20 + 55 + 5 x 16 + 20 + 7 = 182
    // mm.
    const double nameWidth = landscape ? (buckets == 7 ? 60 : 80) : 55;
    std::vector<Column> columns = accountColumns(nameWidth);
    static const char* const fields[] = {"DUE_PERIOD1", "DUE_PERIOD2", "DUE_PERIOD3", "DUE_PERIOD4", "DUE_PERIOD5", "DUE_PERIOD6"};
    for (int b = 1; b < buckets; ++b)
        columns.push_back(bucket(b, fields[b - 1], bucketWidth));
    columns.push_back(bucket(buckets, buckets == 7 ? "ABOVE_PERIOD6" : "ABOVE_PERIOD4", bucketWidth));
    columns.push_back({QStringLiteral("lblBalance"), QStringLiteral("Balance"), QStringLiteral("Balance"), "BAL_AMOUNT",
                       landscape ? (buckets == 7 ? 24.0 : 28.0) : 20.0, true});
    auto layout = table(name, AsOnSummaryPipeline, landscape, columns);
    // The memo starts at 21 because the account code column is 20 mm wide and followed by a 1 mm
    // gap; it has to move if that width changes.
    addNameMemo(*layout, AsOnSummaryPipeline, 21, nameWidth);
    return layout;
}

// The current-date columns after the account's or the item's own: the buckets, unallocated and
// the total.
void currentBuckets(std::vector<Column>& columns, int buckets, double width)
{
    static const char* const fields[] = {"AGE1AMT", "AGE2AMT", "AGE3AMT", "AGE4AMT", "AGE5AMT", "AGE6AMT", "AGE7AMT"};
    // At most 7 buckets, the length of the field array.
    for (int b = 1; b <= buckets; ++b)
        columns.push_back(bucket(b, fields[b - 1], width));
    columns.push_back({QStringLiteral("lblUnallocated"), QStringLiteral("Unallocated"), QStringLiteral("Unallocated"),
                       "UNALLOCATED", width + 3, true});
    // The caption is not called lblTotal because table() gives that name to the summary's label.
    columns.push_back({QStringLiteral("lblTotalCaption"), QStringLiteral("Total"), QStringLiteral("Total"), "TOTAL", width, true});
}

std::vector<Column> itemColumns()
{
    return {{QStringLiteral("lblDate"), QStringLiteral("Date"), QStringLiteral("VoucherDate"), "VOUCHER_DATE", 20},
            {QStringLiteral("lblType"), QString(), QStringLiteral("TranAbbrev"), "TRAN_ABBREV", 10},
            {QStringLiteral("lblVchNo"), QStringLiteral("Vch#"), QStringLiteral("VoucherNo"), "VOUCHER_NO", 15},
            {QStringLiteral("lblRef"), QStringLiteral("Ref#"), QStringLiteral("AgdRef"), "REF_DOC_NO", 30}};
}

std::unique_ptr<ReportLayout> currentItems(const QString& name, const QString& pipeline, std::vector<Group> groups)
{
    std::vector<Column> columns = itemColumns();
    // Not flagged as an amount, so the days are neither right-aligned nor totalled.
    columns.push_back({QStringLiteral("lblDays"), QStringLiteral("Days"), QStringLiteral("Days"), "DAYS", 10});
    // Five item columns of 85 mm, five buckets of 24, 27 for unallocated, 24 for the total and 11
    // gaps make 267 mm.
    currentBuckets(columns, 5, 24);
    return table(name, pipeline, true, columns, groups);
}

Group accountGroup()
{
    // The group's name is also the prefix of its components, here AccountCaption and AccountTotal,
    // and the name its footer totals are tied to.
    return {QStringLiteral("Account"), "AC_CODE", QStringLiteral("Account :"),
            {{QStringLiteral("GroupAcCode"), "AC_CODE"}, {QStringLiteral("GroupAcName"), "AC_NAME"}},
            QStringLiteral("Account Total")};
}

} // namespace

std::unique_ptr<ReportLayout> AgeingSummaryExLayout()
{
    return asOnSummary(QStringLiteral("rptAgeingSummaryEx"), true, 5);
}

std::unique_ptr<ReportLayout> AgeingSummaryEx3Layout()
{
    return asOnSummary(QStringLiteral("rptAgeingSummaryEx3"), true, 7);
}

std::unique_ptr<ReportLayout> AgeingSummaryEx2Layout()
{
    return asOnSummary(QStringLiteral("rptAgeingSummaryEx2"), false, 5);
}

std::unique_ptr<ReportLayout> AgeingDetailExLayout()
{
    std::vector<Column> columns = itemColumns();
    const char* const fields[] = {"DUE_PERIOD1", "DUE_PERIOD2", "DUE_PERIOD3", "DUE_PERIOD4", "ABOVE_PERIOD4"};
    for (int b = 1; b <= 5; ++b)
        columns.push_back(bucket(b, fields[b - 1], 28));
    columns.push_back({QStringLiteral("lblBalance"), QStringLiteral("Balance"), QStringLiteral("Balance"), "BAL_AMOUNT", 28, true});
    Group account = accountGroup();
    // accountGroup() returns a fresh value on each call, so these two fields appear in this layout
    // only.
    account.headerFields.push_back({QStringLiteral("GroupCreditLimit"), "CLIMIT"});
    account.headerFields.push_back({QStringLiteral("GroupCreditPeriod"), "CR_PERIOD"});
    auto layout = table(QStringLiteral("rptAgeingDetailEx"), AsOnDetailPipeline, true, columns, {account});
    // The credit terms read with their captions.
    ReportBand& header = layout->groups.front().header;
    // table() put these two at 173 and 244, as third and fourth header fields. They move to 185
    // and 250, directly after the 25 mm captions added below at 160 and 225, and the last one now
    // ends at 275, inside the page.
    for (ReportComponent* c : layout->componentsNamed(QStringLiteral("GroupCreditLimit")))
        c->boundsMm = QRectF(185, 1, 40, 5);
    for (ReportComponent* c : layout->componentsNamed(QStringLiteral("GroupCreditPeriod")))
        c->boundsMm = QRectF(250, 1, 25, 5);
    finrpt::label(header, QStringLiteral("lblCreditLimit"), QStringLiteral("Credit Limit :"), 160, 1, 25);
    finrpt::label(header, QStringLiteral("lblCreditPeriod"), QStringLiteral("Credit Period :"), 225, 1, 25);
    return layout;
}

std::unique_ptr<ReportLayout> AgeingSummaryLayout()
{
    std::vector<Column> columns = accountColumns(60);
    currentBuckets(columns, 5, 21);
    columns.push_back({QStringLiteral("lblPdc"), QStringLiteral("PDC"), QStringLiteral("PdcAmount"), "PDCAMT", 21, true});
    auto layout = table(QStringLiteral("Ageing Summary"), SummaryPipeline, true, columns);
    addNameMemo(*layout, SummaryPipeline, 21, 60);
    return layout;
}

std::unique_ptr<ReportLayout> AgeingDetailedLayout()
{
    return currentItems(QStringLiteral("Ageing Detailed"), ItemsPipeline, {accountGroup()});
}

std::unique_ptr<ReportLayout> AgeingDeptLayout()
{
    return currentItems(QStringLiteral("Ageing Department Wise"), DeptPipeline,
                        {{QStringLiteral("Department"), "DEPTCODE", QStringLiteral("Department :"),
                          {{QStringLiteral("GroupDeptCode"), "DEPTCODE"}, {QStringLiteral("GroupDeptName"), "DEPTNAME"}},
                          QStringLiteral("Department Total")},
                         accountGroup()});
}

std::unique_ptr<ReportLayout> AgeingSalesmanLayout()
{
    // Takes the same pipeline as the department layout and differs in the outer group.
    // SALESMAN_NAME is both the field grouped on and the text shown, with no code beside it.
    return currentItems(QStringLiteral("Ageing Salesman Wise"), DeptPipeline,
                        {{QStringLiteral("Salesman"), "SALESMAN_NAME", QStringLiteral("Salesman :"),
                          {{QStringLiteral("GroupSalesmanName"), "SALESMAN_NAME"}}, QStringLiteral("Salesman Total")},
                         accountGroup()});
}

std::unique_ptr<ReportLayout> OutstandingBillsLayout()
{
    const std::vector<Column> columns{
        {QStringLiteral("lblCode"), QStringLiteral("Code"), QStringLiteral("AcCode"), "AC_CODE", 20},
        {QStringLiteral("lblPartyName"), QStringLiteral("Party Name"), QStringLiteral("AcName"), "AC_NAME", 90},
        {QStringLiteral("lblInvNo"), QStringLiteral("Invoice No."), QStringLiteral("VoucherNo"), "VOUCHER_NO", 22},
        {QStringLiteral("lblInvDate"), QStringLiteral("Inv. Date"), QStringLiteral("VoucherDate"), "VOUCHER_DATE", 22},
        {QStringLiteral("lblAmountDue"), QStringLiteral("Amount Due"), QStringLiteral("Amount"), "AMOUNT", 35, true},
        {QStringLiteral("lblCollected"), QStringLiteral("Collected"), QStringLiteral("Collected"), "COLLECTED_AMOUNT", 35, true},
        {QStringLiteral("lblBalance"), QStringLiteral("Balance Amount"), QStringLiteral("Balance"), "BAL_AMOUNT", 35, true}};
    // The department group has an empty caption, yet its label is still created and the code still
    // starts at 31 mm. DUE_DATE prints without a time in the group header because of its ending.
    auto layout = table(QStringLiteral("Outstanding Bills"), OsBillsPipeline, true, columns,
                        {{QStringLiteral("Department"), "DEPTCODE", QString(),
                          {{QStringLiteral("GroupDeptCode"), "DEPTCODE"}, {QStringLiteral("GroupDeptName"), "DEPTNAME"}},
                          QStringLiteral("DEPARTMENT TOTAL")},
                         {QStringLiteral("DueDate"), "DUE_DATE", QStringLiteral("Due Date : "),
                          {{QStringLiteral("GroupDueDate"), "DUE_DATE"}}, QStringLiteral("DAY TOTAL")}});
    // The lookup returns base components, which have no text to set; the cast picks out labels and
    // passes over anything else of that name.
    for (ReportComponent* c : layout->componentsNamed(QStringLiteral("lblTotal")))
        if (auto* total = dynamic_cast<LabelComponent*>(c))
            total->text = QStringLiteral("GRAND TOTAL");
    finrpt::label(layout->pageHeader, QStringLiteral("lblOsBillsHeading"), QStringLiteral("OUTSTANDING BILLS - DUE DATE WISE"),
                  0, 30, 120)
        .font.setBold(true);
    return layout;
}
