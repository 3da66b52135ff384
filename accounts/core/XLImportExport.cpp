/*
 * Shows a dataset in a grid and moves it to or from a workbook. On export the caller hands a table
 * to ShowRows, which copies it, and Save writes the copy to the chosen path. On import Open reads
 * a workbook, Import accepts the dialog and the caller then collects the set with TakeRows. Both
 * ways pass through show, which keeps the set in rows_ and gives the grid a bare pointer to it, so
 * the grid must let go before that set is replaced, handed over or destroyed.
 */
#include "accounts/core/XLImportExport.h"

#include "accounts/core/SpreadsheetExchange.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/Session.h"
#include "app/shared/TextProcs.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

TXLImportExportForm::TXLImportExportForm(Mode mode, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    SourceSpreadsheet = new ui::DataGrid(this);
    SourceSpreadsheet->setEditingAllowed(false);
    btnOpen = new QPushButton(QStringLiteral("Open"), this);
    btnSave = new QPushButton(QStringLiteral("Save"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnImport = new QPushButton(QStringLiteral("Import"), this);
    auto* bar = new QHBoxLayout;
    // Exporting, "Save" stands where "Open" stands on an import.
    const std::vector<QPushButton*> shown = mode == Mode::Export ? std::vector<QPushButton*>{btnSave, btnClose}
                                                                 : std::vector<QPushButton*>{btnOpen, btnImport, btnClose};
    for (QPushButton* b : shown)
        bar->addWidget(b);
    bar->addStretch();
    // A button left out of the bar is still a child of the dialog and would be drawn over its
    // corner, so it is hidden.
    btnOpen->setVisible(mode == Mode::Import);
    btnImport->setVisible(mode == Mode::Import);
    btnSave->setVisible(mode == Mode::Export);
    btnImport->setEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(SourceSpreadsheet, 1);
    resize(1000, 600);

    connect(btnOpen, &QPushButton::clicked, this, &TXLImportExportForm::btnOpenClick);
    connect(btnSave, &QPushButton::clicked, this, &TXLImportExportForm::btnSaveClick);
    connect(btnImport, &QPushButton::clicked, this, &TXLImportExportForm::btnImportClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

TXLImportExportForm::~TXLImportExportForm()
{
    // The grid, a child widget, outlives rows_: members are destroyed before the QWidget base
    // deletes its children.
    SourceSpreadsheet->setDataSet(nullptr);
}

void TXLImportExportForm::show(std::unique_ptr<ClientDataSet> rows)
{
    // The assignment below destroys the set shown until now, so the grid is detached first.
    SourceSpreadsheet->setDataSet(nullptr);
    rows_ = std::move(rows);
    rows_->SetReadOnly(true);
    rows_->First();
    SourceSpreadsheet->setDataSet(rows_.get());
    std::vector<ui::GridColumn> columns;
    for (int i = 0; i < rows_->FieldCount(); ++i)
        columns.push_back({.field = rows_->Fields(i).FieldName(), .caption = rows_->Fields(i).FieldName()});
    SourceSpreadsheet->setColumns(columns);
}

// Values are copied by position, which holds because the copy's fields are added in the table's
// order. The table's own cursor ends after its last row and is not put back.
void TXLImportExportForm::ShowRows(ClientDataSet& table)
{
    auto copy = std::make_unique<ClientDataSet>();
    for (int i = 0; i < table.FieldCount(); ++i) {
        const platform::db::Field& f = table.Fields(i);
        copy->AddField(f.FieldName(), f.DataType(), f.Size());
    }
    copy->CreateDataSet();
    for (table.First(); !table.Eof(); table.Next()) {
        copy->Append();
        for (int i = 0; i < table.FieldCount(); ++i)
            copy->Fields(i).SetValue(table.Fields(i).Value());
        copy->Post();
    }
    show(std::move(copy));
}

// Ownership passes to the caller, free of the read-only mark that show set. The result is null
// when nothing was loaded, and Rows must not be called afterwards.
std::unique_ptr<ClientDataSet> TXLImportExportForm::TakeRows()
{
    SourceSpreadsheet->setDataSet(nullptr);
    if (rows_)
        rows_->SetReadOnly(false);
    return std::move(rows_);
}

QString TXLImportExportForm::ProposedName() const
{
    return StripSymbolsAndSpaces(windowTitle()) + QStringLiteral(".xlsx");
}

void TXLImportExportForm::btnOpenClick()
{
    const QString path = workbookChooser()(windowTitle(), QString(), false);
    if (path.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard also restores the cursor when reading throws; show is then not reached and the
    // rows loaded before stay.
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    show(readExchangeWorkbook(path));
    btnImport->setEnabled(true);
}

void TXLImportExportForm::btnSaveClick()
{
    if (!rows_)
        return;
    const QString path = workbookChooser()(windowTitle(), ProposedName(), true);
    if (path.isEmpty())
        return;
    writeExchangeWorkbook(*rows_, path);
    // Reached only when the write did not throw, so Saved stays false after a failed first save.
    saved_ = true;
    if (gvWebMode && QFileInfo::exists(path))
        SendFileToBrowser(path);
}

void TXLImportExportForm::btnImportClick()
{
    // An accepted dialog therefore always has rows to take, even if this is called without the
    // button.
    if (rows_)
        accept();
}
