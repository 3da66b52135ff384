/*
 * Asks Qt and the environment about the machine and the session anew at each call, keeping no
 * result.
 */
#include "platform/sys/Workstation.h"

#include <QGuiApplication>
#include <QHostAddress>
#include <QHostInfo>
#include <QSysInfo>

namespace sys {

QString hostName()
{
    return QSysInfo::machineHostName();
}

QString localIPv4()
{
    QString last;
    // This lookup blocks until the resolver answers, so a slow name server holds up the caller.
    const QList<QHostAddress> addresses = QHostInfo::fromName(QHostInfo::localHostName()).addresses();
    for (const QHostAddress& address : addresses)
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            last = address.toString();
    return last;
}

bool isRemoteSession()
{
    if (!qEnvironmentVariableIsEmpty("SSH_CONNECTION") || !qEnvironmentVariableIsEmpty("SSH_CLIENT"))
        return true;
    // The name is empty until a QGuiApplication exists; before that only the variables above can
    // give true.
    return QGuiApplication::platformName() == u"vnc";
}

} // namespace sys
