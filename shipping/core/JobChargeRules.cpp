// The rules of job charge lines: the guard that freezes the charges of an invoiced job, numbering
// and defaults of a new line, the defaults taken from the charge master, and the buy and sell
// amounts with tax, currency and profit.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "shipping/core/ChargeAmounts.h"
#include "shipping/core/JobRuleFields.h"

#include <QSqlQuery>

using job_rules::declare;
using job_rules::field;
using job_rules::isAir;
using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;
using platform::db::FieldType;

namespace {

Money money(ClientDataSet& ds, const char* name)
{
    return Money::fromDouble(field(ds, name).AsFloat());
}

// The percentage of a tax code when tax is charged and the tax list holds the code.
std::optional<Money> taxPercent(const QString& taxCode)
{
    // The blank check comes before the tax list is opened, so a line without a code causes no
    // lookup.
    if (!gvTaxEnabled || taxCode.trimmed().isEmpty())
        return std::nullopt;
    ClientDataSet& taxes = dmAccounts().cdsTaxL;
    TdmAccounts::OpenWhenClosed(taxes);
    const QVariant percent = taxes.Lookup(QStringLiteral("TAX_CODE"), {taxCode}, QStringLiteral("TAX_PERC"));
    // A code missing from the list gives no percentage at all, which differs from a listed rate of
    // 0: that one comes back as a present zero.
    if (!percent.isValid())
        return std::nullopt;
    return Money::fromDouble(percent.toDouble());
}

bool isCustomsValue(const QString& taxCode)
{
    return taxCode.trimmed() == QLatin1String("CV");
}

// Feeds both the calculated fields and CalcBuyAmount, so the amount shown with tax and the stored
// BUYAMOUNT rest on the same quantity, rate and tax.
ChargePart buyPart(ClientDataSet& line)
{
    return BuyPart(money(line, "VOL_WT_NO"), money(line, "BUYRATE"), taxPercent(field(line, "TAX_CODEB").AsString()));
}

// The sell side has its own quantity and tax code, apart from VOL_WT_NO and TAX_CODEB of the buy
// side. It also tells SellPart whether the code is "CV", a distinction buyPart does not make.
ChargePart sellPart(ClientDataSet& line)
{
    const QString taxCode = field(line, "TAX_CODE").AsString();
    return SellPart(money(line, "SELL_QTY"), money(line, "SELLRATE"), taxPercent(taxCode), isCustomsValue(taxCode));
}

// The miscellaneous set spells two of its calculated fields in mixed case.
const char* buyWithTaxName(JobFamily family)
{
    return family == JobFamily::Misc ? "BAmount" : "BAMOUNT";
}

const char* sellWithTaxName(JobFamily family)
{
    return family == JobFamily::Misc ? "SAmount" : "SAMOUNT";
}

const char* lineKey(JobFamily family)
{
    return isAir(family) ? "AIRCHARGE_KEY" : family == JobFamily::Misc ? "MISCCHARGE_KEY" : "SEACHARGE_KEY";
}

// A house of the job is not saved yet: it has no document, so the job is not fully billed.
bool hasUnsavedHouse(ClientDataSet& houses)
{
    // A house still being entered is not posted yet, so the state is asked before the rows are
    // searched.
    if (houses.State() == DataSetState::Insert)
        return true;
    ClientDataSet view;
    // The search walks a clone, because moving the cursor of the houses themselves would change
    // the current house.
    view.CloneCursor(houses);
    for (view.First(); !view.Eof(); view.Next())
        if (view.RecordStatus() == platform::db::UpdateStatus::Inserted)
            return true;
    return false;
}

} // namespace

// Wires the charge set of one family. The handlers run long after this call, so the family is
// captured by value, and the house set, captured by reference, must live as long as they do.
void TdmShipping::setUpChargeRules(const JobFamilySets& sets)
{
    ClientDataSet& charges = *sets.charges;
    const JobFamily family = sets.family;
    ClientDataSet& houses = *sets.houses;
    charges.BeforeInsert = [this, family, &houses](ClientDataSet& ds) {
        // The guard comes first: when it throws, the house has been neither put into edit nor
        // posted.
        chargesGuard(family, "add");
        if (houses.State() == DataSetState::Browse)
            houses.Edit();
        else if (houses.State() == DataSetState::Insert)
            houses.Post();
        const int count = ds.ViewCount();
        nextChargeLine_[size_t(family)] = count == 0 ? 1 : ds.ValueAt(count - 1, field(ds, lineKey(family))).toInt() + 1;
    };
    charges.BeforeEdit = [this, family](ClientDataSet&) { chargesGuard(family, "modify"); };
    charges.BeforeDelete = [this, family](ClientDataSet& ds) {
        chargesGuard(family, "delete");
        // This check stands apart from the guard, so a line with a voucher cannot be deleted even
        // where the setup allows charges to be edited after invoicing.
        if (field(ds, "ALLOC_VOUCHER_NO").AsInteger() > 0)
            throw EZnException(QStringLiteral("Cannot delete charges as this payment is already processed!"));
    };
    charges.OnNewRecord = [this, family](ClientDataSet& ds) {
        ClientDataSet& header = *SetsOf(family).header;
        field(ds, lineKey(family)).SetValue(nextChargeLine_[size_t(family)]);
        field(ds, "ALLOCATED").SetValue(0);
        field(ds, "VOL_WT_NO").SetValue(1);
        field(ds, "BUY_CURR_CODE").SetValue(field(header, "CURR_CODE").Value());
        // Must follow BUY_CURR_CODE, whose change handler writes the rate of the currency list
        // into this field. The new line is to start with the rate of the job header.
        field(ds, "BUY_EXCH_RATE").SetValue(field(header, isAir(family) ? "EXCH_RATE" : "EXCHRATE").Value());
        field(ds, "SELL_QTY").SetValue(1);
    };

    declare(charges, "CHARGEKEY").OnChange = [this](Field& f) { chargeKeyChanged(f); };
    declare(charges, "VOL_WT_NO").OnChange = [this, family](Field& f) {
        // The sell quantity follows the buy quantity only while it is null. If it was cleared,
        // entering 5 here makes both 5; a later 8 changes the buy side and leaves 5 on the sell
        // side.
        Field& sellQty = field(f.DataSet(), "SELL_QTY");
        if (sellQty.IsNull())
            sellQty.SetValue(f.Value());
        CalcBuyAmount(family);
    };
    for (const char* buySide : {"BUYRATE", "BUY_EXCH_RATE", "TAX_CODEB"})
        declare(charges, buySide).OnChange = [this, family](Field&) { CalcBuyAmount(family); };
    for (const char* sellSide : {"SELLRATE", "SELL_QTY", "TAX_CODE"})
        declare(charges, sellSide).OnChange = [this, family](Field&) { CalcSellAmount(family); };
    if (family == JobFamily::Misc)
        declare(charges, "ALLOC_VOUCHER_NO").OnChange = [this](Field&) {
            CalcSellAmount(JobFamily::Misc);
        };
    declare(charges, "BUY_CURR_CODE").OnChange = [this, family](Field& f) {
        ClientDataSet& currencies = dmAccounts().cdsCurrencyL;
        TdmAccounts::OpenWhenClosed(currencies);
        const QVariant rate =
            currencies.Lookup(QStringLiteral("CURRENCY_CODE"), {f.AsString()}, QStringLiteral("CONV_FACTOR"));
        // Setting the rate recalculates the buy amount through the handler of BUY_EXCH_RATE. A
        // currency that is not in the list leaves the rate as it was.
        if (rate.isValid())
            field(f.DataSet(), "BUY_EXCH_RATE").SetValue(rate);
        else if (family == JobFamily::Misc)
            CalcBuyAmount(family);
    };

    for (const char* name : {buyWithTaxName(family), sellWithTaxName(family), "profit", "tax_amount", "tax_amountb"})
        charges.AddCalcField(QLatin1String(name), FieldType::Currency);
    charges.OnCalcFields = [this, family](ClientDataSet& ds) {
        const ChargePart buy = buyPart(ds);
        const ChargePart sell = sellPart(ds);
        field(ds, "tax_amountb").SetValue(buy.tax.toDouble());
        field(ds, buyWithTaxName(family)).SetValue(buy.amount.toDouble());
        field(ds, "tax_amount").SetValue(sell.tax.toDouble());
        field(ds, sellWithTaxName(family)).SetValue(sell.amount.toDouble());
        // The sell side is valued at the rate of the house for air jobs and of the header for the
        // others, as in CalcSellAmount, while the buy side uses the line's own rate.
        ClientDataSet& rated = isAir(family) ? *SetsOf(family).houses : *SetsOf(family).header;
        const Money jobRate = money(rated, isAir(family) ? "EXCH_RATE" : "EXCHRATE");
        field(ds, "profit").SetValue(ChargeProfit(sell, jobRate, buy, money(ds, "BUY_EXCH_RATE")).toDouble());
    };
}

// Throws when the charges of the job may not be changed; `change` is the verb put into the
// message. The setup switch lifts the guard altogether, and a new job or one with an unsaved house
// passes before the invoices are consulted.
void TdmShipping::chargesGuard(JobFamily family, const char* change)
{
    if (job_rules::setupSwitch(cdsSetup, "CHARGES_EDITING_AFTER_INVOICING"))
        return;
    const JobFamilySets& sets = SetsOf(family);
    if (sets.header->State() == DataSetState::Insert || hasUnsavedHouse(*sets.houses))
        return;
    // Only the change asked for is refused: what the user changed elsewhere in the job stays.
    if (IsInvoiced(field(*sets.header, "JOB_NO").AsString()))
        throw EZnException(QStringLiteral("Cannot %1 charges as this job is already invoiced!").arg(QLatin1String(change)));
}

// Fills the line from the charge master. The rate and tax assignments fire the change handlers of
// those fields, which recalculate the amounts, so nothing is calculated here. An unknown key
// leaves the line untouched.
void TdmShipping::chargeKeyChanged(Field& chargeKey)
{
    const TChargeDetails details = GetChargeDetails(chargeKey.AsInteger());
    if (!details.isok)
        return;
    ClientDataSet& line = chargeKey.DataSet();
    Field& narration = field(line, "NARRATION1");
    // A narration already entered is kept, whereas the units, rates and sell tax code below are
    // overwritten.
    if (narration.AsString().isEmpty())
        narration.SetValue(details.narration);
    field(line, "BUY_UOM_CODE").SetValue(details.uom_code);
    field(line, "SELL_UOM_CODE").SetValue(details.uom_code);
    field(line, "BUYRATE").SetValue(details.buyamount);
    field(line, "SELLRATE").SetValue(details.sellamount);
    field(line, "TAX_CODE").SetValue(details.tax_code);
}

TdmShipping::TChargeDetails TdmShipping::GetChargeDetails(int chargeKey)
{
    QSqlQuery query = platform::db::execute(AccountsConnection(),
                                            QStringLiteral("SELECT NARRATION, BUYAMOUNT, SELLAMOUNT, UOM_CODE, COS_ACCODE, "
                                                           "TAX_CODE FROM S_CHARGE WHERE CHARGEKEY = ?"),
                                            {chargeKey});
    TChargeDetails details;
    if (!query.next())
        return details;
    details.narration = query.value(0).toString();
    details.buyamount = Money::fromDouble(query.value(1).toDouble()).toDouble();
    details.sellamount = Money::fromDouble(query.value(2).toDouble()).toDouble();
    details.uom_code = query.value(3).toString();
    details.cos_accode = query.value(4).toString();
    details.tax_code = query.value(5).toString();
    // Set once the row has been read; chargeKeyChanged relies on it to tell a missing charge from
    // one with empty values.
    details.isok = true;
    return details;
}

// Stores the buy amount with tax, converted at the line's rate and rounded to the decimals of the
// job currency: 10.55 at 3.67 is 38.7185, stored as 38.72 with two decimals. BUYAMOUNT has no
// change handler here, so the assignment does not call back into this method.
void TdmShipping::CalcBuyAmount(JobFamily family)
{
    const JobFamilySets& sets = SetsOf(family);
    ClientDataSet& line = *sets.charges;
    const Money amount = buyPart(line).amount * money(line, "BUY_EXCH_RATE");
    // Air jobs are kept in the house's currency, the others in the header's.
    ClientDataSet& priced = isAir(family) ? *sets.houses : *sets.header;
    const int decimals = dmAccounts().GetDecimal(field(priced, "CURR_CODE").AsString());
    field(line, "BUYAMOUNT").SetValue(RoundN(decimals, amount.toDouble()));
}

// Stores the sell amount with tax times the job's rate, for example 200 at 3.5 as 700. Unlike
// CalcBuyAmount it does not round to the decimals of the currency.
void TdmShipping::CalcSellAmount(JobFamily family)
{
    const JobFamilySets& sets = SetsOf(family);
    ClientDataSet& line = *sets.charges;
    const Money amount = sellPart(line).amount;
    if (isAir(family))
        field(line, "SELLAMOUNT").SetValue((amount * money(*sets.houses, "EXCH_RATE")).toDouble());
    else
        field(line, "SELLAMOUNT").SetValue(amount.toDouble() * field(*sets.header, "EXCHRATE").AsFloat());
}
