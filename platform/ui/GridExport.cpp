#include "platform/ui/GridExport.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <stdexcept>
#include <xlsxwriter.h>

namespace ui {

using platform::db::FieldType;

bool GridSnapshot::hasFooter() const
{
    return std::any_of(columns.begin(), columns.end(), [](const GridSnapshotColumn& c) { return !c.footer.isEmpty(); });
}

namespace {

bool isDateType(FieldType type)
{
    return type == FieldType::Date || type == FieldType::DateTime || type == FieldType::Time;
}

lxw_datetime toExcel(const QDateTime& when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return lxw_datetime{d.year(), d.month(), d.day(), t.hour(), t.minute(), double(t.second()) + t.msec() / 1000.0};
}

class Workbook {
public:
    explicit Workbook(const QString& path) : path_(path.toUtf8()), book_(workbook_new(path_.constData()))
    {
        if (!book_)
            throw std::runtime_error("Cannot create the workbook " + path.toStdString());
    }
    ~Workbook()
    {
        if (book_)
            workbook_close(book_);
    }
    void close()
    {
        const lxw_error error = workbook_close(book_);
        book_ = nullptr;
        if (error != LXW_NO_ERROR)
            throw std::runtime_error(std::string("Cannot write the workbook: ") + lxw_strerror(error));
    }
    lxw_workbook* get() const { return book_; }

private:
    QByteArray path_;
    lxw_workbook* book_;
};

} // namespace

void writeGridXlsx(const GridSnapshot& grid, const QString& path, const QString& sheetName)
{
    Workbook book(path);
    lxw_worksheet* sheet = workbook_add_worksheet(book.get(), sheetName.toUtf8().constData());
    lxw_format* header = workbook_add_format(book.get());
    format_set_bold(header);
    format_set_bottom(header, LXW_BORDER_THIN);
    lxw_format* bold = workbook_add_format(book.get());
    format_set_bold(bold);
    lxw_format* dateFormat = workbook_add_format(book.get());
    format_set_num_format(dateFormat, "dd/mm/yyyy");

    std::vector<lxw_format*> numberFormats;
    for (size_t c = 0; c < grid.columns.size(); ++c) {
        const GridSnapshotColumn& column = grid.columns[c];
        lxw_format* format = nullptr;
        if (isNumeric(column.type) && !column.numberFormat.isEmpty()) {
            format = workbook_add_format(book.get());
            format_set_num_format(format, column.numberFormat.toUtf8().constData());
        }
        numberFormats.push_back(format);
        worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), qMax(6.0, column.widthPx / 7.0), nullptr);
        worksheet_write_string(sheet, 0, lxw_col_t(c), column.caption.toUtf8().constData(), header);
    }
    for (size_t r = 0; r < grid.values.size(); ++r) {
        const auto row = lxw_row_t(r + 1);
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            const QVariant& value = grid.values[r][qsizetype(c)];
            const auto col = lxw_col_t(c);
            const FieldType type = grid.columns[c].type;
            if (value.isNull())
                continue;
            if (isNumeric(type)) {
                worksheet_write_number(sheet, row, col, value.toDouble(), numberFormats[c]);
            } else if (isDateType(type)) {
                lxw_datetime when = toExcel(value.toDateTime());
                worksheet_write_datetime(sheet, row, col, &when, dateFormat);
            } else {
                worksheet_write_string(sheet, row, col, grid.texts[r][qsizetype(c)].toUtf8().constData(), nullptr);
            }
        }
    }
    if (grid.hasFooter()) {
        const auto row = lxw_row_t(grid.values.size() + 1);
        for (size_t c = 0; c < grid.columns.size(); ++c) {
            const GridSnapshotColumn& column = grid.columns[c];
            bool numeric = false;
            const double number = column.footerValue.toDouble(&numeric);
            if (numeric && !column.footerValue.isNull())
                worksheet_write_number(sheet, row, lxw_col_t(c), number, bold);
            else if (!column.footer.isEmpty())
                worksheet_write_string(sheet, row, lxw_col_t(c), column.footer.toUtf8().constData(), bold);
        }
    }
    book.close();
}

void writeGridHtml(const GridSnapshot& grid, const QString& path, const QString& title)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" << title.toHtmlEscaped()
        << "</title>\n<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
           "th,td{border:1px solid #999;padding:2px 6px}th{background:#ddd}.r{text-align:right}"
           "tfoot td{font-weight:bold}</style></head><body>\n<table>\n<thead><tr>";
    for (const GridSnapshotColumn& column : grid.columns)
        out << "<th>" << column.caption.toHtmlEscaped() << "</th>";
    out << "</tr></thead>\n<tbody>\n";
    auto cell = [&](const GridSnapshotColumn& column, const QString& text) {
        out << (column.alignRight ? "<td class=\"r\">" : "<td>") << text.toHtmlEscaped() << "</td>";
    };
    for (const QStringList& row : grid.texts) {
        out << "<tr>";
        for (size_t c = 0; c < grid.columns.size(); ++c)
            cell(grid.columns[c], row[qsizetype(c)]);
        out << "</tr>\n";
    }
    out << "</tbody>\n";
    if (grid.hasFooter()) {
        out << "<tfoot><tr>";
        for (const GridSnapshotColumn& column : grid.columns)
            cell(column, column.footer);
        out << "</tr></tfoot>\n";
    }
    out << "</table>\n</body></html>\n";
    out.flush();
    if (file.error() != QFileDevice::NoError)
        throw std::runtime_error("Cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
}

} // namespace ui
