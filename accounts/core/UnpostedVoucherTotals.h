#pragma once
// The header total of the vouchers that are not postings yet (post-dated cheques, periodic
// journals): the lines' FC amounts netted against the header's side.
#include "accounts/core/VoucherRules.h"

namespace voucher_rules {

// Lines on the header's side count against it, lines opposite it for it; a net below zero turns
// the header's side round. The header is put into edit and takes the net as its FC_AMOUNT. The
// line set's controls and position are restored, also after a failure.
inline void setHeaderNetOfLines(platform::db::ClientDataSet& header, platform::db::ClientDataSet& lines)
{
    const platform::db::Bookmark position = lines.GetBookmark();
    lines.DisableControls();
    const auto restore = [&lines, &position] {
        if (lines.BookmarkValid(position))
            lines.GotoBookmark(position);
        lines.EnableControls();
    };
    try {
        const QString side = field(header, "DR_CR").AsString();
        Money net;
        for (lines.First(); !lines.Eof(); lines.Next()) {
            if (field(lines, "DR_CR").AsString() != side)
                net += money(lines, "FC_AMOUNT");
            else
                net -= money(lines, "FC_AMOUNT");
        }
        editIfBrowsing(header);
        if (net < Money()) {
            field(header, "DR_CR").SetValue(opposite(side));
            net = net.abs();
        }
        field(header, "FC_AMOUNT").SetValue(net.toDouble());
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace voucher_rules
