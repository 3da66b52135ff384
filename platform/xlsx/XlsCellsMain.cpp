// The old-format workbook reader program: FreeXL does not survive every damaged file (it reads
// past its buffers on some), so it runs here, in a process of its own, and the program that
// asked only sees this one end. The output is described in XlsCellStream.h.
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsCellStream.h"

#include <QDateTime>
#include <QFile>
#include <freexl.h>

using namespace xlsx;

namespace {

// A null result stands for a cell without a value, and the caller sends nothing for it. Whole
// numbers go out as doubles, so the receiving side meets one numeric type. Empty texts are turned
// into null as well, so they use up none of the cell limit.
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
        // A time of midnight is taken to mean that only the date was given: "2024-05-01 00:00:00"
        // goes out as a date, "2024-05-01 08:30:00" as a date with its time.
        return at.time() == QTime(0, 0) ? QVariant(at.date()) : QVariant(at);
    }
    case FREEXL_CELL_TIME:
        return QTime::fromString(QString::fromLatin1(cell.value.text_value), QStringLiteral("HH:mm:ss"));
    default:
        return {};
    }
}

// Walks the workbook and writes the records as it goes. A failure ends the walk with a refusal
// record, so the output may hold sheets and cells before it.
struct Reader {
    QDataStream& out;
    const void* handle = nullptr;

    ~Reader()
    {
        if (handle)
            freexl_close(handle);  // FreeXL asks for a close even after a failed open
    }

    // Returns false so that a caller can send the refusal and leave in one statement.
    bool refuse(const QString& reason)
    {
        out << quint8(xlscells::RefusalTag) << reason;
        return false;
    }

    // Passes success through without writing anything. Since it writes the refusal itself, callers
    // only have to return, and a chain of checks joined with "or" stops at the first that fails.
    bool check(int rc, const char* step)
    {
        return rc == FREEXL_OK || refuse(QStringLiteral("%1, FreeXL error %2").arg(QLatin1String(step)).arg(rc));
    }

    bool read(const char* path)
    {
        if (!check(freexl_open(path, &handle), "open"))
            return false;
        unsigned int sheetCount = 0;
        if (!check(freexl_get_info(handle, FREEXL_BIFF_SHEET_COUNT, &sheetCount), "sheets"))
            return false;
        qsizetype cells = 0;
        // The second condition keeps the index within the unsigned short that FreeXL takes, so the
        // cast below cannot wrap round to an earlier sheet.
        for (unsigned int index = 0; index < sheetCount && index <= 0xFFFF; ++index) {
            const auto sheet = static_cast<unsigned short>(index);
            const char* name = nullptr;
            // Selecting comes before the dimensions and the cell values, because FreeXL answers
            // both for the active sheet.
            if (!check(freexl_get_worksheet_name(handle, sheet, &name), "sheet name") ||
                !check(freexl_select_active_worksheet(handle, sheet), "sheet"))
                return false;
            out << quint8(xlscells::SheetTag) << QString::fromUtf8(name ? name : "");
            unsigned int rows = 0;
            unsigned short columns = 0;
            if (!check(freexl_worksheet_dimensions(handle, &rows, &columns), "dimensions"))
                return false;
            // Tested before the loops, so an oversized claim is refused without walking through
            // it.
            if (rows > unsigned(kMaxRows) || columns > kMaxColumns)
                return refuse(QStringLiteral("the sheet claims %1 rows and %2 columns").arg(rows).arg(columns));
            // FreeXL keeps the whole range the file claims; only the cells that hold a value go out.
            for (unsigned int r = 0; r < rows; ++r)
                for (unsigned short c = 0; c < columns; ++c) {
                    FreeXL_CellValue cell;
                    if (!check(freexl_get_cell_value(handle, r, c, &cell), "cell"))
                        return false;
                    if (cell.type == FREEXL_CELL_NULL)
                        continue;
                    const QVariant value = valueOf(cell);
                    if (value.isNull())
                        continue;
                    // Counted after the empty cells are skipped, so the limit applies to values
                    // and not to the claimed range; exactly kMaxCells values still pass.
                    if (++cells > kMaxCells)
                        return refuse(QStringLiteral("the workbook holds more than %1 cells").arg(kMaxCells));
                    out << quint8(xlscells::CellTag) << qint32(r) << qint32(c) << value;
                }
        }
        // Written only once all sheets have gone out, which lets the receiver tell a complete
        // output from one that broke off.
        out << quint8(xlscells::EndTag);
        return true;
    }
};

} // namespace

// Exits with 0 after a complete read, 1 after a refusal record, and 2 when nothing could be
// written because the arguments or the output were unusable.
int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    QFile output;
    if (!output.open(stdout, QIODevice::WriteOnly))
        return 2;
    QDataStream out(&output);
    out.setVersion(xlscells::kStreamVersion);
    Reader reader{out};
    return reader.read(argv[1]) ? 0 : 1;
}
