#pragma once
// TReceiptPaymentForm: a receipt (type 3) or payment (type 4) of one party into or out of one
// cash or bank account, with the party's open items allocated on the same screen. The voucher is
// the accounting module's voucher edit sets with the rules of ReceiptPaymentRules.h: the header is
// the cash or bank account, line 1 the party. The allocations are the working set's
// (AllocationWorkingSet.h), written inside the voucher save's transaction with the exchange
// difference of bills entered at another rate, so the voucher and its allocations are stored, or
// refused, together.
#include "app/base/BaseTrans.h"
#include "platform/money/Money.h"

#include <memory>

class QLabel;
class TAllocationWorkingSet;
class TdmAccounts;
class TReceiptPaymentRules;

namespace ui {
class DataGrid;
class DbButtonEdit;
class DbLookupCombo;
class FieldPanel;
}

class TReceiptPaymentForm : public TBaseTransForm {
    Q_OBJECT
public:
    explicit TReceiptPaymentForm(QWidget* parent = nullptr);
    ~TReceiptPaymentForm() override;

    // The voucher type served, taken when the screen is shown and kept whatever other screens do.
    int TrnCode = 0;

    ui::FieldPanel* pnlHeader;
    ui::FieldPanel* pnlLine;
    ui::DbButtonEdit* cxdbbtnAcCodeH;  // the party
    ui::DbLookupCombo* cmbDepositTo;
    QPushButton* btnAutoApply;
    QPushButton* cxBtnRemoveAllocation;
    QPushButton* btnFirst;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QLabel* lblCancelled;
    ui::DataGrid* cxGrid1DBBandedTableView1;

    void FormShow();
    void LoadFirstVoucher();
    void LoadLastVoucher();
    void LoadVoucher(int voucherNo);
    void ShowBankFields();
    bool IsBankAccount(const QString& acCode) const;
    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnPriorClick();
    void btnNextClick();
    void btnPrintClick();
    void btnPrintDirectClick();
    void btnAutoApplyClick();
    void cxBtnRemoveAllocationClick();
    // The party search (the box's button, or Enter in the empty box); a chosen code goes to
    // ChooseParty.
    void cxdbbtnAcCodeHPropertiesButtonClick();
    // The party of line 1 becomes the code and its open items are listed.
    void ChooseParty(const QString& acCode);
    void dsEntryStateChange();

    // The open items of the voucher's party; null while no voucher or party is shown.
    TAllocationWorkingSet* WorkingSet() const { return workingSet_.get(); }
    int ShownVoucherNo() const { return shownNo_; }
    QString MenuCaption() const { return menuCaption_; }
    // The live screen, if one is open: the voucher edit sets serve one screen at a time.
    // Shows that voucher of the open year (the voucher opener calls it on the screen it opened).
    Q_INVOKABLE void ShowVoucherOf(int tranNo, int voucherNo);
    static TReceiptPaymentForm* OpenScreen();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // Loads the voucher of that TRAN_NO of the screen's type, or none (an empty screen).
    void showVoucher(int voucherNo);
    // The working set of line 1 as it stands, loaded; "Auto Allocate" only when items came.
    void LoadOpenItems();
    void closeWorkingSet();
    // Applied amounts above the line's amount raise it.
    void rowPosted();
    // Stores the voucher and the working set's changed rows; false (after the reason) when
    // nothing was stored.
    bool SaveVoucher();
    // The allocating line's exchange difference and its journal, inside the save's transaction.
    void storeExchangeDifference(int voucherNo);
    void releaseSets();
    void setCurrencyFormats();
    TdmAccounts& dm() const;

    std::unique_ptr<TReceiptPaymentRules> rules_;
    std::unique_ptr<TAllocationWorkingSet> workingSet_;
    QString menuCaption_;
    int shownNo_ = 0;
    bool opened_ = false;
};
