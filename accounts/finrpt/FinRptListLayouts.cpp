/*
 * Builds report layouts in code: each builder returns a new ReportLayout, owned by the caller,
 * whose bands hold labels with fixed text and fields bound by name to a column of a pipeline.
 * Nothing is read here; the rows come from whatever pipeline the report has registered under the
 * same name. listLayout gives the list builders their page header and footer, and the builder then
 * adds captions, detail fields and totals. The chart is put together by chartLevel instead, which
 * nests one layout inside another. Positions are set by hand, so a caption and the field under it
 * must be moved together.
 */
#include "accounts/finrpt/FinRptListLayouts.h"

#include "accounts/finrpt/FinRptLayouts.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

using namespace report;

namespace {
// The hand-set columns fill these widths: the last column of the landscape party list starts at
// 251 and is 26 wide, ending at 277, and the contacts of the portrait one start at 146 and are 44
// wide, ending at 190. A wider column has to take its room from its neighbours.
constexpr double portraitWidth = 190;
constexpr double landscapeWidth = 277;
} // namespace

namespace finrpt {

// The detail band comes back empty for the caller to fill. The header height must also cover what
// the caller adds to the page header, as 38 does for captions placed at 31.
std::unique_ptr<ReportLayout> listLayout(const QString& name, const QString& pipeline, bool landscape,
                                         double headerHeightMm)
{
    const double width = landscape ? landscapeWidth : portraitWidth;
    auto layout = std::make_unique<ReportLayout>();
    layout->name = name;
    layout->pipeline = pipeline;
    // Portrait writes nothing here and keeps the orientation a new ReportLayout starts with.
    if (landscape)
        layout->page.orientation = QPageLayout::Landscape;
    layout->pageHeader.heightMm = headerHeightMm;
    companyHeader(layout->pageHeader, width);
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, width);
    return layout;
}

void captionRow(ReportBand& band, std::initializer_list<Caption> captions, double top)
{
    for (const Caption& c : captions) {
        auto& text = label(band, QLatin1String(c.name), QLatin1String(c.caption), c.left, top, c.width);
        text.font.setBold(true);
        // A caption over amounts ends where its figures end: Cost starts at 96 and is 24 wide, so
        // caption and amounts both end at 120.
        if (c.right)
            text.alignment = Qt::AlignRight | Qt::AlignTop;
    }
}

DBTextComponent& amount(ReportBand& band, const QString& name, const QString& pipeline, const char* column,
                        double left, double top, double width)
{
    auto& text = field(band, name, pipeline, column, left, top, width);
    text.alignment = Qt::AlignRight | Qt::AlignTop;
    // The tag marks the component for the debit/credit formats. A number that must not take them
    // needs its tag reset through the returned reference, as AssetLayout does for the percentage.
    text.tag = DrCrTag;
    return text;
}

ReportLayout& summaryList(ReportBand& band, const QString& name, const QString& caption, double top, double width)
{
    auto& heading = label(band, name + QStringLiteral("Caption"), caption, 0, top, width);
    heading.font.setBold(true);
    // The caption has the first 6 of the height, so with top at 10 the sub-report starts at 16.
    auto& sub = band.add<SubReportComponent>(name, QRectF(0, top + 6, width, 5));
    sub.layout = std::make_unique<ReportLayout>();
    sub.layout->name = name;
    // The sub-report owns this layout, so the reference is good only as long as the sub-report
    // exists. Only the name is set; the caller still has to give it a pipeline and bands.
    return *sub.layout;
}

} // namespace finrpt

using namespace finrpt;

namespace {

// One level of the chart: code and name, and the level below as a drill-down opened by the name.
std::unique_ptr<ReportLayout> chartLevel(int level, double indent, std::unique_ptr<ReportLayout> below)
{
    const QString pipe = QStringLiteral("AcLevel%1Pipeline").arg(level);
    auto layout = std::make_unique<ReportLayout>();
    layout->name = QStringLiteral("Level%1").arg(level);
    layout->pipeline = pipe;
    ReportBand& row = layout->detail;
    // A level with another one below it needs room for the sub-report, which starts at 6 and is 5
    // high; an account row has the text line alone.
    row.heightMm = below ? 12 : 6;
    // Level 4 is the accounts themselves and reads the AC_ columns; the groups above read numbered
    // ones, such as L2_CODE and L2_NAME.
    const QString code = level == 4 ? QStringLiteral("AC_CODE") : QStringLiteral("L%1_CODE").arg(level);
    const QString name = level == 4 ? QStringLiteral("AC_NAME") : QStringLiteral("L%1_NAME").arg(level);
    // toLatin1 makes a temporary that lives to the end of the statement, so its pointer is good
    // during the call but must not be kept in a variable.
    field(row, QStringLiteral("L%1Code").arg(level), pipe, code.toLatin1().constData(), indent, 0.5, 22);
    auto& nameText = field(row, QStringLiteral("L%1Name").arg(level), pipe, name.toLatin1().constData(), indent + 23,
                           0.5, 120);
    nameText.font.setBold(level < 4);
    if (below) {
        // Placed at 0 and not at the indent, because every level's indent is measured from the
        // left edge of the page; shifting the sub-report as well would add the indents up.
        auto& sub = row.add<SubReportComponent>(QStringLiteral("Level%1SubReport").arg(level + 1),
                                                QRectF(0, 6, portraitWidth, 5));
        // The link is the component name of the name text, such as L1Name, so renaming that field
        // must go through here too.
        sub.drillDown = nameText.name;
        sub.expanded = true;
        // Ownership moves to the sub-report and below is null from here on, so tests of it have to
        // come earlier.
        sub.layout = std::move(below);
    }
    return layout;
}

} // namespace

std::unique_ptr<ReportLayout> ChartLayout()
{
    // Built from the inside out, as each level takes the finished one below it; the null under the
    // accounts ends the nesting. The indents 0, 6, 12 and 18 set each level 6 further in.
    auto layout = chartLevel(1, 0, chartLevel(2, 6, chartLevel(3, 12, chartLevel(4, 18, nullptr))));
    // Replaces the name Level1 that chartLevel gave; the pipeline stays AcLevel1Pipeline. Page
    // header and footer go on this outer layout alone, since the nested ones print inside its
    // rows.
    layout->name = QStringLiteral("COARpt");
    layout->pageHeader.heightMm = 32;
    companyHeader(layout->pageHeader, portraitWidth);
    layout->pageFooter.heightMm = 8;
    printStamp(layout->pageFooter, portraitWidth);
    return layout;
}

std::unique_ptr<ReportLayout> PartyListLayout()
{
    const QString pipe = QStringLiteral("PartyListPipeline");
    auto layout = listLayout(QStringLiteral("PartyListReport"), pipe, false, 32);
    ReportBand& d = layout->detail;
    // The address lines fall at 6, 11 and 16, with city and country at 21. The five contacts on
    // the right start at 1 and step by 5, so they share those lines and also end at 21, which the
    // height of 27 has to hold.
    d.heightMm = 27;
    field(d, QStringLiteral("PartyCode"), pipe, "AC_CODE", 0, 1, 22).font.setBold(true);
    field(d, QStringLiteral("PartyName"), pipe, "AC_NAME", 23, 1, 110).font.setBold(true);
    for (int i = 1; i <= 3; ++i)
        field(d, QStringLiteral("PartyAddress%1").arg(i), pipe, QStringLiteral("ADDRESS%1").arg(i).toLatin1().constData(),
              23, 1 + 5.0 * i, 100);
    field(d, QStringLiteral("PartyCity"), pipe, "CITY", 23, 21, 50);
    field(d, QStringLiteral("PartyCountry"), pipe, "COUNTRY", 74, 21, 50);
    const struct {
        const char* name;
        const char* caption;
        const char* column;
    } contacts[] = {{"Contact", "Contact :", "CONTACT_PERSON"}, {"Tel1", "Tel :", "TELEPHONE1"},
                    {"Tel2", "Tel :", "TELEPHONE2"},            {"Email", "E-mail :", "EMAIL"},
                    {"POBox", "P.O. Box :", "POSTAL_CODE"}};
    double top = 1;
    for (const auto& c : contacts) {
        // One short name gives both component names: Tel1 becomes PartyTel1Caption for the label
        // and PartyTel1 for the field.
        label(d, QStringLiteral("Party%1Caption").arg(QLatin1String(c.name)), QLatin1String(c.caption), 125, top, 20);
        field(d, QStringLiteral("Party%1").arg(QLatin1String(c.name)), pipe, c.column, 146, top, 44);
        top += 5;
    }
    return layout;
}

std::unique_ptr<ReportLayout> PartyListLandscapeLayout()
{
    const QString pipe = QStringLiteral("PartyListPipeline");
    auto layout = listLayout(QStringLiteral("rptPartyList"), pipe, true, 38);
    // Neighbouring columns leave a gap of 1, as Name ends at 55 and Contact starts at 56. The
    // detail fields below repeat these lefts and widths.
    captionRow(layout->pageHeader,
               {{"NameCaption", "Name", 0, 55},       {"ContactCaption", "Contact", 56, 30},
                {"AddressCaption", "Address", 87, 60}, {"POBoxCaption", "P.O. Box", 148, 16},
                {"CityCaption", "City", 165, 20},      {"CountryCaption", "Country", 186, 20},
                {"TelCaption", "Telephone", 207, 22},  {"FaxCaption", "Fax", 230, 20},
                {"EmailCaption", "E-mail", 251, 26}},
               31);
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("PartyName"), pipe, "AC_NAME", 0, 0.5, 55);
    field(d, QStringLiteral("PartyContact"), pipe, "CONTACT_PERSON", 56, 0.5, 30);
    auto& address = d.add<MemoComponent>(QStringLiteral("PartyAddress"), QRectF(87, 0.5, 60, 5));
    // Reads the calculated column that buildPartySets adds, with the three address lines already
    // joined into one text.
    address.data = {pipe, QStringLiteral("address")};
    field(d, QStringLiteral("PartyPOBox"), pipe, "POSTAL_CODE", 148, 0.5, 16);
    field(d, QStringLiteral("PartyCity"), pipe, "CITY", 165, 0.5, 20);
    field(d, QStringLiteral("PartyCountry"), pipe, "COUNTRY", 186, 0.5, 20);
    field(d, QStringLiteral("PartyTel"), pipe, "TELEPHONE1", 207, 0.5, 22);
    field(d, QStringLiteral("PartyFax"), pipe, "FACSIMILE", 230, 0.5, 20);
    field(d, QStringLiteral("PartyEmail"), pipe, "EMAIL", 251, 0.5, 26);
    return layout;
}

std::unique_ptr<ReportLayout> AssetLayout()
{
    const QString pipe = QStringLiteral("AssetPipeline");
    auto layout = listLayout(QStringLiteral("AssetReport"), pipe, true, 38);
    captionRow(layout->pageHeader,
               {{"AssetCodeCaption", "Code", 0, 18},        {"DescriptionCaption", "Description", 19, 55},
                {"PchDateCaption", "Purchased", 75, 20},    {"CostCaption", "Cost", 96, 24, true},
                {"DeprPercCaption", "Dep%", 121, 12, true}, {"OpDepCaption", "Op. Dep.", 134, 26, true},
                {"CurDepCaption", "Cur. Dep.", 161, 24, true}, {"TotalDepCaption", "Total Dep.", 186, 24, true},
                {"BookValueCaption", "Book Value", 211, 24, true}, {"RemarksCaption", "Remarks", 236, 41}},
               31);
    label(layout->pageHeader, QStringLiteral("DepAsOnLabel"), QString(), 134, 26, 50);
    ReportGroup& group = layout->addGroup(QStringLiteral("AssetAccountGroup"), QStringLiteral("Ac_Name"));
    group.header.heightMm = 7;
    field(group.header, QStringLiteral("AssetAccount"), pipe, "Ac_Name", 0, 1, 150).font.setBold(true);
    // The lefts and columns repeat those of the detail amounts below, so each total stands under
    // its own figures. Dep% is left out, as a sum of percentages would mean nothing.
    const struct {
        const char* column;
        double left;
    } sums[] = {{"Cost", 96}, {"Op_Depreciation", 134}, {"DEPRECIATIONCURRENTMONTH", 161}, {"TotalAmount", 186},
                {"BookValue", 211}};
    group.footer.heightMm = 7;
    label(group.footer, QStringLiteral("SubTotalCaption"), QStringLiteral("SUB TOTAL"), 19, 1, 50).font.setBold(true);
    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("TotalCaption"), QStringLiteral("TOTAL"), 19, 1, 50).font.setBold(true);
    int i = 0;
    for (const auto& s : sums) {
        // Matches the detail widths, where the column at 134 is 26 wide and the other summed ones
        // are 24. The comparison is exact because the value is the same whole number as in the
        // table.
        const double width = s.left == 134 ? 26 : 24;
        // The counter goes up here and is used again for the grand total, so Cost gets
        // AssetSubTotal1 and AssetTotal1; the order of the two statements matters. The subtotal
        // names its group, while the grand total names none.
        total(group.footer, QStringLiteral("AssetSubTotal%1").arg(++i), pipe, s.column, group.name, s.left, 1, width);
        total(layout->summary, QStringLiteral("AssetTotal%1").arg(i), pipe, s.column, {}, s.left, 1, width)
            .font.setBold(true);
    }
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("AssetCode"), pipe, "asset_code", 0, 0.5, 18);
    field(d, QStringLiteral("AssetDescription"), pipe, "Description", 19, 0.5, 55);
    field(d, QStringLiteral("AssetPchDate"), pipe, "Pch_Date", 75, 0.5, 20).displayFormat = QStringLiteral("dd/mm/yyyy");
    amount(d, QStringLiteral("AssetCost"), pipe, "Cost", 96, 0.5, 24);
    // Tag 0 takes off the one that amount has just set, so the percentage is right-aligned like
    // the amounts but stays out of the debit/credit formats.
    amount(d, QStringLiteral("AssetDeprPerc"), pipe, "DEPR_PERC", 121, 0.5, 12).tag = 0;
    amount(d, QStringLiteral("AssetOpDep"), pipe, "Op_Depreciation", 134, 0.5, 26);
    amount(d, QStringLiteral("AssetCurDep"), pipe, "DEPRECIATIONCURRENTMONTH", 161, 0.5, 24);
    amount(d, QStringLiteral("AssetTotalDep"), pipe, "TotalAmount", 186, 0.5, 24);
    amount(d, QStringLiteral("AssetBookValue"), pipe, "BookValue", 211, 0.5, 24);
    field(d, QStringLiteral("AssetRemarks"), pipe, "Remarks", 236, 0.5, 41);
    return layout;
}

std::unique_ptr<ReportLayout> ContCostLayout()
{
    const QString pipe = QStringLiteral("ContCostPipeline");
    auto layout = listLayout(QStringLiteral("ContCostAnalyzReport"), pipe, false, 32);
    // The contract's figures once, above its years.
    ReportBand& t = layout->title;
    // Eight figures at 5.5 each, starting from 1, leave top at 45; the year captions then go at 47
    // and fit within 52. One more figure needs 5.5 more height here.
    t.heightMm = 52;
    const struct {
        const char* name;
        const char* caption;
        const char* column;
        bool money;
    } figures[] = {{"JobNo", "Job No :", "JOB_NO", false},
                   {"JobDescription", "Description :", "JOB_DESCRIPTION", false},
                   {"ClientName", "Client :", "CLIENTNAME", false},
                   {"Engineer", "Engineer :", "ENGNAME", false},
                   {"ContractAmt", "Contract Amount :", "CONTRACTAMT", true},
                   {"EstimatedAmt", "Estimated Amount :", "ESTIMATEDAMT", true},
                   {"Variation", "Variation :", "VARIATION", true},
                   {"FinalContractAmt", "Final Contract Amount :", "FINALCONTRACTAMT", true}};
    double top = 1;
    for (const auto& f : figures) {
        label(t, QStringLiteral("%1Caption").arg(QLatin1String(f.name)), QLatin1String(f.caption), 0, top, 45);
        // Money ends at 81, right-aligned; text such as the job description gets a width of 140
        // and reaches 186.
        if (f.money)
            amount(t, QLatin1String(f.name), pipe, f.column, 46, top, 35);
        else
            field(t, QLatin1String(f.name), pipe, f.column, 46, top, 140);
        top += 5.5;
    }
    // These stand in the title band and not in the page header, below the figures, so their place
    // follows from where the loop left top.
    captionRow(t,
               {{"YearCaption", "Year", 0, 15},              {"MaterialCaption", "Material", 16, 28, true},
                {"WagesCaption", "Wages", 45, 28, true},      {"ExpensesCaption", "Total Expenses", 74, 30, true},
                {"PayAppCaption", "Payment Appl.", 105, 28, true}, {"ReceivedCaption", "Received", 134, 28, true},
                {"RetentionCaption", "Retention", 163, 27, true}},
               top + 2);
    ReportBand& d = layout->detail;
    d.heightMm = 6;
    field(d, QStringLiteral("FinYrCode"), pipe, "FIN_YR_CODE", 0, 0.5, 15);
    amount(d, QStringLiteral("Material"), pipe, "MATERIAL", 16, 0.5, 28);
    amount(d, QStringLiteral("Wages"), pipe, "WAGES", 45, 0.5, 28);
    amount(d, QStringLiteral("TotalExpenses"), pipe, "TOTALEXPENSES", 74, 0.5, 30);
    amount(d, QStringLiteral("PayAppAmt"), pipe, "PAYAPPAMT", 105, 0.5, 28);
    amount(d, QStringLiteral("RecvdAmt"), pipe, "RECVDAMT", 134, 0.5, 28);
    amount(d, QStringLiteral("RetAmt"), pipe, "RETAMT", 163, 0.5, 27);
    layout->summary.heightMm = 8;
    label(layout->summary, QStringLiteral("VarianceCaption"), QStringLiteral("Variance :"), 0, 1, 45).font.setBold(true);
    // Text that is not bound to a column of the pipeline. It has the left and width of the money
    // figures in the title, 46 and 35, so it lines up with them.
    auto& variance = label(layout->summary, QStringLiteral("VarianceLabel"), QStringLiteral("0.000"), 46, 1, 35);
    variance.alignment = Qt::AlignRight | Qt::AlignTop;
    variance.font.setBold(true);
    return layout;
}
