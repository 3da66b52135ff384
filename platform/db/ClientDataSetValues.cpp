// Values of the current record and of any visible row: stored, calculated and lookup fields.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <QVarLengthArray>

namespace platform::db {

using namespace internal;

// ---------------------------------------------------------------------------------------------
// Values

const QVariant& ClientDataSet::storedValue(const Field& field) const
{
    // While OnValidate runs, setFieldValue points validating_ at the converted new value, so the
    // handler reads the value being proposed although the buffer still holds the old one.
    if (field.validating_)
        return *field.validating_;
    if (!Active())
        return nullValue();
    // The context row goes before the edit buffer: ValueAt sets it to work out another row, whose
    // stored values must not be mixed with the record being edited.
    if (contextRow_ >= 0)
        return store_->values(contextRow_)[size_t(field.slot_)];
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return buffer_[size_t(field.slot_)];
    const int row = currentRow();
    return row < 0 ? nullValue() : store_->values(row)[size_t(field.slot_)];
}

void ClientDataSet::invalidateCalculated() const
{
    // Only the flag is dropped; calcBuffer_ keeps its old contents until ensureCalculated fills it
    // again on the next read.
    calcValid_ = false;
}

void ClientDataSet::computeCalculated(std::vector<QVariant>& target) const
{
    // Every slot starts as null, so a lookup skipped below, for a closed set or a null key, reads
    // as null and not as the previous record's value.
    target.assign(size_t(calculatedCount_), QVariant());
    QVarLengthArray<QVariant, 4> key;
    for (const Field* f : lookupFields_) {
        const ClientDataSet* lookupSet = f->lookup_.lookupDataSet;
        if (!lookupSet || !lookupSet->Active() || f->lookupKeys_.size() != size_t(f->lookup_.keyFields.size()))
            continue;
        key.clear();
        bool anyNull = false;
        for (const Field* k : f->lookupKeys_) {
            key.push_back(k->Value());
            anyNull = anyNull || key.back().isNull();
        }
        if (anyNull)
            continue;
        // The lookup dataset's fields change only when it opens or closes, which changes its state.
        if (const quint64 state = lookupSet->lookupState(); !f->lookupResult_ || f->lookupResultState_ != state) {
            // A field that was not found is searched for again on the next call, since the test
            // above also fails on a null pointer.
            f->lookupResult_ = lookupSet->FindField(f->lookup_.resultField);
            f->lookupResultState_ = state;
        }
        if (f->lookupResult_)
            target[size_t(f->slot_)] = lookupSet->indexedLookup(f->lookup_.lookupKeyFields,
                                                                {key.data(), size_t(key.size())}, *f->lookupResult_);
    }
    if (OnCalcFields) {
        // With calcTarget_ set, calculatedValue reads from this vector and setFieldValue writes
        // into it, so the handler does not start a second calculation. Lookup values are already
        // filled in and can be used by the handler.
        Restore<std::vector<QVariant>*> calculating(calcTarget_, &target);
        runHandler(OnCalcFields, const_cast<ClientDataSet&>(*this));
    }
}

quint64 ClientDataSet::lookupStamp() const
{
    // Each lookup set's state only ever grows, so the sum changes with any of them.
    quint64 stamp = 0;
    for (const Field* f : lookupFields_)
        if (const ClientDataSet* lookupSet = f->lookup_.lookupDataSet)
            stamp += lookupSet->lookupState() + 1;
    return stamp;
}

void ClientDataSet::ensureCalculated() const
{
    // currentRow gives -1 for a record being inserted, so kNewRow stands in for it and keeps its
    // cached values apart from those of an empty view.
    const int row = state_ == DataSetState::Insert ? kNewRow : currentRow();
    const quint64 lookups = lookupFields_.empty() ? 0 : lookupStamp();
    if (calcValid_ && calcRow_ == row && calcVersion_ == store_->version && calcSerial_ == bufferSerial_ &&
        calcLookupStamp_ == lookups)
        return;
    // The cache is marked valid before the work is done, so a calculated value read while lookup
    // keys are collected comes from calcBuffer_ and does not recurse.
    calcValid_ = true;
    calcRow_ = row;
    calcVersion_ = store_->version;
    calcSerial_ = bufferSerial_;
    calcLookupStamp_ = lookups;
    computeCalculated(calcBuffer_);
}

const QVariant& ClientDataSet::calculatedValue(const Field& field) const
{
    // During a calculation the vector being filled is the source, so a handler sees what it has
    // assigned so far.
    if (calcTarget_)
        return (*calcTarget_)[size_t(field.slot_)];
    // A record being inserted has its calculated and lookup values too: they follow its buffer.
    if (!Active() || calculatedCount_ == 0 ||
        (contextRow_ < 0 && state_ != DataSetState::Insert && currentRow() == -1))
        return nullValue();
    ensureCalculated();
    return calcBuffer_[size_t(field.slot_)];
}

QVariant ClientDataSet::fieldValue(const Field& field) const
{
    return field.IsStored() ? storedValue(field) : calculatedValue(field);
}

QVariant ClientDataSet::fieldOldValue(const Field& field) const
{
    if (!field.IsStored() || !Active())
        return {};
    const int row = state_ == DataSetState::Insert ? -1 : (state_ == DataSetState::Edit ? editRow_ : currentRow());
    if (row < 0)
        return {};
    // A row with an entry in originals has been changed since, and the entry holds its earlier
    // values. Without one, an inserted row has no old value and any other row's stored values are
    // the old ones; edits in progress are still in buffer_.
    const auto it = store_->originals.find(row);
    if (it != store_->originals.end())
        return it->second[size_t(field.slot_)];
    return store_->rows[size_t(row)].status == UpdateStatus::Inserted
               ? QVariant()
               : store_->values(row)[size_t(field.slot_)];
}

void ClientDataSet::setFieldValue(Field& field, const QVariant& value)
{
    if (calcTarget_) {
        if (field.kind_ == FieldKind::Data)
            throw DataSetError(QStringLiteral("Field '%1' cannot be assigned while fields are calculated")
                                   .arg(field.name_));
        const QVariant v = toFieldValue(field.type_, value, field.name_);
        // An InternalCalc field lives with the stored values, so its result goes to the buffer or
        // the row and not to the calculation vector. bufferSerial_ is left alone here, so the
        // result does not make the calculation that produced it stale.
        if (field.kind_ != FieldKind::InternalCalc)
            (*calcTarget_)[size_t(field.slot_)] = v;
        else if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
            buffer_[size_t(field.slot_)] = v;
        else if (const int row = contextRow_ >= 0 ? contextRow_ : currentRow(); row >= 0)
            store_->values(row)[size_t(field.slot_)] = v;
        return;
    }
    if (!field.IsStored())
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(field.name_));
    if (state_ != DataSetState::Edit && state_ != DataSetState::Insert)
        throw DataSetError(QStringLiteral("Dataset not in edit or insert mode"));
    if (field.readOnly_)
        throw DataSetError(QStringLiteral("Field '%1' cannot be modified").arg(field.name_));
    const QVariant v = toFieldValue(field.type_, value, field.name_);
    if (field.OnValidate) {
        // The handler runs before the buffer is touched: an exception leaving it ends the
        // assignment with the old value still in place.
        Restore<const QVariant*> validating(field.validating_, &v);
        runHandler(field.OnValidate, field);
    }
    buffer_[size_t(field.slot_)] = v;
    bufferModified_ = true;
    // The new serial makes ensureCalculated compute again on the next read, so OnChange below
    // already sees calculated fields that follow the new value.
    ++bufferSerial_;
    if (signalsWanted())
        emit rowChanged(pos_);
    runHandler(field.OnChange, field);
    notifyDetails();
}

QVariant ClientDataSet::ValueAt(int viewRow, const Field& field) const
{
    if (!Active())
        return {};
    syncView();
    if (viewRow < 0 || viewRow >= view_.size())
        return {};
    // The current row goes through fieldValue to show unsaved edits. With a context row set,
    // fieldValue would answer for that row instead, so this path is closed then.
    if (viewRow == pos_ && contextRow_ < 0)
        return fieldValue(field);
    const int row = view_[viewRow];
    if (row == kNewRow)
        return {};
    if (field.IsStored())
        return store_->values(row)[size_t(field.slot_)];
    const quint64 lookups = lookupFields_.empty() ? 0 : lookupStamp();
    // Grids read the rows they show again and again; a walk over all rows is not kept whole.
    if (rowCalcCacheVersion_ != store_->version || rowCalcCacheLookupStamp_ != lookups ||
        rowCalcCache_.size() >= 4096) {
        // The size is tested before the search: with 4096 rows kept, the next calculated read
        // empties the cache and computes its row afresh.
        rowCalcCache_.clear();
        rowCalcCacheVersion_ = store_->version;
        rowCalcCacheLookupStamp_ = lookups;
    }
    auto it = rowCalcCache_.find(row);
    if (it == rowCalcCache_.end()) {
        // For the length of this block storedValue answers for this row, which is how lookup keys
        // and OnCalcFields work on a row that is not current. The result is stored only once
        // complete.
        Restore<int> context(contextRow_, row);
        Restore<int> contextView(contextViewRow_, viewRow);
        std::vector<QVariant> values;
        computeCalculated(values);
        it = rowCalcCache_.emplace(row, std::move(values)).first;
    }
    return it->second[size_t(field.slot_)];
}

QString ClientDataSet::DisplayTextAt(int viewRow, const Field& field) const
{
    const QVariant v = ValueAt(viewRow, field);
    if (v.isNull())
        return {};
    if (!field.DisplayFormat().isEmpty())
        return formatValue(v, field.DisplayFormat());
    if (field.DataType() == FieldType::Currency)
        return formatNumber(v.toDouble(), Field::CurrencyDecimals(), true);
    if (field.DataType() == FieldType::Boolean)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    return formatValue(v, QString());
}

} // namespace platform::db
