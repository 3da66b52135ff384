#pragma once
// Small pieces that the source files of ClientDataSet share; not for users of the dataset.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

namespace platform::db::internal {

constexpr int kNewRow = -2;  // the view's place for the record being inserted

inline const QVariant& nullValue()
{
    static const QVariant null;
    return null;
}

// "A; B;C" as {"A", "B", "C"}.
inline QStringList splitFields(const QString& fields)
{
    QStringList list;
    for (const QString& part : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!part.trimmed().isEmpty())
            list << part.trimmed();
    return list;
}

// Restores a value at the end of a scope, also when it is left by an exception.
template <class T>
class Restore {
public:
    Restore(T& slot, T value) : slot_(slot), saved_(std::exchange(slot, std::move(value))) {}
    ~Restore() { slot_ = std::move(saved_); }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& slot_;
    T saved_;
};

} // namespace platform::db::internal
