/*
 * Gives the voucher screens their link for copying a voucher to its template, in three steps:
 * AddLink builds it hidden, MayAddShown tells whether it applies to the voucher on screen, and
 * AddShownVoucher asks and runs the copy. The screen has to set the visibility itself.
 */
#include "accounts/vouchers/RecurringVoucherLink.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace recurring {

QLabel* AddLink(QPushButton* after, const std::function<void()>& onClick)
{
    QWidget* bar = after->parentWidget();
    auto* link = new QLabel(QStringLiteral("<a href=\"#\">Add to Recurring Voucher</a>"), bar);
    link->setObjectName(QStringLiteral("lblRecurringVoucher"));
    link->setVisible(false);
    // The cast is unchecked: the button's parent must be laid out by a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(bar->layout());
    layout->insertWidget(layout->indexOf(after) + 1, link);
    QObject::connect(link, &QLabel::linkActivated, link, [onClick] { ui::Guarded(onClick); });
    return link;
}

bool MayAddShown(const platform::db::ClientDataSet& header, bool editing)
{
    // Tested before the fields below are read, so a closed or empty header set just gives false.
    if (editing || !header.Active() || header.IsEmpty())
        return false;
    const QString module = header.FieldByName(QStringLiteral("MODULECODE")).AsString().trimmed();
    return header.FieldByName(QStringLiteral("TRAN_STATUS")).AsString() == QLatin1String("A") &&
           (module.isEmpty() || module == QLatin1String("A"));
}

bool AddShownVoucher(TdmAccounts& dm, CopyLayout layout)
{
    // Thrown before the question and outside the try, so this refusal reaches the caller, while a
    // failed copy is shown here and returns false.
    if (!gvCanEdit)
        throw InitError(QStringLiteral("Edit access denied."));
    if (!ui::ConfirmYesNo(AddQuestion))
        return false;
    const int tranNo = dm.cdsTranHdrTrans.FieldByName(QStringLiteral("TRAN_NO")).AsInteger();
    try {
        AddToRecurringVoucher(AccountsConnection(), tranNo, layout, dm.AC_ActiveFinYrCode(), gvUserID);
    } catch (const std::exception& error) {
        // Nothing was written: the user is told, not left believing it was added.
        ui::ShowInformation(QString::fromUtf8(error.what()));
        return false;
    }
    return true;
}

} // namespace recurring
