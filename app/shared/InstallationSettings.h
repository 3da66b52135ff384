#pragma once
// The installation's settings: "ZENTUS.ini" beside the program (InstallationIniFile), section
// "Settings". Start-up reads it once; the server-settings dialog fills the folders of a new
// installation.
//
//   key             when absent or empty                            kept in
//   InvDetails      empty                                           gvInvDetails ("Y": invoice detail lines)
//   IBDBFILE_PATH   the server-settings dialog                      gvDBPath (folder, server:folder or
//                                                                   server/port:folder)
//   SHARE_NAME      the server-settings dialog                      gvShareName
//   DATE_FORMAT     the system's short date format, written back    gvDateFormat
//   Version         empty; the running version is written back      gvIniVersion (the value read)
//                   when it differs
//   DATE_SEPARATOR  the system's date separator, written back;      gvDateSeparator
//                   only its first character counts
//   LOCATION_ID     "1"                                             gvLocationID
//   CHANGE_COMPANY  "YES"                                           gvChangeCompany (exactly "YES")
#include <QString>

#include <functional>

namespace sys {
class IniFile;
}

extern QString gvDBPath;
extern QString gvShareName;
extern QString gvDateFormat;     // date format text of the settings file ("dd/mm/yyyy")
extern QChar gvDateSeparator;
extern QString gvIniVersion;
extern QString gvLocationID;
extern bool gvChangeCompany;
extern bool gvInvDetails;

inline constexpr const char* SettingsSection = "Settings";

// The server-settings dialog's interface (ShowServerSettings): the four values go in and come
// back changed; true when the user confirmed.
using ServerSettingsPrompt = std::function<bool(QString& serverName, QString& databasePath, QString& sharedPath,
                                                bool terminateOnCancel, QString& dateFormat)>;

// The system's short date format and its separator, the defaults of a new installation.
QString SystemDateFormat();
QChar SystemDateSeparator();

// "-" when the format contains "-", else "." when it contains ".", else "/".
QChar DateSeparatorOf(const QString& dateFormat);
// The settings file's date format ("dd/mm/yyyy") as a Qt date format ("dd/MM/yyyy"); loading the
// settings makes it the program's date format.
QString QtDateFormat(QString format);
// server + ":" + folder when a server is given, else the folder.
QString DatabaseLocation(const QString& serverName, const QString& databasePath);

// The server-settings dialog's suggestions for the shared folder: the program's folder without
// its sub-folder "Bin" (five characters from the first "/Bin", or "\Bin", are removed), and the
// share "Zentu" of a server, "//" + server + "/Zentu".
QString DefaultSharedPath(const QString& programFolder);
QString SharedPathOfServer(const QString& serverName);

// Start-up: reads every key with its default and write-back. When either folder is missing the
// dialog is asked with an empty server name; false when it is not confirmed (start-up ends).
// runningVersion is the program's version.
bool LoadInstallationSettings(sys::IniFile& ini, const QString& runningVersion, const ServerSettingsPrompt& prompt);

// The dialog path, shared by start-up and the sign-in window's settings command: asks the dialog
// with the server name and the current folders and date format; after "Ok" sets gvDBPath,
// gvShareName, the date format and separator, and writes IBDBFILE_PATH, SHARE_NAME,
// DATE_FORMAT, DATE_SEPARATOR, LOCATION_ID and CHANGE_COMPANY = "YES". False when not confirmed
// (nothing is written).
bool AskServerSettings(sys::IniFile& ini, const QString& serverName, bool terminateOnCancel,
                       const ServerSettingsPrompt& prompt);
