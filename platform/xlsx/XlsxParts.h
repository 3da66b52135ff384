#pragma once
// The pieces of an ".xlsx" package that both the reader and the template filler read: the
// sheets listed by the workbook part, the shared strings and the cell formats that show dates.
#include "platform/xlsx/ZipPackage.h"

#include <QSet>
#include <QStringList>
#include <QVariant>

class QXmlStreamReader;

namespace xlsx::parts {

[[noreturn]] void fail(const QString& what, const QString& why);
void checkXml(const QXmlStreamReader& xml, const QString& what, const QString& part);

// The text of the string item or inline string the reader stands on, read up to its end: its
// plain <t>, or the <t> of its rich-text runs; phonetic runs are readings, not text.
QString readStringItem(QXmlStreamReader& xml);
// What a cell element holds, read up to its end: its <v> value and its inline string, if any;
// formulas and extensions are skipped.
struct CellContent {
    QString value;
    bool hasValue = false;
    QString inlineText;
    bool hasInline = false;
};
CellContent readCellContent(QXmlStreamReader& xml);
QStringList readSharedStrings(const QByteArray* data, const QString& what);
// The cell formats (the s attribute of a cell indexes them) that show dates.
QSet<int> dateStyles(const QByteArray* data, const QString& what);

struct SheetEntry {
    QString name;
    QString part;  // "xl/worksheets/sheet1.xml"
};
// The sheets in workbook order; date1904 tells the workbook's date system.
std::vector<SheetEntry> sheetEntries(const ZipPackage& package, const QString& what, bool& date1904);

// A part's text decoded as its XML declaration says, the declaration then made to say UTF-8: the
// part goes back out in UTF-8, which holds every value written into it.
QString partText(const QByteArray& data, const QString& what);
// A cell element holding the value with its type: attrs are the element's other attributes as
// written (" r=\"B4\" s=\"3\""), without its type; a date becomes a serial of the workbook's
// date system, text an inline string, a null value an empty cell.
QString cellXml(const QString& prefix, const QString& attrs, const QVariant& value, bool date1904);
// The workbook part marked to be calculated again when it is opened, so that formulas reading
// changed cells show their new results.
QByteArray recalculateOnLoad(const QByteArray& workbook, const QString& what);

} // namespace xlsx::parts
