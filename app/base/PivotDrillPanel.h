#pragma once
// TPivotDrillPanel: the panel beside an analysis pivot with three views of it: "Chart" (the
// visible or the selected cells, by "Chart Source Data"), "Drill Down" (the source rows of the
// pivot's current cell, in a grid that exports to a workbook) and "Summary" (one row per row
// and column entry of the pivot with its data fields). The views are rebuilt when shown.
#include "platform/db/ClientDataSet.h"

#include <QWidget>

#include <memory>

class QGroupBox;
class QRadioButton;
class QTabWidget;
namespace ui {
class DataGrid;
class PivotChart;
class PivotGrid;
}

class TPivotDrillPanel : public QWidget
{
    Q_OBJECT
public:
    TPivotDrillPanel(ui::PivotGrid& pivot, const platform::db::ClientDataSet& rows, QWidget* parent = nullptr);
    ~TPivotDrillPanel() override;

    QTabWidget* views;
    QWidget* tsChart;
    QWidget* tsDrillDown;
    QWidget* tsSummary;
    ui::PivotChart* chart;
    ui::DataGrid* grdDrillDown;
    ui::DataGrid* grdSummary;
    QGroupBox* rgChartSource;  // "Chart Source Data", shown with the chart only
    QRadioButton* rbVisibleCells;
    QRadioButton* rbSelectedCells;

    // Made anew at each rebuild, since their fields follow what they show.
    std::unique_ptr<platform::db::ClientDataSet> cdsDrillDown;
    std::unique_ptr<platform::db::ClientDataSet> cdsSummary;

    void RebuildChart();
    void RebuildDrillDown();
    void RebuildSummary();
    void ShowDrillDown();
    // The drill-down grid as a workbook (asking for the file), handed to the browser under browser
    // access.
    void ExportDrillDown(const QString& defaultName);
    // Offers "Open Voucher" in the drill-down's menu and on a double click on a row: the voucher
    // of the focused row (its TRAN_CODE, VOUCHER_NO and FIN_YR_CODE) opens on its own screen.
    void OfferOpenVoucher();
    void OpenFocusedVoucher();

private:
    void viewChanged();

    ui::PivotGrid& pivot_;
    const platform::db::ClientDataSet& rows_;
};
