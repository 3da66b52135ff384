/*
 * Writes old-format workbooks with XlsWorkbook and has the FreeXL library read them, so that
 * writer and reader do not share mistakes. ReadBack wraps the FreeXL handle: it opens the file,
 * one sheet is selected, and the cells are then read from that sheet. Where FreeXL hides the
 * layout, the tests look at the raw bytes, both of the container file and of the BIFF record
 * stream inside it. The cases go from a small ledger over a file of several megabytes to the row
 * and column limits.
 */
#include "platform/xlsx/XlsWorkbook.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <freexl.h>
#include <gtest/gtest.h>

using xlsx::XlsWorkbook;

namespace {

// An old-format workbook opened with FreeXL, closed at the end.
class ReadBack {
public:
    // Does not fail by itself: a test has to assert that status is FREEXL_OK before it uses the
    // other methods, which pass the handle straight on to FreeXL.
    explicit ReadBack(const QString& path)
    {
        status = freexl_open(path.toLocal8Bit().constData(), &handle_);
        if (!handle_)
            status = FREEXL_NULL_HANDLE;  // FreeXL reports some unreadable files so
    }
    ~ReadBack() { freexl_close(handle_); }
    unsigned info(unsigned what) const
    {
        unsigned value = 0;
        freexl_get_info(handle_, static_cast<unsigned short>(what), &value);
        return value;
    }
    QString sheetName(int sheet) const
    {
        const char* name = nullptr;
        freexl_get_worksheet_name(handle_, static_cast<unsigned short>(sheet), &name);
        return QString::fromUtf8(name);
    }
    // Sets the sheet that dimensions() and cell() read from, so it comes before them. A failed
    // ASSERT leaves just this function, and the calling test goes on.
    void select(int sheet) { ASSERT_EQ(freexl_select_active_worksheet(handle_, static_cast<unsigned short>(sheet)), FREEXL_OK); }
    std::pair<unsigned, unsigned short> dimensions() const
    {
        unsigned rows = 0;
        unsigned short columns = 0;
        freexl_worksheet_dimensions(handle_, &rows, &columns);
        return {rows, columns};
    }
    FreeXL_CellValue cell(unsigned row, unsigned short column) const
    {
        FreeXL_CellValue value{};
        EXPECT_EQ(freexl_get_cell_value(handle_, row, column, &value), FREEXL_OK);
        return value;
    }
    // FreeXL hands dates over as text such as 2024-03-15, hence the two types. A cell of another
    // type gives a null string, which no expected text equals.
    QString text(unsigned row, unsigned short column) const
    {
        const FreeXL_CellValue value = cell(row, column);
        return value.type == FREEXL_CELL_SST_TEXT || value.type == FREEXL_CELL_DATE ? QString::fromUtf8(value.value.text_value)
                                                                                     : QString();
    }
    // FreeXL may report a whole number such as 42 as an integer, depending on how the cell is
    // stored; both kinds come out as a double.
    double number(unsigned row, unsigned short column) const
    {
        const FreeXL_CellValue value = cell(row, column);
        if (value.type == FREEXL_CELL_INT)
            return value.value.int_value;
        EXPECT_EQ(value.type, FREEXL_CELL_DOUBLE);
        return value.value.double_value;
    }
    int status = 0;

private:
    const void* handle_ = nullptr;
};

// BIFF numbers are little-endian. The caller makes sure that two bytes are left at the position.
quint16 u16At(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<quint16>(bytes.constData() + at); }

// The record numbers of a BIFF stream in order.
std::vector<quint16> recordTypes(const QByteArray& stream)
{
    std::vector<quint16> types;
    // A record is a two-byte number, a two-byte length and then the data, so at least four bytes
    // must be left to read its head.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        types.push_back(u16At(stream, at));
        // The length does not count the head: a record with 16 bytes of data moves the position on
        // by 20.
        at += 4 + u16At(stream, at + 2);
        // 0x000A closes the globals and each sheet alike, so it does not end the walk by itself. A
        // further sheet would start with a number other than zero.
        if (types.back() == 0x000A && at + 4 <= stream.size() && u16At(stream, at) == 0)
            break;  // the padding after the last sheet
    }
    return types;
}

} // namespace

TEST(XlsWorkbook, SheetsOfStringsNumbersAndDatesReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ledger.xls");
    XlsWorkbook book;
    xlsx::XlsSheet& first = book.addSheet("Ledger");
    first.setColumnWidth(0, 20);
    first.writeString(0, 0, "Account", true);
    first.writeString(0, 1, "Amount", true);
    first.writeString(0, 2, "Date", true);
    // The euro sign lies outside Latin-1, so the whole text has to be stored with two bytes to a
    // character.
    first.writeString(1, 0, "Café Ünited €");  // needs two-byte characters
    first.writeNumber(1, 1, -1234.5, "#,##0.00");
    first.writeDate(1, 2, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    first.writeString(2, 0, "Account");       // shared with the header
    first.writeNumber(2, 1, 42);
    // Colon and square brackets are not allowed in sheet names; each is expected back as an
    // underscore, giving "Totals_ _2024_".
    xlsx::XlsSheet& second = book.addSheet("Totals: [2024]");
    second.writeString(0, 0, "Total");
    second.writeNumber(0, 1, 1e9 + 0.25);
    book.save(path);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The signature that opens a compound file, the container old-format workbooks are stored in.
    EXPECT_EQ(bytes.left(8).toHex(), "d0cf11e0a1b11ae1");
    // The container is built from whole sectors of 512 bytes, its header taking the first.
    EXPECT_EQ(bytes.size() % 512, 0);
    // The stream named "Workbook" is the second directory entry.
    const quint32 dirSector = qFromLittleEndian<quint32>(bytes.constData() + 48);
    // Sector 0 follows the 512-byte header, so sector n starts at 512 * (1 + n). A directory entry
    // takes 128 bytes, which puts the second one 128 further on.
    const QByteArray entry = bytes.mid(512 * (1 + dirSector) + 128, 128);
    EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(entry.constData()), 8), "Workbook");

    const QByteArray stream = book.workbookStream();
    const std::vector<quint16> types = recordTypes(stream);
    ASSERT_FALSE(types.empty());
    EXPECT_EQ(types.front(), 0x0809);
    // The first record's data begins after its four-byte head, and its first two bytes are the
    // version.
    EXPECT_EQ(u16At(stream, 4), 0x0600);  // BIFF8
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x0809), 3);  // globals and two sheets
    EXPECT_EQ(std::count(types.begin(), types.end(), 0x000A), 3);
    EXPECT_EQ(types.back(), 0x000A);

    ReadBack xls(path);
    ASSERT_EQ(xls.status, FREEXL_OK);
    EXPECT_EQ(xls.info(FREEXL_BIFF_VERSION), unsigned(FREEXL_BIFF_VER_8));
    EXPECT_EQ(xls.info(FREEXL_BIFF_SHEET_COUNT), 2u);
    // Six texts were written, but "Account" twice; the shared table holds it once, which leaves
    // five.
    EXPECT_EQ(xls.info(FREEXL_BIFF_STRING_COUNT), 5u);
    EXPECT_EQ(xls.sheetName(0), "Ledger");
    EXPECT_EQ(xls.sheetName(1), "Totals_ _2024_");
    xls.select(0);
    EXPECT_EQ(xls.dimensions(), std::make_pair(3u, (unsigned short)3));
    EXPECT_EQ(xls.text(0, 1), "Amount");
    EXPECT_EQ(xls.text(1, 0), "Café Ünited €");
    EXPECT_DOUBLE_EQ(xls.number(1, 1), -1234.5);
    // The file stores a date as a number; that FreeXL reports a date shows that the cell's format
    // was written and linked properly.
    EXPECT_EQ(xls.cell(1, 2).type, FREEXL_CELL_DATE);
    EXPECT_EQ(xls.text(1, 2), "2024-03-15");
    EXPECT_EQ(xls.text(2, 0), "Account");
    EXPECT_DOUBLE_EQ(xls.number(2, 1), 42);
    xls.select(1);
    EXPECT_DOUBLE_EQ(xls.number(0, 1), 1e9 + 0.25);
}

TEST(XlsWorkbook, LongStringTablesAndLargeStreamsReadBack)
{
    // The string table spills into continuation records (a long two-byte string across two of
    // them, short ones across the later boundaries), and the stream outgrows the allocation-table
    // slots of the container's header. (FreeXL cannot read a string split more than once.)
    QTemporaryDir dir;
    const QString path = dir.filePath("big.xls");
    XlsWorkbook book;
    xlsx::XlsSheet& texts = book.addSheet("Texts");
    // Six characters 1300 times are 7800, or 15600 bytes at two each. One record holds at most
    // 8224 bytes of data, so the text needs two.
    const QString longText = QString("Ωmega-").repeated(1300);
    texts.writeString(0, 0, longText);
    for (int r = 1; r < 3000; ++r)
        texts.writeString(r, 0, QStringLiteral("Row %1 of a long list of accounts").arg(r));
    // Two sheets of 60000 rows and 4 columns make 480000 numbers, which bring the file to the
    // needed size.
    for (int s = 0; s < 2; ++s) {
        xlsx::XlsSheet& numbers = book.addSheet(QStringLiteral("Numbers%1").arg(s));
        for (int r = 0; r < 60000; ++r)
            for (int c = 0; c < 4; ++c)
                numbers.writeNumber(r, c, r * 10.0 + c + 0.5);
    }
    book.save(path);
    // The header has room for 109 allocation-table sectors, each listing 128 sectors of 512 bytes:
    // 7143424 bytes in all. A larger file needs the list to go on outside the header.
    EXPECT_GT(QFileInfo(path).size(), 109 * 128 * 512);

    ReadBack xls(path);
    ASSERT_EQ(xls.status, FREEXL_OK);
    xls.select(0);
    EXPECT_EQ(xls.text(0, 0), longText);
    EXPECT_EQ(xls.text(1, 0), "Row 1 of a long list of accounts");
    EXPECT_EQ(xls.text(2999, 0), "Row 2999 of a long list of accounts");
    // The last sheet lies at the far end of the stream, past that limit, so a fault in the
    // continued list would show here.
    xls.select(2);
    EXPECT_EQ(xls.dimensions(), std::make_pair(60000u, (unsigned short)4));
    // Row 59999, column 3: 599990 + 3 + 0.5.
    EXPECT_DOUBLE_EQ(xls.number(59999, 3), 599993.5);
}

// The format has 65536 rows and 256 columns. Counted from zero, 65535 and 255 are the last that
// fit, and the next one in either direction is refused.
TEST(XlsWorkbook, CellsOutsideTheFormatsLimitsAreRefused)
{
    XlsWorkbook book;
    xlsx::XlsSheet& sheet = book.addSheet("Sheet1");
    EXPECT_THROW(sheet.writeNumber(65536, 0, 1), std::out_of_range);
    EXPECT_THROW(sheet.writeString(0, 256, "x"), std::out_of_range);
    EXPECT_NO_THROW(sheet.writeNumber(65535, 255, 1));
}
