// Opening, reading rows, memory tables, closing and refreshing.
#include "platform/db/ClientDataSet.h"

#include "platform/db/DbError.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/RowStore.h"
#include "platform/db/StatementText.h"
#include "platform/db/TableMetadata.h"
#include "platform/db/Values.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace platform::db {

namespace {

FieldType typeOfColumn(const QSqlField& column, const ColumnInfo* info)
{
    // The table definition takes precedence over the driver's type. The switch serves columns
    // without one, such as expressions, and types it does not list become String.
    if (info && info->type != FieldType::Unknown)
        return info->type;
    switch (column.metaType().id()) {
    case QMetaType::Int:
        // Both sizes of integer arrive as Int, so the length in bytes tells them apart.
        return column.length() == 2 ? FieldType::SmallInt : FieldType::Integer;
    case QMetaType::LongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::Bool:
        return FieldType::Boolean;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    default:
        return FieldType::String;
    }
}

// How a value the driver returns is made into the value the field holds.
enum class Conversion { None, Text, FixedChar };

// Says how one result column reaches its field: slot is the index into the values of a store row,
// and length is used for FixedChar only.
struct ColumnRead {
    int slot;
    Conversion conversion;
    int length;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The store

void ClientDataSet::attachStore(std::shared_ptr<RowStore> store)
{
    // The former store has to be left first. Its list of cursors holds plain pointers and would
    // otherwise go on naming this dataset, which no longer shows its rows.
    detachStore();
    store_ = std::move(store);
    store_->cursors.push_back(this);
    viewVersion_ = store_->version - 1;  // forces the first rebuild
    ++viewSerial_;
}

void ClientDataSet::detachStore()
{
    if (!store_)
        return;
    // The store itself lives on as long as another cursor shares it; the last shared_ptr to go
    // frees it.
    auto& cursors = store_->cursors;
    cursors.erase(std::remove(cursors.begin(), cursors.end(), this), cursors.end());
    store_.reset();
    view_.clear();
    ++viewSerial_;
    pos_ = -1;
    refreshDeferred_ = false;
}

// ---------------------------------------------------------------------------------------------
// Reading

const QStringList& ClientDataSet::statementParameters() const
{
    // What has been learned about the statement is kept until its text or the table definitions
    // change. Parameters, columns and the direct select all belong to one text, so they are
    // dropped together. Some callers make this call for that effect alone and ignore the result.
    if (planText_ != commandText_ || planGeneration_ != tableDefinitionsGeneration()) {
        planText_ = commandText_;
        planGeneration_ = tableDefinitionsGeneration();
        planParameters_ = parameterNames(commandText_);
        planColumns_ = QSqlRecord();
        planColumnsKnown_ = false;
        directSelect_.reset();
        directRefused_ = false;
    }
    return planParameters_;
}

const QSqlRecord& ClientDataSet::columnsOf(QSqlQuery& query) const
{
    statementParameters();  // forgets the columns of another text or an older schema
    // The record is asked for once and then reused for later runs of the same text.
    if (!planColumnsKnown_) {
        planColumns_ = query.record();
        planColumnsKnown_ = true;
    }
    return planColumns_;
}

QVariant ClientDataSet::parameterValue(const QString& name, const std::vector<QVariant>* masterKey) const
{
    QVariant value = params_.value(name);
    // A master key overrides the value in params_. The parameter may bear the name of either side
    // of the link: with master field ID and detail field ORDER_ID, both :ID and :ORDER_ID take the
    // key. Names are compared in capitals, so name must come in capitals. An empty key gives null.
    if (masterKey) {
        for (int i = 0; i < masterFields_.size(); ++i)
            if (masterFields_[i].toUpper() == name || detailFields_.value(i).toUpper() == name)
                value = i < int(masterKey->size()) ? (*masterKey)[size_t(i)] : QVariant();
    }
    return value;
}

QSqlQuery ClientDataSet::runQuery(const std::vector<QVariant>* masterKey) const
{
    if (!connection_.isValid() || !connection_.isOpen())
        throw DataSetError(QStringLiteral("The dataset has no open connection"));
    QSqlQuery q(connection_);
    // The rows are read once from front to back, so the driver need not keep those already passed.
    q.setForwardOnly(true);
    if (!q.prepare(commandText_))
        throw DbError::fromSqlError(q.lastError(), commandText_);
    // Bound as the text spells them, so ":job_no" takes the parameter JOB_NO (the parameter
    // list knows names in capitals only).
    for (const Placeholder& place : placeholders(commandText_))
        q.bindValue(commandText_.mid(place.start, place.length), parameterValue(place.name, masterKey));
    if (!q.exec())
        throw DbError::fromSqlError(q.lastError(), commandText_);
    return q;
}

const QSqlRecord& ClientDataSet::statementColumns(const std::vector<QVariant>* masterKey)
{
    statementParameters();  // forgets the columns of another text or an older schema
    if (planColumnsKnown_)
        return planColumns_;
    // The columns are known only after a run. That run is kept in pendingQuery_, where
    // readStatementRows picks up its rows, so opening does not execute the statement twice.
    pendingQuery_ = std::make_unique<QSqlQuery>(runQuery(masterKey));
    return columnsOf(*pendingQuery_);
}

DirectSelect* ClientDataSet::directSelect() const
{
    statementParameters();
    // Inside a transaction the rows must be read in it, which only the driver can do.
    if (!planColumnsKnown_ || directRefused_ || !connection_.isOpen() || driverHasTransaction(connection_))
        return nullptr;
    // A direct select is tied to the connection it was made for; after a change of connection a
    // new one is created.
    if (directSelect_ && !directSelect_->belongsTo(connection_))
        directSelect_.reset();
    if (!directSelect_) {
        directSelect_ = DirectSelect::create(connection_, commandText_);
        // The rows are placed by column position, so a different number of columns makes the
        // direct way unusable. The refusal is remembered until the text or the table definitions
        // change, to avoid trying again on each read.
        if (!directSelect_ || directSelect_->columnCount() != planColumns_.count()) {
            directSelect_.reset();
            directRefused_ = true;
        }
    }
    return directSelect_.get();
}

void ClientDataSet::readStatementRows(const std::vector<QVariant>* masterKey, RowStore& store, bool replace)
{
    // There are three sources, in this order: the run left over from finding the columns, the
    // direct select, and a new query. Moving the pending run out leaves the member empty, so its
    // rows cannot be read twice.
    std::unique_ptr<QSqlQuery> query = std::move(pendingQuery_);
    if (!query) {
        if (DirectSelect* select = directSelect()) {
            std::vector<QVariant> values;
            for (const QString& name : select->parameterOrder())
                values.push_back(parameterValue(name, masterKey));
            // Clearing is handed over as a callback, so that run decides when the old rows go.
            select->run(values, [&] { if (replace) store.clear(); }, rowPlacer(planColumns_, store));
            // The other path leaves this to readRows, which is not used here.
            ++store.version;
            return;
        }
        query = std::make_unique<QSqlQuery>(runQuery(masterKey));
    }
    // The query has already been executed at this point, so if it fails the exception leaves the
    // old rows in place.
    if (replace)
        store.clear();
    readRows(*query, store);
}

void ClientDataSet::defineFields(const QSqlRecord& record)
{
    // Each table's definition is read once, however many columns come from it. Columns without a
    // table name get no definition, and info is null for them.
    std::map<QString, TableInfo> tables;
    for (int i = 0; i < record.count(); ++i) {
        const QString table = record.field(i).tableName();
        if (!table.isEmpty() && !tables.count(table))
            tables.emplace(table, readTableInfo(connection_, table));
    }
    // Indexed by the position of the field. It grows along with fields_, so both have the same
    // length in the last loop.
    std::vector<bool> seen(fields_.size(), false);
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField column = record.field(i);
        const auto table = tables.find(column.tableName());
        const ColumnInfo* info = table == tables.end() ? nullptr : table->second.column(column.name());
        Field* f = FindField(column.name());
        if (f && f->kind_ != FieldKind::Data)
            throw DataSetError(QStringLiteral("Field '%1' is both a column and a calculated field").arg(column.name()));
        if (!f) {
            fields_.push_back(std::make_unique<Field>(*this, column.name(), FieldKind::Data, FieldType::Unknown, 0));
            f = fields_.back().get();
            f->declared_ = false;
            fieldsByName_.insert(f->name_.toUpper(), f);
            seen.push_back(true);
        } else {
            seen[size_t(f->index_)] = true;
        }
        // A type or size declared beforehand stands; only Unknown and 0 are filled in from the
        // column.
        if (f->type_ == FieldType::Unknown)
            f->type_ = typeOfColumn(column, info);
        if (f->size_ == 0 && isTextual(f->type_) && f->type_ != FieldType::Memo)
            f->size_ = info ? info->length : int(column.length());
        f->originTable_ = info && !info->computed ? column.tableName() : QString();
        // A key that a trigger draws from a generator is NOT NULL but empty until the insert.
        f->requiredByColumn_ = info && info->notNull &&
                               !(table->second.hasBeforeTrigger && table->second.primaryKey.contains(info->name));
        f->fixedChar_ = info && info->fixedChar ? info->length : 0;
    }
    // A declared data field must have its column in the result. Fields of other kinds have none
    // and are passed over.
    for (size_t i = 0; i < seen.size(); ++i)
        if (!seen[i] && fields_[i]->kind_ == FieldKind::Data)
            throw DataSetError(QStringLiteral("Field '%1' not found").arg(fields_[i]->name_));
    // Slots are assigned once all fields exist. Open takes the width of a store row from
    // storedCount_ right after this.
    assignSlots();
}

std::function<void(std::vector<QVariant>&)> ClientDataSet::rowPlacer(const QSqlRecord& record, RowStore& store) const
{
    // Slot and conversion are worked out once per column, so the returned function looks up no
    // names while rows are read. It keeps a reference to the store, which must outlive it.
    std::vector<ColumnRead> columns;
    for (int i = 0; i < record.count(); ++i) {
        const Field& f = FieldByName(record.fieldName(i));
        // Bytes for a text field are decoded first of all, so such a column is not cut to its
        // length even if it is of fixed size.
        const Conversion c = isTextual(f.type_) && record.field(i).metaType().id() == QMetaType::QByteArray
                                 ? Conversion::Text
                                 : (f.fixedChar_ > 0 ? Conversion::FixedChar : Conversion::None);
        columns.push_back({f.slot_, c, f.fixedChar_});
    }
    return [columns = std::move(columns), &store](std::vector<QVariant>& read) {
        const int row = store.appendRow();
        const auto values = store.values(row);
        for (size_t i = 0; i < columns.size(); ++i) {
            QVariant& v = read[i];
            switch (columns[i].conversion) {
            case Conversion::None:
                break;
            case Conversion::Text:
                if (!v.isNull())
                    v = QString::fromUtf8(v.toByteArray());
                break;
            // A CHAR(3) column with up to 4 bytes a character can arrive padded to 12 characters;
            // "AB" then becomes "AB" and one blank.
            case Conversion::FixedChar:
                // The driver pads CHAR columns to their size in bytes, not characters.
                if (!v.isNull())
                    v = v.toString().left(columns[i].length);
                break;
            }
            // The value is moved out of the caller's vector, which must be filled anew before the
            // next row.
            values[size_t(columns[i].slot)] = std::move(v);
        }
        // The value -1 says that the row goes to the end, which matches the push_back.
        store.rowPlaced(row, -1);
        store.order.push_back(row);
    };
}

void ClientDataSet::readRows(QSqlQuery& query, RowStore& store) const
{
    const QSqlRecord& record = columnsOf(query);
    const auto place = rowPlacer(record, store);
    std::vector<QVariant> values(size_t(record.count()));
    while (query.next()) {
        for (int i = 0; i < record.count(); ++i)
            values[size_t(i)] = query.value(i);
        place(values);
    }
    // Raised once after the last row rather than for each, so the views need only one rebuild.
    ++store.version;
}

void ClientDataSet::Open()
{
    if (Active())
        return;
    if (commandText_.trimmed().isEmpty())
        throw DataSetError(QStringLiteral("Missing query text: a memory table is created with CreateDataSet"));
    fire(BeforeOpen);
    fetchMode_ = false;
    if (master_) {
        const QStringList& names = statementParameters();
        // In fetch mode the rows are read separately for each master key. That needs a parameter
        // for every master field, under either name: with a link over ID and YEAR and only :ID in
        // the text, it is off. The statement is then read in full, and the view picks out the rows
        // of the master.
        fetchMode_ = !masterFields_.isEmpty();
        for (int i = 0; i < masterFields_.size(); ++i)
            fetchMode_ = fetchMode_ && (names.contains(masterFields_[i].toUpper()) ||
                                        names.contains(detailFields_.value(i).toUpper()));
    }
    const std::vector<QVariant> key = master_ ? masterKey() : std::vector<QVariant>{};
    // A null pointer means that no key is bound at all. A pointer to an empty key means that the
    // master has no record: the statement still runs, with nulls, to find the columns.
    const std::vector<QVariant>* keyParameter = fetchMode_ ? &key : nullptr;
    struct DropPending {  // a run for the columns whose rows are not wanted, or a failed open
        std::unique_ptr<QSqlQuery>& query;
        ~DropPending() { query.reset(); }
    } dropPending{pendingQuery_};
    // The fields come before the store because they determine storedCount_. The store is attached
    // only after the rows are read, so a failing statement leaves none behind.
    defineFields(statementColumns(keyParameter));
    auto store = std::make_shared<RowStore>(storedCount_);
    // Without a master record there is nothing to show; the run made for the columns stays unread
    // and dropPending discards it.
    if (!fetchMode_ || !key.empty())
        readStatementRows(keyParameter, *store, false);
    if (fetchMode_ && !key.empty())
        store->fetchedKeys.insert(keyText(key));
    memoryTable_ = false;
    attachStore(std::move(store));
    indexSlots_.clear();
    for (const QString& name : indexFields_)
        if (const Field* f = storedField(name))
            indexSlots_.push_back(f->slot_);
    detailSlots_.clear();
    for (const QString& name : detailFields_)
        detailSlots_.push_back(FieldByName(name).slot_);
    if (filtered_)
        compileFilter();
    state_ = DataSetState::Browse;
    showMasterKey(key);
    pos_ = 0;
    resetView(-1);
    bof_ = true;
    eof_ = view_.empty();
    if (signalsWanted())
        emit stateChanged();
    fire(AfterOpen);
    if (!IsEmpty())
        fire(AfterScroll);
    notifyDetails();
}

void ClientDataSet::CreateDataSet()
{
    // Close drops the fields that came from a query, so the memory table is made from the declared
    // ones alone. It needs neither a connection nor a statement.
    if (Active())
        Close();
    for (const auto& f : fields_)
        if (f->IsStored() && f->type_ == FieldType::Unknown)
            throw DataSetError(QStringLiteral("Field '%1' has no type").arg(f->name_));
    fire(BeforeOpen);
    assignSlots();
    memoryTable_ = true;
    attachStore(std::make_shared<RowStore>(storedCount_));
    indexSlots_.clear();
    for (const QString& name : indexFields_)
        indexSlots_.push_back(FieldByName(name).slot_);
    detailSlots_.clear();
    for (const QString& name : detailFields_)
        detailSlots_.push_back(FieldByName(name).slot_);
    if (filtered_)
        compileFilter();
    state_ = DataSetState::Browse;
    showMasterKey(master_ ? masterKey() : std::vector<QVariant>{});
    // A new memory table has no rows, so there is no current position and both ends are reached at
    // once.
    pos_ = -1;
    resetView(-1);
    bof_ = eof_ = true;
    if (signalsWanted())
        emit stateChanged();
    fire(AfterOpen);
    notifyDetails();
}

void ClientDataSet::EmptyDataSet()
{
    if (!Active())
        return;
    // A record being typed is dropped without the cancel events, since its row is about to go.
    if (state_ == DataSetState::Edit || state_ == DataSetState::Insert) {
        state_ = DataSetState::Browse;
        buffer_.clear();
    }
    // The rows go for all cursors that share the store, so the others must be told before anything
    // reads through them.
    store_->clear();
    for (ClientDataSet* cursor : store_->cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    resetView(-1);
    bof_ = eof_ = true;
    if (signalsWanted())
        emit stateChanged();
    notifyDetails();
}

void ClientDataSet::Close()
{
    if (!Active())
        return;
    fire(BeforeClose);
    state_ = DataSetState::Inactive;
    buffer_.clear();
    bufferModified_ = false;
    ++bufferSerial_;
    // Emitted while the view and fields are still there; reset follows when they are gone.
    // Listeners can let go of what they hold in between.
    if (signalsWanted())
        emit aboutToReset();
    detachStore();
    // Only declared fields survive. The others are destroyed when fields_ is replaced, so pointers
    // to them end here. The name map is rebuilt and slots are assigned anew because the list has
    // become shorter.
    std::vector<std::unique_ptr<Field>> kept;
    fieldsByName_.clear();
    for (auto& f : fields_)
        if (f->declared_) {
            fieldsByName_.insert(f->name_.toUpper(), f.get());
            kept.push_back(std::move(f));
        }
    fields_ = std::move(kept);
    assignSlots();
    showMasterKey({});
    calcValid_ = false;
    rowCalcCache_.clear();
    // The lookup indexes hold pointers to fields, some of which were just destroyed, so they
    // cannot be kept for the next Open.
    lookupIndexes_.clear();
    bof_ = eof_ = true;
    if (signalsWanted()) {
        emit reset();
        emit stateChanged();
        emit currentChanged();
    }
    fire(AfterClose);
    notifyDetails();
}

void ClientDataSet::Refresh()
{
    if (!Active())
        return;
    // This comes before the count, so that a record posted here is seen as a pending change and
    // stops the refresh.
    CheckBrowseMode();
    if (ChangeCount() > 0)
        throw DataSetError(QStringLiteral("Must apply updates before refreshing data"));
    if (memoryTable_)
        return;
    if (store_->heldByBatches > 0) {
        refreshDeferred_ = true;  // the rows in the database may still be rolled back
        return;
    }
    fire(BeforeRefresh);
    // The cursor returns to the record with the same key, or to the same position.
    QStringList keys = keyFields_;
    // Key fields set on the dataset take precedence; the primary key of the update table is the
    // fallback.
    if (keys.isEmpty())
        if (const QString table = UpdateTable(); !table.isEmpty())
            keys = readTableInfo(connection_, table).primaryKey;
    // The values are copied before the store is refilled, because the row numbers do not carry
    // over to the new rows.
    QVariantList keyValues;
    for (const QString& name : keys)
        if (Field* f = storedField(name))
            keyValues << f->Value();
    const int oldPos = pos_;
    const std::vector<QVariant> key = masterKeyValues_;
    // In fetch mode only the rows of the master key now shown are read again, and without a key
    // the store is just emptied.
    if (!fetchMode_ || !key.empty())
        readStatementRows(fetchMode_ ? &key : nullptr, *store_, true);
    else
        store_->clear();
    // Marks the key as read, so that syncToMaster does not fetch and append the same rows again.
    if (fetchMode_ && !key.empty())
        store_->fetchedKeys.insert(keyText(key));
    for (ClientDataSet* cursor : store_->cursors)
        if (cursor != this)
            cursor->storeChangedElsewhere();
    int keepRow = -1;
    // If one of the key fields is not stored, there are fewer values than names. The search is
    // then skipped and the position alone decides.
    if (!keys.isEmpty() && keyValues.size() == keys.size()) {
        for (int row : store_->order) {
            bool match = true;
            for (int k = 0; k < keys.size() && match; ++k)
                match = valuesEqual(store_->values(row)[size_t(storedField(keys[k])->slot_)], keyValues[k]);
            if (match) {
                keepRow = row;
                break;
            }
        }
    }
    pos_ = oldPos;
    resetView(keepRow);
    bof_ = pos_ <= 0;
    eof_ = view_.empty();
    fire(AfterRefresh);
    notifyDetails();
}

} // namespace platform::db
