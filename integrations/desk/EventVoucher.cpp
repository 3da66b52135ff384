#include "integrations/desk/EventVoucher.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/FormHost.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QSqlQuery>

namespace {

// The screen that shows a voucher of the type; empty for a type no screen shows.
QString voucherScreen(int tranCode)
{
    switch (tranCode) {
    case 1: case 2: case 10: case 11: case 13: case 14: case 15: case 17: case 21: case 22:
        return QStringLiteral("TSalesInvForm");
    case 3: case 4: case 12: case 16:
        return QStringLiteral("TReceiptForm");
    case 5: case 7: case 19:
        return QStringLiteral("TJvForm");
    default:
        return {};
    }
}

} // namespace

bool OpenEventVoucher(int acid)
{
    QSqlQuery row = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT TRAN_CODE, VOUCHER_NO, VOUCHER_DATE FROM TRANHEAD WHERE TRAN_NO = ?"), {acid});
    if (!row.next())
        return false;
    const int tranCode = row.value(0).toInt();
    const int voucherNo = row.value(1).toInt();
    TdmAccounts& accounts = dmAccounts();
    if (!accounts.GetPeriod(row.value(2).toDate())) {
        ui::ShowInformation(QStringLiteral("This Transaction not in the Current Financial Year!"));
        return false;
    }
    const QString screen = voucherScreen(tranCode);
    if (screen.isEmpty() || !Host())
        return false;
    const bool receipt = screen == QLatin1String("TReceiptForm");
    if (receipt && gvReceiptScreens > 0)
        return false;
    accounts.SetAC_ActiveTranCode(tranCode);
    accounts.GetTranControlDefaults(tranCode);
    const QString caption = accounts.cdsTranCtrlDef.Active() && !accounts.cdsTranCtrlDef.IsEmpty()
                                ? accounts.cdsTranCtrlDef.FieldByName(QStringLiteral("TRAN_NAME_AC")).AsString().trimmed()
                                : QString();
    gvFormCaption = caption;
    if (receipt)
        gvTranCode = tranCode;
    QWidget* opened = Host()->CreateForm(screen, FormSender::control(caption, 0),
                                         QString::number(tranCode) + QLatin1Char('#') + QString::number(voucherNo));
    if (opened && receipt)
        ++gvReceiptScreens;
    return opened != nullptr;
}

bool IsAccountsReminderEvent(int eventId)
{
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT COUNT(*) FROM REMINDERUSERS U JOIN REMINDER R ON R.REM_ID = U.REM_ID "
                                                    "WHERE U.SCHEDULER_ID = ? AND R.PROGCODE = 'AC'"),
                                     {eventId})
               .toInt() > 0;
}
