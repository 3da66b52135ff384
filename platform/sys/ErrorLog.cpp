/*
 * Appends time-stamped lines to a log file, opened anew for each entry, and names the default one,
 * Error.txt, in the program's folder.
 */
#include "platform/sys/ErrorLog.h"

#include <QCoreApplication>
#include <QFile>
#include <stdexcept>

namespace sys {

QString errorLogFile()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/Error.txt");
}

void appendErrorLog(const QString& file, const QString& text, const QDateTime& at)
{
    QFile log(file);
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        throw std::runtime_error("Cannot write " + file.toStdString() + ": " + log.errorString().toStdString());
    // With "ap" the hours run to twelve: 15:07 on 4 March 2001 gives "04/03/01 03:07 pm: ".
    const QString line = at.toString(QStringLiteral("dd/MM/yy hh:mm ap")) + QStringLiteral(": ") + text + u'\n';
    if (log.write(line.toUtf8()) < 0)
        throw std::runtime_error("Cannot write " + file.toStdString() + ": " + log.errorString().toStdString());
}

} // namespace sys
