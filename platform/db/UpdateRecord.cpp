/*
 * Holds one row change as parallel lists, field names beside new and old values, and answers
 * lookups by name. Each lookup turns the name into a position through slotOf and then indexes the
 * wanted list, so the lists must share one order. A refused row adds the database's message, its
 * current values and the corrections, which SetNewValue records by that same position.
 */
#include "platform/db/UpdateRecord.h"

#include "platform/db/DataSetErrors.h"

namespace platform::db {

UpdateRecord::UpdateRecord(UpdateKind kind, QStringList fieldNames, std::vector<QVariant> newValues,
                           std::vector<QVariant> oldValues)
    : kind_(kind), fieldNames_(std::move(fieldNames)), newValues_(std::move(newValues)),
      oldValues_(std::move(oldValues))
{
}

int UpdateRecord::slotOf(const QString& fieldName) const
{
    for (int i = 0; i < fieldNames_.size(); ++i)
        if (fieldNames_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant UpdateRecord::NewValue(const QString& fieldName) const
{
    // An unknown field and a missing value list both give a null QVariant, so the result can't
    // tell them from a stored null.
    const int slot = slotOf(fieldName);
    return slot >= 0 && size_t(slot) < newValues_.size() ? newValues_[size_t(slot)] : QVariant();
}

QVariant UpdateRecord::OldValue(const QString& fieldName) const
{
    const int slot = slotOf(fieldName);
    return slot >= 0 && size_t(slot) < oldValues_.size() ? oldValues_[size_t(slot)] : QVariant();
}

ReconcileError::ReconcileError(UpdateRecord record, QString message, std::optional<std::vector<QVariant>> current)
    : UpdateRecord(std::move(record)), message_(std::move(message)), current_(std::move(current))
{
}

QVariant ReconcileError::CurrentValue(const QString& fieldName) const
{
    const int slot = slotOf(fieldName);
    return current_ && slot >= 0 && size_t(slot) < current_->size() ? (*current_)[size_t(slot)] : QVariant();
}

void ReconcileError::SetNewValue(const QString& fieldName, const QVariant& value)
{
    const int slot = slotOf(fieldName);
    if (slot < 0)
        throw DataSetError(QStringLiteral("Field '%1' not found").arg(fieldName));
    if (size_t(slot) < newValues_.size())
        newValues_[size_t(slot)] = value;
    // One entry per position: setting QTY to 5 and then qty to 7 leaves a single correction of 7.
    for (auto& [corrected, correction] : corrections_)
        if (corrected == slot) {
            correction = value;
            return;
        }
    corrections_.emplace_back(slot, value);
}

} // namespace platform::db
