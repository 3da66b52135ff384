#pragma once
// TS_JobHistoryForm ("Job History"): the houses of the jobs of one job type in a range of job
// dates with their consignees, packages, weights and first invoice; a job found through the search
// window, the list exported as a workbook and printed as a banded report.
#include "shipping/reports/JobHistory.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QTabWidget;
namespace ui {
class DataGrid;
class DateEditor;
}

class TS_JobHistoryForm : public QWidget
{
    Q_OBJECT
public:
    explicit TS_JobHistoryForm(QWidget* parent = nullptr);
    ~TS_JobHistoryForm() override;

    ui::DateEditor* cxDtFrom;
    ui::DateEditor* cxDtTo;
    QComboBox* cxLkpCBDept;  // the job types of the open year, by description
    QPushButton *cxbtnExecute, *btnFind, *btnPrint, *btnExport, *cxbtnCancel;
    QTabWidget* pgReport;
    ui::DataGrid* cxGrid;
    JobHistory history;

    QString jobType() const;
    // Reads the list of the chosen type and dates; a failure is shown and leaves the list empty.
    void cxbtnExecuteClick();
    // Moves the list to the job picked in the search window over all jobs of the chosen type.
    void btnFindClick();
    void btnPrintClick();
    void btnExportClick();
};
