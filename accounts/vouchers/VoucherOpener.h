#pragma once
// Opens an accounting voucher from a report, statement or list in the screen that shows its type,
// through the main window's voucher opener; a screen that opens without a voucher of its own is
// then shown this one (screens that can carry the invokable ShowVoucherOf(tranNo, voucherNo)).
#include <QString>

// False when no screen opened for it (no main window, refused, another year (otherYearText), or a
// type no screen shows).
bool OpenAccountsVoucher(int tranCode, int tranNo, int voucherNo, const QString& otherYearText);
