#pragma once
// TS_JobDetailsForm ("Job Details"): the shipping jobs of a date range (or, for the detail
// report, a range of job numbers), a status and optional filters, printed as a summary of jobs
// and houses, a detail report of each job's houses, charges, invoices and other entries, or a
// tonnage report of houses by country.
#include "platform/db/ClientDataSet.h"
#include "shipping/jobs/S_BaseRptDlg.h"

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QStackedWidget;
namespace job_details {
class JobDetailsSets;
struct Filters;
}
namespace report {
class DataPipeline;
class Report;
}
namespace ui {
class DateEditor;
}

class TS_JobDetailsForm : public TS_BaseRptDlgForm
{
    Q_OBJECT
public:
    explicit TS_JobDetailsForm(QWidget* parent = nullptr);
    ~TS_JobDetailsForm() override;

    QRadioButton* rbDateWise;
    QRadioButton* rbJobWise;  // cxRgJstat
    QStackedWidget* cxPgWise;
    ui::DateEditor* cxFromDate;
    ui::DateEditor* cxToDate;
    QComboBox* cxLkpFromJob;
    QComboBox* cxLkpToJob;
    std::vector<QRadioButton*> cxRgJType;    // Open Jobs, Closed Jobs, Both, Cancelled
    std::vector<QRadioButton*> cxRgRptType;  // Summary Report, Detail Report, Tonnage Report
    QLabel* lblJobCategory;
    QComboBox* cxLkpJobCategory;
    QComboBox* cxLkpSalesman;
    QComboBox* cxLkpJobType;
    QComboBox* cxLkpCountry;
    QCheckBox* cxCbNominatedBy;
    QLabel* lblRemarks;
    QLineEdit* edtRemarks;

    platform::db::ClientDataSet cdsJobCategory, cdsSalesman, cdsJobType, cdsCountry, qryJobLkp;
    std::unique_ptr<job_details::JobDetailsSets> sets;
    std::unique_ptr<report::Report> rptJobDetails, rptDetailReport, rptTonnage;

    void FormCreate();
    void cxbtnExecuteClick();
    void cxRgJstatPropertiesChange();
    void cxRgRptTypeClick();
    void cxLkpJobTypePropertiesEditValueChanged();
    void PrintJobSummary();
    void PrintJobDetailOrTonnage();

private:
    job_details::Filters filters() const;
    bool datesValid();
    std::vector<std::unique_ptr<report::DataPipeline>> pipelines_;
    bool jobListLoaded_ = false;
};
