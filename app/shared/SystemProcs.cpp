/*
 * Gives the screens one place for process, service, workstation and log calls, most of them handed
 * straight to the sys functions. The logic of its own lies in normalising the version, letting a
 * command-line switch override session detection, simulating a key press and locating the
 * installation folder. That folder is shared state: InstallationIniFile builds on
 * InstallationFolder, so SetInstallationFolder has to run before the first path is asked for.
 */
#include "app/shared/SystemProcs.h"

#include "app/shared/Globals.h"
#include "platform/sys/ErrorLog.h"
#include "platform/ui/Messages.h"
#include "platform/sys/IdleTime.h"
#include "platform/sys/Process.h"
#include "platform/sys/Workstation.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

bool RunProgram(const QString& program, const QStringList& arguments)
{
    return sys::startDetached(program, arguments);
}

// Reports only whether the program started; one that started and then ended with an error still
// gives true.
bool RunProgramAndWait(const QString& program, const QStringList& arguments)
{
    return sys::runAndWait(program, arguments).started;
}

bool StopService(const QString& machineName, const QString& serviceName)
{
    return sys::stopService(machineName, serviceName);
}

QString GetAppVersion()
{
    QStringList numbers = QStringLiteral(ZENTU_VERSION).split(u'.', Qt::SkipEmptyParts);
    if (numbers.isEmpty())
        return {};
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.mid(0, 4).join(u'.');
}

int IsProcessRunning(const QString& executableName)
{
    return sys::countRunningProcesses(executableName);
}

namespace {

// The value of the "Session" switch: appended after ":" or "=", or the next argument.
QString sessionSwitch()
{
    const QStringList arguments = QCoreApplication::arguments();
    // Starts at 1 because argument 0 is the program itself.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString argument = arguments[i];
        if (!argument.startsWith(u'-') && !argument.startsWith(u'/'))
            continue;
        argument.remove(0, argument.startsWith(QStringLiteral("--")) ? 2 : 1);
        if (!argument.startsWith(QStringLiteral("Session"), Qt::CaseInsensitive))
            continue;
        // Skips the 7 letters of "Session": "/session:Remote" leaves ":Remote" and returns
        // "Remote". Any other continuation, as in "-SessionX", is a different switch and the
        // search goes on.
        const QString rest = argument.mid(7);
        if (rest.isEmpty())
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (rest.startsWith(u':') || rest.startsWith(u'='))
            return rest.mid(1);
    }
    return {};
}

} // namespace

// True means remote. A switch value other than Remote or Local, or none, falls through to
// detection.
bool GetSessionType()
{
    const QString forced = sessionSwitch();
    if (forced.compare(QStringLiteral("Remote"), Qt::CaseInsensitive) == 0)
        return true;
    if (forced.compare(QStringLiteral("Local"), Qt::CaseInsensitive) == 0)
        return false;
    return sys::isRemoteSession();
}

int GetIdleSeconds()
{
    return sys::idleSeconds();
}

// Does nothing when no widget has the focus. The text is supplied because input widgets may read
// it rather than the key code.
void PressKey(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        return;
    QString text;
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        text = QStringLiteral("\r");
    else if (key == Qt::Key_Tab)
        text = QStringLiteral("\t");
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    // sendEvent returns only after the widget has handled the press, so the event can live on the
    // stack.
    QCoreApplication::sendEvent(target, &press);
    // The press may have moved the focus; the release goes where the focus is now.
    if (QWidget* now = QApplication::focusWidget()) {
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QCoreApplication::sendEvent(now, &release);
    }
}

QString GetPcName()
{
    // Looked up at the first call and kept for the run.
    static const QString name = sys::hostName();
    return name;
}

QString GetLocalIp()
{
    return sys::localIPv4();
}

void LogError(const QString& text)
{
    sys::appendErrorLog(sys::errorLogFile(), text);
}

void ShowNoRecordsFound()
{
    ui::ShowInformation(QStringLiteral("Sorry !!! No Records Found."));
}

QString GetReleaseNotesFile(const QString& editionCode)
{
    if (editionCode == u"ZENTUS" || editionCode == u"ZENTUSP" || editionCode == u"ZENTUSDS")
        return QStringLiteral("Zentu Shipping Release Notes.rtf");
    return {};
}

namespace {

// A function-local static is created at first use, so it doesn't depend on the initialisation
// order of other globals.
QString& installationFolder()
{
    static QString folder;
    return folder;
}

} // namespace

void SetInstallationFolder(const QString& folder)
{
    installationFolder() = folder;
}

QString InstallationFolder()
{
    // An empty folder means unset and falls back to the program's own directory.
    return installationFolder().isEmpty() ? QCoreApplication::applicationDirPath() : installationFolder();
}

QString InstallationIniFile()
{
    // Needs gvEditionCode set first: folder "/opt/app" and edition "ZENTUS" give
    // "/opt/app/ZENTUS.ini".
    return InstallationFolder() + u'/' + gvEditionCode + QStringLiteral(".ini");
}
