#pragma once
// "Trial Balance": the trial balance of a date range, grouped by the three levels of the chart,
// to the preview, the printer or a workbook, or saved as a PDF file in the user's output folder.
// Nothing is written to the database.
#include "accounts/statements/TrialBalance.h"
#include "accounts/statements/TrialBalanceLayout.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;
namespace report {
class ClientDataSetPipeline;
class Report;
}

class TTrialBalanceForm : public QWidget
{
    Q_OBJECT
public:
    explicit TTrialBalanceForm(QWidget* parent = nullptr);
    ~TTrialBalanceForm() override;

    QDateEdit* deFrom;
    QDateEdit* deTo;
    QComboBox* cxLkpPeriod;
    QCheckBox* chkUpto;
    QCheckBox* chkSuppressZero;
    QCheckBox* chkSuppressRP;
    std::vector<QRadioButton*> rgType;    // "Detailed", "Summary"
    std::vector<QRadioButton*> rgShow;    // "All Columns", "Opening Balance Column", ...
    std::vector<QRadioButton*> rgOutput;  // "Screen", "Printer", "Excel"
    QCheckBox* chkSaveReport;
    QPushButton* btnExecute;
    QPushButton* btnClose;
    QPushButton* btnOpenReport;

    platform::db::ClientDataSet cdsTB;
    std::unique_ptr<report::Report> rptTrialBalance;
    // The totals of the last run; the file of the last "Save Report".
    TrialBalanceTotals totals;
    QString savedReport;

    void FormShow();
    void btnExecuteClick();
    void btnOpenReportClick();
    void TypeChanged();
    void OutputChanged();
    void PeriodChosen();
    void FromChanged();

private:
    TrialBalanceShape shape() const;
    std::vector<QDate> periodStarts_, periodEnds_;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
};
