// The master and house air waybills: the numbered boxes of the air waybill form. The blank-paper
// layouts draw the form; the pre-printed ones put the same data where the printed form has its
// boxes, so only the data is printed.
#include "shipping/reports/JobDocumentLayouts.h"

#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"

using namespace report;
using namespace doc_layout;

namespace job_layouts {

namespace {

// Draws boxes on blank paper, and only their contents on the pre-printed form.
struct Form
{
    // Held by reference, so a Form may be used only while the layout that owns the band is alive;
    // both layout functions keep it as a local.
    ReportBand& band;
    // True draws captions and boxes, false places the contents alone. The callers derive it from
    // the layout's name.
    bool blank;

    void put(const char* caption, const Content& content, double left, double top, double width, double height) const
    {
        if (blank) {
            box(band, QLatin1String(caption), content, left, top, width, height);
        } else {
            // The content starts 4.1 below the box's top and ends 0.5 above its bottom. The
            // shipper box at top 7 with height 30 puts its content at 11.1 with height 25.4,
            // ending at 36.5 where the box ends at 37.
            boxContent(band, content, left, top + 4.1, width, height - 4.6);
        }
    }
    void grid(const std::vector<BoxSpec>& boxes, int columns, double left, double top, double width, double height) const
    {
        // The width is shared by the columns, but the height is that of one row. Boxes fill row by
        // row: four boxes in 2 columns at top 89 with height 15.5 give rows at 89 and 104.5,
        // ending at 120.
        const double w = width / columns;
        for (size_t i = 0; i < boxes.size(); ++i)
            put(boxes[i].caption, boxes[i].content, left + w * double(i % size_t(columns)),
                top + height * double(i / size_t(columns)), w, height);
    }
    DBTextComponent& value(const char* name, const char* column, double left, double top, double width) const
    {
        // The component gets a name so that it can be found and shown later; most callers that
        // print a currency code hide it at once.
        DBTextComponent& v = field(band, QLatin1String(column), left, top, width, 4.5, 8.5);
        v.name = QLatin1String(name);
        return v;
    }
};

DBTextComponent& money(DBTextComponent& v)
{
    // Returns the component it was given, so a caller can format an amount and hide it in one
    // expression.
    v.displayFormat = QStringLiteral("#,0.00");
    v.tag = AmountTag;
    v.alignment = Qt::AlignRight | Qt::AlignTop;
    return v;
}

// The head of both waybills: the number, the parties, the issuer, the airports and the values.
double waybillHead(const Form& f, const char* numberColumn, bool master)
{
    ReportBand& d = f.band;
    // The master has an empty named label at the top left, to be filled later, where the house
    // waybill prints the master's number from its column.
    if (master)
        text(d, QStringLiteral("AWBNo"), QString(), 0, 0, 95, 6, 11).font.setBold(true);
    else
        field(d, QStringLiteral("MAWB_NO1"), 0, 0, 95, 6, 11).font.setBold(true);
    // The right-hand number is the waybill's own: MAWB_NO1 for the master, HAW_NO for the house.
    DBTextComponent& numberField = field(d, QLatin1String(numberColumn), 95, 0, 95, 6, 11);
    numberField.font.setBold(true);
    numberField.alignment = Qt::AlignRight | Qt::AlignTop;
    f.put("1 Shipper's Name and Address", col("SHIPPER"), 0, 7, 95, 30);
    f.put("2 Consignee's Name and Address", col("CONSIGNEE"), 0, 37, 95, 30);
    // Both branches fill the space from 67 to 90. The master splits it into 13 for the agent and
    // 10 for the codes, the house gives all 23 to the notify party, so the boxes from 90 on can be
    // shared.
    if (master) {
        f.put("3 Issuing Carrier's Agent Name and City", col("AGENTNAME"), 0, 67, 95, 13);
        f.grid({{"4 Agent's IATA Code", col("AGENT_IATACODE")}, {"5 Account No.", col("AGENT_ACNO")}}, 2, 0, 80, 95, 10);
    } else {
        f.put("3 Notify Party", col("NOTIFY"), 0, 67, 95, 23);
    }
    f.put("6 Airport of Departure and Requested Routing", col("ORIGIN_PORTNAME"), 0, 90, 95, 10);
    if (master)
        f.grid({{"11a To", col("DEST_PORTCODE1")}, {"11b By", col("SHORTNAME")}, {"11c To", col("DEST_PORTCODE2")},
                {"11d By", col("FLIGHT_CODE2")}, {"11e To", col("DEST_PORTCODE3")}, {"11f By", col("FLIGHT_CODE3")}},
               6, 0, 100, 95, 10);
    else
        f.grid({{"11a To", col("DEST_PORT")}, {"11b By", col("AIRLINE")}, {"Flight No.", col("FLIGHT_NO")},
                {"Flight Date", col("FLIGHT_DATE", "dd/mm/yyyy")}},
               4, 0, 100, 95, 10);
    f.put("18 Airport of Destination", col("DEST_PORTNAME"), 0, 110, 95, 10);

    // Frame, headings and the negotiability note belong to the form itself, so they are drawn on
    // blank paper only.
    if (f.blank) {
        frame(d, 95, 7, 95, 30);
        text(d, QString(), QStringLiteral("Not Negotiable"), 97, 8, 91, 4, 7);
        heading(d, QStringLiteral("AWBhdg1"), master ? QStringLiteral("AIR WAYBILL") : QStringLiteral("HOUSE AIR WAYBILL"), 97, 12,
                91);
        heading(d, QStringLiteral("AWBhdg2"), QString(), 97, 19, 91).font.setPointSizeF(10);
    }
    // On blank paper this box covers the last third of the frame above, which runs from 7 to 37.
    f.put("Issued by", col("AIRLINE"), 95, 27, 95, 10);
    f.put("10 Accounting Information", named("MAWBNotify"), 95, 37, 95, 30);
    // Currency, charges code and the crosses of the weight/valuation and other charges terms: on
    // blank paper by the computed crosses, on the printed form by the freight terms.
    f.grid({{"12 Curr.", col("CURR_CODE")}, {"13 CHGS", named("lblppMAW")},
            {"14a WT PPD", col(f.blank ? "valuation_prepaid_X" : "")}, {"14b COLL", col(f.blank ? "valuation_collect_X" : "")},
            {"15a OT PPD", col(f.blank ? "others_prepaid_X" : "")}, {"15b COLL", col(f.blank ? "others_collect_X" : "")}},
           6, 95, 67, 95, 11);
    // Crosses for the printed master form, hidden until the freight terms choose some. The six
    // columns of the grid above are 95 / 6 = 15.83 wide from 95, so boxes 14a to 15b start at
    // about 126.7, 142.5, 158.3 and 174.2; the left values follow these and must change with the
    // grid.
    if (master && !f.blank)
        for (const auto& [mark, left] : {std::pair{"lblX1MAWp", 127.0}, std::pair{"lblX1MAWc", 142.8},
                                         std::pair{"lblX2MAWp", 158.6}, std::pair{"lblX2MAWc", 174.4}})
            text(d, QLatin1String(mark), QStringLiteral("X"), left + 1, 72, 13, 5).visible = false;
    f.grid({{"16 Value for Carriage", amount("CARRIAGE_VALUE")},
            {"17 Value for Customs", amount("CUSTOMS_VALUE")},
            {"20 Insurance", amount("INSURANCE_AMT")}},
           3, 95, 78, 95, 11);
    // One box of 31 or two rows of 15.5: both end at 120, where the handling information starts.
    if (master)
        f.put("19 Flight / Date (routing)", col("flight_route"), 95, 89, 95, 31);
    else
        f.grid({{"MAWB No.", col("MAWB_NO")}, {"HAWB Date", col("HAWB_DATE", "dd/mm/yyyy")}, {"PO No.", col("PO_NO")},
                {"Style No.", col("STYLE_NO")}},
               2, 95, 89, 95, 15.5);
    if (master) {
        f.put("21 Handling Information", col("HANDLING_INFO"), 0, 120, 190, 14);
        // Lies inside the lower right of the handling box (152 to 188 across, 125 to 130 down) and
        // stays hidden unless it is switched on later.
        LabelComponent& direct = text(d, QStringLiteral("lblDPort"), QString(), 152, 125, 36, 5, 9);
        direct.alignment = Qt::AlignRight | Qt::AlignTop;
        direct.visible = false;
    } else {
        f.put("21 Handling Information", col("HANDLING_INFO"), 0, 120, 150, 14);
        f.put("Commercial Invoice No.", col("COMMERCIAL_INVNO"), 150, 120, 40, 14);
    }
    // The bottom of the handling boxes, 120 + 14. The rate line starts here, so the number has to
    // follow any change to the heights above.
    return 134;
}

// One column of the rate line. The widths are not scaled to the page, so those of a list should
// add up to the 190 the head uses; both lists below do.
struct RateColumn
{
    const char* caption;
    Content content;
    double width;
};

// The rate line: pieces, weights, rate and total, and the nature and quantity of goods.
double rateLine(const Form& f, double top, const std::vector<RateColumn>& columns)
{
    // Columns are set side by side, each starting where the last one ended. For the master, widths
    // 17, 20 and 13 put the fourth column at 50.
    double x = 0;
    for (const RateColumn& c : columns) {
        f.put(c.caption, c.content, x, top, c.width, 56);
        x += c.width;
    }
    // Gives the top of the charges below the line: 134 + 56 = 190 for both waybills.
    return top + 56;
}

} // namespace

std::unique_ptr<ReportLayout> MasterWaybillLayout(const QString& name)
{
    // The name alone decides the paper: "Blank" anywhere in it, in upper or lower case, draws the
    // form, and any other name is laid out for pre-printed paper.
    const bool blank = name.contains(QStringLiteral("Blank"), Qt::CaseInsensitive);
    auto layout = newDocument(name, QStringLiteral("plMAWB"), false);
    // The waybill is one per job: it prints once, with the job's first row.
    ReportBand& d = layout->title;
    // The contents are placed from fixed offsets and end at 253, so a taller charges block has 17
    // to spare before it outgrows the band.
    d.heightMm = 270;
    const Form f{d, blank};
    double top = waybillHead(f, "MAWB_NO1", true);
    top = rateLine(f, top,
                   {{"22a Pieces", amount("NO_OF_PACKAGES"), 17}, {"22b Gross Wt", amount("GROSS_WT"), 20},
                    {"22d Class", col("RATE_CLASS"), 13}, {"22e Commodity", col("COMMODITY_CODE"), 20},
                    {"22f Chg. Weight", amount("CHARGABLE_WT"), 20}, {"22g Rate", amount("RATE"), 20},
                    {"22h Total", amount("TOTAL_CHARGE"), 25},
                    {"22i Nature and Quantity of Goods", col("ITEM_DESC"), 55}});
    // Sits in the total column, which runs from 110 to 135, near the foot of the rate line.
    f.value("lblCCodeTotCharge1", "CURR_CODE", 111, top - 8, 12).visible = false;
    // The charges summary: prepaid on the left, collect on the right.
    const char* rows[][6] = {
        {"24a Prepaid Weight Charge", "totalweightcharge_prepaid", "totalweightcharge_collect", "TOTAL_CHARGE", "DBTotChargeP", "DBTotChargeC"},
        {"25a Prepaid Valuation", "totalvaluation_prepaid", "totalvaluation_collect", "TOT_VAL_CHARGE", "DBTotValP", "DBTotValC"},
        {"26a Prepaid Tax", "", "", "TOT_TAX", "DBTotTaxP", "DBTotTaxC"},
        {"27a Prepaid Due Agent", "totaldueagent_prepaid", "totaldueagent_collect", "Total_Due_Agent", "DBTotDueP",
         "DBTotDueC"},
        {"28a Prepaid Due Carrier", "totalduecarrier_prepaid", "totalduecarrier_collect", "Total_Due_Carrier",
         "DBTotDCarP", "DBTotDCarC"}};
    // Row i belongs to row i of the table above, prepaid first and collect second. In that table
    // the entries are the caption, the two computed columns, the stored column, and the component
    // names for prepaid and collect. A new charge needs a row in both tables and a higher loop
    // limit.
    const char* currencyLabels[][2] = {{"lblCCodeTotCharge2", "lblCCodeTotCharge3"}, {"lblCCodeTotValP", "lblCCodeTotValC"},
                                       {"lblCCodeTotTaxP", "lblCCodeTotTaxC"}, {"lblCCodeTotDueP", "lblCCodeTotDueC"},
                                       {"lblCCodeTotDCarP", "lblCCodeTotDCarC"}};
    for (int i = 0; i < 5; ++i) {
        const double y = top + 9.0 * i;
        if (blank) {
            box(d, QLatin1String(rows[i][0]), {}, 0, y, 47.5, 9);
            box(d, QStringLiteral("Collect"), {}, 47.5, y, 47.5, 9);
        }
        // On blank paper the boxes stand in the column of the other charges' terms; on the
        // printed form the code shows the pair of the freight terms.
        if (blank && rows[i][1][0]) {
            // Used where the row has computed columns. These hold the split between prepaid and
            // collect already, so both sides can stay visible.
            money(field(d, QLatin1String(rows[i][1]), 20, y + 3.8, 26.5, 4.5));
            money(field(d, QLatin1String(rows[i][2]), 67.5, y + 3.8, 26.5, 4.5));
        } else {
            // Serves the pre-printed form and also the tax row on blank paper, whose computed
            // columns are empty names. Both sides read the same stored amount, so showing both
            // would print it twice; they start hidden. Side 0 takes the name at index 4, side 1
            // the one at 5.
            for (int side = 0; side < 2; ++side) {
                const double x = side == 0 ? 0 : 47.5;
                f.value(currencyLabels[i][side], "CURR_CODE", x + 1, y + 3.8, 12).visible = false;
                // Shown by the freight terms as the job prints.
                money(f.value(rows[i][4 + side], rows[i][3], x + 20, y + 3.8, 26.5)).visible = false;
            }
        }
    }
    // Now below the five rows of 9, at 235. The right-hand boxes count back from here: top - 45 is
    // the 190 where the charges began.
    top += 45;
    f.grid({{"30a Total Prepaid", amount("Total_Prepaid")}, {"30b Total Collect", amount("Total_Collect")}}, 2, 0, top, 95, 10);
    f.value("lblCCodeTotPP", "CURR_CODE", 1, top + 4.5, 12).visible = false;
    f.value("lblCCodeTotCC", "CURR_CODE", 48.5, top + 4.5, 12).visible = false;
    // The three rows of boxes on the right are 27, 10 and 18 high, which ends them at 245, level
    // with the totals on the left.
    f.put("23 Other Charges", col("OTHER_CHARGES"), 95, top - 45, 95, 27);
    f.put("Signature of Shipper or his Agent", col("SHIPPER_CODE"), 95, top - 18, 95, 10);
    f.grid({{"Executed on (date)", col("JOB_DATE", "dd/mm/yyyy")}, {"at (place)", col("ORIGIN_PORTNAME")},
            {"Carrier's Agent", col("SALESMAN_NAME")}},
           3, 95, top - 8, 95, 18);
    LabelComponent& terms = text(d, QStringLiteral("lblFtypeMAW"), QString(), 0, top + 12, 95, 6, 11);
    terms.font.setBold(true);
    // On blank paper each copy names itself ("ORIGINAL 1 (FOR ISSUING CARRIER)", ...).
    if (blank)
        text(d, QStringLiteral("lblCopyName"), QString(), 95, top + 12, 95, 6, 11).font.setBold(true);
    return layout;
}

std::unique_ptr<ReportLayout> HouseWaybillLayout(const QString& name)
{
    // The same naming rule as for the master waybill.
    const bool blank = name.contains(QStringLiteral("Blank"), Qt::CaseInsensitive);
    auto layout = newDocument(name, QStringLiteral("plHAWB"), false);
    ReportBand& d = layout->title;
    d.heightMm = 270;
    const Form f{d, blank};
    double top = waybillHead(f, "HAW_NO", false);
    top = rateLine(f, top,
                   {{"Pieces", amount("NO_OF_PACKAGES"), 17}, {"Gross Wt", amount("GROSS_WT"), 20},
                    {"Commodity", col("COMMODITY_NO"), 20}, {"Chg. Weight", amount("CHARGABLE_WT"), 20},
                    {"Rate", amount("RATE"), 20}, {"Total", amount("TOTAL_CHARGE"), 25},
                    {"Nature and Quantity of Goods", named("HAWBItemdesc"), 68}});
    // The packing text shares the foot of the goods column, which starts at 122 after the six
    // columns before it. The label ends at 151, where the field begins.
    text(d, QString(), blank ? QStringLiteral("Method of packing:") : QString(), 123, top - 12, 28, 4, 7);
    field(d, QStringLiteral("METHOD_OF_PACKING"), 151, top - 12, 38, 4, 8);
    // The charges: weight charge, the ocean freight difference, WRS and miscellaneous, each in the
    // prepaid or collect column, and the totals; "AS AGREED" where no charge is shown.
    struct Row
    {
        const char* caption;
        const char* label;  // the caption label the code shows by the amount; empty: always shown
        // The two component names, for the prepaid and collect side, by which the amounts can be
        // found after the layout is built. Both sides of a row read the one column, except where
        // the prepaid side is a plain label.
        const char* prepaidName;
        const char* collectName;
        const char* column;
    };
    const Row rows[] = {{"Weight Charge", "", "dbTotChP", "dbTotChC", "TOTAL_CHARGE"},
                        {"Ocean Freight Difference", "lblOF", "LblOFP", "dbOFC", "OCEAN_FREIGHT_DIFF"},
                        {"WRS", "lblWRS", "dbWRSP", "dbWRSC", "WRS"},
                        {"Miscellaneous", "lblMisc", "dbMiscP", "dbMiscC", "MISC"}};
    double y = top;
    for (const Row& r : rows) {
        // On blank paper each charge is a pair of boxes, prepaid in the left half of the page and
        // collect in the right.
        if (blank) {
            box(d, QString(), {}, 0, y, 95, 9);
            box(d, QString(), {}, 95, y, 95, 9);
        }
        // A charge with a label name starts with its caption hidden; the weight charge has none
        // and always shows its caption.
        if (r.label[0])
            text(d, QLatin1String(r.label), QLatin1String(r.caption), 1, y + 2, 40, 5).visible = false;
        else
            text(d, QString(), QLatin1String(r.caption), 1, y + 2, 40, 5);
        // The prepaid side of the ocean freight difference is an empty label bound to no column,
        // so it gets no amount format and its text has to be set from outside.
        if (QLatin1String(r.prepaidName) == QLatin1String("LblOFP"))
            text(d, QStringLiteral("LblOFP"), QString(), 50, y + 2, 44, 5).alignment = Qt::AlignRight | Qt::AlignTop;
        else
            money(f.value(r.prepaidName, r.column, 50, y + 2, 44));
        money(f.value(r.collectName, r.column, 145, y + 2, 44));
        text(d, QString(), blank ? QStringLiteral("Prepaid") : QString(), 42, y + 0.5, 20, 3, 6);
        text(d, QString(), blank ? QStringLiteral("Collect") : QString(), 96, y + 0.5, 20, 3, 6);
        y += 9;
    }
    // Two labels over each amount column, 50 for prepaid and 145 for collect, all hidden at first.
    // Those ending in 1 and 3 stand at top + 11, the text line of the second charge (9 + 2), and
    // the others at top + 29, that of the fourth (27 + 2). A change of the row height must be
    // carried over here.
    for (const auto& [name, left] : {std::pair{"lblAsagr1", 50.0}, std::pair{"lblAsagr2", 50.0},
                                     std::pair{"lblAsagr3", 145.0}, std::pair{"lblAsagr4", 145.0}}) {
        const bool first = QLatin1String(name).endsWith(u'1') || QLatin1String(name).endsWith(u'3');
        LabelComponent& agreed = text(d, QLatin1String(name), QStringLiteral("AS AGREED"), left, top + (first ? 11 : 29), 44, 5);
        agreed.alignment = Qt::AlignRight | Qt::AlignTop;
        agreed.visible = false;
    }
    // After four rows of 9, y is 226 here. The totals end at 236 and the notify box at 256.
    f.grid({{"Total Prepaid", amount("TOTAL_PREPAID")}, {"Total Collect", amount("TOTAL_COLLECT")}}, 2, 0, y, PageWidth, 10);
    y += 10;
    f.put("Additional Notify", named("HAWBExtraNotify"), 0, y, 95, 20);
    f.grid({{"Volume", amount("TOTAL_VOLUME")}, {"Executed on (date)", col("HAWB_DATE", "dd/mm/yyyy")}}, 2, 95, y, 95, 10);
    f.put("Signature of Issuing Carrier or its Agent", {}, 95, y + 10, 95, 10);
    // Placed at y + 22, that is 258, just below the notify box; it ends at 264 within the band's
    // 270.
    field(d, QStringLiteral("FreightPCDesc"), 0, y + 22, 95, 6, 11).font.setBold(true);
    return layout;
}

} // namespace job_layouts
