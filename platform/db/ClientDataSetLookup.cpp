// Finding records by the values of fields: Locate, by binary search where the view is in the
// order of those fields, and Lookup, through a hash of the visible records by their key fields
// that is built again when the dataset changes.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <QVarLengthArray>

namespace platform::db {

using namespace internal;

namespace {

using KeyBuffer = QVarLengthArray<QVariant, 4>;

// The values in the types of the key fields, for keys that must compare equal as texts.
bool typedKey(const std::vector<const Field*>& keys, std::span<const QVariant> values, KeyBuffer& typed)
{
    typed.clear();
    try {
        for (size_t k = 0; k < keys.size(); ++k)
            typed.push_back(toFieldValue(keys[k]->DataType(), values[k], keys[k]->FieldName()));
    } catch (const DataSetError&) {
        return false;
    }
    return true;
}

} // namespace

quint64 ClientDataSet::lookupState() const
{
    if (Active())
        syncView();  // a change of the rows builds the view anew, which counts
    return viewSerial_;
}

QVariant ClientDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) const
{
    if (!Active())
        return {};
    const Field& result = FieldByName(resultField);
    for (const QString& name : splitFields(keyFields))
        FieldByName(name);  // an unknown field is an error, as for Locate
    const std::vector<QVariant> wanted(values.begin(), values.end());
    return indexedLookup(splitFields(keyFields), wanted, result);
}

QVariant ClientDataSet::indexedLookup(const QStringList& keyFields, std::span<const QVariant> values,
                                      const Field& result) const
{
    if (!Active() || values.size() != size_t(keyFields.size()))
        return {};
    syncView();
    LookupIndex* index = nullptr;
    for (const auto& candidate : lookupIndexes_)
        if (candidate->keyFields == keyFields)
            index = candidate.get();
    if (!index) {
        lookupIndexes_.push_back(std::make_unique<LookupIndex>());
        index = lookupIndexes_.back().get();
        index->keyFields = keyFields;
    }
    if (!index->built || index->state != viewSerial_) {
        index->keys.clear();
        index->keySlots.clear();
        index->usable = true;
        for (const QString& name : keyFields) {
            const Field* f = FindField(name);
            index->usable = index->usable && f && f->IsStored();
            if (f)
                index->keys.push_back(f);
            if (f && f->IsStored())
                index->keySlots.push_back(f->slot_);
        }
        index->firstViewRow.clear();
        if (index->usable)
            for (int i = view_.size() - 1; i >= 0; --i)  // the first of equal keys wins
                if (const int row = view_[i]; row != kNewRow)
                    index->firstViewRow.insert(rowKeyText(store_->values(row), index->keySlots), i);
        index->state = viewSerial_;
        index->built = true;
    }
    KeyBuffer typed;
    // The record being edited holds other values than its row: such a moment is read record by
    // record, as are keys that are not stored fields or values that do not fit their field.
    if (!index->usable || state_ == DataSetState::Edit || state_ == DataSetState::Insert ||
        !typedKey(index->keys, values, typed)) {
        for (int i = 0; i < view_.size(); ++i) {
            bool match = index->keys.size() == values.size();
            for (size_t k = 0; k < index->keys.size() && match; ++k)
                match = compareValues(ValueAt(i, *index->keys[k]), values[k]) == 0;
            if (match)
                return ValueAt(i, result);
        }
        return {};
    }
    const auto found = index->firstViewRow.constFind(keyText({typed.data(), size_t(typed.size())}));
    return found == index->firstViewRow.constEnd() ? QVariant() : ValueAt(*found, result);
}

int ClientDataSet::findInIndexOrder(const std::vector<Field*>& keys, const QVariantList& values) const
{
    if (indexSlots_.size() < keys.size() || state_ == DataSetState::Insert)
        return -2;
    for (size_t k = 0; k < keys.size(); ++k)
        if (!keys[k]->IsStored() || keys[k]->slot_ != indexSlots_[k])
            return -2;
    KeyBuffer typed;
    const std::vector<QVariant> wanted(values.begin(), values.end());
    if (!typedKey({keys.begin(), keys.end()}, wanted, typed))
        return -2;
    // The view is sorted by compareValues over the index fields, so the first record not less
    // than the key is the first with it, if any has it.
    const auto order = [&](int row) {
        const auto v = store_->values(row);
        for (size_t k = 0; k < keys.size(); ++k)
            if (const int c = compareValues(v[size_t(indexSlots_[k])], typed[k]); c != 0)
                return c;
        return 0;
    };
    const int first = view_.partitionPoint([&](int row) { return order(row) < 0; });
    return first < view_.size() && order(view_[first]) == 0 ? first : -1;
}

bool ClientDataSet::Locate(const QString& keyFields, const QVariantList& values, LocateOptions options)
{
    prepareToMove();
    const QStringList names = splitFields(keyFields);
    if (names.size() != values.size())
        throw DataSetError(QStringLiteral("Locate: %1 fields but %2 values").arg(names.size()).arg(values.size()));
    std::vector<Field*> keys;
    for (const QString& name : names)
        keys.push_back(&FieldByName(name));
    syncView();
    int found = options.partialKey || options.caseInsensitive ? -2 : findInIndexOrder(keys, values);
    for (int i = 0; found == -2 && i < view_.size(); ++i) {
        bool match = true;
        for (int k = 0; k < names.size() && match; ++k) {
            const QVariant v = ValueAt(i, *keys[size_t(k)]);
            const QVariant& wanted = values[k];
            if (options.partialKey && wanted.typeId() == QMetaType::QString && !v.isNull())
                match = v.toString().startsWith(wanted.toString(),
                                                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                match = compareValues(v, wanted, options.caseInsensitive) == 0;
        }
        if (match)
            found = i;
    }
    if (found < 0)
        return false;
    fire(BeforeScroll);
    moveTo(found, false, false);
    return true;
}

bool ClientDataSet::Locate(const QString& keyField, const QVariant& value, LocateOptions options)
{
    return Locate(keyField, QVariantList{value}, options);
}

} // namespace platform::db
