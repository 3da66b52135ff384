#include "accounts/vouchers/VoucherOpener.h"

#include "app/shared/FormHost.h"

#include <QList>
#include <QMetaObject>
#include <QWidget>

bool OpenAccountsVoucher(int tranCode, int tranNo, int voucherNo, const QString& caption)
{
    FormHost* host = Host();
    if (!host || tranCode <= 0 || tranCode >= 100)
        return false;
    // Voucher entries of the menu are numbered 1000 + the transaction code.
    const int formNo = 1000 + tranCode;
    QWidget* before = host->CurrentPage();
    host->OpenMenuForm(QStringLiteral("AC"), FormSender::control(caption, formNo), formNo);
    QWidget* page = host->CurrentPage();
    if (!page || page == before)
        return false;
    // The page of the tab holds the screen.
    QList<QWidget*> candidates = page->findChildren<QWidget*>();
    candidates.prepend(page);
    for (QWidget* screen : candidates)
        if (screen->metaObject()->indexOfMethod("ShowVoucherOf(int,int)") >= 0)
            return QMetaObject::invokeMethod(screen, "ShowVoucherOf", Qt::DirectConnection, Q_ARG(int, tranNo),
                                             Q_ARG(int, voucherNo));
    return false;
}
