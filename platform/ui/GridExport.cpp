/*
 * Turns the rows a grid shows into an Excel workbook or an HTML page. Both writers walk the same
 * GridRows from the top down: band rows, then the column captions, then the rows in their given
 * order with a switch on the kind of row. The workbook writer keeps numbers and dates as typed
 * cells and holds the library handle in a guard that closes it even when an exception passes
 * through. The page writer puts out escaped text and holds the footer back until the table body is
 * closed. A file that cannot be opened or written ends in std::runtime_error.
 */
#include "platform/ui/GridExport.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <stdexcept>
#include <xlsxwriter.h>

namespace ui {

using platform::db::FieldType;

namespace {

bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time;
}

// libxlsxwriter takes seconds as a double, so the milliseconds go in as a fraction: 30 s and 250
// ms become 30.25.
lxw_datetime toExcel(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
}

// Owns the libxlsxwriter handle. The worksheets and formats made from it belong to the workbook
// and go when it is closed, so pointers to them must not be used after close().
class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path.toUtf8()), book_(workbook_new(path_.constData()))
    {
        if (!book_)
            throw std::runtime_error("Cannot create the workbook " + path.toStdString());
    }
    // Reached with a live handle just when close() was not called, as when an exception unwinds.
    // The error is dropped here because a destructor must not throw.
    ~Workbook()
    {
        if (book_)
            workbook_close(book_);
    }
    // libxlsxwriter builds the file at this point, so write errors surface here. Call it once, as
    // the last step.
    void close()
    {
        const lxw_error error = workbook_close(book_);
        // workbook_close frees the workbook even when it reports an error, so the handle is
        // cleared before the throw; otherwise the destructor would close it a second time.
        book_ = nullptr;
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(std::string("Cannot write the workbook: ") + lxw_strerror(error));
    }
    lxw_workbook* get() const { return book_; }

private:
    // Must stay declared before book_: members are initialised in this order, and book_ is opened
    // with the bytes held here.
    QByteArray path_;
    lxw_workbook* book_;
};

} // namespace

// Sheet rows are laid out as grid.bandLevels rows of bands, one row of captions, then one sheet
// row for each grid row. The column index in the grid is also the column index in the sheet.
void writeGridXlsx(const GridRows& grid, const QString& path, const QString& sheetName)
{
    Workbook book(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName.toUtf8().constData());
    lxw_format* header = workbook_add_format(book.get());
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* band = workbook_add_format(book.get());
    format_set_bold(band);
    format_set_align(band, LXW_ALIGN_CENTER);
    format_set_border(band, LXW_BORDER_THIN);
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* groupRow = workbook_add_format(book.get());
    format_set_bold(groupRow);
    format_set_bg_color(groupRow, 0xE8E8E8);
    lxw_format* dateFormat = workbook_add_format(book.get());
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    // Group rows sit above their rows, so the outline's buttons go there.
    worksheet_outline_settings(sheet, LXW_TRUE, LXW_FALSE, LXW_FALSE, LXW_FALSE);

    // Both lists run parallel to grid.columns, and the cell writers below index them by column. A
    // null entry means the default format; the bold list falls back to plain bold instead.
    std::vector<lxw_format*> numberFormats;
    std::vector<lxw_format*> boldNumberFormats;
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const GridRowsColumn& column = grid.columns[c];
        lxw_format* format = nullptr;
        lxw_format* boldFormat = bold;
        if (isNumeric(column.type) && !column.numberFormat.isEmpty()) {
            format = workbook_add_format(book.get());
            format_set_num_format(format, column.numberFormat.toUtf8().constData());
            boldFormat = workbook_add_format(book.get());
            format_set_num_format(boldFormat, column.numberFormat.toUtf8().constData());
            format_set_bold(boldFormat);
        }
        numberFormats.push_back(format);
        boldNumberFormats.push_back(boldFormat);
        // The library wants widths in characters, so pixels are divided by 7, with a floor of 6:
        // 140 px gives 20, while 28 px would give 4 and is raised to 6.
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(6.0, column.widthPx / 7.0), nullptr);
    }
    for (const GridRowsBand& b : grid.bands) {
        // Spans are turned into inclusive ends: level 0 with rowSpan 2 covers rows 0 to 1, and
        // firstColumn 2 with columnCount 3 covers columns 2 to 4.
        const auto top = lxw_row_t(b.level);
        const auto bottom = lxw_row_t(b.level + b.rowSpan - 1);
        const auto first = lxw_col_t(b.firstColumn);
        const auto last = lxw_col_t(b.firstColumn + b.columnCount - 1);
        // libxlsxwriter refuses to merge a single cell, so a band of one column and one row is
        // written as a plain string.
        if (top == bottom && first == last)
            worksheet_write_string(sheet, top, first, b.caption.toUtf8().constData(), band);
        else
            worksheet_merge_range(sheet, top, first, bottom, last, b.caption.toUtf8().constData(), band);
    }
    // With no band levels the captions land in row 0 and the rows start at row 1.
    const auto captionRow = lxw_row_t(grid.bandLevels);
    for (size_t c = 0; c < grid.columns.size(); ++c)
        worksheet_write_string(sheet, captionRow, lxw_col_t(c), grid.columns[c].caption.toUtf8().constData(), header);

    // Level 0 is left without an outline, so outermost group rows stay in sight when everything is
    // folded. Excel knows outline levels up to 7; deeper rows share level 7.
    auto outline = [&](lxw_row_t row, int level) {
        if (level <= 0)
            return;
        lxw_row_col_options options{};
        options.level = uint8_t(qMin(7, level));
        worksheet_set_row_opt(sheet, row, LXW_DEF_ROW_HEIGHT, nullptr, &options);
    };
    // Writes the summary cells from column "from" on. A line must not have more cells than the
    // grid has columns, as the format list is indexed by cell.
    auto writeSummaries = [&](lxw_row_t row, const GridRow& line, size_t from) {
        for (size_t c = from; c < line.cells.size(); ++c) {
            const GridCell& cell = line.cells[c];
            // The column's number format goes to results held as double; other numbers, such as an
            // integer count, are written in plain bold, so that a count is not shown with the
            // column's decimals.
            if (cell.number)
                worksheet_write_number(sheet, row, lxw_col_t(c), cell.value.toDouble(),
                                       cell.value.metaType().id() == QMetaType::Double ? boldNumberFormats[c] : bold);
            else if (!cell.text.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), cell.text.toUtf8().constData(), bold);
        }
    };
    lxw_row_t row = captionRow + 1;
    for (const GridRow& line : grid.rows) {
        switch (line.kind) {
        case GridRowKind::GroupRow:
            outline(row, line.level);
            worksheet_write_string(sheet, row, 0, line.text.toUtf8().constData(), groupRow);
            // Starts at column 1 because column 0 already holds the group's text.
            writeSummaries(row, line, 1);
            break;
        case GridRowKind::GroupFooter:
            // One level deeper than its group row, so that it folds away with the group's
            // contents: the footer of a level 0 group gets outline level 1.
            outline(row, line.level + 1);
            writeSummaries(row, line, 0);
            break;
        case GridRowKind::Footer:
            writeSummaries(row, line, 0);
            break;
        case GridRowKind::DataRow:
            outline(row, line.level);
            for (size_t c = 0; c < grid.columns.size(); ++c) {
                const GridCell& cell = line.cells[c];
                const auto col = lxw_col_t(c);
                const FieldType type = grid.columns[c].type;
                // A null leaves the sheet cell empty instead of writing 0 or a blank string.
                if (cell.value.isNull())
                    continue;
                // The number flag is tested before the date type, and whatever is neither is
                // written as the text the grid shows.
                if (cell.number) {
                    worksheet_write_number(sheet, row, col, cell.value.toDouble(), numberFormats[c]);
                } else if (isDateType(type)) {
                    lxw_datetime when = toExcel(cell.value.toDateTime());
                    worksheet_write_datetime(sheet, row, col, &when, dateFormat);
                } else {
                    worksheet_write_string(sheet, row, col, cell.text.toUtf8().constData(), nullptr);
                }
            }
            break;
        }
        ++row;
    }
    // Closed explicitly because a failed write is thrown from here but would be lost in the
    // destructor.
    book.close();
}

// Writes one table: a head with the band rows and captions, a body, and a foot if there is a
// footer row. Text from the grid is escaped before it goes out.
void writeGridHtml(const GridRows& grid, const QString& path, const QString& title)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title.toHtmlEscaped()
        << "</title>\n<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
           "th,td{border:1px solid #999;padding:2px 6px}th{background:#ddd}.r{text-align:right}"
           "tr.g td{background:#e8e8e8;font-weight:bold}tr.gf td{font-weight:bold}"
           "tfoot td{font-weight:bold}</style></head><body>\n<table>\n<thead>";
    const size_t columnCount = grid.columns.size();
    for (int level = 0; level < grid.bandLevels; ++level) {
        out << "<tr>";
        for (size_t c = 0; c < columnCount;) {
            // Looks for a band that begins exactly at this column and level. Its whole width is
            // then skipped, so its inner columns get no cell of their own.
            const auto band = std::find_if(grid.bands.begin(), grid.bands.end(), [&](const GridRowsBand& b) {
                return b.level == level && b.firstColumn == int(c);
            });
            if (band != grid.bands.end()) {
                out << "<th colspan=\"" << band->columnCount << "\" rowspan=\"" << band->rowSpan << "\">"
                    << band->caption.toHtmlEscaped() << "</th>";
                c += size_t(band->columnCount);
                continue;
            }
            // A column under no band gets one blank cell down all band rows; under a band that
            // reaches down, nothing more.
            const bool covered = std::any_of(grid.bands.begin(), grid.bands.end(), [&](const GridRowsBand& b) {
                return b.level < level && b.level + b.rowSpan > level && b.firstColumn <= int(c) &&
                       int(c) < b.firstColumn + b.columnCount;
            });
            const bool inBand = std::any_of(grid.bands.begin(), grid.bands.end(), [&](const GridRowsBand& b) {
                return b.level == 0 && b.firstColumn <= int(c) && int(c) < b.firstColumn + b.columnCount;
            });
            // Example with two levels, column 0 free, a one-row band over columns 1 and 2, and a
            // level 1 band over column 1: the first row gets a blank cell two rows high and the
            // wide band, the second the inner band and a blank cell for column 2.
            if (!inBand && level == 0)
                out << "<th rowspan=\"" << grid.bandLevels << "\"></th>";
            else if (inBand && !covered)
                out << "<th></th>";
            ++c;
        }
        out << "</tr>\n";
    }
    out << "<tr>";
    for (const GridRowsColumn& column : grid.columns)
        out << "<th>" << column.caption.toHtmlEscaped() << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    // Writes one cell per grid column, so a row passed in needs at least that many cells. In
    // summary rows numbers are aligned right even where the column is not.
    auto cells = [&](const GridRow& row, bool summaries) {
        for (size_t c = 0; c < columnCount; ++c) {
            const QString& text = row.cells[c].text;
            out << (grid.columns[c].alignRight || (summaries && row.cells[c].number) ? "<td class=\"r\">" : "<td>")
                << text.toHtmlEscaped() << "</td>";
        }
    };
    const GridRow* footer = nullptr;
    for (const GridRow& row : grid.rows) {
        switch (row.kind) {
        case GridRowKind::GroupRow:
            // One cell spans the whole table; the left padding shows the depth, so level 2 is
            // indented by 6 + 32 = 38 px.
            out << "<tr class=\"g\"><td colspan=\"" << columnCount << "\" style=\"padding-left:" << 6 + 16 * row.level
                << "px\">" << row.text.toHtmlEscaped() << "</td></tr>\n";
            break;
        case GridRowKind::GroupFooter:
            out << "<tr class=\"gf\">";
            cells(row, true);
            out << "</tr>\n";
            break;
        case GridRowKind::DataRow:
            out << "<tr>";
            cells(row, false);
            out << "</tr>\n";
            break;
        case GridRowKind::Footer:
            // Only remembered here, since the foot has to come after the body is closed. The
            // pointer refers into grid.rows.
            footer = &row;
            break;
        }
    }
    out << "</tbody>\n";
    if (footer) {
        out << "<tfoot><tr>";
        cells(*footer, true);
        out << "</tr></tfoot>\n";
    }
    out << "</table>\n</body></html>\n";
    // The text stream buffers, so it is flushed first; otherwise a full disk might not yet show in
    // file.error().
    out.flush();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace ui
