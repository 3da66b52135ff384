#pragma once
// Small reads of accounts, parties and tax codes (accounts connection). Codes are bound as
// parameters; database errors reach the caller as DbError.
#include <QString>

// The account's top group (ACLEVE1, through ACLEVEL2, ACLEVEL3 and its parent) is a
// profit-and-loss group (PL_BS "P").
bool IsProfitLossAccount(const QString& acCode);
// The DEFA_AC row has its profit-and-loss, sales-discount and purchase-discount accounts.
bool HasDefaultAccounts();
// The inventory package ("IV") is registered in QUORIX.
bool IsInventoryLinked();
// REMARKS of the account in ACREMARKS; empty when none.
QString GetAccountRemarks(const QString& acCode);
// The account's currency; the company's base currency when the account is unknown or has none.
QString GetAccountCurrency(const QString& acCode);
// The tax code's receivable account (RAC_CODE) for the kind "C", its payable account (PAC_CODE)
// for any other kind; empty when the tax code is unknown or the column is empty.
QString GetTaxAccount(const QString& taxCode, const QString& kind);
// RAC_CODE for the sales-side voucher types 1, 11, 14 and 21, PAC_CODE for all others.
QString GetTaxAccountForTranCode(const QString& taxCode, int tranCode);
// The default tax code (IS_DEFAULT "Y") whose payable or receivable account is the account;
// the lowest such code, empty when none.
QString GetDefaultTaxCode(const QString& acCode);
