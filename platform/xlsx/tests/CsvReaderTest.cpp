// Comma-separated files read record by record: line ends of every kind, quoted values across
// lines, the file's encoding, and the damaged or oversized files refused.
#include "platform/xlsx/CsvReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Rows = std::vector<QStringList>;

// Turns a sheet into plain strings for comparison. Rows come out as wide as the whole sheet, so
// the empty line in "a,,c\n\n,b\n" becomes three empty strings and not an empty list.
Rows rowsOf(const xlsx::Sheet& sheet)
{
    Rows rows;
    for (int row = 0; row < sheet.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < sheet.columnCount(); ++column)
            values << sheet.value(row, column).toString();
        rows.push_back(values);
    }
    return rows;
}

class CsvReader : public ::testing::Test
{
protected:
    QString file(const QByteArray& bytes)
    {
        // The local QFile is closed when the method returns, so the bytes are on disk before the
        // caller reads the path. Each call overwrites the previous content.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }
    QString errorOf(const QByteArray& bytes)
    {
        // An empty result means the file was accepted. Only std::runtime_error is caught; another
        // exception type would fail the test.
        try {
            xlsx::readCsv(file(bytes));
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Must stay declared before path, whose initializer calls dir.filePath; members are
    // initialized in the order of declaration.
    QTemporaryDir dir;
    QString path = dir.filePath("rows.CSV");
};

TEST_F(CsvReader, RecordsAreReadFieldByField)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        Rows rows;
    };
    // A quote is special only at the start of a value, hence the pipe case. In the last case the
    // bytes E9 and B0 are not valid UTF-8 where they stand, and must come out as é and the degree
    // sign.
    const Case cases[] = {
        {"lone CR line ends", "a,b\rc,d\r", {{"a", "b"}, {"c", "d"}}},
        {"CR LF and LF, no last line end", "a,b\r\nc,d\ne,f", {{"a", "b"}, {"c", "d"}, {"e", "f"}}},
        {"quoted line breaks", "\"x\ny\",z\r\n\"1\r\n2\",3\r\n", {{"x\ny", "z"}, {"1\r\n2", "3"}}},
        {"quoted commas and doubled quotes", "\"a,b\",\"say \"\"hi\"\"\",\"\",end\n", {{"a,b", "say \"hi\"", "", "end"}}},
        {"a quote inside a plain value", "5\" pipe,c\n", {{"5\" pipe", "c"}}},
        {"empty values and an empty line", "a,,c\n\n,b\n", {{"a", "", "c"}, {"", "", ""}, {"", "b", ""}}},
        {"UTF-8", "Soci\xc3\xa9t\xc3\xa9,\xe2\x82\xac\n", {{"Soci\xc3\xa9t\xc3\xa9", "\xe2\x82\xac"}}},
        {"UTF-8 after a byte order mark", "\xef\xbb\xbf" "Code,Name\n", {{"Code", "Name"}}},
        {"the ANSI code page", "Soci\xe9t\xe9,\xb0" "C\n", {{"Soci\xc3\xa9t\xc3\xa9", "\xc2\xb0" "C"}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rowsOf(xlsx::readCsv(file(c.bytes))), c.rows) << c.name;
}

TEST_F(CsvReader, DamagedOrOversizedFilesAreRefusedNamingTheLine)
{
    // An unclosed quote is reported at the line where it opens, not where the file ends. In the
    // third case 16384 commas put "x" in column 16385, one too far; the check after the loop uses
    // one comma fewer and hits column 16384, index 16383.
    const std::pair<QByteArray, QString> cases[] = {
        {"a,b\n\"a\"b,c\n", "line 2: text follows the closing quote of a value"},
        {"x\n\"open,\n\n", "line 2: the quoted value is not closed"},
        {"a\n" + QByteArray(16384, ',') + "x\n", "line 2: the value lies past row 1048576 or column 16384"},
    };
    for (const auto& [bytes, error] : cases)
        EXPECT_EQ(errorOf(bytes), path + ", " + error);
    // The last column itself still reads.
    EXPECT_EQ(xlsx::readCsv(file(QByteArray(16383, ',') + "x")).value(0, 16383), QVariant("x"));
}

} // namespace
