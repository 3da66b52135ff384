#pragma once
// One PDF file from files QPdfWriter wrote of consecutive pages of one document, so that the
// pages of a long report can be written side by side.
#include <QByteArray>

#include <optional>
#include <vector>

namespace report {

// The first file's document information and catalog with every file's pages, in order, under
// one page tree; each file keeps its own fonts and pictures. Nothing when a file is not laid
// out as the writer lays it out.
std::optional<QByteArray> joinPdfParts(const std::vector<QByteArray>& parts);

} // namespace report
