#pragma once
// "Cost Sheet - Accrued Posting": the cost sheet of one job or one department, whose detail lines
// qualify by their base amount, with the accrued postings left out, shown or alone.
#include "accounts/ledgers/CostSheetBase.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

class TCostSheetAccruedForm : public TCostSheetBase
{
    Q_OBJECT
public:
    explicit TCostSheetAccruedForm(QWidget* parent = nullptr);

    std::vector<QRadioButton*> cxgrpJobDept;  // "Job No", "Department"
    QGroupBox* cxgrpJobNo;
    QComboBox* cmbJobNo;
    QGroupBox* cxgrpDept;
    QComboBox* cmbDept;
    QGroupBox* cxRgJobStatus;
    std::vector<QRadioButton*> rgJobStatus;  // "Open", "Closed"
    QDateEdit* cxdpFromDate;
    QDateEdit* cxdpToDate;
    std::vector<QRadioButton*> cxgrpType;  // "Header", "Detail"
    std::vector<QRadioButton*> cxRGShow;   // "only Credits", "only Debits", "Both Credits && Debits"
    QCheckBox* cxChkHideReceipts;
    QCheckBox* cxChkHideInvoices;
    QGroupBox* rgAccruedPostingBox;
    std::vector<QRadioButton*> rgAccruedPosting;
    QCheckBox* cxchkSubtotal;

    void FormShow();
    void cxgrpJobDeptClick();
    void cxRgJobStatusClick();

protected:
    cost_sheet::Request request() const override;
    bool printCredits() const override;
    bool printDebits() const override;
    bool showSubtotal() const override;
    void setHeaderLabels(report::Report& report) const override;
};
