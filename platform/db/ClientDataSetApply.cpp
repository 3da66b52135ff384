// The change log, writing it back to the database and holding what was written until the
// transaction ends.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"
#include "platform/db/TableMetadata.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/db/UpdateWriter.h"
#include "platform/db/Values.h"

#include <QSqlError>

namespace platform::db {

using namespace internal;

namespace {

// The transaction an apply runs in: its own when the connection has none open, else a savepoint
// of the caller's, so that a failed apply leaves nothing of itself in the caller's transaction.
class ApplyScope {
public:
    explicit ApplyScope(const QSqlDatabase& connection) : connection_(connection)
    {
        // Qt's transaction() returns false when it can't begin one, for instance because one is
        // already open. That result selects the savepoint branch here and in undo() and keep().
        ownTransaction_ = connection_.transaction();
        if (!ownTransaction_)
            savepoint_.emplace(connection_);
    }
    // Leaving the scope without keep() or undo(), as when an exception passes through, rolls the
    // work back.
    ~ApplyScope()
    {
        if (!done_)
            undo();
    }
    ApplyScope(const ApplyScope&) = delete;
    ApplyScope& operator=(const ApplyScope&) = delete;

    bool ownTransaction() const { return ownTransaction_; }

    void undo()
    {
        // Set before the rollback so that the destructor does not undo a second time.
        done_ = true;
        if (ownTransaction_)
            connection_.rollback();
        else
            savepoint_->rollback();
    }

    // Throws DbError when the commit fails; everything is undone then.
    void keep()
    {
        done_ = true;
        if (!ownTransaction_) {
            savepoint_->release();
        } else if (!connection_.commit()) {
            // The error is read before the rollback, which could replace the connection's last
            // error with its own.
            const QSqlError e = connection_.lastError();
            connection_.rollback();
            throw DbError::fromSqlError(e, QStringLiteral("COMMIT"));
        }
    }

private:
    // A QSqlDatabase copy is a handle to the same connection, so statements run by others on that
    // connection fall inside this scope.
    QSqlDatabase connection_;
    bool ownTransaction_ = false;
    bool done_ = false;
    std::optional<Savepoint> savepoint_;
};

// How often a handler may correct or merge one row before the row counts as refused.
constexpr int kMaxAttemptsPerRow = 5;

} // namespace

int ClientDataSet::ChangeCount() const
{
    return store_ ? store_->changeCount() : 0;
}

UpdateStatus ClientDataSet::RecordStatus() const
{
    // The Insert state is tested first, so a row still being entered reports Inserted whatever row
    // the cursor stands on.
    if (state_ == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const int row = currentRow();
    return row < 0 ? UpdateStatus::Unmodified : store_->rows[size_t(row)].status;
}

// Takes every logged change back in memory, without touching the database: inserted rows are
// discarded, while modified and deleted ones get their original values again. Does nothing on a
// closed dataset.
void ClientDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    RowStore& store = *store_;
    for (int row : store.changes()) {
        RowStore::Row& r = store.rows[size_t(row)];
        if (r.status == UpdateStatus::Inserted) {
            // An inserted row has no earlier values to return to, so it is marked discarded; its
            // place in store.rows stays, and other row numbers remain valid.
            r.discarded = true;
        } else if (const auto it = store.originals.find(row); it != store.originals.end()) {
            std::copy(it->second.begin(), it->second.end(), store.values(row).begin());
        }
        r.status = UpdateStatus::Unmodified;
    }
    store.clearChanges();
    store.originals.clear();
    // The values copied back may include key fields.
    store.keysChanged();
    ++store.version;
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    resetView(currentRow());
    notifyDetails();
}

// Accepts the current values as the unmodified state without writing them to the database. Deleted
// rows are discarded and the originals dropped, so CancelUpdates can't bring them back afterwards.
void ClientDataSet::MergeChangeLog()
{
    if (!Active())
        return;
    CheckBrowseMode();
    RowStore& store = *store_;
    for (int row : store.changes()) {
        RowStore::Row& r = store.rows[size_t(row)];
        if (r.status == UpdateStatus::Deleted)
            r.discarded = true;
        r.status = UpdateStatus::Unmodified;
    }
    store.clearChanges();
    store.originals.clear();
    ++store.version;
}

// Returns the number of rows refused. A negative maxErrors sets no limit; with 0 the first refused
// row undoes the whole apply.
int ClientDataSet::ApplyUpdates(int maxErrors)
{
    return applyUpdates(maxErrors, nullptr);
}

// Brings a value read from the database into the form the field at this slot stores, so that it
// compares equal to a value held in the row. A null, or a slot without a stored field, passes
// through unchanged.
QVariant ClientDataSet::storedForm(int slot, const QVariant& value) const
{
    const auto f = std::find_if(fields_.begin(), fields_.end(),
                                [&](const auto& field) { return field->IsStored() && field->slot_ == slot; });
    if (f == fields_.end() || value.isNull())
        return value;
    // A fixed-length column may come back padded: with fixedChar_ 2, "AB   " becomes "AB".
    if ((*f)->fixedChar_ > 0)
        return value.toString().left((*f)->fixedChar_);
    try {
        return toFieldValue((*f)->type_, value, (*f)->name_);
    } catch (const DataSetError&) {
        // A value the field type can't take is kept as the database gave it, so that one odd value
        // does not fail the apply.
        return value;
    }
}

// Writes the log row by row inside one ApplyScope and gathers the outcomes in local lists. The
// change log and row statuses are updated from those lists only after keep() has succeeded.
// Corrected and merged rows are the exception: they change in place during the loop, and
// undoInMemory restores them if the apply fails.
int ClientDataSet::applyUpdates(int maxErrors, UpdateBatch* batch)
{
    if (!Active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    CheckBrowseMode();
    lastErrors_.clear();
    RowStore& store = *store_;
    if (store.changeCount() == 0)
        return 0;

    const QString table = UpdateTable();
    if (table.isEmpty())
        throw DataSetError(QStringLiteral("No table to write the changes of this dataset to"));
    const TableInfo info = readTableInfo(connection_, table);
    if (!info.exists())
        throw DataSetError(QStringLiteral("Table '%1' not found").arg(table));
    // Keys set on the dataset take precedence over the table's primary key.
    QStringList keys = keyFields_.isEmpty() ? info.primaryKey : keyFields_;
    for (QString& k : keys) {
        const Field* f = storedField(k);
        if (!f || !info.column(f->name_))
            throw DataSetError(QStringLiteral("Key field '%1' not found in '%2'").arg(k, table));
        // The key takes the field's own spelling, because keys.contains() below compares against
        // f->name_.
        k = f->name_;
    }
    // The other update modes may go on without a key.
    if (keys.isEmpty() && updateMode_ == UpdateMode::WhereKeyOnly)
        throw DataSetError(QStringLiteral("Table '%1' has no key fields to write changes by").arg(table));

    std::vector<UpdateWriter::Column> columns;
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Data || !f->inUpdate_)
            continue;
        // With no explicit update table, a field that comes from another table, as in a join, is
        // left out of the write.
        if (f->originTable_ != table && updateTable_.isEmpty())
            continue;
        const ColumnInfo* c = info.column(f->name_);
        // Computed columns get their values from the database and can't be written.
        if (!c || c->computed)
            continue;
        columns.push_back({c->name, f->slot_, keys.contains(f->name_),
                           f->type_ != FieldType::Memo && f->type_ != FieldType::Blob});
    }
    UpdateWriter writer(connection_, table, columns, updateMode_);

    std::vector<int> order;
    // Deletes go first and inserts last, so that a new row can take a key given up in the same
    // apply: deleting key 7 and inserting another row with key 7 works. Within one status the
    // order of the log is kept.
    for (UpdateStatus wanted : {UpdateStatus::Deleted, UpdateStatus::Modified, UpdateStatus::Inserted})
        for (int row : store.changes())
            if (store.rows[size_t(row)].status == wanted)
                order.push_back(row);

    const QStringList names = storedFieldNames();
    // Rows a handler corrected or merged, as they were, for a failed apply to leave them so.
    struct Before {
        int row;
        std::vector<QVariant> values;
        std::optional<std::vector<QVariant>> original;
    };
    std::vector<Before> before;
    const auto keepBefore = [&](int row) {
        // Only the first copy counts. A row corrected three times must return to its values from
        // before the first correction.
        if (std::any_of(before.begin(), before.end(), [&](const Before& b) { return b.row == row; }))
            return;
        const auto values = store.values(row);
        const auto it = store.originals.find(row);
        before.push_back({row, {values.begin(), values.end()},
                          it == store.originals.end() ? std::nullopt : std::optional(it->second)});
    };
    struct Written {
        AppliedRow applied;
        std::vector<std::pair<int, QVariant>> returned;
    };
    std::vector<Written> written;
    std::vector<int> cancelled;
    // Holds the database's values for each row to refresh, or nullopt when the row was not found
    // there.
    std::vector<std::pair<int, std::optional<std::vector<QVariant>>>> refreshed;
    bool stopped = false;
    int errors = 0;
    // Nothing of a failed apply stays: not in the database, the change log or the rows.
    const auto undoInMemory = [&] {
        for (const Before& b : before) {
            std::copy(b.values.begin(), b.values.end(), store.values(b.row).begin());
            // A row that had no original before must have none again, hence the erase in the other
            // branch.
            if (b.original)
                store.originals[b.row] = *b.original;
            else
                store.originals.erase(b.row);
        }
        if (!before.empty())
            store.keysChanged();
        ++store.version;
        // This dataset is notified too, since the failure paths do not reset its view themselves.
        for (ClientDataSet* cursor : store.cursors)
            cursor->storeChangedElsewhere();
    };
    // Declared outside the try block, so it is still alive in the catch; unless undo() or keep()
    // has run, its destructor rolls back when the function is left.
    ApplyScope scope(connection_);
    try {
        for (int row : order) {
            RowStore::Row& r = store.rows[size_t(row)];
            const UpdateKind kind = r.status == UpdateStatus::Inserted ? UpdateKind::Insert
                                    : r.status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                                        : UpdateKind::Modify;
            // Each pass reads values and original from the store again, so a retry uses what the
            // last correction or merge left there.
            for (int attempt = 1;; ++attempt) {
                const auto values = store.values(row);
                const auto originalIt = store.originals.find(row);
                const std::vector<QVariant> noValues;
                const std::vector<QVariant>& original =
                    originalIt != store.originals.end() ? originalIt->second : noValues;
                UpdateRecord record(kind, names,
                                    kind == UpdateKind::Delete ? std::vector<QVariant>{}
                                                               : std::vector<QVariant>(values.begin(), values.end()),
                                    kind == UpdateKind::Insert ? std::vector<QVariant>{} : original);
                UpdateWriter::Result result;
                try {
                    // An exception from this handler or from the writer counts as a refusal of
                    // this row. One thrown by OnReconcileError is not caught here and fails the
                    // whole apply.
                    runHandler(BeforeUpdateRecord, *this, record);
                    result = kind == UpdateKind::Insert   ? writer.insert(values)
                             : kind == UpdateKind::Delete ? writer.remove(original)
                                                          : writer.update(values, original);
                } catch (const std::exception& e) {
                    result = {false, QString::fromUtf8(e.what()), {}};
                }
                if (result.ok) {
                    // The status and original are recorded as they were before the write, which is
                    // what releaseHeld needs to make the row pending again.
                    written.push_back({{row, r.status, original}, std::move(result.returned)});
                    break;
                }
                // An insert is looked up by its new values, since it has no original; a modify or
                // delete by its original.
                std::optional<std::vector<QVariant>> current =
                    writer.current(kind == UpdateKind::Insert ? std::span<const QVariant>(values)
                                                              : std::span<const QVariant>(original),
                                   size_t(storedCount_));
                if (current)
                    for (size_t slot = 0; slot < current->size(); ++slot)
                        (*current)[slot] = storedForm(int(slot), (*current)[slot]);
                ReconcileError error(std::move(record), result.message, current);
                ReconcileAction action = ReconcileAction::Skip;
                runHandler(OnReconcileError, *this, error, kind, action);
                // Attempts 1 to 4 may be retried; a fifth failure is counted as an error whatever
                // the handler answers. A delete writes no new values, so there is nothing in it to
                // correct.
                if (attempt < kMaxAttemptsPerRow && action == ReconcileAction::Correct && kind != UpdateKind::Delete &&
                    !error.Corrections().empty()) {
                    // All corrections are converted before any is stored, so a bad one leaves the
                    // row untouched.
                    std::vector<std::pair<int, QVariant>> corrected;
                    try {
                        for (const auto& [slot, value] : error.Corrections()) {
                            const Field& f = *storedField(names[slot]);
                            corrected.emplace_back(slot, toFieldValue(f.type_, value, f.name_));
                        }
                    } catch (const DataSetError& refused) {
                        // A correction the field cannot take leaves the row refused, for that reason.
                        error = ReconcileError(UpdateRecord(error), refused.message(), current);
                        action = ReconcileAction::Skip;
                    }
                    if (action == ReconcileAction::Correct) {
                        keepBefore(row);
                        for (const auto& [slot, value] : corrected)
                            values[size_t(slot)] = value;
                        continue;
                    }
                }
                if (attempt < kMaxAttemptsPerRow && action == ReconcileAction::Merge && kind != UpdateKind::Insert &&
                    current) {
                    // The fields the user changed keep the user's values; the others take the
                    // database's, and the row is written against what the database holds now.
                    keepBefore(row);
                    // Example: original name A, quantity 5; the user set quantity 7; the database
                    // now holds B and 6. The row becomes B and 7, with B and 6 as its original. A
                    // delete only takes the new original.
                    std::vector<QVariant> now = original;
                    for (const UpdateWriter::Column& c : columns) {
                        const size_t slot = size_t(c.slot);
                        if (kind == UpdateKind::Modify && valuesEqual(values[slot], original[slot]))
                            values[slot] = (*current)[slot];
                        now[slot] = (*current)[slot];
                    }
                    store.originals[row] = std::move(now);
                    continue;
                }
                // Reached once the row is finally refused. With Skip it stays in the log and is
                // tried again by the next apply.
                ++errors;
                lastErrors_.push_back(std::move(error));
                if (action == ReconcileAction::Cancel)
                    cancelled.push_back(row);
                if (action == ReconcileAction::Refresh)
                    refreshed.emplace_back(row, std::move(current));
                // With maxErrors 2, the third refused row stops the apply.
                if (action == ReconcileAction::Abort || (maxErrors >= 0 && errors > maxErrors))
                    stopped = true;
                break;
            }
            if (stopped)
                break;
        }
        if (stopped) {
            // Rows already written in this apply are undone as well, and they stay pending in the
            // log.
            scope.undo();
            undoInMemory();
            return errors;
        }
        scope.keep();
    } catch (...) {
        // A handler or the commit threw: the scope has undone the database side.
        undoInMemory();
        throw;
    }

    // The generation is stored with the row numbers so that releaseHeld can tell whether they
    // still refer to the same rows.
    AppliedChanges applied{store.generation, {}};
    for (Written& w : written) {
        const int row = w.applied.row;
        const auto values = store.values(row);
        // Values the write handed back go into the row, so that it shows what the database stored.
        for (const auto& [slot, value] : w.returned)
            values[size_t(slot)] = storedForm(slot, value);
        RowStore::Row& r = store.rows[size_t(row)];
        if (w.applied.status == UpdateStatus::Deleted)
            r.discarded = true;
        r.status = UpdateStatus::Unmodified;
        store.originals.erase(row);
        applied.rows.push_back(std::move(w.applied));
    }
    for (int row : cancelled) {
        RowStore::Row& r = store.rows[size_t(row)];
        if (r.status == UpdateStatus::Inserted)
            r.discarded = true;
        else if (const auto it = store.originals.find(row); it != store.originals.end())
            std::copy(it->second.begin(), it->second.end(), store.values(row).begin());
        r.status = UpdateStatus::Unmodified;
        store.originals.erase(row);
    }
    for (const auto& [row, current] : refreshed) {
        RowStore::Row& r = store.rows[size_t(row)];
        if (r.status == UpdateStatus::Inserted || !current) {
            r.discarded = true;  // never written, or no longer in the database
        } else {
            const auto values = store.values(row);
            // Only the columns written to the table are replaced; other fields keep their values.
            // A deleted row that still exists in the database becomes visible again as unmodified.
            for (const UpdateWriter::Column& c : columns)
                values[size_t(c.slot)] = (*current)[size_t(c.slot)];
        }
        r.status = UpdateStatus::Unmodified;
        store.originals.erase(row);
    }
    // Refused rows that were neither cancelled nor refreshed keep their status and so remain in
    // the log.
    store.keepChanges([&](int row) {
        return store.rows[size_t(row)].status != UpdateStatus::Unmodified && !store.rows[size_t(row)].discarded;
    });
    ++store.version;
    store.keysChanged();
    // Held until the transaction ends: a batch's, or the caller's when it is a Transaction.
    UpdateBatch* holder = batch;
    // When the scope had its own transaction, keep() has committed it, so without a batch there is
    // nothing left to hold.
    if (!holder && !scope.ownTransaction())
        if (Transaction* transaction = Transaction::openOn(connection_))
            holder = &transaction->appliedChanges();
    if (holder && !applied.rows.empty())
        holder->hold(store_, std::move(applied));
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    resetView(currentRow());
    notifyDetails();
    return errors;
}

// Ends one hold on the store. With restore, the rows written become pending changes again, as the
// database no longer has them; without it, only the count goes down.
void ClientDataSet::releaseHeld(RowStore& store, const AppliedChanges* restore)
{
    if (restore && restore->generation == store.generation) {
        for (const AppliedRow& a : restore->rows) {
            RowStore::Row& r = store.rows[size_t(a.row)];
            // True when the row was changed again after it was written and so is already in the
            // log; logging it twice must be avoided.
            const bool logged = r.status != UpdateStatus::Unmodified && !r.discarded;
            switch (a.status) {
            case UpdateStatus::Inserted:
                if (r.status == UpdateStatus::Deleted) {
                    // deleted again after it was written: the insert never happened
                    r.discarded = true;
                    store.unlogChange(a.row);
                } else if (!logged) {
                    store.logChange(a.row);
                }
                r.status = UpdateStatus::Inserted;
                // The database has no such row now, so later edits fold into the pending insert
                // and no original applies.
                store.originals.erase(a.row);
                break;
            case UpdateStatus::Modified:
                if (!logged)
                    store.logChange(a.row);
                // A row deleted after its update was written stays deleted, but against the older
                // original.
                if (r.status != UpdateStatus::Deleted)
                    r.status = UpdateStatus::Modified;
                // If quantity 5 was written as 7 and then edited to 9, the original goes back from
                // 7 to 5, which is what the database holds again.
                store.originals[a.row] = a.original;
                break;
            case UpdateStatus::Deleted:
                if (!logged)
                    store.logChange(a.row);
                // The apply had discarded the row; it must exist again for its deletion to be
                // pending.
                r.discarded = false;
                r.status = UpdateStatus::Deleted;
                store.originals[a.row] = a.original;
                break;
            case UpdateStatus::Unmodified:
                break;
            }
        }
        ++store.version;
    }
    // The count goes down even when the generation differs and no row was restored.
    const bool nothingHeld = --store.heldByBatches == 0;
    if (!restore)
        return;
    for (ClientDataSet* cursor : store.cursors) {
        if (nothingHeld)
            cursor->refreshDeferred_ = false;  // the rows it would read are pending again
        cursor->storeChangedElsewhere();
    }
}

// Runs the refreshes that were put off while written rows were held, once the last hold on the
// store has ended.
void ClientDataSet::runDeferredRefreshes(RowStore& store)
{
    if (store.heldByBatches > 0)
        return;
    // Looping over a copy keeps the iteration valid if a Refresh changes store.cursors.
    const std::vector<ClientDataSet*> cursors = store.cursors;
    // The flag is cleared whatever the other tests give: a closed cursor, or one with pending
    // changes that a Refresh could lose, drops its deferred refresh.
    for (ClientDataSet* cursor : cursors)
        if (std::exchange(cursor->refreshDeferred_, false) && cursor->Active() && cursor->ChangeCount() == 0)
            cursor->Refresh();
}

} // namespace platform::db
