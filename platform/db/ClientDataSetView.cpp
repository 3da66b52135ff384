// The view: which rows are visible and in which order, filters and index order.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <algorithm>

namespace platform::db {

using namespace internal;

// ---------------------------------------------------------------------------------------------
// The view: which rows are visible, in which order

bool ClientDataSet::rowVisible(int row) const
{
    const RowStore::Row& r = store_->rows[size_t(row)];
    // Deleted and discarded rows keep their place in the store, so row numbers stay usable and the
    // view has to leave them out.
    if (r.discarded || r.status == UpdateStatus::Deleted)
        return false;
    const auto values = std::as_const(*store_).values(row);
    if (master_) {
        if (masterKeyValues_.empty())
            return false;
        // The two lists run in parallel: detailSlots_[i] is compared with masterKeyValues_[i], so
        // there must be at least as many key values as slots.
        for (size_t i = 0; i < detailSlots_.size(); ++i)
            if (!valuesEqual(values[size_t(detailSlots_[i])], masterKeyValues_[i]))
                return false;
    }
    return !filtered_ || filterExpression_.matches(values);
}

void ClientDataSet::rebuildView(int keepRow) const
{
    const bool inserting = state_ == DataSetState::Insert;
    int newPos = -1;
    // The record being inserted is not in the store and would be lost when view_ is replaced, so
    // its place is remembered and it is put back below.
    if (inserting && pos_ >= 0 && pos_ < view_.size())
        newPos = pos_;
    std::vector<int> rows;
    if (master_) {
        // Only the rows with the master's key are looked at, however many the store holds.
        if (!masterKeyValues_.empty() && !masterBucketKey_.isNull())
            if (const std::vector<int>* withKey = store_->rowsWithKey(detailSlots_, masterBucketKey_))
                for (int row : *withKey)
                    if (rowVisible(row))
                        rows.push_back(row);
    } else {
        rows.reserve(store_->order.size() + 1);
        for (int row : store_->order)
            if (rowVisible(row))
                rows.push_back(row);
    }
    if (!indexSlots_.empty()) {
        // A strict order over the index fields, first difference deciding. Equal rows compare
        // false both ways, and the stable sort then leaves them in the order they were collected.
        const auto before = [this](int a, int b) {
            const auto& x = store_->values(a);
            const auto& y = store_->values(b);
            for (int slot : indexSlots_) {
                const int c = compareValues(x[size_t(slot)], y[size_t(slot)]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        };
        // Rows written in the index's order before it is put on are common and need one pass.
        if (!std::is_sorted(rows.begin(), rows.end(), before))
            std::stable_sort(rows.begin(), rows.end(), before);
    }
    view_.assign(rows);
    ++viewSerial_;
    if (!indexSlots_.empty()) {
        // The prefixes are indexed by store row, not by view position, so they stay right when
        // rows move within the view. They cover the first index field only.
        sortPrefixes_.resize(store_->rows.size());
        for (int row : rows)
            sortPrefixes_[size_t(row)] = orderPrefix(store_->values(row)[size_t(indexSlots_.front())]);
    }
    viewVersion_ = store_->version;
    if (inserting) {
        // With five rows, a remembered place of 7 becomes 5, the end; an unknown place also goes
        // to the end.
        newPos = std::clamp(newPos < 0 ? view_.size() : newPos, 0, view_.size());
        view_.insert(newPos, kNewRow);
        pos_ = newPos;
        return;
    }
    // The cursor follows keepRow if it is still visible. Otherwise it keeps its position number
    // within the new bounds: position 9 in a view of four rows becomes 3, and -1 becomes 0.
    const int found = keepRow < 0 ? -1 : view_.indexOf(keepRow);
    if (found >= 0)
        pos_ = found;
    else
        pos_ = view_.empty() ? -1 : std::clamp(pos_, 0, view_.size() - 1);
}

void ClientDataSet::syncView() const
{
    if (store_ && viewVersion_ != store_->version) {
        // The store row is noted before the rebuild, because view positions mean nothing
        // afterwards.
        const int keep = pos_ >= 0 && pos_ < view_.size() ? view_[pos_] : -1;
        rebuildView(keep);
        calcValid_ = false;
    }
}

int ClientDataSet::currentRow() const
{
    if (!store_)
        return -1;
    syncView();
    if (pos_ < 0 || pos_ >= view_.size())
        return -1;
    const int row = view_[pos_];
    // A record being inserted also gives -1, so callers that must tell it from having no record
    // check the state as well.
    return row == kNewRow ? -1 : row;
}

void ClientDataSet::resetView(int keepRow)
{
    // Listeners are told before view_ changes and again after it, so they can let go of positions
    // that the rebuild makes invalid.
    if (signalsWanted())
        emit aboutToReset();
    rebuildView(keepRow);
    invalidateCalculated();
    if (pos_ < 0) {
        bof_ = eof_ = true;
    }
    if (signalsWanted()) {
        emit reset();
        emit currentChanged();
    }
}

int ClientDataSet::sortedPosition(int row) const
{
    // After the rows that sort before it or equal to it: the place of an upper bound.
    const auto values = std::as_const(*store_).values(row);
    const KeyValues key(values, indexSlots_);
    // The store may have gained rows since the last rebuild, and both the write and the reads
    // below index by store row.
    if (sortPrefixes_.size() < store_->rows.size())
        sortPrefixes_.resize(store_->rows.size());
    // The row must be out of view_ when this is called, since a binary search needs the remaining
    // rows in order. Placing 20 among 10, 20, 20, 30 gives position 3. Full values are compared
    // only when the prefixes tie.
    const quint64 prefix = sortPrefixes_[size_t(row)] = orderPrefix(values[size_t(indexSlots_.front())]);
    return view_.partitionPoint([&](int other) {
        if (other == kNewRow)
            return true;
        if (const int c = comparePrefixes(prefix, sortPrefixes_[size_t(other)]); c != 0)
            return c > 0;
        return key.compareTo(std::as_const(*store_).values(other)) >= 0;
    });
}

// Puts the row that was just posted where the view shows it, or takes it out when the filter
// or the master link no longer shows it.
void ClientDataSet::placePostedRow(int row)
{
    // The view can be patched only if the post is the single change since it was built, such as
    // view version 7 and store version 8. A larger gap means other rows changed too, and
    // everything is rebuilt.
    const bool wasInSync = viewVersion_ + 1 == store_->version;
    if (!wasInSync) {
        resetView(row);
        return;
    }
    // This comes before anything that calls syncView, which would otherwise see an old version and
    // rebuild the whole view.
    viewVersion_ = store_->version;
    ++viewSerial_;
    const int at = pos_;
    if (!rowVisible(row)) {
        if (signalsWanted())
            emit rowsAboutToBeRemoved(at);
        view_.erase(at);
        if (signalsWanted())
            emit rowsRemoved(at);
        // The following row slides into the gap and becomes current. After removing the last of
        // five rows, at 4, the position becomes 3.
        pos_ = view_.empty() ? -1 : std::min(at, view_.size() - 1);
        if (pos_ < 0)
            bof_ = eof_ = true;
        if (signalsWanted())
            emit currentChanged();
        return;
    }
    // For an insert this replaces the kNewRow marker with the row's number in the store.
    view_.set(at, row);
    if (!indexSlots_.empty()) {
        // The row leaves first, as its new values may not fit its old place and would break the
        // order the search relies on.
        view_.erase(at);
        const int target = sortedPosition(row);
        view_.insert(target, row);
        pos_ = target;
        if (target != at) {
            if (signalsWanted()) {
                emit aboutToReset();
                emit reset();
                emit currentChanged();
            }
            return;
        }
    }
    if (signalsWanted())
        emit rowChanged(pos_);
}

// ---------------------------------------------------------------------------------------------
// Filter and order

void ClientDataSet::compileFilter()
{
    // Names are resolved to slots once, here, so matching a row needs no search by name. A name
    // with no stored field yields a default column.
    filterExpression_ = FilterExpression::parse(filter_, [this](const QString& name) {
        const Field* f = storedField(name);
        return f ? FilterExpression::Column{f->slot_, f->type_, f->name_} : FilterExpression::Column{};
    });
}

void ClientDataSet::SetFilter(const QString& filter)
{
    if (filter == filter_)
        return;
    if (Active() && filtered_) {
        CheckBrowseMode();
        // compileFilter reads filter_, so the new text has to be in place first; if parsing
        // throws, the old text returns and the old expression is still there.
        const QString previous = std::exchange(filter_, filter);
        try {
            compileFilter();
        } catch (...) {
            filter_ = previous;
            throw;
        }
        resetView(currentRow());
        notifyDetails();
        return;
    }
    // While filtering is off the text is only kept, and SetFiltered compiles it when filtering is
    // turned on.
    filter_ = filter;
}

void ClientDataSet::SetFiltered(bool filtered)
{
    if (filtered == filtered_)
        return;
    if (!Active()) {
        filtered_ = filtered;
        return;
    }
    CheckBrowseMode();
    // Compiling comes before the flag is set, so a filter that does not parse leaves the dataset
    // unfiltered.
    if (filtered)
        compileFilter();
    filtered_ = filtered;
    resetView(currentRow());
    notifyDetails();
}

void ClientDataSet::SetIndexFieldNames(const QString& fields)
{
    if (Active())
        CheckBrowseMode();
    indexFields_ = splitFields(fields);
    // Slots are resolved only on an open dataset; a closed one keeps just the names. An empty list
    // removes the index order and the view goes back to store order.
    indexSlots_.clear();
    if (!Active())
        return;
    for (const QString& name : indexFields_) {
        const Field* f = storedField(name);
        if (!f)
            throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
        indexSlots_.push_back(f->slot_);
    }
    resetView(currentRow());
}

int ClientDataSet::ViewCount() const
{
    if (!Active())
        return 0;
    // The count includes a record being inserted, which has a place in the view but none in the
    // store.
    syncView();
    return view_.size();
}

int ClientDataSet::CurrentViewRow() const
{
    if (!Active())
        return -1;
    syncView();
    return pos_;
}

} // namespace platform::db
