#pragma once
// TPDCForm: the post-dated cheque voucher screen for the cheques received (8) and issued (9). It
// works on the accounting module's post-dated cheque sets, whose rules (defaults, posted lines,
// totals and side) belong to the module, and saves through their save. The menu counts it as the
// one post-dated cheque screen while it is open.
#include "accounts/vouchers/VoucherScreen.h"

class QAction;
class TdmAccounts;
class TPostDatedSets;

class TPDCForm : public TAcVoucherScreen {
    Q_OBJECT
public:
    explicit TPDCForm(QWidget* parent = nullptr);
    ~TPDCForm() override;

    // The voucher type served; 0 until the screen has opened.
    int ATranCode = 0;

    ui::DbTextEdit* cxdbeSide;
    QAction* CopyNarration1;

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
    void CopyNarration1Click();
    // F6: the quick reminder of the shown voucher, dated by its voucher date.
    void Reminder1Click();
    void dsEntryStateChange();
    // The account searches: the header's bank (side "H") and the line's party (side "D").
    void HeaderAccountSearch();
    void LineAccountSearch();

    // The voucher number on screen (0 when none is shown).
    int ShownVoucherNo() const { return shownNo_; }
    static TPDCForm* OpenScreen();
    QString MenuCaption() const { return menuCaption_; }

private:
    void showFirstTime() override { FormShow(); }
    void releaseSets() override;
    // Shows the voucher of that number of the open year; an empty screen when there is none.
    void loadVoucher(int voucherNo);
    // The voucher number the query finds for the type and year (and the number shown, fromShown).
    int stepTo(const QString& sql, bool fromShown) const;
    TPostDatedSets& sets() const;
    TdmAccounts& dm() const;

    QString menuCaption_;
    int shownNo_ = 0;
    bool counted_ = false;
};
