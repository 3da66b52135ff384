/*
 * Holds the sheet lookups, the choice of reader for a workbook file, and the conversions for date
 * serials and cell references. Sheets store just the filled cells in a map ordered by row and then
 * column, so lookups go by key and sizes are computed on request. The conversions come in pairs
 * that share the same conventions: positions from 0 in code and from 1 in text.
 */
#include "platform/xlsx/Workbook.h"

#include "platform/xlsx/XlsReader.h"
#include "platform/xlsx/XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <cmath>
#include <stdexcept>

namespace xlsx {

QVariant Sheet::value(int row, int column) const
{
    // Uses find, not the map's operator[], which would add empty cells.
    const auto it = cells.find({row, column});
    return it == cells.end() ? QVariant() : it->second;
}

const CellRange* Sheet::mergeAt(int row, int column) const
{
    for (const CellRange& range : merges)
        if (range.contains(row, column))
            return &range;
    return nullptr;
}

QVariant Sheet::shownValue(int row, int column) const
{
    // A value stored in any other cell of the merged range is passed over.
    if (const CellRange* range = mergeAt(row, column))
        return value(range->firstRow, range->firstColumn);
    return value(row, column);
}

int Sheet::rowCount() const
{
    int rows = 0;
    for (const auto& [key, v] : cells)
        rows = std::max(rows, key.first + 1);
    // A merged range counts towards the size even where it has no filled cells.
    for (const CellRange& range : merges)
        rows = std::max(rows, range.lastRow + 1);
    return rows;
}

int Sheet::columnCount() const
{
    int columns = 0;
    // Cells are sorted by row first, so the widest column can be anywhere and all of them are
    // visited.
    for (const auto& [key, v] : cells)
        columns = std::max(columns, key.second + 1);
    for (const CellRange& range : merges)
        columns = std::max(columns, range.lastColumn + 1);
    return columns;
}

void Sheet::set(int row, int column, const QVariant& value)
{
    // Erasing on null keeps the rule that the map holds no empty cells, on which the row and
    // column counts depend.
    if (value.isNull())
        cells.erase({row, column});
    else
        cells[{row, column}] = value;
}

const Sheet* Workbook::sheet(const QString& name) const
{
    // The result points into the sheets vector and lasts only until that vector is changed or
    // destroyed.
    for (const Sheet& s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

Workbook readWorkbook(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open the workbook %1: %2").arg(path, file.errorString()).toStdString());
    // A file shorter than the signatures matches neither and is refused below.
    const QByteArray magic = file.read(8);
    file.close();
    if (magic.startsWith("PK\x03\x04"))
        return readXlsx(path);
    if (magic == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return readXls(path);
    throw std::runtime_error(QStringLiteral("%1 is not a workbook").arg(path).toStdString());
}

QVariant dateFromSerial(double serial, bool date1904)
{
    // Written as a negation so that a NaN, for which both comparisons are false, is refused as
    // well.
    if (!(serial >= 0 && serial <= kMaxDateSerial))
        return {};
    // The 1900 system counts a 29 February 1900 that never was: serials before it are a day off.
    QDate epoch = date1904 ? QDate(1904, 1, 1) : (serial < 61 ? QDate(1899, 12, 31) : QDate(1899, 12, 30));
    // Serial 1 gives 1 January 1900 and serial 61 gives 1 March 1900.
    const double days = std::floor(serial);
    const QDate date = epoch.addDays(static_cast<qint64>(days));
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    if (msecs == 0)
        return date;
    // A fraction just under a full day can round up to 86,400,000 ms, which is no valid time of
    // day, so it becomes the next date.
    if (msecs >= 86400000)
        return date.addDays(1);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

double serialFromDate(const QDateTime& value)
{
    const QDate date = value.date();
    // 1 January 1900 is 2 days after the epoch, less 1 gives serial 1; from 1 March 1900, serial
    // 61, nothing is taken off.
    const qint64 days = QDate(1899, 12, 30).daysTo(date) - (date < QDate(1900, 3, 1) ? 1 : 0);
    return static_cast<double>(days) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// The outputs are written only on success, so a caller's values survive a refused text.
bool parseCellRef(const QString& ref, int& row, int& column)
{
    int i = 0;
    int col = 0;
    while (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    const int lettersStart = i;
    while (i < ref.size() && ref[i].isLetter()) {
        const char16_t letter = ref[i].toUpper().unicode();
        // isLetter also accepts letters outside A to Z, hence the range check; the limit of three
        // letters keeps the sum small.
        if (i - lettersStart >= 3 || letter < 'A' || letter > 'Z')
            return false;
        // Letters are digits from 1 to 26 with no zero: "AB" is 1 * 26 + 2 = 28, index 27.
        col = col * 26 + (letter - 'A' + 1);
        ++i;
    }
    if (i == lettersStart || col > kMaxColumns)
        return false;
    if (i < ref.size() && ref[i] == QLatin1Char('$'))
        ++i;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    row = r - 1;
    column = col - 1;
    return true;
}

QString cellRef(int row, int column)
{
    QString letters;
    // Taking one off before each division makes up for the missing zero: index 27 starts at 28,
    // yields B, then 1 yields A, giving "AB".
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar('A' + (c - 1) % 26));
    return letters + QString::number(row + 1);
}

} // namespace xlsx
