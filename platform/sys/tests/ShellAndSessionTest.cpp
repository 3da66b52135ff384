/*
 * Checks which documents and addresses are refused, how idle time is counted, and when a session
 * is remote. The idle case needs a running Qt application, as it sends its key event through it.
 */
#include "platform/sys/IdleTime.h"
#include "platform/sys/Shell.h"
#include "platform/sys/Workstation.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

namespace {

TEST(Shell, OpensOnlyExistingFilesAndWebAddresses)
{
    EXPECT_FALSE(sys::openDocument("/nonexistent/report.pdf"));
    EXPECT_FALSE(sys::openDocument("/tmp"));
    for (const char* address : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "", "smb://srv/x"})
        EXPECT_FALSE(sys::openWebAddress(address)) << address;
}

TEST(IdleTime, CountsFromTheLastInputEvent)
{
    sys::startIdleTracking();
    // Waits a little over a second because idleSeconds counts in seconds: 1.1 s must give at least
    // 1.
    QThread::msleep(1100);
    EXPECT_GE(sys::idleSeconds(), 1);
    QObject target;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(&target, &key);
    EXPECT_EQ(sys::idleSeconds(), 0);
}

TEST(Workstation, SecureShellLoginsCountAsRemote)
{
    const QByteArray saved = qgetenv("SSH_CONNECTION");
    const QByteArray savedClient = qgetenv("SSH_CLIENT");
    // Both variables are cleared in turn so the machine's own login cannot decide the result; they
    // are put back below because the whole process shares them.
    qunsetenv("SSH_CLIENT");
    qputenv("SSH_CONNECTION", "10.0.0.2 50000 10.0.0.1 22");
    EXPECT_TRUE(sys::isRemoteSession());
    qunsetenv("SSH_CONNECTION");
    EXPECT_FALSE(sys::isRemoteSession());  // the tests run on the offscreen platform
    if (!saved.isEmpty())
        qputenv("SSH_CONNECTION", saved);
    if (!savedClient.isEmpty())
        qputenv("SSH_CLIENT", savedClient);
    EXPECT_FALSE(sys::hostName().isEmpty());
}

} // namespace
