// The lines of the shipping document being edited: numbering and defaults, the charge and tax code
// a line takes, its amount arithmetic, its tax and net, and the header totals they add up to.
//
// A line of tax code "CV" carries a duty worked out from a declared value: its freight is weight
// times rate times the code's percentage, and that whole amount is tax. The percentage is applied
// there once; the line is then counted in the document's tax and left out of its amount, which is
// what the posting does with it, so the document total is the total of its voucher.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Session.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "platform/ui/ReconcileErrorDialog.h"
#include "shipping/core/S_LkpDataModule.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;
using platform::db::FieldType;

namespace {

Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

bool isCustomsValue(const QString& taxCode)
{
    return taxCode.trimmed() == QLatin1String("CV");
}

Money money(const QVariant& value)
{
    return Money::fromDouble(value.toDouble());
}

void editIfBrowsing(ClientDataSet& set)
{
    const DataSetState state = set.State();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        set.Edit();
}

void refuseNegative(const Field& f)
{
    if (f.AsFloat() < 0)
        throw EZnException(QStringLiteral("Negative Value not Allowed"));
}

// Amount, tax and total of the header from the lines the line set shows, but for the row left
// out (a line being deleted; -1 for none). Each line's tax counts as the posting rounds it.
void headerTotals(ClientDataSet& header, const ClientDataSet& lines, int leftOut)
{
    editIfBrowsing(header);
    const int decimals = dmAccounts().GetDecimal(field(header, "CURR_CODE").AsString());
    Money amount, tax;
    for (int row = 0; row < lines.ViewCount(); ++row) {
        if (row == leftOut)
            continue;
        if (!isCustomsValue(lines.ValueAt(row, field(lines, "TAX_CODE")).toString()))
            amount += money(lines.ValueAt(row, field(lines, "TOTAL")));
        tax += Money::fromDouble(RoundN(decimals, lines.ValueAt(row, field(lines, "taxamount")).toDouble()));
    }
    if (!gvTaxEnabled)
        tax = Money();
    field(header, "TAX_AMOUNT").SetValue(tax.toDouble());
    field(header, "AMOUNT").SetValue(amount.toDouble());
    field(header, "TOTAL_AMOUNT").SetValue((amount - Money::fromDouble(field(header, "DISCOUNT").AsFloat()) + tax).toDouble());
}

} // namespace

void TdmShipping::setUpInvoiceLines()
{
    ClientDataSet& l = cdsInvDet;
    UseAccountsConnection(l, QStringLiteral("SELECT * FROM S_INVDET WHERE INV_KEY = :INV_KEY ORDER BY INV_KEY, SL_KEY"));
    l.SetUpdateTable(QStringLiteral("S_INVDET"));
    l.SetKeyFields(QStringLiteral("INV_KEY;SL_KEY"));
    l.SetMasterSource(&cdsInvHdr, QStringLiteral("INV_KEY"));
    l.SetIndexFieldNames(QStringLiteral("SL_KEY"));
    l.AddField(QStringLiteral("SL_KEY")).SetRequired(true);
    l.OnReconcileError = ui::ReconcileErrorDialogHandler();

    const auto decimals = [this] { return dmAccounts().GetDecimal(field(cdsInvHdr, "CURR_CODE").AsString()); };
    const auto store = [decimals](Field& target, Money amount) { target.SetValue(RoundN(decimals(), amount.toDouble())); };

    const auto freightFromRate = [store](Field& f) {
        refuseNegative(f);
        ClientDataSet& ds = f.DataSet();
        Field& weight = field(ds, "WEIGHT");
        Field& rate = field(ds, "RATE");
        if (weight.IsNull() || rate.IsNull())
            return;
        Money freight = Money::fromDouble(weight.AsFloat()) * Money::fromDouble(rate.AsFloat());
        if (isCustomsValue(field(ds, "TAX_CODE").AsString()))
            freight = freight * Money::fromDouble(field(ds, "TAX_PERC").AsFloat()) / 100.0;
        store(field(ds, "FREIGHT"), freight);
    };
    l.AddField(QStringLiteral("WEIGHT")).OnValidate = freightFromRate;
    l.AddField(QStringLiteral("RATE")).OnValidate = freightFromRate;

    const std::pair<const char*, const char*> parts[] = {{"FREIGHT", nullptr}, {"BAS", "BAS CHARGE"}, {"AGENCY", "AGENCY"}};
    for (const auto& [name, narration] : parts)
        l.AddField(QLatin1String(name)).OnValidate = [this, store, text = narration](Field& f) {
            refuseNegative(f);
            ClientDataSet& ds = f.DataSet();
            Field& total = field(ds, "TOTAL");
            store(total, Money::fromDouble(field(ds, "FREIGHT").AsFloat()) + Money::fromDouble(field(ds, "BAS").AsFloat()) +
                             Money::fromDouble(field(ds, "AGENCY").AsFloat()));
            Field& lineText = field(ds, "NARRATION");
            if (!lineText.AsString().isEmpty() || total.AsFloat() <= 0)
                return;
            if (text) {
                lineText.SetValue(QLatin1String(text));
                return;
            }
            const QString jobType = field(cdsInvHdr, "JOB_TYPE").AsString().trimmed();
            const bool air = jobType == QLatin1String("AE") || jobType == QLatin1String("AI");
            lineText.SetValue(air ? QStringLiteral("AIR FREIGHT") : QStringLiteral("SEA FREIGHT"));
        };

    l.AddField(QStringLiteral("CHARGEKEY")).OnValidate = [this](Field& f) {
        if (!lookups_)
            return;
        ClientDataSet& charges = lookups_->cdsChargesL2;
        TdmAccounts::OpenWhenClosed(charges);
        if (!charges.Locate(QStringLiteral("CHARGEKEY"), f.Value()))
            return;
        field(f.DataSet(), "TAX_CODE").SetValue(field(charges, "TAX_CODE").Value());
        field(f.DataSet(), "NARRATION").SetValue(field(charges, "CHARGENAME").Value());
    };
    l.AddField(QStringLiteral("TAX_CODE")).OnValidate = [](Field& f) {
        if (!gvTaxEnabled)
            return;
        const double percent = dmAccounts().GetTaxPerc(f.AsString());
        field(f.DataSet(), "TAX_PERC").SetValue(percent > 0 ? percent : 0.0);
    };

    l.AddCalcField(QStringLiteral("taxamount"), FieldType::Currency);
    l.AddCalcField(QStringLiteral("netamount"), FieldType::Currency);
    l.OnCalcFields = [](ClientDataSet& ds) {
        const Money total = Money::fromDouble(field(ds, "TOTAL").AsFloat());
        const double percent = field(ds, "TAX_PERC").AsFloat();
        Money tax;
        Money net = total;
        if (percent > 0) {
            // The duty line's percentage is already in its amount.
            tax = isCustomsValue(field(ds, "TAX_CODE").AsString())
                      ? total
                      : total * Money::fromDouble(percent) / 100.0;
            net = isCustomsValue(field(ds, "TAX_CODE").AsString()) ? tax : total + tax;
        }
        field(ds, "taxamount").SetValue(tax.toDouble());
        field(ds, "netamount").SetValue(net.toDouble());
    };

    l.BeforeInsert = [this](ClientDataSet& ds) {
        const int count = ds.ViewCount();
        SlNo = count == 0 ? 1 : ds.ValueAt(count - 1, field(ds, "SL_KEY")).toInt() + 1;
    };
    l.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "SL_KEY").SetValue(SlNo);
        field(ds, "WEIGHT").SetValue(1);
        field(ds, "BAS").SetValue(0);
        field(ds, "AGENCY").SetValue(0);
        field(ds, "BUYAMOUNT").SetValue(0);
        field(ds, "UOM_CODE").SetValue(QStringLiteral("Nos"));
    };
    l.BeforePost = [this](ClientDataSet& ds) {
        const bool required =
            cdsSetup.Active() &&
            cdsSetup.FieldByName(QStringLiteral("INVDET_CHARGES_DROPDOWN")).AsString().trimmed() == QLatin1String("Y");
        if (required && field(ds, "CHARGEKEY").AsInteger() == 0)
            throw EZnException(QStringLiteral("Charges account not selected!"));
    };
    l.AfterPost = [this](ClientDataSet&) { UpdateTotal(); };
    l.BeforeDelete = [this](ClientDataSet& ds) { headerTotals(cdsInvHdr, ds, ds.CurrentViewRow()); };
}

void TdmShipping::UpdateTotal()
{
    headerTotals(cdsInvHdr, cdsInvDet, -1);
}
