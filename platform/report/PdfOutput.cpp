#include "platform/report/PdfOutput.h"

#include "platform/report/PdfFinish.h"
#include "platform/report/ReportUnits.h"

#include <QDebug>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <malloc.h>
#include <stdexcept>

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

void finish(const QString& path, const PdfFinish& wanted)
{
    if (wanted.author.isEmpty() && wanted.jpegQuality == 0)
        return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(("cannot read PDF file " + path).toStdString());
    const std::optional<QByteArray> finished = finishPdf(file.readAll(), wanted);
    file.close();
    // A file laid out otherwise than the writer lays it out stays as it was written.
    if (!finished) {
        qWarning("PDF file %s kept without author and picture quality: not laid out as expected", qPrintable(path));
        return;
    }
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(*finished) != finished->size() || !file.flush())
        throw std::runtime_error(("cannot write PDF file " + path).toStdString());
}

} // namespace

void writePdf(const RenderedDocument& document, const QString& path, const PdfOptions& options)
{
    if (document.pages.empty())
        throw std::runtime_error("a report without pages cannot be written as PDF");
    const HeapKeptWhileWriting keep;
    QPdfWriter writer(path);
    writer.setResolution(int(kDotsPerInch));
    writer.setTitle(options.title.isEmpty() ? document.title : options.title);
    writer.setCreator(options.creator);
    writer.setPageLayout(pageLayoutOf(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(("cannot write PDF file " + path).toStdString());
    painter.setRenderHint(QPainter::LosslessImageRendering, options.losslessImages);
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutOf(document.pages[i]));
            writer.newPage();
        }
        paintPage(painter, document.pages[i]);
    }
    if (!painter.end() || !QFile::exists(path))
        throw std::runtime_error(("cannot write PDF file " + path).toStdString());
    finish(path, {options.author, options.losslessImages ? 0 : options.jpegQuality});
}

} // namespace report
