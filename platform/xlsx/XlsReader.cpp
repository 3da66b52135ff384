#include "platform/xlsx/XlsReader.h"

#include "platform/xlsx/XlsxParts.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>
#include <stdexcept>

namespace xlsx {

namespace {

void check(int rc, const QString& path, const char* step)
{
    if (rc != FREEXL_OK)
        parts::fail(path, QStringLiteral("cannot read the workbook (%1, FreeXL error %2)").arg(QLatin1String(step)).arg(rc));
}

QVariant valueOf(const FreeXL_CellValue& cell)
{
    switch (cell.type) {
    case FREEXL_CELL_INT:
        return static_cast<double>(cell.value.int_value);
    case FREEXL_CELL_DOUBLE:
        return cell.value.double_value;
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT: {
        const QString text = QString::fromUtf8(cell.value.text_value);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case FREEXL_CELL_DATE:
        return QDate::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd"));
    case FREEXL_CELL_DATETIME: {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
    }
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

} // namespace

Workbook readXls(const QString& path)
{
    struct Handle {
        const void* h = nullptr;
        ~Handle()
        {
            if (h)
                freexl_close(h);  // FreeXL asks for a close even after a failed open
        }
    } guard;
    const int opened = freexl_open(QFile::encodeName(path).constData(), &guard.h);
    const void* handle = guard.h;
    check(opened, path, "open");
    unsigned int sheetCount = 0;
    check(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount), path, "sheets");
    Workbook book;
    for (unsigned short index = 0; index < sheetCount; ++index) {
        Sheet sheet;
        const char* name = nullptr;
        check(freexl_get_worksheet_name(handle, index, &name), path, "sheet name");
        sheet.name = QString::fromUtf8(name);
        check(freexl_select_active_worksheet(handle, index), path, "sheet");
        unsigned int rows = 0;
        unsigned short columns = 0;
        check(freexl_worksheet_dimensions(handle, &rows, &columns), path, "dimensions");
        for (unsigned int r = 0; r < rows; ++r)
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                check(freexl_get_cell_value(handle, r, c, &cell), path, "cell");
                sheet.set(static_cast<int>(r), c, valueOf(cell));
            }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

} // namespace xlsx
