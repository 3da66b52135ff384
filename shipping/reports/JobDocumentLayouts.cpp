// The bills of lading, cargo receipts, arrival notices and delivery orders.
#include "shipping/reports/JobDocumentLayouts.h"

#include "platform/report/GraphicComponents.h"
#include "platform/report/TextComponents.h"
#include "shipping/reports/DocumentLayoutKit.h"

using namespace report;
using namespace doc_layout;

namespace job_layouts {

namespace {

// What sets one kind of bill apart from another: its title, the component names that differ and
// three switches. The strings are literals, so the pointers stay valid for the whole run. namesOf
// fills the fields by position, so a field added or moved here has to be added or moved in each of
// its returns.
struct BillNames
{
    const char* heading;
    const char* goods;    // the goods memo the code fills
    const char* marks;    // the marks memo the code fills; empty: the marks column
    const char* freight;  // the freight label
    const char* receipt;  // the place of receipt
    bool master, letterhead, receiptDetails;
};

BillNames namesOf(BillKind kind)
{
    switch (kind) {
    case BillKind::HouseBill:
        return {"BILL OF LADING", "BLDescGoods", "", "lblFtypeBL", "FCRReceiptPlace", false, false, false};
    case BillKind::HouseBillLetterhead:
        return {"BILL OF LADING", "BLHDescGoods", "", "FtypeBL1", "FCRReceiptPlace", false, true, false};
    case BillKind::MasterBill:
        return {"BILL OF LADING", "memDescA", "memmrksA", "FCRfrLabelM", "MFCRReceiptPlace", true, false, false};
    case BillKind::MasterBillLetterhead:
        return {"BILL OF LADING", "memDesc", "memmrks", "FCRfrLabelH", "MFCRReceiptPlaceH", true, true, false};
    case BillKind::CargoReceipt1:
        return {"FORWARDERS CARGO RECEIPT", "FCRDescMemo", "", "", "FCRReceiptPlace", false, false, true};
    case BillKind::CargoReceipt2:
        break;
    }
    // The second receipt leaves the switch and ends here, so a kind added to the enum without a
    // case of its own would get these names too.
    return {"FORWARDERS CARGO RECEIPT", "FCRDescMemo1", "", "FCRfrLabel2", "FCRReceiptPlace2", false, false, true};
}

// The freight boxes of the second receipt: the box that does not apply is crossed out.
void freightCrosses(ReportBand& band, double top)
{
    // The two boxes take the left 95 mm and the terms label the space from 96 to 190 mm. The
    // caller has to move down by the 12 mm height itself.
    box(band, QStringLiteral("Freight Prepaid"), {}, 0, top, 47.5, 12);
    box(band, QStringLiteral("Freight Collect"), {}, 47.5, top, 47.5, 12);
    for (const auto& [name, left] : {std::pair{"lblmarkP", 0.0}, std::pair{"lblmarkC", 47.5}}) {
        LabelComponent& mark = text(band, QLatin1String(name), QStringLiteral("XXXXXXX"), left + 2, top + 5, 43.5, 6, 12);
        mark.alignment = Qt::AlignCenter;
        // Both crosses start hidden, so a layout printed as built crosses out neither box;
        // lblmarkP and lblmarkC are the names by which one can be found and shown.
        mark.visible = false;
    }
    LabelComponent& terms = text(band, QStringLiteral("FCRfrLabel2"), QString(), 96, top + 4, 94, 6, 10);
    terms.font.setBold(true);
}

} // namespace

// Draws all six kinds in one detail band at fixed positions, with top carrying the lower edge of
// each section to the next. The names and switches in n settle most differences; kind itself is
// tested where the two receipts part from each other or from the bills.
std::unique_ptr<ReportLayout> BillLayout(const QString& name, BillKind kind)
{
    const BillNames n = namesOf(kind);
    auto layout = newDocument(name, n.master ? QStringLiteral("plMBL") : QStringLiteral("plSeaJobs"), true);
    ReportBand& d = layout->detail;
    // Has to hold the tallest kind. For the second receipt the sections end at 92, 116, 128, 220,
    // 232 and 244 mm and the signature box at 262, so a row added to it has 8 mm to spare.
    d.heightMm = 270;
    box(d, QStringLiteral("Shipper"), col("SHIPPER"), 0, 0, 100, 32);
    box(d, QStringLiteral("Consignee"), col("CONSIGNEE"), 0, 32, 100, 32);
    box(d, QStringLiteral("Notify Party"), col("NOTIFY"), 0, 64, 100, 28);
    heading(d, QStringLiteral("lblBillTitle"), QLatin1String(n.heading), 100, 1, 90);
    // The receipts read the same pipeline as the house bills but show FCR_NO; the master bill has
    // its own pipeline and its own number column.
    const char* number = n.master ? "MASTER_BL_NO" : kind == BillKind::CargoReceipt1 || kind == BillKind::CargoReceipt2 ? "FCR_NO" : "BL_NO";
    box(d, n.receiptDetails ? QStringLiteral("FCR No.") : QStringLiteral("B/L No."), col(number), 100, 10, 45, 11);
    box(d, n.master ? QStringLiteral("Booking No.") : QStringLiteral("Job No."), col(n.master ? "BOOKING_NO" : "JOB_NO_EX"),
        145, 10, 45, 11);
    frame(d, 100, 21, 90, 43);
    companyHeader(d, 102, 24, 86, n.letterhead ? Qt::AlignHCenter : Qt::AlignLeft);
    // Whichever box is drawn ends the right-hand column at 92 mm, level with the 32, 32 and 28 mm
    // boxes on the left, so the full-width grid can start there.
    if (n.master)
        box(d, QStringLiteral("Delivery Agent"), col("AGENTNAME"), 100, 64, 90, 28);
    else if (kind == BillKind::CargoReceipt2)
        box(d, QStringLiteral("Also Notify"), named("memAlso"), 100, 64, 90, 28);
    else
        box(d, QStringLiteral("Also Notify"), col("EXTRA_NOTIFIES"), 100, 64, 90, 28);
    // Eight boxes in rows of four make two rows of 12 mm, which brings top to 116. The five
    // receipt boxes below fit in one row and bring it to 128.
    double top = boxGrid(d,
                         {{"Place of Receipt", named(n.receipt)},
                          {"Ocean Vessel", col("VESSEL_NAME")},
                          {"Voyage No.", col("VOYAGE_NO")},
                          {"Origin Voyage", col("ORIGIN_VOY_NO")},
                          {"Port of Loading", col("PORTNAME")},
                          {"Port of Discharge", col("PORTNAME_1")},
                          {"Place of Delivery", col("PORTNAME_2")},
                          {"Movement", col("MOVEMENT")}},
                         4, 0, PageWidth, 92, 12);
    if (n.receiptDetails)
        top = boxGrid(d,
                      {{"Cargo Received", col("CARGO_RCVD_DATE", "dd/mm/yyyy")},
                       {"Comm. Invoice No.", col("COMM_INV_NO")},
                       {"Invoice Date", col("COMM_INV_DATE", "dd/mm/yyyy")},
                       {"L/C No.", col("LCREDIT_NO")},
                       {"Documents", col("DOCUMENTS")}},
                      5, 0, PageWidth, top, 12);
    // The goods: marks, packages, description, weight and measurement side by side.
    const double goodsHeight = 92;
    // An empty name selects the MARKS_NO column. The test reads the first character, so marks may
    // be "" but not null.
    box(d, QStringLiteral("Marks and Numbers"), n.marks[0] ? named(n.marks) : col("MARKS_NO"), 0, top, 46, goodsHeight);
    box(d, QStringLiteral("No. of Packages"), {}, 46, top, 22, goodsHeight);
    field(d, QStringLiteral("NO_PACKAGES"), 47, top + 5, 20);
    field(d, QLatin1String(n.master ? "MUNIT" : "PACKAGE_TYPE"), 47, top + 10, 20);
    // Stops 14 mm short so that the value or freight box under it ends level with the columns on
    // either side.
    box(d, QStringLiteral("Description of Goods"), named(n.goods), 68, top, 72, goodsHeight - 14);
    if (n.receiptDetails) {
        const char* value = kind == BillKind::CargoReceipt1 ? "FCRCValLabel" : "FCRCValLabel2";
        box(d, QStringLiteral("Value of Carriage"), named(value), 68, top + goodsHeight - 14, 72, 14);
    } else {
        box(d, QStringLiteral("Freight"), {}, 68, top + goodsHeight - 14, 72, 14);
        // The one place that reads n.freight. The receipts do not come here: the first has an
        // empty name for it, and the second gets its label from freightCrosses.
        text(d, QLatin1String(n.freight), n.master ? QString() : QStringLiteral("FREIGHT:"), 70, top + goodsHeight - 9, 68, 5, 10)
            .font.setBold(true);
    }
    box(d, QStringLiteral("Gross Weight"), amount(n.master ? "MGROSS_WT" : "GROSS_WT"), 140, top, 25, goodsHeight);
    box(d, QStringLiteral("Measurement"), amount(n.master ? "MMEASUREMENT" : "MEASUREMENT"), 165, top, 25, goodsHeight);
    top += goodsHeight;
    if (kind == BillKind::CargoReceipt2) {
        freightCrosses(d, top);
        // Steps past the boxes just drawn, whose 12 mm height is set inside freightCrosses; the
        // two figures have to change together.
        top += 12;
    }
    top = boxGrid(d,
                  {{"Place and Date of Issue", col("JOB_DATE", "dd/mm/yyyy")},
                   {"B/L Status", col("BL_STATUS_DESC")},
                   {"Freight Payable", col("FREIGHT_STATUS")}},
                  3, 0, PageWidth, top, 12);
    box(d, QStringLiteral("Signed as agent for the carrier"), {}, 0, top, PageWidth, 18);
    d.add<report::LineComponent>(QString(), QRectF(120, top + 14, 65, 1));
    return layout;
}

// The caller passes the title, so documents of the same form can share this layout. Air has its
// own particulars, while the other modes share one set of boxes with some labels and columns
// swapped.
std::unique_ptr<ReportLayout> ArrivalNoticeLayout(const QString& name, const QString& title, Mode mode)
{
    // The true flag sends air to plAirCAN. The charges table below passes the same flag, so that
    // rows and charges come from matching pipelines.
    auto layout = newDocument(name, RowsPipeline(mode, true), true);
    ReportBand& d = layout->detail;
    d.heightMm = 200;
    companyHeader(d, 0, 0, PageWidth, Qt::AlignHCenter);
    heading(d, QStringLiteral("lblHeading"), title, 0, 21, PageWidth);
    box(d, QStringLiteral("To"), named("AddrToMemo"), 0, 30, 100, 30);
    // Both branches put four boxes in right and eight in middle, so the sections below fall at the
    // same height in each mode.
    std::vector<BoxSpec> right, middle;
    if (mode == Mode::Air) {
        right = {{"Arrival Date", col("FLIGHT_DATE", "dd/mm/yyyy")}, {"Job No.", col("JOB_NO_EX")},
                 {"MAWB No.", col("MAWB_NO")}, {"HAWB No.", col("HAW_NO")}};
        middle = {{"Airline", col("AIRLINE")},           {"Flight No.", col("FLIGHT_NO")},
                  {"Origin", col("ORGIN_PORT")},         {"Destination", col("DEST_PORT")},
                  {"Pieces", amount("NO_OF_PACKAGES")},  {"Gross Weight", amount("GROSS_WT")},
                  {"Chargeable Weight", amount("CHARGABLE_WT")}, {"Currency", col("CURR_CODE")}};
    } else {
        const bool sea = mode == Mode::Sea;
        right = {{"Arrival Date", col("ARRIVAL_DATE", "dd/mm/yyyy")}, {"Job No.", col("JOB_NO_EX")},
                 {"Master B/L No.", col(sea ? "MASTER_BL_NO" : "MBL_NO")}, {"House B/L No.", col("BL_NO")}};
        middle = {{sea ? "Vessel" : "Truck No.", col(sea ? "VESSEL_NAME" : "TRUCK_NO")},
                  {sea ? "Voyage No." : "Driver", col(sea ? "VOYAGE_NO" : "DRIVER_NAME")},
                  {"Port of Loading", col("PORTNAME")},
                  {"Port of Discharge", col("PORTNAME_1")},
                  {"No. of Packages", amount("NO_PACKAGES")},
                  {"Gross Weight", amount("GROSS_WT")},
                  {"Measurement", amount("MEASUREMENT")},
                  {sea ? "Container" : "Unit", col(sea ? "CONTAINER" : "MUNIT")}};
    }
    // The returned edge is not needed: four boxes in two rows of 15 mm end at 60, level with the
    // addressee box, and the next grid starts there. A fifth box would run into that grid.
    boxGrid(d, right, 2, 100, 90, 30, 15);
    double top = boxGrid(d, {{"Shipper", col("SHIPPER")}, {"Notify Party", col("NOTIFY")}}, 2, 0, PageWidth, 60, 24);
    top = boxGrid(d, middle, 4, 0, PageWidth, top, 11);
    box(d, QStringLiteral("Description of Goods"), col(mode == Mode::Air ? "ITEM_DESC" : "DESC_GOODS"), 0, top, PageWidth, 26);
    // The 26 mm of the goods box and 3 mm of space before the charges.
    top += 29;
    // The 140 and 50 mm columns add up to the 190 mm width. Lines are to be summed by the first
    // column, so CHARGENAME has to stay first. The words and the signature are placed from the
    // edge this returns.
    top = chargesTable(d, ChargesPipeline(mode, true), {{"Charges", "CHARGENAME", 140, false}, {"Amount", "SELLAMOUNT", 50, true}},
                       0, top, true, ChargeLines::SummedByFirstColumn);
    // The memo for the amount in words has a different name for air, so code that fills it has to
    // pick the name by mode.
    const char* words = mode == Mode::Air ? "AmtWrdsCrgArvAirRpt" : "AmtWrdsCrgArvRpt";
    memo(d, named(words), 0, top + 2, PageWidth, 10).font.setItalic(true);
    text(d, QStringLiteral("ForLabel"), QString(), 100, top + 16, 90, 5).alignment = Qt::AlignRight | Qt::AlignTop;
    d.add<report::LineComponent>(QString(), QRectF(125, top + 34, 65, 1));
    text(d, QString(), QStringLiteral("Authorised Signatory"), 125, top + 35, 65, 5).alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

// Air starts with an addressee box beside the order's particulars; the other modes have one
// full-width row that includes the validity date. Each branch leaves its lower edge in top, and
// everything after it is placed from there.
std::unique_ptr<ReportLayout> DeliveryOrderLayout(const QString& name, Mode mode)
{
    const bool air = mode == Mode::Air;
    // The flag is left at false, so air reads plAirJobs here and not the arrival notice's
    // plAirCAN.
    auto layout = newDocument(name, RowsPipeline(mode), true);
    ReportBand& d = layout->detail;
    // Air is the taller form: its sections end at 52, 78 and 100 mm, and the signature caption
    // runs from 175 to 180. The other modes end 11 mm higher, so both fit.
    d.heightMm = 250;
    companyHeader(d, 0, 0, PageWidth, Qt::AlignHCenter);
    heading(d, QStringLiteral("lblHeading"), QStringLiteral("DELIVERY ORDER"), 0, 21, PageWidth);
    double top = 30;
    if (air) {
        box(d, QStringLiteral("To"), named("AddrToMemo"), 0, top, 100, 22);
        // Two rows of 11 mm equal the 22 mm addressee box, so the returned edge of 52 clears both.
        top = boxGrid(d, {{"D.O. No.", col("DO_NO")}, {"D.O. Date", col("DO_DATE", "dd/mm/yyyy")},
                          {"Job Ref.", col("JOB_NO_EX")}, {"HAWB No.", col("HAW_NO")}},
                      2, 100, 90, top, 11);
    } else {
        top = boxGrid(d, {{"D.O. No.", col("DO_NO")}, {"D.O. Date", col("DO_DATE", "dd/mm/yyyy")},
                          {"Valid Until", col("DO_VALIDITY", "dd/mm/yyyy")}, {"Job Ref.", col("JOB_NO_EX")}},
                      4, 0, PageWidth, top, 11);
    }
    box(d, QStringLiteral("Please deliver to"), named("DeliverToMemo"), 0, top, PageWidth, 26);
    top += 26;
    if (air)
        top = boxGrid(d, {{"Airline", col("AIRLINE")}, {"Flight No.", col("FLIGHT_NO")},
                          {"Flight Date", col("FLIGHT_DATE", "dd/mm/yyyy")}, {"MAWB No.", col("MAWB_NO")},
                          {"Origin", col("ORGIN_PORT")}, {"Destination", col("DEST_PORT")},
                          {"Pieces", amount("NO_OF_PACKAGES")}, {"Gross Weight", amount("GROSS_WT")}},
                      4, 0, PageWidth, top, 11);
    else
        top = boxGrid(d, {{"Vessel", col("VESSEL_NAME")}, {"Voyage No.", col("VOYAGE_NO")},
                          {"Expected Arrival", col("ARRDEPDATE", "dd/mm/yyyy")}, {"B/L No.", col("BL_NO")},
                          {"Port of Loading", col("PORTNAME")}, {"No. of Packages", amount("NO_PACKAGES")},
                          {"Gross Weight", amount("GROSS_WT")}, {"Measurement", amount("MEASUREMENT")}},
                      4, 0, PageWidth, top, 11);
    // The boxes are 50 mm high in both forms, so the single step of 54 below leaves 4 mm before
    // the signature in either case.
    if (air) {
        box(d, QStringLiteral("Description of Goods"), col("ITEM_DESC"), 0, top, PageWidth, 50);
    } else {
        box(d, QStringLiteral("Marks and Numbers"), col("MARKS_NO"), 0, top, 60, 50);
        box(d, QStringLiteral("Description of Goods"), col("DESC_GOODS"), 60, top, 130, 50);
    }
    top += 54;
    text(d, QStringLiteral("ForLabel"), QString(), 100, top, 90, 5).alignment = Qt::AlignRight | Qt::AlignTop;
    d.add<report::LineComponent>(QString(), QRectF(125, top + 20, 65, 1));
    text(d, QString(), QStringLiteral("Authorised Signatory"), 125, top + 21, 65, 5).alignment = Qt::AlignRight | Qt::AlignTop;
    return layout;
}

// arrivalNotice matters for air alone; sea and misc give the same rows with or without it. A mode
// that is neither sea nor misc is taken as air.
QString RowsPipeline(Mode mode, bool arrivalNotice)
{
    if (mode == Mode::Sea)
        return QStringLiteral("plSeaJobs");
    if (mode == Mode::Misc)
        return QStringLiteral("plMiscJobs");
    return arrivalNotice ? QStringLiteral("plAirCAN") : QStringLiteral("plAirJobs");
}

// Follows RowsPipeline branch for branch. A layout has to call both with the same mode and flag,
// or its charges would come from a pipeline that does not go with its rows.
QString ChargesPipeline(Mode mode, bool arrivalNotice)
{
    if (mode == Mode::Sea)
        return QStringLiteral("plSeaJobCharges");
    if (mode == Mode::Misc)
        return QStringLiteral("plMiscJobCharges");
    return arrivalNotice ? QStringLiteral("plAirCANCharges") : QStringLiteral("plAirJobCharges");
}

} // namespace job_layouts
