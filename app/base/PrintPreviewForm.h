#pragma once
// TdxPrintPreviewForm: the print preview of what a data grid shows, on A4 with the company name
// heading every page and the caller's title heading the report, landscape unless asked; it
// prints, and exports to PDF and to an Excel workbook. PreviewGrid opens it in a tab of the main
// window, PreviewGridModal as a modal window.
#include "platform/report/RenderedDocument.h"

#include <QPointer>
#include <QWidget>

class QPushButton;

namespace report {
class ReportPreview;
}
namespace ui {
class DataGrid;
}

// The export file name of a caption: without the word "Preview", trimmed.
QString ExportFileNameFromCaption(const QString& caption);

class TdxPrintPreviewForm : public QWidget {
    Q_OBJECT
public:
    // Reads the values the preview procedures handed over just before.
    explicit TdxPrintPreviewForm(QWidget* parent = nullptr);

    QPushButton* btnClose;
    QPushButton* btnPrint;
    QPushButton* btnPdf;
    QPushButton* btnExcel;
    report::ReportPreview* preview;

    const report::RenderedDocument& document() const;
    const QString& exportFileName() const { return exportFileName_; }
    // Throw std::runtime_error when the file cannot be written; Excel refuses the old ".xls".
    void exportPdf(const QString& path) const;
    void exportExcel(const QString& path) const;

signals:
    void closed();

private:
    QPointer<ui::DataGrid> grid_;
    QString exportFileName_;
    QString title_;
};

void PreviewGrid(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth);
void PreviewGridModal(ui::DataGrid& grid, const QString& caption, const QString& title, bool portrait, bool autoWidth);
// Registers the preview with the main window's screen registry.
void RegisterPrintPreviewForm();
