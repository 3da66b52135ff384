#pragma once
// Which transport a user's mail takes, from the user's mail setting ("Y" local mail client,
// "N" SMTP, "O" Office 365) and the kind of send. Reports mailed from the preview go through the
// report engine's mail routes; documents sent in a run (statements, payslips) through the
// senders of this library.
#include <QString>

namespace platform::mail {

enum class MailKind {
    ReportPreview,  // one report mailed from the preview
    DirectSend,     // documents printed to PDF and mailed one by one in a run
};

enum class MailRoute {
    DesktopClient,     // the desktop mail program (openInDesktopMailClient)
    SystemMailClient,  // the system's mail interface; on this platform also the desktop mail program
    ReportEngineSmtp,  // the report engine's own SMTP sending
    UserSmtp,          // sendSmtpMail through the user's own server
    SubmissionSmtp,    // sendSmtpMail through the installation's Office 365 submission endpoint
};

MailRoute mailRoute(const QString& useMailClient, MailKind kind);

} // namespace platform::mail
