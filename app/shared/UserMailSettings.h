#pragma once
// The signed-in user's mail settings as the session keeps them (from the user's USERS row, read
// at sign-in and again when the user manager saves the user's own row). The logon password stays
// in its sealed stored form here; whoever sends opens it just before.
#include <QString>

class QSqlRecord;

namespace platform::db {
class ClientDataSet;
}

struct UserMailSettings
{
    QString emailAddress;
    QString smtpServer;
    QString smtpLogin;
    QString sealedSmtpPassword;
    bool useSsl = false;
    int smtpPort = 25;  // 25 when the column cannot be read
    QString mailRoute;  // "Y" local mail client, "N" SMTP, "O" Office 365
};

extern UserMailSettings gvUserMail;

// The settings of the users dataset's current row.
UserMailSettings MailSettingsOf(const platform::db::ClientDataSet& users);
// The settings of a USERS row as a query returned it; a column an older database lacks reads empty.
UserMailSettings MailSettingsOf(const QSqlRecord& user);
