// Tax of the voucher being edited: the rate of a tax code, the tax in an amount, and the
// generated lines (TRAN_TYPE_ID 99) that carry the voucher's taxes, header discount and rounding
// difference into the ledger.
#include "accounts/core/dmAccounts.h"

#include "accounts/core/VoucherRounding.h"
#include "accounts/core/VoucherRules.h"
#include "app/base/Exceptions.h"
#include "app/shared/AccountProcs.h"

#include <map>
#include <utility>
#include <tuple>
#include <vector>

using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::FieldEvent;
using platform::db::FieldType;
using namespace voucher_rules;

namespace {

const QString generatedOnly = QStringLiteral("TRAN_TYPE_ID = 99");

// The stored values of a line, by field.
using LineValues = std::vector<std::pair<platform::db::Field*, QVariant>>;

// Every handler of a dataset and of its fields detached while it lives, so that rows can be put
// back exactly as they were without the rules seeing them again.
class QuietDataSet
{
public:
    explicit QuietDataSet(ClientDataSet& set) : set_(set)
    {
        for (DataSetEvent* event : events())
            savedEvents_.push_back(std::exchange(*event, DataSetEvent{}));
        for (int i = 0; i < set.FieldCount(); ++i) {
            platform::db::Field& f = set.Fields(i);
            savedFields_.push_back({std::exchange(f.OnValidate, FieldEvent{}), std::exchange(f.OnChange, FieldEvent{})});
        }
    }
    ~QuietDataSet()
    {
        const std::vector<DataSetEvent*> handlers = events();
        for (size_t i = 0; i < handlers.size(); ++i)
            *handlers[i] = std::move(savedEvents_[i]);
        for (int i = 0; i < set_.FieldCount() && size_t(i) < savedFields_.size(); ++i) {
            set_.Fields(i).OnValidate = std::move(savedFields_[size_t(i)].first);
            set_.Fields(i).OnChange = std::move(savedFields_[size_t(i)].second);
        }
    }
    QuietDataSet(const QuietDataSet&) = delete;
    QuietDataSet& operator=(const QuietDataSet&) = delete;

private:
    std::vector<DataSetEvent*> events()
    {
        return {&set_.BeforeInsert, &set_.OnNewRecord, &set_.AfterInsert, &set_.BeforeEdit,   &set_.AfterEdit,
                &set_.BeforePost,   &set_.AfterPost,   &set_.BeforeDelete, &set_.AfterDelete, &set_.BeforeScroll,
                &set_.AfterScroll};
    }

    ClientDataSet& set_;
    std::vector<DataSetEvent> savedEvents_;
    std::vector<std::pair<FieldEvent, FieldEvent>> savedFields_;
};

// The generated lines the set shows under the filter, as they are.
std::vector<LineValues> generatedLines(ClientDataSet& lines)
{
    std::vector<LineValues> rows;
    for (lines.First(); !lines.Eof(); lines.Next()) {
        LineValues row;
        for (int i = 0; i < lines.FieldCount(); ++i) {
            platform::db::Field& f = lines.Fields(i);
            if (f.Kind() == platform::db::FieldKind::Data)
                row.emplace_back(&f, f.Value());
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

// Puts the generated lines back as they were before a failed rebuild.
void restoreGeneratedLines(ClientDataSet& lines, const std::vector<LineValues>& before)
{
    if (lines.State() != platform::db::DataSetState::Browse)
        lines.Cancel();
    QuietDataSet quiet(lines);
    lines.SetFilter(generatedOnly);
    lines.SetFiltered(true);
    while (!lines.IsEmpty()) {
        lines.First();
        lines.Delete();
    }
    for (const LineValues& row : before) {
        lines.Append();
        for (const auto& [f, value] : row)
            f->SetValue(value);
        lines.Post();
    }
}

} // namespace

double TdmAccounts::GetTaxPerc(const QString& taxCode)
{
    OpenWhenClosed(cdsTaxL);
    return cdsTaxL.Locate(QStringLiteral("TAX_CODE"), taxCode) ? field(cdsTaxL, "TAX_PERC").AsFloat() : 0.0;
}

Money TdmAccounts::chargedTax(ClientDataSet& line)
{
    const ClientDataSet& h = cdsTranHdrTrans;
    if (field(h, "TAX_INCLUSIVE").AsString() == QLatin1String("Y"))
        return {};
    if (countsNetAmount(field(h, "TRAN_CODE").AsInteger()))
        return money(line, "NET_AMOUNT") - (money(line, "FC_AMOUNT") - money(line, "DISC_FC_AMOUNT"));
    return Money::fromDouble(rounded(GetDecimal(field(h, "CURRENCY_CODE").AsString()), money(line, "TAX_AMOUNT")));
}

Money TdmAccounts::GetTaxAmount(Money amount, double taxPerc, const QString& taxInclusive)
{
    if (taxInclusive == QLatin1String("Y"))
        return amount - amount / (1 + taxPerc / 100);
    return amount * (taxPerc / 100);
}

bool TdmAccounts::RecalculateTax(const QString&)
{
    return true;
}

bool TdmAccounts::PostTaxEntry()
{
    ClientDataSet& lines = cdsTranDetTrans;
    ClientDataSet& h = cdsTranHdrTrans;
    lines.CheckBrowseMode();
    const QString filter = lines.Filter();
    const bool filtered = lines.Filtered();
    lines.DisableControls();
    lines.SetFilter(generatedOnly);
    lines.SetFiltered(true);
    const std::vector<LineValues> before = generatedLines(lines);
    const auto restoreView = [&] {
        lines.SetFilter(filter);
        lines.SetFiltered(filtered);
        lines.EnableControls();
    };
    try {
        platform::db::DetachHandler<DataSetEvent> noTotals(lines.AfterPost);
        platform::db::DetachHandler<DataSetEvent> noTotalsOnDelete(lines.AfterDelete);
        cdsTaxPosting.CreateDataSet();
        while (!lines.IsEmpty()) {
            lines.First();
            lines.Delete();
        }
        lines.SetFiltered(false);
        lines.SetFilter(filter);

        const bool inclusive = field(h, "TAX_INCLUSIVE").AsString() == QLatin1String("Y");
        const int code = field(h, "TRAN_CODE").AsInteger();
        // The invoice types take the tax-received or tax-paid account by their type (a credit note
        // gives back tax received); every other voucher by the side of its line.
        const auto taxAccount = [code](const QString& taxCode, const QString& side) {
            const QString account =
                IsInvoiceType(code) ? GetTaxAccountForTranCode(taxCode, code) : GetTaxAccount(taxCode, side);
            if (account.trimmed().isEmpty())
                throw EZnException(QStringLiteral("Tax code ") + taxCode.trimmed() +
                                   QStringLiteral(" has no tax account for this voucher type."));
            return account;
        };
        // Tax by (tax code, account, side), in the order the rows are first met; the invoice types
        // take one line per account and side whatever the codes (the first code met names it).
        using Key = std::tuple<QString, QString, QString>;
        std::vector<Key> order;
        std::map<Key, Money> totals;
        std::map<Key, QString> codes;
        const bool perAccount = IsInvoiceType(code);
        const auto add = [&](const QString& taxCode, const QString& account, const QString& side, Money amount) {
            const Key key{perAccount ? QString() : taxCode, account, side};
            if (totals.find(key) == totals.end()) {
                order.push_back(key);
                codes[key] = taxCode;
            }
            totals[key] += amount;
        };
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (field(lines, "TRAN_TYPE_ID").AsInteger() == GeneratedLine)
                continue;
            const Money tax = money(lines, "TAX_AMOUNT");
            if (tax <= Money())
                continue;
            const QString taxCode = field(lines, "TAX_CODE").AsString();
            const QString side = field(lines, "DR_CR").AsString();
            if (inclusive) {
                add(taxCode, taxAccount(taxCode, side), side, tax);
                add(taxCode, field(lines, "AC_CODE").AsString(), opposite(side), tax);
            } else {
                // The tax line carries the tax as the header charged it, so that the header,
                // which totals what its lines charge, equals its lines to the cent.
                const Money charged = chargedTax(lines);
                if (charged > Money())
                    add(taxCode, taxAccount(taxCode, side), side, charged);
            }
        }
        for (const Key& key : order) {
            cdsTaxPosting.Append();
            field(cdsTaxPosting, "TAX_CODE").SetValue(codes[key]);
            field(cdsTaxPosting, "AC_CODE").SetValue(std::get<1>(key));
            field(cdsTaxPosting, "DR_CR").SetValue(std::get<2>(key));
            field(cdsTaxPosting, "AMOUNT").SetValue(totals[key].toDouble());
            cdsTaxPosting.Post();
        }
        // Appended lines go through the line rules like any other line. The lines of earlier
        // runs are gone, so a line found with the same code, account and side would be one the
        // user entered: each generated line is therefore a new one.
        const auto appendLine = [&lines](const QString& account, const QString& side) {
            lines.Append();
            if (!account.isEmpty())
                field(lines, "AC_CODE").SetValue(account);
            field(lines, "DR_CR").SetValue(side);
        };
        for (cdsTaxPosting.First(); !cdsTaxPosting.Eof(); cdsTaxPosting.Next()) {
            appendLine(field(cdsTaxPosting, "AC_CODE").AsString(), field(cdsTaxPosting, "DR_CR").AsString());
            field(lines, "TAX_CODE").SetValue(field(cdsTaxPosting, "TAX_CODE").Value());
            field(lines, "TRAN_TYPE_ID").SetValue(GeneratedLine);
            field(lines, "NARRATION").SetValue(QStringLiteral("Tax posting"));
            field(lines, "AMOUNT").SetValue(field(cdsTaxPosting, "AMOUNT").Value());
            field(lines, "FC_AMOUNT").SetValue(field(cdsTaxPosting, "AMOUNT").Value());
            lines.Post();
        }
        UpdateTotals();
        // The header posts its amount net of the discount, so the discount is a line of its
        // own on the header's side, whatever the voucher type and tax mode: the voucher then
        // balances in its stored rows and the discount accounts hold what was given.
        if (money(h, "DISC_FC_AMOUNT") > Money() || money(h, "DISC_AMOUNT") > Money()) {
            OpenWhenClosed(cdsDefAcMasL);
            const QString side = field(h, "DR_CR").AsString();
            appendLine(field(cdsDefAcMasL, side == QLatin1String("D") ? "SALES_DISC_ACCODE" : "PURCH_DISC_ACCODE")
                           .AsString(),
                       side);
            field(lines, "TAX_CODE").SetValue(QStringLiteral("N/A"));
            field(lines, "TRAN_TYPE_ID").SetValue(GeneratedLine);
            field(lines, "AMOUNT").SetValue(field(h, "DISC_AMOUNT").Value());
            field(lines, "FC_AMOUNT").SetValue(field(h, "DISC_FC_AMOUNT").Value());
            lines.Post();
        }
        appendRoundingLine();
        cdsTaxPosting.Close();
    } catch (...) {
        cdsTaxPosting.Close();
        try {
            restoreGeneratedLines(lines, before);
        } catch (...) {
            // The first failure is the one the user must see.
        }
        restoreView();
        throw;
    }
    restoreView();
    return false;
}

void TdmAccounts::appendRoundingLine()
{
    ClientDataSet& h = cdsTranHdrTrans;
    ClientDataSet& lines = cdsTranDetTrans;
    const Money residual = RoundingResidual(h, lines, AC_BaseCurrencyDecimals());
    if (residual.isZero())
        return;
    OpenWhenClosed(cdsDefAcMasL);
    lines.Append();
    field(lines, "AC_CODE").SetValue(field(cdsDefAcMasL, "ROUNDING_DIFF_ACCODE").AsString());
    field(lines, "DR_CR").SetValue(residual > Money() ? QStringLiteral("C") : QStringLiteral("D"));
    field(lines, "TAX_CODE").SetValue(QStringLiteral("N/A"));
    field(lines, "TRAN_TYPE_ID").SetValue(GeneratedLine);
    // Its foreign amount is whatever the rate turns into the difference, to the full precision.
    field(lines, "FC_AMOUNT").SetValue(residual.abs().toDouble() / field(h, "CONV_RATE").AsFloat());
    lines.Post();
}

void TdmAccounts::setUpTaxPosting()
{
    cdsTaxPosting.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8);
    cdsTaxPosting.AddField(QStringLiteral("DR_CR"), FieldType::String, 1);
    cdsTaxPosting.AddField(QStringLiteral("DEPTCODE"), FieldType::String, 10);
    cdsTaxPosting.AddField(QStringLiteral("JOB_NO"), FieldType::String, 15);
    cdsTaxPosting.AddField(QStringLiteral("AMOUNT"), FieldType::Currency);
    cdsTaxPosting.AddField(QStringLiteral("TAX_CODE"), FieldType::String, 5);
}
