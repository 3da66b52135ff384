#pragma once
// PDF files through QPdfWriter. Fonts are embedded as subsets (QPdfWriter always does so).
#include "platform/report/RenderedDocument.h"

namespace report {

struct PdfOptions {
    QString title;                          // empty: the document's title
    QString creator = QStringLiteral("Zentu");
};

// Writes every page; throws std::runtime_error when the file cannot be written.
void writePdf(const RenderedDocument& document, const QString& path, const PdfOptions& options = {});

} // namespace report
