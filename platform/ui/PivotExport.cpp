/*
 * Writes the cells of a pivot as a workbook, tab-separated text, an HTML table or XML, with
 * writePivot choosing the writer. The text, HTML and XML writers build the whole document in
 * memory and pass it to writeFile; the workbook goes through libxlsxwriter, which writes its file
 * when the book is closed. Cells hidden under a merge are skipped in all but the text, which has a
 * field for every position. Failures to write surface as std::runtime_error.
 */
#include "platform/ui/PivotExport.h"

#include "platform/ui/PivotTable.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <QXmlStreamWriter>
#include <memory>
#include <stdexcept>
#include <xlsxwriter.h>

namespace ui {
namespace {

// A cell that another merged cell covers.
bool covered(const PivotCell& cell)
{
    // A span of 0 in either direction marks a cell under a merge, 1 a plain cell, and more than 1
    // the top left cell of the merge.
    return cell.rowSpan == 0 || cell.columnSpan == 0;
}

// Convertible to double is not enough: the string "12" converts as well, yet has to stay text.
// Strings and dates are therefore turned away by their type, and an invalid value fails the
// conversion.
bool isNumber(const QVariant& value)
{
    bool ok = false;
    value.toDouble(&ok);
    return ok && value.typeId() != QMetaType::QString && value.typeId() != QMetaType::QDate
        && value.typeId() != QMetaType::QDateTime;
}

const char* kindName(PivotCell::Kind kind)
{
    switch (kind) {
    case PivotCell::Kind::Corner: return "corner";
    case PivotCell::Kind::ColumnHeader: return "column";
    case PivotCell::Kind::RowHeader: return "row";
    case PivotCell::Kind::Value: return "value";
    }
    return "value";
}

// The program's "#,0.00" formats as Excel writes them ("#,##0.00").
QByteArray excelFormat(const QString& format)
{
    // Every section of the format is changed: "#,0.00;(#,0.00)" becomes "#,##0.00;(#,##0.00)". A
    // format already written as "#,##0" does not contain "#,0" and stays as it is.
    QString out = format;
    out.replace(QStringLiteral("#,0"), QStringLiteral("#,##0"));
    return out.toUtf8();
}

// QSaveFile writes to a temporary file and puts it in place on commit, so a failure on the way
// leaves an existing file at the path untouched. A short write counts as a failure.
void writeFile(const QString& path, const QByteArray& data)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("%1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

void writePivotXlsx(const PivotCells& cells, const QString& path, const QString& numberFormat)
{
    const QByteArray name = path.toUtf8();
    // The deleter closes the book, which also frees it, should anything throw before the explicit
    // close at the end.
    std::unique_ptr<lxw_workbook, void (*)(lxw_workbook*)> book(workbook_new(name.constData()),
                                                                 [](lxw_workbook* b) { workbook_close(b); });
    if (!book)
        throw std::runtime_error("Cannot create the workbook " + path.toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), "Sheet1");
    lxw_format* header = workbook_add_format(book.get());
    format_set_bold(header);
    format_set_border(header, LXW_BORDER_THIN);
    format_set_align(header, LXW_ALIGN_VERTICAL_TOP);
    // Values and totals need a format each, as totals are bold; both get the same number format.
    // Formats belong to the workbook and are freed with it.
    lxw_format* value = workbook_add_format(book.get());
    lxw_format* total = workbook_add_format(book.get());
    format_set_bold(total);
    if (!numberFormat.isEmpty()) {
        const QByteArray format = excelFormat(numberFormat);
        format_set_num_format(value, format.constData());
        format_set_num_format(total, format.constData());
    }
    for (int r = 0; r < cells.rowCount(); ++r)
        for (int c = 0; c < cells.columnCount(); ++c) {
            const PivotCell& cell = cells.at(r, c);
            if (covered(cell))
                continue;
            const auto row = lxw_row_t(r);
            const auto column = lxw_col_t(c);
            if (cell.kind == PivotCell::Kind::Value) {
                lxw_format* format = cell.total ? total : value;
                // Numbers are written from the value, not from the displayed text, so the workbook
                // keeps full precision and can calculate with them. A value cell with neither
                // number nor text is left out of the sheet.
                if (isNumber(cell.value))
                    worksheet_write_number(sheet, row, column, cell.value.toDouble(), format);
                else if (!cell.text.isEmpty())
                    worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(), format);
                continue;
            }
            const QByteArray text = cell.text.toUtf8();
            // The library refuses to merge a single cell, so plain headers take the other branch.
            // The last row and column are inclusive: a rowSpan of 3 at row 2 ends at row 4.
            if (cell.rowSpan > 1 || cell.columnSpan > 1)
                worksheet_merge_range(sheet, row, column, lxw_row_t(r + cell.rowSpan - 1),
                                      lxw_col_t(c + cell.columnSpan - 1), text.constData(), header);
            else
                worksheet_write_string(sheet, row, column, text.constData(), header);
        }
    // Names the first cell that scrolls: with two header rows and one header column, rows 0 and 1
    // and column 0 stay in place.
    worksheet_freeze_panes(sheet, lxw_row_t(cells.headerRows), lxw_col_t(cells.headerColumns));
    // Ownership is given up first, or the deleter would close the book a second time. The close is
    // made by hand because its result tells whether the file was written, which the deleter drops.
    lxw_workbook* raw = book.release();
    const lxw_error error = workbook_close(raw);
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string("Cannot write the workbook: ") + lxw_strerror(error));
}

// Covered cells are not skipped, so each line has the same number of fields and the columns line
// up when the text is pasted into a sheet.
void writePivotText(const PivotCells& cells, const QString& path)
{
    QByteArray data;
    QTextStream out(&data);
    for (int r = 0; r < cells.rowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < cells.columnCount(); ++c)
            line << cells.shownText(r, c);
        out << line.join(QLatin1Char('\t')) << '\n';
    }
    // The stream buffers what it is given; without the flush, data could lack the end of the text.
    out.flush();
    writeFile(path, data);
}

void writePivotHtml(const PivotCells& cells, const QString& path, const QString& title)
{
    QByteArray data;
    QTextStream out(&data);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title.toHtmlEscaped()
        << "</title></head><body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n";
    for (int r = 0; r < cells.rowCount(); ++r) {
        out << "<tr>";
        for (int c = 0; c < cells.columnCount(); ++c) {
            const PivotCell& cell = cells.at(r, c);
            // The spans already reserve these places, and writing them too would push the rest of
            // the row to the right.
            if (covered(cell))
                continue;
            const bool head = cell.kind != PivotCell::Kind::Value;
            out << (head ? "<th" : "<td");
            if (cell.rowSpan > 1)
                out << " rowspan=\"" << cell.rowSpan << '"';
            if (cell.columnSpan > 1)
                out << " colspan=\"" << cell.columnSpan << '"';
            if (!head)
                out << " align=\"right\"";
            // Only value cells get bold marks for a total; browsers show header cells in bold by
            // default.
            out << '>' << (cell.total && !head ? "<b>" : "") << cell.text.toHtmlEscaped()
                << (cell.total && !head ? "</b>" : "") << (head ? "</th>" : "</td>");
        }
        out << "</tr>\n";
    }
    out << "</table>\n</body></html>\n";
    out.flush();
    writeFile(path, data);
}

// Needs no escaping by hand as the HTML does, since the stream writer escapes attributes and text
// itself.
void writePivotXml(const PivotCells& cells, const QString& path, const QString& title)
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("pivot"));
    xml.writeAttribute(QStringLiteral("title"), title);
    for (int r = 0; r < cells.rowCount(); ++r) {
        xml.writeStartElement(QStringLiteral("row"));
        for (int c = 0; c < cells.columnCount(); ++c) {
            const PivotCell& cell = cells.at(r, c);
            if (covered(cell))
                continue;
            xml.writeStartElement(QStringLiteral("cell"));
            xml.writeAttribute(QStringLiteral("kind"), QLatin1String(kindName(cell.kind)));
            if (cell.total)
                xml.writeAttribute(QStringLiteral("total"), QStringLiteral("1"));
            if (cell.rowSpan > 1)
                xml.writeAttribute(QStringLiteral("rowSpan"), QString::number(cell.rowSpan));
            if (cell.columnSpan > 1)
                xml.writeAttribute(QStringLiteral("columnSpan"), QString::number(cell.columnSpan));
            // The text may be rounded for display, so the number is given as well. Seventeen
            // significant digits are enough to read the same double back, at the price of 0.1
            // appearing as 0.10000000000000001.
            if (cell.kind == PivotCell::Kind::Value && isNumber(cell.value))
                xml.writeAttribute(QStringLiteral("value"), QString::number(cell.value.toDouble(), 'g', 17));
            xml.writeCharacters(cell.text);
            xml.writeEndElement();
        }
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    writeFile(path, data);
}

// The title is used by HTML and XML alone, the number format by the workbook alone.
void writePivot(ExportFormat format, const PivotCells& cells, const QString& path, const QString& title,
                const QString& numberFormat)
{
    switch (format) {
    case ExportFormat::Xlsx: return writePivotXlsx(cells, path, numberFormat);
    case ExportFormat::Text: return writePivotText(cells, path);
    case ExportFormat::Html: return writePivotHtml(cells, path, title);
    case ExportFormat::Xml: return writePivotXml(cells, path, title);
    }
}

} // namespace ui
