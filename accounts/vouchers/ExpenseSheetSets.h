#pragma once
// The expense sheet (voucher type 23) without a window: its header and rows, the two account
// lists, loading, stepping from sheet to sheet, and the save through the accounting module's
// voucher save. Each row is stored as two lines: SERIAL_NO 2k-1 (SNO 1) debits the expense
// account, SERIAL_NO 2k (SNO 2) credits the paying cash or bank account; the header carries
// account "0" and no amount.
//
// Saved lines are changed in place: a line whose values did not change is not written again,
// so its allocations and reconciliation marks stay, and a line that is allocated or reconciled
// refuses to be changed, moved or deleted. Cancelling writes the header's status only.
#include "accounts/core/VoucherSave.h"
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>
#include <QVariantMap>

class TdmAccounts;

namespace expense_sheet {

constexpr int TranCode = 23;

inline const QString NoExpenseAccount = QStringLiteral("Expense account not selected");
inline const QString NoPayingAccount = QStringLiteral("Bank / Cash account not selected");
inline const QString OutsideYear = QStringLiteral("Date is outside the active financial year.");
inline const QString OutsideYearOnSave = QStringLiteral("Date is outside the active financial year");
inline const QString PeriodClosed = QStringLiteral("Period is Closed, Can't create/alter transaction.");
inline const QString LineLocked = QStringLiteral(
    "Cannot Edit !\rA line of this sheet is allocated or reconciled. Remove the allocation or the "
    "reconciliation and proceed.");

// The statement of an account list with its bound values: side "H" the paying accounts, "D" the
// expense accounts; the voucher type's own groups (CODEFIL3) when it has any for the side.
struct AccountListSql
{
    QString sql;
    QVariantMap params;
};
AccountListSql GetAccountListSQL(TdmAccounts& module, int tranCode, const QString& side);

} // namespace expense_sheet

class TExpenseSheetSets {
public:
    explicit TExpenseSheetSets(TdmAccounts& module);

    // One TRANHEAD row by TRAN_CODE and TRAN_NO; edited here, written only by SaveVoucher.
    platform::db::ClientDataSet cdsExpHead;
    // The rows of the sheet, in memory (fields as the grid shows them).
    platform::db::ClientDataSet cdsExpDet;
    platform::db::ClientDataSet qryExpList;
    platform::db::ClientDataSet qryCashBankList;
    platform::db::ClientDataSet qryDeptList;  // departments by code, with their names

    int ATran_Code = expense_sheet::TranCode;
    int ATran_No = -1;  // the sheet shown; -1 when there is none

    // Opens the account lists and shows the year's last sheet.
    void Open();
    void LoadSheet();
    void LoadSheetLines();
    int GetFirstTranNo();
    int GetLastTranNo();
    int GetPriorTranNo();
    int GetNextTranNo();
    // The stored status of the sheet shown ("A", "C"; empty when there is none).
    QString StoredStatus();

    // A new sheet in the header (the rows emptied), dated by the working date.
    void NewSheet();
    // The shown sheet into edit; false (nothing changed) unless it is active.
    bool EditSheet();
    // Writes the sheet with that status ("A" save, "C" cancel) through the voucher save; on
    // success the sheet is loaded again as stored.
    VoucherSaveResult SaveVoucher(const QString& status, const QString& remarks);
    // Drops the unsaved changes and shows the sheet as stored.
    void Undo();
    bool Editing() const;

private:
    void setUpHead();
    void setUpRows();
    void headNewRecord();
    void headDateValidate(platform::db::Field& field);
    void rowNewRecord();
    void rowBeforePost();
    // Copies the header into the module's voucher header set, which the save writes.
    void stageHeader(const QString& status);
    void writeLines(const QSqlDatabase& db, int tranNo);

    TdmAccounts& module_;
};
