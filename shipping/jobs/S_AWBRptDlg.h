#pragma once
// TS_AWBRptDlgForm ("Airway Bill List"): the air import or air export jobs with their master and
// house air waybills, by a range of master numbers, job numbers or job dates.
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>

class QComboBox;
class QRadioButton;
class TAwbListReport;

namespace platform::db {
class DataSetModel;
}
namespace ui {
class DateEditor;
}

class TS_AWBRptDlgForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_AWBRptDlgForm(QWidget* parent = nullptr);
    ~TS_AWBRptDlgForm() override;

    QComboBox* cxExtLkpCbFMAWB;
    QComboBox* cxExtLkpCbTMAWB;
    QWidget* JobNo;
    QComboBox* cxExtLkpcbFjobno;
    QComboBox* cxExtLkpcbTjobno;
    QWidget* JobDate;
    ui::DateEditor* cxDtJFrom;
    ui::DateEditor* cxDtJTo;
    QRadioButton* rbAirImport;  // cxRgDept: "Air Import" (0), "Air Export" (1)
    QRadioButton* rbAirExport;

    void cxRgDeptClick();
    void cxbtnExecuteClick();
    void ShowAWB(const QString& jobType);
    TAwbListReport& report() { return *report_; }

private:
    std::unique_ptr<TAwbListReport> report_;
    std::unique_ptr<platform::db::DataSetModel> airJobs_;
};
