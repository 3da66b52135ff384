#pragma once
// What the two cost-sheet screens share: the credits and debits lists of the financial-report
// module in two tabs, the totals, and the Generate, Print and Close buttons. Each screen adds its
// criteria on the left and says what a run is for and how the printed header reads.
#include "accounts/ledgers/CostSheetRuns.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
namespace ui {
class DataGrid;
}
namespace report {
class Report;
}

class TCostSheetBase : public QWidget
{
    Q_OBJECT
public:
    explicit TCostSheetBase(QWidget* parent = nullptr);
    ~TCostSheetBase() override;

    QVBoxLayout* criteria;  // the screen's choices, above the buttons
    QTabWidget* tabs;
    ui::DataGrid* cxGrid1;  // cdsTempT1
    ui::DataGrid* cxGrid2;  // cdsTempT2
    QLineEdit* Income;
    QLineEdit* Expense;
    QLineEdit* Margin;
    QLabel* lblTotal1;
    QLabel* lblTotal2;
    QPushButton* cxbtnExecute;  // "Generate"
    QPushButton* btnPrint;
    QPushButton* cxbtnCancel;   // "Close"

    double TCIncome = 0;
    double TCExpense = 0;
    double MarginPerc = 0;
    QString JobNo;
    QString DeptCode;
    QString Salesmancode;

    void cxbtnExecuteClick();
    void btnPrintClick();
    void PrintJobCost();

protected:
    // The choices of the run; the selection's key may be blank (the run then stops).
    virtual cost_sheet::Request request() const = 0;
    // Which lists the report holds, "Show Subtotal", "Show Summary".
    virtual bool printCredits() const = 0;
    virtual bool printDebits() const = 0;
    virtual bool showSubtotal() const = 0;
    virtual bool showSummary() const { return false; }
    // The job, department or salesman labels of the printed header.
    virtual void setHeaderLabels(report::Report& report) const = 0;
    // The job's JOB_NO, JOB_DESCRIPTION and DEPTCODE in the labels, when the job is found.
    void setJobLabels(report::Report& report) const;
    void showJobLabels(report::Report& report, bool visible) const;
    void closeEvent(QCloseEvent* event) override;
    // Two choices side by side in the criteria, so that they fit beside the lists on a small screen.
    void addPair(QWidget* left, QWidget* right);
    // The accounting module's job list of those statuses into the lookup (the job number as data).
    static void fillJobs(QComboBox& lookup, const QString& status1, const QString& status2);
    // Code and name rows of the statement into the lookup, the name shown and the code as data.
    static void fillList(QComboBox& lookup, const QString& sql);

private:
    void refreshTotals(bool headerMode);
    cost_sheet::Request last_;
    QString caption1_;
    QString caption2_;
};
