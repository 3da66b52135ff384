#pragma once
// What every screen over the accounting module's voucher edit sets does with them beside its own
// rules: give them back closed when it goes, throw away what was typed on Undo, and keep a
// refused entry on screen for another attempt.
#include <QString>

class TdmAccounts;

namespace platform::db {
class ClientDataSet;
}

namespace voucher_edit_sets {

// The lookups the voucher rules read, read afresh as a voucher screen opens, and the open jobs.
void OpenLookups(TdmAccounts& module);
// Opens the sets on the type's voucher of that number in the open year; an empty voucher (ready
// for New) when the number is 0 or the year has none. The number shown: 0 for none.
int ShowVoucher(TdmAccounts& module, int tranCode, int voucherNo);
// The voucher number First, Prior, Next and Last step to from the one shown; 0 when there is none.
enum class Step { First, Prior, Next, Last };
int StepTo(TdmAccounts& module, int tranCode, int shownNo, Step step);
// The line grid's account search for the type (layout as given); a chosen account becomes the
// line's, on a new line when none is being entered; the lines are the voucher's unless given.
void SearchLineAccount(TdmAccounts& module, int tranCode, const QString& layout,
                       platform::db::ClientDataSet* lines = nullptr);
// The open jobs of the line's department; a chosen job becomes the line's.
void SearchLineJob(TdmAccounts& module, const QString& layout);

// Closes the header, lines, sub-lines and narration, details first. A set that cannot close
// cleanly is opened afresh by the next screen; at the end of the run the module may be gone.
void CloseAll() noexcept;
// Cancels the pending edit of each open set and discards every unsaved change.
void DiscardChanges(TdmAccounts& module);
// After a save that stored nothing: the header, which the save posted, is put back into edit
// without its edit checks, so the entry stays as it was typed, ready for Save or Undo.
void KeepEntry(TdmAccounts& module);

} // namespace voucher_edit_sets
