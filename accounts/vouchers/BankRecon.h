#pragma once
// TBankReconForm ("Bank Reconcillation"): one bank account reconciled one calendar month at a
// time. The month's voucher lines are ticked as cleared by the bank; a month whose reconciled
// balance equals the statement's closing balance is locked, which opens the next month. The
// rules live in TBankReconSets; the screen binds to its sets and calls it.
#include "accounts/vouchers/BankReconReport.h"
#include "accounts/vouchers/BankReconSets.h"

#include <QWidget>

class QComboBox;
class QPushButton;

namespace ui {
class DataGrid;
}

class TBankReconForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBankReconForm(QWidget* parent = nullptr);
    ~TBankReconForm() override;

    TBankReconSets sets;
    TBankReconReport reports{sets};

    QComboBox* LkpBank;
    QComboBox* LkpPeriod;
    QPushButton* btnRefresh;
    QPushButton* btnEdit;
    QPushButton* btnSave;
    QPushButton* btnUndo;
    QPushButton* btnDelete;
    QPushButton* btnPrint;
    QPushButton* btnLock;
    QPushButton* btnClose;
    QPushButton* btnRefreshBalance;
    ui::DataGrid* cxgrdBankRecon;
    QWidget* pnlOpening;   // the month's opening, period and bank
    QWidget* pnlBalances;  // system, reconciled, difference and closing balances

    bool IsEditMode = false;
    // The next click on the arrow column's header reconciles every line (true) or none.
    bool ToggleSwitch = true;
    QString Dec1;

    void FormShow();
    void lkpBankPropertiesEditValueChanged();
    void LkpPeriodPropertiesEditValueChanged();
    void btnRefreshClick();
    void btnEditClick();
    void btnSaveClick();
    void btnUndoClick();
    void btnDeleteClick();
    void btnPrintClick();
    void btnLockClick();
    void btnRefreshBalanceClick();
    // A click on the current line's arrow: reconciles it, or un-reconciles it when it is.
    void MoveRightClick();
    // A click on the arrow column's header: every line, then none, in turn.
    void MoveRightHeaderClick();
    void SetButtons();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetDisplayFormats();
    void fillBanks();
    // The bank's months into the month list, the last one chosen and loaded.
    void LoadPeriods();
    void loadChosenMonth();
    void SaveRecon();
    void requireEditRight() const;
    bool loading_ = false;
};
