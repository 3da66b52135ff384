#pragma once

#include "platform/db/FieldTypes.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace platform::db {

// A row as ApplyUpdates writes it: the kind of change with the new and the old values by field
// name (new values are null for a delete, old values for an insert).
class UpdateRecord {
public:
    UpdateRecord(UpdateKind kind, QStringList fieldNames, std::vector<QVariant> newValues,
                 std::vector<QVariant> oldValues);

    UpdateKind Kind() const { return kind_; }
    QVariant NewValue(const QString& fieldName) const;
    QVariant OldValue(const QString& fieldName) const;

private:
    int slotOf(const QString& fieldName) const;

    UpdateKind kind_;
    QStringList fieldNames_;  // by storage column
    std::vector<QVariant> newValues_;
    std::vector<QVariant> oldValues_;
};

// A row the database refused, with the database's own text.
class ReconcileError : public UpdateRecord {
public:
    ReconcileError(UpdateRecord record, QString message)
        : UpdateRecord(std::move(record)), message_(std::move(message))
    {
    }
    const QString& Message() const { return message_; }

private:
    QString message_;
};

} // namespace platform::db
