/*
 * Joins text parts into one script and turns a line of that script back into a part and a line
 * inside it. Appending notes the part's first line before adding its text, so parts_ stays in
 * ascending line order. Locating depends on that order, and describing an error builds on
 * locating.
 */
#include "platform/db/ScriptAssembly.h"

#include "platform/db/DbError.h"

#include <QDir>
#include <QFile>

namespace platform::db {

void ScriptAssembly::append(const QString& partName, const QString& text)
{
    parts_ << Part{partName, lines_ + 1};
    text_ += text;
    // An empty text also gets a line break, so it takes one line of the script.
    if (!text.endsWith(QLatin1Char('\n')))
        text_ += QLatin1Char('\n');
    lines_ = int(text_.count(QLatin1Char('\n')));
}

void ScriptAssembly::appendFiles(const QString& folder, const QStringList& names, const QString& extension)
{
    for (const QString& name : names) {
        const QString fileName = name + extension;
        QFile file(QDir(folder).filePath(fileName));
        if (!file.exists())
            throw DbError(QStringLiteral("The script %1 is missing").arg(file.fileName()));
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("The script %1 cannot be read: %2").arg(file.fileName(), file.errorString()));
        append(fileName, QString::fromUtf8(file.readAll()));
    }
}

QString ScriptAssembly::locate(int line) const
{
    for (auto part = parts_.crbegin(); part != parts_.crend(); ++part) {
        if (line >= part->firstLine) {
            if (part->name.isEmpty())
                break;
            return QStringLiteral("%1 line %2").arg(part->name).arg(line - part->firstLine + 1);
        }
    }
    return QStringLiteral("line %1").arg(line);
}

QString ScriptAssembly::describe(const ScriptError& error) const
{
    constexpr qsizetype shownLength = 1000;
    QString text = error.line > 0 ? locate(error.line) + QStringLiteral(": ") + error.message : error.message;
    if (!error.statement.isEmpty()) {
        QString statement = error.statement.simplified();
        if (statement.size() > shownLength)
            statement = statement.left(shownLength) + QStringLiteral("...");
        text += QStringLiteral("\n  in: ") + statement;
    }
    return text;
}

} // namespace platform::db
