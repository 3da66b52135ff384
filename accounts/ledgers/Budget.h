#pragma once
// TBudgetForm: budget against actual of the open year for the income or the expense accounts,
// by month, quarter, half year or for the year, printed in one of four layouts (BudgetSets.h,
// BudgetLayouts.h). It writes nothing to the database.
#include "platform/report/Report.h"

#include <QWidget>

#include <memory>

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QRadioButton;
class TBudgetSets;
namespace report {
class ClientDataSetPipeline;
}

class TBudgetForm : public QWidget
{
    Q_OBJECT
public:
    explicit TBudgetForm(QWidget* parent = nullptr);
    ~TBudgetForm() override;

    QGroupBox* RGBudgetOption;  // "Budget Options"
    QRadioButton* rbOption[4];  // "Monthly ", "Quarterly", "Half Yearly", "Annual"
    QGroupBox* RGIncExp;        // "Budget Type"
    QRadioButton* rbType[2];    // "Income", "Expense"
    QPushButton* OKBtn;         // "Print"
    QPushButton* CloseBtn;

    report::Report rptMBudget;
    report::Report rptQBudget;
    report::Report rptHBudget;
    report::Report rptABudget;

    TBudgetSets& Sets() const { return *sets_; }
    // The layout of the option.
    report::Report& ReportOf(int option);

    void OKBtnClick();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void FormCreate();
    void FormClose();
    void SetBudgetReportLabels(report::Report& report, int option, int type);
    int chosen(QRadioButton* const* buttons, int count) const;

    std::unique_ptr<TBudgetSets> sets_;
    std::unique_ptr<report::ClientDataSetPipeline> pipeline_;
    bool closed_ = false;
};
