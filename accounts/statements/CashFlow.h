#pragma once
// TCashFlowForm: how the money of the cash and bank accounts moved over a date range, on five
// tabs each filled by "Generate": the statement (opening balance, inflows and outflows by class,
// one column per cash or bank column key), the counter accounts of receipt and payment vouchers
// by column key, and the same by department. The figures come from CashFlowData.h; the screen
// lays out its grids and prints the tab in front. It only reads.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QDateEdit;
class QPushButton;
class QTabWidget;
namespace cashflow {
struct Range;
}
namespace ui {
class DataGrid;
}

class TCashFlowForm : public QWidget
{
    Q_OBJECT
public:
    explicit TCashFlowForm(QWidget* parent = nullptr);
    ~TCashFlowForm() override;

    QTabWidget* cxPageControl;
    ui::DataGrid* GridSummary;
    ui::DataGrid* GridReceipts;
    ui::DataGrid* GridPayments;
    ui::DataGrid* GridDeptReceipts;
    ui::DataGrid* GridDeptPayments;
    QDateEdit* cxdeFromDate;
    QDateEdit* cxdeToDate;
    QPushButton* btnGenerate;
    QPushButton* cxbtnPrint;
    QPushButton* btnClose;

    // The tables behind the tabs, made anew by each generation since their columns change.
    std::unique_ptr<platform::db::ClientDataSet> cdsCashFlow;
    std::unique_ptr<platform::db::ClientDataSet> fdmReceipts;
    std::unique_ptr<platform::db::ClientDataSet> fdmPayments;
    std::unique_ptr<platform::db::ClientDataSet> fdmDeptReceipts;
    std::unique_ptr<platform::db::ClientDataSet> fdmDeptPayments;

    void FormShow();
    void btnGenerateClick();
    void cxbtnPrintClick();

private:
    cashflow::Range range() const;
    // The empty statement over the keys.
    void BuildSummaryLayout(const QStringList& keys);
    // The statement table into the grid, grouped by Type with the key columns summed.
    void showSummary(std::unique_ptr<platform::db::ClientDataSet> table);
    void GenerateSummary();
    // Receipts ("D") or payments ("C"), by column key or by department.
    void GenerateCounters(const QString& side, bool byDepartment);
    void BuildAmountLayout(platform::db::ClientDataSet& table, ui::DataGrid& grid);
    void BuildDeptLayout(platform::db::ClientDataSet& table, ui::DataGrid& grid);
    void AddNumericSummaries(platform::db::ClientDataSet& table, ui::DataGrid& grid);
};
