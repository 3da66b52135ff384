#pragma once
// Template workbooks: an ".xlsx" made in a spreadsheet program whose cells hold tags "<#Name>".
// Filling it puts the named values in their place and leaves everything else of the file as it
// was: styles, number formats, column widths, merged ranges, other sheets and parts. A cell that
// holds one tag alone takes the value with its type (a date becomes a date serial shown in the
// cell's own format, a number a number); a tag inside other text is replaced by the value's text.
// Tags without a value are left as written.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

namespace xlsx {

// Throws std::runtime_error when the template is not a workbook.
QByteArray fillTemplate(const QByteArray& templateXlsx, const QHash<QString, QVariant>& values);
// Writes the filled template to a file (created or replaced); throws when it cannot.
void fillTemplateToFile(const QByteArray& templateXlsx, const QHash<QString, QVariant>& values, const QString& path);

} // namespace xlsx
