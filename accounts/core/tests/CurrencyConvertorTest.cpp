// The currency-rate service's client against a SOAP service on the loopback address: what it
// sends, the rate it reads and every failure raised; its settings; and the currency screen taking
// today's rate from that service in the program's main window.
#include "AccountsFixture.h"
#include "MasterScreenActions.h"
#include "accounts/core/Currency.h"
#include "accounts/core/CurrencyConvertor.h"
#include "accounts/core/MasterSets.h"
#include "platform/db/Query.h"
#include "platform/sys/IniFile.h"
#include "testkit/LoopbackHttpServer.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Runs the SOAP rate client against a small HTTP server in the same process, first alone and then
// behind the currency screen. LoopbackRateService holds the answer to give and records what the
// requests carried, so a test sets the answer, lets the client ask, and then reads the records.
// Its settings() gives the client the server's address and the namespace that the canned result
// also uses. The screen tests hand their client to SetCurrencyRateSource before they open the
// form, and click the update buttons from there.
const QString Namespace = QStringLiteral("urn:test-rates/");

// A rate service that answers every request with the status and body set, or not at all.
class LoopbackRateService
{
public:
    // The content type is set once and stays the same for refusals and HTML bodies; tests vary the
    // status, the body and the silence.
    LoopbackRateService() { answer.contentType = "text/xml; charset=utf-8"; }

    // Answers the rate as the service's SOAP result.
    void answerRate(const QString& rate)
    {
        answer.status = "200 OK";
        // The rate goes in as plain text without any check, which lets a test send values such as
        // 0 or inf inside an otherwise well-formed envelope.
        answer.body = "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
                      "xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body><ConversionRateResponse "
                      "xmlns=\"" + Namespace.toUtf8() + "\"><ConversionRateResult>" + rate.toUtf8() +
                      "</ConversionRateResult></ConversionRateResponse></soap:Body></soap:Envelope>";
    }

    // The address comes from the running server, so these settings belong to this one instance.
    // Callers that need another timeout change the returned copy.
    CurrencyConvertorSettings settings(const QStringList& currencies = {}) const
    {
        return {.address = server.url(QStringLiteral("/rates.asmx")),
                .nameSpace = Namespace,
                .timeoutMs = 2000,
                .currencies = currencies};
    }

    testkit::HttpAnswer answer;
    QList<QByteArray> requests;  // bodies
    QList<QByteArray> soapActions;
    QList<QByteArray> contentTypes;
    // The handler reads answer when a request arrives, so a change made between two clicks applies
    // to the next one. It captures this and uses the members above; the server is declared last so
    // that it is destroyed first, while they still exist. For the same reason the object must not
    // be copied or moved.
    testkit::LoopbackHttpServer server{[this](const testkit::HttpRequest& request) {
        requests << request.body;
        soapActions << request.headers.value("soapaction");
        contentTypes << request.headers.value("content-type");
        return answer;
    }};
};

// Turns the client's exception into its text. An empty result means the call succeeded, which then
// fails the callers' contains() checks. Other exception types pass through to the test framework.
QString failureOf(CurrencyConvertorSoap& client)
{
    try {
        client.ConversionRate(QStringLiteral("USD"), QStringLiteral("AED"));
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

TEST(CurrencyConvertorTest, SendsBothCodesAsTheSoapOperationAndReadsTheRate)
{
    LoopbackRateService service;
    service.answerRate(QStringLiteral("0.0543"));
    // The currency list is left empty and the rate is still fetched, so ConversionRate itself does
    // not filter by that list.
    CurrencyConvertorSoap client(service.settings());
    EXPECT_DOUBLE_EQ(client.ConversionRate(QStringLiteral("USD"), QStringLiteral("TRY")), 0.0543);

    ASSERT_EQ(service.requests.size(), 1);
    // The action is the namespace followed directly by the operation name, inside quotes, which is
    // why the namespace has to end in a slash.
    EXPECT_EQ(service.soapActions.front(), "\"urn:test-rates/ConversionRate\"");
    EXPECT_TRUE(service.contentTypes.front().startsWith("text/xml")) << service.contentTypes.front().toStdString();
    const QByteArray& request = service.requests.front();
    EXPECT_TRUE(request.contains("<FromCurrency>USD</FromCurrency>")) << request.toStdString();
    EXPECT_TRUE(request.contains("<ToCurrency>TRY</ToCurrency>")) << "the lira goes as TRY";
    EXPECT_TRUE(request.contains("ConversionRate xmlns=\"urn:test-rates/\"")) << request.toStdString();
    EXPECT_TRUE(request.contains("http://schemas.xmlsoap.org/soap/envelope/"));
}

TEST(CurrencyConvertorTest, EveryFailureOfTheServiceIsRaised)
{
    struct Case
    {
        const char* what;
        QByteArray status;
        QByteArray body;
        bool silent;
        const char* expected;
    };
    // Sent with status 500, yet the message must carry the fault's own text and not merely the
    // HTTP status. The 404 case, which has no fault in its body, reports the status instead.
    const QByteArray fault = "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\"><soap:Body>"
                             "<soap:Fault><faultcode>soap:Server</faultcode><faultstring>Rate not available"
                             "</faultstring></soap:Fault></soap:Body></soap:Envelope>";
    // The texts inf and nan can pass for floating-point numbers, and 1e999 lies beyond a double's
    // limit of about 1.8e308, so a successful conversion alone does not make a rate. In the
    // cut-off case 3.6725 is complete but the final tag lacks its bracket, so the client has to
    // read the document to its end before it trusts the value.
    const Case cases[] = {
        {"SOAP fault", "500 Internal Server Error", fault, false, "refused: Rate not available"},
        {"not a number", "200 OK", "<r><ConversionRateResult>n/a</ConversionRateResult></r>", false, "no rate"},
        {"no result", "200 OK", "<r/>", false, "no rate"},
        {"infinite rate", "200 OK", "<r><ConversionRateResult>inf</ConversionRateResult></r>", false, "no rate"},
        {"nan", "200 OK", "<r><ConversionRateResult> nan </ConversionRateResult></r>", false, "no rate"},
        {"rate past the double's range", "200 OK", "<r><ConversionRateResult>1e999</ConversionRateResult></r>", false, "no rate"},
        {"cut off after the rate", "200 OK", "<r><ConversionRateResult>3.6725</ConversionRateResult></r", false, "damaged"},
        {"HTTP refusal", "404 Not Found", "<html>gone</html>", false, "HTTP 404"},
        {"no answer in time", "200 OK", "", true, "did not answer in time"},
    };
    for (const Case& c : cases) {
        // A new service and client for each case, so no answer or connection carries over from the
        // one before.
        LoopbackRateService service;
        service.answer.status = c.status;
        service.answer.body = c.body;
        service.answer.silent = c.silent;
        CurrencyConvertorSettings settings = service.settings();
        // Keeps the silent case short, as it has to wait out the whole timeout.
        settings.timeoutMs = 300;
        CurrencyConvertorSoap client(settings);
        const QString failure = failureOf(client);
        EXPECT_TRUE(failure.contains(QLatin1String(c.expected))) << c.what << ": " << failure.toStdString();
    }

    LoopbackRateService closed;
    CurrencyConvertorSoap unreachable(closed.settings());
    // Closed only after the client has taken the address, so the client holds a real port on which
    // nothing listens any more.
    closed.server.close();
    EXPECT_TRUE(failureOf(unreachable).contains("cannot be reached")) << failureOf(unreachable).toStdString();
    // Default settings have an empty address, and the client must report that as a failure of its
    // own.
    CurrencyConvertorSoap unset(CurrencyConvertorSettings{});
    EXPECT_TRUE(failureOf(unset).contains("No address")) << failureOf(unset).toStdString();
}

TEST(CurrencyConvertorTest, SettingsComeFromTheInstallationFile)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("rates.ini"));
    // Nothing has been written to this path yet, so the first read returns the built-in defaults.
    sys::IniFile ini(path);
    const CurrencyConvertorSettings none = CurrencyConvertorSettings::read(ini);
    EXPECT_TRUE(none.address.isEmpty()) << "no address: no service";
    EXPECT_EQ(none.timeoutMs, 30000);
    EXPECT_EQ(none.currencies.size(), 151);
    EXPECT_EQ(none.currencies.front(), "AFA");
    EXPECT_EQ(none.currencies.back(), "TRY");
    // The default namespace must keep its closing slash, since the operation name is appended
    // straight to it.
    EXPECT_TRUE(none.nameSpace.endsWith('/'));

    ini.writeString(QStringLiteral("CurrencyRates"), QStringLiteral("Address"), QStringLiteral("http://127.0.0.1:9/r"));
    ini.writeString(QStringLiteral("CurrencyRates"), QStringLiteral("TimeoutMs"), QStringLiteral("5000"));
    ini.writeString(QStringLiteral("CurrencyRates"), QStringLiteral("Currencies"), QStringLiteral("usd, AED,EUR"));
    // Reads through a second IniFile on the same path, so the values have gone through the file
    // and not just the first object's memory. The list "usd, AED,EUR" comes back trimmed and in
    // capitals.
    const CurrencyConvertorSettings given = CurrencyConvertorSettings::read(sys::IniFile(path));
    EXPECT_EQ(given.address, QUrl(QStringLiteral("http://127.0.0.1:9/r")));
    EXPECT_EQ(given.timeoutMs, 5000);
    EXPECT_EQ(given.currencies, (QStringList{"USD", "AED", "EUR"}));
}

class CurrencyServiceScreenTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }
    // The client a test installs is a local of its body. Clearing the source here keeps the next
    // test from reaching a pointer to a destroyed object.
    void TearDown() override { SetCurrencyRateSource(nullptr); }

    QStringList click(QPushButton* button) { return clickAsUser(session, button); }
    void type(TSmallMasterForm* screen, const QString& field, const QString& text)
    {
        typeIntoField(screen, field, text);
    }
    // Returns the number of rate rows and the highest factor times 10000 as one text: a single row
    // of 3.6725 gives "1/36725". With no rows max() is null and coalesce turns it into 0, giving
    // "0/0".
    QString rates(const QString& code)
    {
        return platform::db::selectValue(session.database(),
                                         "select count(*) || '/' || coalesce(cast(max(CONV_FACTOR) * 10000 as integer), 0) "
                                         "from CURRDET where CURRENCY_CODE = ?",
                                         {code})
            .toString();
    }
    // Creates and saves one currency per code, so the update buttons have stored rows to work on.
    // The checks are EXPECT because ASSERT cannot be used in a function that returns a value; a
    // null result tells the caller that another screen, or none, was opened.
    TCurrencyForm* openWithCurrencies(const QStringList& codes)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 102);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        auto* screen = qobject_cast<TCurrencyForm*>(opened.screen);
        if (!screen)
            return nullptr;
        for (const QString& code : codes) {
            click(screen->btnNew);
            type(screen, "CURRENCY_CODE", code);
            type(screen, "PREFIX", code.left(1));
            EXPECT_TRUE(click(screen->btnSave).isEmpty());
        }
        return screen;
    }

    testkit::ProgramSession session;
    LoopbackRateService service;
};

TEST_F(CurrencyServiceScreenTest, TodaysRateComesFromTheServiceAndNothingIsTakenAsOne)
{
    CurrencyConvertorSoap client(service.settings({"ZED", "ZEE", dmAccounts().AC_BaseCurrency()}));
    SetCurrencyRateSource(&client);
    TCurrencyForm* screen = openWithCurrencies({"ZED"});
    ASSERT_NE(screen, nullptr);
    // With a rate source installed before the form opened, the button is offered.
    ASSERT_FALSE(screen->btnUpdateSelected->isHidden());
    TMasterSets& sets = Masters();

    service.answerRate(QStringLiteral("0"));
    EXPECT_TRUE(click(screen->btnUpdateSelected).isEmpty());
    EXPECT_DOUBLE_EQ(sets.cdsCurrency.FieldByName("CONV_FACTOR").AsFloat(), 1.0) << "a rate of 0 is taken as 1";
    service.answerRate(QStringLiteral("3.6725"));
    EXPECT_TRUE(click(screen->btnUpdateSelected).isEmpty()) << "today's row is taken again, not added";
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // One row, although the rate was fetched twice: the first value of 1 was overwritten by 3.6725
    // before the save.
    EXPECT_EQ(rates("ZED"), "1/36725");
    ASSERT_EQ(service.requests.size(), 2);
    EXPECT_TRUE(service.requests.back().contains("<FromCurrency>ZED</FromCurrency>"));
    EXPECT_TRUE(service.requests.back().contains(
        QStringLiteral("<ToCurrency>%1</ToCurrency>").arg(dmAccounts().AC_BaseCurrency()).toUtf8()));

    service.answer.status = "500 Internal Server Error";
    service.answer.body = "<html/>";
    // A refused request and the unusable rate below give the same screen message, so the client's
    // more precise error text does not appear here.
    EXPECT_EQ(click(screen->btnUpdateSelected),
              QStringList{"Cannot connect to webservice to get currency rate!\nPlease enter rates manually."});
    service.answerRate(QStringLiteral("inf"));
    EXPECT_EQ(click(screen->btnUpdateSelected),
              QStringList{"Cannot connect to webservice to get currency rate!\nPlease enter rates manually."});
    EXPECT_DOUBLE_EQ(sets.cdsCurrency.FieldByName("CONV_FACTOR").AsFloat(), 3.6725) << "no infinite rate taken";
}

TEST_F(CurrencyServiceScreenTest, UpdateAllStopsAtTheFirstCurrencyTheServiceDoesNotOffer)
{
    // ZEE is not in the service's list: the run stops there, the currency before it is done.
    CurrencyConvertorSoap client(service.settings({"ZED", dmAccounts().AC_BaseCurrency()}));
    SetCurrencyRateSource(&client);
    TCurrencyForm* screen = openWithCurrencies({"ZED", "ZEE", "ZEF"});
    ASSERT_NE(screen, nullptr);
    // Entering the currencies ended on ZEF, so the set is moved back to ZED before the run.
    ASSERT_TRUE(Masters().cdsCurrency.Locate("CURRENCY_CODE", "ZED"));
    service.answerRate(QStringLiteral("0.377"));
    EXPECT_EQ(click(screen->btnUpdateAll),
              QStringList{"Cannot connect to webservice to get currency rate!\nPlease enter rates manually."});
    ASSERT_TRUE(screen->btnSave->isEnabled()) << "the rates taken are pending";
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    // 0.377 times 10000 is 3770, in one row.
    EXPECT_EQ(rates("ZED"), "1/3770");
    EXPECT_EQ(rates("ZEE"), "0/0") << "nothing after the failure";
    EXPECT_EQ(rates("ZEF"), "0/0");
    // Only ZED was asked for. The server would have answered 0.377 for ZEE as well, so it was the
    // currency list that stopped the run, before a request went out.
    EXPECT_EQ(service.requests.size(), 1);
}

} // namespace
