// The plain exports of what a grid shows: tab-separated text and XML, and the choice of writer
// and file extension by format.
#include "platform/ui/GridExport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace ui {

namespace {

// Being noreturn, it ends the caller's error branch without a return there.
[[noreturn]] void cannotWrite(const QString& path, const QString& why)
{
    throw std::runtime_error("Cannot write " + path.toStdString() + ": " + why.toStdString());
}

// QSaveFile writes to a temporary file and puts it in place of the target only on commit. An
// exception thrown earlier therefore leaves a file already at the path as it was.
void commit(QSaveFile& file, const QString& path)
{
    if (!file.commit())
        cannotWrite(path, file.errorString());
}

// Tabs and line breaks inside a cell would break the lines and columns apart.
QString plain(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

} // namespace

// Writes one line of captions, then one line per row in UTF-8, using the displayed texts rather
// than the raw values.
void writeGridText(const GridRows& grid, const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        cannotWrite(path, file.errorString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    QStringList captions;
    for (const GridRowsColumn& column : grid.columns)
        captions << plain(column.caption);
    out << captions.join(QLatin1Char('\t')) << '\n';
    for (const GridRow& row : grid.rows) {
        if (row.kind == GridRowKind::GroupRow) {
            // Only group rows are indented, by one tab per level: level 2 starts with two tabs.
            // The other rows start at the first column, so that their cells stay under the
            // captions.
            out << QString(row.level, QLatin1Char('\t')) << plain(row.text) << '\n';
            continue;
        }
        QStringList cells;
        for (const GridCell& cell : row.cells)
            cells << plain(cell.text);
        out << cells.join(QLatin1Char('\t')) << '\n';
    }
    // The stream keeps a buffer of its own, which must reach the file before it is committed.
    out.flush();
    commit(file, path);
}

// The rows arrive as a flat list, and the nesting of the group elements is rebuilt from their
// levels.
void writeGridXml(const GridRows& grid, const QString& path, const QString& title)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path, file.errorString());
    QXmlStreamWriter xml(&file);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("grid"));
    xml.writeAttribute(QStringLiteral("title"), title);
    xml.writeStartElement(QStringLiteral("columns"));
    for (const GridRowsColumn& column : grid.columns) {
        xml.writeEmptyElement(QStringLiteral("column"));
        xml.writeAttribute(QStringLiteral("field"), column.field);
        xml.writeAttribute(QStringLiteral("caption"), column.caption);
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("rows"));
    // Equals the level of the innermost open group plus one, so closing while open > level ends
    // that level and everything deeper.
    int open = 0;  // group elements open
    auto cells = [&](const GridRow& row, const QString& element) {
        xml.writeStartElement(element);
        for (size_t c = 0; c < row.cells.size() && c < grid.columns.size(); ++c) {
            // Data rows keep an element for each column, even an empty one; summary rows list only
            // the columns that have a summary.
            if (element != u"row" && row.cells[c].text.isEmpty())
                continue;
            xml.writeStartElement(QStringLiteral("cell"));
            xml.writeAttribute(QStringLiteral("field"), grid.columns[c].field);
            xml.writeCharacters(row.cells[c].text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    };
    for (const GridRow& row : grid.rows) {
        switch (row.kind) {
        case GridRowKind::GroupRow:
            // Closes earlier groups of the same or a deeper level, which is needed when no group
            // footers did so. With two open, a row of level 1 closes one and a row of level 0
            // closes both.
            for (; open > row.level; --open)
                xml.writeEndElement();
            xml.writeStartElement(QStringLiteral("group"));
            xml.writeAttribute(QStringLiteral("level"), QString::number(row.level));
            xml.writeAttribute(QStringLiteral("text"), row.text);
            ++open;
            break;
        case GridRowKind::DataRow:
            cells(row, QStringLiteral("row"));
            break;
        case GridRowKind::GroupFooter:
            // Written while the group is still open, so that the summaries lie inside their
            // group's element.
            cells(row, QStringLiteral("groupFooter"));
            // The footer closes its group.
            for (; open > row.level; --open)
                xml.writeEndElement();
            break;
        case GridRowKind::Footer:
            // The grid's footer belongs to no group, so all of them are closed before it is
            // written directly under rows.
            for (; open > 0; --open)
                xml.writeEndElement();
            cells(row, QStringLiteral("footer"));
            break;
        }
    }
    // Without a footer the last groups may still be open here; the two end elements below would
    // otherwise close groups instead of rows and grid.
    for (; open > 0; --open)
        xml.writeEndElement();
    xml.writeEndElement();  // rows
    xml.writeEndElement();  // grid
    xml.writeEndDocument();
    if (xml.hasError())
        cannotWrite(path, file.errorString());
    commit(file, path);
}

// The title is passed on to the HTML and XML writers only.
void writeGrid(ExportFormat format, const GridRows& grid, const QString& path, const QString& title)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return writeGridXlsx(grid, path);
    case ExportFormat::Text:
        return writeGridText(grid, path);
    case ExportFormat::Html:
        return writeGridHtml(grid, path, title);
    case ExportFormat::Xml:
        return writeGridXml(grid, path, title);
    }
}

QString exportExtension(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx:
        return QStringLiteral("xlsx");
    case ExportFormat::Text:
        return QStringLiteral("txt");
    case ExportFormat::Html:
        return QStringLiteral("html");
    case ExportFormat::Xml:
        return QStringLiteral("xml");
    }
    return {};
}

// Gives the path the extension of the format, replacing the one it has or adding one where there
// is none.
QString exportPath(const QString& path, ExportFormat format)
{
    const QFileInfo info(path);
    // Only the part after the last dot is cut, and the dot with it: "list.xls" has 8 characters, 8
    // - 3 - 1 leaves "list", and Xlsx makes it "list.xlsx".
    const QString base = info.suffix().isEmpty() ? path : path.left(path.size() - info.suffix().size() - 1);
    return base + QLatin1Char('.') + exportExtension(format);
}

} // namespace ui
