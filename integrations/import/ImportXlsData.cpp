/*
 * Shows a workbook beside its column mapping, lets the user edit both, and runs the import over a
 * chosen range of rows. The first sheet of the file is held in sheet_; the source grid displays it
 * and writes each edit back to it, and saving and importing read sheet_, not the grid. Choosing a
 * table reloads the mapping grid, whose edits are stored as soon as a row is posted. An import
 * checks the mapping first, then runs with the controls disabled, and ends by showing the target
 * table and the list of refused rows.
 */
#include "integrations/import/ImportXlsData.h"

#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "integrations/import/DataImport.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/GridRows.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// Both dialogs start in the user's own folder.
QString askFile(const QString& caption, const QString& filter, bool saving)
{
    // An empty path means that the user cancelled; both callers then return without changing
    // anything.
    QFileDialog dialog(QApplication::activeWindow(), caption, gvUserFolder, filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(saving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (saving)
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString shownText(const QVariant& v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 shows as 0.3 and not as
    // 0.30000000000000004.
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

TImportXlsDataForm::TImportXlsDataForm(QWidget* parent)
    : QWidget(parent), cdsMapFields_(std::make_unique<ClientDataSet>()), cdsImpTable_(std::make_unique<ClientDataSet>())
{
    setWindowTitle(QStringLiteral("Import Data"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const QString& caption) {
        auto* b = new QPushButton(caption, this);
        bar->addWidget(b);
        return b;
    };
    btnOpen = button(QStringLiteral("Select Import file"));
    lblFileName = new QLabel(this);
    bar->addWidget(lblFileName, 1);
    bar->addWidget(new QLabel(QStringLiteral("Import to"), this));
    cmbTable = new QComboBox(this);
    cmbTable->setMinimumWidth(160);
    bar->addWidget(cmbTable);
    btnImport = button(QStringLiteral("Import"));
    btnClear = button(QStringLiteral("Clear"));
    btnSaveSpeadSheet = button(QStringLiteral("&Save SpeadSheet"));
    btnClose = button(QStringLiteral("Close"));
    layout->addLayout(bar);

    auto* rows = new QHBoxLayout;
    btnStartingRow = new QPushButton(QStringLiteral("Starting Row"), this);
    edtStartRow = new QSpinBox(this);
    btnEndingRow = new QPushButton(QStringLiteral("Ending Row"), this);
    edtEndRow = new QSpinBox(this);
    // Zero stays allowed because opening a file that cannot be used sets both boxes to it.
    for (QSpinBox* box : {edtStartRow, edtEndRow})
        box->setRange(0, xlsx::kMaxRows);
    rows->addWidget(btnStartingRow);
    rows->addWidget(edtStartRow);
    rows->addWidget(btnEndingRow);
    rows->addWidget(edtEndRow);
    lblProgress = new QLabel(this);
    rows->addWidget(lblProgress, 1);
    layout->addLayout(rows);

    auto* split = new QSplitter(Qt::Horizontal, this);
    PageControl = new QTabWidget(split);
    // The user does not switch pages: opening a file brings up the source page, and an import the
    // target page.
    PageControl->tabBar()->hide();
    tsSource = new QWidget;
    auto* sourceLayout = new QVBoxLayout(tsSource);
    SourceSpreadsheet = new QTableWidget(tsSource);
    sourceLayout->addWidget(SourceSpreadsheet);
    PageControl->addTab(tsSource, QStringLiteral("Source File"));
    tsTarget = new QWidget;
    auto* targetLayout = new QVBoxLayout(tsTarget);
    grdTarget = new ui::DataGrid(tsTarget);
    grdTarget->setEditingAllowed(false);
    targetLayout->addWidget(grdTarget);
    PageControl->addTab(tsTarget, QStringLiteral("Target Table"));

    auto* side = new QWidget(split);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->addWidget(new QLabel(QStringLiteral("Mapping"), side));
    grdMapping = new ui::DataGrid(side);
    sideLayout->addWidget(grdMapping, 2);
    sideLayout->addWidget(new QLabel(QStringLiteral("Rows not imported"), side));
    lstRefused = new QListWidget(side);
    sideLayout->addWidget(lstRefused, 1);
    // The mapping's "Excel Column" stays in sight beside the sheet.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    side->setMinimumWidth(420);
    layout->addWidget(split, 1);

    // An edited mapping row is kept at once.
    ClientDataSet& map = *cdsMapFields_;
    // Hidden fields are kept from the user here but remain part of the mapping, as LoadMapFields
    // reads them too. The parameter gets its value in cmbTablePropertiesEditValueChanged.
    UseAccountsConnection(map, QStringLiteral("SELECT * FROM MAP_FIELDS WHERE TABLE_ID = :TABLE_ID "
                                              "AND COALESCE(FIELD_NAME_DESC, '') <> 'Hidden' ORDER BY FIELD_ID"));
    map.SetUpdateTable(QStringLiteral("MAP_FIELDS"));
    map.SetKeyFields(QStringLiteral("FIELD_ID"));
    // Mapping rows can be changed but neither added nor deleted; both handlers stop the action
    // before it begins.
    map.BeforeInsert = [](ClientDataSet&) { throw platform::db::SilentAbort(); };
    map.BeforeDelete = [](ClientDataSet&) { throw platform::db::SilentAbort(); };
    map.AfterPost = [](ClientDataSet& rows) {
        // A result above zero means that the row was not stored, and the first error's message is
        // raised for the user.
        if (rows.ApplyUpdates(0) > 0)
            throw EZnException(rows.LastApplyErrors().front().Message());
    };
    ui::GridColumn caption{.field = QStringLiteral("FIELD_NAME_DESC"), .caption = QStringLiteral("Field"), .readOnly = true};
    ui::GridColumn type{.field = QStringLiteral("FIELD_TYPE"), .caption = QStringLiteral("Type")};
    ui::GridColumn size{.field = QStringLiteral("FIELD_SIZE"), .caption = QStringLiteral("Size")};
    ui::GridColumn column{.field = QStringLiteral("EXCEL_COLUMN"), .caption = QStringLiteral("Excel Column")};
    column.editor = ui::ColumnEditor::List;
    // The list offers just the letters that ColumnIndex can read, besides "AutoInc" and "None".
    column.items = import_data::ColumnChoices();
    grdMapping->setDataSet(&map);
    grdMapping->setColumns({caption, type, size, column});
    cdsImpTable_->SetReadOnly(true);

    // The click handlers report refusals by throwing, and an exception must not travel through
    // Qt's event loop, so each one runs under Guarded.
    const auto bind = [this](QPushButton* b, std::function<void()> handler) {
        connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { ui::Guarded(handler); });
    };
    bind(btnOpen, [this] { btnOpenClick(); });
    bind(btnStartingRow, [this] { btnStartingRowClick(); });
    bind(btnEndingRow, [this] { btnEndingRowClick(); });
    bind(btnClear, [this] { btnClearClick(); });
    bind(btnClose, [this] { btnCloseClick(); });
    bind(btnImport, [this] { btnImportClick(); });
    bind(btnSaveSpeadSheet, [this] { actSaveSpeadSheetExecute(); });
    connect(cmbTable, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { cmbTablePropertiesEditValueChanged(); }); });
    // Typed text goes into sheet_ as a string, even where the cell held a number or a date before.
    // An emptied cell becomes a null value, not an empty string.
    connect(SourceSpreadsheet, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        sheet_.set(item->row(), item->column(), item->text().isEmpty() ? QVariant() : QVariant(item->text()));
    });
    // Comes last, because it opens the mapping set and fills the table list that the lines above
    // prepare.
    ui::Guarded([this] { FormCreate(); });
}

TImportXlsDataForm::~TImportXlsDataForm()
{
    // The data sets are members and are destroyed before QWidget deletes its child widgets, so the
    // grids have to let go of them first.
    grdMapping->setDataSet(nullptr);
    grdTarget->setDataSet(nullptr);
}

void TImportXlsDataForm::FormCreate()
{
    QSqlQuery tables = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT TABLE_ID, TABLE_NAME_DESC FROM MAP_TABLES ORDER BY TABLE_ID"));
    // The first item added to an empty combo box changes its current index, which would load the
    // mapping. Blocked here, the mapping is loaded once, by the explicit call below.
    const QSignalBlocker quiet(cmbTable);
    while (tables.next())
        cmbTable->addItem(tables.value(1).toString().trimmed(), tables.value(0));
    cmbTable->setCurrentIndex(cmbTable->count() > 0 ? 0 : -1);
    cmbTablePropertiesEditValueChanged();
}

int TImportXlsDataForm::tableId() const
{
    // Gives 0 when no table is selected, as with an empty MAP_TABLES.
    return cmbTable->currentData().toInt();
}

int TImportXlsDataForm::sheetRows() const
{
    return sheet_.rowCount();
}

void TImportXlsDataForm::cmbTablePropertiesEditValueChanged()
{
    ClientDataSet& map = *cdsMapFields_;
    // Closed before the parameter changes, so that Open runs the query again for the new table.
    map.Close();
    map.SetParam(QStringLiteral("TABLE_ID"), tableId());
    map.Open();
}

void TImportXlsDataForm::btnOpenClick()
{
    const QString path = askFile(QStringLiteral("Select Import file"), QStringLiteral("Excel Files (*.xlsx *.xls)"), false);
    if (path.isEmpty())
        return;
    xlsx::Workbook book;
    try {
        book = xlsx::readWorkbook(path);
    } catch (const std::exception& error) {
        // The sheet that was loaded before stays in sheet_ and in the grid; only the row range
        // goes back to 0.
        edtStartRow->setValue(0);
        edtEndRow->setValue(0);
        ui::ShowError(QString::fromStdString(error.what()));
        return;
    }
    // Treated like an unreadable file, but without a message.
    if (book.sheets.empty()) {
        edtStartRow->setValue(0);
        edtEndRow->setValue(0);
        return;
    }
    // Only the first sheet is imported; any others in the workbook are ignored.
    sheet_ = book.sheets.front();
    lblFileName->setText(QFileInfo(path).fileName());
    showSheet();
    PageControl->setCurrentWidget(tsSource);
    // The boxes count rows from 1, so starting at 2 leaves out the first row. A sheet of 50 rows
    // gets the range 2 to 50.
    edtStartRow->setValue(2);
    edtEndRow->setValue(sheetRows());
}

void TImportXlsDataForm::showSheet()
{
    // Setting an item fires itemChanged, which would write the shown text back into sheet_ and so
    // turn dates and numbers into strings.
    const QSignalBlocker quiet(SourceSpreadsheet);
    SourceSpreadsheet->clear();
    // At least one row and one column are kept, so that a cleared sheet still has a cell to type
    // into.
    SourceSpreadsheet->setRowCount(std::max(sheet_.rowCount(), 1));
    SourceSpreadsheet->setColumnCount(std::max(sheet_.columnCount(), 1));
    QStringList letters;
    // The reference for row index 0 ends in the single digit 1, so dropping one character leaves
    // the letters: "AB1" gives "AB".
    for (int c = 0; c < SourceSpreadsheet->columnCount(); ++c)
        letters << xlsx::cellRef(0, c).chopped(1);
    SourceSpreadsheet->setHorizontalHeaderLabels(letters);
    for (const auto& [at, value] : sheet_.cells)
        SourceSpreadsheet->setItem(at.first, at.second, new QTableWidgetItem(shownText(value)));
}

void TImportXlsDataForm::btnStartingRowClick()
{
    // Sets the default first row and moves the ending row up if it would lie before it; a higher
    // ending row is left alone.
    edtStartRow->setValue(2);
    if (edtEndRow->value() < 2)
        edtEndRow->setValue(2);
}

void TImportXlsDataForm::btnEndingRowClick()
{
    edtEndRow->setValue(sheetRows());
}

void TImportXlsDataForm::btnClearClick()
{
    // Empties the sheet in memory only; the file on disk, the file name shown and the row range
    // are not touched.
    sheet_.cells.clear();
    sheet_.merges.clear();
    showSheet();
}

void TImportXlsDataForm::btnCloseClick()
{
    close();
}

void TImportXlsDataForm::actSaveSpeadSheetExecute()
{
    const QString path = askFile(QStringLiteral("&Save SpeadSheet"), QStringLiteral("Excel Files (*.xlsx)"), true);
    if (path.isEmpty())
        return;
    // Built from sheet_, so the saved workbook contains the edits made in the source grid.
    ui::GridRows grid;
    for (int c = 0; c < sheet_.columnCount(); ++c)
        grid.columns.push_back({.field = xlsx::cellRef(0, c).chopped(1), .caption = xlsx::cellRef(0, c).chopped(1)});
    for (int r = 0; r < sheet_.rowCount(); ++r) {
        ui::GridRow row;
        for (int c = 0; c < sheet_.columnCount(); ++c) {
            const QVariant v = sheet_.value(r, c);
            // Only cells that hold a double are marked as numbers; figures typed into the grid are
            // strings and go out as text.
            row.cells.push_back({.value = v, .text = shownText(v), .number = v.metaType().id() == QMetaType::Double});
        }
        grid.rows.push_back(std::move(row));
    }
    ui::writeGridXlsx(grid, path);
}

void TImportXlsDataForm::setBusy(bool busy)
{
    for (QWidget* w : std::initializer_list<QWidget*>{SourceSpreadsheet, edtStartRow, edtEndRow, btnStartingRow, btnEndingRow,
                                                      cmbTable, btnOpen, btnClear, btnClose, btnImport, grdMapping})
        w->setEnabled(!busy);
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false,
    // or the wait cursor stays.
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TImportXlsDataForm::btnImportClick()
{
    // An edit still open in the mapping grid is settled first, because the import is given only
    // the table id and not the grid's rows.
    cdsMapFields_->CheckBrowseMode();
    TDataImport import(tableId());
    // Refused before anything on the screen changes, so the target and the list of the previous
    // import stay visible.
    if (const QString refusal = import.Refusal(); !refusal.isEmpty())
        throw EZnException(refusal);
    // The target table's rows, under the name the mapping check let through.
    ClientDataSet& target = *cdsImpTable_;
    // The grid lets go of the set before it is closed and given another table's query, whose
    // columns may differ.
    grdTarget->setDataSet(nullptr);
    target.Close();
    UseAccountsConnection(target, QStringLiteral("SELECT * FROM ") + import_data::Quoted(import.Table().tableName));
    lstRefused->clear();
    setBusy(true);
    // Runs on every way out, an exception from the import included, so the form cannot stay
    // disabled.
    const auto restore = qScopeGuard([this] {
        setBusy(false);
        lblProgress->clear();
    });
    const int last = edtEndRow->value();
    const ImportOutcome outcome = import.Run(sheet_, edtStartRow->value(), last, [this, last](int row) {
        lblProgress->setText(QStringLiteral("Row %1 of %2").arg(row).arg(last));
        // Lets the progress text repaint during the run, while clicks and keys are held back so
        // that the user cannot act in the middle of an import.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // Opened only after the run, so that it shows the new rows along with those the table already
    // had.
    target.Open();
    grdTarget->setDataSet(&target);
    // Headings are the mapping's captions where the mapping has them.
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < target.FieldCount(); ++i) {
        const QString name = target.Fields(i).FieldName();
        // The column's own name is the fallback, kept for columns the mapping lacks and for hidden
        // fields, whose caption is just the word "Hidden".
        QString heading = name;
        for (const import_data::MapField& f : import.Fields())
            if (f.name == name && !f.hidden())
                heading = f.caption.trimmed();
        columns.push_back({.field = name, .caption = heading});
    }
    grdTarget->setColumns(columns);
    PageControl->setCurrentWidget(tsTarget);
    // The refused rows are listed before the message appears, so the reasons are already in view
    // when the count is read.
    cdsImpTableReconcileError(outcome);
    ui::ShowInformation(outcome.imported == 0 ? QStringLiteral("No records imported!")
                                              : QString::number(outcome.imported) + QStringLiteral(" records imported"));
}

void TImportXlsDataForm::cdsImpTableReconcileError(const ImportOutcome& outcome)
{
    // Adds to the list without clearing it; btnImportClick has emptied it before the run.
    for (const RefusedImportRow& refused : outcome.refused)
        lstRefused->addItem(QStringLiteral("Row %1: %2").arg(refused.row).arg(refused.reason));
}
