/*
 * Adds up a voucher's rows as the ledger rounds them and returns the sum only if rounding alone
 * can explain it. Header and lines pass through the same lambda, so both round and take their sign
 * alike. The line set is read by row index, with its filter switched off meanwhile.
 */
#include "accounts/core/VoucherRounding.h"

#include "accounts/core/VoucherRules.h"

#include <cmath>

namespace voucher_rules {

Money RoundingResidual(const platform::db::ClientDataSet& header, platform::db::ClientDataSet& lines, int baseDecimals)
{
    const double rate = field(header, "CONV_RATE").AsFloat();
    if (rate == 0)
        return {};
    const auto ledgerAmount = [baseDecimals, rate](const QString& side, double fc, double discount) {
        const Money base = Money::fromDouble(ledgerBase(baseDecimals, fc - discount, rate));
        return side.trimmed() == QLatin1String("D") ? base : -base;
    };
    const int code = field(header, "TRAN_CODE").AsInteger();
    const bool headerPosts = code != 5 && code != 7;
    Money residual = headerPosts ? ledgerAmount(field(header, "DR_CR").AsString(), field(header, "FC_AMOUNT").AsFloat(),
                                                field(header, "DISC_FC_AMOUNT").AsFloat())
                                 : Money();
    const bool filtered = lines.Filtered();
    lines.SetFiltered(false);
    const platform::db::Field& side = field(lines, "DR_CR");
    const platform::db::Field& fc = field(lines, "FC_AMOUNT");
    const platform::db::Field& discount = field(lines, "DISC_FC_AMOUNT");
    const int rows = lines.ViewCount();
    for (int row = 0; row < rows; ++row)
        residual += ledgerAmount(lines.ValueAt(row, side).toString(), lines.ValueAt(row, fc).toDouble(),
                                 lines.ValueAt(row, discount).toDouble());
    lines.SetFiltered(filtered);
    // With 2 decimals, a header and three lines, the limit is 4 times 0.005, or 0.02: a residual
    // of 0.01 is returned, one of 0.03 gives zero.
    const Money halfUnit = Money::fromDouble(std::pow(10.0, -baseDecimals) / 2);
    if (residual.abs() > halfUnit * double(rows + (headerPosts ? 1 : 0)))
        return {};
    return residual;
}

} // namespace voucher_rules
