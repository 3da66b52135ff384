#include "platform/db/UpdateRecord.h"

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
    const int slot = slotOf(fieldName);
    return slot >= 0 && size_t(slot) < newValues_.size() ? newValues_[size_t(slot)] : QVariant();
}

QVariant UpdateRecord::OldValue(const QString& fieldName) const
{
    const int slot = slotOf(fieldName);
    return slot >= 0 && size_t(slot) < oldValues_.size() ? oldValues_[size_t(slot)] : QVariant();
}

} // namespace platform::db
