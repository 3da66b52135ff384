#pragma once
// "Cost Sheet": what was earned and spent on one job, one department or one salesman over a date
// range, as credits and debits, by voucher (header accounts) or by line, and printed.
#include "accounts/ledgers/CostSheetBase.h"

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QRadioButton;

class TCostSheetForm : public TCostSheetBase
{
    Q_OBJECT
public:
    explicit TCostSheetForm(QWidget* parent = nullptr);

    std::vector<QRadioButton*> rgSheetFor;  // rgJobNo, rgDept, rgSalesman
    QComboBox* cmbJobNo;
    QComboBox* cmbDept;
    QComboBox* cmbSalesman;
    QDateEdit* cxdpFromDate;
    QDateEdit* cxdpToDate;
    std::vector<QRadioButton*> rgMode;    // rgHeader, rgDetail
    std::vector<QRadioButton*> rgShow;    // rgCredits, rgDebits, rgCreditsDebits
    QCheckBox* cxchkSubtotal;
    QCheckBox* cxchkDeptSum;
    QCheckBox* cxChkHideInvoices;
    QCheckBox* cxChkHideReceipts;
    QGroupBox* cxRgJobStatus;
    std::vector<QRadioButton*> rgJobStatus;  // rgOpenJobs, rgClosedJobs, rgAllJobs
    QGroupBox* gbAccruedPosting;
    std::vector<QRadioButton*> rgAccrued;    // rgHideAccrued, rgShowAccrued, rgShowAccruedPostingOnly

    void FormShow();
    void sheetForClick();
    void cxRgJobStatusClick();

protected:
    cost_sheet::Request request() const override;
    bool printCredits() const override;
    bool printDebits() const override;
    bool showSubtotal() const override;
    bool showSummary() const override;
    void setHeaderLabels(report::Report& report) const override;
};
