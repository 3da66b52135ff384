/*
 * Wraps the writing of pending rows so that failures reach the user as readable messages.
 * SavingAlone surrounds a whole save, and ApplyAll is called inside it, where a throw leaves the
 * caller's commit unreached.
 */
#include "accounts/vouchers/BankReconSave.h"

#include "app/base/Exceptions.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/UpdateBatch.h"

namespace bankrecon {

void ApplyAll(platform::db::UpdateBatch& batch, std::initializer_list<platform::db::ClientDataSet*> sets,
              const QString& conflictText)
{
    // Sets are applied in the order given, and the first one with a refused row ends the loop.
    for (platform::db::ClientDataSet* set : sets)
        if (batch.Apply(*set, 0) > 0) {
            const QString reason = set->LastApplyErrors().empty() ? QStringLiteral("The changes could not be saved.")
                                                                  : set->LastApplyErrors().front().Message();
            throw EZnException(platform::db::DbError(reason).isConcurrentChange() ? conflictText : reason);
        }
}

void SavingAlone(const std::function<void()>& save, const QString& conflictText)
{
    try {
        save();
    } catch (const platform::db::DbError& error) {
        if (error.isConcurrentChange())
            throw EZnException(conflictText);
        // Other database errors pass on unchanged.
        throw;
    }
}

} // namespace bankrecon
