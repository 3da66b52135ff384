#include "platform/db/UpdateBatch.h"

#include "platform/db/ClientDataSet.h"

namespace platform::db {

struct UpdateBatch::Entry {
    QPointer<ClientDataSet> dataSet;
    ClientDataSet::AppliedChanges applied;
};

UpdateBatch::UpdateBatch() = default;

UpdateBatch::~UpdateBatch()
{
    // Later applies first, so a row applied twice ends with its first state.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->dataSet)
            it->dataSet->restoreApplied(it->applied);
}

int UpdateBatch::Apply(ClientDataSet& dataSet, int maxErrors)
{
    Entry entry{&dataSet, {}};
    const int errors = dataSet.applyUpdates(maxErrors, &entry.applied);
    if (!entry.applied.rows.empty())
        entries_.push_back(std::move(entry));
    return errors;
}

void UpdateBatch::Commit()
{
    entries_.clear();
}

} // namespace platform::db
