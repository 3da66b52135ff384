#pragma once
// Reading PDF files back with the poppler tools, as a reader would see them.
#include <QString>
#include <QStringList>

namespace testkit {

struct ToolRun {
    QString out;
    QString err;
    int exitCode = -1;  // -1: it did not run to its end
};
ToolRun runTool(const QString& program, const QStringList& arguments);

// The value of a "Key: value" line of pdfinfo; empty when the file has none.
QString pdfInfo(const QString& pdf, const QString& key);
// The encoding of each picture in the file, in order ("jpeg", "image" for pixels stored without
// loss), soft masks left out.
QStringList pdfPictureEncodings(const QString& pdf);

} // namespace testkit
