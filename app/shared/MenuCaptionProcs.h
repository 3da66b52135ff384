#pragma once
// Menu captions, form numbers and session lookups (accounts connection).
#include <QString>

class QWidget;

// The caption the company gives its salesman master (MODULES, package "AC", form 108);
// "Salesman" when it has none.
QString GetSalesmanCaption();
// The form number of the package's menu item with that caption (compared in upper case); 0 when
// none.
int GetFormNo(const QString& pkgCode, const QString& formDescription);
// Reopens the login data module's signatories (cdsSignatories) on the signed-in user (gvUserID),
// for reports that print the signature. Without the module there is nothing to open.
void GetUserSignature();
// Payroll timesheets are switched on (TIMESHEET_ENABLED 1 in the first E_SETTINGS row); false
// when there is no row or the database cannot tell.
bool IsTimesheetEnabled();
// The caption of a voucher screen: the voucher type's name, fifteen blanks, "[Company - " +
// company code + "] [Fin. Year -" + the financial year's text + "]".
QString TranFormCaption(const QString& voucherTypeName, const QString& companyCode, const QString& finYearText);
// Captions the screen for the voucher type of the accounting module, the open company
// (gvCompanyCode) and the financial year current in the login data module.
void SetTranFormCaption(QWidget& form, const QString& voucherTypeName);
