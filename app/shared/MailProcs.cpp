/*
 * Sends mail by the user's own SMTP server, by the Office 365 endpoint or through the desktop mail
 * program, and writes the log of sent mail. Both SMTP routes pass a settings function and a
 * message to one helper, which shows a failure and raises it again; the desktop route reports
 * failure by its return value instead. The login comes from the global gvUserMail and is read
 * afresh for each send. Sending does not write the log, so callers call LogEmailSent themselves.
 */
#include "app/shared/MailProcs.h"

#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/MailSecret.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"
#include "app/shared/SystemProcs.h"
#include "app/shared/UserMailSettings.h"
#include "platform/mail/DesktopMailClient.h"
#include "platform/mail/MailError.h"
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpClient.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QRegularExpression>

using platform::mail::MailError;
using platform::mail::MailErrorKind;
using platform::mail::MailMessage;
using platform::mail::SmtpSettings;

namespace {

// The settings are looked up at each call, and the trimming keeps stray blanks in the ini file out
// of host names and file paths.
QString installationSetting(const char* key)
{
    return sys::IniFile(InstallationIniFile())
        .readString(QString::fromLatin1(SettingsSection), QString::fromLatin1(key))
        .trimmed();
}

// The user's login, the password opened only for this send.
void addUserLogin(SmtpSettings& settings)
{
    settings.userName = gvUserMail.smtpLogin;
    // No value means that the sealed text could not be opened. A user with no stored password gets
    // an empty string instead, which passes the check below and is sent on as it is.
    const std::optional<QString> password = OpenMailPassword(gvUserMail.sealedSmtpPassword);
    if (!password)
        throw MailError(MailErrorKind::Login,
                        QStringLiteral("The stored mail password does not open with this installation's key."));
    settings.password = *password;
    // Set here so that both SMTP routes use the same certificate file.
    settings.caFile = installationSetting("SMTP_CA_FILE");
}

// The settings are read inside, so that a password that does not open fails like a refused login.
bool send(SmtpSettings (*settingsOf)(), const MailMessage& message)
{
    // The outcome is either true or an exception, never false, so callers of the SMTP functions
    // have to handle MailError and not just test the result.
    try {
        platform::mail::sendSmtpMail(settingsOf(), message);
    } catch (const MailError& error) {
        ui::ShowMessage(QStringLiteral("Failed!\r[%1] %2").arg(error.kindName(), error.message()));
        throw;
    }
    return true;
}

MailMessage messageOf(const QString& senderAddress, const QString& senderName, const QString& recipients,
                      const QString& subject, const QString& cc, const QString& bcc, const QString& body,
                      const QString& attachmentFile)
{
    // The values are matched to MailMessage by position, and its order differs from the
    // parameters': cc and bcc come before subject. All the values are strings, so a changed order
    // would still compile and put texts in the wrong fields.
    return {senderAddress, senderName, recipients, cc, bcc, subject, body, attachmentFile};
}

} // namespace

SmtpSettings UserSmtpSettings()
{
    SmtpSettings settings;
    settings.host = gvUserMail.smtpServer;
    settings.port = gvUserMail.smtpPort;
    addUserLogin(settings);
    return settings;
}

SmtpSettings Office365SmtpSettings()
{
    // The endpoint is built first; addUserLogin then fills in only the login, the password and the
    // certificate file, leaving host and port alone.
    SmtpSettings settings = SmtpSettings::submissionEndpoint(installationSetting("OFFICE365_SMTP_HOST"));
    addUserLogin(settings);
    return settings;
}

bool SendMailSmtp(const QString& senderAddress, const QString& senderName, const QString& recipients,
                  const QString& subject, const QString& cc, const QString& bcc, const QString& body,
                  const QString& attachmentFile)
{
    // UserSmtpSettings is passed as a function, not called here, so that its errors arise inside
    // send's try block.
    return send(UserSmtpSettings, messageOf(senderAddress, senderName, recipients, subject, cc, bcc, body, attachmentFile));
}

bool SendMailOffice365(const QString& senderAddress, const QString& senderName, const QString& recipients,
                       const QString& subject, const QString& cc, const QString& bcc, const QString& body,
                       const QString& attachmentFile)
{
    return send(Office365SmtpSettings, messageOf(senderAddress, senderName, recipients, subject, cc, bcc, body, attachmentFile));
}

bool SendMailOutlook(const QString& subject, const QString& recipients, const QString& cc, const QString& bcc,
                     const QString& attachmentFile, const QString& body)
{
    // The argument order differs from the SMTP functions: subject comes first, then recipients,
    // and the attachment comes before the body. The compiler cannot notice a mix-up among strings.
    try {
        // The sender's address and name stay empty, as this route takes no sender.
        platform::mail::openInDesktopMailClient(messageOf({}, {}, recipients, subject, cc, bcc, body, attachmentFile));
    } catch (const MailError& error) {
        ui::ShowMessage(error.message());
        // Unlike send, this ends the error here, so the caller must look at the result.
        return false;
    }
    return true;
}

bool LogEmailSent(const QString& sentFrom, const QString& sentTo, const QString& contactPerson,
                  const QString& acCode, const QString& ccAddress, const QString& reportType,
                  const QString& status, const QString& statusMessage)
{
    // Getting the connection and drawing the ID are inside the try as well, so a failure there
    // also ends as false and does not disturb the caller after its mail has gone.
    try {
        const QSqlDatabase db = SecondConnection();
        // The cuts count characters and must follow the column widths if the table changes. They
        // take no notice of address borders: a CC list of 60 characters keeps its first 50, which
        // may end in the middle of an address.
        ExecuteWithParams(db,
                          QStringLiteral("insert into EMAIL_SENTLOG (ID, SENT_ON, USER_ID, SENT_FROM, SENT_TO, "
                                         "CONTACT_PERSON, AC_CODE, CC_ADDRESS, REPORT_TYPE, STATUS, STATUS_MESSAGE) "
                                         "values (:ID, :SENT_ON, :USER_ID, :SENT_FROM, :SENT_TO, :CONTACT_PERSON, "
                                         ":AC_CODE, :CC_ADDRESS, :REPORT_TYPE, :STATUS, :STATUS_MESSAGE)"),
                          {{QStringLiteral("ID"), GetNextGenId(db, QStringLiteral("EMAIL_SENTLOG_ID"))},
                           {QStringLiteral("SENT_ON"), QDateTime::currentDateTime()},
                           {QStringLiteral("USER_ID"), gvUserID.left(20)},
                           {QStringLiteral("SENT_FROM"), sentFrom.left(50)},
                           {QStringLiteral("SENT_TO"), sentTo.left(150)},
                           {QStringLiteral("CONTACT_PERSON"), contactPerson.left(50)},
                           {QStringLiteral("AC_CODE"), acCode.left(8)},
                           {QStringLiteral("CC_ADDRESS"), ccAddress.left(50)},
                           {QStringLiteral("REPORT_TYPE"), reportType.left(30)},
                           {QStringLiteral("STATUS"), status.left(10)},
                           {QStringLiteral("STATUS_MESSAGE"), statusMessage.left(50)}});
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool MatchRegex(const QString& text, const QString& pattern)
{
    // A match anywhere is enough: the pattern "[0-9]+" accepts "ab12". A pattern meant for the
    // whole text needs its own anchors, as in "^[0-9]+$".
    const QRegularExpression expression(pattern);
    return expression.isValid() && expression.match(text).hasMatch();
}
