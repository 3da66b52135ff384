// The change log and writing it back to the database.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DbError.h"
#include "platform/db/RowStore.h"
#include "platform/db/TableMetadata.h"
#include "platform/db/UpdateWriter.h"
#include "platform/db/Values.h"

#include <QSqlError>

namespace platform::db {

int ClientDataSet::ChangeCount() const
{
    return store_ ? int(store_->changeLog.size()) : 0;
}

UpdateStatus ClientDataSet::RecordStatus() const
{
    if (state_ == DataSetState::Insert)
        return UpdateStatus::Inserted;
    const int row = currentRow();
    return row < 0 ? UpdateStatus::Unmodified : store_->rows[size_t(row)].status;
}

void ClientDataSet::CancelUpdates()
{
    if (!Active())
        return;
    Cancel();
    RowStore& store = *store_;
    for (int row : store.changeLog) {
        RowStore::Row& r = store.rows[size_t(row)];
        if (r.status == UpdateStatus::Inserted) {
            r.discarded = true;
        } else if (const auto it = store.originals.find(row); it != store.originals.end()) {
            std::copy(it->second.begin(), it->second.end(), store.values(row).begin());
        }
        r.status = UpdateStatus::Unmodified;
    }
    store.changeLog.clear();
    store.originals.clear();
    ++store.version;
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    resetView(currentRow());
    notifyDetails();
}

void ClientDataSet::MergeChangeLog()
{
    if (!Active())
        return;
    CheckBrowseMode();
    RowStore& store = *store_;
    for (int row : store.changeLog) {
        RowStore::Row& r = store.rows[size_t(row)];
        if (r.status == UpdateStatus::Deleted)
            r.discarded = true;
        r.status = UpdateStatus::Unmodified;
    }
    store.changeLog.clear();
    store.originals.clear();
    ++store.version;
}

int ClientDataSet::ApplyUpdates(int maxErrors)
{
    return applyUpdates(maxErrors, nullptr);
}

int ClientDataSet::applyUpdates(int maxErrors, AppliedChanges* applied)
{
    if (!Active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    CheckBrowseMode();
    lastErrors_.clear();
    RowStore& store = *store_;
    if (store.changeLog.empty())
        return 0;

    const QString table = UpdateTable();
    if (table.isEmpty())
        throw DataSetError(QStringLiteral("No table to write the changes of this dataset to"));
    const TableInfo info = readTableInfo(connection_, table);
    if (!info.exists())
        throw DataSetError(QStringLiteral("Table '%1' not found").arg(table));
    QStringList keys = keyFields_.isEmpty() ? info.primaryKey : keyFields_;
    for (QString& k : keys) {
        const Field* f = storedField(k);
        if (!f || !info.column(f->name_))
            throw DataSetError(QStringLiteral("Key field '%1' not found in '%2'").arg(k, table));
        k = f->name_;
    }
    if (keys.isEmpty() && updateMode_ == UpdateMode::WhereKeyOnly)
        throw DataSetError(QStringLiteral("Table '%1' has no key fields to write changes by").arg(table));

    std::vector<UpdateWriter::Column> columns;
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Data || !f->inUpdate_)
            continue;
        if (f->originTable_ != table && updateTable_.isEmpty())
            continue;
        const ColumnInfo* c = info.column(f->name_);
        if (!c || c->computed)
            continue;
        columns.push_back({c->name, f->slot_, keys.contains(f->name_),
                           f->type_ != FieldType::Memo && f->type_ != FieldType::Blob});
    }
    UpdateWriter writer(connection_, table, columns, updateMode_);

    std::vector<int> order;
    for (UpdateStatus wanted : {UpdateStatus::Deleted, UpdateStatus::Modified, UpdateStatus::Inserted})
        for (int row : store.changeLog)
            if (store.rows[size_t(row)].status == wanted)
                order.push_back(row);

    const QStringList names = storedFieldNames();
    // Our own transaction when the caller has none open (the driver refuses a second one).
    const bool ownTransaction = QSqlDatabase(connection_).transaction();
    std::vector<AppliedRow> written;
    std::vector<int> cancelled;
    bool stopped = false;
    int errors = 0;
    for (int row : order) {
        RowStore::Row& r = store.rows[size_t(row)];
        const auto values = store.values(row);
        const auto originalIt = store.originals.find(row);
        const std::vector<QVariant> noValues;
        const std::vector<QVariant>& original = originalIt != store.originals.end() ? originalIt->second : noValues;
        const UpdateKind kind = r.status == UpdateStatus::Inserted ? UpdateKind::Insert
                                : r.status == UpdateStatus::Deleted ? UpdateKind::Delete
                                                                    : UpdateKind::Modify;
        UpdateRecord record(kind, names,
                            kind == UpdateKind::Delete ? std::vector<QVariant>{}
                                                       : std::vector<QVariant>(values.begin(), values.end()),
                            kind == UpdateKind::Insert ? std::vector<QVariant>{} : original);
        UpdateWriter::Result result;
        try {
            if (BeforeUpdateRecord)
                BeforeUpdateRecord(*this, record);
            result = kind == UpdateKind::Insert   ? writer.insert(values)
                     : kind == UpdateKind::Delete ? writer.remove(original)
                                                  : writer.update(values, original);
        } catch (const std::exception& e) {
            result = {false, QString::fromUtf8(e.what()), {}};
        }
        if (result.ok) {
            for (const auto& [slot, value] : result.returned) {
                const Field& f = *std::find_if(fields_.begin(), fields_.end(), [&](const auto& field) {
                    return field->IsStored() && field->slot_ == slot;
                })->get();
                values[size_t(slot)] = f.fixedChar_ > 0 && !value.isNull()
                                             ? QVariant(value.toString().left(f.fixedChar_))
                                             : toFieldValue(f.type_, value, f.name_);
            }
            written.push_back({row, r.status, original});
            continue;
        }
        ++errors;
        lastErrors_.emplace_back(std::move(record), result.message);
        ReconcileAction action = ReconcileAction::Skip;
        if (OnReconcileError)
            OnReconcileError(*this, lastErrors_.back(), kind, action);
        if (action == ReconcileAction::Cancel)
            cancelled.push_back(row);
        if (action == ReconcileAction::Abort || (maxErrors >= 0 && errors > maxErrors)) {
            stopped = true;
            break;
        }
    }

    if (ownTransaction) {
        QSqlDatabase connection(connection_);
        if (stopped) {
            connection.rollback();
        } else if (!connection.commit()) {
            const QSqlError e = connection.lastError();
            connection.rollback();
            throw DbError::fromSqlError(e, QStringLiteral("COMMIT"));
        }
    }

    if (!stopped) {
        for (const AppliedRow& a : written) {
            RowStore::Row& r = store.rows[size_t(a.row)];
            if (a.status == UpdateStatus::Deleted)
                r.discarded = true;
            r.status = UpdateStatus::Unmodified;
            store.originals.erase(a.row);
        }
        if (applied) {
            applied->generation = store.generation;
            applied->rows = std::move(written);
        }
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
    std::vector<int> log;
    for (int row : store.changeLog)
        if (store.rows[size_t(row)].status != UpdateStatus::Unmodified && !store.rows[size_t(row)].discarded)
            log.push_back(row);
    store.changeLog = std::move(log);
    ++store.version;
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    resetView(currentRow());
    notifyDetails();
    return errors;
}

void ClientDataSet::restoreApplied(const AppliedChanges& applied)
{
    if (!store_ || applied.generation != store_->generation)
        return;
    RowStore& store = *store_;
    for (const AppliedRow& a : applied.rows) {
        RowStore::Row& r = store.rows[size_t(a.row)];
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
            store.originals.erase(a.row);
            break;
        case UpdateStatus::Modified:
            if (!logged)
                store.logChange(a.row);
            if (r.status != UpdateStatus::Deleted)
                r.status = UpdateStatus::Modified;
            store.originals[a.row] = a.original;
            break;
        case UpdateStatus::Deleted:
            if (!logged)
                store.logChange(a.row);
            r.discarded = false;
            r.status = UpdateStatus::Deleted;
            store.originals[a.row] = a.original;
            break;
        case UpdateStatus::Unmodified:
            break;
        }
    }
    ++store.version;
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    if (Active())
        resetView(currentRow());
}

} // namespace platform::db
