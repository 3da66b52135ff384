/*
 * Prepares the Customer search dialog when a session is announced, provided the consignee lookup
 * is open. The key returned by the subscription is kept so that the destructor can end the
 * callbacks before it frees the prepared dialogs.
 */
#include "shipping/masters/CustomerSearch.h"

#include "app/shared/SessionEvents.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/nSearch.h"

TCustomerSearch::TCustomerSearch(QObject* parent) : QObject(parent)
{
    sessionKey_ = SubscribeSession([](const SessionValues&) {
        TdmShippingLkp& lookups = dmShippingLkp();
        // A company without the shipping package has no customers to search.
        if (lookups.qryConsigneeL.Active())
            CreateSearchDialog(QStringLiteral("Customer"), lookups.qryConsigneeL, QStringLiteral("SHIPCUSTKEY"), false,
                               false, false);
    });
}

TCustomerSearch::~TCustomerSearch()
{
    UnsubscribeSession(sessionKey_);
    FreeSearchDialogs();
}
