/*
 * Turns the count of refused rows into an exception, so that a caller cannot overlook a failed
 * write. Both overloads tolerate no errors and share one helper for the message.
 */
#include "app/um/UMApply.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/UpdateBatch.h"

namespace {

void throwRefusal(const platform::db::ClientDataSet& dataSet)
{
    // Only the first error is reported; the fixed sentence covers an empty list.
    const auto& errors = dataSet.LastApplyErrors();
    throw platform::db::DbError(errors.empty() ? QStringLiteral("The changes could not be saved.")
                                               : errors.front().Message());
}

} // namespace

void ApplyOrThrow(platform::db::ClientDataSet& dataSet)
{
    if (dataSet.ApplyUpdates(0) > 0)
        throwRefusal(dataSet);
}

void ApplyOrThrow(platform::db::UpdateBatch& batch, platform::db::ClientDataSet& dataSet)
{
    if (batch.Apply(dataSet, 0) > 0)
        throwRefusal(dataSet);
}
