#pragma once
// A read-only view of a workbook, one tab per sheet, as the tax screens show the return
// workbook they load and fill; and the file choosers of those screens.
#include <QByteArray>
#include <QTabWidget>

namespace ui {
class DataGrid;
struct GridRowsOptions;
}

class WorkbookView : public QTabWidget
{
    Q_OBJECT
public:
    explicit WorkbookView(QWidget* parent = nullptr);
    // Throws std::runtime_error when the bytes are not a workbook.
    void Load(const QByteArray& xlsx);
    void Clear();
};

// The workbook file the user chose ("Excel Files|*.xlsx"); empty when cancelled.
QString AskOpenWorkbook(QWidget* parent);
QString AskSaveWorkbook(QWidget* parent, const QString& defaultName, const QString& filter);
// "Are you sure you want to delete this template?", No the default; true for Yes.
bool ConfirmTemplateDelete();
// A written file handed to the browser under browser access, else opened with its program.
void HandOverWorkbook(const QString& file);
// The grid written where and as the user chooses in a save dialog ("Excel File", "Text File",
// "HTML File", "XML File"; the name proposed in the user's output folder), every group expanded,
// then handed over as HandOverWorkbook does. The file written; empty when cancelled.
QString ExportGridAs(QWidget* parent, ui::DataGrid& grid, const QString& title, const QString& proposedName,
                     const ui::GridRowsOptions& rows);
