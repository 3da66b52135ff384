#pragma once
// Deleting an account of the chart: only one that no record names (TdmAccounts::ValidateAccount),
// and together with the rows that belong to it alone (its party row, remarks, tags, salesman
// links and balance rows).
#include <QString>

// In one transaction on the accounts connection. Throws EZnException "Cannot Delete!
// \rAlready some transaction exists." when the account is used; any failure rolls everything back.
void DeleteUnusedAccount(const QString& acCode);
// The rows that belong to the account alone, inside the caller's open transaction; the account's
// own row is the caller's to delete. Refuses a used account as DeleteUnusedAccount does.
void DeleteAccountOwnRows(const QString& acCode);
