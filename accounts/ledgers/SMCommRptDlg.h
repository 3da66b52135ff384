#pragma once
// "Salesman Commission": the commission of a percentage on the invoices of a range (the
// financial-report module's invoice-wise report) or on each job's income of the range (job wise),
// for one salesman or all.
#include "accounts/ledgers/AcBaseRptDlg.h"
#include "platform/db/ClientDataSet.h"

#include <memory>
#include <vector>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TSMCommRptDlgForm : public TAcBaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TSMCommRptDlgForm(QWidget* parent = nullptr);
    ~TSMCommRptDlgForm() override;

    QDoubleSpinBox* cxcalcCommPerc;
    QComboBox* cxLkpCbSman;               // SALESMAN_NAME; the item's data is SALESMAN_CODE; first: none
    std::vector<QRadioButton*> rgRptType;  // "Invoice wise", "Job wise"

    // SALESMAN_NAME, DEPTNAME, JOB_NO, JOB_DATE, AMOUNT (credits less debits) and the calculated
    // commission.
    platform::db::ClientDataSet fdqCommRpt;
    std::unique_ptr<report::Report> rptCommRpt;

    void FormCreate();
    void FormShow();
    void cxbtnExecuteClick();
    void PrintJobWiseCommission();

private:
    QString salesmanCode() const;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
