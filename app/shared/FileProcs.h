#pragma once
// Files and folders of the user and the machine.
#include <QString>
#include <QtGlobal>

// The temporary folder, with a trailing "/".
QString GetTempDir();
// The user's documents folder; its sub-folder "Zentu" is created when missing.
QString GetDocumentsFolder();
// Size in bytes; -1 when the file cannot be read.
qint64 GetFileSizeByName(const QString& fileName);
// Opens the file with its associated program; false when that fails.
bool ShellOpenDocument(const QString& fileName);
// Hands a file the program wrote for the user to its associated program; when none takes it, the
// user is told where the file is. False in that case.
bool HandOverWrittenFile(const QString& fileName);
// Double quotes become "%22"; then the address opens in the default browser. Only http, https
// and mailto addresses are opened (false otherwise).
bool OpenUrl(const QString& address);
// Copies a file, a folder or the files matching a mask, replacing what is there; true when it succeeded.
bool CopyFolder(const QString& source, const QString& destination);
// Deletes the matching files of the folder; true when it succeeded.
bool DeleteFiles(const QString& folder, const QString& mask);
