#pragma once
// What the menu dispatchers ask of the rest of the program: the user's rights and the state of
// the data modules that decide whether a second screen of a kind may open. The rights procedures
// and the financial-year procedures answer by default; each data module plugs its own answer in
// when it is created, and tests replace single members.
#include <QString>

#include <functional>

struct DispatchServices
{
    // Rights (the rights procedures): the user's group for a package, the five flags of a form,
    // and whether the user may view a form.
    std::function<void(const QString& package)> loadGroupForPackage;
    std::function<void(int formNo, const QString& package)> setFormAccessFlags;
    std::function<bool(int formNo, const QString& package)> canViewForm;
    // The shipping invoice header set is open (an invoice-kind screen is open). Default: false.
    std::function<bool()> shippingInvoiceOpen;
    // The accounts module opens receipts and payments of this code in the newer screen. Default: false.
    std::function<bool(int tranCode)> isNewReceiptForm;
    // The accounts module's active transaction code, which voucher screens read when they open.
    // Default: kept here.
    std::function<int()> activeTranCode;
    std::function<void(int tranCode)> setActiveTranCode;
    // Loads the defaults of the voucher type into the accounts module and answers its name, the
    // caption of a voucher screen opened for it. Default: no defaults, no name.
    std::function<QString(int tranCode)> loadVoucherType;
    // The open financial year is the company's first. 
    std::function<bool()> isFirstFinancialYear;
    // The open financial year is the company's last (year end). 
    std::function<bool()> isLastFinancialYear;
    // Shows the change-of-year dialog and opens the chosen year (the session sets it).
    std::function<void()> changeFinancialYear;
    // Marks an accounts form as not listed in MODULES. 
    std::function<void(int formNo)> hideAccountsForm;
};

// The services in effect; owners replace single members.
DispatchServices& dispatchServices();
