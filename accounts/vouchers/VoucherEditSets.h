#pragma once
// What every screen over the accounting module's voucher edit sets does with them beside its own
// rules: give them back closed when it goes, throw away what was typed on Undo, and keep a
// refused entry on screen for another attempt.
class TdmAccounts;

namespace voucher_edit_sets {

// Closes the header, lines, sub-lines and narration, details first. A set that cannot close
// cleanly is opened afresh by the next screen; at the end of the run the module may be gone.
void CloseAll() noexcept;
// Cancels the pending edit of each open set and discards every unsaved change.
void DiscardChanges(TdmAccounts& module);
// After a save that stored nothing: the header, which the save posted, is put back into edit
// without its edit checks, so the entry stays as it was typed, ready for Save or Undo.
void KeepEntry(TdmAccounts& module);

} // namespace voucher_edit_sets
