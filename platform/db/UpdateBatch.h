#pragma once

#include "platform/db/ClientDataSet.h"

#include <memory>
#include <vector>

namespace platform::db {

struct RowStore;

// Keeps the changes that several ApplyUpdates calls write in one transaction pending until that
// transaction commits: when the batch ends without Commit() (the save failed and was rolled
// back), every change it applied goes back into its dataset's change log, so the user's entry
// stays and a later save writes it again.
//
//     TransactionGuard transaction(connection);   // the caller's transaction
//     UpdateBatch batch;
//     if (batch.Apply(cdsHeader, 0) > 0 || batch.Apply(cdsLines, 0) > 0)
//         return false;                            // rolls back; both change logs are as before
//     transaction.commit();
//     batch.Commit();
class UpdateBatch {
public:
    UpdateBatch();
    ~UpdateBatch();
    UpdateBatch(const UpdateBatch&) = delete;
    UpdateBatch& operator=(const UpdateBatch&) = delete;

    // ApplyUpdates of the dataset; returns the number of refused rows.
    int Apply(ClientDataSet& dataSet, int maxErrors);
    // The transaction committed: the written changes leave the change logs for good, and
    // refreshes that waited for the commit run (a refresh that fails throws from here, with the
    // changes saved).
    void Commit();

private:
    friend class ClientDataSet;
    struct Entry;
    // Holds changes a dataset wrote (an apply inside a Transaction gives them to its batch).
    void hold(const std::shared_ptr<RowStore>& store, ClientDataSet::AppliedChanges applied);

    std::vector<Entry> entries_;
};

} // namespace platform::db
