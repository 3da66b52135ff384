/*
 * Edits sheets as text instead of rebuilding them from a model. The constructor unpacks the
 * package and lists the sheets; a sheet's part is cut into rows and cells the first time a method
 * asks for it, and later calls work on that held copy. Writing a cell replaces its element, and
 * inserting a row rewrites references with regular expressions in the cells and in the text around
 * the table. Nothing goes back into a sheet's part until the bytes are asked for, when the changed
 * sheets are joined again and put into a copy of the package.
 */
#include "platform/xlsx/WorkbookEdit.h"

#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxParts.h"
#include "platform/xlsx/ZipPackage.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace xlsx {

using namespace parts;

namespace {

const QString What = QStringLiteral("workbook");

struct Cell {
    int column = 0;
    // The whole element, its own reference included. That reference has to agree with the column
    // here and the index of the row that holds it, so code that moves a row must change both.
    QString xml;
};

struct Row {
    int index = 0;
    QString attrs;  // the row element's attributes but its reference, as written
    std::vector<Cell> cells;
};

// A sheet part cut around its cell table: what comes before and after it stays text, the rows
// are held one by one so that they can be written and moved.
struct SheetText {
    QString part;
    QString prefix;  // the namespace prefix of the sheet's elements ("" or "x:")
    // Ends with the opening tag of the table, and the tail begins with its closing tag, so head,
    // rows and tail joined in that order make the whole part.
    QString head;
    QString tail;
    // Expected in ascending order of index: an insertion goes before the first row with a greater
    // index, and the rows are written out in the order held here.
    std::vector<Row> rows;
    bool changed = false;

    // The pointer goes into the vector, so it must not be used after a row has been inserted.
    Row* row(int index)
    {
        auto it = std::find_if(rows.begin(), rows.end(), [index](const Row& r) { return r.index == index; });
        return it == rows.end() ? nullptr : &*it;
    }
    Row& rowMade(int index)
    {
        if (Row* found = row(index))
            return *found;
        auto at = std::find_if(rows.begin(), rows.end(), [index](const Row& r) { return r.index > index; });
        return *rows.insert(at, Row{index, {}, {}});
    }
};

// The stream reader hands out attribute values with their entities resolved, so they are escaped
// again here. Names are compared and written with their prefix, so leaving out "r" does not drop a
// prefixed attribute that ends in r.
QString attributesText(const QXmlStreamAttributes& attributes, const QStringList& leftOut)
{
    QString text;
    for (const QXmlStreamAttribute& a : attributes)
        if (!leftOut.contains(a.qualifiedName().toString()))
            text += QStringLiteral(" %1=\"%2\"").arg(a.qualifiedName().toString(), a.value().toString().toHtmlEscaped());
    return text;
}

// One pass over the tokens, using the reader's character offsets before and after each to cut the
// text. Cells are kept as the slices they were, which preserves whatever they contain.
SheetText readSheet(const QString& partName, const QByteArray& data)
{
    SheetText sheet;
    sheet.part = partName;
    const QString text = partText(data, What);
    // Fed with the decoded string and not the bytes, so that the reader's character offsets are
    // positions in that same string.
    QXmlStreamReader xml(text);
    qsizetype before = 0;
    bool inTable = false;
    Row* current = nullptr;
    int lastRow = -1;
    int lastColumn = -1;
    while (!xml.atEnd()) {
        // Taken before the token is read, so it is where the token starts; the cuts for the tail
        // and for each cell begin here.
        before = xml.characterOffset();
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && xml.name() == u"sheetData") {
            const QString qualified = xml.qualifiedName().toString();
            sheet.prefix = qualified.left(qualified.size() - QStringLiteral("sheetData").size());
            const qsizetype after = xml.characterOffset();
            // A self-closed table has no place to put rows, so it is replaced by an opening tag at
            // the end of the head and a closing tag at the start of the tail.
            if (QStringView(text).mid(before, after - before).trimmed().endsWith(u"/>")) {
                sheet.head = text.left(before) + QStringLiteral("<%1sheetData>").arg(sheet.prefix);
                sheet.tail = QStringLiteral("</%1sheetData>").arg(sheet.prefix) + text.mid(after);
                xml.readNext();  // the empty table's end
                return sheet;
            }
            sheet.head = text.left(after);
            inTable = true;
        } else if (inTable && token == QXmlStreamReader::EndElement && xml.name() == u"sheetData") {
            sheet.tail = text.mid(before);
            inTable = false;
        } else if (inTable && token == QXmlStreamReader::StartElement && xml.name() == u"row") {
            // A row without a usable reference follows the previous one: after r="5" (index 4) it
            // gets index 5. A reference that is zero or not a number converts to 0 and is treated
            // the same way.
            int index = lastRow + 1;
            int ref = 0;
            if (xml.attributes().hasAttribute(QLatin1String("r")) &&
                (ref = xml.attributes().value(QLatin1String("r")).toInt()) > 0)
                index = ref - 1;
            sheet.rows.push_back(Row{index, attributesText(xml.attributes(), {QStringLiteral("r")}), {}});
            current = &sheet.rows.back();
            lastRow = index;
            lastColumn = -1;
        } else if (current && token == QXmlStreamReader::StartElement && xml.name() == u"c") {
            // A cell without a reference takes the column after the previous cell's, or column 0
            // at the start of a row. From a given reference only the column is used; the row comes
            // from the enclosing element.
            int column = lastColumn + 1;
            int r = 0;
            int c = 0;
            if (parseCellRef(xml.attributes().value(QLatin1String("r")).toString(), r, c))
                column = c;
            // Moves the reader to the cell's end tag, so the slice takes in the value and formula,
            // and their tokens never reach the loop.
            xml.skipCurrentElement();
            current->cells.push_back(Cell{column, text.mid(before, xml.characterOffset() - before)});
            lastColumn = column;
        } else if (token == QXmlStreamReader::EndElement && xml.name() == u"row") {
            current = nullptr;
        }
    }
    checkXml(xml, What, QStringLiteral("a sheet"));
    if (sheet.head.isEmpty())
        fail(What, QStringLiteral("a sheet has no cell table"));
    return sheet;
}

// References to rows at or below the given one (counted from 0) moved down one row. Quoted text
// and references into other sheets are left alone.
QString shiftedFormula(const QString& formula, int fromRow)
{
    // What may not stand before a reference keeps Sheet2!A5 out, and the $ there stops Sheet2!$A$5
    // from matching from its A onwards. What may not follow keeps out function names such as
    // LOG10( and, by refusing a digit, a match on only part of a row number.
    static const QRegularExpression reference(
        QStringLiteral("(?<![A-Za-z0-9_.!'$])(\\$?)([A-Z]{1,3})(\\$?)([0-9]+)(?![0-9A-Za-z_(!])"));
    // Splitting at the quotes leaves the text outside strings at the even positions. A doubled
    // quote inside a string adds an empty even segment, so the alternation holds.
    QStringList segments = formula.split(QLatin1Char('"'));
    for (qsizetype i = 0; i < segments.size(); i += 2) {
        QString segment;
        qsizetype copied = 0;
        for (auto it = reference.globalMatch(segments[i]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const int row = m.captured(4).toInt();
            segment += QStringView(segments[i]).mid(copied, m.capturedStart() - copied);
            // The captured number counts from 1 and fromRow from 0, so "greater than" means at or
            // below the new row. With fromRow 4, A5 becomes A6 and A4 stays; A3:A10 grows to
            // A3:A11 because each end is treated by itself.
            segment += m.captured(1) + m.captured(2) + m.captured(3) + QString::number(row > fromRow ? row + 1 : row);
            copied = m.capturedEnd();
        }
        segment += QStringView(segments[i]).mid(copied);
        segments[i] = segment;
    }
    return segments.join(QLatin1Char('"'));
}

// The range attributes (ref, sqref) of a stretch of the sheet, moved as the rows move.
QString shiftedRanges(const QString& text, int fromRow)
{
    static const QRegularExpression ranges(QStringLiteral("\\b((?:\\w+:)?(?:ref|sqref)=\")([^\"]*)\""));
    QString out;
    qsizetype copied = 0;
    for (auto it = ranges.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(copied, m.capturedStart() - copied);
        out += m.captured(1) + shiftedFormula(m.captured(2), fromRow) + QLatin1Char('"');
        copied = m.capturedEnd();
    }
    out += QStringView(text).mid(copied);
    return out;
}

// Three separate steps: range attributes inside the cell, the formula text, and the cell's own
// reference. The first two apply to cells in every row, because a formula above the new row can
// point below it; the last only when the cell's row moves.
QString shiftedCell(const QString& cellXml, int fromRow, bool moves)
{
    QString xml = shiftedRanges(cellXml, fromRow);
    static const QRegularExpression formula(QStringLiteral("(<(?:\\w+:)?f\\b[^>]*>)(.*?)(</(?:\\w+:)?f>)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString out;
    qsizetype copied = 0;
    for (auto it = formula.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(xml).mid(copied, m.capturedStart() - copied);
        out += m.captured(1) + shiftedFormula(m.captured(2), fromRow) + m.captured(3);
        copied = m.capturedEnd();
    }
    out += QStringView(xml).mid(copied);
    if (moves) {
        // Anchored to the start so that only the cell's own tag can match, not an r attribute
        // deeper inside. A cell without a reference is left as it is.
        static const QRegularExpression own(QStringLiteral("^(<(?:\\w+:)?c\\b[^>]*?\\sr=\")([A-Z]+)([0-9]+)\""));
        const QRegularExpressionMatch m = own.match(out);
        if (m.hasMatch())
            out.replace(m.capturedStart(), m.capturedLength(),
                        m.captured(1) + m.captured(2) + QString::number(m.captured(3).toInt() + 1) + QLatin1Char('"'));
    }
    return out;
}

// The attributes of a cell element as written, but its type and reference.
QString cellAttributes(const QString& cellXml, const QStringList& leftOut)
{
    // Reads the opening tag as text, so values are copied still escaped and must not be escaped
    // again. When the tag does not match, the result is empty.
    static const QRegularExpression start(QStringLiteral("^<(?:\\w+:)?c\\b([^>]*?)/?>"));
    static const QRegularExpression attribute(QStringLiteral("\\s([\\w:]+)\\s*=\\s*\"([^\"]*)\""));
    const QRegularExpressionMatch tag = start.match(cellXml);
    QString text;
    for (auto it = attribute.globalMatch(tag.captured(1)); it.hasNext();) {
        const QRegularExpressionMatch a = it.next();
        if (!leftOut.contains(a.captured(1)))
            text += QStringLiteral(" %1=\"%2\"").arg(a.captured(1), a.captured(2));
    }
    return text;
}

// The reverse of the cut: the row number is written from the index, so a moved row needs no change
// to its attributes, and a row without cells is written self-closed.
QString sheetXml(const SheetText& sheet)
{
    QString out = sheet.head;
    for (const Row& row : sheet.rows) {
        out += QStringLiteral("<%1row r=\"%2\"%3").arg(sheet.prefix, QString::number(row.index + 1), row.attrs);
        if (row.cells.empty()) {
            out += QStringLiteral("/>");
            continue;
        }
        out += QLatin1Char('>');
        for (const Cell& cell : row.cells)
            out += cell.xml;
        out += QStringLiteral("</%1row>").arg(sheet.prefix);
    }
    return out + sheet.tail;
}

} // namespace

struct WorkbookEdit::Data {
    ZipPackage package;
    std::vector<SheetEntry> entries;
    // One slot for each entry, at the same position; an empty slot means the sheet has not been
    // read and so cannot have changed.
    std::vector<std::unique_ptr<SheetText>> sheets;  // read when first asked for
    bool date1904 = false;
    // Either -2, or the remembered result: -1 for none, otherwise the index of the added format.
    int dateStyle = -2;  // not looked for yet
    bool stylesChanged = false;

    // A cell format that shows a date, added to the workbook's formats when first needed, so
    // that a date written into a cell without a format of its own reads as a date; -1 when the
    // workbook has no formats to add it to.
    int plainDateStyle()
    {
        if (dateStyle != -2)
            return dateStyle;
        // Set before the search so that each early return below also remembers the failure and the
        // styles are not searched again.
        dateStyle = -1;
        const QString name = QStringLiteral("xl/styles.xml");
        const QByteArray* data = package.part(name);
        if (!data)
            return dateStyle;
        QString text = partText(*data, What);
        static const QRegularExpression open(QStringLiteral("<((?:\\w+:)?)cellXfs\\b([^>]*)>"));
        const QRegularExpressionMatch m = open.match(text);
        if (!m.hasMatch())
            return dateStyle;
        const QString prefix = m.captured(1);
        const qsizetype close = text.indexOf(QStringLiteral("</%1cellXfs>").arg(prefix), m.capturedEnd());
        if (close < 0)
            return dateStyle;
        const QRegularExpression xf(QStringLiteral("<%1xf\\b").arg(QRegularExpression::escape(prefix)));
        // A cell refers to a format by its position in this list, so the number of formats already
        // there is the index of the one appended: with five present, the new one is 5 and the
        // count attribute becomes 6.
        int count = 0;
        for (auto it = xf.globalMatch(QStringView(text).mid(m.capturedEnd(), close - m.capturedEnd())); it.hasNext(); it.next())
            ++count;
        // Inserted before the opening tag's attributes are replaced: this place lies further on in
        // the text, so the positions captured from the opening tag still hold for the second edit.
        text.insert(close, QStringLiteral("<%1xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" "
                                          "applyNumberFormat=\"1\"/>").arg(prefix));
        static const QRegularExpression counted(QStringLiteral("\\bcount=\"\\d+\""));
        QString attributes = m.captured(2);
        attributes.replace(counted, QStringLiteral("count=\"%1\"").arg(count + 1));
        text.replace(m.capturedStart(2), m.capturedLength(2), attributes);
        package.setPart(name, text.toUtf8());
        stylesChanged = true;
        dateStyle = count;
        return dateStyle;
    }

    // The index counts from 0, the number in the message from 1. The reference stays good for the
    // life of the object, since each sheet has its own allocation and a slot is filled only once.
    SheetText& sheet(int index)
    {
        if (index < 0 || size_t(index) >= entries.size())
            fail(What, QStringLiteral("there is no sheet %1").arg(index + 1));
        std::unique_ptr<SheetText>& held = sheets[size_t(index)];
        if (!held) {
            const QByteArray* data = package.part(entries[size_t(index)].part);
            if (!data)
                fail(What, QStringLiteral("the sheet \"%1\" has no part").arg(entries[size_t(index)].name));
            held = std::make_unique<SheetText>(readSheet(entries[size_t(index)].part, *data));
        }
        return *held;
    }
};

WorkbookEdit::WorkbookEdit(const QByteArray& xlsx) : d(std::make_unique<Data>())
{
    QByteArray input = xlsx;
    QBuffer in(&input);
    in.open(QIODevice::ReadOnly);
    d->package = ZipPackage::read(in, What);
    d->entries = sheetEntries(d->package, What, d->date1904);
    d->sheets.resize(d->entries.size());
}

// Defined here, where Data is complete, because the unique_ptr in the class has to be able to
// delete it.
WorkbookEdit::~WorkbookEdit() = default;

int WorkbookEdit::sheetCount() const
{
    return int(d->entries.size());
}

// Rows that carry only a row format are passed over, but a cell that holds a style and no value
// counts. Taking the maximum makes the result independent of the order of the rows.
int WorkbookEdit::lastUsedRow(int sheet) const
{
    int last = -1;
    for (const Row& row : d->sheet(sheet).rows)
        if (!row.cells.empty())
            last = std::max(last, row.index);
    return last;
}

void WorkbookEdit::setCell(int sheet, int row, int column, const QVariant& value)
{
    if (row < 0 || row >= kMaxRows || column < 0 || column >= kMaxColumns)
        fail(What, QStringLiteral("the cell (%1, %2) lies outside a sheet").arg(row).arg(column));
    SheetText& text = d->sheet(sheet);
    Row& target = text.rowMade(row);
    // The first cell at or past the column is either the one to overwrite or the place to insert
    // before, which keeps the cells in column order.
    auto at = std::find_if(target.cells.begin(), target.cells.end(), [column](const Cell& c) { return c.column >= column; });
    QString attrs = QStringLiteral(" r=\"%1\"").arg(cellRef(row, column));
    // The old reference and type are dropped, since a new reference is already in place and the
    // new value may be of another kind; the style is among what stays.
    if (at != target.cells.end() && at->column == column)
        attrs += cellAttributes(at->xml, {QStringLiteral("r"), QStringLiteral("t")});
    else
        at = target.cells.insert(at, Cell{column, {}});
    const int type = value.metaType().id();
    // The leading space makes sure that the attribute named s is meant and not a longer name
    // ending in s. A cell with a style keeps it, even for a date.
    if ((type == QMetaType::QDate || type == QMetaType::QDateTime) && !attrs.contains(QStringLiteral(" s=\""))) {
        const int style = d->plainDateStyle();
        if (style >= 0)
            attrs += QStringLiteral(" s=\"%1\"").arg(style);
    }
    at->xml = cellXml(text.prefix, attrs, value, d->date1904);
    text.changed = true;
}

void WorkbookEdit::insertRow(int sheet, int row)
{
    // Stops one short of the last row, as the new row must leave room for at least one below it.
    if (row < 0 || row >= kMaxRows - 1)
        fail(What, QStringLiteral("a row cannot be inserted at %1").arg(row));
    SheetText& text = d->sheet(sheet);
    for (Row& r : text.rows) {
        const bool moves = r.index >= row;
        for (Cell& cell : r.cells)
            cell.xml = shiftedCell(cell.xml, row, moves);
        if (moves)
            ++r.index;
    }
    text.head = shiftedRanges(text.head, row);
    text.tail = shiftedRanges(text.tail, row);
    // The new row looks like the one above it: its row format and the styles of its cells.
    Row made{row, {}, {}};
    // Looked up after the move, which is harmless as the row above has a smaller index and stayed
    // in place. For row 0 the lookup finds nothing and the new row stays plain.
    if (const Row* above = text.row(row - 1)) {
        made.attrs = above->attrs;
        for (const Cell& cell : above->cells) {
            const QString style = cellAttributes(cell.xml, {QStringLiteral("r"), QStringLiteral("t")});
            // Cells without a style are not copied, so the new row holds only empty cells that
            // carry a format.
            if (style.contains(QStringLiteral(" s=\"")))
                made.cells.push_back(Cell{cell.column, cellXml(text.prefix, QStringLiteral(" r=\"%1\"%2").arg(cellRef(row, cell.column), style),
                                                                QVariant(), d->date1904)});
        }
    }
    // Whatever was at this index has moved down by now, so the first greater index is the place
    // for the new row.
    auto at = std::find_if(text.rows.begin(), text.rows.end(), [row](const Row& r) { return r.index > row; });
    text.rows.insert(at, std::move(made));
    text.changed = true;
}

QByteArray WorkbookEdit::bytes() const
{
    // Works on a copy, so the method can be called again and editing can go on afterwards.
    ZipPackage package = d->package;
    bool changed = d->stylesChanged;
    for (const std::unique_ptr<SheetText>& sheet : d->sheets)
        if (sheet && sheet->changed) {
            package.setPart(sheet->part, sheetXml(*sheet).toUtf8());
            changed = true;
        }
    // Results stored beside formulas may no longer fit the edited cells, hence the mark to
    // calculate again. An untouched workbook skips this and keeps its workbook part.
    if (changed)
        package.setPart(QStringLiteral("xl/workbook.xml"),
                        recalculateOnLoad(*package.part(QStringLiteral("xl/workbook.xml")), What));
    QByteArray output;
    QBuffer out(&output);
    out.open(QIODevice::WriteOnly);
    package.write(out, What);
    return output;
}

} // namespace xlsx
