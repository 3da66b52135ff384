#pragma once
// The save steps both bank reconciliation screens share: applying their sets' pending rows in the
// open transaction, and telling a conflict with another user's save in plain words.
#include <QString>

#include <functional>
#include <initializer_list>

namespace platform::db {
class ClientDataSet;
class UpdateBatch;
}

namespace bankrecon {

// Applies the sets' pending rows inside the open transaction; a refused row raises its reason
// (EZnException), or the conflict text when another user's save holds the row.
void ApplyAll(platform::db::UpdateBatch& batch, std::initializer_list<platform::db::ClientDataSet*> sets,
              const QString& conflictText);
// Runs the save; an engine conflict with another user's save raises the conflict text.
void SavingAlone(const std::function<void()>& save, const QString& conflictText);

} // namespace bankrecon
