#pragma once
// TReceiptForm: the cash and bank voucher screen with lines: contra vouchers (12), cash expenses
// (16), the company's type 18, and receipts (3) and payments (4) whose type does not open the
// receipt screen with allocation. The header is the cash or bank account, the lines the accounts
// received or paid; it works on the accounting module's voucher edit sets and saves and cancels
// through the module's voucher save. A line of a bill-wise account is allocated in the allocation
// screen, which saves the voucher with its allocations. One screen of this kind is open at a time
// (the dispatcher's receipt-screen counter, released when it closes).
#include "accounts/vouchers/VoucherScreen.h"

class QAction;
class QPushButton;
class TdmAccounts;

namespace ui {
class DbLookupCombo;
class DbMemo;
}

namespace voucher_edit_sets {
enum class Step;
}

namespace receipt {

// The voucher types the screen serves.
bool ServesType(int tranCode);
inline const QString OutsideYear = QStringLiteral("Date is outside the active financial year.");

} // namespace receipt

class TReceiptForm : public TAcVoucherScreen {
    Q_OBJECT
public:
    explicit TReceiptForm(QWidget* parent = nullptr);
    ~TReceiptForm() override;

    int ATranCode = 0;

    ui::DbMemo* cxdbmNotes;
    ui::DbLookupCombo* cxdblkpBranch;
    ui::DbNumberEdit* cxdbeBaseTotal;
    ui::DbNumberEdit* cxdbeFcTotal;
    ui::DbNumberEdit* cxdbeTaxTotal;
    QAction* CopyNarration1;
    QAction* DuplicateSelectedLine1;
    QPushButton* btnSpreadsheet;
    QPushButton* btnDocuments;
    QAction* Export1;
    QAction* Import1;

    void FormShow();
    void btnNewClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnFindClick();
    void btnPrintClick();
    void btnPrintDirectClick();
    // The attachments of the shown voucher, with those of its first line's job.
    void btnDocumentsClick();
    // F6: the quick reminder of the shown voucher, dated by its voucher date.
    void Reminder1Click();
    void dsEntryStateChange();
    // The header account's search: a chosen account becomes the header's, with its currency.
    void HeaderAccountSearch();
    // The header account as the search gives it.
    void ChooseHeaderAccount(const QString& acCode);
    // The line grid's account search, and F4 in its job column.
    void AccountSearch();
    void JobSearch();
    // The allocation of the line under the cursor ("Alloc"): the allocation screen saves the
    // voucher with its allocations; afterwards a new line waits for its account.
    void AllocateLine();
    void CopyNarration1Click();
    void DuplicateSelectedLine1Click();
    // The lines with their cheque columns to and from an exchange workbook; Import only while
    // the voucher can be saved, and nothing of a sheet with a refused row.
    void Export1Click();
    void Import1Click();

    int ShownVoucherNo() const { return shownNo_; }
    QString MenuCaption() const { return menuCaption_; }
    // Shows that voucher of the open year (the voucher opener calls it on the screen it opened).
    Q_INVOKABLE void ShowVoucherOf(int tranNo, int voucherNo);
    static TReceiptForm* OpenScreen();

private:
    void showFirstTime() override { FormShow(); }
    void applyVoucherType();
    void loadVoucher(int voucherNo);
    // First, Prior, Next or Last from the voucher shown.
    void stepTo(voucher_edit_sets::Step step);
    void releaseSets() override;
    bool showsTax() const;
    TdmAccounts& dm() const;

    QString menuCaption_;
    int shownNo_ = 0;
    bool counted_ = false;
};
