#pragma once
// "Cost Sheet Summary": one line per job with its income (credits to profit-and-loss accounts),
// expense (debits to them) and profit over a date range, grouped by department and salesman.
#include "accounts/ledgers/ReportPeriods.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TCostSheetSummaryForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCostSheetSummaryForm(QWidget* parent = nullptr);
    ~TCostSheetSummaryForm() override;

    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QCheckBox* cxCbUpto;
    QComboBox* cxLkpPeriod;  // MonthYear; the item's data is PERIOD
    QComboBox* lkpDept;
    QComboBox* lkpSalesman;
    QComboBox* lkpIncomeAc;
    QComboBox* lkpExpenseAc;
    QCheckBox* cbAllDept;
    QCheckBox* cbAllSalesman;
    QCheckBox* cbAllInc;
    QCheckBox* cbAllExp;
    QPushButton* btnExecute;  // "Print"
    QPushButton* btnClose;

    // DEPTCODE, DEPTNAME, SALESMAN_NAME, JOB_NO, JOB_DATE, INCOME, EXPENSE and the calculated PROFIT.
    platform::db::ClientDataSet fdqCostSheetSummary;
    std::unique_ptr<report::Report> rptCostSheetSummary;

    void FormShow();
    void cxLkpPeriodPropertiesChange();
    void btnExecuteClick();

private:
    std::vector<ReportPeriod> periods_;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
