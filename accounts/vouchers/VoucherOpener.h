#pragma once
// Opens an accounting voucher from a report, statement or list in the screen that shows its type:
// through the accounts menu's dispatcher (the user's view right, one receipt screen at a time, the
// type's own caption on the tab), then the screen shows that voucher. Screens that can show a
// given voucher carry the invokable ShowVoucherOf(tranNo, voucherNo).
#include <QString>

// False when no screen opened for it (no main window, no right, refused, or a type no screen shows).
bool OpenAccountsVoucher(int tranCode, int tranNo, int voucherNo, const QString& caption);
