#pragma once
// One script joined from several parts (script files, a leading statement), remembering where each
// part starts so that an error's line can be named by its part and the line inside it.
#include "platform/db/ScriptResult.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {

class ScriptAssembly
{
public:
    // Appends the text as its own lines (a line break is added when it has none at its end).
    void append(const QString& partName, const QString& text);

    // Appends folder/name + extension for each name, in order; throws DbError naming the first file
    // that is missing or unreadable.
    void appendFiles(const QString& folder, const QStringList& names, const QString& extension = QStringLiteral(".sql"));

    const QString& text() const { return text_; }

    // "AC.sql line 12" for a line of the joined script; "line 12" outside any named part.
    QString locate(int line) const;

    // One error as a readable line: its place, the database's message and the statement.
    QString describe(const ScriptError& error) const;

private:
    struct Part
    {
        QString name;
        int firstLine = 1;
    };

    QString text_;
    int lines_ = 0;
    QList<Part> parts_;
};

} // namespace platform::db
