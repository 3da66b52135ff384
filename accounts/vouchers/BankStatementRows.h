#pragma once
// What the files of the statement sheet sets share: field access, posting a pending edit, and
// running over every statement line of a sheet, its special "Remove List" line included.
#include "platform/db/ClientDataSet.h"

namespace bankst {

inline constexpr int RemoveListLine = -99;

inline platform::db::Field& field(const platform::db::ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

inline void postPending(platform::db::ClientDataSet& set)
{
    if (set.Active() && set.State() != platform::db::DataSetState::Browse)
        set.Post();
}

// Runs fn over every line of the sheet; the lines' filter is back in place afterwards.
template <typename Fn>
void allLines(platform::db::ClientDataSet& lines, Fn fn)
{
    const bool filtered = lines.Filtered();
    lines.SetFiltered(false);
    try {
        fn();
    } catch (...) {
        lines.SetFiltered(filtered);
        throw;
    }
    lines.SetFiltered(filtered);
}

} // namespace bankst
