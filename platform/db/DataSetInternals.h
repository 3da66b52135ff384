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

// Runs an event handler from a copy of its slot: a handler may detach or replace itself (or
// another handler may replace it) while it runs, and the one running stays alive to its end.
template <class Handler, class... Args>
void runHandler(const Handler& slot, Args&&... args)
{
    if (!slot)
        return;
    const Handler running = slot;
    running(std::forward<Args>(args)...);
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
