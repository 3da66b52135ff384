#pragma once
// Sending documents by mail for the signed-in user (gvUserMail) and the log of sent mail.
// Recipients, CC and BCC are texts of one or more addresses separated by commas.
//
// Installation settings (ZENTUS.ini, section Settings):
//   OFFICE365_SMTP_HOST  the Office 365 submission endpoint, "host" or "host:port" (587 when
//                        no port is given); no built-in value
//   SMTP_CA_FILE         a file of certificates to trust for the mail servers instead of the
//                        system's (a company's own certificate authority); empty: the system's
#include <QString>

namespace platform::mail {
struct MailMessage;
struct SmtpSettings;
}

// The user's own server: MAILSERVER, MAILSERVER_PORT (25 when unreadable), LOGONUSING and the
// LOGONPASSWORD opened in memory. Throws MailError (Login) when the stored password does not open
// with this installation's key.
platform::mail::SmtpSettings UserSmtpSettings();
// The installation's Office 365 endpoint with the user's login.
platform::mail::SmtpSettings Office365SmtpSettings();

// True when sent. A failure is shown as "Failed!\r[class] message" and raised again; an
// attachment file that does not exist is left out.
bool SendMailSmtp(const QString& senderAddress, const QString& senderName, const QString& recipients,
                  const QString& subject, const QString& cc, const QString& bcc, const QString& body,
                  const QString& attachmentFile);
bool SendMailOffice365(const QString& senderAddress, const QString& senderName, const QString& recipients,
                       const QString& subject, const QString& cc, const QString& bcc, const QString& body,
                       const QString& attachmentFile);
// Opens the mail in the desktop mail program (xdg-email); true when it was handed over. A
// failure (a missing attachment file among them) shows its message and returns false.
bool SendMailOutlook(const QString& subject, const QString& recipients, const QString& cc, const QString& bcc,
                     const QString& attachmentFile, const QString& body);

// One EMAIL_SENTLOG row on the second connection; texts longer than their column are cut to it.
// False on any failure, without a message.
bool LogEmailSent(const QString& sentFrom, const QString& sentTo, const QString& contactPerson,
                  const QString& acCode, const QString& ccAddress, const QString& reportType,
                  const QString& status, const QString& statusMessage);

// True when the regular expression (PCRE syntax) matches somewhere in the text; false for a
// pattern that does not compile.
bool MatchRegex(const QString& text, const QString& pattern);
