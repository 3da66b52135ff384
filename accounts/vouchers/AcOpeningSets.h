#pragma once
// The opening balances of the first financial year without a window. Accounts other than
// customers and suppliers keep their opening balance in OP_AMOUNT of ACBALANCE; a customer or
// supplier has one opening voucher (TRAN_CODE 0, no lines) per bill brought forward, which the
// triggers add to OP_AMOUNT and, on a bill-wise account, make an open item of.
//
// The screen's add, edit and delete rights (form 414) are checked at every change.
#include "platform/db/ClientDataSet.h"

#include <QSqlDatabase>
#include <QString>

class TdmAccounts;

namespace opening {

constexpr int FormNo = 414;
inline const QString PartyInList = QStringLiteral("Please Save and Click Edit button to Edit");
inline const QString CarriedForward = QStringLiteral("Cannot Edit.(Already C/F or B/F transaction)");
inline const QString UnsavedPage = QStringLiteral("Please Save/Undo this data before proceeding");

// The type text of a level-3 group letter.
QString TypeName(const QString& subgroupType);
bool IsParty(const QString& subgroupType);

} // namespace opening

class TAcOpeningSets {
public:
    explicit TAcOpeningSets(TdmAccounts& module);

    platform::db::ClientDataSet cdsAcList;    // balance-sheet accounts with opening debit or credit
    platform::db::ClientDataSet cdsAcGroup;   // the group tree (read only)
    platform::db::ClientDataSet cdsTranHead;  // the opening bills of one account
    platform::db::ClientDataSet cdsCurrency;  // currencies with their rates
    platform::db::ClientDataSet cdsSalesman;  // salesmen by code, with their names
    platform::db::ClientDataSet cdsDept;      // departments by code, with their names

    // Period 1 of year 1 is closed: nothing may be changed.
    bool LockOpening = false;
    // The highest opening voucher number given (temporary numbers of new bills follow it).
    int LastVoucherNo = 0;

    void Open();
    void LoadOpeningList();
    // The bills of the account under the list's cursor.
    void LoadOpeningBills();
    // The changed list rows into ACBALANCE (OP_AMOUNT = DEBIT - CREDIT) of the open year, in one
    // transaction.
    void SaveOpeningList();
    // The bills of the account, numbered, logged and written with its net opening in one
    // transaction; throws (all rolled back, the entry kept) on any failure.
    void SaveOpeningBills();
    // Opening vouchers for the accounts of the cursor's level-3 group that have an opening
    // balance but no opening voucher, written in one transaction with the posting triggers off
    // for it alone (the balances already hold the amounts). The user "DBA" only. Returns the
    // number of vouchers written.
    int FixOpening();
    // The highest VOUCHER_NO of all opening vouchers (0 when there are none).
    int HighestOpeningNo();

private:
    void listBeforeEdit();
    void billNewRecord();
    void billBeforeEdit();
    void billBeforePost();
    void billBeforeDelete();
    void recomputeAmount();
    void refuseWithout(const char* right);
    // OP_AMOUNT of the account in the open year, its balance row made when it has none.
    void writeOpening(const QSqlDatabase& db, const QString& account, double net);

    TdmAccounts& module_;
};
