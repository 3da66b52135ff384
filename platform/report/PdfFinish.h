#pragma once
// What QPdfWriter cannot be told, made on the file it wrote: the author in the document
// information, and pictures stored at a JPEG quality of the caller's (the writer always takes 94).
// The file is laid out again object by object with a new cross-reference table.
#include <QByteArray>
#include <QString>

#include <optional>

namespace report {

struct PdfFinish {
    QString author;       // empty: none
    int jpegQuality = 0;  // 1 to 100: every JPEG picture encoded again at that quality; 0: as written
};

// The finished file; nothing when the file is not laid out as QPdfWriter lays it out (one
// cross-reference table, objects one after another, generation 0), so the caller keeps it as it is.
std::optional<QByteArray> finishPdf(const QByteArray& pdf, const PdfFinish& finish);

} // namespace report
