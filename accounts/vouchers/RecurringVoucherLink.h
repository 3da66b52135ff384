#pragma once
// The link "Add to Recurring Voucher" of the journal and invoice screens: shown while a saved,
// active voucher of the accounts themselves is browsed; it asks, then copies the voucher on screen
// into its recurring-voucher template (RecurringVoucherCopy.h), showing any refusal.
#include "accounts/vouchers/RecurringVoucherCopy.h"

#include <functional>

class QLabel;
class QPushButton;
class TdmAccounts;

namespace platform::db {
class ClientDataSet;
}

namespace recurring {

// The link, placed in the button bar after the button; its click runs guarded.
QLabel* AddLink(QPushButton* after, const std::function<void()>& onClick);
bool MayAddShown(const platform::db::ClientDataSet& header, bool editing);
// The link's click on the voucher of the module's header set; true when it was copied.
bool AddShownVoucher(TdmAccounts& dm, CopyLayout layout);

} // namespace recurring
