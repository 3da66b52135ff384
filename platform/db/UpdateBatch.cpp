#include "platform/db/UpdateBatch.h"

#include "platform/db/RowStore.h"

#include <exception>

namespace platform::db {

struct UpdateBatch::Entry {
    std::shared_ptr<RowStore> store;
    ClientDataSet::AppliedChanges applied;
};

UpdateBatch::UpdateBatch() = default;

UpdateBatch::~UpdateBatch()
{
    // Later applies first, so a row applied twice ends with its first state.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        ClientDataSet::releaseHeld(*it->store, &it->applied);
}

void UpdateBatch::hold(const std::shared_ptr<RowStore>& store, ClientDataSet::AppliedChanges applied)
{
    ++store->heldByBatches;
    entries_.push_back({store, std::move(applied)});
}

int UpdateBatch::Apply(ClientDataSet& dataSet, int maxErrors)
{
    return dataSet.applyUpdates(maxErrors, this);
}

void UpdateBatch::Commit()
{
    const std::vector<Entry> committed = std::move(entries_);
    entries_.clear();
    for (const Entry& entry : committed)
        ClientDataSet::releaseHeld(*entry.store, nullptr);
    // Every change is released before any refresh runs, so that a failing one leaves no store
    // held for ever; the first failure is thrown once all have run.
    std::exception_ptr failure;
    for (const Entry& entry : committed) {
        try {
            ClientDataSet::runDeferredRefreshes(*entry.store);
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace platform::db
