/*
 * Lays the texts of a rendered document out as a grid and writes that grid as an .xlsx or .xls
 * workbook. sheetOf does the layout for both formats in two passes: it first gathers the left
 * edges to number the columns, then walks the pages again to number the rows and make the cells.
 * The writers then set the column widths and put out the cells one by one, as numbers or strings.
 * Cells point into the document, which must stay unchanged until the writer returns.
 */
#include "platform/report/XlsxOutput.h"

#include "platform/report/ReportUnits.h"
#include "platform/xlsx/XlsWorkbook.h"

#include <map>
#include <set>
#include <stdexcept>
#include <xlsxwriter.h>

namespace report {

namespace {

bool isNumber(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Counts the digits after the last point and stops at the first other character: "1,234.50" gives
// 2, "12.5 %" gives 1 and "300" gives 0.
int decimalsShown(const QString& text)
{
    const qsizetype point = text.lastIndexOf(u'.');
    if (point < 0)
        return 0;
    int n = 0;
    for (qsizetype i = point + 1; i < text.size() && text.at(i).isDigit(); ++i)
        ++n;
    return n;
}

// Rounding to whole millimetres lets texts that differ by a small fraction share a row or column,
// as the results serve as map keys.
long toMm(double dots) { return std::lround(dotsToMm(dots)); }

// The cells of a document: a row for each line of texts (texts whose tops round to the same
// millimetre), page after page; a column for each left edge that a text starts at.
struct Cell {
    int row;
    int column;
    const RenderItem* item;
    bool number;
    int decimals;       // shown by the text, for the cell's number format
};

struct Sheet {
    std::vector<Cell> cells;
    std::vector<double> widths;   // characters, by column
};

Sheet sheetOf(const RenderedDocument& document)
{
    auto isCell = [](const RenderItem& item) {
        return (item.kind == RenderItem::Kind::Text || item.kind == RenderItem::Kind::RichText) && !plainText(item).isEmpty();
    };
    std::set<long> lefts;
    for (const RenderedPage& page : document.pages)
        for (const RenderItem& item : page.items)
            if (isCell(item))
                lefts.insert(toMm(item.rect.left()));
    Sheet sheet;
    std::map<long, int> columns;
    // The set is sorted, so columns are numbered from left to right. A column's width follows the
    // gap to the next edge, at 2 mm a character, within 4 to 60: edges at 10, 50 and 52 mm give
    // 20, 4 and, with 30 mm assumed for the last, 15.
    for (auto it = lefts.begin(); it != lefts.end(); ++it) {
        columns.emplace(*it, int(columns.size()));
        const auto next = std::next(it);
        const double widthMm = next == lefts.end() ? 30.0 : double(*next - *it);
        sheet.widths.push_back(std::clamp(widthMm / 2.0, 4.0, 60.0));
    }
    int row = 0;
    for (const RenderedPage& page : document.pages) {
        // A map per page sorts the lines by their top, while row keeps counting across pages.
        // Cells therefore come out in ascending row order.
        std::map<long, std::vector<const RenderItem*>> rows;
        for (const RenderItem& item : page.items)
            if (isCell(item))
                rows[toMm(item.rect.top())].push_back(&item);
        for (const auto& [top, items] : rows) {
            for (const RenderItem* item : items) {
                const bool number = isNumber(item->value);
                // -1 marks a text, for which Formats::get sets no number format.
                sheet.cells.push_back({row, columns[toMm(item->rect.left())], item, number, number ? decimalsShown(item->text) : -1});
            }
            ++row;
        }
    }
    return sheet;
}

// Two decimals give "#,##0.00"; zero or fewer give "#,##0".
QString numberFormat(int decimals)
{
    return decimals <= 0 ? QStringLiteral("#,##0") : "#,##0." + QString(decimals, u'0');
}

// Hands out one workbook format for each mix of weight, decimals and horizontal alignment, so that
// a large sheet reuses a few formats. The workbook owns them and frees them when it closes.
class Formats {
public:
    explicit Formats(lxw_workbook* book) : book_(book) {}
    lxw_format* get(bool bold, int decimals, int alignment)
    {
        const auto key = std::tuple{bold, decimals, alignment & Qt::AlignHorizontal_Mask};
        if (auto found = formats_.find(key); found != formats_.end())
            return found->second;
        lxw_format* format = workbook_add_format(book_);
        if (bold)
            format_set_bold(format);
        if (decimals >= 0)
            format_set_num_format(format, numberFormat(decimals).toLatin1().constData());
        if (alignment & Qt::AlignRight)
            format_set_align(format, LXW_ALIGN_RIGHT);
        else if (alignment & Qt::AlignHCenter)
            format_set_align(format, LXW_ALIGN_CENTER);
        formats_[key] = format;
        return format;
    }

private:
    lxw_workbook* book_;
    std::map<std::tuple<bool, int, int>, lxw_format*> formats_;
};

} // namespace

void writeXlsx(const RenderedDocument& document, const QString& path, const QString& sheetName)
{
    const Sheet cells = sheetOf(document);
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        throw std::runtime_error(("cannot create workbook " + path).toStdString());
    // Excel allows at most 31 characters in a sheet name.
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.left(31).toUtf8().constData());
    Formats formats(book);
    for (size_t c = 0; c < cells.widths.size(); ++c)
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), cells.widths[c], nullptr);
    for (const Cell& cell : cells.cells) {
        const RenderItem& item = *cell.item;
        lxw_format* format = formats.get(item.font.bold(), cell.decimals, item.alignment);
        const lxw_error status = cell.number
            ? worksheet_write_number(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), item.value.toDouble(), format)
            : worksheet_write_string(sheet, lxw_row_t(cell.row), lxw_col_t(cell.column), plainText(item).toUtf8().constData(), format);
        if (status != LXW_NO_ERROR) {
            // Closing is what frees the workbook, so it must happen before the throw.
            workbook_close(book);
            throw std::runtime_error(("cannot write workbook " + path + ": " + lxw_strerror(status)).toStdString());
        }
    }
    // The file is put together here, so a bad path or a full disk may show up only now. book is
    // gone afterwards, even on failure.
    if (const lxw_error status = workbook_close(book); status != LXW_NO_ERROR)
        throw std::runtime_error(("cannot write workbook " + path + ": " + lxw_strerror(status)).toStdString());
}

void writeXls(const RenderedDocument& document, const QString& path, const QString& sheetName)
{
    const Sheet cells = sheetOf(document);
    // Rows ascend, so the last cell has the highest one. They count from 0, hence >= here and + 1
    // in the message; the empty test guards back().
    if (!cells.cells.empty() && cells.cells.back().row >= xlsx::XlsSheet::kMaxRows)
        throw std::runtime_error(QStringLiteral("cannot write workbook %1: %2 rows are more than an .xls sheet holds (%3)")
                                     .arg(path).arg(cells.cells.back().row + 1).arg(xlsx::XlsSheet::kMaxRows).toStdString());
    if (cells.widths.size() > size_t(xlsx::XlsSheet::kMaxColumns))
        throw std::runtime_error(("cannot write workbook " + path + ": more columns than an .xls sheet holds").toStdString());
    xlsx::XlsWorkbook book;
    xlsx::XlsSheet& sheet = book.addSheet(sheetName);
    for (size_t c = 0; c < cells.widths.size(); ++c)
        sheet.setColumnWidth(int(c), cells.widths[c]);
    for (const Cell& cell : cells.cells) {
        const RenderItem& item = *cell.item;
        if (cell.number)
            sheet.writeNumber(cell.row, cell.column, item.value.toDouble(), numberFormat(cell.decimals), item.font.bold());
        else
            sheet.writeString(cell.row, cell.column, plainText(item), item.font.bold());
    }
    book.save(path);
}

} // namespace report
