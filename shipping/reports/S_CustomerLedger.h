#pragma once
// TS_CustomerLedgerForm ("Customer Ledger"): prints a receivable account's ledger of a period with
// the other side of each voucher, shipping invoices by their charges, and a running balance.
#include "shipping/jobs/S_BaseRptDlg.h"
#include "shipping/reports/CustomerLedger.h"

class QComboBox;
namespace ui {
class DateEditor;
}

class TS_CustomerLedgerForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_CustomerLedgerForm(QWidget* parent = nullptr);

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpCustomer;
    CustomerLedger ledger;

    void cxbtnExecuteClick();
};
