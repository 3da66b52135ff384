/*
 * Expands the chosen pages and copies into one list of page indexes and paints that list onto a
 * QPrinter, page by page. The options may come from the printer's own settings, read by a separate
 * function, or from the caller. A hook shared by the whole process is handed out by reference, so
 * setting it once is seen by whoever asks for it later.
 */
#include "platform/report/PrinterOutput.h"

#include "platform/report/ReportUnits.h"

#include <QPainter>
#include <QPrinter>
#include <stdexcept>

namespace report {

PrintOptions printOptionsFrom(const QPrinter& printer)
{
    PrintOptions options;
    options.copies = std::max(1, printer.copyCount());
    options.collate = printer.collateCopies();
    if (printer.printRange() == QPrinter::PageRange) {
        options.fromPage = printer.fromPage();
        options.toPage = printer.toPage();
    }
    return options;
}

void printDocument(const RenderedDocument& document, QPrinter& printer, const PrintOptions& options)
{
    const int count = int(document.pages.size());
    // Numbers outside the document are pulled to its ends, and a range that ends before it starts
    // prints its first page: of 5 pages, 4 to 2 becomes 4 to 4. The max(1, count) keeps the clamp
    // bounds in order for an empty document, which returns below.
    const int from = std::clamp(options.fromPage > 0 ? options.fromPage : 1, 1, std::max(1, count));
    const int to = std::clamp(options.toPage > 0 ? options.toPage : count, from, std::max(1, count));
    std::vector<int> order;
    const int copies = std::max(1, options.copies);
    if (options.collate) {
        for (int c = 0; c < copies; ++c)
            for (int p = from; p <= to; ++p)
                order.push_back(p - 1);
    } else {
        for (int p = from; p <= to; ++p)
            for (int c = 0; c < copies; ++c)
                order.push_back(p - 1);
    }
    if (count == 0 || order.empty())
        return;
    // The list already repeats pages for the copies, so a count left on the printer would multiply
    // them.
    printer.setCopyCount(1);
    printer.setFullPage(true);
    // The first page's layout must be set before begin; each later one is set just before its
    // newPage, which applies it.
    printer.setPageLayout(pageLayoutOf(document.pages[size_t(order.front())]));
    QPainter painter;
    if (!painter.begin(&printer))
        throw std::runtime_error("the printer cannot be opened");
    for (size_t i = 0; i < order.size(); ++i) {
        const RenderedPage& page = document.pages[size_t(order[i])];
        if (i > 0) {
            printer.setPageLayout(pageLayoutOf(page));
            printer.newPage();
        }
        painter.save();
        const double scale = printer.resolution() / kDotsPerInch;
        painter.scale(scale, scale);
        paintPage(painter, page);
        painter.restore();
    }
    painter.end();
}

PrinterSink& printerSink()
{
    static PrinterSink sink;
    return sink;
}

} // namespace report
