#include "platform/report/PdfOutput.h"

#include "platform/report/ReportUnits.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <stdexcept>

namespace report {

void writePdf(const RenderedDocument& document, const QString& path, const PdfOptions& options)
{
    if (document.pages.empty())
        throw std::runtime_error("a report without pages cannot be written as PDF");
    QPdfWriter writer(path);
    writer.setResolution(int(kDotsPerInch));
    writer.setTitle(options.title.isEmpty() ? document.title : options.title);
    writer.setCreator(options.creator);
    writer.setPageLayout(pageLayoutOf(document.pages.front()));
    QPainter painter;
    if (!painter.begin(&writer))
        throw std::runtime_error(("cannot write PDF file " + path).toStdString());
    for (size_t i = 0; i < document.pages.size(); ++i) {
        if (i > 0) {
            writer.setPageLayout(pageLayoutOf(document.pages[i]));
            writer.newPage();
        }
        paintPage(painter, document.pages[i]);
    }
    if (!painter.end() || !QFile::exists(path))
        throw std::runtime_error(("cannot write PDF file " + path).toStdString());
}

} // namespace report
