/*
 * Calls showFirstTime on window activation until it has set opened_, and gives the sets back only
 * once the close was accepted.
 */
#include "accounts/vouchers/VoucherScreen.h"

#include "platform/ui/Messages.h"

#include <QCloseEvent>

bool TAcVoucherScreen::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !opened_)
        ui::Guarded([this] { showFirstTime(); });
    return TAcBaseTransForm::event(event);
}

void TAcVoucherScreen::closeEvent(QCloseEvent* event)
{
    TAcBaseTransForm::closeEvent(event);
    if (event->isAccepted())
        releaseSets();
}
