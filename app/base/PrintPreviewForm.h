#pragma once
// TdxPrintPreviewForm: the print preview of what a data grid or a pivot grid shows, on A4 with
// the company name heading every page and the caller's title heading the report, landscape unless
// asked; it prints, exports to PDF and exports a data grid to an Excel workbook (".xls" in the old
// format, anything else as XLSX), handing the file to the browser under browser access or opening
// it on the desktop. PreviewGrid and the pivot variants open it in a tab of the main window,
// PreviewGridModal as a modal window, PreviewGridsModal several grids in one report.
#include "platform/report/ReportLayout.h"
#include "platform/report/RenderedDocument.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QPushButton;

namespace report {
class ReportPreview;
}
namespace ui {
class DataGrid;
class PivotChart;
class PivotGrid;
}

// The export file name of a caption: without the word "Preview", trimmed.
QString ExportFileNameFromCaption(const QString& caption);

class TdxPrintPreviewForm : public QWidget {
    Q_OBJECT
public:
    // Reads the values the preview procedures handed over just before.
    explicit TdxPrintPreviewForm(QWidget* parent = nullptr);
    // Shows what the preview procedures handed over last, in place of what it showed.
    void ShowHanded();

    QPushButton* btnClose;
    QPushButton* btnPrint;
    QPushButton* btnPdf;
    QPushButton* btnExcel;
    report::ReportPreview* preview;

    const report::RenderedDocument& document() const;
    const QString& exportFileName() const { return exportFileName_; }
    // Throw std::runtime_error when the file cannot be written. A workbook named ".xls" is
    // written in the old format, any other under the extension ".xlsx"; returns the file written.
    void exportPdf(const QString& path) const;
    QString exportExcel(const QString& path) const;
    // An exported file: downloaded to the browser under browser access, else opened with the
    // program of its type.
    void handOver(const QString& file) const;

signals:
    void closed();

private:
    QPointer<ui::DataGrid> grid_;
    QPointer<ui::PivotGrid> pivot_;
    QString exportFileName_;
    QString title_;
};

void PreviewGrid(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth);
// The grid with all rows and groups expanded as an .xlsx workbook beside the name given (its
// extension replaced); the file written.
QString ExportGridXlsx(ui::DataGrid& grid, const QString& fileName);
// Asks for the file (save dialog, "Excel (*.xlsx)", the default name given), writes the grid there
// and hands the file to the browser under browser access, else opens it with its program.
void ExportGridWithDialog(QWidget* parent, ui::DataGrid& grid, const QString& defaultName);
// The same save dialog with its filter given ("Excel Files (*.xlsx)"): `write` puts the workbook at
// the path chosen (its extension made ".xlsx") and returns the file it wrote, which then goes to
// the browser under browser access, else (when asked) to its program. Nothing is written when the
// dialog is cancelled.
void ExportWorkbookWithDialog(QWidget* parent, const QString& filter, const QString& defaultName,
                              const std::function<QString(const QString& path)>& write, bool openOnDesktop = true);
// A pivot page as a workbook through that dialog: every group expanded, the values in the first
// data field's format; the pivot on screen stays as it is.
void ExportPivotWithDialog(QWidget* parent, ui::PivotGrid& pivot, const QString& filter, const QString& defaultName,
                           const QString& title, bool openOnDesktop = true);
void PreviewGridModal(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth);
// The grids one below the other in one report, as a modal window.
void PreviewGridsModal(const std::vector<ui::DataGrid*>& grids, const QString& caption, const QString& title, bool portrait,
                       bool autoWidth);
// As PreviewGridModal with a text at the left of each page's header, the print time at the left of
// each page's footer and the page number at its right.
void PreviewGridModalHeaded(ui::DataGrid& grid, const QString& caption, const QString& title, const QString& pageHeaderLeft,
                            bool portrait, bool autoWidth);
void PreviewPivotGrid(ui::PivotGrid& pivot, const QString& caption, const QString& title, bool portrait, bool autoWidth);
// The footer text is drawn on the last page only. A page set up by the user replaces A4 in the
// orientation asked.
void PreviewPivotGridWithFooter(ui::PivotGrid& pivot, const QString& caption, const QString& title,
                                const QString& footer, bool portrait, bool autoWidth,
                                const std::optional<report::PageSetup>& page = std::nullopt);
// The chart as it is drawn now, on one page.
void PreviewPivotChart(ui::PivotChart& chart, const QString& caption, const QString& title, bool portrait,
                       const std::optional<report::PageSetup>& page = std::nullopt);
// A picture (a chart, a calendar) on one page under the report's heading and footer.
void PreviewPicture(const QImage& picture, const QString& caption, const QString& title, bool portrait,
                    const std::optional<report::PageSetup>& page = std::nullopt);
