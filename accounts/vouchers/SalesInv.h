#pragma once
// TSalesInvForm: the invoice screen for the voucher types whose header names one party or cash
// or bank account and whose lines the accounts on the other side (1 invoices, 2 purchases, 10
// debit notes, 11 credit notes, 13 bank deposits, 21 cash memos and the company's types 14, 15,
// 17 and 22). It works on the accounting module's voucher edit sets with the invoice's own rules
// attached (InvoiceRules.h); tax, tax-inclusive and discount lines are made by the module's
// voucher save, through which it saves and cancels. It opens with its hint: the voucher type,
// "#" and a voucher number of the open year (0: the type's last voucher).
#include "accounts/vouchers/VoucherScreen.h"

#include <memory>

class QAction;
class QLabel;
class TdmAccounts;

namespace invoice {
class TInvoiceRules;
}

namespace ui {
class DbCheckBox;
class DbLookupCombo;
class DbMemo;
}

class TSalesInvForm : public TAcVoucherScreen {
    Q_OBJECT
public:
    explicit TSalesInvForm(QWidget* parent = nullptr);
    ~TSalesInvForm() override;

    // The voucher type served; 0 until the screen has opened.
    int ATranCode = 0;

    ui::DbDateEdit* cxdbeRef2Date;
    ui::DbMemo* cxdbmNotes;
    ui::DbNumberEdit* cxdbeTax;
    ui::DbCheckBox* cxdbchkTaxInclusive;
    // The voucher's branch, shown when the company works in branches.
    ui::DbLookupCombo* cmbBranch;
    QPushButton* btnNewCust;
    QPushButton* btnAllocate;
    QPushButton* btnDocuments;
    QAction* CopyNarration1;
    QAction* DuplicateSelectedLine1;
    QLabel* lblRecurringVoucher;
    QPushButton* btnSpreadsheet;
    QAction* Export1;
    QAction* Import1;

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
    void btnPrintClick();
    void btnPrintDirectClick();
    void btnDocumentsClick();
    void btnNewCustClick();
    // "Allocate": the saved voucher's header item, or the focused line's, allocated against the
    // account's open items; the items' captions name the accounts when the menu opens.
    QAction* Header1;
    QAction* Detail1;
    void AllocateMenuPopup();
    void Header1Click();
    void Detail1Click();
    void Reminder1Click();
    void CopyNarration1Click();
    void DuplicateSelectedLine1Click();
    // "Add to Recurring Voucher": the invoice on screen copied into its template.
    void lblRecurringVoucherClick();
    // The lines out to and in from a workbook; an import with rows of unknown accounts adds nothing
    // and names those rows.
    void Export1Click();
    void Import1Click();
    // "Download Purchase Order" (a new purchase, with the installation's purchase-order link): the
    // order the purchase-order source gives becomes the voucher's supplier, references and lines;
    // saved for the order's amount (POAmt), the order is marked transferred with the voucher.
    QAction* mnuDownloadPO;
    void mnuDownloadPOClick();
    double POAmt = 0;
    void dsEntryStateChange();
    // The display follows every change of the header: totals' captions, the currency total and
    // rate, the cancelled stamp, the tax columns and totals.
    void dsEntryDataChange();
    // The header discount boxes left: the amount from the percentage, or the percentage from the
    // amount.
    void cxdbtxtDiscPercExit();
    void cxdbtxtDiscAmtExit();
    // The header account search (its button, or Enter in the empty code box).
    void HeaderAccountSearch();
    // The account search of the line grid; a chosen account becomes the line's.
    void AccountSearch();
    // F4 in the job column: the jobs of the line's department.
    void JobSearch();
    // The sub-line window of the line under the cursor (F4 in the narration column), on types
    // that keep sub-lines.
    void SubLines();

    // The voucher number on screen (0 when none is shown).
    int ShownVoucherNo() const { return shownNo_; }
    // The live invoice screen, if one is open: the voucher edit sets serve one screen at a time.
    static TSalesInvForm* OpenScreen();
    QString MenuCaption() const { return menuCaption_; }
    invoice::TInvoiceRules* Rules() const { return rules_.get(); }

private:
    void showFirstTime() override { FormShow(); }
    void releaseSets() override;
    void applyVoucherType();
    // The allocation screen for the header or a line (the item) under its open-item serial.
    void allocateItem(const platform::db::ClientDataSet& item, int serialNo);
    void loadVoucher(int voucherNo);
    void buildTools();
    bool taxed() const;
    QString layoutName() const;
    TdmAccounts& dm() const;

    std::unique_ptr<invoice::TInvoiceRules> rules_;
    QString menuCaption_;
    int shownNo_ = 0;
};
