#pragma once
// TPJvForm ("Periodic Journal Voucher"): the recurring-voucher templates of the open year, entered
// like a journal on the module's template sets (TPeriodicJournalSets): lines, sides, the voucher
// type each posting produces and the postings still to be made. Saves and deletes go through
// RecurringVoucherTemplates.h.
#include "app/base/AcBaseTrans.h"

#include "platform/db/ClientDataSet.h"

class QLabel;
class TdmAccounts;

namespace ui {
class DbMemo;
}

class TPJvForm : public TAcBaseTransForm {
    Q_OBJECT
public:
    explicit TPJvForm(QWidget* parent = nullptr);
    ~TPJvForm() override;

    ui::DbMemo* cxdbmNarration;
    ui::DbLookupCombo* cxdblkpTranType;
    ui::DbNumberEdit* cxdbeRemaining;
    ui::DbDateEdit* cxdbeLastPosted;
    ui::DbDateEdit* cxdbeNextPosting;
    ui::DbNumberEdit* cxdbeDrTotal;
    ui::DbNumberEdit* cxdbeCrTotal;
    ui::DbNumberEdit* cxdbeBalance;
    // The voucher types a template may produce (TRANCTRL 1 to 5, in type order).
    platform::db::ClientDataSet smDsTranCtrl;

    void FormShow();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    // The search over the open year's templates; the chosen one is shown.
    void btnFindClick();
    // The print dialog, or the printer at once, for the template shown (print right).
    void btnPrintClick();
    void btnPrintDirectClick();
    // A quick reminder of the template shown, named by its number and the focused line's account.
    void Reminder1Click();
    void dsEntryStateChange();
    void AccountSearch();

    // The template number shown (0 when none).
    int ShownVoucherNo() const { return shownNo_; }

protected:
    bool event(QEvent* event) override;

private:
    // Shows the template of that number of the open year; an empty screen for 0 or none.
    void loadTemplate(int voucherNo);
    // The template number of the open year next to the shown one ("MIN"/"MAX" over all, or the
    // shown number -1/+1 when that one exists); 0 for none.
    int stepTo(const char* step) const;
    TdmAccounts& dm() const;
    QString menuCaption_;
    int shownNo_ = 0;
    bool opened_ = false;
};
