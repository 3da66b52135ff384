#pragma once
// TProfitLossForm: the profit and loss statement of a date range, laid out by a profit-and-loss
// schedule (ProfitLossData.h), optionally for one department, in one of five column sets, printed
// with its accounts as drill-downs to the screen, the printer, a workbook or, with "Save Report",
// a PDF file in the user's output folder. It writes nothing to the database.
#include "accounts/statements/StatementScreenParts.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
struct ProfitLoss;
class QComboBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class ReportPeriodBox;

class TProfitLossForm : public QWidget
{
    Q_OBJECT
public:
    explicit TProfitLossForm(QWidget* parent = nullptr);
    ~TProfitLossForm() override;

    QComboBox* cmbSchedule;
    ReportPeriodBox* gbPeriod;  // the period list, "Upto", "From" and "To"
    QGroupBox* gbDepartment;
    QRadioButton* rbAllDept;
    QRadioButton* rbSelectedDept;
    QComboBox* cmbDept;
    QButtonGroup* rgShow;       // ids 0 to 4
    StatementOutputBox* gbOutput;
    QPushButton* btnPreview;
    QPushButton* btnClose;
    QPushButton* btnOpenReport;

    platform::db::ClientDataSet cdsPLBS;
    platform::db::ClientDataSet cdsDetails;
    report::Report ProfitLossRpt;

    void btnPreviewClick();
    const ProfitLoss& LastStatement() const;

private:
    void periodRule();
    void fromChanged();
    void departmentChosen();
    void printStatement(int show);

    std::vector<FinSchedule> schedules_;
    std::unique_ptr<ProfitLoss> statement_;
    std::unique_ptr<StatementPipelines> pipelines_;
};
