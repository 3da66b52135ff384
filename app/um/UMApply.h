#pragma once
// Writing the user manager's datasets: a refused row stops the write and reaches the caller as
// DbError with the database's text.
namespace platform::db {
class ClientDataSet;
class UpdateBatch;
}

// Writes the dataset's changes now, in a transaction of their own unless one is open.
void ApplyOrThrow(platform::db::ClientDataSet& dataSet);
// Writes them as part of the batch's transaction.
void ApplyOrThrow(platform::db::UpdateBatch& batch, platform::db::ClientDataSet& dataSet);
