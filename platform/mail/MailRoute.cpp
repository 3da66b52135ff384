/*
 * Chooses the route from its two arguments alone; the comparison is exact, so "y" or an empty
 * setting is handled like "O".
 */
#include "platform/mail/MailRoute.h"

namespace platform::mail {

MailRoute mailRoute(const QString& useMailClient, MailKind kind)
{
    const bool preview = kind == MailKind::ReportPreview;
    if (useMailClient == u"Y")
        return MailRoute::DesktopClient;
    if (useMailClient == u"N")
        return preview ? MailRoute::SystemMailClient : MailRoute::UserSmtp;
    // "O" and any other value.
    return preview ? MailRoute::ReportEngineSmtp : MailRoute::SubmissionSmtp;
}

} // namespace platform::mail
