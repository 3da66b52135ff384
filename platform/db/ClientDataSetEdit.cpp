// Editing: insert, edit, post, cancel and delete.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace platform::db {

using namespace internal;

// ---------------------------------------------------------------------------------------------
// Editing

void ClientDataSet::startInsert(bool append)
{
    // While the record is being entered, its values live only in buffer_, and the view holds the
    // placeholder kNewRow in its place. The store gets no row before Post, so taking the
    // placeholder out again is enough to undo the insert.
    prepareToMove();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    syncView();
    // This is a store row, not a view position: positions shift when the placeholder goes in, and
    // the way back looks the row up again with indexOf.
    returnRow_ = currentRow();
    // The value -1 stands for the end of the store's order; otherwise Post places the new row
    // before this one.
    insertBefore_ = append ? -1 : returnRow_;
    // With the cursor at 2 in a view of 5 rows, Insert puts the placeholder at 2 and the old row
    // moves to 3, while Append puts it at 5.
    const int at = append || pos_ < 0 ? view_.size() : pos_;
    buffer_.assign(size_t(storedCount_), QVariant());
    bufferModified_ = false;
    ++bufferSerial_;
    if (signalsWanted())
        emit rowsAboutToBeInserted(at);
    view_.insert(at, kNewRow);
    ++viewSerial_;
    pos_ = at;
    bof_ = eof_ = false;
    state_ = DataSetState::Insert;
    invalidateCalculated();
    if (signalsWanted()) {
        emit rowsInserted(at);
        emit stateChanged();
        emit currentChanged();
    }
    try {
        // The state is already Insert and the buffer full of nulls here. The link values go in
        // first, so an OnNewRecord handler finds them set.
        setMasterLinkValues();
        fire(OnNewRecord);
    } catch (...) {
        // No new record after a refused default: back to where the cursor was.
        state_ = DataSetState::Browse;
        buffer_.clear();
        ++bufferSerial_;
        syncView();
        if (signalsWanted())
            emit rowsAboutToBeRemoved(pos_);
        view_.erase(pos_);
        ++viewSerial_;
        // If the row the cursor came from is no longer in the view, the cursor goes to the first
        // row, or to -1 in an empty view.
        const int back = view_.indexOf(returnRow_);
        pos_ = back >= 0 ? back : (view_.empty() ? -1 : 0);
        if (signalsWanted()) {
            emit rowsRemoved(at);
            emit stateChanged();
            emit currentChanged();
        }
        throw;
    }
    // Link values and the defaults of OnNewRecord do not count as changes to the new record.
    bufferModified_ = false;
    fire(AfterInsert);
    fire(AfterScroll);
    notifyDetails();
}

void ClientDataSet::Append()
{
    startInsert(true);
}

void ClientDataSet::Insert()
{
    startInsert(false);
}

void ClientDataSet::Edit()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return;
    checkCanModify();
    if (IsEmpty()) {
        Insert();
        return;
    }
    fire(BeforeEdit);
    // Post writes back to this store row. Until then the store keeps the old values, as only the
    // copy in buffer_ is edited.
    editRow_ = currentRow();
    const auto values = store_->values(editRow_);
    buffer_.assign(values.begin(), values.end());
    bufferModified_ = false;
    ++bufferSerial_;
    state_ = DataSetState::Edit;
    if (signalsWanted())
        emit stateChanged();
    fire(AfterEdit);
}

void ClientDataSet::Post()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    fire(BeforePost);
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;  // BeforePost posted or cancelled the record itself
    // This runs before the store is touched, so after the exception the record is still in the
    // buffer and can be completed and posted again.
    for (const auto& f : fields_)
        if (f->kind_ == FieldKind::Data && f->Required() && buffer_[size_t(f->slot_)].isNull())
            throw DataSetError(QStringLiteral("Field '%1' must have a value").arg(f->name_));
    syncView();
    RowStore& store = *store_;
    const bool inserting = state_ == DataSetState::Insert;
    int row;
    if (inserting) {
        row = store.appendRow();
        std::move(buffer_.begin(), buffer_.end(), store.values(row).begin());
        store.rows[size_t(row)].status = UpdateStatus::Inserted;
        // If the row noted by startInsert is no longer in the order, std::find gives the end and
        // the new row goes last.
        const auto before = insertBefore_ < 0 ? store.order.end()
                                              : std::find(store.order.begin(), store.order.end(), insertBefore_);
        // The row to stand before is read out ahead of the insert, after which the iterator can no
        // longer be relied on for it.
        store.rowPlaced(row, before == store.order.end() ? -1 : *before);
        store.order.insert(before, row);
        store.logChange(row);
    } else {
        row = editRow_;
        RowStore::Row& r = store.rows[size_t(row)];
        const auto values = store.values(row);
        bool changed = false;
        // Two values that compare equal but differ in their QVariant type count as a change too,
        // so the buffer is written.
        for (size_t i = 0; i < buffer_.size() && !changed; ++i)
            changed = !valuesEqual(values[i], buffer_[i]) || values[i].typeId() != buffer_[i].typeId();
        if (changed) {
            // Only the first change of an unmodified row saves its originals and logs it. A row
            // already Modified keeps its earlier originals, and an Inserted row stays Inserted.
            if (r.status == UpdateStatus::Unmodified) {
                store.originals[row].assign(values.begin(), values.end());
                r.status = UpdateStatus::Modified;
                store.logChange(row);
            }
            // This must come before the move: the store still holds the old values and the buffer
            // still holds the new ones.
            store.rowChanging(row, buffer_);
            std::move(buffer_.begin(), buffer_.end(), values.begin());
        }
    }
    buffer_.clear();
    ++store.version;
    state_ = DataSetState::Browse;
    bufferModified_ = false;
    ++bufferSerial_;
    placePostedRow(row);
    invalidateCalculated();
    // Clones share this store but have views of their own, so each of the others has to be told.
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    if (signalsWanted())
        emit stateChanged();
    fire(AfterPost);
    notifyDetails();
}

void ClientDataSet::Cancel()
{
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        return;
    fire(BeforeCancel);
    if (state_ == DataSetState::Insert) {
        syncView();
        const int at = pos_;
        if (signalsWanted())
            emit rowsAboutToBeRemoved(at);
        view_.erase(at);
        ++viewSerial_;
        const int back = view_.indexOf(returnRow_);
        // If the former row is gone, the cursor stays at the same position as far as the view
        // reaches: with the placeholder at 3 and 3 rows left it goes to 2.
        pos_ = back >= 0 ? back : (view_.empty() ? -1 : std::min(at, view_.size() - 1));
        if (pos_ < 0)
            bof_ = eof_ = true;
        state_ = DataSetState::Browse;
        if (signalsWanted())
            emit rowsRemoved(at);
    } else {
        // The store still holds the values from before Edit, so dropping the buffer is all the
        // undoing needed.
        state_ = DataSetState::Browse;
        if (signalsWanted())
            emit rowChanged(pos_);
    }
    buffer_.clear();
    bufferModified_ = false;
    ++bufferSerial_;
    invalidateCalculated();
    if (signalsWanted()) {
        emit stateChanged();
        emit currentChanged();
    }
    fire(AfterCancel);
    notifyDetails();
}

void ClientDataSet::Delete()
{
    // An unposted record has no store row, so deleting it means cancelling the insert, with the
    // cancel events instead of the delete events.
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    checkCanModify();
    if (IsEmpty())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(BeforeDelete);
    fire(BeforeScroll);
    // The edit is dropped here without calling Cancel, so BeforeCancel and AfterCancel do not
    // fire.
    if (state_ == DataSetState::Edit) {
        state_ = DataSetState::Browse;
        buffer_.clear();
        ++bufferSerial_;
    }
    const int row = currentRow();  // brings the view up to date
    const int at = pos_;
    if (signalsWanted())
        emit rowsAboutToBeRemoved(at);
    RowStore& store = *store_;
    RowStore::Row& r = store.rows[size_t(row)];
    // A row that was itself a pending insert leaves no change behind: it is discarded and taken
    // out of the log. Other rows are marked Deleted and stay logged with their originals.
    if (r.status == UpdateStatus::Inserted) {
        r.discarded = true;
        store.unlogChange(row);
    } else {
        if (r.status == UpdateStatus::Unmodified) {
            const auto values = store.values(row);
            store.originals[row].assign(values.begin(), values.end());
            store.logChange(row);
        }
        r.status = UpdateStatus::Deleted;
    }
    ++store.version;
    view_.erase(at);
    // The view has just been brought in line by hand, so it is marked as matching the new version
    // and needs no rebuild.
    viewVersion_ = store.version;
    ++viewSerial_;
    // The row after the deleted one moves up under the cursor. Deleting the last of 5 rows, at 4,
    // leaves the cursor at 3.
    pos_ = view_.empty() ? -1 : std::min(at, view_.size() - 1);
    if (signalsWanted())
        emit rowsRemoved(at);
    bof_ = pos_ <= 0;
    eof_ = view_.empty();
    invalidateCalculated();
    for (ClientDataSet* cursor : store.cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    if (signalsWanted()) {
        emit stateChanged();
        emit currentChanged();
    }
    fire(AfterDelete);
    fire(AfterScroll);
    notifyDetails();
}

} // namespace platform::db
