#pragma once
// TS_InvBaseForm: the screen of the sales documents of shipping jobs, invoices (transaction code
// 1), cash memos (21), credit notes (11) and debit notes (10), chosen by the screen's extra text.
// It edits the invoice sets of the shipping data module; the save (InvoiceSave.h) posts the
// document's accounts voucher with it in one transaction, the cancel marks both cancelled, and
// the print goes through the voucher print dialog.
//
// A job screen hands a house over through the data module's hand-over fields: AVoucher a number
// to open, or -1 for a new document of the house; the screen reads them once when shown.
#include "app/base/BaseTrans.h"
#include "shipping/invoicing/InvoiceSave.h"

#include <vector>

class QAction;
class QLabel;
class QPushButton;
class TInvoiceJobButtons;

namespace ui {
class DataGrid;
class DbButtonEdit;
class FieldPanel;
struct FieldEditor;
struct GridColumn;
}

class TS_InvBaseForm : public TBaseTransForm
{
    Q_OBJECT
public:
    explicit TS_InvBaseForm(QWidget* parent = nullptr);
    ~TS_InvBaseForm() override;

    int CurrentTranCode = 0;
    InvoiceEditStart editStart;  // nPrevVchDate, nPrevHAcCode, nPrevItemTot, nPrevNetAmt

    QLabel* lblVchNo;          // the number label by code
    ui::FieldPanel* pnlHeader;
    ui::FieldPanel* pnlJob;
    ui::FieldPanel* pnlCash;   // cash memos only
    ui::FieldPanel* pnlTotals; // shown without tax
    ui::DataGrid* cxGrdInvDet;
    QLabel* CancelledImage;
    QPushButton* btnFirst;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QPushButton* cxbtnAdd;
    QPushButton* cxbtnDel;
    TInvoiceJobButtons* jobButtons;  // job and house searches, lines from the job
    ui::DbButtonEdit* edAcName;     // the party's name, with the party search
    ui::DbButtonEdit* edAddrName;   // the "Other" addressee's name
    QLabel* lblAddrName;
    QPushButton* btnCustomer;       // a new customer in the customer master
    QPushButton* btnDocuments;
    QAction* Reminder1;             // "Reminder / Messages", F6

    void FormShow();
    void OpenVoucher(int voucherNo);
    int GetFirstVoucherNo();
    int GetLastVoucherNo();
    int GetPriorVoucherNo();
    int GetNextVoucherNo();

    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnCancelClick();
    void btnPrintClick();
    void btnSearchClick();
    void cxbtnAddClick();
    void cxbtnDelClick();
    void CashTypeRGroupClick();
    void ActiveSourceStateChange();
    void ActiveSourceDataChange();

    // Searches and desk tools (S_InvBaseSearches.cpp).
    void SelectCustomer();
    void SelectAddressee();
    void SelectNarration();
    void btnCustomerClick();
    void btnDocumentsClick();
    void Reminder1Click();

    // Declared fields and columns (S_InvBaseFields.cpp).
    static std::vector<ui::FieldEditor> HeaderFields();
    static std::vector<ui::FieldEditor> JobFields();
    std::vector<ui::GridColumn> LineColumns(bool taxGrid);
    // The amount formats by the decimals of the document's currency.
    void ApplyAmountFormats();

protected:
    void closeEvent(QCloseEvent* event) override;
    // The main window activates a screen it has just made; that counts as showing it when the
    // window itself is not on screen yet.
    bool event(QEvent* event) override;

private:
    // The rows the field lists cannot declare: the party's name, the addressee's name.
    void addPartyRows();
    void showAddressee();
    void showOnce();
    bool shown_ = false;
    void closeSets();
    void takeHandOver();
    int shownVoucherNo() const;
    // The number before (after) from of the code in the active year; 0 when there is none.
    int neighbour(int from, bool before);
};
