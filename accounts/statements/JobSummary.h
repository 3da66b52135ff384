#pragma once
// "Job Summary": one line per job of a job-date range with its income, expense, profit and
// profit percentage, by department and salesman.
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

class TJobSummaryForm : public QWidget
{
    Q_OBJECT
public:
    explicit TJobSummaryForm(QWidget* parent = nullptr);
    ~TJobSummaryForm() override;

    QDateEdit* cxDtFrom;         // "Job Date" from
    QDateEdit* cxDtTo;
    QComboBox* cxLkpDept;        // the department code as data
    QCheckBox* cbAllDept;        // "All"
    QComboBox* cxLkpSalesman;    // the salesman code as data
    QCheckBox* cbAllSalesman;    // "All"
    QComboBox* cxLkpPeriod;      // the open year's periods as "mmmm yyyy"
    QCheckBox* cxCbUpto;         // "Upto"
    QPushButton* cxbtnExecute;   // "Print"
    QPushButton* cxbtnCancel;    // "Close"

    platform::db::ClientDataSet fdqJobSummary;
    platform::db::ClientDataSet fdqPeriods;
    std::unique_ptr<report::Report> rptJobSummary;

    void FormCreate();
    void FormShow();
    void cxbtnExecuteClick();
    void cbAllDeptClick();
    void cbAllSalesmanClick();
    void cxLkpPeriodPropertiesChange();

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
