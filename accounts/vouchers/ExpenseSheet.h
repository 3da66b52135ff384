#pragma once
// TExpenseSheetForm: the expense sheet screen (voucher type 23), a list of expenses each paid
// from a cash or bank account. The rules and the save are the sheet sets' (ExpenseSheetSets.h);
// the screen binds to them and runs its buttons.
#include "app/base/BaseTrans.h"

#include <memory>

class QLabel;
class TExpenseSheetReport;
class TExpenseSheetSets;

namespace ui {
class DataGrid;
class DbDateEdit;
class DbTextEdit;
}

class TExpenseSheetForm : public TBaseTransForm {
    Q_OBJECT
public:
    explicit TExpenseSheetForm(QWidget* parent = nullptr);
    ~TExpenseSheetForm() override;

    ui::DbTextEdit* cxdbeVoucherNo;
    ui::DbDateEdit* cxdbeDate;
    ui::DataGrid* ExpenseSheetGrid;
    QPushButton* cxbtnAdd;
    QPushButton* cxbtnDel;
    QPushButton* btnFirst;
    QPushButton* btnPrior;
    QPushButton* btnNext;
    QPushButton* btnLast;
    QLabel* CancelledImage;

    TExpenseSheetSets& Sets() const { return *sets_; }
    TExpenseSheetReport& Report() const { return *report_; }
    // The live expense sheet screen, if one is open: it shares the accounting module's voucher
    // header set with the journal screen at its save.
    // Shows that voucher of the open year (the voucher opener calls it on the screen it opened).
    Q_INVOKABLE void ShowVoucherOf(int tranNo, int voucherNo);
    static TExpenseSheetForm* OpenScreen();

    void FormShow();
    void btnFirstClick();
    void btnPriorClick();
    void btnNextClick();
    void btnLastClick();
    void btnFindClick();
    void btnNewClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnPrintClick();
    void cxbtnAddClick();
    void cxbtnDelClick();
    void ExpenseSheetGridDBTableViewJob_No1PropertiesButtonClick();
    void dsEntryStateChange();

protected:
    bool event(QEvent* event) override;

private:
    void showSheet(int tranNo);

    std::unique_ptr<TExpenseSheetSets> sets_;
    std::unique_ptr<TExpenseSheetReport> report_;
    QString caption_;
    bool opened_ = false;
};
