// Printing a report to its device, and the settings of the preview it opens.
#include "platform/report/Report.h"
#include "platform/report/PrinterOutput.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/RtfOutput.h"
#include "platform/report/XlsxOutput.h"

#include <QPrintDialog>
#include <QPrinter>
#include <stdexcept>

namespace report {

QString deviceNamed(const QString& name)
{
    for (const QString* device : {&devices::Screen, &devices::Printer, &devices::Pdf, &devices::Xlsx, &devices::Xls, &devices::Rtf})
        if (name.compare(*device, Qt::CaseInsensitive) == 0)
            return *device;
    if (name.compare(QLatin1String("RTFFile"), Qt::CaseInsensitive) == 0)
        return devices::Rtf;
    return QString();
}

bool isSpreadsheetDevice(const QString& device)
{
    const QString named = deviceNamed(device);
    return named == devices::Xlsx || named == devices::Xls;
}

void applyPreviewSettings(ReportPreview& preview, const PreviewSettings& settings, bool emailEnabled)
{
    preview.setZoom(settings.pageWidth ? ReportPreview::Zoom::PageWidth : ReportPreview::Zoom::Percent,
                    settings.zoomPercent);
    preview.setSinglePageOnly(settings.singlePageOnly);
    preview.setEmailEnabled(emailEnabled);
}

RenderedDocument Report::renderForPrint(const QDateTime& printTime)
{
    if (beforePrint)
        beforePrint();
    const int count = std::max(1, copies);
    RenderedDocument all = renderCopies(count, [this](int copy) {
        if (startCopy)
            startCopy(copy);
    }, printTime);
    // Page by page needs copies of equal length (the same data gives the same pages).
    const size_t perCopy = all.pages.size() / size_t(count);
    if (collation || count == 1 || perCopy * size_t(count) != all.pages.size())
        return all;
    RenderedDocument byPage;
    byPage.title = all.title;
    for (size_t page = 0; page < perCopy; ++page)
        for (size_t copy = 0; copy < size_t(count); ++copy)
            byPage.pages.push_back(all.pages[copy * perCopy + page]);
    return byPage;
}

RenderedDocument Report::renderData(const QDateTime& printTime)
{
    if (beforePrint)
        beforePrint();
    if (startCopy)
        startCopy(0);
    RenderOptions options;
    options.continuous = true;
    options.drillDowns = drillDowns;
    return render(options, printTime);
}

void Report::print(QWidget* parent, const ModalRunner& runModal)
{
    const auto run = [&runModal](QDialog& dialog) { return runModal ? runModal(dialog) : dialog.exec(); };
    const QString target = deviceNamed(device);
    if (target.isEmpty())
        throw std::invalid_argument(("unknown report device \"" + device + "\"").toStdString());
    const bool toFile = target != devices::Screen && target != devices::Printer;
    if (toFile && fileName.isEmpty())
        throw std::runtime_error("the report has no file name to print to");
    const bool dataOnly = isSpreadsheetDevice(target) && spreadsheet == SpreadsheetLayout::DataOnly;
    RenderedDocument document = dataOnly ? renderData() : renderForPrint();
    if (target == devices::Screen && !preview.modal) {
        auto* dialog = new ReportPreviewDialog(std::move(document), parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        applyPreviewSettings(dialog->preview(), preview, false);
        dialog->preview().setPdfOptions(pdf);
        dialog->show();
    } else if (target == devices::Screen) {
        ReportPreviewDialog dialog(std::move(document), parent);
        applyPreviewSettings(dialog.preview(), preview, false);
        dialog.preview().setPdfOptions(pdf);
        // The preview lays the report out again for its drill-downs and its data-only export;
        // what the user opened there does not outlast the window.
        const DrillDownState startState = drillDowns;
        dialog.preview().setRenderer([this](const RenderOptions& options) {
            drillDowns = options.drillDowns;
            return options.continuous ? renderData() : renderForPrint();
        }, startState);
        run(dialog);
        drillDowns = startState;
    } else if (target == devices::Pdf) {
        writePdf(document, fileName, pdf);
    } else if (target == devices::Xlsx) {
        writeXlsx(document, fileName);
    } else if (target == devices::Xls) {
        writeXls(document, fileName);
    } else if (target == devices::Rtf) {
        writeRtf(document, fileName, {pdf.title, layout().page.marginsMm});
    } else if (printerSink()) {
        printerSink()(document, showPrintDialog);
    } else {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(document.title);
        PrintOptions options;
        if (showPrintDialog) {
            QPrintDialog dialog(&printer, parent);
            dialog.setMinMax(1, std::max(1, int(document.pages.size())));
            if (allowPrintToFile)
                dialog.setOption(QAbstractPrintDialog::PrintToFile);
            dialog.setOption(QAbstractPrintDialog::PrintPageRange);
            if (run(dialog) != QDialog::Accepted)
                return;
            options = printOptionsFrom(printer);
        }
        printDocument(document, printer, options);
    }
    if (afterPrint)
        afterPrint();
}

} // namespace report
