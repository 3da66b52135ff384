#pragma once
// One PDF file from files QPdfWriter wrote of consecutive pages of one document, so that the
// pages of a long report can be written side by side.
#include <QByteArray>

#include <optional>
#include <vector>

namespace report {

struct PdfPart {
    QByteArray pdf;
    std::vector<size_t> pages;   // the document's page index of each of the file's pages, in its order
};

// The first file's document information and catalog with every file's pages under one page
// tree, in the document's order; each file keeps its own fonts and pictures. Nothing when a file
// is not laid out as the writer lays it out or its pages are not the ones it says.
std::optional<QByteArray> joinPdfParts(const std::vector<PdfPart>& parts);

} // namespace report
