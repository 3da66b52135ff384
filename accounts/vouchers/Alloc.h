#pragma once
// TAllocForm ("Billwise Allocation"): allocates one voucher line of a bill-wise account against the
// open items of the other side, modally, for the screen the user is on. The working set does the
// applying (AllocationWorkingSet.h); the screen shows it, and "Apply" saves it in one of three ways:
//  0  the host voucher (the accounting module's voucher sets) with the allocations and the line's
//     exchange difference, in the voucher save's transaction;
//  1  the allocations only (the statement screen);
//  2  the allocations only (invoices and journals).
// Every save writes the allocations through UpdateBillAllocation and brings the line's exchange
// difference and its journal up to date in the same transaction.
#include "accounts/vouchers/AllocationWorkingSet.h"

#include <QDate>
#include <QDialog>

#include <memory>

class QLabel;
class QPushButton;
class TdmAccounts;

namespace ui {
class DataGrid;
}

namespace allocation {
inline const QString NothingToAllocate = QStringLiteral("There is nothing to allocate! ");
}

class TAllocForm : public QDialog
{
    Q_OBJECT
public:
    TAllocForm(TdmAccounts& module, int aType, const allocation::AllocatingLine& line, const QString& voucherNo,
               const QDate& voucherDate, const QString& acName, QWidget* parent = nullptr);
    ~TAllocForm() override;

    // The opening check of what other vouchers allocated against the line, the amount to allocate
    // and the rows. False (after its message) when nothing is left to allocate.
    bool Prepare();

    std::unique_ptr<TAllocationWorkingSet> workingSet;
    ui::DataGrid* cxGrid1DBBandedTableView1 = nullptr;
    QLabel* lblAcCode = nullptr;
    QLabel* lblAcName = nullptr;
    QLabel* lblVch = nullptr;
    QLabel* lblCurrency = nullptr;
    QLabel* lblRate = nullptr;
    QLabel* lblAmount = nullptr;
    QLabel* lblApplied = nullptr;
    QLabel* lblBalance = nullptr;
    QPushButton* btnAutoApply = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* cxBtnRemoveAllocation = nullptr;
    QPushButton* cxBtnPrint = nullptr;
    QPushButton* btnShowAllocations = nullptr;

    const int AType;
    bool AllocResult = false;

    void btnOKClick();
    void btnCancelClick();
    void btnAutoApplyClick();
    void cxBtnRemoveAllocationClick();
    void cxBtnPrintClick();
    void ShowAllocations1Click();

protected:
    // Towards the bottom right of the window it was opened from.
    void showEvent(QShowEvent* event) override;

private:
    void buildGrid();
    void showTotals();
    // Each mode's save; false when nothing was saved.
    bool SaveVoucherAndAllocations();
    bool SaveAllocations();
    // The allocations and the line's exchange difference, inside the save's transaction.
    void writeAllocations();

    TdmAccounts& module_;
    allocation::AllocatingLine line_;
    QString voucherNo_;
    QDate voucherDate_;
};

// Opens the screen modally for the line; true only when "Apply" saved. Amount is the line's amount
// in its voucher currency; SerialNo its open item's serial; the host voucher's sets are the
// accounting module's voucher sets (modes 0 and 2).
bool ShowAllocationForm(int AType, int TranCode, int TranNo, int SerialNo, const QString& VoucherNo,
                        const QDate& VoucherDate, const QString& AcCode, const QString& AcName, Money Amount,
                        const QString& DrCr, const QString& CurrCode, double Rate);
