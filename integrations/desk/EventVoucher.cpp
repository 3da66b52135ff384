/*
 * Looks up in the accounts database what stands behind a calendar event: its voucher, the kind of
 * its reminder, or the attached file. Nothing is kept here between calls.
 */
#include "integrations/desk/EventVoucher.h"

#include "accounts/core/DocumentFiles.h"
#include "accounts/core/Reminders.h"
#include "app/shared/FormHost.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

#include <QSqlQuery>

bool OpenEventVoucher(int acid)
{
    QSqlQuery row = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT TRAN_CODE, VOUCHER_NO, FIN_YR_CODE FROM TRANHEAD WHERE TRAN_NO = ?"), {acid});
    // An ACID without a TRANHEAD row and an absent main window both end in a plain false, without
    // a message.
    if (!row.next() || !Host())
        return false;
    return Host()->OpenVoucher(row.value(0).toInt(), row.value(1).toInt(), row.value(2).toInt(),
                               QStringLiteral("This Transaction not in the Current Financial Year!")) != nullptr;
}

bool IsAccountsReminderEvent(int eventId)
{
    // An event that no reminder refers to gives a count of 0 and so false.
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT COUNT(*) FROM REMINDERUSERS U JOIN REMINDER R ON R.REM_ID = U.REM_ID "
                                                    "WHERE U.SCHEDULER_ID = ? AND R.PROGCODE = 'AC'"),
                                     {eventId})
               .toInt() > 0;
}

QString OpenEventAttachment(int eventId)
{
    const std::optional<ReminderAttachment> file = ReminderStore(AccountsConnection()).attachmentOfEvent(eventId);
    if (!file)
        return {};
    return ViewedAttachments().Show(file->fileName, file->contents);
}
