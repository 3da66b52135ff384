/*
 * Builds a user's mail settings from a dataset's current row or a query record. Each overload
 * wraps its source in a lookup that returns an empty QVariant for an absent column, so
 * settingsFrom needs no knowledge of the source.
 */
#include "app/shared/UserMailSettings.h"

#include "platform/db/ClientDataSet.h"

#include <QSqlRecord>
#include <QVariant>
#include <functional>

// Shared by the whole program; the MailSettingsOf functions return their result and do not fill
// it.
UserMailSettings gvUserMail;

namespace {

// One reading of the columns serves the dataset and the query row.
UserMailSettings settingsFrom(const std::function<QVariant(const QString&)>& column)
{
    const auto text = [&](const char* name) { return column(QLatin1String(name)).toString().trimmed(); };
    bool portRead = false;
    const int port = column(QStringLiteral("MAILSERVER_PORT")).toInt(&portRead);
    // Filled by position, so the order must follow the struct's fields. A null or non-numeric port
    // becomes 25, the standard SMTP port, while a stored 0 stays 0.
    return {text("EMAILADDRESS"),
            text("MAILSERVER"),
            text("LOGONUSING"),
            text("LOGONPASSWORD"),
            column(QStringLiteral("AUTHENTICATIONREQUIRED")).toInt() == 1,
            portRead ? port : 25,
            text("USE_MAILCLIENT")};
}

} // namespace

UserMailSettings MailSettingsOf(const platform::db::ClientDataSet& users)
{
    return settingsFrom([&users](const QString& name) {
        const platform::db::Field* field = users.FindField(name);
        return field && !field->IsNull() ? field->Value() : QVariant();
    });
}

UserMailSettings MailSettingsOf(const QSqlRecord& user)
{
    return settingsFrom([&user](const QString& name) { return user.contains(name) ? user.value(name) : QVariant(); });
}
