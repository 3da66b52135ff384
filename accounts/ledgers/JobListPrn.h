#pragma once
// "Job List": the jobs dated in a range (and those without a date), open, closed or all,
// grouped by department and job date.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>
#include <vector>

class QDateEdit;
class QPushButton;
class QRadioButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TJobListPrnForm : public QWidget
{
    Q_OBJECT
public:
    explicit TJobListPrnForm(QWidget* parent = nullptr);
    ~TJobListPrnForm() override;

    QDateEdit* dtpFromDate;
    QDateEdit* dtpToDate;
    std::vector<QRadioButton*> cxRgShowJobs;  // "Open Jobs", "Closed Jobs", "Both"
    QPushButton* OKBtn;
    QPushButton* CloseBtn;

    // JOB_NO, JOB_DATE, DEPTNAME, JOB_DESCRIPTION, SALESMAN_NAME.
    platform::db::ClientDataSet cdsJobList;
    std::unique_ptr<report::Report> JobListRpt;

    void FormShow();
    void OKBtnClick();
    void CloseBtnClick();
    void PrintJobList();

private:
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
