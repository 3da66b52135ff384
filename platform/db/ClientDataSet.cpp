// Construction, where the rows come from, fields, state checks and controls.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/RowStore.h"

#include <QMetaMethod>
#include <QSqlQuery>
#include <algorithm>

namespace platform::db {

using namespace internal;

void Abort()
{
    throw SilentAbort();
}

ClientDataSet::ClientDataSet(QObject* parent) : QObject(parent) {}

// Unlinks both ways: the details lose their master, and the master's list, which holds plain
// pointers, loses this dataset. Otherwise the next scroll of the master would reach a destroyed
// object.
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
    // The name is kept in capitals without its colon, so ":job_key" and "JOB_KEY" set the same
    // parameter. Param() applies the same rule and gives an invalid value for a name that was not
    // set.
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

// A table named by the caller wins. Otherwise the data fields must agree on one origin: columns
// from E_WORKSITE alone give that name, while columns from E_WORKSITE and E_WORKLOCATION give an
// empty one. Fields without an origin are passed over.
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
    // Slots are given out for the fields as a whole, so a field can join only while the dataset is
    // closed.
    if (Active())
        throw DataSetError(QStringLiteral("Cannot add field '%1' to an open dataset").arg(name));
    // FindField ignores case, so "Site_Id" is a duplicate of "SITE_ID".
    if (FindField(name))
        throw DataSetError(QStringLiteral("Duplicate field name '%1'").arg(name));
    fields_.push_back(std::make_unique<Field>(*this, name, kind, type, size));
    Field& f = *fields_.back();
    f.index_ = int(fields_.size()) - 1;
    // The pointer stays good when the vector grows, because the vector holds the fields through
    // unique_ptr and the Field objects themselves do not move.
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
    // Key fields are paired by position, the first with the first and so on, so both lists need
    // the same length.
    if (f.lookup_.keyFields.size() != f.lookup_.lookupKeyFields.size())
        throw DataSetError(QStringLiteral("Lookup field '%1': key fields do not match").arg(name));
    return f;
}

// Callers mostly name fields as they are stored, in capitals: the name is looked up as given
// first, and only an unknown one is put into capitals (reports look fields up for every value).
Field* ClientDataSet::FindField(const QString& name) const
{
    if (Field* f = fieldsByName_.value(name, nullptr))
        return f;
    return fieldsByName_.value(name.toUpper(), nullptr);
}

Field& ClientDataSet::FieldByName(const QString& name) const
{
    Field* f = FindField(name);
    if (!f)
        throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
    return *f;
}

// Stored and calculated fields are numbered apart: data, calculated, data get slots 0, 0 and 1. A
// slot therefore means something only together with IsStored(). The key pointers of lookup fields
// are found anew each time, since fields may have come or gone; a key name without a field is left
// out.
void ClientDataSet::assignSlots()
{
    storedCount_ = 0;
    calculatedCount_ = 0;
    for (size_t i = 0; i < fields_.size(); ++i) {
        Field& f = *fields_[i];
        f.index_ = int(i);
        f.slot_ = f.IsStored() ? storedCount_++ : calculatedCount_++;
    }
    lookupFields_.clear();
    for (const auto& f : fields_) {
        f->lookupKeys_.clear();
        if (f->kind_ != FieldKind::Lookup)
            continue;
        lookupFields_.push_back(f.get());
        for (const QString& name : f->lookup_.keyFields)
            if (const Field* key = FindField(name))
                f->lookupKeys_.push_back(key);
    }
}

// The names stand in slot order, not in field order, and need the counts and slots that
// assignSlots() has set.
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
// State

DataSetState ClientDataSet::State() const
{
    // While a calculation runs it hides the real state, which stays in state_ and shows again
    // afterwards.
    return calcTarget_ ? DataSetState::CalcFields : state_;
}

bool ClientDataSet::IsEmpty() const
{
    if (!Active())
        return true;
    // The view is brought up to date only when it is read, so it may be behind the rows until this
    // call.
    syncView();
    return view_.empty();
}

void ClientDataSet::fire(const DataSetEvent& event)
{
    runHandler(event, *this);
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

// Goes to the deepest level first, so that a detail's own details are posted before it is.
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
    // Pending detail records belong to the master record that is still current, so they are posted
    // before the cursor can leave it. An error from a post passes on to the caller, and the move
    // does not happen.
    postDetails();
    CheckBrowseMode();
}

// ---------------------------------------------------------------------------------------------
// Controls and views

void ClientDataSet::DisableControls()
{
    ++disableCount_;
}

void ClientDataSet::EnableControls()
{
    // Calls nest: after two DisableControls() the first enable goes from 2 to 1 and returns, and
    // the second reaches 0 and goes on. An enable without a disable does nothing.
    if (disableCount_ == 0 || --disableCount_ > 0)
        return;
    // The view is made current before the signals go out, so that what listens reads the present
    // rows; the detail datasets follow last.
    if (Active())
        syncView();
    emit aboutToReset();
    emit reset();
    emit stateChanged();
    emit currentChanged();
    notifyDetails();
}

// Calculated values are dropped in either case, as they may rest on the old rows. The view is
// rebuilt at once only when controls are enabled and something listens to reset.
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

} // namespace platform::db
