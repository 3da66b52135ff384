// Master-detail links and cloned cursors.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DataSetInternals.h"
#include "platform/db/RowStore.h"
#include "platform/db/Values.h"

#include <QSqlQuery>
#include <algorithm>

namespace platform::db {

using namespace internal;

// ---------------------------------------------------------------------------------------------
// Master-detail

void ClientDataSet::SetMasterSource(ClientDataSet* master, const QString& masterFields, const QString& detailFields)
{
    if (master == this)
        throw DataSetError(QStringLiteral("A dataset cannot be its own master"));
    // notifyDetails walks details_, so this dataset must leave the old master's list before it
    // joins another. Setting the same master again would otherwise enter it twice.
    if (master_) {
        auto& list = master_->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    master_ = master;
    masterFields_ = master ? splitFields(masterFields) : QStringList{};
    // Without detail fields the same names serve on both sides. A null master empties both lists,
    // which lets the size check pass.
    detailFields_ = master ? (detailFields.isEmpty() ? masterFields_ : splitFields(detailFields)) : QStringList{};
    if (masterFields_.size() != detailFields_.size())
        throw DataSetError(QStringLiteral("Master and detail fields do not match"));
    if (master_)
        master_->details_.push_back(this);
    if (Active() && !master_) {
        // Unlinked: every row shows again.
        showMasterKey({});
        pos_ = 0;
        resetView(-1);
        bof_ = true;
        eof_ = view_.empty();
        notifyDetails();
        return;
    }
    if (Active()) {
        // A closed dataset needs no slots yet; Open and CreateDataSet work them out from
        // detailFields_.
        detailSlots_.clear();
        for (const QString& name : detailFields_)
            detailSlots_.push_back(FieldByName(name).slot_);
        // Forced, because the new link can give the same key text as the old one while the fields
        // behind it differ.
        syncToMaster(true);
    }
}

std::vector<QVariant> ClientDataSet::masterKey() const
{
    // An empty result means that there is no master record to follow. That is not the same as a
    // key whose values are null, which has one entry for each master field.
    if (!master_ || !master_->Active() || master_->CurrentViewRow() < 0)
        return {};
    std::vector<QVariant> key;
    for (const QString& name : masterFields_)
        key.push_back(master_->FieldByName(name).Value());
    return key;
}

void ClientDataSet::showMasterKey(std::vector<QVariant> key)
{
    // Two texts are kept. This one is made from the master's own values, and syncToMaster compares
    // it to see whether the master record changed; masterBucketKey_ is made from the same values
    // converted to the types of the detail fields. The text "-" stands for no key.
    shownMasterKey_ = key.empty() ? QStringLiteral("-") : keyText(key);
    // The detail rows are found by the key in the types of the detail fields; a key that does
    // not fit them finds none.
    masterBucketKey_.clear();
    if (master_ && !key.empty() && size_t(detailFields_.size()) == key.size()) {
        std::vector<QVariant> typed;
        try {
            for (size_t i = 0; i < key.size(); ++i) {
                const Field& f = FieldByName(detailFields_[int(i)]);
                typed.push_back(toFieldValue(f.type_, key[i], f.name_));
            }
            masterBucketKey_ = keyText(typed);
        } catch (const DataSetError&) {
        }
    }
    // The key is moved last because the code above still reads it. The untyped values stay here
    // for setMasterLinkValues, Refresh and CloneCursor.
    masterKeyValues_ = std::move(key);
}

void ClientDataSet::notifyDetails()
{
    // While signals are not wanted, details do not follow. Otherwise syncToMaster notifies the
    // details of the detail in turn, so a change runs down the whole chain.
    if (!signalsWanted())
        return;
    for (ClientDataSet* detail : details_)
        detail->syncToMaster(false);
}

void ClientDataSet::syncToMaster(bool force)
{
    if (!Active() || !master_)
        return;
    const std::vector<QVariant> key = masterKey();
    const QString text = key.empty() ? QStringLiteral("-") : keyText(key);
    // A master move that leaves the link values the same ends here, so a record being edited in
    // the detail is not disturbed.
    if (!force && text == shownMasterKey_)
        return;
    // A row being entered follows its master to another row; a closing master (a screen going
    // away) takes it with it unposted, as closing any data set discards what was being typed.
    if (master_->Active())
        CheckBrowseMode();
    else if (State() == DataSetState::Insert || State() == DataSetState::Edit)
        Cancel();
    showMasterKey(key);
    // A key is marked as fetched even if the query found no rows. A master going from A to B and
    // back to A thus runs two queries, not three, as long as the store remembers its keys.
    if (fetchMode_ && !key.empty() && !store_->fetchedKeys.contains(text))
        fetchDetailRows(key);
    pos_ = 0;
    resetView(-1);
    bof_ = true;
    eof_ = view_.empty();
    notifyDetails();
}

void ClientDataSet::fetchDetailRows(const std::vector<QVariant>& key)
{
    // With replace false the rows are added to those already read for other master records.
    readStatementRows(&key, *store_, false);
    store_->fetchedKeys.insert(keyText(key));
    for (ClientDataSet* cursor : store_->cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
}

void ClientDataSet::setMasterLinkValues()
{
    // The values are those of the last key shown, not read from the master again, so a new record
    // gets the key of the rows it appears among. Without a master record the link fields stay
    // empty.
    if (!master_ || masterKeyValues_.empty())
        return;
    for (int i = 0; i < detailFields_.size(); ++i)
        FieldByName(detailFields_[i]).SetValue(masterKeyValues_[size_t(i)]);
}

// ---------------------------------------------------------------------------------------------
// Cloned cursors

void ClientDataSet::CloneCursor(ClientDataSet& source)
{
    if (!source.Active())
        throw DataSetError(QStringLiteral("Cannot clone a closed dataset"));
    // Close and the two clears end the life of this dataset's former fields, including declared
    // ones, so pointers to them must not be kept across this call.
    Close();
    fields_.clear();
    fieldsByName_.clear();
    for (const auto& from : source.fields_) {
        fields_.push_back(std::make_unique<Field>(*this, from->name_, from->kind_, from->type_, from->size_));
        Field& f = *fields_.back();
        f.requiredOverride_ = from->requiredOverride_;
        f.requiredByColumn_ = from->requiredByColumn_;
        f.readOnly_ = from->readOnly_;
        f.visible_ = from->visible_;
        f.inUpdate_ = from->inUpdate_;
        f.displayLabel_ = from->displayLabel_;
        f.displayFormat_ = from->displayFormat_;
        f.editFormat_ = from->editFormat_;
        f.originTable_ = from->originTable_;
        f.fixedChar_ = from->fixedChar_;
        f.lookup_ = from->lookup_;
        // Undeclared fields are dropped by Close, so a later Open defines them from the query
        // again.
        f.declared_ = false;
        fieldsByName_.insert(f.name_.toUpper(), &f);
    }
    // Rows of the shared store are read by slot, so the fields must already stand in the source's
    // order when slots are assigned.
    assignSlots();
    connection_ = source.connection_;
    commandText_ = source.commandText_;
    params_ = source.params_;
    updateTable_ = source.updateTable_;
    keyFields_ = source.keyFields_;
    updateMode_ = source.updateMode_;
    memoryTable_ = source.memoryTable_;
    // Filter and sort order belong to the cursor, not to the store: the clone starts with neither,
    // whatever the source has set.
    filtered_ = false;
    filter_.clear();
    indexFields_.clear();
    indexSlots_.clear();
    // The same master link: a clone of a detail shows the lines of the same master record.
    if (master_) {
        auto& list = master_->details_;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    master_ = source.master_;
    masterFields_ = source.masterFields_;
    detailFields_ = source.detailFields_;
    fetchMode_ = source.fetchMode_;
    detailSlots_ = source.detailSlots_;
    if (master_)
        master_->details_.push_back(this);
    // The key has to be in place before resetView, since it decides which detail rows show.
    showMasterKey(source.masterKeyValues_);
    attachStore(source.store_);
    state_ = DataSetState::Browse;
    pos_ = 0;
    resetView(-1);
    bof_ = true;
    eof_ = view_.empty();
    if (signalsWanted())
        emit stateChanged();
}

} // namespace platform::db
