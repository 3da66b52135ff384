#include "platform/report/PdfOutput.h"

#include "platform/report/PdfFinish.h"
#include "platform/report/PdfJoin.h"
#include "platform/report/ReportUnits.h"

#include <QBuffer>
#include <QDebug>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <algorithm>
#include <future>
#include <malloc.h>
#include <stdexcept>
#include <thread>

namespace report {

namespace {

// QPdfWriter compresses each page through two buffers of ten megabytes that it allocates and
// frees again for every page. Above glibc's mmap threshold each is a fresh mapping whose pages
// fault in and are unmapped again, which costs more than the drawing: while the file is written
// such blocks come from the heap and freed memory is kept for the next page; then the usual
// settings return and the memory is handed back.
class HeapKeptWhileWriting {
public:
    HeapKeptWhileWriting()
    {
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
        mallopt(M_TRIM_THRESHOLD, 256 << 20);
        mallopt(M_TOP_PAD, 32 << 20);
    }
    ~HeapKeptWhileWriting()
    {
        mallopt(M_MMAP_THRESHOLD, 128 << 10);
        mallopt(M_TRIM_THRESHOLD, 128 << 10);
        mallopt(M_TOP_PAD, 128 << 10);
        malloc_trim(0);
    }
    HeapKeptWhileWriting(const HeapKeptWhileWriting&) = delete;
    HeapKeptWhileWriting& operator=(const HeapKeptWhileWriting&) = delete;
};

// Below this many pages a second writer costs more than it saves.
constexpr size_t kPagesPerPart = 64;
constexpr size_t kMostParts = 16;

// The pages [first, end) through one writer, as a file in memory.
QByteArray writePart(const RenderedDocument& document, size_t first, size_t end, const PdfOptions& options)
{
    QByteArray pdf;
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(kDotsPerInch));
    writer.setTitle(options.title.isEmpty() ? document.title : options.title);
    writer.setCreator(options.creator);
    writer.setPageLayout(pageLayoutOf(document.pages[first]));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("the PDF writer did not start");
    painter.setRenderHint(QPainter::LosslessImageRendering, options.losslessImages);
    for (size_t i = first; i < end; ++i) {
        if (i > first) {
            writer.setPageLayout(pageLayoutOf(document.pages[i]));
            writer.newPage();
        }
        paintPage(painter, document.pages[i]);
    }
    if (!painter.end())
        throw std::runtime_error("the PDF writer did not finish");
    return pdf;
}

// A long document is written in parts side by side, one writer each, and the parts are joined:
// the writer spends most of its time laying out, encoding and compressing each page on its own.
QByteArray writeParts(const RenderedDocument& document, const PdfOptions& options)
{
    const size_t pages = document.pages.size();
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t count = std::clamp(pages / kPagesPerPart, size_t(1), std::min(kMostParts, cores));
    if (count == 1)
        return writePart(document, 0, pages, options);
    std::vector<std::future<QByteArray>> written;
    for (size_t i = 0; i < count; ++i)
        written.push_back(std::async(std::launch::async, writePart, std::cref(document), pages * i / count,
                                     pages * (i + 1) / count, std::cref(options)));
    std::vector<QByteArray> parts;
    for (auto& part : written)
        parts.push_back(part.get());
    std::optional<QByteArray> joined = joinPdfParts(parts);
    if (!joined)
        throw std::runtime_error("the parts of the PDF file could not be joined");
    return std::move(*joined);
}

} // namespace

void writePdf(const RenderedDocument& document, const QString& path, const PdfOptions& options)
{
    if (document.pages.empty())
        throw std::runtime_error("a report without pages cannot be written as PDF");
    QByteArray pdf;
    {
        const HeapKeptWhileWriting keep;
        pdf = writeParts(document, options);
    }
    const PdfFinish wanted{options.author, options.losslessImages ? 0 : options.jpegQuality};
    if (!wanted.author.isEmpty() || wanted.jpegQuality > 0) {
        // A file laid out otherwise than the writer lays it out stays as it was written.
        if (std::optional<QByteArray> finished = finishPdf(pdf, wanted))
            pdf = std::move(*finished);
        else
            qWarning("PDF file %s kept without author and picture quality: not laid out as expected", qPrintable(path));
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(pdf) != pdf.size() || !file.commit())
        throw std::runtime_error(("cannot write PDF file " + path).toStdString());
}

} // namespace report
