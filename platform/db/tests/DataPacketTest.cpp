// The client-dataset XML data packet: every field type through a file and back, packets that
// other programs wrote (change logs, unicode strings), refusals, and datasets saved and loaded.
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacket.h"
#include "platform/db/DataPacketFile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// Goes through a file on disk, so the encoding and the file functions are tested along with the
// format.
TEST(DataPacketTest, EveryFieldTypeRoundTrips)
{
    DataPacket packet;
    packet.fields = {{"CODE", FieldType::String, 5, true},  {"NOTES", FieldType::Memo, 0, false},
                     {"PICTURE", FieldType::Blob, 0, false}, {"SMALL", FieldType::SmallInt, 0, false},
                     {"WHOLE", FieldType::Integer, 0, false}, {"LARGE", FieldType::LargeInt, 0, false},
                     {"RATE", FieldType::Float, 0, false},    {"AMOUNT", FieldType::Currency, 0, false},
                     {"DAY", FieldType::Date, 0, false},      {"AT", FieldType::Time, 0, false},
                     {"STAMP", FieldType::DateTime, 0, false}, {"FLAG", FieldType::Boolean, 0, false}};
    // The first text has exactly the 5 characters its field allows. Its size must come back as 5,
    // so the longer escaped form of &, < and the quote may not be counted. The second row is null
    // throughout, also in the required CODE: a packet carries the required mark but does not
    // enforce it on its rows.
    packet.rows = {{QString("A&<\"1"), QString("line 1\nline 2 \u00e9"), QByteArray("\x00\x01\xff", 3), 7, -70000,
                    qint64(1) << 40, 0.1, 1234.5678, QDate(2024, 2, 29), QTime(13, 5, 9, 250),
                    QDateTime(QDate(2023, 12, 31), QTime(23, 59, 58, 7)), true},
                   std::vector<QVariant>(12)};
    QTemporaryDir folder;
    const QString file = folder.filePath("all.xml");
    writeDataPacketFile(file, packet);
    const DataPacket read = readDataPacketFile(file);
    // The loops below index both packets by the same i, so differing counts must stop the test
    // here.
    ASSERT_EQ(read.fields.size(), packet.fields.size());
    for (size_t i = 0; i < packet.fields.size(); ++i) {
        EXPECT_EQ(read.fields[i].name, packet.fields[i].name);
        EXPECT_EQ(read.fields[i].type, packet.fields[i].type) << i;
        EXPECT_EQ(read.fields[i].size, packet.fields[i].size) << i;
        EXPECT_EQ(read.fields[i].required, packet.fields[i].required) << i;
    }
    ASSERT_EQ(read.rows.size(), 2u);
    for (size_t i = 0; i < packet.fields.size(); ++i) {
        EXPECT_EQ(read.rows[0][i], packet.rows[0][i]) << packet.fields[i].name.toStdString();
        EXPECT_TRUE(read.rows[1][i].isNull()) << i;
    }
}

// Rows with a change log are read as they stand after the changes: a change is merged into the row
// before it and a deleted row is dropped.
TEST(DataPacketTest, PacketsOfOtherWritersWithAChangeLog)
{
    // The change with RowState 8 gives only NAME. The fields it leaves out keep their old values,
    // so the price stays 5.50. Of the four ROW elements, two rows remain.
    const QByteArray xml = R"(<?xml version="1.0" standalone="yes"?>
<DATAPACKET Version="2.0"><METADATA><FIELDS>
<FIELD attrname="ID" fieldtype="i4"/>
<FIELD attrname="NAME" fieldtype="string.uni" WIDTH="40"/>
<FIELD attrname="PRICE" fieldtype="fixed" DECIMALS="2" WIDTH="10"/>
</FIELDS><PARAMS CHANGE_LOG="1 0 4 2 0 8"/></METADATA>
<ROWDATA>
<ROW RowState="4" ID="1" NAME="kept"/>
<ROW RowState="1" ID="2" NAME="old name" PRICE="5.50"/>
<ROW RowState="8" NAME="new name"/>
<ROW RowState="2" ID="3" NAME="deleted"/>
</ROWDATA></DATAPACKET>)";
    const DataPacket packet = parseDataPacket(xml);
    EXPECT_EQ(packet.fields[1].size, 20);  // two bytes per character
    ASSERT_EQ(packet.rows.size(), 2u);
    EXPECT_EQ(packet.rows[0][1].toString(), "kept");
    EXPECT_EQ(packet.rows[1][1].toString(), "new name");
    EXPECT_DOUBLE_EQ(packet.rows[1][2].toDouble(), 5.5);
}

// A nested table is declared once for the packet, and each row then holds its own rows of it.
TEST(DataPacketTest, NestedTablesRoundTripAndTheirFaultsAreRefused)
{
    DataPacket packet;
    packet.fields = {{"ID", FieldType::Integer, 0, true}};
    packet.nestedTables = {{"LINES", {{"NO", FieldType::SmallInt}, {"TEXT", FieldType::String, 4}}},
                           {"NOTES", {{"TEXT", FieldType::String, 10}}}};
    packet.rows = {{1}, {2}};
    // The first index is the row and the second the nested table, in the order of nestedTables.
    // Here that makes two rows of two tables, and each pair needs an entry, even an empty one.
    packet.nestedRows.resize(2, std::vector<DataPacket>(2));
    // Only the rows are filled in, because the fields are already declared in nestedTables. The
    // text longer has 6 characters where TEXT declares 4, so the size grows to 6 for the whole
    // table.
    packet.nestedRows[0][0].rows = {{1, QString("a")}, {2, QString("longer")}};
    packet.nestedRows[1][1].rows = {{QString("note")}};
    const DataPacket read = parseDataPacket(formatDataPacket(packet));
    ASSERT_EQ(read.nestedTables.size(), 2u);
    // The table is declared as NOTES, so the lookup by name ignores case.
    EXPECT_EQ(read.nestedIndex("notes"), 1);
    EXPECT_EQ(read.nestedTables[0].fields[1].size, 6) << "widths grow to the longest nested value";
    ASSERT_EQ(read.nestedRows.size(), 2u);
    ASSERT_EQ(read.nestedRows[0][0].rows.size(), 2u);
    EXPECT_EQ(read.nestedRows[0][0].rows[1][1].toString(), "longer");
    EXPECT_TRUE(read.nestedRows[0][1].rows.empty());
    EXPECT_TRUE(read.nestedRows[1][0].rows.empty());
    EXPECT_EQ(read.nestedRows[1][1].rows[0][0].toString(), "note");

    // A deleted row takes its nested rows with it; a modified one keeps them.
    const DataPacket logged = parseDataPacket(
        "<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
        "<FIELD attrname=\"L\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></FIELD>"
        "</FIELDS></METADATA><ROWDATA><ROW RowState=\"2\" ID=\"1\"><L><ROWL N=\"1\"/></L></ROW>"
        "<ROW ID=\"2\"><L><ROWL N=\"2\"/></L></ROW><ROW RowState=\"8\" ID=\"3\"><L><ROWL N=\"3\"/></L></ROW>"
        "</ROWDATA></DATAPACKET>");
    // Row 1 is deleted and row 2 becomes 3. The nested row of the change joins the one already
    // there, which makes two.
    ASSERT_EQ(logged.rows.size(), 1u);
    EXPECT_EQ(logged.rows[0][0].toInt(), 3);
    ASSERT_EQ(logged.nestedRows.size(), 1u);
    EXPECT_EQ(logged.nestedRows[0][0].rows.size(), 2u);

    // A nested row is named ROW followed by the name of its table, so ROWL is right for L. The
    // last case uses the right name but gives a value for X, a field L does not declare.
    const char* faults[] = {
        // rows of a table that is not declared, and a nested row under another name
        "<ROW ID=\"1\"><M><ROWM N=\"1\"/></M></ROW>",
        "<ROW ID=\"1\"><L><ROW N=\"1\"/></L></ROW>",
        "<ROW ID=\"1\"><L><ROWL X=\"1\"/></L></ROW>",
    };
    for (const char* rows : faults) {
        const QByteArray xml = QByteArray("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"ID\" fieldtype=\"i4\"/>"
                                          "<FIELD attrname=\"L\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"N\" "
                                          "fieldtype=\"i4\"/></FIELDS></FIELD></FIELDS></METADATA><ROWDATA>") +
                               rows + "</ROWDATA></DATAPACKET>";
        EXPECT_THROW(parseDataPacket(xml), DataSetError) << rows;
    }
    // M is nested in L, which is itself nested, and that is one level too many even with no rows.
    EXPECT_THROW(parseDataPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"L\" fieldtype=\"nested\"><FIELDS>"
                                 "<FIELD attrname=\"M\" fieldtype=\"nested\"><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/>"
                                 "</FIELDS></FIELD></FIELDS></FIELD></FIELDS></METADATA></DATAPACKET>"),
                 DataSetError)
        << "one level of nesting";
}

// Covers a wrong root, a document that breaks off, a nested table without fields and a word where
// a number belongs. A file that cannot be opened gives the same exception type, so a caller needs
// only one handler.
TEST(DataPacketTest, WhatIsNoPacketIsRefused)
{
    EXPECT_THROW(parseDataPacket("<ROOT/>"), DataSetError);
    EXPECT_THROW(parseDataPacket("<DATAPACKET><METADATA><FIELDS>"), DataSetError);
    EXPECT_THROW(parseDataPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"nested\"/>"
                                 "</FIELDS></METADATA></DATAPACKET>"),
                 DataSetError);
    EXPECT_THROW(parseDataPacket("<DATAPACKET><METADATA><FIELDS><FIELD attrname=\"X\" fieldtype=\"i4\"/></FIELDS>"
                                 "</METADATA><ROWDATA><ROW X=\"seven\"/></ROWDATA></DATAPACKET>"),
                 DataSetError);
    EXPECT_THROW(readDataPacketFile("/nonexistent/folder/list.xml"), DataSetError);
}

// Saving must write the data and not the view, and loading must fill a dataset without acting like
// a user typing rows in.
TEST(DataPacketTest, DatasetsSaveAllRowsAndLoadWithoutFiringTheirEvents)
{
    ClientDataSet store;
    store.AddField("ID", FieldType::Integer);
    store.AddField("NAME", FieldType::String, 20).SetRequired(true);
    store.AddCalcField("LABEL", FieldType::String, 30);
    store.CreateDataSet();
    for (int id : {1, 2, 3}) {
        store.Append();
        store.FieldByName("ID").SetValue(id);
        store.FieldByName("NAME").SetValue(QString("row %1").arg(id));
        store.Post();
    }
    // The filter leaves one of the three rows in view, and the edit that follows falls on it. A
    // save that followed the view would write that row alone.
    store.SetFilter("ID = 2");
    store.SetFiltered(true);
    store.Edit();
    store.FieldByName("NAME").SetValue("changed");  // pending: posted by the save
    QTemporaryDir folder;
    saveToFile(store, folder.filePath("store.xml"));
    EXPECT_EQ(store.RecordCount(), 1);  // the dataset's own view is unchanged

    ClientDataSet read;
    // Only ID is declared here, so NAME and its required mark must come from the file.
    read.AddField("ID", FieldType::Integer);
    int events = 0;
    // Each handler counts, so one that fires during the load shows up. OnNewRecord would also put
    // 99 in ID, and the read-only mark on ID stands in the way of the load as well.
    read.BeforeInsert = [&](ClientDataSet&) { ++events; };
    read.OnNewRecord = [&](ClientDataSet& ds) { ++events; ds.FieldByName("ID").SetValue(99); };
    read.BeforePost = [&](ClientDataSet&) { ++events; };
    read.FieldByName("ID").OnValidate = [&](Field&) { ++events; };
    read.FieldByName("ID").SetReadOnly(true);
    const DataPacket packet = loadFromFile(read, folder.filePath("store.xml"));
    EXPECT_EQ(events, 0);
    EXPECT_FALSE(packet.hasField("LABEL"));  // calculated fields are not data
    ASSERT_EQ(read.RecordCount(), 3);
    // Loaded rows are the starting state and not edits, so there are no changes to report.
    EXPECT_EQ(read.ChangeCount(), 0);
    EXPECT_EQ(read.RecNo(), 1);
    // The load gets values into ID although it is read-only, and the mark must still be set
    // afterwards.
    EXPECT_TRUE(read.FieldByName("ID").ReadOnly());
    EXPECT_TRUE(read.FieldByName("NAME").Required());
    ASSERT_TRUE(read.Locate("ID", 2));
    EXPECT_EQ(read.FieldByName("NAME").AsString(), "changed");
    // OnNewRecord writes to ID, so the field must be writable before the append.
    read.FieldByName("ID").SetReadOnly(false);
    read.Append();
    EXPECT_EQ(read.FieldByName("ID").AsInteger(), 99);  // the handlers are back
    read.Cancel();

    // This dataset was never created or opened, so there is nothing to save and the call must
    // throw.
    ClientDataSet closed;
    EXPECT_THROW(saveToFile(closed, folder.filePath("closed.xml")), DataSetError);
}

} // namespace
