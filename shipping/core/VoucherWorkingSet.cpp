// The voucher working set in which every shipping posting is built: a TRANHEAD set and its
// TRANDET lines, opened for one voucher, a whole year or none, with the line numbering, the
// calculated amounts, and the totalling that gives the header its amounts and side and adds the
// discount and rounding lines that balance the voucher.
#include "shipping/core/S_DataModule.h"

#include "accounts/core/VoucherRounding.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"
#include "shipping/core/VoucherAmounts.h"

#include <QSqlQuery>

#include <algorithm>
#include <optional>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;
using platform::db::FieldType;

namespace {

// The set is taken as const but its field comes back writable, so a const set does not keep its
// values from being changed through this.
Field& field(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name));
}

Money money(const ClientDataSet& ds, const char* name)
{
    return Money::fromDouble(field(ds, name).AsFloat());
}

QString text(const ClientDataSet& ds, const char* name)
{
    return field(ds, name).AsString().trimmed();
}

// Leaves a set in Edit or Insert as it is, so a newly appended header stays an insert and can be
// passed here any number of times.
void editIfBrowsing(ClientDataSet& set)
{
    const DataSetState state = set.State();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        set.Edit();
}

// Which amount of a line the totalling of a voucher type counts.
enum class Counted { Net, Fc, Nothing };

// Chooses by voucher type what UpdateAC_Totals adds up: type 1 counts net_amount, which includes
// tax, type 3 the plain FC_AMOUNT. A type not listed, such as 6, counts nothing, and its header
// total becomes zero.
Counted countedAmount(int tranCode)
{
    switch (tranCode) {
    case 1: case 2: case 10: case 11: case 13: case 14: case 15: case 17: case 21: case 22:
        return Counted::Net;
    case 3: case 4: case 5: case 7: case 12: case 16: case 19:
        return Counted::Fc;
    default:
        return Counted::Nothing;
    }
}

const QString oneVoucher = QStringLiteral(
    "SELECT * FROM TRANHEAD WHERE TRAN_CODE=:TRAN_CODE AND VOUCHER_NO=:VOUCHER_NO AND FIN_YR_CODE=:FIN_YR_CODE");
const QString wholeYear = QStringLiteral("SELECT * FROM TRANHEAD WHERE FIN_YR_CODE=:FIN_YR_CODE");

} // namespace

// Configures both sets and their handlers without opening them; OpenSPTrans does that. Lines
// follow the header through TRAN_CODE and TRAN_NO, and the line handlers reach back to the header
// to put it in edit and to read its currency, discount and tax settings.
void TdmShipping::setUpVoucherWorkingSet()
{
    ClientDataSet& h = cdsSPTranHdrTrans;
    UseAccountsConnection(h, oneVoucher);
    h.SetUpdateTable(QStringLiteral("TRANHEAD"));
    h.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    h.OnNewRecord = [](ClientDataSet& ds) {
        field(ds, "TRAN_TYPE").SetValue(QStringLiteral("N"));
        field(ds, "TAX_INCLUSIVE").SetValue(QStringLiteral("N"));
        field(ds, "TAX_AMOUNT").SetValue(0);
        field(ds, "TRAN_TYPE_ID").SetValue(0);
    };
    // Runs when either the rate or the foreign amount changes, so AMOUNT follows both: 100 at
    // 3.6725 gives 367.25. It does not round to the base currency's decimals; UpdateAC_Totals
    // overwrites the result with the ledger's figure.
    const auto baseAmount = [](Field& f) {
        ClientDataSet& ds = f.DataSet();
        field(ds, "AMOUNT").SetValue((money(ds, "FC_AMOUNT") * field(ds, "CONV_RATE").AsFloat()).toDouble());
    };
    h.AddField(QStringLiteral("CONV_RATE")).OnValidate = baseAmount;
    h.AddField(QStringLiteral("FC_AMOUNT")).OnValidate = baseAmount;
    h.AddCalcField(QStringLiteral("Total"), FieldType::Float);
    // The discount comes off in foreign currency before conversion: 100 less 10 at 3.6725 shows
    // 330.525. A base currency voucher is not multiplied, whatever CONV_RATE holds.
    h.OnCalcFields = [](ClientDataSet& ds) {
        Money total = money(ds, "FC_AMOUNT") - money(ds, "DISC_FC_AMOUNT");
        if (field(ds, "CURRENCY_CODE").AsString().trimmed() != dmAccounts().AC_BaseCurrency().trimmed())
            total = total * field(ds, "CONV_RATE").AsFloat();
        field(ds, "Total").SetValue(total.toDouble());
    };

    ClientDataSet& l = cdsSPTranDetTrans;
    UseAccountsConnection(l, QStringLiteral("SELECT * FROM TRANDET WHERE TRAN_CODE = :TRAN_CODE AND TRAN_NO = :TRAN_NO "
                                            "ORDER BY TRAN_CODE, TRAN_NO, SERIAL_NO"));
    l.SetUpdateTable(QStringLiteral("TRANDET"));
    l.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    l.SetMasterSource(&h, QStringLiteral("TRAN_CODE;TRAN_NO"));
    // The numbering in BeforeInsert takes the last row as the highest SERIAL_NO, which holds only
    // while the rows are in this order.
    l.SetIndexFieldNames(QStringLiteral("TRAN_CODE;TRAN_NO;SERIAL_NO"));
    l.BeforeInsert = [this](ClientDataSet& ds) {
        editIfBrowsing(cdsSPTranHdrTrans);
        const int count = ds.ViewCount();
        SlKey = short(count == 0 ? 1 : ds.ValueAt(count - 1, field(ds, "SERIAL_NO")).toInt() + 1);
    };
    // Relies on BeforeInsert having just set SlKey. The amounts start at zero so that the
    // calculated fields and the totals have numbers to work with.
    l.OnNewRecord = [this](ClientDataSet& ds) {
        field(ds, "TRAN_CODE").SetValue(field(cdsSPTranHdrTrans, "TRAN_CODE").Value());
        field(ds, "TRAN_NO").SetValue(field(cdsSPTranHdrTrans, "TRAN_NO").Value());
        field(ds, "SERIAL_NO").SetValue(SlKey);
        for (const char* amount : {"AMOUNT", "FC_AMOUNT", "DISC_PERC", "DISC_AMOUNT", "DISC_FC_AMOUNT"})
            field(ds, amount).SetValue(0);
    };
    // Changing or deleting a line also opens the header for editing, because the header's amounts
    // depend on its lines. A header still being inserted stays in Insert.
    const auto headerInEdit = [this](ClientDataSet&) {
        if (cdsSPTranHdrTrans.State() != DataSetState::Edit)
            editIfBrowsing(cdsSPTranHdrTrans);
    };
    l.BeforeEdit = headerInEdit;
    l.BeforeDelete = headerInEdit;
    l.AddCalcField(QStringLiteral("tax_amount"), FieldType::Currency);
    l.AddCalcField(QStringLiteral("net_amount"), FieldType::Currency);
    // The line's own discount comes off first, and tax is then added to give net_amount. Tax stays
    // zero when the company has tax off or the voucher belongs to another module.
    l.OnCalcFields = [this](ClientDataSet& ds) {
        const ClientDataSet& header = cdsSPTranHdrTrans;
        const Money amount = money(ds, "FC_AMOUNT") - money(ds, "DISC_FC_AMOUNT");
        Money tax;
        // Shipping postings carry their tax on lines of their own.
        if (gvTaxEnabled && field(header, "MODULECODE").AsString().trimmed() == QLatin1String("A")) {
            TdmAccounts& accounts = dmAccounts();
            // The header's discount lowers only the amount that is taxed: a line of 100 under a 10
            // percent header discount is taxed on 90, while net_amount is still 100 plus that tax.
            const Money base = amount - amount * field(header, "DISC_PERC").AsFloat() / 100.0;
            tax = TdmAccounts::GetTaxAmount(base, accounts.GetTaxPerc(field(ds, "TAX_CODE").AsString()),
                                            field(header, "TAX_INCLUSIVE").AsString());
        }
        const int decimals = dmAccounts().GetDecimal(field(header, "CURRENCY_CODE").AsString());
        field(ds, "tax_amount").SetValue(tax.toDouble());
        field(ds, "net_amount").SetValue(RoundN(decimals, (amount + tax).toDouble()));
    };
}

// Opens the vouchers of the active financial year: one by number and the current gvSP_TranCode, or
// the whole year for -1. A number that matches nothing leaves both sets open and empty, ready for
// a new voucher.
void TdmShipping::OpenSPTrans(int vchNo)
{
    ClientDataSet& h = cdsSPTranHdrTrans;
    ClientDataSet& l = cdsSPTranDetTrans;
    l.SetFiltered(false);
    l.SetFilter(QString());
    // Closing discards whatever a failed posting left pending.
    balancingLines_.clear();
    // The lines are closed before their master, and opened after it below, because their query
    // takes its parameters from the header row.
    l.Close();
    h.Close();
    if (vchNo == -1) {
        h.SetCommandText(wholeYear);
    } else {
        h.SetCommandText(oneVoucher);
        h.SetParam(QStringLiteral("TRAN_CODE"), gvSP_TranCode);
        h.SetParam(QStringLiteral("VOUCHER_NO"), vchNo);
    }
    // Both statements have this parameter, so it is bound outside the branch.
    h.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    h.Open();
    l.Open();
}

// Rebuilds the header from the lines in a fixed order: old balancing lines go, the rest are
// summed, side, discount and base amounts are set, and new balancing lines are added. Removing the
// old ones first lets it run again on the same voucher without counting its own additions.
void TdmShipping::UpdateAC_Totals()
{
    ClientDataSet& h = cdsSPTranHdrTrans;
    const ClientDataSet& l = cdsSPTranDetTrans;
    dropBalancingLines();
    const Counted counted = countedAmount(gvSP_TranCode);
    const QString side = field(h, "DR_CR").AsString().trimmed();
    Money sum;
    if (counted != Counted::Nothing) {
        const Field& amount = field(l, counted == Counted::Net ? "net_amount" : "FC_AMOUNT");
        for (int row = 0; row < l.ViewCount(); ++row) {
            const Money line = Money::fromDouble(l.ValueAt(row, amount).toDouble());
            // Lines opposite the header add and lines on its side subtract, so the header becomes
            // their counterpart. With the header on C, a D line of 100 and a C line of 30 give 70.
            if (l.ValueAt(row, field(l, "DR_CR")).toString().trimmed() != side)
                sum += line;
            else
                sum -= line;
        }
    }
    editIfBrowsing(h);
    // More was found on the header's own side, so the header changes side and keeps a positive
    // amount. A header on C with C 100 and D 40 sums to -60 and becomes D 60. A blank side has no
    // opposite, hence the exception.
    if (sum < Money()) {
        if (side.isEmpty())
            throw EZnException(QStringLiteral("Debit/Credit not selected in Tranhead"));
        field(h, "DR_CR").SetValue(side == QLatin1String("C") ? QStringLiteral("D") : QStringLiteral("C"));
        sum = sum.abs();
    }
    TdmAccounts& accounts = dmAccounts();
    const QString currency = field(h, "CURRENCY_CODE").AsString();
    const int decimals = accounts.GetDecimal(currency);
    // Setting this also runs the validation that fills AMOUNT, so the ledger's base amount has to
    // be written after it.
    field(h, "FC_AMOUNT").SetValue(RoundN(decimals, sum.toDouble()));
    // A shipping document's voucher takes its discount from the document.
    const ClientDataSet& document = cdsInvHdr;
    // Rounded to the decimals of the document's currency. Other vouchers keep the discount already
    // on their header.
    if (isDocumentVoucher())
        field(h, "DISC_FC_AMOUNT")
            .SetValue(RoundN(accounts.GetDecimal(field(document, "CURR_CODE").AsString()), field(document, "DISCOUNT").AsFloat()));
    // Worked out from the discount the voucher ends with, so that a changed document discount
    // never leaves the percentage of the old one.
    const double fcAmount = field(h, "FC_AMOUNT").AsFloat();
    // A total of practically zero gives 0 percent instead of a division by zero; a discount of 10
    // on 200 gives 5.
    field(h, "DISC_PERC").SetValue(fcAmount <= 0.0001 ? 0.0 : field(h, "DISC_FC_AMOUNT").AsFloat() / fcAmount * 100);
    if (currency.trimmed() != accounts.AC_BaseCurrency().trimmed()) {
        const double rate = field(h, "CONV_RATE").AsFloat();
        const int baseDecimals = accounts.AC_BaseCurrencyDecimals();
        // As the ledger reads them, so that the stored amounts and the balances agree.
        field(h, "AMOUNT").SetValue(LedgerBaseAmount(field(h, "FC_AMOUNT").AsFloat(), rate, baseDecimals));
        field(h, "DISC_AMOUNT").SetValue(LedgerBaseAmount(field(h, "DISC_FC_AMOUNT").AsFloat(), rate, baseDecimals));
    } else {
        // In base currency the two amounts are the same figure, so they are copied without the
        // rate.
        field(h, "AMOUNT").SetValue(field(h, "FC_AMOUNT").Value());
        field(h, "DISC_AMOUNT").SetValue(field(h, "DISC_FC_AMOUNT").Value());
    }
    // Comes last because the new lines are worked out from the header's final side, discount and
    // amounts.
    appendBalancingLines();
}

// True only when an open, non-empty document has the same TRAN_CODE and TRAN_NO as the header, so
// a document left open from other work does not lend its discount or job to this voucher.
bool TdmShipping::isDocumentVoucher() const
{
    const ClientDataSet& document = cdsInvHdr;
    const ClientDataSet& h = cdsSPTranHdrTrans;
    return document.Active() && !document.IsEmpty() &&
           field(document, "TRAN_CODE").AsInteger() == field(h, "TRAN_CODE").AsInteger() &&
           field(document, "TRAN_NO").AsInteger() == field(h, "TRAN_NO").AsInteger();
}

// Deletes the lines that appendBalancingLines remembered by serial number. For another voucher it
// only forgets the numbers, since serials 3 and 4 there may be ordinary lines.
void TdmShipping::dropBalancingLines()
{
    ClientDataSet& h = cdsSPTranHdrTrans;
    ClientDataSet& l = cdsSPTranDetTrans;
    const std::pair<int, int> voucher{field(h, "TRAN_CODE").AsInteger(), field(h, "TRAN_NO").AsInteger()};
    if (balancingLines_.empty() || voucher != balancedVoucher_) {
        balancingLines_.clear();
        return;
    }
    const bool filtered = l.Filtered();
    // A filter could hide a balancing line, which would then be left behind.
    l.SetFiltered(false);
    // Goes from the last row to the first, because a deletion moves up the rows after it and a
    // forward walk would skip one.
    for (int row = l.ViewCount() - 1; row >= 0; --row) {
        const int serial = l.ValueAt(row, field(l, "SERIAL_NO")).toInt();
        if (std::find(balancingLines_.begin(), balancingLines_.end(), serial) == balancingLines_.end())
            continue;
        // Rows count from zero here but record numbers from one.
        l.SetRecNo(row + 1);
        l.Delete();
    }
    l.SetFiltered(filtered);
    balancingLines_.clear();
}

// Adds at most two lines, one for the discount and one for the rounding difference, and remembers
// their serial numbers for dropBalancingLines. The default accounts are read from DEFA_AC only
// when a line needs one, so a voucher that needs neither posts without them.
void TdmShipping::appendBalancingLines()
{
    ClientDataSet& h = cdsSPTranHdrTrans;
    ClientDataSet& l = cdsSPTranDetTrans;
    TdmAccounts& accounts = dmAccounts();
    const int baseDecimals = accounts.AC_BaseCurrencyDecimals();
    const double rate = field(h, "CONV_RATE").AsFloat();
    const double discount = field(h, "DISC_FC_AMOUNT").AsFloat();
    const bool filtered = l.Filtered();
    // With rows hidden, the next serial number could repeat that of a hidden line, and the first
    // line's job could be the wrong one.
    l.SetFiltered(false);
    // A document's balancing lines carry its job; any other voucher's those of its first line.
    const QString jobNo = isDocumentVoucher()   ? text(cdsInvHdr, "JOB_NO")
                          : l.ViewCount() > 0 ? l.ValueAt(0, field(l, "JOB_NO")).toString().trimmed()
                                              : QString();
    std::optional<QSqlQuery> defaults;
    const auto defaultAccount = [&defaults](int column, const char* what) {
        if (!defaults) {
            defaults = platform::db::execute(
                AccountsConnection(), QStringLiteral("SELECT FIRST 1 SALES_DISC_ACCODE, ROUNDING_DIFF_ACCODE FROM DEFA_AC"));
            if (!defaults->next())
                throw EZnException(QStringLiteral("The default %1 account is not set.").arg(QLatin1String(what)));
        }
        const QString account = defaults->value(column).toString().trimmed();
        if (account.isEmpty())
            throw EZnException(QStringLiteral("The default %1 account is not set.").arg(QLatin1String(what)));
        return account;
    };
    // Append runs the set's handlers, which fill in the keys and the serial number, so the number
    // can be remembered before the line is posted.
    const auto append = [&](const QString& account, const QString& side, double fcAmount, double amount) {
        l.Append();
        field(l, "AC_CODE").SetValue(account);
        field(l, "DR_CR").SetValue(side);
        field(l, "JOB_NO").SetValue(jobNo);
        field(l, "DEPTCODE").SetValue(text(h, "DEPTCODE"));
        field(l, "TRAN_TYPE_ID").SetValue(0);
        field(l, "FC_AMOUNT").SetValue(fcAmount);
        field(l, "AMOUNT").SetValue(amount);
        balancingLines_.push_back(field(l, "SERIAL_NO").AsInteger());
        l.Post();
    };
    try {
        // The header stands for the total less its discount, so the discount is a line of its own
        // on the header's side.
        if (discount != 0)
            append(defaultAccount(0, "sales discount"), text(h, "DR_CR"), discount, LedgerBaseAmount(discount, rate, baseDecimals));
        // Measured after the discount line is posted, so that line counts towards the balance.
        const Money residual = voucher_rules::RoundingResidual(h, l, baseDecimals);
        // A positive difference is balanced on C and a negative one on D, both with a positive
        // amount. A difference of 0.01 at 3.6725 gets a foreign amount of about 0.002723.
        if (!residual.isZero())
            // Its foreign amount is whatever the rate turns into the difference, to the full precision.
            append(defaultAccount(1, "rounding difference"), residual > Money() ? QStringLiteral("C") : QStringLiteral("D"),
                   residual.abs().toDouble() / rate, residual.abs().toDouble());
    } catch (...) {
        // A missing default account or a failed post must not leave the caller's filter switched
        // off.
        l.SetFiltered(filtered);
        throw;
    }
    // Ties the remembered serial numbers to this voucher; dropBalancingLines compares against it
    // before deleting.
    balancedVoucher_ = {field(h, "TRAN_CODE").AsInteger(), field(h, "TRAN_NO").AsInteger()};
    l.SetFiltered(filtered);
}
