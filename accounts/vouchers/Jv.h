#pragma once
// TJvForm: the journal voucher screen for the journal types (5, 7, 19, 20, 41). It works on the
// accounting module's voucher edit sets with the journal's own rules attached (JournalRules.h),
// and saves and cancels through the module's voucher save. It opens with its hint: the voucher
// type, "#" and a voucher number of the open year (0: the type's last voucher).
#include "accounts/vouchers/VoucherScreen.h"

#include <memory>

class QAction;
class QLabel;
class TdmAccounts;

namespace journal {
class TJournalRules;
}

namespace ui {
class DbCheckBox;
class DbMemo;
}

class TJvForm : public TAcVoucherScreen {
    Q_OBJECT
public:
    explicit TJvForm(QWidget* parent = nullptr);
    ~TJvForm() override;

    // The voucher type served; 0 until the screen has opened.
    int ATranCode = 0;

    ui::DbDateEdit* cxdbeRef2Date;
    ui::DbMemo* cxdbmNotes;
    ui::DbNumberEdit* cxdbeDrTotal;
    ui::DbNumberEdit* cxdbeCrTotal;
    ui::DbNumberEdit* cxdbeBalance;
    ui::DbCheckBox* cxdbchkVerified;
    ui::DbCheckBox* cxdbchkReconciled;
    QPushButton* btnDocuments;
    QPushButton* btnSpreadsheet;
    QAction* Export1;
    QAction* Import1;
    QAction* DirectImport1;
    QAction* CopyNarration1;
    QAction* DuplicateSelectedLine1;
    QAction* DuplicateAllJobs1;
    QLabel* lblRecurringVoucher;

    void FormShow();
    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    // The allocation of the line under the cursor (its button in the line grid): a saved,
    // balanced journal only; the voucher goes into edit once allocations were saved.
    void AllocateLine();
    void dsEntryStateChange();
    void btnPrintClick();
    void btnPrintDirectClick();
    void btnDocumentsClick();
    void Reminder1Click();
    void CopyNarration1Click();
    void DuplicateSelectedLine1Click();
    void DuplicateAllJobs1Click();
    // "Add to Recurring Voucher": the journal on screen copied into its template.
    void lblRecurringVoucherClick();
    void Export1Click();
    void Import1Click();
    // The lines of a workbook the user picks; nothing is added while any row is refused, and the
    // refused rows are listed.
    void DirectImport1Click();
    // The account search of the line grid (its button, or leaving a line without account): a
    // chosen account becomes the line's.
    void AccountSearch();
    // F4 in the job column: the jobs of the line's department.
    void JobSearch();

    // The voucher number on screen (0 when none is shown).
    int ShownVoucherNo() const { return shownNo_; }
    // The live journal screen, if one is open: the voucher edit sets serve one screen at a time.
    // Shows that voucher of the open year (the voucher opener calls it on the screen it opened).
    Q_INVOKABLE void ShowVoucherOf(int tranNo, int voucherNo);
    static TJvForm* OpenScreen();
    QString MenuCaption() const { return menuCaption_; }

private:
    void showFirstTime() override { FormShow(); }
    // Gives the voucher edit sets back to the module: the rules come off, the sets close.
    void releaseSets() override;
    void applyVoucherType();
    // Shows the voucher of that number of the open year; none (an empty screen) when it is 0 or
    // the year has no such voucher.
    void loadVoucher(int voucherNo);
    void buildLineTools();
    TdmAccounts& dm() const;

    std::unique_ptr<journal::TJournalRules> rules_;
    QString menuCaption_;
    int shownNo_ = 0;
};
