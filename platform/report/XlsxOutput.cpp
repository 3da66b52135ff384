#include "platform/report/XlsxOutput.h"

#include "platform/report/ReportUnits.h"

#include <QTextDocument>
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

QString plainText(const RenderItem& item)
{
    if (item.kind != RenderItem::Kind::RichText)
        return item.text;
    QTextDocument doc;
    doc.setHtml(item.text);
    return doc.toPlainText();
}

long toMm(double dots) { return std::lround(dotsToMm(dots)); }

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
        if (decimals >= 0) {
            const QByteArray pattern = decimals == 0 ? QByteArray("#,##0") : "#,##0." + QByteArray(decimals, '0');
            format_set_num_format(format, pattern.constData());
        }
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
    lxw_workbook* book = workbook_new(path.toUtf8().constData());
    if (!book)
        throw std::runtime_error(("cannot create workbook " + path).toStdString());
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.left(31).toUtf8().constData());
    Formats formats(book);

    auto isCell = [](const RenderItem& item) {
        return (item.kind == RenderItem::Kind::Text || item.kind == RenderItem::Kind::RichText) && !plainText(item).isEmpty();
    };
    std::set<long> lefts;
    for (const RenderedPage& page : document.pages)
        for (const RenderItem& item : page.items)
            if (isCell(item))
                lefts.insert(toMm(item.rect.left()));
    std::map<long, lxw_col_t> columns;
    for (long left : lefts)
        columns.emplace(left, lxw_col_t(columns.size()));
    for (auto it = lefts.begin(); it != lefts.end(); ++it) {
        const auto next = std::next(it);
        const double widthMm = next == lefts.end() ? 30.0 : double(*next - *it);
        worksheet_set_column(sheet, columns[*it], columns[*it], std::clamp(widthMm / 2.0, 4.0, 60.0), nullptr);
    }

    lxw_row_t row = 0;
    for (const RenderedPage& page : document.pages) {
        std::map<long, std::vector<const RenderItem*>> rows;
        for (const RenderItem& item : page.items)
            if (isCell(item))
                rows[toMm(item.rect.top())].push_back(&item);
        for (const auto& [top, items] : rows) {
            for (const RenderItem* item : items) {
                const lxw_col_t column = columns[toMm(item->rect.left())];
                const bool bold = item->font.bold();
                lxw_error status;
                if (isNumber(item->value))
                    status = worksheet_write_number(sheet, row, column, item->value.toDouble(),
                                                    formats.get(bold, decimalsShown(item->text), item->alignment));
                else
                    status = worksheet_write_string(sheet, row, column, plainText(*item).toUtf8().constData(),
                                                    formats.get(bold, -1, item->alignment));
                if (status != LXW_NO_ERROR) {
                    workbook_close(book);
                    throw std::runtime_error(("cannot write workbook " + path + ": " + lxw_strerror(status)).toStdString());
                }
            }
            ++row;
        }
    }
    if (const lxw_error status = workbook_close(book); status != LXW_NO_ERROR)
        throw std::runtime_error(("cannot write workbook " + path + ": " + lxw_strerror(status)).toStdString());
}

} // namespace report
