#pragma once
// A report as the program holds it: a layout (built in code, or replaced by a template file),
// the pipelines its names refer to, and its document name.
#include "platform/report/Paginator.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportSettings.h"

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace report {

class Report {
public:
    // Runs a modal window and returns its result (QDialog::exec unless the program hooks it).
    using ModalRunner = std::function<int(QDialog&)>;

    explicit Report(std::unique_ptr<ReportLayout> layout = std::make_unique<ReportLayout>());

    ReportLayout& layout() { return *layout_; }
    const ReportLayout& layout() const { return *layout_; }
    void setLayout(std::unique_ptr<ReportLayout> layout);

    // Pipelines are not owned; they must outlive the renders.
    void setPipeline(const QString& name, DataPipeline* pipeline);
    const PipelineMap& pipelines() const { return pipelines_; }

    // Replaces the layout with the template of that name in folder, when there is one
    // (case-insensitive, see findTemplate). Returns whether a template was loaded; a template
    // that exists but cannot be read throws.
    bool loadTemplate(const QString& folder, const QString& name);
    QString templateFile() const { return templateFile_; }

    // The name of the printed document: the title of PDFs and of the preview.
    QString documentName;

    RenderedDocument render(const QDateTime& printTime = QDateTime::currentDateTime());
    // With options of the caller's (continuous, drill-downs), as the preview re-renders.
    RenderedDocument render(const RenderOptions& options, const QDateTime& printTime = QDateTime::currentDateTime());
    // Collated copies in one document: beforeCopy(i) runs before copy i (from 0) is laid out,
    // so that a copy can carry its own caption.
    RenderedDocument renderCopies(int copies, const std::function<void(int copyIndex)>& beforeCopy,
                                  const QDateTime& printTime = QDateTime::currentDateTime());

    // Output settings (see ReportSettings.h). `fileName` is the file that the file devices
    // write; the printer ignores it.
    QString device = devices::Screen;
    SpreadsheetLayout spreadsheet = SpreadsheetLayout::DataOnly;
    // Drill-downs opened or closed against their start state, for every render.
    DrillDownState drillDowns;
    QString fileName;
    int tag = 0;                      // free for the program's own use
    bool allowPrintToFile = false;
    bool showPrintDialog = true;
    int copies = 1;
    bool collation = true;            // copies 1,2,3,1,2,3; otherwise page by page
    PreviewSettings preview;
    EmailSettings email;
    PdfOptions pdf;
    std::function<void()> beforePrint;           // before the first copy is laid out
    std::function<void(int copyIndex)> startCopy; // before each copy (from 0) is laid out
    std::function<void()> afterPrint;            // after the device got the pages

    // The pages as print sends them: beforePrint, then every copy in the order of `collation`.
    RenderedDocument renderForPrint(const QDateTime& printTime = QDateTime::currentDateTime());
    // What a data-only spreadsheet is written from: beforePrint, startCopy(0), one continuous render.
    RenderedDocument renderData(const QDateTime& printTime = QDateTime::currentDateTime());
    // Sends the report to its device: "Screen" the preview (a modal one re-renders when a
    // drill-down is clicked), "PDF", "XlsxReport", "ExcelFile" and "RTF" the file
    // (std::runtime_error when there is no file name or it cannot be written), "Printer" the
    // printer, through the print dialog when showPrintDialog says so. Then afterPrint. A name that
    // is no device throws std::invalid_argument before anything is laid out.
    void print(QWidget* parent = nullptr, const ModalRunner& runModal = {});

    // Expires when the report goes: a window that lays the report out again after the call that
    // opened it (a preview tab's drill-downs) checks it first.
    std::weak_ptr<const void> lifetime() const { return alive_; }

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>(0);
    std::unique_ptr<ReportLayout> layout_;
    PipelineMap pipelines_;
    QString templateFile_;
};

} // namespace report
