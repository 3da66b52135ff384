#pragma once

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace platform::db {

// A row as ApplyUpdates writes it: the kind of change with the new and the old values by field
// name (new values are null for a delete, old values for an insert).
class UpdateRecord {
public:
    UpdateRecord(UpdateKind kind, QStringList fieldNames, std::vector<QVariant> newValues,
                 std::vector<QVariant> oldValues);

    UpdateKind Kind() const { return kind_; }
    // The stored fields of the row, in the order of their values.
    const QStringList& FieldNames() const { return fieldNames_; }
    QVariant NewValue(const QString& fieldName) const;
    QVariant OldValue(const QString& fieldName) const;

protected:
    int slotOf(const QString& fieldName) const;

    UpdateKind kind_;
    QStringList fieldNames_;  // by storage column
    std::vector<QVariant> newValues_;
    std::vector<QVariant> oldValues_;
};

// A row the database refused, with the database's own text and the row as the database holds it
// now (read by the row's key; none when no row has that key).
class ReconcileError : public UpdateRecord {
public:
    ReconcileError(UpdateRecord record, QString message, std::optional<std::vector<QVariant>> current = {});

    const QString& Message() const { return message_; }
    bool HasCurrentValues() const { return current_.has_value(); }
    QVariant CurrentValue(const QString& fieldName) const;

    // A correction for ReconcileAction::Correct: the row is written again with this value.
    void SetNewValue(const QString& fieldName, const QVariant& value);
    // The corrections, by position in FieldNames().
    const std::vector<std::pair<int, QVariant>>& Corrections() const { return corrections_; }

private:
    QString message_;
    std::optional<std::vector<QVariant>> current_;
    std::vector<std::pair<int, QVariant>> corrections_;
};

} // namespace platform::db
