#pragma once

#include "platform/db/DataSetErrors.h"
#include "platform/db/DataSetEvents.h"
#include "platform/db/Field.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/UpdateRecord.h"
#include "platform/db/ViewRows.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class QSqlQuery;

namespace platform::db {

struct RowStore;
class UpdateBatch;
class DirectSelect;

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false;  // a text key matches values that begin with it
};

// Identifies a row of a dataset for GotoBookmark, whatever the filter or order.
struct Bookmark {
    int row = -1;
    quint64 generation = 0;
};

// An in-memory, event-driven dataset. It loads the rows of a parameterised query on a Firebird
// connection (or, as a memory table, holds rows of fields defined in code), is navigated and
// edited in memory with the states browse, edit and insert, keeps a change log, and writes the
// changes back with ApplyUpdates inside the caller's transaction.
//
// Events are public handler slots fired in the platform's order:
//   Open:    BeforeOpen, AfterOpen, AfterScroll (when not empty)
//   Insert:  BeforeInsert, BeforeScroll, OnNewRecord, AfterInsert, AfterScroll
//   Edit:    BeforeEdit, AfterEdit
//   Post:    BeforePost, AfterPost        Cancel: BeforeCancel, AfterCancel
//   Delete:  BeforeDelete, BeforeScroll, AfterDelete, AfterScroll
//   Moving:  BeforeScroll, AfterScroll    Close: BeforeClose, AfterClose
// A handler that throws stops the operation, which then does not happen; Abort() stops it
// silently. A throw from OnNewRecord leaves no new record. Field OnValidate fires on every
// assignment, code assignments included, before the value is stored; OnChange after.
// Moving the cursor posts a pending edit first (and those of the detail datasets).
//
// Fields declared before Open (AddField and the others) keep their handlers and settings across
// Close and Open; columns of the query that were not declared become fields at Open and are
// dropped at Close. Database failures throw DbError, refusals of the dataset itself DataSetError.
class ClientDataSet : public QObject {
    Q_OBJECT

public:
    explicit ClientDataSet(QObject* parent = nullptr);
    ~ClientDataSet() override;

    // --- Where the rows come from -------------------------------------------------------------
    void SetConnection(const QSqlDatabase& connection) { connection_ = connection; }
    const QSqlDatabase& Connection() const { return connection_; }
    // A select with named parameters (":JOB_KEY"); values are always bound, never pasted. The
    // driver sends a null bound where the database expects a NOT NULL column's value as '' or 0,
    // so a missing value is better tested in code than passed as a null parameter.
    void SetCommandText(const QString& sql);
    const QString& CommandText() const { return commandText_; }
    void SetParam(const QString& name, const QVariant& value);
    QVariant Param(const QString& name) const;

    // --- Where the changes go -----------------------------------------------------------------
    // The table written by ApplyUpdates; by default the one table all the query's columns come from.
    void SetUpdateTable(const QString& table) { updateTable_ = table; }
    QString UpdateTable() const;
    // Key fields ("TRAN_CODE;TRAN_NO"); by default the table's primary key.
    void SetKeyFields(const QString& fields);
    const QStringList& KeyFields() const { return keyFields_; }
    void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }
    UpdateMode GetUpdateMode() const { return updateMode_; }

    // --- Fields -------------------------------------------------------------------------------
    Field& AddField(const QString& name, FieldType type = FieldType::Unknown, int size = 0);
    Field& AddCalcField(const QString& name, FieldType type, int size = 0);
    Field& AddInternalCalcField(const QString& name, FieldType type, int size = 0);
    Field& AddLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                          ClientDataSet& lookupDataSet, const QString& lookupKeyFields,
                          const QString& resultField);
    // Case-insensitive; throws DataSetError when there is no such field.
    Field& FieldByName(const QString& name) const;
    Field* FindField(const QString& name) const;
    int FieldCount() const { return int(fields_.size()); }
    Field& Fields(int index) const { return *fields_[size_t(index)]; }

    // --- Opening ------------------------------------------------------------------------------
    void Open();
    void Close();
    bool Active() const { return state_ != DataSetState::Inactive; }
    void SetActive(bool active) { active ? Open() : Close(); }
    // Reads the rows again, keeping the cursor on the same key; refused while changes are pending.
    // While changes this dataset wrote are held by an open batch or Transaction, the refresh
    // waits for the commit (and is dropped when the save is rolled back and the changes are
    // pending again).
    void Refresh();
    // A memory table: opens empty with the fields added so far (closing it first when open).
    void CreateDataSet();
    // Removes every row and the change log.
    void EmptyDataSet();

    DataSetState State() const;
    bool IsEmpty() const;
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Whether a field of the record in edit or insert has been assigned.
    bool Modified() const { return bufferModified_; }

    // --- Navigation ---------------------------------------------------------------------------
    void First();
    void Last();
    void Next();
    void Prior();
    int MoveBy(int distance);
    // Eof: the dataset is empty, or Next or Last went past or to the last record.
    bool Eof() const;
    // Bof: the dataset is empty, or the cursor was put on the first record (First, Open, Prior).
    bool Bof() const;
    int RecNo() const;  // 1 for the first visible record, 0 when there is none
    void SetRecNo(int recNo);
    int RecordCount() const;  // visible records, a record being inserted not counted
    bool Locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});
    bool Locate(const QString& keyField, const QVariant& value, LocateOptions options = {});
    // The value of resultField in the first visible record whose key fields hold the values;
    // the cursor does not move.
    QVariant Lookup(const QString& keyFields, const QVariantList& values, const QString& resultField) const;
    Bookmark GetBookmark() const;
    bool BookmarkValid(const Bookmark& bookmark) const;
    void GotoBookmark(const Bookmark& bookmark);

    // --- Editing ------------------------------------------------------------------------------
    void Append();
    void Insert();
    void Edit();  // on an empty dataset this inserts, as the platform does
    void Post();
    void Cancel();
    void Delete();
    // Posts a pending edit or insert.
    void CheckBrowseMode();

    // --- Change log ---------------------------------------------------------------------------
    int ChangeCount() const;
    // The change-log status of the current record (Inserted for a record being inserted).
    UpdateStatus RecordStatus() const;
    void CancelUpdates();
    void MergeChangeLog();
    // Writes every pending change to the update table by key fields with bound values: deletes,
    // then updates, then inserts. Runs under a savepoint of the connection's open transaction,
    // or in a transaction of its own when none is open. Each refused row is reported to
    // OnReconcileError with the database's text and the row as the database holds it now; the
    // handler may skip it (it stays in the change log), cancel its change, refresh it from the
    // database, correct it or merge it (both write it again) or abort. When more rows are
    // refused than maxErrors allows (-1: no limit), or a handler answers Abort, the apply stops
    // and leaves nothing behind: no row it wrote stays in the transaction, and the change log
    // and the rows are as before.
    // Otherwise the written rows leave the log; values that generators and triggers put into
    // inserted rows come back into them. Returns the number of refused rows. Inside a
    // Transaction, or through an UpdateBatch, the written changes are held until the
    // transaction ends and go back into the log when it is rolled back.
    int ApplyUpdates(int maxErrors);
    const std::vector<ReconcileError>& LastApplyErrors() const { return lastErrors_; }

    // --- Filter and order ---------------------------------------------------------------------
    void SetFilter(const QString& filter);
    const QString& Filter() const { return filter_; }
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }
    // Shows the records ordered by these fields ("JOB_KEY;SLNO"); empty for the natural order.
    void SetIndexFieldNames(const QString& fields);
    QString IndexFieldNames() const { return indexFields_.join(QLatin1Char(';')); }

    // --- Master-detail ------------------------------------------------------------------------
    // This dataset shows the records whose detail fields equal the master fields of the master's
    // current record, and follows the master as it scrolls. When the query has parameters named
    // after the master fields it fetches the rows of each master record the first time that
    // record becomes current (pending changes of other master records stay); otherwise it
    // filters the rows it loaded. New records take the master's values.
    void SetMasterSource(ClientDataSet* master, const QString& masterFields, const QString& detailFields = {});
    ClientDataSet* MasterSource() const { return master_; }

    // --- Cloned cursors -----------------------------------------------------------------------
    // Makes this dataset a second cursor over the source's rows and change log, with the same
    // fields and master link, its own position, filter and order, and no handlers.
    void CloneCursor(ClientDataSet& source);

    // --- Controls -----------------------------------------------------------------------------
    // While disabled, views are not told of changes and detail datasets do not follow this one;
    // enabling brings both up to date.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }

    // --- For views (grids, editors) -----------------------------------------------------------
    int ViewCount() const;        // the visible records, a record being inserted included
    int CurrentViewRow() const;   // -1 when there is no current record
    QVariant ValueAt(int viewRow, const Field& field) const;
    QString DisplayTextAt(int viewRow, const Field& field) const;

    // --- Events -------------------------------------------------------------------------------
    DataSetEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    DataSetEvent BeforeInsert, OnNewRecord, AfterInsert;
    DataSetEvent BeforeEdit, AfterEdit;
    DataSetEvent BeforePost, AfterPost;
    DataSetEvent BeforeCancel, AfterCancel;
    DataSetEvent BeforeDelete, AfterDelete;
    DataSetEvent BeforeScroll, AfterScroll;
    DataSetEvent BeforeRefresh, AfterRefresh;
    DataSetEvent OnCalcFields;
    ReconcileErrorEvent OnReconcileError;
    // Fired for each row just before it is written; throwing refuses the row.
    UpdateRecordEvent BeforeUpdateRecord;

signals:
    // For views only; the handler slots above carry the business rules.
    void stateChanged();
    void currentChanged();
    void aboutToReset();
    void reset();
    void rowsAboutToBeInserted(int viewRow);
    void rowsInserted(int viewRow);
    void rowsAboutToBeRemoved(int viewRow);
    void rowsRemoved(int viewRow);
    void rowChanged(int viewRow);

private:
    friend class Field;
    friend class UpdateBatch;

    struct AppliedRow {
        int row;
        UpdateStatus status;
        std::vector<QVariant> original;
    };
    struct AppliedChanges {
        quint64 generation = 0;
        std::vector<AppliedRow> rows;
    };

    Field& addField(const QString& name, FieldKind kind, FieldType type, int size);
    void assignSlots();
    QStringList storedFieldNames() const;
    Field* storedField(const QString& name) const;

    // values
    const QVariant& storedValue(const Field& field) const;
    const QVariant& calculatedValue(const Field& field) const;
    QVariant fieldValue(const Field& field) const;
    QVariant fieldOldValue(const Field& field) const;
    void setFieldValue(Field& field, const QVariant& value);
    void computeCalculated(std::vector<QVariant>& target) const;
    void ensureCalculated() const;
    void invalidateCalculated() const;
    // Changes whenever a lookup field of this dataset could find another value.
    quint64 lookupStamp() const;
    // Changes whenever Lookup() could find another record.
    quint64 lookupState() const;
    // Lookup() through a hash of the visible records by their key fields.
    QVariant indexedLookup(const QStringList& keyFields, std::span<const QVariant> values, const Field& result) const;

    // cursor and view
    int currentRow() const;
    // The first visible record with these key values by binary search, when the view is in the
    // order of these fields; -1 when there is none, -2 when the view is not in that order.
    int findInIndexOrder(const std::vector<Field*>& keys, const QVariantList& values) const;
    void syncView() const;
    void rebuildView(int keepRow) const;
    bool rowVisible(int row) const;
    int sortedPosition(int row) const;
    void placePostedRow(int row);
    void moveTo(int viewRow, bool bof, bool eof);
    void prepareToMove();
    void startInsert(bool append);
    void checkCanModify() const;
    void fire(const DataSetEvent& event);
    void compileFilter();
    void resetView(int keepRow);

    // opening and fetching
    const QStringList& statementParameters() const;
    QVariant parameterValue(const QString& name, const std::vector<QVariant>* masterKey) const;
    QSqlQuery runQuery(const std::vector<QVariant>* masterKey) const;
    const QSqlRecord& columnsOf(QSqlQuery& query) const;
    const QSqlRecord& statementColumns(const std::vector<QVariant>* masterKey);
    DirectSelect* directSelect() const;
    void readStatementRows(const std::vector<QVariant>* masterKey, RowStore& store, bool replace);
    void defineFields(const QSqlRecord& record);
    std::function<void(std::vector<QVariant>&)> rowPlacer(const QSqlRecord& record, RowStore& store) const;
    void readRows(QSqlQuery& query, RowStore& store) const;
    void attachStore(std::shared_ptr<RowStore> store);
    // Once opened on its store: the detail fields' slots, the filter, browse mode on the master's
    // key, the view with the cursor at pos.
    void startBrowsing(const std::vector<QVariant>& key, int pos);
    void detachStore();
    void fetchDetailRows(const std::vector<QVariant>& key);

    // master-detail
    std::vector<QVariant> masterKey() const;
    void showMasterKey(std::vector<QVariant> key);
    void syncToMaster(bool force);
    void notifyDetails();
    void postDetails();
    void setMasterLinkValues();

    // applying
    int applyUpdates(int maxErrors, UpdateBatch* batch);
    QVariant storedForm(int slot, const QVariant& value) const;
    // A batch or transaction ended: the changes it held go back into the log (restore, which
    // also drops the refreshes that waited) or stay written.
    static void releaseHeld(RowStore& store, const AppliedChanges* restore);
    // After a commit: the refreshes that waited for it, once nothing of the store is held.
    static void runDeferredRefreshes(RowStore& store);
    void storeChangedElsewhere();

    bool signalsWanted() const { return disableCount_ == 0; }

    QSqlDatabase connection_;
    QString commandText_;
    QHash<QString, QVariant> params_;  // by upper-case name
    // What the statement is known to need and give while its text and the schema stay the same.
    mutable QString planText_;
    mutable QStringList planParameters_;
    mutable QSqlRecord planColumns_;
    mutable quint64 planGeneration_ = 0;
    mutable bool planColumnsKnown_ = false;
    // The statement prepared once and read again on later opens (none while it cannot be).
    mutable std::unique_ptr<DirectSelect> directSelect_;
    mutable bool directRefused_ = false;
    std::unique_ptr<QSqlQuery> pendingQuery_;  // run for its columns; its rows are read next
    QString updateTable_;
    QStringList keyFields_;
    UpdateMode updateMode_ = UpdateMode::WhereKeyOnly;
    std::vector<ReconcileError> lastErrors_;

    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, Field*> fieldsByName_;  // by upper-case name
    int storedCount_ = 0;
    int calculatedCount_ = 0;
    std::vector<const Field*> lookupFields_;

    std::shared_ptr<RowStore> store_;
    DataSetState state_ = DataSetState::Inactive;
    bool readOnly_ = false;
    bool memoryTable_ = false;
    mutable ViewRows view_;
    // By row, the order prefix of the first index field of the rows in an index-ordered view, so
    // that placing a posted row mostly compares prefixes, not values.
    mutable std::vector<quint64> sortPrefixes_;
    mutable quint64 viewSerial_ = 0;  // bumped whenever the view changes; never goes back
    mutable quint64 viewVersion_ = 0;
    mutable int pos_ = -1;
    bool bof_ = true;
    bool eof_ = true;

    // the record being edited or inserted
    std::vector<QVariant> buffer_;
    int editRow_ = -1;
    int insertBefore_ = -1;  // row the new record goes before; -1 at the end
    int returnRow_ = -1;     // row current before the insert, for Cancel
    bool bufferModified_ = false;
    quint64 bufferSerial_ = 0;

    // calculated and lookup values
    mutable std::vector<QVariant> calcBuffer_;
    mutable bool calcValid_ = false;
    mutable int calcRow_ = -1;
    mutable quint64 calcVersion_ = 0;
    mutable quint64 calcSerial_ = 0;
    mutable std::vector<QVariant>* calcTarget_ = nullptr;  // set while OnCalcFields runs
    mutable int contextRow_ = -1;      // a row other than the current one being calculated
    mutable int contextViewRow_ = -1;
    mutable quint64 calcLookupStamp_ = 0;
    mutable std::unordered_map<int, std::vector<QVariant>> rowCalcCache_;
    mutable quint64 rowCalcCacheVersion_ = 0;
    mutable quint64 rowCalcCacheLookupStamp_ = 0;
    // The first visible record of each key, for one list of key fields: the hashes that other
    // datasets' lookup fields read this dataset through, built again when it changes.
    struct LookupIndex {
        QStringList keyFields;  // as the caller named them
        std::vector<const Field*> keys;
        std::vector<int> keySlots;
        QHash<QString, int> firstViewRow;
        quint64 state = 0;
        bool built = false;
        bool usable = false;  // the keys are stored fields
    };
    mutable std::vector<std::unique_ptr<LookupIndex>> lookupIndexes_;
    bool refreshDeferred_ = false;

    QString filter_;
    bool filtered_ = false;
    FilterExpression filterExpression_;
    QStringList indexFields_;
    std::vector<int> indexSlots_;

    QPointer<ClientDataSet> master_;
    QStringList masterFields_;
    QStringList detailFields_;
    std::vector<int> detailSlots_;
    std::vector<ClientDataSet*> details_;
    std::vector<QVariant> masterKeyValues_;
    QString shownMasterKey_;
    QString masterBucketKey_;  // the master key in the detail fields' types, as rowKeyText gives it
    bool fetchMode_ = false;

    int disableCount_ = 0;
};

} // namespace platform::db
