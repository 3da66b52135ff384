/*
 * Writes an old-format workbook in two stages. While sheets are being filled, cells are only
 * collected; their texts and formats are registered with the workbook, and a cell keeps the index
 * it gets back. On saving, each sheet turns its cells into records, the workbook puts its shared
 * records in front, and the stream goes into a compound file. Those indexes are positions, so the
 * shared records must be written in the order in which the entries were registered.
 */
#include "platform/xlsx/XlsWorkbook.h"

#include "platform/xlsx/CompoundFile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace xlsx {
namespace {

// Record numbers of the format.
enum : quint16 {
    kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031, kFormat = 0x041E,
    kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kExtSst = 0x00FF, kContinue = 0x003C,
    kColInfo = 0x007D, kMergedCells = 0x00E5, kDimensions = 0x0200, kWindow2 = 0x023E, kNumber = 0x0203, kLabelSst = 0x00FD,
};
// The most data one record may hold, without its four-byte header; the string table is split at
// this size.
constexpr int kMaxRecordData = 8224;
// Formats registered by the workbook are numbered from here in the order of first use, so the
// third one is 166.
constexpr int kFirstCustomFormat = 164;
// The formats 0 to 14 are style formats, written first; this is the plain cell format that follows
// them.
constexpr int kDefaultCellXf = 15;
constexpr int kBoldFont = 5;  // font number 4 does not exist in the format

// Builds record data in little-endian order whatever the machine. Each call returns the object so
// that fields can be chained; values are cut to the width of the field without a check.
class Bytes {
public:
    Bytes& u8(int v) { data.append(char(v & 0xFF)); return *this; }
    Bytes& u16(int v) { return put<quint16>(quint16(v)); }
    Bytes& u32(quint32 v) { return put<quint32>(v); }
    Bytes& f64(double v) { return put<double>(v); }
    Bytes& raw(const QByteArray& bytes) { data.append(bytes); return *this; }
    QByteArray data;

private:
    template <typename T>
    Bytes& put(T v)
    {
        char buffer[sizeof(T)];
        qToLittleEndian(v, buffer);
        data.append(buffer, sizeof(T));
        return *this;
    }
};

// The header is the type and the length, two bytes each. Nothing is split here, so the caller has
// to keep the data within the record limit.
void record(QByteArray& out, quint16 type, const QByteArray& data)
{
    Bytes header;
    header.u16(type).u16(int(data.size()));
    out.append(header.data).append(data);
}

// True for an empty string as well, which is then written with the one-byte option.
bool fitsOneByte(const QString& text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

// The characters of a string, one byte each when every one fits, else two.
QByteArray characters(const QString& text, bool oneByte)
{
    Bytes out;
    for (QChar c : text)
        oneByte ? out.u8(c.unicode()) : out.u16(c.unicode());
    return out.data;
}

// A string with a one-byte (short) or two-byte length, its option byte and its characters.
QByteArray unicodeString(const QString& text, bool shortLength)
{
    const bool oneByte = fitsOneByte(text);
    Bytes out;
    shortLength ? out.u8(int(text.size())) : out.u16(int(text.size()));
    out.u8(oneByte ? 0 : 1).raw(characters(text, oneByte));
    return out.data;
}

// The substream type is 0x0005 for the workbook's shared records and 0x0010 for a sheet.
QByteArray bof(int substreamType)
{
    Bytes b;
    b.u16(0x0600).u16(substreamType).u16(0x0DBB).u16(0x07CC).u32(0).u32(6);
    return b.data;
}

QByteArray font(bool bold)
{
    Bytes b;
    b.u16(200).u16(0).u16(0x7FFF).u16(bold ? 700 : 400).u16(0).u8(0).u8(0).u8(0).u8(0);
    b.raw(unicodeString(QStringLiteral("Arial"), true));
    return b.data;
}

QByteArray xf(int fontIndex, int formatIndex, bool style)
{
    Bytes b;
    b.u16(fontIndex).u16(formatIndex);
    b.u16(style ? 0xFFF5 : 0x0001);  // locked; a style (no parent) or a cell on the normal style
    b.u8(0x20);                       // bottom-aligned, general horizontal alignment
    b.u8(0).u8(0);
    b.u8(style ? 0 : 0xFC);           // a cell names every attribute it sets
    b.u32(0).u32(0);                  // no borders
    b.u16(0x40 | (0x41 << 7));        // automatic pattern colours
    return b.data;
}

// The shared string table with its continuation records, and the index of every bucket of
// strings that lets a reader seek into it; `at` is the table's position in the stream.
QByteArray stringTable(const std::vector<QString>& strings, quint32 uses, qint64 at)
{
    QByteArray out;
    Bytes current;
    // First how often strings are used by cells, then how many different ones follow.
    current.u32(uses).u32(quint32(strings.size()));
    // The first flush writes the table's own record, and each later one a continuation.
    quint16 type = kSst;
    auto flush = [&] {
        record(out, type, current.data);
        current.data.clear();
        type = kContinue;
    };
    // One index entry stands for this many strings, rounded up so that there are never more than
    // 128 entries: 2000 strings give buckets of 16 and 125 entries. At 8 bytes each, plus 2 for
    // the bucket size, the index takes at most 1026 bytes and fits one record.
    const int bucket = std::max<int>(8, int((strings.size() + 127) / 128));
    Bytes index;
    index.u16(bucket);
    for (size_t i = 0; i < strings.size(); ++i) {
        const QString& text = strings[i];
        const bool oneByte = fitsOneByte(text);
        const int width = oneByte ? 1 : 2;
        // The length, the option byte and the first character must share a record, so a new one is
        // begun when they do not fit.
        if (kMaxRecordData - current.data.size() < 3 + width)
            flush();
        // Comes after the possible flush, so it describes where the string really starts. The 4 is
        // the header of the record still being built, which is not in the output yet. For the
        // first string, with the table at 1000, the entry says 1012 in the stream and 12 within
        // the record.
        if (i % size_t(bucket) == 0)
            index.u32(quint32(at + out.size() + 4 + current.data.size())).u16(4 + int(current.data.size())).u16(0);
        current.u16(int(text.size())).u8(oneByte ? 0 : 1);
        qsizetype done = 0;
        while (done < text.size()) {
            // Counted in whole characters, so a two-byte character is never cut in half. A
            // one-byte text of 20000 characters at the start of the table is split into 8213, 8223
            // and 3564: the first record also holds 8 bytes of counts and 3 of string header, and
            // the others one option byte.
            const qsizetype room = (kMaxRecordData - current.data.size()) / width;
            const qsizetype n = std::min(room, text.size() - done);
            current.raw(characters(text.mid(done, n), oneByte));
            done += n;
            if (done < text.size()) {
                flush();
                current.u8(oneByte ? 0 : 1);  // a string carried on repeats its option byte
            }
        }
    }
    // Writes the remainder, and for a workbook without strings the table record with its two
    // counts.
    flush();
    record(out, kExtSst, index.data);
    return out;
}

// Cut to 31 characters, with the characters listed below replaced one for one: "Q1/Q2" becomes
// "Q1_Q2".
QString sheetNameOf(const QString& name)
{
    QString out = name.left(31);
    for (QChar& c : out)
        if (QStringLiteral("[]:*?/\\").contains(c))
            c = QLatin1Char('_');
    return out.isEmpty() ? QStringLiteral("Sheet") : out;
}

} // namespace

// Days since 30 December 1899, with the time of day as a fraction: noon on 1 March 1900 is 61.5.
double excelDayNumber(const QDateTime& value)
{
    return double(QDate(1899, 12, 30).daysTo(value.date())) + value.time().msecsSinceStartOfDay() / 86400000.0;
}

// --- sheets -------------------------------------------------------------------------------------

void XlsSheet::setColumnWidth(int column, double characters)
{
    if (column < 0 || column >= kMaxColumns)
        throw std::out_of_range("A sheet of the old workbook format has at most 256 columns.");
    widths_[column] = characters;
}

// For a string the number is its index in the shared table, which a double holds exactly; for
// other cells it is the value itself.
void XlsSheet::put(int row, int column, int xf, bool isString, double number)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        throw std::out_of_range("A sheet of the old workbook format has at most 65536 rows and 256 columns.");
    cells_.push_back({row, column, xf, isString, number});
}

void XlsSheet::writeString(int row, int column, const QString& text, bool bold)
{
    // Cut to 32767 characters before it is registered, so longer texts that agree up to there
    // share one entry.
    put(row, column, book_.xfFor(QString(), bold), true, book_.stringIndex(text.left(32767)));
}

void XlsSheet::writeNumber(int row, int column, double value, const QString& numberFormat, bool bold)
{
    put(row, column, book_.xfFor(numberFormat, bold), false, value);
}

void XlsSheet::writeDate(int row, int column, const QDateTime& value, const QString& dateFormat)
{
    // A date is stored as a plain number and only the format makes it read as a date; with an
    // empty format the cell would show the day number.
    put(row, column, book_.xfFor(dateFormat, false), false, excelDayNumber(value));
}

void XlsSheet::mergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    if (firstRow < 0 || lastRow >= kMaxRows || firstColumn < 0 || lastColumn >= kMaxColumns || firstRow > lastRow
        || firstColumn > lastColumn)
        throw std::out_of_range("The merged range lies outside the sheet.");
    // Stored as both rows, then both columns, unlike the order of the parameters, because the
    // record writer puts the four values out as they stand.
    merges_.push_back({firstRow, lastRow, firstColumn, lastColumn});
}

QByteArray XlsSheet::records() const
{
    std::vector<Cell> cells = cells_;
    // Cells may have been written in any order but go out by row and column, and the dimensions
    // below rely on that for the first and last row. The sort is stable, so two writes to one cell
    // stay in the order they were made.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const Cell& a, const Cell& b) { return std::tie(a.row, a.column) < std::tie(b.row, b.column); });
    QByteArray out;
    record(out, kBof, bof(0x0010));
    for (const auto& [column, characters] : widths_) {
        Bytes b;
        // Each record covers a single column, named as both first and last. The width is in 256ths
        // of a character, so 10 becomes 2560, and it is held within what two bytes can store.
        b.u16(column).u16(column).u16(int(std::clamp(std::lround(characters * 256), 0L, 65535L)));
        b.u16(kDefaultCellXf).u16(0).u16(0);
        record(out, kColInfo, b.data);
    }
    Bytes dimensions;
    if (cells.empty()) {
        dimensions.u32(0).u32(0).u16(0).u16(0).u16(0);
    } else {
        int firstColumn = kMaxColumns, lastColumn = 0;
        for (const Cell& c : cells) {
            firstColumn = std::min(firstColumn, c.column);
            lastColumn = std::max(lastColumn, c.column);
        }
        // The ends are one past the last used row and column: cells in rows 2 to 5 give 2 and 6.
        dimensions.u32(quint32(cells.front().row)).u32(quint32(cells.back().row + 1));
        dimensions.u16(firstColumn).u16(lastColumn + 1).u16(0);
    }
    record(out, kDimensions, dimensions.data);
    for (const Cell& c : cells) {
        Bytes b;
        b.u16(c.row).u16(c.column).u16(c.xf);
        if (c.isString) {
            b.u32(quint32(c.number));
            record(out, kLabelSst, b.data);
        } else {
            b.f64(c.number);
            record(out, kNumber, b.data);
        }
    }
    // Only the first sheet added gets the other window flags, so exactly one sheet in the file
    // carries them.
    const bool first = book_.sheets_.front().get() == this;
    Bytes window;
    window.u16(first ? 0x06B6 : 0x00B6).u16(0).u16(0).u16(0x40).u16(0).u16(0).u16(0).u32(0);
    record(out, kWindow2, window.data);
    // With 8 bytes a range and 2 for the count, a full record takes 8210 bytes, within the limit
    // of 8224; further ranges go into another record.
    constexpr size_t kMergesPerRecord = 1026;
    for (size_t from = 0; from < merges_.size(); from += kMergesPerRecord) {
        const size_t count = std::min(kMergesPerRecord, merges_.size() - from);
        Bytes b;
        b.u16(int(count));
        for (size_t i = from; i < from + count; ++i)
            for (int v : merges_[i])
                b.u16(v);
        record(out, kMergedCells, b.data);
    }
    record(out, kEof, {});
    return out;
}

// --- the workbook -------------------------------------------------------------------------------

XlsWorkbook::XlsWorkbook() = default;
XlsWorkbook::~XlsWorkbook() = default;

// The sheet is held by pointer, so the returned reference stays good when more sheets are added.
// The order of the calls is the order of the sheets in the file.
XlsSheet& XlsWorkbook::addSheet(const QString& name)
{
    sheets_.push_back(std::unique_ptr<XlsSheet>(new XlsSheet(*this, sheetNameOf(name))));
    return *sheets_.back();
}

// An empty format or "General" in any case means format 0, and without bold that is the default
// cell format, which needs no entry. Each other pair of format and weight is registered once: the
// first gets 16, the next 17, and the same pair later gets its old number.
int XlsWorkbook::xfFor(const QString& numberFormat, bool bold)
{
    int format = 0;
    if (!numberFormat.isEmpty() && numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0) {
        auto found = std::find(formats_.begin(), formats_.end(), numberFormat);
        if (found == formats_.end())
            found = formats_.insert(formats_.end(), numberFormat);
        format = kFirstCustomFormat + int(found - formats_.begin());
    }
    if (format == 0 && !bold)
        return kDefaultCellXf;
    const auto key = std::make_pair(format, bold);
    auto found = xfs_.find(key);
    if (found == xfs_.end()) {
        found = xfs_.emplace(key, kDefaultCellXf + 1 + int(xfOrder_.size())).first;
        xfOrder_.push_back(key);
    }
    return found->second;
}

int XlsWorkbook::stringIndex(const QString& text)
{
    // Counted for repeats as well, as the table states uses and distinct strings separately:
    // writing "a", "b", "a" returns 0, 1, 0 and leaves three uses of two strings.
    ++stringUses_;
    auto found = stringIndex_.constFind(text);
    if (found != stringIndex_.constEnd())
        return *found;
    strings_.push_back(text);
    stringIndex_.insert(text, int(strings_.size() - 1));
    return int(strings_.size() - 1);
}

QByteArray XlsWorkbook::globals(const std::vector<quint32>& sheetOffsets) const
{
    QByteArray out;
    record(out, kBof, bof(0x0005));
    record(out, kCodePage, Bytes().u16(1200).data);
    record(out, kWindow1, Bytes().u16(0).u16(0).u16(0x4000).u16(0x2000).u16(0x0038).u16(0).u16(0).u16(1).u16(0x0258).data);
    // Four plain fonts take the numbers 0 to 3; since 4 is skipped, the bold one that follows is
    // number 5, as kBoldFont says.
    for (int i = 0; i < 4; ++i)
        record(out, kFont, font(false));
    record(out, kFont, font(true));
    for (size_t i = 0; i < formats_.size(); ++i)
        record(out, kFormat, Bytes().u16(kFirstCustomFormat + int(i)).raw(unicodeString(formats_[i], false)).data);
    // Fifteen style formats, the default cell format and then the registered pairs, in the order
    // that the numbers handed out to the cells assume.
    for (int i = 0; i < kDefaultCellXf; ++i)
        record(out, kXf, xf(0, 0, true));
    record(out, kXf, xf(0, 0, false));
    for (const auto& [format, bold] : xfOrder_)
        record(out, kXf, xf(bold ? kBoldFont : 0, format, false));
    record(out, kStyle, Bytes().u16(0x8000).u8(0).u8(0xFF).data);
    for (size_t i = 0; i < sheets_.size(); ++i)
        record(out, kBoundSheet, Bytes().u32(sheetOffsets[i]).u16(0).raw(unicodeString(sheets_[i]->name(), true)).data);
    // The shared records start the stream, so the size so far is the table's position in it, which
    // the string index needs.
    out.append(stringTable(strings_, stringUses_, out.size()));
    record(out, kEof, {});
    return out;
}

QByteArray XlsWorkbook::workbookStream() const
{
    if (sheets_.empty())
        throw std::logic_error("A workbook needs at least one sheet.");
    std::vector<QByteArray> sheetRecords;
    for (const auto& sheet : sheets_)
        sheetRecords.push_back(sheet->records());
    std::vector<quint32> offsets(sheets_.size(), 0);
    // The sheets' offsets depend on the size of the shared records, which themselves contain the
    // offsets, so these are built once with zeros to be measured and again with the real values.
    // With 1000 bytes of shared records and a first sheet of 300, the offsets are 1000 and 1300.
    quint32 at = quint32(globals(offsets).size());  // the offsets' values do not change its size
    for (size_t i = 0; i < sheetRecords.size(); ++i) {
        offsets[i] = at;
        at += quint32(sheetRecords[i].size());
    }
    QByteArray stream = globals(offsets);
    for (const QByteArray& records : sheetRecords)
        stream.append(records);
    return stream;
}

void XlsWorkbook::save(const QString& path) const
{
    const QByteArray file = compoundFile(QStringLiteral("Workbook"), workbookStream());
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing workbook as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size() || !out.commit())
        throw std::runtime_error("Cannot write the workbook " + path.toStdString() + ": " + out.errorString().toStdString());
}

} // namespace xlsx
