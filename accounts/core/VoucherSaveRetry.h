#pragma once
// The attempts of a voucher save shared by the saves of the accounting module's voucher sets and
// of its post-dated cheque sets: one transaction per attempt, tried again while it meets another
// workstation's save (VoucherSave.h).
#include <functional>

class QString;
namespace platform::db {
class ClientDataSet;
class UpdateBatch;
}

namespace voucher_save {

// Applies the set's pending rows in the batch; a row the database refused throws, telling a
// concurrent save (which trying again may cure) from any other refusal.
void ApplyPending(platform::db::UpdateBatch& batch, platform::db::ClientDataSet& set);
// Runs one attempt of a save (its own transaction, committed at its end) and again while it meets
// another workstation's save, up to Attempts in all; true once an attempt got through. Otherwise
// error holds why (empty for a silent abort), OtherUserSaving when every attempt met another save.
bool WithRetries(const std::function<void()>& attempt, QString& error);

} // namespace voucher_save
