// Fields, values, the cursor, editing, filters and the notifications of views.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DisplayFormat.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <QMetaMethod>
#include <algorithm>

namespace platform::db {

namespace {

constexpr int kNewRow = -2;  // the view's place for the record being inserted

const QVariant& nullValue()
{
    static const QVariant null;
    return null;
}

QStringList splitFields(const QString& fields)
{
    QStringList list;
    for (const QString& part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            list << part.trimmed();
    return list;
}

// Restores a value at the end of a scope, also when it is left by an exception.
template <class T>
class Restore {
public:
    Restore(T& slot, T value) : slot_(slot), saved_(std::exchange(slot, std::move(value))) {}
    ~Restore() { slot_ = std::move(saved_); }

private:
    T& slot_;
    T saved_;
};

} // namespace

void Abort()
{
    throw SilentAbort();
}

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}

ClientDataSet::~ClientDataSet()
{
    for (ClientDataSet* detail : details_)
        detail->master_ = nullptr;
    if (master_) {
        auto& list = master_->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    detachStore();
}

// ---------------------------------------------------------------------------------------------
// Source settings

void ClientDataSet::SetCommandText(const QString& sql)
{
    commandText_ = sql;
}

void ClientDataSet::SetParam(const QString& name, const QVariant& value)
{
    QString key = name.toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    params_.insert(key, value);
}

QVariant ClientDataSet::Param(const QString& name) const
{
    QString key = name.toUpper();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    return params_.value(key);
}

void ClientDataSet::SetKeyFields(const QString& fields)
{
    keyFields_ = splitFields(fields);
}

QString ClientDataSet::UpdateTable() const
{
    if (!updateTable_.isEmpty())
        return updateTable_;
    QString table;
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Data || f->originTable_.isEmpty())
            continue;
        if (!table.isEmpty() && table != f->originTable_)
            return {};  // a join: the table must be named
        table = f->originTable_;
    }
    return table;
}

// ---------------------------------------------------------------------------------------------
// Fields

Field& ClientDataSet::addField(const QString& name, FieldKind kind, FieldType type, int size)
{
    if (Active())
        throw DataSetError(QStringLiteral("Cannot add field '%1' to an open dataset").arg(name));
    if (FindField(name))
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    fields_.push_back(std::make_unique<Field>(*this, name, kind, type, size));
    Field& f = *fields_.back();
    f.index_ = int(fields_.size()) - 1;
    fieldsByName_.insert(name.toUpper(), &f);
    return f;
}

Field& ClientDataSet::AddField(const QString& name, FieldType type, int size)
{
    return addField(name, FieldKind::Data, type, size);
}

Field& ClientDataSet::AddCalcField(const QString& name, FieldType type, int size)
{
    return addField(name, FieldKind::Calculated, type, size);
}

Field& ClientDataSet::AddInternalCalcField(const QString& name, FieldType type, int size)
{
    return addField(name, FieldKind::InternalCalc, type, size);
}

Field& ClientDataSet::AddLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                                     ClientDataSet& lookupDataSet, const QString& lookupKeyFields,
                                     const QString& resultField)
{
    Field& f = addField(name, FieldKind::Lookup, type, size);
    f.lookup_.keyFields = splitFields(keyFields);
    f.lookup_.lookupDataSet = &lookupDataSet;
    f.lookup_.lookupKeyFields = splitFields(lookupKeyFields);
    f.lookup_.resultField = resultField;
    if (f.lookup_.keyFields.size() != f.lookup_.lookupKeyFields.size())
        throw DataSetError(QStringLiteral("Lookup field '%1': key fields do not match").arg(name));
    return f;
}

Field* ClientDataSet::FindField(const QString& name) const
{
    return fieldsByName_.value(name.toUpper(), nullptr);
}

Field& ClientDataSet::FieldByName(const QString& name) const
{
    Field* f = FindField(name);
    if (!f)
        throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

void ClientDataSet::assignSlots()
{
    storedCount_ = 0;
    calculatedCount_ = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field& f = *fields_[i];
        f.index_ = int(i);
        f.slot_ = f.IsStored() ? storedCount_++ : calculatedCount_++;
    }
}

QStringList ClientDataSet::storedFieldNames() const
{
    QStringList names(storedCount_);
    for (const auto& f : fields_)
        if (f->IsStored())
            names[f->slot_] = f->name_;
    return names;
}

Field* ClientDataSet::storedField(const QString& name) const
{
    Field* f = FindField(name);
    return f && f->IsStored() ? f : nullptr;
}

// ---------------------------------------------------------------------------------------------
// Values

const QVariant& ClientDataSet::storedValue(const Field& field) const
{
    if (field.validating_)
        return *field.validating_;
    if (!Active())
        return nullValue();
    if (contextRow_ >= 0)
        return store_->values(contextRow_)[size_t(field.slot_)];
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        return buffer_[size_t(field.slot_)];
    const int row = currentRow();
    return row < 0 ? nullValue() : store_->values(row)[size_t(field.slot_)];
}

void ClientDataSet::invalidateCalculated() const
{
    calcValid_ = false;
}

void ClientDataSet::computeCalculated(std::vector<QVariant>& target) const
{
    target.assign(size_t(calculatedCount_), QVariant());
    for (const auto& f : fields_) {
        if (f->kind_ != FieldKind::Lookup || !f->lookup_.lookupDataSet)
            continue;
        QVariantList key;
        for (const QString& name : f->lookup_.keyFields)
            key << FieldByName(name).Value();
        bool anyNull = false;
        for (const QVariant& v : key)
            anyNull = anyNull || v.isNull();
        if (!anyNull && f->lookup_.lookupDataSet->Active())
            target[size_t(f->slot_)] = f->lookup_.lookupDataSet->Lookup(
                f->lookup_.lookupKeyFields.join(QLatin1Char(';')), key, f->lookup_.resultField);
    }
    if (OnCalcFields) {
        Restore<std::vector<QVariant>*> calculating(calcTarget_, &target);
        OnCalcFields(const_cast<ClientDataSet&>(*this));
    }
}

void ClientDataSet::ensureCalculated() const
{
    const int row = state_ == DataSetState::Insert ? kNewRow : currentRow();
    if (calcValid_ && calcRow_ == row && calcVersion_ == store_->version && calcSerial_ == bufferSerial_)
        return;
    calcValid_ = true;
    calcRow_ = row;
    calcVersion_ = store_->version;
    calcSerial_ = bufferSerial_;
    computeCalculated(calcBuffer_);
}

const QVariant& ClientDataSet::calculatedValue(const Field& field) const
{
    if (calcTarget_)
        return (*calcTarget_)[size_t(field.slot_)];
    if (!Active() || calculatedCount_ == 0 || (contextRow_ < 0 && currentRow() == -1))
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
        Restore<const QVariant*> validating(field.validating_, &v);
        field.OnValidate(field);
    }
    buffer_[size_t(field.slot_)] = v;
    bufferModified_ = true;
    ++bufferSerial_;
    if (signalsWanted())
        emit rowChanged(pos_);
    if (field.OnChange)
        field.OnChange(field);
    notifyDetails();
}

// ---------------------------------------------------------------------------------------------
// The view: which rows are visible, in which order

bool ClientDataSet::rowVisible(int row) const
{
    const RowStore::Row& r = store_->rows[size_t(row)];
    if (r.discarded || r.status == UpdateStatus::Deleted)
        return false;
    const auto values = std::as_const(*store_).values(row);
    if (master_) {
        if (masterKeyValues_.empty())
            return false;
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
    if (inserting && pos_ >= 0 && size_t(pos_) < view_.size())
        newPos = pos_;
    view_.clear();
    view_.reserve(store_->order.size() + 1);
    for (int row : store_->order)
        if (rowVisible(row))
            view_.push_back(row);
    if (!indexSlots_.empty())
        std::stable_sort(view_.begin(), view_.end(), [this](int a, int b) {
            const auto& x = store_->values(a);
            const auto& y = store_->values(b);
            for (int slot : indexSlots_) {
                const int c = compareValues(x[size_t(slot)], y[size_t(slot)]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
    viewVersion_ = store_->version;
    if (inserting) {
        newPos = std::clamp(newPos < 0 ? int(view_.size()) : newPos, 0, int(view_.size()));
        view_.insert(view_.begin() + newPos, kNewRow);
        pos_ = newPos;
        return;
    }
    const auto found = keepRow < 0 ? view_.end() : std::find(view_.begin(), view_.end(), keepRow);
    if (found != view_.end())
        pos_ = int(found - view_.begin());
    else
        pos_ = view_.empty() ? -1 : std::clamp(pos_, 0, int(view_.size()) - 1);
}

void ClientDataSet::syncView() const
{
    if (store_ && viewVersion_ != store_->version) {
        const int keep = pos_ >= 0 && size_t(pos_) < view_.size() ? view_[size_t(pos_)] : -1;
        rebuildView(keep);
        calcValid_ = false;
    }
}

int ClientDataSet::currentRow() const
{
    if (!store_)
        return -1;
    syncView();
    if (pos_ < 0 || size_t(pos_) >= view_.size())
        return -1;
    return view_[size_t(pos_)] == kNewRow ? -1 : view_[size_t(pos_)];
}

void ClientDataSet::resetView(int keepRow)
{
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
    const auto& values = store_->values(row);
    const auto less = [&](int other) {
        if (other == kNewRow)
            return false;
        const auto& y = store_->values(other);
        for (int slot : indexSlots_) {
            const int c = compareValues(values[size_t(slot)], y[size_t(slot)]);
            if (c != 0)
                return c < 0;
        }
        return false;
    };
    const auto it = std::find_if(view_.begin(), view_.end(), less);
    return int(it - view_.begin());
}

// Puts the row that was just posted where the view shows it, or takes it out when the filter
// or the master link no longer shows it.
void ClientDataSet::placePostedRow(int row)
{
    const bool wasInSync = viewVersion_ + 1 == store_->version;
    if (!wasInSync) {
        resetView(row);
        return;
    }
    viewVersion_ = store_->version;
    const int at = pos_;
    if (!rowVisible(row)) {
        if (signalsWanted())
            emit rowsAboutToBeRemoved(at);
        view_.erase(view_.begin() + at);
        if (signalsWanted())
            emit rowsRemoved(at);
        pos_ = view_.empty() ? -1 : std::min(at, int(view_.size()) - 1);
        if (pos_ < 0)
            bof_ = eof_ = true;
        if (signalsWanted())
            emit currentChanged();
        return;
    }
    view_[size_t(at)] = row;
    if (!indexSlots_.empty()) {
        view_.erase(view_.begin() + at);
        const int target = sortedPosition(row);
        view_.insert(view_.begin() + target, row);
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
// State

DataSetState ClientDataSet::State() const
{
    return calcTarget_ ? DataSetState::CalcFields : state_;
}

bool ClientDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    syncView();
    return view_.empty();
}

void ClientDataSet::fire(const DataSetEvent& event)
{
    if (event)
        event(*this);
}

void ClientDataSet::checkCanModify() const
{
    if (!Active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    if (readOnly_)
        throw DataSetError(QStringLiteral("Cannot modify a read-only dataset"));
}

void ClientDataSet::CheckBrowseMode()
{
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert)
        Post();
}

void ClientDataSet::postDetails()
{
    for (ClientDataSet* detail : details_) {
        detail->postDetails();
        detail->CheckBrowseMode();
    }
}

void ClientDataSet::prepareToMove()
{
    if (!Active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    postDetails();
    CheckBrowseMode();
}

// ---------------------------------------------------------------------------------------------
// Navigation

void ClientDataSet::moveTo(int viewRow, bool bof, bool eof)
{
    const bool moved = viewRow != pos_;
    pos_ = viewRow;
    bof_ = bof;
    eof_ = eof;
    if (moved) {
        invalidateCalculated();
        if (signalsWanted())
            emit currentChanged();
    }
    fire(AfterScroll);
    if (moved)
        notifyDetails();
}

void ClientDataSet::First()
{
    prepareToMove();
    syncView();
    fire(BeforeScroll);
    moveTo(view_.empty() ? -1 : 0, true, view_.empty());
}

void ClientDataSet::Last()
{
    prepareToMove();
    syncView();
    fire(BeforeScroll);
    moveTo(int(view_.size()) - 1, view_.empty(), true);
}

void ClientDataSet::Next()
{
    prepareToMove();
    syncView();
    if (eof_ || view_.empty())
        return;
    fire(BeforeScroll);
    if (size_t(pos_ + 1) < view_.size())
        moveTo(pos_ + 1, false, false);
    else
        moveTo(pos_, false, true);
}

void ClientDataSet::Prior()
{
    prepareToMove();
    syncView();
    if (bof_ || view_.empty())
        return;
    fire(BeforeScroll);
    if (pos_ > 0)
        moveTo(pos_ - 1, false, false);
    else
        moveTo(pos_, true, false);
}

int ClientDataSet::MoveBy(int distance)
{
    prepareToMove();
    syncView();
    if (view_.empty() || distance == 0)
        return 0;
    fire(BeforeScroll);
    const int target = std::clamp(pos_ + distance, 0, int(view_.size()) - 1);
    const int moved = target - pos_;
    moveTo(target, distance < 0 && moved != distance, distance > 0 && moved != distance);
    return moved;
}

bool ClientDataSet::Eof() const
{
    return !Active() || IsEmpty() || eof_;
}

bool ClientDataSet::Bof() const
{
    return !Active() || IsEmpty() || bof_;
}

int ClientDataSet::RecNo() const
{
    if (contextRow_ >= 0)
        return contextViewRow_ + 1;
    if (!Active())
        return 0;
    syncView();
    return pos_ < 0 ? 0 : pos_ + 1;
}

void ClientDataSet::SetRecNo(int recNo)
{
    prepareToMove();
    syncView();
    if (view_.empty())
        return;
    const int target = std::clamp(recNo - 1, 0, int(view_.size()) - 1);
    if (target == pos_)
        return;
    fire(BeforeScroll);
    moveTo(target, false, false);
}

int ClientDataSet::RecordCount() const
{
    if (!Active())
        return 0;
    syncView();
    return int(view_.size()) - (state_ == DataSetState::Insert ? 1 : 0);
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
    for (size_t i = 0; i < view_.size(); ++i) {
        bool match = true;
        for (int k = 0; k < names.size() && match; ++k) {
            const QVariant v = ValueAt(int(i), *keys[size_t(k)]);
            const QVariant& wanted = values[k];
            if (options.partialKey && wanted.typeId() == QMetaType::QString && !v.isNull())
                match = v.toString().startsWith(wanted.toString(),
                                                options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                match = compareValues(v, wanted, options.caseInsensitive) == 0;
        }
        if (match) {
            fire(BeforeScroll);
            moveTo(int(i), false, false);
            return true;
        }
    }
    return false;
}

bool ClientDataSet::Locate(const QString& keyField, const QVariant& value, LocateOptions options)
{
    return Locate(keyField, QVariantList{value}, options);
}

QVariant ClientDataSet::Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) const
{
    if (!Active())
        return {};
    const QStringList names = splitFields(keyFields);
    std::vector<Field*> keys;
    for (const QString& name : names)
        keys.push_back(&FieldByName(name));
    const Field& result = FieldByName(resultField);
    syncView();
    for (size_t i = 0; i < view_.size(); ++i) {
        bool match = true;
        for (size_t k = 0; k < keys.size() && match; ++k)
            match = compareValues(ValueAt(int(i), *keys[k]), values.value(int(k))) == 0;
        if (match)
            return ValueAt(int(i), result);
    }
    return {};
}

Bookmark ClientDataSet::GetBookmark() const
{
    return {currentRow(), store_ ? store_->generation : 0};
}

bool ClientDataSet::BookmarkValid(const Bookmark& bookmark) const
{
    if (!store_ || bookmark.row < 0 || bookmark.generation != store_->generation)
        return false;
    syncView();
    return std::find(view_.begin(), view_.end(), bookmark.row) != view_.end();
}

void ClientDataSet::GotoBookmark(const Bookmark& bookmark)
{
    prepareToMove();
    if (!BookmarkValid(bookmark))
        throw DataSetError(QStringLiteral("Record not found"));
    const int target = int(std::find(view_.begin(), view_.end(), bookmark.row) - view_.begin());
    fire(BeforeScroll);
    moveTo(target, false, false);
}

// ---------------------------------------------------------------------------------------------
// Editing

void ClientDataSet::startInsert(bool append)
{
    prepareToMove();
    checkCanModify();
    fire(BeforeInsert);
    fire(BeforeScroll);
    syncView();
    returnRow_ = currentRow();
    insertBefore_ = append ? -1 : returnRow_;
    const int at = append || pos_ < 0 ? int(view_.size()) : pos_;
    buffer_.assign(size_t(storedCount_), QVariant());
    bufferModified_ = false;
    ++bufferSerial_;
    if (signalsWanted())
        emit rowsAboutToBeInserted(at);
    view_.insert(view_.begin() + at, kNewRow);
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
        view_.erase(view_.begin() + pos_);
        const auto back = std::find(view_.begin(), view_.end(), returnRow_);
        pos_ = back != view_.end() ? int(back - view_.begin()) : (view_.empty() ? -1 : 0);
        if (signalsWanted()) {
            emit rowsRemoved(at);
            emit stateChanged();
            emit currentChanged();
        }
        throw;
    }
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
        const auto before = insertBefore_ < 0 ? store.order.end()
                                              : std::find(store.order.begin(), store.order.end(), insertBefore_);
        store.order.insert(before, row);
        store.logChange(row);
    } else {
        row = editRow_;
        RowStore::Row& r = store.rows[size_t(row)];
        const auto values = store.values(row);
        bool changed = false;
        for (size_t i = 0; i < buffer_.size() && !changed; ++i)
            changed = !valuesEqual(values[i], buffer_[i]) || values[i].typeId() != buffer_[i].typeId();
        if (changed) {
            if (r.status == UpdateStatus::Unmodified) {
                store.originals[row].assign(values.begin(), values.end());
                r.status = UpdateStatus::Modified;
                store.logChange(row);
            }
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
        view_.erase(view_.begin() + at);
        const auto back = std::find(view_.begin(), view_.end(), returnRow_);
        pos_ = back != view_.end() ? int(back - view_.begin()) : (view_.empty() ? -1 : std::min(at, int(view_.size()) - 1));
        if (pos_ < 0)
            bof_ = eof_ = true;
        state_ = DataSetState::Browse;
        if (signalsWanted())
            emit rowsRemoved(at);
    } else {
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
    if (state_ == DataSetState::Insert) {
        Cancel();
        return;
    }
    checkCanModify();
    if (IsEmpty())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    fire(BeforeDelete);
    fire(BeforeScroll);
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
    view_.erase(view_.begin() + at);
    viewVersion_ = store.version;
    pos_ = view_.empty() ? -1 : std::min(at, int(view_.size()) - 1);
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

// ---------------------------------------------------------------------------------------------
// Filter and order

void ClientDataSet::compileFilter()
{
    filterExpression_ = FilterExpression::parse(filter_, [this](const QString& name) {
        const Field* f = storedField(name);
        return f ? f->slot_ : -1;
    });
}

void ClientDataSet::SetFilter(const QString& filter)
{
    if (filter == filter_)
        return;
    if (Active() && filtered_) {
        CheckBrowseMode();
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

// ---------------------------------------------------------------------------------------------
// Controls and views

void ClientDataSet::DisableControls()
{
    ++disableCount_;
}

void ClientDataSet::EnableControls()
{
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    if (Active())
        syncView();
    emit aboutToReset();
    emit reset();
    emit stateChanged();
    emit currentChanged();
    notifyDetails();
}

void ClientDataSet::storeChangedElsewhere()
{
    invalidateCalculated();
    if (!signalsWanted() || !isSignalConnected(QMetaMethod::fromSignal(&ClientDataSet::reset)))
        return;  // the view is brought up to date when it is next read
    emit aboutToReset();
    syncView();
    emit reset();
    emit currentChanged();
}

int ClientDataSet::ViewCount() const
{
    if (!Active())
        return 0;
    syncView();
    return int(view_.size());
}

int ClientDataSet::CurrentViewRow() const
{
    if (!Active())
        return -1;
    syncView();
    return pos_;
}

QVariant ClientDataSet::ValueAt(int viewRow, const Field& field) const
{
    if (!Active())
        return {};
    syncView();
    if (viewRow < 0 || size_t(viewRow) >= view_.size())
        return {};
    if (viewRow == pos_ && contextRow_ < 0)
        return fieldValue(field);
    const int row = view_[size_t(viewRow)];
    if (row == kNewRow)
        return {};
    if (field.IsStored())
        return store_->values(row)[size_t(field.slot_)];
    if (rowCalcCacheVersion_ != store_->version) {
        rowCalcCache_.clear();
        rowCalcCacheVersion_ = store_->version;
    }
    auto it = rowCalcCache_.find(row);
    if (it == rowCalcCache_.end()) {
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
