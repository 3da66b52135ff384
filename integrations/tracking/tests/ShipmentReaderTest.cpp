// Reading the carrier's tracking response: the shipment record the job screens apply, the result
// page's lines, the party texts and the two grids of the tracking window.
#include "app/base/Exceptions.h"
#include "integrations/services/IntegrationServices.h"
#include "integrations/tracking/DHLRootUnit.h"
#include "integrations/tracking/ShipmentReader.h"
#include "integrations/tracking/TrackingTables.h"
#include "platform/db/ClientDataSet.h"
#include "testkit/CarrierFake.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using platform::db::ClientDataSet;

namespace {

QString textOf(const QJsonObject& response)
{
    return QString::fromUtf8(QJsonDocument(response).toJson());
}

// The response with the first shipment changed by the function.
QString changed(const std::function<void(QJsonObject&)>& change, const testkit::CarrierShipment& shipment = {})
{
    // JSON objects and arrays are values, so each level taken out is a copy. The changed shipment
    // must be put back into the array and the array into the response, or the change would be
    // lost.
    QJsonObject response = shipment.json();
    QJsonArray shipments = response["shipments"].toArray();
    QJsonObject first = shipments[0].toObject();
    change(first);
    shipments[0] = first;
    response["shipments"] = shipments;
    return textOf(response);
}

// Removes the member at the end of a path by descending one name per call. The path must not be
// empty, and each step but the last must name an object, since arrays are not entered. For
// shipperDetails and serviceArea, the inner call removes the area from a copy of the shipper,
// which is then written back.
void removePath(QJsonObject& object, const QStringList& path)
{
    if (path.size() == 1) {
        object.remove(path[0]);
        return;
    }
    QJsonObject inner = object[path[0]].toObject();
    removePath(inner, path.mid(1));
    object[path[0]] = inner;
}

// Gives the message of the program's exception, or a marker text when none came, so a missing
// exception shows up as a failed comparison. Exceptions of other types pass through and fail the
// test.
QString thrownBy(const std::function<void()>& call)
{
    try {
        call();
    } catch (const EZnException& error) {
        return error.message();
    }
    return QStringLiteral("(nothing thrown)");
}

// Renders a table as one string per row with the cells joined by bars, in the order of the fields
// given. Cells are read by row number from a const table, so later checks of the current row still
// see where the filling left it.
QStringList rows(const ClientDataSet& table, const QStringList& fields)
{
    QStringList out;
    for (int row = 0; row < table.RecordCount(); ++row) {
        QStringList cells;
        for (const QString& field : fields)
            cells << table.ValueAt(row, table.FieldByName(field)).toString();
        out << cells.join('|');
    }
    return out;
}

// Appends a further piece with weight 99 to show that the record keeps the values of the first
// one, BOX 1 with 5.5.
TEST(ShipmentReader, TheRecordHoldsTheFirstPieceAndEventOfTheFirstShipment)
{
    const QString json = changed([](QJsonObject& shipment) {
        QJsonArray pieces = shipment["pieces"].toArray();
        pieces.append(QJsonObject{{"description", "BOX 3"}, {"weight", 99}});
        shipment["pieces"] = pieces;
    });
    const std::unique_ptr<TShipments> shipment = ReadShipment(json);
    EXPECT_EQ(shipment->shipmentTrackingNumber(), "1234567890");
    EXPECT_EQ(shipment->status(), "transit");
    EXPECT_EQ(shipment->productCode(), "P");
    EXPECT_EQ(shipment->description(), "SPARE PARTS");
    // The timestamp is compared as a plain local date-time: the hour must come through exactly as
    // the carrier wrote it.
    EXPECT_EQ(shipment->shipmentTimestamp(), QDateTime(QDate(2023, 3, 2), QTime(9, 30)));
    EXPECT_EQ(shipment->unitOfMeasurements(), "metric");
    // The count comes from the response's own member and not from the length of the list, so the
    // appended piece does not change it.
    EXPECT_EQ(shipment->numberOfPieces(), 2);
    EXPECT_DOUBLE_EQ(shipment->value(), 1500.5);

    const TCustomer& shipper = shipment->shipperDetails();
    EXPECT_EQ(shipper.name(), "GULF EXPORTS LLC");
    EXPECT_EQ(shipper.postalAddress().cityName(), "DUBAI");
    EXPECT_EQ(shipper.postalAddress().countyName(), "DUBAI");
    EXPECT_EQ(shipper.postalAddress().countryCode(), "AE");
    EXPECT_EQ(shipper.postalAddress().postalCode(), "00000");
    EXPECT_EQ(shipper.code(), "DXB");
    EXPECT_EQ(shipper.description(), "DUBAI-DXB");
    const TCustomer& receiver = shipment->receiverDetails();
    EXPECT_EQ(receiver.name(), "NORTH SEA IMPORTS");
    EXPECT_EQ(receiver.postalAddress().cityName(), "HAMBURG");
    // The receiver in the default response has no postal code, which covers the optional branch;
    // the shipper's code above covers the other.
    EXPECT_TRUE(receiver.postalAddress().postalCode().isEmpty());
    EXPECT_EQ(receiver.code(), "HAM");

    const TPieces& piece = shipment->pieces();
    EXPECT_EQ(piece.description(), "BOX 1");
    // Weight, dimensional weight and actual weight have different values, so a mix-up of paths and
    // setters would be noticed.
    EXPECT_DOUBLE_EQ(piece.weight(), 5.5);
    EXPECT_DOUBLE_EQ(piece.dimensionalWeight(), 4);
    EXPECT_DOUBLE_EQ(piece.actualWeight(), 5);
    EXPECT_DOUBLE_EQ(piece.length(), 40);
    EXPECT_DOUBLE_EQ(piece.width(), 30);
    EXPECT_DOUBLE_EQ(piece.height(), 21);

    const TEvents& event = shipment->events();
    EXPECT_EQ(event.edate(), "2023-03-02");
    EXPECT_EQ(event.etime(), "09:30:00");
    EXPECT_EQ(event.description(), "Shipment picked up");
    EXPECT_EQ(event.location(), "DXB HUB");
}

TEST(ShipmentReader, TheChargeableWeightIsTheReceivedOneRoundedUpToAHalf)
{
    // The pairs fix where rounding starts: 2.005 and 2.01 still count as 2, while 2.02 already
    // goes up to 2.5. A value on a half, such as 2.5, stays as it is.
    const std::pair<double, double> weights[] = {{2.01, 2.0}, {2.005, 2.0}, {2.02, 2.5}, {2.6, 3.0}, {2.5, 2.5}};
    for (const auto& [received, chargeable] : weights) {
        const std::unique_ptr<TShipments> shipment = ReadShipment(textOf(testkit::CarrierShipment{.totalWeight = received}.json()));
        // The received weight must survive unrounded next to the chargeable one.
        EXPECT_DOUBLE_EQ(shipment->ActualWeight(), received);
        EXPECT_DOUBLE_EQ(shipment->totalWeight(), chargeable) << received;
    }
}

// Removes the optional members in one go and expects the reading to succeed with empty or zero
// fields. The declared value is present but holds a reference text, which must read as 0 instead
// of throwing.
TEST(ShipmentReader, OptionalValuesMayBeMissingAndAReferenceThatIsNoAmountDeclaresNothing)
{
    const std::unique_ptr<TShipments> shipment = ReadShipment(changed(
        [](QJsonObject& s) {
            for (const char* member : {"totalWeight", "numberOfPieces", "pieces", "events", "unitOfMeasurements"})
                s.remove(member);
            removePath(s, {"shipperDetails", "postalAddress", "postalCode"});
            // The same removal on the shipper's side is an error, as the next test shows; the two
            // parties differ on this point.
            removePath(s, {"receiverDetails", "serviceArea"});
        },
        {.value = "INV-2023-17"}));
    EXPECT_EQ(shipment->shipmentTrackingNumber(), "1234567890");
    EXPECT_DOUBLE_EQ(shipment->ActualWeight(), 0);
    EXPECT_DOUBLE_EQ(shipment->value(), 0);
    EXPECT_EQ(shipment->numberOfPieces(), 0);
    EXPECT_TRUE(shipment->receiverDetails().code().isEmpty());
    EXPECT_TRUE(shipment->pieces().description().isEmpty());
    EXPECT_TRUE(shipment->events().edate().isEmpty());
}

TEST(ShipmentReader, AValueTheCarrierMustSendFailsTheReadingWhenMissing)
{
    // The cases cover a top-level member, a missing list and a deeply nested member. For the
    // removed service area the expected path ends in code, because the code is read before the
    // description.
    const std::pair<QStringList, QString> missing[] = {
        {{"status"}, "shipments[0].status"},
        {{"shipperDetails", "serviceArea"}, "shipments[0].shipperDetails.serviceArea[0].code"},
        {{"receiverDetails", "postalAddress", "countryCode"}, "shipments[0].receiverDetails.postalAddress.countryCode"},
    };
    for (const auto& [path, named] : missing) {
        const QString json = changed([&path](QJsonObject& s) { removePath(s, path); });
        const QString expected = "The response has no value at \"" + named + "\".";
        // Both readers must refuse with the same message, which ties the required lines of the
        // result page to the values the record requires.
        EXPECT_EQ(thrownBy([&] { ReadShipment(json); }), expected);
        EXPECT_EQ(thrownBy([&] { ReadShipmentToStringList(json); }), expected);
    }
    // A carrier's refusal holds no shipment at all.
    const QString refusal = R"({"title": "Unauthorized", "status": 401, "detail": "Invalid credentials"})";
    // A refusal is a JSON object, so it is not treated as unreadable text; the reading fails at
    // the first value it looks for. Its own top-level status is not mistaken for a shipment's,
    // because lookups start below the first shipment.
    EXPECT_EQ(thrownBy([&] { ReadShipment(refusal); }),
              "The response has no value at \"shipments[0].shipmentTrackingNumber\".");
}

TEST(ShipmentReader, NumbersThatAreNotFiniteOrCountsThatAreNotWholeAreRefusedByTheirPath)
{
    struct Case {
        const char* member;
        QJsonValue value;
        const char* refusal;
    };
    // The first three are finite numbers that fail as counts: too large for an int, negative and
    // not whole. The "inf" count is refused earlier, in the number reading, and therefore carries
    // the other message.
    const Case cases[] = {
        {"numberOfPieces", 1e10, "The value at \"shipments[0].numberOfPieces\" is not a count."},
        {"numberOfPieces", -1, "The value at \"shipments[0].numberOfPieces\" is not a count."},
        {"numberOfPieces", 2.5, "The value at \"shipments[0].numberOfPieces\" is not a count."},
        {"numberOfPieces", "inf", "The value at \"shipments[0].numberOfPieces\" is not a number."},
        {"totalWeight", "inf", "The value at \"shipments[0].totalWeight\" is not a number."},
        {"totalWeight", "-nan", "The value at \"shipments[0].totalWeight\" is not a number."},
    };
    for (const Case& c : cases) {
        const QString json = changed([&](QJsonObject& s) { s[c.member] = c.value; });
        EXPECT_EQ(thrownBy([&] { ReadShipment(json); }), c.refusal) << c.member;
    }
    // The piece is changed through copies that are written back level by level. The expected
    // message shows that the full path, indexes included, is named for nested values as well.
    const QString infinitePiece = changed([](QJsonObject& s) {
        QJsonArray pieces = s["pieces"].toArray();
        QJsonObject piece = pieces[0].toObject();
        piece["weight"] = "Infinity";
        pieces[0] = piece;
        s["pieces"] = pieces;
    });
    EXPECT_EQ(thrownBy([&] { ReadShipment(infinitePiece); }), "The value at \"shipments[0].pieces[0].weight\" is not a number.");
    // The most pieces an int holds still reads; a declared value that is no finite amount is none.
    EXPECT_EQ(ReadShipment(changed([](QJsonObject& s) { s["numberOfPieces"] = 2147483647.0; }))->numberOfPieces(), 2147483647);
    EXPECT_DOUBLE_EQ(ReadShipment(textOf(testkit::CarrierShipment{.value = "inf"}.json()))->value(), 0);
}

TEST(ShipmentReader, TextThatIsNoJsonObjectGivesAnEmptyRecordAndNothingToApply)
{
    // The texts are empty, an array, an HTML page, and a valid object followed by further text.
    // The last one shows that trailing text spoils the whole response, even though its beginning
    // would parse.
    for (const QString text : {"", "[1, 2]", "<html>Bad gateway</html>", "{\"shipments\": []}\nError: broken"}) {
        const std::unique_ptr<TShipments> shipment = ReadShipment(text);
        // The record exists with empty fields here, while the received variant below returns null
        // for the same text.
        EXPECT_TRUE(shipment->shipmentTrackingNumber().isEmpty());
        EXPECT_DOUBLE_EQ(shipment->totalWeight(), 0);
        EXPECT_EQ(ReadReceivedShipment(text), nullptr) << text.toStdString();
        EXPECT_TRUE(ReadShipmentToStringList(text).isEmpty());
        EXPECT_TRUE(GetShipperDetails(text).isEmpty());
    }
    // The counterpart: a proper response must not be turned into null, or the checks above would
    // prove nothing.
    EXPECT_NE(ReadReceivedShipment(textOf(testkit::CarrierShipment{}.json())), nullptr);
}

// Checks the wording and padding of the lines as well as which of them appear. Labels are filled
// to 25 characters, so the colons stand in one column.
TEST(ShipmentReader, TheResultLinesAreLabelledAndShowTheValuesAsTheJsonWritesThem)
{
    const QStringList lines = ReadShipmentToStringList(textOf(testkit::CarrierShipment{.totalWeight = 2.01}.json()));
    EXPECT_EQ(lines.value(0), "Tracking No              : 1234567890");
    // The timestamp keeps the carrier's notation, since the lines use the JSON text and not the
    // converted date-time.
    EXPECT_EQ(lines.value(2), "Date & Time              : 2023-03-02T09:30:00");
    EXPECT_TRUE(lines.contains("Service Area Description : DUBAI-DXB"));
    // The weight appears as received, 2.01, whereas the record's total weight for the same
    // response is 2.
    EXPECT_TRUE(lines.contains("Total Weight             : 2.01"));
    EXPECT_TRUE(lines.contains("Number of Pieces         : 2"));
    EXPECT_TRUE(lines.contains("Height                   : 21"));
    EXPECT_TRUE(lines.contains("Location                 : DXB HUB"));
    // Both parties use the same label, so a single match shows that the receiver's line was left
    // out rather than printed empty.
    EXPECT_EQ(lines.filter(QRegularExpression("^Postal Code +: ")), QStringList{"Postal Code              : 00000"});
    // The table has 35 lines, and two optional values are absent in the default response, which
    // leaves 33.
    EXPECT_EQ(lines.size(), 33);  // every line but the receiver's postal code and the signature
}

// The shipper has a postal code and the receiver has none, so the two texts show that the last
// part disappears together with its comma.
TEST(ShipmentReader, APartyIsNameCityAndCountyAndThePostalCodeWhenThereIsOne)
{
    const QString json = textOf(testkit::CarrierShipment{}.json());
    EXPECT_EQ(GetShipperDetails(json), "GULF EXPORTS LLC, DUBAI, DUBAI, 00000");
    EXPECT_EQ(GetConsigneeDetails(json), "NORTH SEA IMPORTS, HAMBURG, HAMBURG");
}

TEST(TrackingResponse, OnlyAnObjectOrAnArrayIsAResponse)
{
    EXPECT_TRUE(DHLRootUnit::TRoot::FromJson("").Shipments.empty());
    EXPECT_TRUE(DHLRootUnit::TRoot::FromJson("null").Shipments.empty());
    // An array gives no shipments even when its element looks like one; its contents are not
    // searched.
    EXPECT_TRUE(DHLRootUnit::TRoot::FromJson("[{\"shipmentTrackingNumber\": \"1\"}]").Shipments.empty());
    // Here the parsing throws, unlike ReadShipment, which gives an empty record for such texts.
    for (const QString text : {"42", "\"text\"", "<html></html>"})
        EXPECT_EQ(thrownBy([&] { DHLRootUnit::TRoot::FromJson(text); }), "The input value is not a valid Object");
}

// Creates both tables once for each test, so a test can fill them several times and see what a
// later filling leaves of an earlier one.
class TrackingTablesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CreateShipmentTable(shipment);
        CreateEventTable(events);
    }
    // The shipment table is filled first. When that throws, the events table is not touched and
    // keeps the rows of the previous filling.
    void fill(const QString& json)
    {
        const DHLRootUnit::TRoot root = DHLRootUnit::TRoot::FromJson(json);
        FillShipmentTable(shipment, root);
        FillEventTable(events, root);
    }
    QStringList shipmentRows() const { return rows(shipment, {"item_caption", "item_description"}); }
    QStringList eventRows() const
    {
        return rows(events, {"event_date", "event_time", "event_type", "event_description", "event_service_area"});
    }

    ClientDataSet shipment, events;
};

// Adds an event to the two of the default response and expects three rows in the carrier's order.
// The shipment rows are compared as a whole, so their order, the empty captions of the place rows
// and the date format are fixed too.
TEST_F(TrackingTablesTest, TheGridsShowTheShipmentAndEveryEvent)
{
    fill(changed(
        [](QJsonObject& s) {
            QJsonArray list = s["events"].toArray();
            list.append(QJsonObject{{"date", "2023-03-04"}, {"time", "08:00:00"}, {"typeCode", "OK"},
                                    {"description", "Delivered"}, {"serviceArea", QJsonArray{QJsonObject{{"description", "HAM HUB"}}}}});
            s["events"] = list;
        },
        {.totalWeight = 2.01}));
    EXPECT_EQ(shipmentRows(), (QStringList{"Tracking No|1234567890", "Status|transit", "Date|02/03/2023",
                                           "Description|SPARE PARTS", "Shipper|GULF EXPORTS LLC", "|DUBAI, DUBAI",
                                           "Receiver|NORTH SEA IMPORTS", "|HAMBURG, HAMBURG", "Actual Weight|2.01",
                                           "Total Weight|2", "Unit of Measurement|metric", "No of Pieces|2",
                                           "Estimated Delivery|06/03/2023"}));
    EXPECT_EQ(eventRows().size(), 3);
    EXPECT_EQ(eventRows().value(2), "2023-03-04|08:00:00|OK|Delivered|HAM HUB");
    // Filling ends on the first row although the last one was appended most recently.
    EXPECT_EQ(events.RecNo(), 1);

    // The weights as the grid shows them.
    for (const auto& [received, actual, total] : {std::tuple{2.005, "2.005", "2"}, std::tuple{2.6, "2.6", "3"}}) {
        fill(textOf(testkit::CarrierShipment{.totalWeight = received}.json()));
        // Rows 8 and 9, counted from zero, are the actual and the total weight; a new row above
        // them would shift these numbers.
        EXPECT_EQ(shipmentRows().value(8), QString("Actual Weight|") + actual);
        EXPECT_EQ(shipmentRows().value(9), QString("Total Weight|") + total);
    }
}

TEST_F(TrackingTablesTest, FillingStopsWhereTheShipmentLacksWhatTheGridsShow)
{
    // A complete filling comes first, so that the tables hold rows and the empty table expected
    // below proves that the failed filling cleared them.
    fill(textOf(testkit::CarrierShipment{}.json()));
    EXPECT_EQ(thrownBy([&] { fill(R"({"shipments": []})"); }), "The response holds no shipment.");
    EXPECT_TRUE(shipmentRows().isEmpty());

    const QString noReceiver = changed([](QJsonObject& s) { s.remove("receiverDetails"); });
    // The shipper's two rows are posted before the receiver is looked at, so they stay after the
    // exception, together with the four rows above them.
    EXPECT_EQ(thrownBy([&] { fill(noReceiver); }), "The shipment has no receiver.");
    EXPECT_EQ(shipmentRows().size(), 6);  // up to the shipper's place

    // Takes the service area from the second event while the first stays complete, so the filling
    // fails midway through the list.
    const QString eventWithoutArea = changed([](QJsonObject& s) {
        QJsonArray list = s["events"].toArray();
        QJsonObject second = list[1].toObject();
        second.remove("serviceArea");
        list[1] = second;
        s["events"] = list;
    });
    EXPECT_EQ(thrownBy([&] { fill(eventWithoutArea); }), "An event of the shipment has no service area.");
    // The shipment table is complete with its 13 rows, because it was filled before the events
    // were reached.
    EXPECT_EQ(shipmentRows().size(), 13);
    // The first event's row is kept and the second leaves no partial row. The count also shows
    // that the two rows of the first filling were cleared.
    EXPECT_EQ(eventRows().size(), 1);
}

} // namespace
