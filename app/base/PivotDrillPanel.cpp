/*
 * Derives three views from one pivot and its source rows: a chart of the pivot's cells, a grid of
 * the rows behind the current cell, and a flat list of the cell values. Changing the tab runs
 * viewChanged, which rebuilds the view that comes up; the chart also follows the pivot's
 * cellsChanged signal while it is on screen. Both grids show datasets that the panel owns and
 * replaces at each rebuild, so a grid is detached before its dataset is destroyed. The pivot and
 * the rows are held by reference and must stay alive while the panel uses them.
 */
#include "app/base/PivotDrillPanel.h"

#include "app/shared/BrowserFiles.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PivotChart.h"
#include "platform/ui/PivotGrid.h"

#include <QAction>
#include <QFileDialog>
#include <QTableView>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// Installs a layout on the parent so that the grid fills it; the parent must not have a layout
// yet.
ui::DataGrid* readOnlyGrid(QWidget* parent)
{
    auto* grid = new ui::DataGrid(parent);
    grid->setEditingAllowed(false);
    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(grid);
    return grid;
}

} // namespace

TPivotDrillPanel::TPivotDrillPanel(ui::PivotGrid& pivot, const ClientDataSet& rows, QWidget* parent)
    : QWidget(parent), pivot_(pivot), rows_(rows)
{
    views = new QTabWidget(this);
    tsChart = new QWidget(views);
    tsDrillDown = new QWidget(views);
    tsSummary = new QWidget(views);
    chart = new ui::PivotChart(tsChart);
    rgChartSource = new QGroupBox(QStringLiteral("Chart Source Data"), tsChart);
    rbVisibleCells = new QRadioButton(QStringLiteral("Visible Cells"), rgChartSource);
    rbSelectedCells = new QRadioButton(QStringLiteral("Selected Cells"), rgChartSource);
    // Checked before the signals are connected, so the initial choice triggers no rebuild.
    rbVisibleCells->setChecked(true);
    auto* sourceLayout = new QHBoxLayout(rgChartSource);
    sourceLayout->addWidget(rbVisibleCells);
    sourceLayout->addWidget(rbSelectedCells);
    auto* chartLayout = new QVBoxLayout(tsChart);
    chartLayout->addWidget(rgChartSource);
    chartLayout->addWidget(chart, 1);
    grdDrillDown = readOnlyGrid(tsDrillDown);
    grdSummary = readOnlyGrid(tsSummary);
    views->addTab(tsChart, QStringLiteral("Chart"));
    views->addTab(tsDrillDown, QStringLiteral("Drill Down"));
    views->addTab(tsSummary, QStringLiteral("Summary"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(views);

    // The drill-down's own menu: its rows as a workbook.
    grdDrillDown->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* exportRows = new QAction(QStringLiteral("Export"), grdDrillDown->view());
    grdDrillDown->view()->addAction(exportRows);
    connect(exportRows, &QAction::triggered, this, [this] { ui::Guarded([this] { ExportDrillDown(QStringLiteral("Transactions")); }); });

    // "Selected Cells" can chart more than one cell only if the pivot lets the user select
    // several.
    pivot_.setMultiSelect(true);
    connect(views, &QTabWidget::currentChanged, this, &TPivotDrillPanel::viewChanged);
    // The two buttons exclude each other, so each change of source toggles this one too. One
    // connection covers both directions and rebuilds the chart once.
    connect(rbSelectedCells, &QRadioButton::toggled, this, &TPivotDrillPanel::RebuildChart);
    connect(&pivot_, &ui::PivotGrid::cellsChanged, this, [this] {
        // Pivot changes are ignored while the chart is out of sight; returning to its tab rebuilds
        // it through viewChanged.
        if (isVisible() && views->currentWidget() == tsChart)
            RebuildChart();
    });
}

// The dataset members are destroyed right after this body, but the child grids only later by the
// QWidget base, so the grids must let go of the datasets here.
TPivotDrillPanel::~TPivotDrillPanel()
{
    // The grids outlive the datasets they show otherwise.
    grdDrillDown->setDataSet(nullptr);
    grdSummary->setDataSet(nullptr);
}

void TPivotDrillPanel::viewChanged()
{
    rgChartSource->setVisible(views->currentWidget() == tsChart);
    if (views->currentWidget() == tsChart)
        RebuildChart();
    else if (views->currentWidget() == tsDrillDown)
        RebuildDrillDown();
    else
        RebuildSummary();
}

void TPivotDrillPanel::RebuildChart()
{
    if (rbSelectedCells->isChecked()) {
        const ui::PivotCellSelection selected = pivot_.selectedCells();
        chart->showCells(pivot_.cells(), &selected);
    } else {
        chart->showCells(pivot_.cells());
    }
}

void TPivotDrillPanel::RebuildDrillDown()
{
    // Detached first, because the assignment below destroys the dataset that the grid was showing.
    grdDrillDown->setDataSet(nullptr);
    cdsDrillDown = std::make_unique<ClientDataSet>();
    ClientDataSet& drill = *cdsDrillDown;
    for (int f = 0; f < rows_.FieldCount(); ++f) {
        // Copies the source's structure field by field in the same order, so index f means the
        // same field in both datasets when the values are copied below.
        const platform::db::Field& field = rows_.Fields(f);
        drill.AddField(field.FieldName(), field.DataType(), field.Size()).SetDisplayFormat(field.DisplayFormat());
    }
    drill.CreateDataSet();
    // Inactive source rows leave an empty dataset that still has all the columns. Otherwise the
    // pivot names the row numbers behind its current cell, and each is copied as a record.
    if (rows_.Active())
        for (int row : pivot_.currentSourceRows()) {
            drill.Append();
            for (int f = 0; f < rows_.FieldCount(); ++f)
                drill.Fields(f).SetValue(rows_.ValueAt(row, rows_.Fields(f)));
            drill.Post();
        }
    // The appends leave the last record current; this goes back to the first before the grid takes
    // the dataset.
    drill.First();
    grdDrillDown->setDataSet(&drill);
}

// Unpivots the cells into one record for each data cell that has a value. With one header column
// and two header rows, the cell in row "North" under "2023" and "Q1" gives "North", "2023 / Q1"
// and its number.
void TPivotDrillPanel::RebuildSummary()
{
    const ui::PivotCells& cells = pivot_.cells();
    grdSummary->setDataSet(nullptr);
    cdsSummary = std::make_unique<ClientDataSet>();
    ClientDataSet& summary = *cdsSummary;
    // One text column per row level and one for the column entry, then the value.
    for (int c = 0; c < cells.headerColumns; ++c)
        summary.AddField(cells.shownText(cells.headerRows - 1, c).isEmpty() ? QStringLiteral("Row%1").arg(c + 1)
                                                                              : cells.shownText(cells.headerRows - 1, c),
                            FieldType::String, 100);
    summary.AddField(QStringLiteral("Column"), FieldType::String, 200);
    summary.AddField(QStringLiteral("Value"), FieldType::Float);
    summary.CreateDataSet();
    for (int r = cells.headerRows; r < cells.rowCount(); ++r)
        for (int c = cells.headerColumns; c < cells.columnCount(); ++c) {
            const ui::PivotCell& cell = cells.at(r, c);
            // Totals would count the same values again for anyone adding up the "Value" column,
            // and null cells have no number to list.
            if (cell.total || cell.value.isNull())
                continue;
            summary.Append();
            for (int h = 0; h < cells.headerColumns; ++h)
                summary.Fields(h).SetValue(cells.shownText(r, h));
            QStringList column;
            for (int h = 0; h < cells.headerRows; ++h)
                column << cells.shownText(h, c);
            // Blank header texts are dropped so that no stray separator remains: "2023" followed
            // by a blank gives "2023", not "2023 / ".
            column.removeAll(QString());
            summary.FieldByName(QStringLiteral("Column")).SetValue(column.join(QStringLiteral(" / ")));
            summary.FieldByName(QStringLiteral("Value")).SetValue(cell.value.toDouble());
            summary.Post();
        }
    summary.First();
    grdSummary->setDataSet(&summary);
}

// Selecting the tab that is already current sends no currentChanged, so that case rebuilds
// directly. Otherwise the tab change does it through viewChanged, and the rows are built once
// either way.
void TPivotDrillPanel::ShowDrillDown()
{
    show();
    if (views->currentWidget() == tsDrillDown)
        RebuildDrillDown();
    else
        views->setCurrentWidget(tsDrillDown);
}

// Call it once per panel: each call adds another menu action and another row activation handler.
void TPivotDrillPanel::OfferOpenVoucher()
{
    auto* openVoucher = new QAction(QStringLiteral("Open Voucher"), grdDrillDown->view());
    grdDrillDown->view()->addAction(openVoucher);
    connect(openVoucher, &QAction::triggered, this, [this] { ui::Guarded([this] { OpenFocusedVoucher(); }); });
    connect(grdDrillDown, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { OpenFocusedVoucher(); }); });
}

void TPivotDrillPanel::OpenFocusedVoucher()
{
    FormHost* host = Host();
    // Without a main window, or before any rows were drilled down, there is no voucher to open.
    if (!host || !cdsDrillDown || !cdsDrillDown->Active() || cdsDrillDown->IsEmpty())
        return;
    // The dataset's current record stands for the focused row. The source rows must carry the
    // three fields read below, since the drill-down copies its fields from them.
    const ClientDataSet& row = *cdsDrillDown;
    host->OpenVoucher(row.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                      row.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger(),
                      row.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger(),
                      QStringLiteral("This transaction is not in current financial year!"));
}

void TPivotDrillPanel::ExportDrillDown(const QString& defaultName)
{
    QFileDialog dialog(this, QString(), gvUserFolder + QLatin1Char('/') + defaultName, QStringLiteral("Excel File (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one, so "May" is saved as "May.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().front();
    grdDrillDown->exportXlsx(path);
    SendFileToBrowser(path);
}
