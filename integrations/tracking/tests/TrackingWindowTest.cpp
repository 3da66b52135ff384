// The carrier tracking window in the signed-in program, against a loopback fake of the carrier:
// the request it sends, how it shows the answer or the refusal, who reaches the raw response, and
// what it hands back to the screen that opened it.
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/MainForm.h"
#include "integrations/services/IntegrationServices.h"
#include "integrations/tracking/DHLApiClient.h"
#include "integrations/tracking/DHLApiUnit.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/report/RenderedDocument.h"
#include "platform/ui/DialogHook.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/masters/S_CustomerNew.h"
#include "testkit/CarrierFake.h"
#include "testkit/ProgramSession.h"

#include <QApplication>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so every test has its own session and its own
// fake carrier with an empty request list. SetUp writes the fake's key pairs into the session's
// database before a test body opens a window. Tests then get their window in one of two ways:
// fetched() drives one directly, opened() goes through the service that shows it modally and
// returns the shipment.
class TrackingWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
        // session that failed to sign in; the session's messages are printed as the reason.
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        carrier.fillKeyPairs(session.database());
    }

    // A window of the program that fetched the number.
    std::unique_ptr<TDHLApiForm> fetched(const QString& number = QStringLiteral("1234567890"))
    {
        // The click handler returns while the request is still under way, so the answer has to be
        // waited for before the window is inspected. The check is an EXPECT because ASSERT macros
        // only compile in functions returning void.
        auto window = std::make_unique<TDHLApiForm>(&session.main());
        window->edtTrackingNo->setText(number);
        window->btnExecuteClick();
        EXPECT_TRUE(testkit::CarrierFake::waitForAnswer(*window));
        return window;
    }

    static QString response(const TDHLApiForm& window) { return window.memResponse->toPlainText(); }

    // The window as a job screen opens it; the handler works it while it is shown.
    std::unique_ptr<TShipments> opened(const QString& number, bool mayApply, std::function<void(TDHLApiForm&)> handler)
    {
        // The handler must be registered before the window opens, because the call below returns
        // only once the window has closed. The cast is to a reference, so a dialog of another type
        // raises std::bad_cast instead of being worked by mistake.
        session.answers().handleModal([handler](QDialog& dialog) { handler(dynamic_cast<TDHLApiForm&>(dialog)); });
        std::unique_ptr<TShipments> result;
        session.runAsUserAction([&] { result = integrationServices().ShowDHLTracking(&session.main(), number, mayApply); });
        return result;
    }

    // Members are destroyed in reverse order, so the carrier goes before the session. Windows made
    // by fetched() are locals of the test body and are gone before either.
    testkit::ProgramSession session;
    testkit::CarrierFake carrier;
};

TEST_F(TrackingWindowTest, TheRequestNamesTheAccountAndCarriesTheKeysAndTheHeaders)
{
    // Left as typed, the slash would add a path step, the question mark would start the query and
    // the hash would cut off the rest as a fragment. They must arrive as %2F, %3F and %23, and the
    // space as %20.
    const auto window = fetched(QStringLiteral("12 34/56?x#y"));
    // Fatal, because the next line indexes the first request.
    ASSERT_EQ(carrier.requests().size(), 1u);
    const testkit::HttpRequest& request = carrier.requests()[0];
    EXPECT_EQ(request.method, "GET");
    // The number typed stays one step of the path, whatever it holds.
    EXPECT_EQ(request.path, "/track/v1/shipments/12%2034%2F56%3Fx%23y/tracking?accountNumber=ACC%204711");
    EXPECT_EQ(request.headers.value("authorization"),
              "Basic " + (testkit::CarrierFake::ApiKey + ":" + testkit::CarrierFake::ApiSecret).toUtf8().toBase64());
    EXPECT_EQ(request.headers.value("accept"), "application/json, text/plain; q=0.9, text/html;q=0.8,");
    EXPECT_EQ(request.headers.value("accept-charset"), "utf-8, *;q=0.8");
    EXPECT_TRUE(request.body.isEmpty());
    // The secret travels in the request header only and must not turn up in the text shown to the
    // user.
    EXPECT_FALSE(response(*window).contains(testkit::CarrierFake::ApiSecret));

    // An empty box sends nothing.
    window->edtTrackingNo->setText(QStringLiteral("  "));
    // Blanks alone count as empty. The count stays at 1, the request of the first fetch, and
    // Busy() is false straight after the click because no request was started.
    window->btnExecuteClick();
    EXPECT_FALSE(window->Busy());
    EXPECT_EQ(carrier.requests().size(), 1u);
}

// Needs no session or fake, since the address check is a static function of the URL alone, hence
// TEST and not TEST_F.
TEST(CarrierAddress, TheKeysGoOnlyToHttpsOrToThisMachine)
{
    const std::pair<const char*, bool> cases[] = {
        {"https://api.carrier.example/track/v1", true},
        {"HTTPS://api.carrier.example", true},
        {"http://127.0.0.1:8080/track/v1", true},
        {"http://127.8.0.1/track", true},
        {"http://localhost:9000", true},
        {"http://[::1]:9000", true},
        {"http://api.carrier.example/track/v1", false},
        {"http://127.0.0.1.carrier.example/track", false},
        {"http://10.0.0.9/track", false},
        {"ftp://127.0.0.1/track", false},
        {"api.carrier.example/track", false},
        {"", false},
    };
    for (const auto& [address, allowed] : cases)
        EXPECT_EQ(DHLApiClient::AddressAllowed(QUrl(QString::fromLatin1(address))), allowed) << address;
}

TEST_F(TrackingWindowTest, APlainHttpAddressElsewhereIsRefusedAndNothingIsSent)
{
    // Replaces the fake's own address that SetUp stored, and must run before fetched() sends.
    platform::db::execute(session.database(), "UPDATE KEYPAIRS SET KEY_VALUE = ? WHERE KEY_NAME = 'DHL_URL'",
                          {QStringLiteral("http://api.carrier.example/track/v1")});
    const auto window = fetched();
    EXPECT_TRUE(carrier.requests().empty());
    // The message is compared in full because an empty request list alone would not tell a refusal
    // from a request sent to the other host, which the fake could not see.
    EXPECT_EQ(response(*window).trimmed(),
              "Error: The carrier's address \"http://api.carrier.example/track/v1\" is refused: it must start with "
              "https://.");
}

TEST_F(TrackingWindowTest, AnAnswerIsShownAsReceivedAndACreatedOneIndentedByFour)
{
    // Both cases send the same compact bytes, so a difference in the text shown can only come from
    // the status.
    const QByteArray body = QJsonDocument(testkit::CarrierShipment{}.json()).toJson(QJsonDocument::Compact);
    const std::pair<QByteArray, QString> cases[] = {
        {"200 OK", QString::fromUtf8(body)},
        {"201 Created", QString::fromUtf8(QJsonDocument::fromJson(body).toJson(QJsonDocument::Indented)).trimmed()},
    };
    for (const auto& [status, shown] : cases) {
        carrier.setAnswer({.status = status, .contentType = "application/json", .body = body});
        const auto window = fetched();
        EXPECT_EQ(response(*window).trimmed(), shown) << status.toStdString();
        // The status affects only the response text: 200 and 201 must fill the same 13 shipment
        // rows and 2 event rows.
        EXPECT_EQ(window->fdmShipment.RecordCount(), 13);
        EXPECT_EQ(window->fdmEvents.RecordCount(), 2);
        EXPECT_TRUE(window->memResult->toPlainText().startsWith("Tracking No              : 1234567890"));
    }
    // The expected text for 201 was itself produced by QJsonDocument, so its shape is pinned here:
    // a key at four spaces and the array's first object at eight.
    EXPECT_TRUE(QString(cases[1].second).contains("\n    \"shipments\": [\n        {\n"));
}

TEST_F(TrackingWindowTest, ARefusalIsShownAsReceivedFollowedByTheReadingsError)
{
    // Starts with a successful fetch so that there is a shipment for the refusal to clear; the
    // same window is then used again.
    const auto window = fetched();
    ASSERT_EQ(window->fdmShipment.RecordCount(), 13);
    const QByteArray refusal = R"({"title":"Unauthorized","status":401,"detail":"Invalid credentials"})";
    carrier.setAnswer({.status = "401 Unauthorized", .contentType = "application/json", .body = refusal});
    window->btnExecuteClick();
    ASSERT_TRUE(testkit::CarrierFake::waitForAnswer(*window));
    // The refusal is valid JSON but holds no shipments, so the body fills the first line and the
    // reading's error the second.
    const QStringList lines = response(*window).split('\n');
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QString::fromUtf8(refusal));
    EXPECT_EQ(lines[1], "Error: The response has no value at \"shipments[0].shipmentTrackingNumber\".");
    // Nothing of the shipment fetched before stays in sight.
    EXPECT_EQ(window->fdmShipment.RecordCount(), 0);
    EXPECT_EQ(window->fdmEvents.RecordCount(), 0);
    EXPECT_EQ(window->ReceivedShipment(), nullptr);

    // With the fake closed no body arrives, so the error stands alone: one line, with no newline
    // in it.
    carrier.close();
    window->btnExecuteClick();
    ASSERT_TRUE(testkit::CarrierFake::waitForAnswer(*window));
    EXPECT_TRUE(response(*window).startsWith("Error: ")) << response(*window).toStdString();
    EXPECT_EQ(response(*window).count('\n'), 0);
}

TEST_F(TrackingWindowTest, AnAnswerPastTheSizeLimitIsDroppedWithItsReason)
{
    const auto window = fetched();
    // One byte over the limit is the smallest answer that must be dropped. The exact comparison
    // below also proves that none of the body is shown.
    carrier.setAnswer({.status = "200 OK", .contentType = "application/json",
                       .body = QByteArray(DHLApiClient::MaxAnswerBytes + 1, ' ')});
    window->btnExecuteClick();
    ASSERT_TRUE(testkit::CarrierFake::waitForAnswer(*window));
    EXPECT_EQ(response(*window), "Error: The carrier's answer is larger than 32 MB.");
    EXPECT_EQ(window->fdmShipment.RecordCount(), 0);
    EXPECT_EQ(window->ReceivedShipment(), nullptr);
}

TEST_F(TrackingWindowTest, OnlyTheDatabaseAdministratorReachesTheResultAndTheResponse)
{
    // gvUserID is a global that outlives the fixture, so it is put back at the end. Keep the
    // checks in this body as EXPECT: a failing ASSERT would return before the restore.
    const QString signedIn = gvUserID;
    for (const QString user : {"ADMIN", "DBA"}) {
        gvUserID = user;
        const auto window = fetched();
        const bool dba = user == "DBA";
        EXPECT_EQ(window->PageControl->count(), dba ? 3 : 1) << user.toStdString();
        EXPECT_EQ(window->PageControl->tabBar()->isVisibleTo(window.get()), dba);
        // QTabWidget ignores an index it has no page for. ADMIN, with one page, therefore stays on
        // the grids, while DBA ends on page 2, the response.
        for (int page = 1; page <= 2; ++page)
            window->PageControl->setCurrentIndex(page);
        EXPECT_EQ(window->PageControl->currentWidget() == window->tabResponse, dba);
        // Ctrl+Tab is QTabWidget's own key for the next page and does not depend on the tab bar
        // being visible, so hiding the bar would not be enough. Starting from page 0, only DBA may
        // leave the grids.
        QKeyEvent next(QEvent::KeyPress, Qt::Key_Tab, Qt::ControlModifier);
        window->PageControl->setCurrentIndex(0);
        QCoreApplication::sendEvent(window->PageControl, &next);
        EXPECT_EQ(window->PageControl->currentWidget() != window->tabGrids, dba);
    }
    gvUserID = signedIn;
}

TEST_F(TrackingWindowTest, OkHandsBackTheShipmentReceivedAndNothingElse)
{
    std::unique_ptr<TShipments> shipment = opened(QStringLiteral("1234567890"), true, [this](TDHLApiForm& window) {
        EXPECT_TRUE(window.Busy()) << "a number given is fetched at once";
        for (QPushButton* button : {window.btnShipper, window.btnConsignee, window.btnCancel, window.btnOK})
            EXPECT_TRUE(button->isVisibleTo(&window)) << button->text().toStdString();
        // The answer must be in before OK is clicked, because closing a busy window drops the
        // fetch and hands back nothing.
        ASSERT_TRUE(testkit::CarrierFake::waitForAnswer(window));
        EXPECT_EQ(carrier.requests().size(), 1u);
        window.btnOK->click();
    });
    ASSERT_NE(shipment, nullptr);
    EXPECT_EQ(shipment->shipmentTrackingNumber(), "1234567890");
    EXPECT_EQ(shipment->receiverDetails().name(), "NORTH SEA IMPORTS");

    // Viewing only: no parties to create and nothing to cancel.
    shipment = opened(QString(), false, [](TDHLApiForm& window) {
        EXPECT_FALSE(window.Busy());
        for (QPushButton* button : {window.btnShipper, window.btnConsignee, window.btnCancel})
            EXPECT_FALSE(button->isVisibleTo(&window)) << button->text().toStdString();
        window.btnOK->click();
    });
    EXPECT_EQ(shipment, nullptr) << "nothing was fetched";

    // A shipment has been received here as well, so the null result comes from the Cancel button
    // and not from missing data.
    shipment = opened(QStringLiteral("1234567890"), true, [](TDHLApiForm& window) {
        ASSERT_TRUE(testkit::CarrierFake::waitForAnswer(window));
        window.btnCancel->click();
    });
    EXPECT_EQ(shipment, nullptr);
}

TEST_F(TrackingWindowTest, AnAnswerStillOnItsWayWhenTheWindowClosesIsDropped)
{
    testkit::HttpAnswer silence;
    // The fake takes the request but never replies, which keeps the window busy for as long as the
    // test needs.
    silence.silent = true;
    carrier.setAnswer(silence);
    const std::unique_ptr<TShipments> shipment = opened(QStringLiteral("1234567890"), true, [](TDHLApiForm& window) {
        // waitForAnswer() is no use when no answer will come. Ten turns of at most 20 ms each let
        // the request reach the fake, which the count at the end confirms.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_TRUE(window.Busy());
        window.btnOK->click();
        EXPECT_FALSE(window.Busy());
    });
    EXPECT_EQ(shipment, nullptr);
    EXPECT_EQ(carrier.requests().size(), 1u);
}

TEST_F(TrackingWindowTest, EnterInTheNumberBoxMovesOnInsteadOfClosingTheWindow)
{
    TDHLApiForm window(&session.main());
    window.show();
    window.activateWindow();
    window.edtTrackingNo->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), window.edtTrackingNo);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A key press the box did not consume would pass up to the dialog, where Return clicks the
    // default button. Since result() is 0 both before closing and after a rejection, visibility is
    // checked as well.
    QCoreApplication::sendEvent(window.edtTrackingNo, &enter);
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.result(), 0);
    EXPECT_EQ(QApplication::focusWidget(), window.btnExecute);
}

TEST_F(TrackingWindowTest, CreateShipperOpensTheQuickCustomerFormWithTheShippersAddress)
{
    const auto window = fetched();
    QStringList entered;
    // The handler runs inside the click below, so capturing the local list by reference is sound.
    // The values are read from the shared customer data set while the form is still open, before
    // reject() closes it.
    session.answers().handleModal([&entered](QDialog& dialog) {
        ASSERT_NE(dialog.findChild<TS_CustomerNewForm*>(), nullptr);
        const platform::db::ClientDataSet& customers = dmShipping().cdsCustomer;
        for (const char* field : {"CUSTNAME", "CITY", "COUNTRY", "POSTAL_CODE"})
            entered << customers.FieldByName(field).AsString();
        dialog.reject();
    });
    EXPECT_EQ(session.runAsUserAction([&] { window->btnShipper->click(); }), QStringList{"Create Consignee / Shipper"});
    EXPECT_EQ(entered, (QStringList{"GULF EXPORTS LLC", "DUBAI", "DUBAI", "00000"}));

    // Nothing has been fetched in this window, so the button must answer with a message instead of
    // opening the customer form.
    TDHLApiForm empty(&session.main());
    EXPECT_EQ(session.runAsUserAction([&] { empty.btnConsignee->click(); }),
              QStringList{"No shipment has been received to take the party from."});
}

TEST_F(TrackingWindowTest, PrintPreviewsBothGridsUnderTheTitle)
{
    const auto window = fetched();
    QStringList texts;
    bool landscape = false;
    // Texts and orientation are copied out while the preview is open, since the document belongs
    // to the preview form. The page check comes first because page 0 is indexed next.
    session.answers().handleModal([&](QDialog& dialog) {
        auto* preview = dialog.findChild<TdxPrintPreviewForm*>();
        ASSERT_NE(preview, nullptr);
        ASSERT_FALSE(preview->document().pages.empty());
        texts = preview->document().pageTexts(0);
        landscape = preview->document().pages[0].sizeMm.width() > preview->document().pages[0].sizeMm.height();
        dialog.reject();
    });
    EXPECT_EQ(session.runAsUserAction([&] { window->btnPrint->click(); }), QStringList{"Print Preview"});
    // QStringList::contains compares whole entries, so each text must stand as a complete piece on
    // the first page, not as part of a longer one.
    for (const char* text : {"Shipment Tracking", "Tracking No", "NORTH SEA IMPORTS", "Processed at hub", "LEJ HUB"})
        EXPECT_TRUE(texts.contains(text)) << text;
    EXPECT_TRUE(landscape);
}

} // namespace
