#pragma once
// Programs, the workstation, the error log and the program's own version and edition files.
#include "app/shared/Globals.h"

#include <QString>
#include <QStringList>
#include <Qt>

// Starts the program with its arguments without waiting; true when the process was created.
bool RunProgram(const QString& program, const QStringList& arguments);
// Starts the program without a window and waits for it while the screens stay responsive;
// true when it was started.
bool RunProgramAndWait(const QString& program, const QStringList& arguments);
// Stops a system service (an empty machine name is this computer); true when it has stopped.
bool StopService(const QString& machineName, const QString& serviceName);
// The program's version as four numbers joined by points.
QString GetAppVersion();
// Running processes whose executable file name or full path equals the name, ignoring case.
int IsProcessRunning(const QString& executableName);
// True in a remote session; the command-line switch "-Session:Remote" (or "Local", also
// "/Session Remote" or "-Session=Remote") decides instead when given.
bool GetSessionType();
// Seconds since the user's last key or mouse input in the program.
int GetIdleSeconds();
// Presses and releases the key on the widget that has the focus (Enter, Tab, arrows ...).
void PressKey(Qt::Key key);
// The computer's name, read once and kept for the run.
QString GetPcName();
// The last IPv4 address of the computer's own name; empty when it does not resolve.
QString GetLocalIp();
// Appends "dd/mm/yy hh:nn am/pm: " and the text to "Error.txt" in the program's folder.
// Throws std::runtime_error when the file cannot be written.
void LogError(const QString& text);
// Information box "Sorry !!! No Records Found.".
void ShowNoRecordsFound();
// Release-notes file of an edition: "Zentu Shipping Release Notes.rtf" for the shipping ones
// ("ZENTUS", "ZENTUSP", "ZENTUSDS"); empty for the families this program does not ship.
QString GetReleaseNotesFile(const QString& editionCode = gvEditionCode);
// The installation's INI file beside the program, named after the edition code.
QString InstallationIniFile();
// The installation's folder, where its INI file sits and where files brought along with the
// program are found ("Upgrade.cds", the release notes): the program's folder unless set (an empty
// folder returns to it). Tests that start the whole program give each run its own.
QString InstallationFolder();
void SetInstallationFolder(const QString& folder);
