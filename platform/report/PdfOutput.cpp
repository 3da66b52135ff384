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
#include <atomic>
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
constexpr size_t kPagesPerWriter = 64;
constexpr size_t kMostWriters = 16;
// Writers take the next pages a few at a time, so that one held up (or given costlier pages)
// leaves the rest to the others rather than keeping the file waiting.
constexpr size_t kPagesPerTake = 4;

// The pages a writer takes, while any are left, as a file in memory; nothing when none were left.
std::optional<PdfPart> writePart(const RenderedDocument& document, std::atomic<size_t>& next, const PdfOptions& options)
{
    const size_t count = document.pages.size();
    size_t page = next.fetch_add(kPagesPerTake);
    if (page >= count)
        return std::nullopt;
    PdfPart part;
    QBuffer buffer(&part.pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(int(kDotsPerInch));
    writer.setTitle(options.title.isEmpty() ? document.title : options.title);
    writer.setCreator(options.creator);
    writer.setPageLayout(pageLayoutOf(document.pages[page]));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error("the PDF writer did not start");
    painter.setRenderHint(QPainter::LosslessImageRendering, options.losslessImages);
    for (; page < count; page = next.fetch_add(kPagesPerTake))
        for (const size_t end = std::min(count, page + kPagesPerTake); page < end; ++page) {
            if (!part.pages.empty()) {
                writer.setPageLayout(pageLayoutOf(document.pages[page]));
                writer.newPage();
            }
            paintPage(painter, document.pages[page]);
            part.pages.push_back(page);
        }
    if (!painter.end())
        throw std::runtime_error("the PDF writer did not finish");
    return part;
}

// A long document is written by several writers side by side and their files are joined: the
// writer spends most of its time laying out, encoding and compressing each page on its own.
QByteArray writeParts(const RenderedDocument& document, const PdfOptions& options)
{
    const size_t cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t writers = std::clamp(document.pages.size() / kPagesPerWriter, size_t(1), std::min(kMostWriters, cores));
    std::atomic<size_t> next = 0;
    if (writers == 1)
        return writePart(document, next, options)->pdf;
    std::vector<std::future<std::optional<PdfPart>>> written;
    for (size_t i = 0; i < writers; ++i)
        written.push_back(std::async(std::launch::async, writePart, std::cref(document), std::ref(next), std::cref(options)));
    std::vector<PdfPart> parts;
    for (auto& part : written)
        if (std::optional<PdfPart> done = part.get())
            parts.push_back(std::move(*done));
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
