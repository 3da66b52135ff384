#pragma once
// From a menu click to a screen: the router picks the package's dispatcher, the dispatcher maps the
// form number to a screen class and an extra text, enforces the rules that allow one screen of a
// kind at a time, and asks the host to open it. No screen opens unless the user may view its form.
#include "app/shared/FormHost.h"

#include <QString>

#include <optional>

#include "app/shared/SingleInstance.h"


struct FormTarget
{
    QString frmClass;
    QString extra;
};

// The tables of the dispatchers.
std::optional<FormTarget> ShippingFormTarget(int formNo);
std::optional<FormTarget> PayrollFormTarget(int formNo);
// Accounts forms up to 1000 (masters, reports, other processes, analyses).
std::optional<FormTarget> AccountsFormTarget(int formNo);
// Accounts vouchers by transaction code; receipts and payments take the newer screen when asked.
std::optional<FormTarget> AccountsVoucherTarget(int tranCode, bool newReceiptForm);
// The screen that shows a given voucher of a transaction code and its extra text (code "#"
// voucher number for the screens that load the voucher named there); none for codes whose
// vouchers have no such screen.
std::optional<FormTarget> GivenVoucherTarget(int tranCode, int voucherNo, bool newReceiptForm);
// Opens a given voucher of a report's row as a click on the voucher type's menu item would, and
// on that voucher: refused for another financial year than the open one (otherYearText), and
// for a second receipt screen of the older kind. Returns the screen or null.
QWidget* OpenGivenVoucher(FormHost& host, int tranCode, int voucherNo, int finYrCode, const QString& otherYearText);

// The click handler of every generated menu item: decodes the Tag and routes it.
void OnMenuItemClick(FormHost& host, const FormSender& sender);
void DispatchMenuItem(FormHost& host, const QString& package, const FormSender& sender, int formNo);
void OpenAccountsForm(FormHost& host, const FormSender& sender, int formNo);
void OpenShippingForm(FormHost& host, const FormSender& sender, int formNo);
void OpenPayrollForm(FormHost& host, const FormSender& sender, int formNo);

// Launchers.
void OpenModuleSettings(FormHost& host, const QString& package, const FormSender& sender, int formNo);
void OpenQuickView(FormHost& host, const QString& package, const FormSender& sender, int formNo);
void OpenBalanceUpdate(FormHost& host, const QString& package, const FormSender& sender, int formNo);
void OpenThingsToDo(FormHost& host, const QString& package);
