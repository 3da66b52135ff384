#pragma once
// TS_JobStatRptDlgForm ("Job Status"): the houses of one job type's jobs by job date or job
// number, open, closed or both, each with its invoices.
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>
#include <vector>

class QComboBox;
class QRadioButton;
class QWidget;
enum class JobTables;
namespace platform::db {
class DataSetModel;
}
namespace ui {
class DateEditor;
}

class TS_JobStatRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_JobStatRptDlgForm(QWidget* parent = nullptr);
    ~TS_JobStatRptDlgForm() override;

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    std::vector<QRadioButton*> cxRgJstat;  // "Datewise", "Jobwise"
    std::vector<QRadioButton*> cxRgJType;  // "Open Jobs", "Closed Jobs", "Both"
    QComboBox* cxLkpCBDept;
    QComboBox* cxExtLkpcbFjobno;
    QComboBox* cxExtLkpcbTjobno;

    void FormCreate();
    void FormShow();
    void cxRgJstatClick();
    void cxLkpCBDeptClick();
    void cxbtnExecuteClick();
    void ShowJobStatSea(const QString& jobType);
    void ShowJobStatAir(const QString& jobType);
    void ShowJobStatMisc(const QString& jobType);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showJobStat(JobTables family, const QString& jobType);
    QWidget* dates_;
    QWidget* jobs_;
    std::unique_ptr<platform::db::DataSetModel> jobList_;
};
