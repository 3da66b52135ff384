#pragma once

// The vocabulary shared by fields, datasets and their writers.
namespace platform::db {

enum class FieldType {
    Unknown,   // taken from the query when the dataset opens
    String,
    Memo,      // text blob
    Blob,      // binary blob
    SmallInt,
    Integer,
    LargeInt,
    Float,
    Currency,  // a double shown as money
    Date,
    Time,
    DateTime,
    Boolean,
};

enum class FieldKind {
    Data,          // a column of the query or of a memory table
    Calculated,    // computed by OnCalcFields for the row being read, never stored
    Lookup,        // a value of another dataset found by key fields
    InternalCalc,  // kept with the row like data but never written to the database
};

enum class DataSetState { Inactive, Browse, Edit, Insert, CalcFields };

// What the change log holds for a row.
enum class UpdateStatus { Unmodified, Modified, Inserted, Deleted };

enum class UpdateKind { Modify, Insert, Delete };

// Which columns locate a row when it is updated or deleted.
enum class UpdateMode { WhereKeyOnly, WhereAll, WhereChanged };

// What a reconcile-error handler decides for a refused row.
enum class ReconcileAction {
    Skip,     // keep the change pending and go on with the next row
    Abort,    // stop the apply; nothing leaves the change log
    Cancel,   // drop the row's pending change in memory and go on
    Correct,  // write the row again with the values the handler set (ReconcileError::SetNewValue)
    Merge,    // write the fields the user changed over the row as it is now in the database
    Refresh,  // drop the row's pending change and take the row as it is now in the database
};

bool isNumeric(FieldType type);
bool isTextual(FieldType type);

} // namespace platform::db
