#pragma once
// TS_JobListRptDlgForm ("Job List"): the jobs of one job type by job number, job date or
// arrival/departure date, grouped by job category.
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QComboBox;
enum class JobTables;
namespace platform::db {
class DataSetModel;
}
namespace ui {
class DateEditor;
}

class TS_JobListRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_JobListRptDlgForm(QWidget* parent = nullptr);
    ~TS_JobListRptDlgForm() override;

    QComboBox* cxLkpCbDepartment;
    QComboBox* cxExtLkpcbFjobno;
    QComboBox* cxExtLkpcbTjobno;
    QWidget* cxtbsJobDate;
    ui::DateEditor* cxDtJFrom;
    ui::DateEditor* cxDtJTo;
    QWidget* cxtbsArrvDate;
    ui::DateEditor* cxDtAFrom;
    ui::DateEditor* cxDtATo;

    void FormCreate();
    void cxLkpCbDepartmentClick();
    void cxbtnExecuteClick();
    void ShowSeaJobList(const QString& jobType);
    void ShowAirJobList(const QString& jobType);
    void ShowMiscJobList(const QString& jobType);

private:
    void showJobList(JobTables family, const QString& jobType);
    std::unique_ptr<platform::db::DataSetModel> jobs_;
};
