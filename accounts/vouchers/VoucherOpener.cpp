#include "accounts/vouchers/VoucherOpener.h"

#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

bool OpenAccountsVoucher(int tranCode, int tranNo, int voucherNo, const QString& otherYearText)
{
    FormHost* host = Host();
    if (!host)
        return false;
    QWidget* page = host->OpenVoucher(tranCode, voucherNo, gvFinYrCode, otherYearText);
    if (!page)
        return false;
    // Screens opened without a voucher of their own (the receipt with allocation, the expense
    // sheet) are shown the one asked for.
    if (!page->property("Hint").toString().isEmpty())
        return true;
    QList<QWidget*> candidates = page->findChildren<QWidget*>();
    candidates.prepend(page);
    for (QWidget* screen : candidates)
        if (screen->metaObject()->indexOfMethod("ShowVoucherOf(int,int)") >= 0)
            return QMetaObject::invokeMethod(screen, "ShowVoucherOf", Qt::DirectConnection, Q_ARG(int, tranNo),
                                             Q_ARG(int, voucherNo));
    return true;
}
