#pragma once
// Rich-text (RTF) files that word processors open at the report's layout: one section per page
// with the page's size, every text in a frame placed on the page, lines, shapes, text frames
// and backgrounds as drawing objects behind the text, pictures and codes as PNG pictures.
#include "platform/report/RenderedDocument.h"

#include <QMarginsF>

namespace report {

struct RtfOptions {
    QString title;                          // empty: the document's title
    QMarginsF marginsMm{10, 10, 10, 10};    // the layout's page margins (PageSetup::marginsMm)
};

// Writes every page; throws std::runtime_error when the file cannot be written.
void writeRtf(const RenderedDocument& document, const QString& path, const RtfOptions& options = {});

} // namespace report
