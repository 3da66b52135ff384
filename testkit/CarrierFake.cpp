/*
 * Stands in for the tracking service and also plays the user in the tracking window. A shipment is
 * turned into JSON and kept as the current answer; the server's handler records each request and
 * then returns whatever answer is current, so a changed answer applies from the next request.
 * fillKeyPairs writes the server's address and the credentials into the company database, which
 * has to happen before the screen looks for them. answerTrackingWindow only registers a handler,
 * so it must be called before the action that opens the window.
 */
#include "testkit/CarrierFake.h"

#include "app/shared/MailSecret.h"
#include "integrations/tracking/DHLApiUnit.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogHook.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace testkit {

namespace {

// Builds the shipper or receiver part. An empty postal code leaves the key out altogether instead
// of sending an empty text; the receiver is built that way, so a reader meets both forms in one
// response.
QJsonObject party(const QString& name, const QString& city, const QString& county, const QString& postalCode,
                  const QString& area)
{
    QJsonObject address{{"cityName", city}, {"countyName", county}, {"countryCode", "AE"}};
    if (!postalCode.isEmpty())
        address["postalCode"] = postalCode;
    return {{"name", name},
            {"postalAddress", address},
            {"serviceArea", QJsonArray{QJsonObject{{"code", area}, {"description", city + "-" + area}}}}};
}

QJsonObject event(const QString& date, const QString& time, const QString& type, const QString& description,
                  const QString& area)
{
    return {{"date", date},
            {"time", time},
            {"typeCode", type},
            {"description", description},
            {"serviceArea", QJsonArray{QJsonObject{{"code", area}, {"description", area + " HUB"}}}}};
}

} // namespace

QJsonObject CarrierShipment::json() const
{
    QJsonArray pieceList;
    // The values grow with the piece number so that mixed-up pieces show: piece 1 weighs 5.5 and
    // measures 40 × 30 × 21, piece 2 weighs 11 and measures 80 × 30 × 22. The list has two entries
    // whatever the pieces and totalWeight fields say.
    for (int piece = 1; piece <= 2; ++piece)
        pieceList.append(QJsonObject{{"number", piece},
                                     {"description", QStringLiteral("BOX %1").arg(piece)},
                                     {"weight", 5.5 * piece},
                                     {"dimensionalWeight", 4.0 * piece},
                                     {"actualWeight", 5.0 * piece},
                                     {"dimensions", QJsonObject{{"length", 40 * piece}, {"width", 30}, {"height", 20 + piece}}}});
    const QJsonObject shipment{
        {"shipmentTrackingNumber", trackingNo},
        {"status", status},
        {"shipmentTimestamp", "2023-03-02T09:30:00"},
        {"productCode", "P"},
        {"description", description},
        {"shipperDetails", party(shipperName, shipperCity, shipperCounty, shipperPostalCode, "DXB")},
        {"receiverDetails", party(receiverName, receiverCity, receiverCounty, QString(), "HAM")},
        {"totalWeight", totalWeight},
        {"unitOfMeasurements", "metric"},
        {"shipperReferences", QJsonArray{QJsonObject{{"value", value}, {"typeCode", "CU"}}}},
        {"numberOfPieces", pieces},
        {"estimatedDeliveryDate", "2023-03-06T18:00:00"},
        {"pieces", pieceList},
        {"events", QJsonArray{event("2023-03-02", "09:30:00", "PU", "Shipment picked up", "DXB"),
                              event("2023-03-03", "22:15:00", "PL", "Processed at hub", "LEJ")}},
    };
    return {{"shipments", QJsonArray{shipment}}};
}

CarrierFake::CarrierFake(const CarrierShipment& shipment) : CarrierFake(shipment.json()) {}

// The handler uses answer_ and requests_ through this. Both are declared before server_, so they
// exist before the server starts to listen and outlive it on destruction; keep that order of
// members.
CarrierFake::CarrierFake(const QJsonObject& response)
    : answer_{.status = "200 OK", .contentType = "application/json", .body = QJsonDocument(response).toJson(QJsonDocument::Compact)},
      server_([this](const HttpRequest& request) {
          requests_.push_back(request);
          return answer_;
      })
{
}

QUrl CarrierFake::baseUrl() const
{
    return server_.url(QStringLiteral("/track/v1"));
}

void CarrierFake::fillKeyPairs(const QSqlDatabase& company) const
{
    const std::pair<const char*, QString> rows[] = {
        {"DHL_ACCOUNT_NO", AccountNo},
        {"DHL_API_KEY", ApiKey},
        {"DHL_API_SECRET", SealMailPassword(ApiSecret)},
        {"DHL_URL", baseUrl().toString()},
    };
    // The ID comes from the table's generator, so the rows do not need fixed numbers that could
    // clash with existing ones.
    for (const auto& [name, value] : rows)
        platform::db::execute(company,
                              QStringLiteral("INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (GEN_ID(GEN_KEYPAIRS, 1), ?, ?)"),
                              {QString::fromLatin1(name), value});
}

bool CarrierFake::waitForAnswer(const TDHLApiForm& window)
{
    const QDeadlineTimer deadline(10000);
    // Events must keep running here, since the window's reply is delivered through them; a plain
    // sleep would hold it up. Each pass is limited to 20 ms so that the deadline is checked
    // regularly.
    while (window.Busy() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asks the window again instead of testing the deadline, so an answer that arrives in the last
    // pass still counts.
    return !window.Busy();
}

void CarrierFake::answerTrackingWindow(ui::DialogAnswers& answers, const QString& typedNumber)
{
    // The number is captured by value because the handler runs later, after this function has
    // returned.
    answers.handleModal([typedNumber](QDialog& dialog) {
        auto* window = dynamic_cast<TDHLApiForm*>(&dialog);
        // A different dialog is recorded as a failure and rejected, which ends its modal loop;
        // otherwise the test would hang in it.
        if (!window) {
            ADD_FAILURE() << "The modal window is not the carrier tracking window";
            dialog.reject();
            return;
        }
        if (!typedNumber.isEmpty()) {
            window->edtTrackingNo->setText(typedNumber);
            window->btnExecute->click();
        }
        // EXPECT lets the handler go on after a timeout, so "OK" is still pressed. An ASSERT would
        // return with the window open.
        EXPECT_TRUE(waitForAnswer(*window)) << "The carrier fake did not answer";
        window->btnOK->click();
    });
}

} // namespace testkit
