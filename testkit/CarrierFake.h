#pragma once
// A fake of the parcel carrier's tracking service for tests of the screens that open the carrier
// tracking window ("DHL Connect" of the job screens): a loopback HTTP server that answers every
// request with the tracking response of one shipment, and the company's KEYPAIRS rows that point
// the program at it.
//
//     testkit::ProgramSession session;                       // signed in: the key to seal with exists
//     testkit::CarrierFake carrier({.trackingNo = "4455667788", .totalWeight = 2.01});
//     carrier.fillKeyPairs(session.database());              // before the job screen shows ...
//     job->FormShow();                                       // ... or show it again: "DHL Connect" appears
//     testkit::CarrierFake::answerTrackingWindow(session.answers(), "4455667788");
//     session.runAsUserAction([&] { job->mApiDHL->trigger(); });
//     // the job now holds the shipment; carrier.requests() holds what the window sent
#include "testkit/LoopbackHttpServer.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

#include <vector>

class TDHLApiForm;

namespace ui {
class DialogAnswers;
}

namespace testkit {

// The shipment the fake answers with; json() is the whole response, for tests that change it.
struct CarrierShipment
{
    QString trackingNo = QStringLiteral("1234567890");
    QString status = QStringLiteral("transit");
    QString description = QStringLiteral("SPARE PARTS");
    QString shipperName = QStringLiteral("GULF EXPORTS LLC"), shipperCity = QStringLiteral("DUBAI"),
            shipperCounty = QStringLiteral("DUBAI"), shipperPostalCode = QStringLiteral("00000");
    QString receiverName = QStringLiteral("NORTH SEA IMPORTS"), receiverCity = QStringLiteral("HAMBURG"),
            receiverCounty = QStringLiteral("HAMBURG");
    int pieces = 2;
    double totalWeight = 12.3;
    QString value = QStringLiteral("1500.50");  // the first shipper reference

    // {"shipments": [ this shipment with two pieces and two events ]}
    QJsonObject json() const;
};

class CarrierFake
{
public:
    static inline const QString AccountNo = QStringLiteral("ACC 4711");
    static inline const QString ApiKey = QStringLiteral("zentu-test-key");
    static inline const QString ApiSecret = QStringLiteral("zentu-test-secret");

    // Listens at once and answers every request with the shipment's response (HTTP 200).
    explicit CarrierFake(const CarrierShipment& shipment = {});
    explicit CarrierFake(const QJsonObject& response);

    // Answers from now on with this instead.
    void setAnswer(const HttpAnswer& answer) { answer_ = answer; }
    // The DHL_URL the program is given: the tracking service's base address.
    QUrl baseUrl() const;
    const std::vector<HttpRequest>& requests() const { return requests_; }
    void close() { server_.close(); }

    // The four DHL_ rows of KEYPAIRS in the company database, the secret sealed with the
    // installation's key: call it once the program has started (the key lives in its shared
    // folder). The job screens look for the rows when they show.
    void fillKeyPairs(const QSqlDatabase& company) const;

    // The next modal window is the tracking window: it types the number and fetches when one is
    // given, waits for the carrier's answer, then presses "OK".
    static void answerTrackingWindow(ui::DialogAnswers& answers, const QString& typedNumber = {});
    // Runs the events until the window's fetch has its answer (10 seconds at most); false when it
    // had none by then.
    static bool waitForAnswer(const TDHLApiForm& window);

private:
    HttpAnswer answer_;
    std::vector<HttpRequest> requests_;
    LoopbackHttpServer server_;
};

} // namespace testkit
