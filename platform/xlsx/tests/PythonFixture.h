#pragma once
// Workbooks made by another program for the readers' tests: a Python script run with
// openpyxl (a test-only tool), its standard output handed back.
#include <QString>
#include <QStringList>

namespace xlsxtest {

// Python text defining shared_strings(path, keep=()): openpyxl writes every text as an inline
// string, where spreadsheet programs keep them in the shared-string table; this moves the texts
// of the cells not listed in keep into that table, as those programs write them.
extern const char* const kSharedStringsPy;

// Runs the script, after the definitions above, with the arguments; fails the test (and returns empty) when it fails.
QString runPython(const QString& script, const QStringList& arguments);

} // namespace xlsxtest
