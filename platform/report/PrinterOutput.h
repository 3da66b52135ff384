#pragma once
// Printing through Qt PrintSupport.
#include "platform/report/RenderedDocument.h"

#include <functional>

class QPrinter;

namespace report {

struct PrintOptions {
    int copies = 1;
    bool collate = true;       // 1,2,3,1,2,3 rather than 1,1,2,2,3,3
    int fromPage = 0;          // 1-based, 0 for the first page
    int toPage = 0;            // 1-based, 0 for the last page
};

// The options a print dialog left on the printer (copies, collation, page range).
PrintOptions printOptionsFrom(const QPrinter& printer);

// Prints the chosen pages and copies; the engine makes the copies itself so that every driver
// gets the same result. Throws std::runtime_error when the printer cannot be opened.
void printDocument(const RenderedDocument& document, QPrinter& printer, const PrintOptions& options);

// Where printer output goes instead of a printer when set (a machine without printers, a test):
// the pages and whether the print dialog was asked for.
using PrinterSink = std::function<void(const RenderedDocument& document, bool printDialog)>;
PrinterSink& printerSink();

} // namespace report
