#pragma once
// What the job documents compute from a job's rows: the amounts of a charge line, the boxes of
// the master and house air waybills, and the texts put together for bills of lading, cargo
// receipts and waybills. Amounts are four-decimal fixed point, every product and quotient
// rounded to the nearest ten-thousandth, ties to even.
#include "platform/money/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

// --- Charge lines -----------------------------------------------------------------------------

struct ChargeLine
{
    Money buyRate, volWtNo, buyAmount;
    Money sellRate, sellQty, sellAmount;
    std::optional<Money> taxPercB, taxPerc;  // empty: no tax code, or a rate of 0 or less
};

struct ChargeFigures
{
    Money samount;     // quantity × selling rate
    Money profit;      // selling less buying amount
    Money taxAmountB;  // buying side
    Money netAmountB;
    Money taxAmount;   // selling side
    Money netAmount;
};

// Sea and air lines tax the rate × quantity; miscellaneous lines tax the stored amounts.
enum class ChargeFamily { SeaAir, Misc };
ChargeFigures ChargeFiguresOf(const ChargeLine& line, ChargeFamily family);

// A tax rate as the charges take it: null, zero or negative is no tax.
std::optional<Money> TaxRateOf(const QVariant& percent);

// --- Air waybills -----------------------------------------------------------------------------

struct WaybillTerms
{
    QString freightDesc;    // "*** FREIGHT PREPAID ***" / "*** FREIGHT COLLECT ***"
    QString freightAbbrev;  // "PP" / "CC"
    // The crosses of the weight/valuation and other-charges boxes.
    QString valuationPrepaidX, othersPrepaidX, valuationCollectX, othersCollectX;
};
// The freight wording by FREIGHT_PC, the crosses by the prepaid flag given.
WaybillTerms WaybillTermsOf(const QString& freightPC, bool crossesPrepaid);

struct MasterWaybillAmounts
{
    QString freightPC, otherPC;
    Money weightCharge, valuationCharge, tax;
    // BAS, DGR and other amounts due carrier, IT levy, WRS, FSC and the two other amounts.
    std::vector<Money> dueCarrier;
    // Agency, transport, documentation and other amounts due agent.
    std::vector<Money> dueAgent;
};

struct MasterWaybillFigures
{
    Money totalDueCarrier, totalDueAgent;
    Money totalPrepaid, totalCollect;
    Money weightPrepaid, weightCollect, valuationPrepaid, valuationCollect;
    Money dueAgentPrepaid, dueAgentCollect, dueCarrierPrepaid, dueCarrierCollect;
    WaybillTerms terms;
};
MasterWaybillFigures MasterWaybillFiguresOf(const MasterWaybillAmounts& amounts);

struct HouseWaybillAmounts
{
    QString freightPC;
    QString oceanFreightDiffCaption;
    Money chargeableWeight, rate;
    Money wrs, misc, originHandlingFee, oceanFreightDiff, otherCharge;
};

struct HouseWaybillFigures
{
    Money totalCharge;  // chargeable weight × rate
    Money totalPrepaid, totalCollect;
    WaybillTerms terms;
};
HouseWaybillFigures HouseWaybillFiguresOf(const HouseWaybillAmounts& amounts);

// The waybill number as the form prints it: the airline prefix, two blanks, the origin airport
// code, two blanks, the serial ("176-1234 5675" from XYZ: "176  XYZ  1234 5675"); empty for an
// empty number.
QString WaybillNumberWithOrigin(const QString& mawbNo, const QString& originCode);

struct FlightLeg
{
    QString from, to, carrier, flightNo;
    QVariant date;
};
// The routing lines: the first two legs always, the third when it has a destination; flight
// dates "dd-mm-yy", separators of two blanks, lines joined by line feeds.
QString FlightRouteText(const FlightLeg& first, const FlightLeg& second, const FlightLeg& third);

// --- Texts of the bills and receipts ----------------------------------------------------------

struct ContainerMarks
{
    QVariant contNo, sealNo, contSize;
};

// The goods text of the forwarder's cargo receipt: the goods, the PO and style numbers, then each
// container and seal number.
QString CargoReceiptDescription(const QString& descGoods, const QVariant& poNo, const QVariant& style,
                                const std::vector<ContainerMarks>& containers);
// "US $ " and the carriage value with two decimals; empty when it is null or 0.
QString CarriageValueText(const QVariant& carriageValue);
// The goods text of the bills of lading: the goods, PO and style (styleLabel "STYLE# " on house
// bills, "Style# " on master bills) and the shipment status lines.
QString BillGoodsText(const QString& descGoods, const QString& poNo, const QString& style, const QString& styleLabel,
                      bool onBoard, bool stowCount, bool receivedForShipment);
// The marks box of the master bill: the marks, then each container's number, seal and size.
QString MasterBillMarksText(const QString& marks, const std::vector<ContainerMarks>& containers);
// The goods text of the house air waybill: the goods, then the PO and style numbers when given.
QString HouseWaybillItemText(const QString& itemDesc, const QVariant& poNo, const QVariant& styleNo);
