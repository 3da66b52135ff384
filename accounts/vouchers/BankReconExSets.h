#pragma once
// Bank statement sheets without their window: a sheet (BANKSTHDR) reconciles one bank account for
// one period with its statement lines (BANKSTDET), a copy of the account's book lines
// (BOOKSTDET) and the matches between the two (BANKSTALLOC, BANKSTALLOC2). Every change, the
// vouchers' reconciled flags that removed matches clear included, stays pending until SaveSheet
// stores it all in one transaction; Undo drops it all.
//
// Balances are stored as a magnitude with a side ("D": money at the bank), in the bank account's
// currency. Sheet numbers run across all accounts and are drawn when a new sheet is stored.
#include "accounts/vouchers/BankStatementImport.h"
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QSet>
#include <QString>

#include <optional>
#include <utility>

class Money;

class TBankReconExSets
{
public:
    TBankReconExSets();

    platform::db::ClientDataSet fdqBank;          // bank accounts by name, with their currency
    platform::db::ClientDataSet fdqBankStHdr;     // the sheet of a SHEET_NO
    platform::db::ClientDataSet fdqBankStDet;     // its statement lines (the grid shows SLNO > 0)
    platform::db::ClientDataSet fdqBookStDet;     // its book lines
    platform::db::ClientDataSet fdqBankStAlloc;   // statement line to book line matches
    platform::db::ClientDataSet fdqBankStAlloc2;  // statement lines matched among themselves

    enum class GotoMode { First, Last, Prior, Next, Sheet };
    // The sheet (first, last, the one before or after sheetNo, or sheetNo itself) and its rows.
    void GotoSheet(GotoMode mode, int sheetNo = 0);
    bool HasSheet() const;
    bool Editing() const;
    bool IsNew() const;
    int SheetId() const;
    // The sheet is closed as stored (another workstation may have closed it since it was loaded).
    bool IsClosed() const;
    int SheetNo() const;
    QString AcCode() const;
    QDate FromDate() const;
    QDate ToDate() const;
    int CurDecimals() const { return curDecimals_; }
    QString CurrencyName() const;
    QString BankName() const;

    // A new sheet of the working date's month (not stored until saved).
    void NewSheet();
    void EditSheet();
    void SetSheetPeriod(const QDate& d);
    void SetDefaultSheetPeriod();
    bool IsFirstSheet() const;
    void CopyPreviousBalances();
    // Lines dated before the period leave; the previous sheet's open lines come again ("F").
    void CarryForward();
    // The book lines of the period and those of the previous sheet, from the vouchers.
    void LoadBookLines();
    void CalcSheetBalances();
    // Stores everything pending in one transaction; a new sheet is reloaded, leaving edit mode,
    // otherwise keepEditing leaves the sheet in edit mode. Failure keeps everything pending.
    void SaveSheet(bool keepEditing);
    void Undo();
    // Removes the sheet with its rows and clears the reconciled flags of its vouchers in one
    // transaction, then shows the account's last remaining sheet, made active.
    void DeleteSheet();

    // Statement lines.
    int NextLineNo() const;
    void AddLine();
    // The line's matches go, its vouchers' flags are cleared, then the line.
    void DeleteLine();
    void DeleteAllLines();
    // Appends the lines read from a statement file (dates before the period too); their count.
    int ImportLines(const std::vector<bankst::ImportedLine>& lines);
    // "Reset": every line open again, every match gone, the matched vouchers' flags cleared.
    void ResetReconciliation();
    // The vouchers matched with that statement line: their flags cleared, the matches gone.
    void Unallocate(int slno);

    // The special line -99 that book lines taken off the open list are matched with.
    void EnsureRemoveListLine();
    void MarkLine(int slno, const QString& flag);
    // A voucher whose match was removed: its reconciled flag is cleared at the save.
    void SetVoucherReconciled(int tranCode, int tranNo, const QString& flag);
    void SetSheetVouchersReconciled(const QString& flag);

    QDate LastDate;  // proposed for the next new line

private:
    void openRows(int sheetId);
    void postAll();
    bool hasChanges() const;
    int previousSheetId() const;
    void setIfChanged(const char* name, const QVariant& value);
    void storeSigned(const char* balance, const char* side, const Money& value);
    void removeMatchesOfLine(int slno);
    void storeSheet(bool isNew);
    void followBank();
    std::optional<int> highestLineNo() const;

    int curDecimals_ = 2;
    bool loading_ = false;
    bool keepDates_ = false;  // lines from a file or the previous sheet keep dates outside the period  // the sheet's own values being set, not the user's choice
    QSet<std::pair<int, int>> unreconcile_;  // (TRAN_CODE, TRAN_NO)
};
