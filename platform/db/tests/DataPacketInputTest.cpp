// Data packets from outside: malformed packets are refused with the line and field named, values
// are taken only as their declared type allows, what the writer writes always reads back, and
// random mutations of valid packets give a packet or an error, nothing else.
#include "platform/db/DataPacket.h"
#include "platform/db/DataSetErrors.h"
#include "testkit/InputMutations.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace platform::db;

namespace {

QByteArray packetOf(const char* fields, const char* rows)
{
    return QByteArray("<?xml version=\"1.0\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>\n") + fields +
           "\n</FIELDS><PARAMS/></METADATA><ROWDATA>\n" + rows + "\n</ROWDATA></DATAPACKET>";
}

// The error text, or "" when the packet is read.
std::string errorOf(const QByteArray& xml)
{
    // Only DataSetError counts as a refusal. An exception of another type passes through and fails
    // the test that called.
    try {
        parseDataPacket(xml);
        return {};
    } catch (const DataSetError& error) {
        return error.message().toStdString();
    }
}

// Each packet has a fault of its own, and the message must say which. The faults run from elements
// in the wrong place, through fields declared badly and values their type does not allow, to
// documents that are not packets or break off.
TEST(DataPacketInputTest, MalformedPacketsAreRefusedNamingWhatAndWhere)
{
    struct Case
    {
        QByteArray xml;
        // A part is enough, so a case can pin down the line number, the field name or just the
        // reason, whichever it is about.
        const char* error;  // part of the message
    };
    // Number cases lie just past a limit where they can: 128 for i1, and 9223372036854775808 for
    // i8, one more than the largest value. Names are compared without regard to case, so CODE and
    // code are the same field given twice, although XML sees two attributes. ID given twice in the
    // same spelling already breaks the XML rules. A string.uni WIDTH counts two bytes per
    // character, so WIDTH 6 takes at most 3 characters and ABCD is too long. Twenty nested
    // elements exceed the 16 levels allowed.
    const Case cases[] = {
        // a field declared after a row, then a change to that row
        {"<DATAPACKET><ROW><FIELD attrname=\"NAME\" fieldtype=\"string\"><ROW RowState=\"8\" NAME=\"\">",
         "A ROW stands outside ROWDATA"},
        {"<DATAPACKET><METADATA><FIELDS/></METADATA><ROWDATA><ROW/></ROWDATA><METADATA><FIELDS>"
         "<FIELD attrname=\"NAME\" fieldtype=\"string\"/></FIELDS></METADATA><ROWDATA><ROW RowState=\"8\" NAME=\"\"/>"
         "</ROWDATA></DATAPACKET>",
         "Field 'NAME' is declared after the rows"},
        {packetOf("<FIELD attrname=\"ID\" fieldtype=\"i4\"/>\n<FIELD attrname=\"id\" fieldtype=\"string\"/>", ""),
         "Line 4 of the data packet: Field 'id' is declared twice"},
        {packetOf("<FIELD attrname=\"ID\" fieldtype=\"i4\"/>", "<ROW ID=\"1\" NAME=\"x\"/>"),
         "Line 5 of the data packet: The ROW has a value for 'NAME', which no FIELD declares"},
        {packetOf("<FIELD attrname=\"code\" fieldtype=\"string\"/>", "<ROW CODE=\"a\" code=\"b\"/>"),
         "The ROW gives field 'code' twice"},
        {packetOf("<FIELD attrname=\"NAME\" fieldtype=\"string\"/>", "<ROW RowState=\"8\" NAME=\"x\"/>"),
         "The ROW holds changes but no row before it"},
        {packetOf("<FIELD attrname=\"NAME\" fieldtype=\"string\"/>", "<ROW RowState=\"eight\" NAME=\"x\"/>"),
         "The RowState \"eight\" is no change-log mark"},
        {packetOf("<FIELD attrname=\"S\" fieldtype=\"i2\"/>", "<ROW S=\"100000\"/>"),
         "\"100000\" is not a valid value for field 'S' (i2 takes whole numbers from -32768 to 32767)"},
        {packetOf("<FIELD attrname=\"U\" fieldtype=\"ui4\"/>", "<ROW U=\"-5\"/>"), "field 'U' (ui4 takes"},
        {packetOf("<FIELD attrname=\"B\" fieldtype=\"i1\"/>", "<ROW B=\"128\"/>"), "field 'B' (i1 takes"},
        {packetOf("<FIELD attrname=\"I\" fieldtype=\"i4\"/>", "<ROW I=\" 5\"/>"), "\" 5\" is not a valid value"},
        {packetOf("<FIELD attrname=\"I\" fieldtype=\"i8\"/>", "<ROW I=\"9223372036854775808\"/>"), "field 'I' (i8"},
        {packetOf("<FIELD attrname=\"AT\" fieldtype=\"time\"/>", "<ROW AT=\"12:00:00abc\"/>"),
         "\"12:00:00abc\" is not a valid value for field 'AT' (a time is hh:mm:ss"},
        {packetOf("<FIELD attrname=\"AT\" fieldtype=\"time\"/>", "<ROW AT=\"24:00:00\"/>"), "field 'AT'"},
        {packetOf("<FIELD attrname=\"DAY\" fieldtype=\"date\"/>", "<ROW DAY=\"20230229\"/>"), "field 'DAY'"},
        {packetOf("<FIELD attrname=\"DAY\" fieldtype=\"date\"/>", "<ROW DAY=\"2024-01-01\"/>"), "field 'DAY'"},
        {packetOf("<FIELD attrname=\"T\" fieldtype=\"dateTime\"/>", "<ROW T=\"20240101 10:00:00\"/>"), "field 'T'"},
        {packetOf("<FIELD attrname=\"P\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>", "<ROW P=\"@@@=\"/>"),
         "field 'P' (not base64)"},
        {packetOf("<FIELD attrname=\"P\" fieldtype=\"bin.hex\" SUBTYPE=\"Binary\"/>", "<ROW P=\"QUJD\xc3\xa9\"/>"),
         "field 'P' (not base64)"},
        {packetOf("<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"3\"/>", "<ROW N=\"ABCDEFG\"/>"),
         "\"ABCDEFG\" is not a valid value for field 'N' (7 characters where the field takes at most 3)"},
        {packetOf("<FIELD attrname=\"N\" fieldtype=\"string.uni\" WIDTH=\"6\"/>", "<ROW N=\"ABCD\"/>"), "at most 3"},
        {packetOf("<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"-3\"/>", ""), "Field 'N' has the WIDTH \"-3\""},
        {packetOf("<FIELD attrname=\"R\" fieldtype=\"r8\"/>", "<ROW R=\"1e999\"/>"), "field 'R' (not a finite number)"},
        {packetOf("<FIELD attrname=\"R\" fieldtype=\"r8\"/>", "<ROW R=\"nan\"/>"), "field 'R' (not a finite number)"},
        {packetOf("<FIELD attrname=\"R\" fieldtype=\"fixed\"/>", "<ROW R=\"1,5\"/>"), "field 'R'"},
        {packetOf("<FIELD attrname=\"F\" fieldtype=\"boolean\"/>", "<ROW F=\"yes\"/>"), "field 'F' (TRUE or FALSE)"},
        {packetOf("<FIELD attrname=\"X\" fieldtype=\"nested\"/>", ""), "The nested table 'X' declares no fields"},
        {packetOf("<FIELD attrname=\"RowState\" fieldtype=\"i4\"/>", ""), "\"RowState\" cannot name a field"},
        {packetOf("<FIELD fieldtype=\"i4\"/>", ""), "A FIELD has no attrname"},
        {"<DATAPACKET><ROWDATA><FIELD attrname=\"X\" fieldtype=\"i4\"/></ROWDATA></DATAPACKET>",
         "A FIELD stands outside METADATA/FIELDS"},
        {"<DATAPACKET>" + QByteArray("<X>").repeated(20) + QByteArray("</X>").repeated(20) + "</DATAPACKET>",
         "nested deeper than 16 levels"},
        {packetOf("<FIELD attrname=\"ID\" fieldtype=\"i4\"/>", "<ROW ID=\"1\" ID=\"2\"/>"), "line 5"},
        {"<ROOT/>", "Not a data packet: the document begins with <ROOT>"},
        {"<?xml version=\"1.0\"?><!-- nothing -->", "The data packet cannot be read"},
        {"<DATAPACKET><METADATA><FIELDS>", "The data packet cannot be read"},
    };
    // A packet that is wrongly accepted gives an empty text, in which no expected part is found,
    // so it fails here too.
    for (const Case& c : cases)
        EXPECT_NE(errorOf(c.xml).find(c.error), std::string::npos) << errorOf(c.xml) << "\nfor " << c.xml.constData();
}

// The counterpart of the refusals: values on the edge of what a type takes must be read, and read
// exactly. A reader made stricter or looser should have to change one of the two tables.
TEST(DataPacketInputTest, ValuesAreTakenExactlyAsTheirTypeAllows)
{
    // The field is a whole FIELD element, while the value is only the attribute text that goes
    // inside a ROW.
    struct Case
    {
        const char* field;
        const char* value;
        QVariant expected;
    };
    // 4294967295 is the largest ui4 and too big for an int, so a qint64 is expected. In
    // 12:00:00250 the last three digits are milliseconds. A dateTime that has only a date means
    // midnight. The base64 text is broken by a line feed, written as a character reference because
    // XML turns a plain line break in an attribute into a space; both halves must still decode to
    // ABCDEF. A WIDTH of 0 sets no limit.
    const Case cases[] = {
        {"<FIELD attrname=\"code\" fieldtype=\"string\" WIDTH=\"5\"/>", "CODE=\"X1\"", QString("X1")},
        {"<FIELD attrname=\"S\" fieldtype=\"i2\"/>", "S=\"-32768\"", -32768},
        {"<FIELD attrname=\"B\" fieldtype=\"ui1\"/>", "B=\"255\"", 255},
        {"<FIELD attrname=\"U\" fieldtype=\"ui4\"/>", "U=\"4294967295\"", qint64(4294967295LL)},
        {"<FIELD attrname=\"I\" fieldtype=\"i8\"/>", "I=\"-9223372036854775808\"", std::numeric_limits<qint64>::min()},
        {"<FIELD attrname=\"R\" fieldtype=\"r8\"/>", "R=\"1.5e-7\"", 1.5e-7},
        {"<FIELD attrname=\"R\" fieldtype=\"fixed\"/>", "R=\".5\"", 0.5},
        {"<FIELD attrname=\"AT\" fieldtype=\"time\"/>", "AT=\"12:00:00250\"", QTime(12, 0, 0, 250)},
        {"<FIELD attrname=\"T\" fieldtype=\"SQLdateTime\"/>", "T=\"20240229\"", QDateTime(QDate(2024, 2, 29), QTime(0, 0))},
        {"<FIELD attrname=\"P\" fieldtype=\"bin.hex\" SUBTYPE=\"Graphics\"/>", "P=\"QUJD&#10;REVG\"", QByteArray("ABCDEF")},
        {"<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"3\"/>", "N=\"ABC\"", QString("ABC")},
        {"<FIELD attrname=\"N\" fieldtype=\"string\" WIDTH=\"0\"/>", "N=\"no limit\"", QString("no limit")},
        {"<FIELD attrname=\"F\" fieldtype=\"boolean\"/>", "F=\"false\"", false},
    };
    for (const Case& c : cases) {
        // Builds an element such as <ROW S="-32768"/>, so each packet has one field and one row.
        const QByteArray row = QByteArray("<ROW ") + c.value + "/>";
        const DataPacket packet = parseDataPacket(packetOf(c.field, row.constData()));
        // These two are assertions because the comparison below indexes the first value of the
        // first row.
        ASSERT_EQ(packet.rows.size(), 1u) << c.field;
        ASSERT_EQ(packet.rows[0].size(), 1u) << c.field;
        EXPECT_EQ(packet.rows[0][0], c.expected) << c.field << " " << c.value;
    }
}

// A change with RowState 8 belongs to the row just before it, even when that row is marked 2 for
// deleted.
TEST(DataPacketInputTest, ChangesToDeletedRowsAreLeftOutWithTheirRow)
{
    // Row 2 is deleted and 22 is the change to it. If the change were applied to the last row kept
    // instead, row 1 would come out as 22.
    const DataPacket packet = parseDataPacket(packetOf("<FIELD attrname=\"ID\" fieldtype=\"i4\"/>",
                                                       "<ROW ID=\"1\"/><ROW RowState=\"2\" ID=\"2\"/>"
                                                       "<ROW RowState=\"8\" ID=\"22\"/><ROW ID=\"3\"/>"));
    ASSERT_EQ(packet.rows.size(), 2u);
    EXPECT_EQ(packet.rows[0][0], 1);
    EXPECT_EQ(packet.rows[1][0], 3);
}

// The writer must refuse what the reader could not take back, so that a file which was written can
// also be loaded.
TEST(DataPacketInputTest, WhatTheWriterCannotWriteSoThatItReadsBackIsRefused)
{
    // Writes a packet of a single row and gives the error text, or an empty text when the writing
    // succeeds.
    const auto errorWriting = [](std::vector<PacketField> fields, std::vector<QVariant> row) -> std::string {
        DataPacket packet;
        packet.fields = std::move(fields);
        packet.rows = {std::move(row)};
        try {
            formatDataPacket(packet);
            return {};
        } catch (const DataSetError& error) {
            return error.message().toStdString();
        }
    };
    struct Case
    {
        PacketField field;
        QVariant value;
        const char* error;
    };
    // The character U+0007 is not allowed in XML 1.0, and U+D800 is half of a surrogate pair and
    // no character by itself. The year 10000 needs five digits where a date has room for four.
    // Fields become attributes of the ROW, so a name with a dollar sign is no valid attribute
    // name, and RowState would be taken for the change mark.
    const Case cases[] = {
        {{"S", FieldType::SmallInt, 0, false}, 100000, "Row 1 cannot be written to a data packet: \"100000\" is not a valid value for field 'S'"},
        {{"M", FieldType::Memo, 0, false}, QString("bell\x07"), "field 'M' holds the character U+0007"},
        {{"N", FieldType::String, 10, false}, QString(QChar(0xd800)), "U+d800"},
        {{"R", FieldType::Float, 0, false}, std::nan(""), "field 'R' (not a finite number)"},
        {{"D", FieldType::Date, 0, false}, QDate(10000, 1, 1), "field 'D'"},
        {{"RDB$NAME", FieldType::String, 10, false}, QString("x"), "The field name \"RDB$NAME\" cannot be written"},
        {{"RowState", FieldType::Integer, 0, false}, 1, "\"RowState\" cannot be written"},
    };
    for (const Case& c : cases)
        EXPECT_NE(errorWriting({c.field}, {c.value}).find(c.error), std::string::npos)
            << errorWriting({c.field}, {c.value});
    // ID and id would be one field to the reader, so the pair is refused. The row is empty here
    // because the fault lies in the field list alone.
    EXPECT_NE(errorWriting({{"ID", FieldType::Integer, 0, false}, {"id", FieldType::String, 3, false}}, {}).find(
                  "Field 'id' appears twice"),
              std::string::npos);

    // A string longer than its field's size widens the field rather than losing the file.
    DataPacket packet;
    // The declared size is 3 and the text has 7 characters, so the field must come back with size
    // 7. The second row shows that a null stays a null and does not turn into an empty string.
    packet.fields = {{"N", FieldType::String, 3, false}};
    packet.rows = {{QString("ABCDEFG")}, {QVariant()}};
    const DataPacket read = parseDataPacket(formatDataPacket(packet));
    EXPECT_EQ(read.fields[0].size, 7);
    EXPECT_EQ(read.rows[0][0], QString("ABCDEFG"));
    EXPECT_TRUE(read.rows[1][0].isNull());
}

// Packets the program writes, and one with a change log from another writer.
QByteArrayList validPackets()
{
    DataPacket packet;
    packet.fields = {{"CODE", FieldType::String, 5, true},   {"NOTES", FieldType::Memo, 0, false},
                     {"PICTURE", FieldType::Blob, 0, false}, {"SMALL", FieldType::SmallInt, 0, false},
                     {"WHOLE", FieldType::Integer, 0, false}, {"LARGE", FieldType::LargeInt, 0, false},
                     {"RATE", FieldType::Float, 0, false},    {"AMOUNT", FieldType::Currency, 0, false},
                     {"DAY", FieldType::Date, 0, false},      {"AT", FieldType::Time, 0, false},
                     {"STAMP", FieldType::DateTime, 0, false}, {"FLAG", FieldType::Boolean, 0, false}};
    // The values lie where a conversion would show: -70000 does not fit 16 bits and 1 << 40 does
    // not fit 32, the blob begins with a zero byte, and 7 milliseconds need leading zeros. The
    // second row adds nulls, negative numbers and the years 1 and 9999, which are the ends of a
    // four-digit year.
    packet.rows = {{QString("A&<1"), QString("line 1\nline 2 \u00e9"), QByteArray("\x00\x01\xff", 3), 7, -70000,
                    qint64(1) << 40, 0.1, 1234.5678, QDate(2024, 2, 29), QTime(13, 5, 9, 250),
                    QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 7)), true},
                   {QString("B2"), QVariant(), QVariant(), -7, 12, qint64(-1), 1e300, -0.5, QDate(1, 1, 1),
                    QTime(0, 0), QDateTime(QDate(9999, 12, 31), QTime(0, 0)), false}};
    // This packet uses the marks 4, 1, 8 and 2, a field type ui2 and a two-byte string. Mutating
    // it therefore reaches the handling of change logs, which the first packet lacks.
    return {formatDataPacket(packet), packetOf("<FIELD attrname=\"ID\" fieldtype=\"ui2\"/>\n"
                                               "<FIELD attrname=\"NAME\" fieldtype=\"string.uni\" WIDTH=\"40\"/>",
                                               "<ROW RowState=\"4\" ID=\"1\" NAME=\"kept\"/>\n"
                                               "<ROW RowState=\"1\" ID=\"2\" NAME=\"old\"/>\n"
                                               "<ROW RowState=\"8\" NAME=\"new\"/>\n"
                                               "<ROW RowState=\"2\" ID=\"3\"/>")};
}

// Compares the rows and what a field declares: name, type, size and whether it is required. Nested
// tables take no part, and neither seed packet declares one.
bool samePackets(const DataPacket& a, const DataPacket& b)
{
    // The number of fields is compared first, since the loop below indexes both lists by the same
    // i.
    if (a.fields.size() != b.fields.size() || a.rows != b.rows)
        return false;
    for (size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name != b.fields[i].name || a.fields[i].type != b.fields[i].type ||
            a.fields[i].size != b.fields[i].size || a.fields[i].required != b.fields[i].required)
            return false;
    return true;
}

// A mutated packet may be refused or read, but what is read must survive being written and read
// again. This ties the two sides together: the reader may not accept a value that the writer
// refuses or changes.
TEST(DataPacketInputTest, MutatedPacketsGiveAPacketThatWritesBackTheSameOrAnError)
{
    // The fragments are pieces of packet syntax, such as a change mark, a closing tag or a narrow
    // WIDTH, so that inputs can go wrong in structure and meaning and not only in single
    // characters.
    testkit::InputMutator mutator(56, {"<ROW", "<FIELD attrname=\"X\" fieldtype=\"i2\"/>", "<ROW RowState=\"8\" ",
                                       "RowState=\"2\"", "</ROWDATA>", "<ROWDATA>", "<METADATA>", "/>", ">", "<",
                                       "&#1;", "&amp;", "=\"", "WIDTH=\"1\"", "fieldtype=\"ui4\"", "T", ":"});
    const QByteArrayList seeds = validPackets();
    int read = 0;
    for (int i = 0; i < 400; ++i) {
        // The two seeds take turns, which gives each of them 200 of the 400 inputs.
        const QByteArray input = mutator.mutate(seeds[i % seeds.size()]);
        DataPacket packet;
        try {
            packet = parseDataPacket(input);
        } catch (const DataSetError&) {
            // A refusal is a good outcome. Other exceptions are not caught, so they fail the test.
            continue;
        }
        ++read;
        // Values are found by the index of their field, so a row must have a place for every
        // field, including those its ROW leaves out.
        for (const std::vector<QVariant>& row : packet.rows)
            ASSERT_EQ(row.size(), packet.fields.size()) << input.constData();
        // If the writer refuses the packet, its exception is not caught here and also fails the
        // test.
        EXPECT_TRUE(samePackets(parseDataPacket(formatDataPacket(packet)), packet)) << input.constData();
    }
    // Without this the test would pass even if the reader refused everything.
    EXPECT_GT(read, 5);  // the mutations also leave packets that are still valid
}

} // namespace
