/*
 * Works out the amounts and texts that job documents print, purely from the values handed in, so
 * the functions keep no state and need no order of calls. In the waybill figures a box that does
 * not apply stays at its default, and missing order numbers or container marks drop their line
 * from a text. Both waybill calculations get their freight wording and crosses from
 * WaybillTermsOf.
 */
#include "shipping/reports/DocumentFigures.h"

#include <QStringList>

namespace {

const Money Hundred = 100;

// Multiplies before dividing to keep the digits: 1000 at 7.125 gives 7125 and then 71.25, while
// dividing first would round the rate to 0.0712 and give 71.2. No rate gives a tax of 0.
Money taxOn(Money base, const std::optional<Money>& percent)
{
    return percent ? base * *percent / Hundred : Money();
}

Money sum(const std::vector<Money>& amounts)
{
    Money total;
    for (Money amount : amounts)
        total += amount;
    return total;
}

QString legLine(const FlightLeg& leg)
{
    const QDate date = leg.date.toDate();
    // A missing or invalid date leaves its place empty, but the two blanks before it remain.
    const QString dateText = leg.date.isNull() || !date.isValid() ? QString() : date.toString(QStringLiteral("dd-MM-yy"));
    return leg.from + u'-' + leg.to + QStringLiteral("  ") + leg.carrier + QStringLiteral("  ") + leg.flightNo +
           QStringLiteral("  ") + dateText;
}

} // namespace

// Text that is not a number converts to 0 and so also counts as no tax.
std::optional<Money> TaxRateOf(const QVariant& percent)
{
    if (percent.isNull())
        return std::nullopt;
    const Money rate = Money::fromDouble(percent.toDouble());
    if (rate <= Money())
        return std::nullopt;
    return rate;
}

ChargeFigures ChargeFiguresOf(const ChargeLine& line, ChargeFamily family)
{
    ChargeFigures f;
    f.samount = line.sellQty * line.sellRate;
    f.profit = line.sellAmount - line.buyAmount;
    if (family == ChargeFamily::SeaAir) {
        f.taxAmountB = taxOn(line.buyRate * line.volWtNo, line.taxPercB);
        f.taxAmount = taxOn(line.sellRate * line.sellQty, line.taxPerc);
        f.netAmount = f.samount + f.taxAmount;
    } else {
        f.taxAmountB = taxOn(line.buyAmount, line.taxPercB);
        f.taxAmount = taxOn(line.sellAmount, line.taxPerc);
        f.netAmount = line.sellAmount + f.taxAmount;
    }
    f.netAmountB = line.buyAmount + f.taxAmountB;
    return f;
}

WaybillTerms WaybillTermsOf(const QString& freightPC, bool crossesPrepaid)
{
    WaybillTerms t;
    // Anything other than exactly P, an empty value included, prints as collect.
    const bool prepaid = freightPC == QLatin1String("P");
    t.freightDesc = prepaid ? QStringLiteral("*** FREIGHT PREPAID ***") : QStringLiteral("*** FREIGHT COLLECT ***");
    t.freightAbbrev = prepaid ? QStringLiteral("PP") : QStringLiteral("CC");
    // Both crosses land on the side the flag names, which may differ from the side of the freight
    // wording; the other two stay empty.
    const QString x = QStringLiteral("X");
    (crossesPrepaid ? t.valuationPrepaidX : t.valuationCollectX) = x;
    (crossesPrepaid ? t.othersPrepaidX : t.othersCollectX) = x;
    return t;
}

// The totals split by two terms: the weight charge follows freightPC, everything else otherPC.
// With freight P, others C, weight 100, valuation 10, carrier 20, agent 5 and tax 3, the prepaid
// total is 100 and the collect total 38.
MasterWaybillFigures MasterWaybillFiguresOf(const MasterWaybillAmounts& a)
{
    MasterWaybillFigures f;
    f.totalDueCarrier = sum(a.dueCarrier);
    f.totalDueAgent = sum(a.dueAgent);
    const bool freightPrepaid = a.freightPC == QLatin1String("P");
    const bool othersPrepaid = a.otherPC == QLatin1String("P");
    (freightPrepaid ? f.totalPrepaid : f.totalCollect) += a.weightCharge;
    (othersPrepaid ? f.totalPrepaid : f.totalCollect) += a.valuationCharge + f.totalDueCarrier + f.totalDueAgent + a.tax;
    // The charge boxes all stand in the column of the other charges' terms.
    (othersPrepaid ? f.weightPrepaid : f.weightCollect) = a.weightCharge;
    (othersPrepaid ? f.valuationPrepaid : f.valuationCollect) = a.valuationCharge;
    (othersPrepaid ? f.dueAgentPrepaid : f.dueAgentCollect) = f.totalDueAgent;
    (othersPrepaid ? f.dueCarrierPrepaid : f.dueCarrierCollect) = f.totalDueCarrier;
    f.terms = WaybillTermsOf(a.freightPC, othersPrepaid);
    return f;
}

// The caption decides how the difference is treated. With charges of 110, a difference of 20 and
// another charge of 8, freight P gives 90 prepaid and 20 collect under "Ocean Fr. Diff.", and 138
// prepaid under a different caption.
HouseWaybillFigures HouseWaybillFiguresOf(const HouseWaybillAmounts& a)
{
    HouseWaybillFigures f;
    f.totalCharge = a.chargeableWeight * a.rate;
    const bool prepaid = a.freightPC == QLatin1String("P");
    const Money charges = f.totalCharge + a.wrs + a.misc + a.originHandlingFee;
    if (a.oceanFreightDiffCaption != QLatin1String("Ocean Fr. Diff.")) {
        (prepaid ? f.totalPrepaid : f.totalCollect) = charges + a.oceanFreightDiff + a.otherCharge;
    } else if (prepaid) {
        // The consignee pays the ocean freight difference at destination.
        f.totalPrepaid = charges - a.oceanFreightDiff;
        f.totalCollect = a.oceanFreightDiff;
    } else {
        f.totalCollect = charges;
    }
    f.terms = WaybillTermsOf(a.freightPC, prepaid);
    return f;
}

QString WaybillNumberWithOrigin(const QString& mawbNo, const QString& originCode)
{
    const QString number = mawbNo.trimmed();
    if (number.isEmpty())
        return QString();
    // The fourth character is dropped whatever it is, so the number must have one separator after
    // its three-digit prefix.
    return number.left(3) + QStringLiteral("  ") + originCode + QStringLiteral("  ") + number.mid(4).trimmed();
}

QString FlightRouteText(const FlightLeg& first, const FlightLeg& second, const FlightLeg& third)
{
    // The second leg prints even when empty, as a line with just the dash and blanks.
    QString text = legLine(first) + u'\n' + legLine(second);
    if (!third.to.isEmpty())
        text += u'\n' + legLine(third);
    return text;
}

QString CargoReceiptDescription(const QString& descGoods, const QVariant& poNo, const QVariant& style,
                                const std::vector<ContainerMarks>& containers)
{
    // Each part ends with its own line feed, so the text ends with one too. Only null leaves a
    // part out; an empty string still prints its label.
    QString text = descGoods.trimmed() + u'\n';
    if (!poNo.isNull())
        text += QStringLiteral("PO# ") + poNo.toString() + u'\n';
    if (!style.isNull())
        text += QStringLiteral("Style# \n") + style.toString() + u'\n';
    for (const ContainerMarks& c : containers) {
        if (!c.contNo.isNull())
            text += QStringLiteral("Container# ") + c.contNo.toString() + u'\n';
        if (!c.sealNo.isNull())
            text += QStringLiteral("Seal# ") + c.sealNo.toString() + u'\n';
    }
    return text;
}

QString CarriageValueText(const QVariant& carriageValue)
{
    // Text that is not a number converts to 0 and prints nothing.
    if (carriageValue.isNull() || carriageValue.toDouble() == 0)
        return QString();
    return QStringLiteral("US $ ") + QString::number(carriageValue.toDouble(), 'f', 2);
}

QString BillGoodsText(const QString& descGoods, const QString& poNo, const QString& style, const QString& styleLabel,
                      bool onBoard, bool stowCount, bool receivedForShipment)
{
    // Each addition brings its line feed in front, so the text has none at the end. Here an empty
    // string, not null, leaves a part out.
    QString text = descGoods;
    if (!poNo.isEmpty())
        text += QStringLiteral("\nPO# ") + poNo;
    if (!style.isEmpty())
        text += u'\n' + styleLabel + style;
    if (onBoard)
        text += QStringLiteral("\nClean Shipped on board");
    if (stowCount)
        text += QStringLiteral("\nShippers load stow & count");
    if (receivedForShipment)
        text += QStringLiteral("\nReceived for shipment");
    return text;
}

QString MasterBillMarksText(const QString& marks, const std::vector<ContainerMarks>& containers)
{
    // The marks take a line even when empty, so the container lines start on the second line at
    // the earliest.
    QString text = marks + u'\n';
    for (const ContainerMarks& c : containers) {
        if (!c.contNo.isNull())
            text += QStringLiteral("Container# ") + c.contNo.toString() + u'\n';
        if (!c.sealNo.isNull())
            text += QStringLiteral("Seal# ") + c.sealNo.toString() + u'\n';
        if (!c.contSize.isNull())
            text += QStringLiteral("Size ") + c.contSize.toString() + u'\n';
    }
    return text;
}

QString HouseWaybillItemText(const QString& itemDesc, const QVariant& poNo, const QVariant& styleNo)
{
    QString text = itemDesc;
    if (!poNo.isNull())
        text += QStringLiteral("\nPO# ") + poNo.toString();
    if (!styleNo.isNull())
        text += QStringLiteral("\nSTYLE# ") + styleNo.toString();
    return text;
}
