#pragma once
// Names of the files that reports are written to for the user. They go into the user's own
// output folder only: a name taken from a report title keeps no folder part, and an existing
// file is never replaced; the next free variant of the name is used instead.
#include <QString>

// The title as a file name: path separators, "..", control characters and the characters no
// file system takes (<>:"|?*) removed, trimmed; empty when nothing is left.
QString ReportFileBaseName(const QString& title);
// The user's output folder (gvUserFolder, else the documents folder), created when missing.
QString UserOutputFolder();
// A file in the user's output folder that does not exist yet: baseName (made safe, "Report"
// when empty) with the extension (".pdf"), or "baseName (2).pdf", "baseName (3).pdf", ...
QString UniqueUserFile(const QString& baseName, const QString& extension);
