#pragma once

#include "platform/db/DataSetErrors.h"
#include "platform/db/DataSetEvents.h"
#include "platform/db/Field.h"
#include "platform/db/FieldTypes.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/UpdateRecord.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class QSqlQuery;
class QSqlRecord;

namespace platform::db {

struct RowStore;
class UpdateBatch;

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
    // then updates, then inserts. Runs in the connection's open transaction, or in one of its
    // own when none is open. Each refused row is reported to OnReconcileError with the
    // database's text and kept in the change log. When more rows are refused than maxErrors
    // allows (-1: no limit), or a handler answers Abort, the apply stops and no change leaves
    // the log: the caller rolls back and the user's entry stays. Otherwise the written rows
    // leave the log; values that generators and triggers put into inserted rows come back into
    // them. Returns the number of refused rows. To keep written changes pending until the
    // caller's transaction commits, apply through an UpdateBatch.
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
    // fields, its own position, filter and order, and no handlers.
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

    // cursor and view
    int currentRow() const;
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
    QSqlQuery runQuery(const std::vector<QVariant>* masterKey) const;
    void defineFields(const QSqlRecord& record);
    void readRows(QSqlQuery& query, RowStore& store) const;
    void attachStore(std::shared_ptr<RowStore> store);
    void detachStore();
    void fetchDetailRows(const std::vector<QVariant>& key);

    // master-detail
    std::vector<QVariant> masterKey() const;
    void syncToMaster(bool force);
    void notifyDetails();
    void postDetails();
    void setMasterLinkValues();

    // applying
    int applyUpdates(int maxErrors, AppliedChanges* applied);
    void restoreApplied(const AppliedChanges& applied);
    void storeChangedElsewhere();

    bool signalsWanted() const { return disableCount_ == 0; }

    QSqlDatabase connection_;
    QString commandText_;
    QHash<QString, QVariant> params_;  // by upper-case name
    QString updateTable_;
    QStringList keyFields_;
    UpdateMode updateMode_ = UpdateMode::WhereKeyOnly;
    std::vector<ReconcileError> lastErrors_;

    std::vector<std::unique_ptr<Field>> fields_;
    QHash<QString, Field*> fieldsByName_;  // by upper-case name
    int storedCount_ = 0;
    int calculatedCount_ = 0;

    std::shared_ptr<RowStore> store_;
    DataSetState state_ = DataSetState::Inactive;
    bool readOnly_ = false;
    bool memoryTable_ = false;
    mutable std::vector<int> view_;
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
    mutable std::unordered_map<int, std::vector<QVariant>> rowCalcCache_;
    mutable quint64 rowCalcCacheVersion_ = 0;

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
    bool fetchMode_ = false;

    int disableCount_ = 0;
};

} // namespace platform::db
