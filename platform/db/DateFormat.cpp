/*
 * Keeps one date format for the whole process behind a setter and a getter; setting an empty text
 * restores dd/MM/yyyy.
 */
#include "platform/db/DateFormat.h"

namespace platform::db {

namespace {

QString& current()
{
    static QString format = QStringLiteral("dd/MM/yyyy");
    return format;
}

} // namespace

void SetDateDisplayFormat(const QString& qtFormat)
{
    current() = qtFormat.isEmpty() ? QStringLiteral("dd/MM/yyyy") : qtFormat;
}

QString DateDisplayFormat()
{
    return current();
}

} // namespace platform::db
