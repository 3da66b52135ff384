/*
 * Holds the session's mail settings and builds such a record from the current row of a users
 * dataset, with the password as stored, still sealed.
 */
#include "app/um/UserMailSettings.h"

#include "platform/db/ClientDataSet.h"

UserMailSettings gvUserMail;

UserMailSettings MailSettingsOf(const platform::db::ClientDataSet& users)
{
    const auto text = [&](const char* field) { return users.FieldByName(QLatin1String(field)).AsString(); };
    // Kept as a field because NULL must become 25.
    const platform::db::Field& port = users.FieldByName(QStringLiteral("MAILSERVER_PORT"));
    return {text("EMAILADDRESS"),
            text("MAILSERVER"),
            text("LOGONUSING"),
            text("LOGONPASSWORD"),
            users.FieldByName(QStringLiteral("AUTHENTICATIONREQUIRED")).AsInteger() == 1,
            port.IsNull() ? 25 : port.AsInteger(),
            text("USE_MAILCLIENT")};
}
