#pragma once
// A user's mail logon password (USERS.LOGONPASSWORD) is kept sealed with the installation's key,
// never in the clear: the program must send it on to the mail server, so it cannot be hashed.
// The key lives in "ZENTUS.key" in the shared folder's "System" folder, so that every workstation
// and every user of the installation opens what another sealed. It is made on first use, readable
// by its owner and the folder's group only: give the installation's users that group.
#include <QString>

#include <optional>

QString MailKeyFile();
// The stored form of a password; an empty password stays empty (none stored).
QString SealMailPassword(const QString& plain);
// The password of a stored form; nothing when it does not open with this installation's key.
std::optional<QString> OpenMailPassword(const QString& stored);
