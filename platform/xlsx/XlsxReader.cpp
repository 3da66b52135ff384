/*
 * Turns the bytes of a workbook into typed cell values. readXlsx loads the file and hands it to
 * readXlsxData, which first gathers the sheet list, shared strings and date styles, then bundles
 * them in a SheetContext and walks the sheets with readSheet. There cellValue picks the type of a
 * cell from its t attribute and its style. The context also carries one count across the sheets,
 * so the limit holds for the workbook as a whole.
 */
#include "platform/xlsx/XlsxReader.h"

#include "platform/xlsx/XlsxParts.h"
#include "platform/xlsx/ZipPackage.h"

#include <QBuffer>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QXmlStreamReader>
#include <cmath>
#include <stdexcept>

namespace xlsx {

using namespace parts;

namespace {

// Apart from the date system and the count it holds references, so the tables must outlive it;
// readXlsxData keeps them alive through its loop.
struct SheetContext {
    const QStringList& strings;
    const QSet<int>& dates;
    bool date1904;
    const QString& what;
    qsizetype cells = 0;  // read so far in the whole workbook
};

[[noreturn]] void failCell(const SheetContext& ctx, const Sheet& sheet, int row, int column, const QString& why)
{
    fail(ctx.what, QStringLiteral("cell %1 of sheet %2 %3").arg(cellRef(row, column), sheet.name, why));
}

// The count grows before the test, so exactly kMaxCells pass and the next one throws.
void countCell(SheetContext& ctx)
{
    if (++ctx.cells > kMaxCells)
        fail(ctx.what, QStringLiteral("the workbook holds more than %1 cells").arg(kMaxCells));
}

// A null QVariant stands for a cell without content; empty strings are turned into it too, so
// readSheet does not count them. A shared-string index that is not a number or is out of range
// also gives an empty cell, not an error.
QVariant cellValue(const QString& type, const QString& raw, bool hasRaw, int style, const SheetContext& ctx,
                   const Sheet& sheet, int row, int column)
{
    if (type == u"inlineStr")
        return raw.isEmpty() ? QVariant() : QVariant(raw);
    if (!hasRaw)
        return {};
    if (type == u"s") {
        bool ok = false;
        const int index = raw.toInt(&ok);
        if (!ok || index < 0 || index >= ctx.strings.size())
            return {};
        return ctx.strings.at(index).isEmpty() ? QVariant() : QVariant(ctx.strings.at(index));
    }
    if (type == u"str" || type == u"e")
        return raw.isEmpty() ? QVariant() : QVariant(raw);
    if (type == u"b")
        return raw.trimmed() == u"1" || raw.trimmed() == u"true";
    if (type == u"d") {
        const QDateTime at = QDateTime::fromString(raw, Qt::ISODateWithMs);
        if (!at.isValid())
            return raw;
        // A time of exactly midnight is taken as no time, so a value ending in T00:00:00 comes
        // back as a QDate.
        return at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
    }
    bool ok = false;
    const double number = raw.toDouble(&ok);
    if (!ok)
        return raw;
    if (!std::isfinite(number))
        failCell(ctx, sheet, row, column, QStringLiteral("holds %1, not a number").arg(raw));
    if (ctx.dates.contains(style)) {
        const QVariant date = dateFromSerial(number, ctx.date1904);
        if (date.isNull())
            failCell(ctx, sheet, row, column, QStringLiteral("holds the date serial %1, outside 0 to %2").arg(raw).arg(kMaxDateSerial));
        return date;
    }
    return number;
}

// Positions are optional in the XML, so row and column track the last one seen. After a cell at C2
// (row 1, column 2) a cell without a reference lands in D2, and a row without a number after that
// gets index 2. Both start at -1 so that the first unmarked ones come out as 0.
void readSheet(const QByteArray& data, Sheet& sheet, SheetContext& ctx)
{
    QXmlStreamReader xml(data);
    int row = -1;
    int column = -1;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else {
                bool ok = false;
                const qlonglong number = r.toLongLong(&ok);
                // The range is checked on the 64-bit number, before the cast to int could cut it.
                if (!ok || number < 1 || number > kMaxRows)
                    fail(ctx.what, QStringLiteral("the row %1 of sheet %2 is outside rows 1 to %3").arg(r.toString(), sheet.name).arg(kMaxRows));
                row = int(number) - 1;
            }
            column = -1;
        } else if (xml.name() == u"c") {
            const QXmlStreamAttributes attrs = xml.attributes();
            int r = std::max(row, 0), c = column + 1;
            // r and c already hold the position after the previous cell; a reference, when given,
            // replaces them.
            if (const QString ref = attrs.value(QLatin1String("r")).toString(); !ref.isEmpty() && !parseCellRef(ref, r, c))
                fail(ctx.what, QStringLiteral("bad cell reference %1 in sheet %2").arg(ref, sheet.name));
            if (r >= kMaxRows || c >= kMaxColumns)
                fail(ctx.what, QStringLiteral("a cell of sheet %1 lies past the last row or column").arg(sheet.name));
            row = r;
            column = c;
            const QString type = attrs.value(QLatin1String("t")).toString();
            const int style = attrs.value(QLatin1String("s")).toInt();
            const CellContent content = readCellContent(xml);
            const QString& raw = content.hasInline ? content.inlineText : content.value;
            const bool hasRaw = content.hasInline || content.hasValue;
            const QVariant value = cellValue(type, raw, hasRaw, style, ctx, sheet, row, column);
            if (!value.isNull())
                countCell(ctx);
            sheet.set(row, column, value);
        } else if (xml.name() == u"mergeCell") {
            const QStringList ends = xml.attributes().value(QLatin1String("ref")).toString().split(QLatin1Char(':'));
            CellRange range;
            // A ref such as "A1:C2" gives two ends; a single cell or an unreadable end adds no
            // merge and raises no error.
            if (ends.size() == 2 && parseCellRef(ends[0], range.firstRow, range.firstColumn) &&
                parseCellRef(ends[1], range.lastRow, range.lastColumn)) {
                countCell(ctx);  // a merged range costs a look-up for every cell shown
                sheet.merges.push_back(range);
            }
        }
    }
    checkXml(xml, ctx.what, QStringLiteral("sheet %1").arg(sheet.name));
}

} // namespace

// Looks for a date or time letter that would really be shown. "[Red]0.00" skips the bracket and
// reaches the end: false; "[$-409]mmm yy" skips the locale and stops at m: true; "0.00;dd" ends at
// the semicolon: false.
bool isDateFormatCode(const QString& code)
{
    // Only the first section (positive numbers) decides.
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code[i];
        if (quoted) {
            quoted = ch != QLatin1Char('"');
            continue;
        }
        switch (ch.unicode()) {
        case '"':
            quoted = true;
            break;
        case '\\':
        case '_':
        case '*':
            ++i;  // the next character is shown (or padded) as it is
            break;
        case '[': {
            // Elapsed time ([h], [mm], [ss]) is time; colours and locales are not.
            const int close = code.indexOf(QLatin1Char(']'), i);
            const QString inside = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // A count equals the size only when the text is one letter repeated, so "mm" passes
            // and "magenta" does not.
            if (!inside.isEmpty() && (inside.count(QLatin1Char('h')) == inside.size() ||
                                      inside.count(QLatin1Char('m')) == inside.size() ||
                                      inside.count(QLatin1Char('s')) == inside.size()))
                return true;
            if (close < 0)
                return false;
            i = close;
            break;
        }
        case ';':
            return false;
        default:
            if (QStringLiteral("dmyhsDMYHS").contains(ch))
                return true;
        }
    }
    return false;
}

Workbook readXlsxData(const QByteArray& data, const QString& what)
{
    QByteArray copy = data;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    const ZipPackage package = ZipPackage::read(buffer, what);
    bool date1904 = false;
    const std::vector<SheetEntry> entries = sheetEntries(package, what, date1904);
    const QStringList strings = readSharedStrings(package.part(QStringLiteral("xl/sharedStrings.xml")), what);
    const QSet<int> dates = dateStyles(package.part(QStringLiteral("xl/styles.xml")), what);
    // date1904 is copied here, so sheetEntries must have filled it in by now.
    SheetContext ctx{strings, dates, date1904, what};
    Workbook book;
    for (const SheetEntry& entry : entries) {
        Sheet sheet;
        sheet.name = entry.name;
        const QByteArray* part = package.part(entry.part);
        if (!part)
            fail(what, QStringLiteral("the sheet %1 is missing").arg(entry.name));
        readSheet(*part, sheet, ctx);
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

Workbook readXlsx(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, file.errorString());
    // Checked before readAll, so an oversized file is refused without being loaded into memory.
    if (file.size() > kMaxPartBytes)
        fail(path, QStringLiteral("the workbook is larger than %1 MB").arg(kMaxPartBytes / (1024 * 1024)));
    return readXlsxData(file.readAll(), path);
}

} // namespace xlsx
