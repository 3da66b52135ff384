#pragma once
// The program's error log: "Error.txt" in the program's folder, one line per entry.
#include <QDateTime>
#include <QString>

namespace sys {

QString errorLogFile();

// Appends "dd/mm/yy hh:nn am/pm: " and the text as one line.
// Throws std::runtime_error when the file cannot be written.
void appendErrorLog(const QString& file, const QString& text, const QDateTime& at = QDateTime::currentDateTime());

} // namespace sys
