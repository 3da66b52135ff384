/*
 * Shows a workbook's sheets as read-only tabs and runs the file and confirmation dialogs that go
 * with it. Load passes the bytes through a temporary file to the xlsx reader and builds one table
 * per sheet, capped in rows and columns. The choosers return an empty string when nothing was
 * picked, so a caller has to test the path before using it. ExportGridAs joins the parts: it asks
 * for a name and a format, has the grid write the file and passes the result to HandOverWorkbook.
 */
#include "accounts/statements/WorkbookView.h"

#include "app/shared/BrowserFiles.h"
#include "app/shared/FileProcs.h"
#include "app/shared/ReportFiles.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"
#include "platform/xlsx/Workbook.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryFile>

#include <algorithm>
#include <stdexcept>

namespace {
// What the view shows of a sheet; the workbook itself keeps every cell.
constexpr int ShownRows = 1000;
constexpr int ShownColumns = 40;
}

WorkbookView::WorkbookView(QWidget* parent) : QTabWidget(parent)
{
    setTabPosition(QTabWidget::South);
}

void WorkbookView::Clear()
{
    // removeTab only takes a page out of the tab widget and does not delete it, so the page is
    // fetched first and deleted by hand. Index 0 is right each time because the remaining tabs
    // move down.
    while (count() > 0) {
        QWidget* page = widget(0);
        removeTab(0);
        delete page;
    }
}

void WorkbookView::Load(const QByteArray& xlsx)
{
    QTemporaryFile file;
    file.setFileTemplate(QDir::tempPath() + QStringLiteral("/workbook-XXXXXX.xlsx"));
    // The reader opens the file by name, so the bytes must have left the write buffer before it
    // runs; a short write counts as a failure too.
    if (!file.open() || file.write(xlsx) != xlsx.size() || !file.flush())
        throw std::runtime_error(file.errorString().toStdString());
    const xlsx::Workbook book = xlsx::readWorkbook(file.fileName());
    // The old tabs go only once the new workbook has been read: bytes that cannot be read throw
    // above and leave the earlier view standing.
    Clear();
    for (const xlsx::Sheet& sheet : book.sheets) {
        auto* table = new QTableWidget(std::min(sheet.rowCount(), ShownRows), std::min(sheet.columnCount(), ShownColumns), this);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Cell positions count from zero. A sheet of 1500 rows gets a table of 1000, so its cells
        // from row index 1000 on have no place in the table and are passed over.
        for (const auto& [at, value] : sheet.cells)
            if (at.first < ShownRows && at.second < ShownColumns)
                table->setItem(at.first, at.second, new QTableWidgetItem(value.toString()));
        addTab(table, sheet.name);
    }
    setCurrentIndex(0);
}

QString AskOpenWorkbook(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("Open"), QString(), QStringLiteral("Excel Files (*.xlsx)"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

QString AskSaveWorkbook(QWidget* parent, const QString& defaultName, const QString& filter)
{
    QFileDialog dialog(parent, QStringLiteral("Save As"), defaultName, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension gets this one: "return" becomes "return.xlsx".
    dialog.setDefaultSuffix(QStringLiteral("xlsx"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().front();
}

void HandOverWorkbook(const QString& file)
{
    if (QFileInfo::exists(file) && !SendFileToBrowser(file))
        HandOverWrittenFile(file);
}

bool ConfirmTemplateDelete()
{
    return ui::MessageDlg(QStringLiteral("Are you sure you want to delete this template?"), ui::MsgType::Warning,
                          ui::MsgButton::Yes | ui::MsgButton::No, ui::MsgButton::No) == ui::MsgButton::Yes;
}

QString ExportGridAs(QWidget* parent, ui::DataGrid& grid, const QString& title, const QString& proposedName,
                     const ui::GridRowsOptions& rows)
{
    const struct {
        const char* filter;
        ui::ExportFormat format;
    } choices[] = {{"Excel File (*.xlsx)", ui::ExportFormat::Xlsx},
                   {"Text File (*.txt)", ui::ExportFormat::Text},
                   {"HTML File (*.htm)", ui::ExportFormat::Html},
                   {"XML File (*.xml)", ui::ExportFormat::Xml}};
    QStringList filters;
    for (const auto& c : choices)
        filters << QLatin1String(c.filter);
    QFileDialog dialog(parent, QStringLiteral("Save As"), UserOutputFolder(), filters.join(QStringLiteral(";;")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (!proposedName.isEmpty())
        dialog.selectFile(proposedName);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The filters stand in the same order as the choices, so the position of one is the position
    // of the other: the text filter is at 1 and gives Text. A filter that is not found gives -1,
    // which is raised to 0 and means Excel.
    const auto& choice = choices[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
    // The groups stay expanded on the screen after the export.
    grid.expandAll();
    const QString file = grid.exportTo(choice.format, dialog.selectedFiles().front(), title, rows);
    HandOverWorkbook(file);
    return file;
}
