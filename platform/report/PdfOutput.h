#pragma once
// PDF files through QPdfWriter (a long document through several side by side, joined into one
// file: PdfJoin.h), finished with what the writer cannot be told (PdfFinish.h).
#include "platform/report/RenderedDocument.h"

namespace report {

struct PdfOptions {
    QString title;                          // empty: the document's title
    QString author;                         // empty: none
    QString creator = QStringLiteral("Zentu");
    // Pictures: stored without loss, or as JPEG of jpegQuality (1 to 100; 0: the writer's own, 94).
    bool losslessImages = false;
    int jpegQuality = 0;
    // Asked for, but QPdfWriter cannot be told otherwise: it always embeds the fonts (as subsets),
    // always writes them as Unicode (Identity-H) fonts and always deflates its page streams at
    // zlib's default level. The values are kept for whoever can honour them.
    bool embedFonts = true;
    bool unicodeFonts = true;
    int compressionLevel = 2;               // 0 none, 1 fastest, 2 default, 3 max
};

// Writes every page; throws std::runtime_error when the file cannot be written.
void writePdf(const RenderedDocument& document, const QString& path, const PdfOptions& options = {});

} // namespace report
