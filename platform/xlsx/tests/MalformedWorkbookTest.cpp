// Workbooks received from outside as other programs leave them: damaged, claiming more than they
// hold, or in an encoding of their own. A read that cannot be done ends with an error naming the
// file and what is wrong, never with a crash, a hang or a wrong value.
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsWorkbook.h"
#include "platform/xlsx/XlsxReader.h"
#include "platform/xlsx/XlsxTemplate.h"
#include "platform/xlsx/ZipPackage.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>

using namespace xlsx;

namespace {

// A one-sheet package around the given sheet data; cell style 1 shows dates.
QByteArray package(const QByteArray& sheetData, const QByteArray& sheetPart = {})
{
    // Builds only the parts these tests need. A non-empty sheetPart replaces the entire worksheet
    // part, which lets a test choose its own XML declaration or size; sheetData is then ignored.
    ZipPackage zip;
    zip.setPart("xl/workbook.xml",
                R"(<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="r">)"
                R"(<sheets><sheet name="Data" r:id="rId1"/></sheets></workbook>)");
    zip.setPart("xl/_rels/workbook.xml.rels",
                R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml"/></Relationships>)");
    // A cell's s attribute is an index into cellXfs, so s="1" picks the second entry, whose format
    // 14 is a built-in date format.
    zip.setPart("xl/styles.xml", R"(<styleSheet><cellXfs><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)");
    zip.setPart("xl/worksheets/sheet1.xml",
                sheetPart.isEmpty() ? "<worksheet><sheetData>" + sheetData + "</sheetData></worksheet>" : sheetPart);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    zip.write(buffer, "test");
    return out;
}

QString errorOf(const std::function<void()>& read)
{
    // An empty result means that nothing was thrown. Other exception types pass through and fail
    // the test, so a refusal has to be a std::runtime_error.
    try {
        read();
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

void save(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // ASSERT_TRUE returns from the enclosing function, which therefore has to be void. It ends
    // this helper but not the test that called it.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// A valid old-format workbook of one sheet: "Code" in A1, 12.25 in A2 shown with a number format.
QByteArray smallXls(const QString& folder)
{
    XlsWorkbook book;
    XlsSheet& sheet = book.addSheet("Data");
    sheet.writeString(0, 0, "Code");
    sheet.writeNumber(1, 0, 12.25, "0.000");
    const QString path = folder + "/small.xls";
    // The workbook is written to disk and read back as bytes, so that tests can patch copies of it
    // in memory.
    book.save(path);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(MalformedWorkbook, XlsxCellsOutsideTheSheetOrNotNumbersAreRefused)
{
    struct Case {
        const char* name;
        QByteArray sheet;
        const char* error;
    };
    // Several cases sit one step past a limit: row 1048577, column XFE (24*676 + 6*26 + 5 = 16385,
    // where XFD is 16384) and serial 2958466, the day after 31 December 9999. Others hold text
    // that a number parser may accept, such as "1e9", "inf" and "nan".
    const Case cases[] = {
        {"row past the last", R"(<row r="2000000000"><c r="A2000000000"><v>1</v></c></row>)", "outside rows 1 to 1048576"},
        {"cell past the last row", R"(<row><c r="B1048577"><v>1</v></c></row>)", "bad cell reference B1048577"},
        {"column past XFD", R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)", "bad cell reference XFE1"},
        {"endless column letters", R"(<row r="1"><c r="ZZZZZZZZZZZZZZZZ1"><v>1</v></c></row>)", "bad cell reference"},
        {"row number that is no number", R"(<row r="1e9"><c><v>1</v></c></row>)", "the row 1e9"},
        {"infinite number", R"(<row r="1"><c r="C1"><v>inf</v></c></row>)", "cell C1 of sheet Data holds inf"},
        {"nan", R"(<row r="1"><c r="C1"><v>nan</v></c></row>)", "holds nan"},
        {"date serial past 9999", R"(<row r="1"><c r="D1" s="1"><v>2958466</v></c></row>)", "date serial 2958466"},
        {"negative date serial", R"(<row r="1"><c r="D1" s="1"><v>-1</v></c></row>)", "date serial -1"},
        {"cut-off sheet", R"(<row r="1"><c r="A1"><v>1</v></c>)", "not well formed"},
    };
    for (const Case& c : cases) {
        const QString error = errorOf([&] { readXlsxData(package(c.sheet), "book.xlsx"); });
        // The message must begin with the name given to readXlsxData, so a user can tell which
        // file was refused.
        EXPECT_TRUE(error.startsWith("book.xlsx: ") && error.contains(c.error)) << c.name << ": " << error.toStdString();
    }
    // The bounds themselves still read.
    const Workbook book = readXlsxData(
        package(R"(<row r="1048576"><c r="XFD1048576"><v>7</v></c><c r="A1048576" s="1"><v>2958465</v></c></row>)"), "book.xlsx");
    // Indexes count from 0, so the last row 1048576 is kMaxRows - 1 and XFD is kMaxColumns - 1.
    EXPECT_EQ(book.sheets[0].value(kMaxRows - 1, kMaxColumns - 1), QVariant(7.0));
    EXPECT_EQ(book.sheets[0].value(kMaxRows - 1, 0), QVariant(QDate(9999, 12, 31)));
    EXPECT_EQ(book.sheets[0].rowCount(), kMaxRows);
}

TEST(MalformedWorkbook, DateSerialsOutsideTheCalendarGiveNoDate)
{
    // NaN needs its own case because every ordered comparison with it is false, so a plain range
    // test can let it through. The infinities and 1e300 do not fit an integer day count.
    for (const double serial : {-1.0, 2958466.0, std::nan(""), HUGE_VAL, -HUGE_VAL, 1e300})
        EXPECT_TRUE(dateFromSerial(serial).isNull()) << serial;
    // Serial 0 is still accepted and gives the day before 1 January 1900.
    EXPECT_EQ(dateFromSerial(0), QVariant(QDate(1899, 12, 31)));
}

TEST(MalformedWorkbook, OversizedZipPartsAreRefusedBeforeTheyAreRead)
{
    // The spaces alone reach the limit, so the surrounding tags push the part past it. A run of
    // equal bytes deflates to very little, which keeps the package small.
    const QByteArray sheet = "<worksheet><sheetData>" + QByteArray(int(kMaxPartBytes), ' ') + "</sheetData></worksheet>";
    const QByteArray data = package({}, sheet);
    ASSERT_LT(data.size(), 1024 * 1024);  // a small file that unpacks past the limit
    // Both entry points are tried with the same package: reading a workbook and filling a template
    // must refuse it with the same message.
    for (const auto& read : std::initializer_list<std::function<void()>>{
             [&] { readXlsxData(data, "big.xlsx"); }, [&] { fillTemplate(data, {}); }}) {
        const QString error = errorOf(read);
        EXPECT_TRUE(error.contains("the part xl/worksheets/sheet1.xml is larger than 64 MB")) << error.toStdString();
    }
}

TEST(MalformedWorkbook, DamagedOldFormatFilesAreRefusedAndReadingGoesOn)
{
    QTemporaryDir dir;
    const QByteArray good = smallXls(dir.path());
    // The sheet's DIMENSIONS record (0x0200, 14 bytes) made to claim 65,536 rows by 256 columns.
    QByteArray wide = good;
    // The search bytes are the record header in little-endian order: type 00 02, then length 0e
    // 00.
    const qsizetype at = wide.indexOf(QByteArray::fromHex("00020e00"));
    ASSERT_GT(at, 0);
    // After the 4-byte header come the first row and the row after the last, 4 bytes each, then
    // the first column and the column after the last, 2 bytes each. The two upper bounds therefore
    // start at 8 and 14.
    qToLittleEndian<quint32>(65536, wide.data() + at + 8);
    qToLittleEndian<quint16>(256, wide.data() + at + 14);
    save(dir.filePath("wide.xls"), wide);
    QElapsedTimer timer;
    timer.start();
    const Workbook book = readWorkbook(dir.filePath("wide.xls"));
    // The claim amounts to 65536 * 256 = 16,777,216 cells. The generous limit of 20 seconds
    // catches a reader that does slow work for each claimed cell, without failing on a busy
    // machine.
    EXPECT_LT(timer.elapsed(), 20000);
    ASSERT_EQ(book.sheets.size(), 1u);
    // Only the two written cells may be stored, whatever the record claims.
    EXPECT_EQ(book.sheets[0].cells.size(), 2u);
    EXPECT_EQ(book.sheets[0].value(1, 0), QVariant(12.25));

    struct Case {
        const char* name;
        QByteArray data;
    };
    std::vector<Case> cases = {
        {"cut in half", good.left(good.size() / 2)},
        {"header only", good.left(512)},
        {"sector table pointing past the end", good},
    };
    // The non-const data() detaches this copy from the shared bytes, so good and the other cases
    // stay intact. The sector number lies far beyond a file this small.
    qToLittleEndian<quint32>(0x7FFFFFF0, cases[2].data.data() + 0x4C);  // the first allocation-table sector
    // A number format (record 0x041E) whose text claims 65,285 two-byte characters: FreeXL copies
    // them from past the end of its buffer.
    QByteArray& overlong = cases.emplace_back(Case{"overlong number format", good}).data;
    // Little-endian again: type 0x0809 and length 0x0010, the record that opens the workbook
    // stream.
    qsizetype record = overlong.indexOf(QByteArray::fromHex("09081000"));  // the workbook's first record
    ASSERT_GT(record, 0);
    // Each record is a 2-byte type, a 2-byte length and its data, so the next one lies 4 plus the
    // length further on; the first, with 16 bytes of data, is passed in a step of 20. The bound
    // makes sure a whole header can be read.
    while (record + 4 <= overlong.size() && qFromLittleEndian<quint16>(overlong.constData() + record) != 0x041E)
        record += 4 + qFromLittleEndian<quint16>(overlong.constData() + record + 2);
    // Fails if the walk ran off the end without finding the record, and makes sure the bytes
    // patched below, up to offset 8, exist.
    ASSERT_LT(record + 9, overlong.size());
    // Behind the header lie the format's index at 4, its character count at 6 and a flag byte at
    // 8. 0xFF05 is 65,285, and the lowest bit of 0x7F marks two-byte characters.
    qToLittleEndian<quint16>(0xFF05, overlong.data() + record + 6);
    overlong[record + 8] = 0x7F;
    for (const Case& c : cases) {
        // The pointer difference is the case's index, which gives each damaged file a name of its
        // own.
        const QString path = dir.filePath(QString("damaged-%1.xls").arg(&c - cases.data()));
        save(path, c.data);
        const QString error = errorOf([&] { readWorkbook(path); });
        EXPECT_TRUE(error.startsWith("The workbook cannot be read: " + path)) << c.name << ": " << error.toStdString();
    }
    // An intact file is read last in the same process, to show that the failed reads left nothing
    // behind that disturbs later ones.
    save(dir.filePath("after.xls"), good);
    EXPECT_EQ(readWorkbook(dir.filePath("after.xls")).sheets[0].value(0, 0), QVariant("Code"));
}

TEST(MalformedWorkbook, ATemplateSheetInLatin1IsFilledWithoutLosingACharacter)
{
    // A1 is rebuilt because of its tag while B1 is merely copied, so both ways through the filling
    // meet the byte E9, which is é in Latin-1. The tag is escaped in the XML and is recognized
    // only after decoding.
    const QByteArray latin1Sheet = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><worksheet><sheetData><row r=\"1\">"
                                   "<c r=\"A1\" t=\"inlineStr\"><is><t>Caf\xe9 &lt;#Name&gt;</t></is></c>"
                                   "<c r=\"B1\" t=\"inlineStr\"><is><t>\xe9t\xe9</t></is></c></row></sheetData></worksheet>";
    // The euro sign does not exist in Latin-1, so the filled sheet cannot keep its first encoding.
    const QByteArray filled = fillTemplate(package({}, latin1Sheet), {{"Name", QString::fromUtf8("Zo\xc3\xab \xe2\x82\xac")}});
    const Workbook book = readXlsxData(filled, "filled.xlsx");
    EXPECT_EQ(book.sheets[0].value(0, 0), QVariant(QString::fromUtf8("Caf\xc3\xa9 Zo\xc3\xab \xe2\x82\xac")));
    EXPECT_EQ(book.sheets[0].value(0, 1), QVariant(QString::fromUtf8("\xc3\xa9t\xc3\xa9")));
    QByteArray data = filled;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // The declaration has to match the bytes written; with the old one kept, a reader would decode
    // the UTF-8 as Latin-1 and garble each accented letter.
    EXPECT_TRUE(ZipPackage::read(buffer, "filled").part("xl/worksheets/sheet1.xml")->startsWith(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
}
