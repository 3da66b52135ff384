#pragma once
// The preview screen: pages shown one after another (or one at a time), page navigation, zoom,
// print, export to PDF and XLSX, drill-downs opened and closed by a click, and an e-mail request that the program answers. It can sit in
// a tab of the main window or in the modal ReportPreviewDialog.
#include "platform/report/Paginator.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/RenderedDocument.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QLabel;
class QPrinter;
class QScrollArea;
class QSpinBox;

namespace report {

class PreviewCanvas;

class ReportPreview : public QWidget {
    Q_OBJECT
public:
    enum class Zoom { Percent, PageWidth, WholePage };

    explicit ReportPreview(QWidget* parent = nullptr);
    ~ReportPreview() override;

    void setDocument(RenderedDocument document);
    const RenderedDocument& document() const { return document_; }

    int pageCount() const { return int(document_.pages.size()); }
    int currentPage() const { return current_; }        // 0-based
    void setCurrentPage(int page);

    void setZoom(Zoom mode, int percent = 100);
    Zoom zoomMode() const { return zoomMode_; }
    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

    // One page at a time instead of all pages in a column.
    void setSinglePageOnly(bool single);
    bool singlePageOnly() const { return singlePage_; }

    void setEmailEnabled(bool enabled);
    // Hides Print, PDF, Excel, E-mail and Close for a screen that offers them itself.
    void setOutputActionsVisible(bool visible);
    // The options of the PDF export.
    void setPdfOptions(PdfOptions options) { pdf_ = std::move(options); }

    // Lets the preview lay the report out again: a click on a drill-down opens or closes it for
    // that printing (the page shown stays), and the Excel export writes the data-only sheet.
    using Renderer = std::function<RenderedDocument(const RenderOptions& options)>;
    void setRenderer(Renderer renderer, DrillDownState state = {});
    const DrillDownState& drillDowns() const { return drillDowns_; }
    // As a click on an item of that drill-down does; false without a renderer or when the
    // render failed (the user is told why).
    bool toggleDrillDown(const QString& key);

public slots:
    void firstPage() { setCurrentPage(0); }
    void previousPage() { setCurrentPage(current_ - 1); }
    void nextPage() { setCurrentPage(current_ + 1); }
    void lastPage() { setCurrentPage(pageCount() - 1); }
    void print();          // the print dialog, then the printer
    void exportPdf();      // asks for a file name
    void exportXlsx();     // asks for a file name

signals:
    void currentPageChanged(int page);
    void emailRequested();
    void linkActivated(const QString& link);
    void drillDownToggled(const QString& key);
    void closeRequested();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PreviewCanvas;
    void relayout();
    void syncControls();
    void pageScrolled();
    double pageTop(int page) const;    // pixels, continuous mode

    RenderedDocument document_;
    PdfOptions pdf_;
    Renderer renderer_;
    DrillDownState drillDowns_;
    int current_ = 0;
    Zoom zoomMode_ = Zoom::Percent;
    int percent_ = 100;
    bool singlePage_ = false;
    bool syncing_ = false;
    QScrollArea* scroll_ = nullptr;
    PreviewCanvas* canvas_ = nullptr;
    QSpinBox* pageBox_ = nullptr;
    QLabel* pageCountLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QAction* emailAction_ = nullptr;
    QList<QAction*> outputActions_;
};

// The engine's own modal preview.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(RenderedDocument document, QWidget* parent = nullptr);
    ReportPreview& preview() { return *preview_; }

private:
    ReportPreview* preview_;
};

} // namespace report
