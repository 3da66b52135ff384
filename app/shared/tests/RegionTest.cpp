/*
 * Runs DetectRegion against a small web server inside the test process, so no outside service is
 * needed. Each case writes a URL into a temporary installation INI file, and DetectRegion picks it
 * up from there and fills a TRegion. The canned replies cover known and unknown countries, a
 * redirect, a missing country, a body that is not JSON and a server error. The last test uses
 * addresses that nobody answers. The installation folder is program-wide state, so the fixture
 * sets it before each test and resets it afterwards.
 */
#include "app/shared/Region.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"

#include <QFile>
#include <QMap>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// A one-file web server on the loopback address: answers each path with a canned reply.
class LoopbackServer
{
public:
    LoopbackServer()
    {
        // Without a port argument the system picks a free one, and address() reads it back. The
        // server lives in the test's thread, so replies go out only while the code under test
        // processes events as it waits.
        server.listen(QHostAddress::LocalHost);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { answer(socket); });
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString address(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path);
    }

    QMap<QByteArray, QByteArray> replies;

private:
    void answer(QTcpSocket* socket)
    {
        // A request can arrive in several pieces, each with its own readyRead. The pieces are
        // gathered in a property of the socket until the blank line that ends the headers.
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n"))
            return;
        // "GET /ae HTTP/1.1" split at the spaces has "/ae" as element 1, which is the key into
        // replies.
        const QByteArray path = request.split(' ').value(1);
        socket->write(replies.value(path, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n"));
        // Pending bytes are still sent before the connection closes, and the disconnected signal
        // then deletes the socket.
        socket->disconnectFromHost();
    }

    QTcpServer server;
};

QByteArray ok(const QByteArray& body)
{
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
         + "\r\nConnection: close\r\n\r\n" + body;
}

class DetectRegionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.replies["/ae"] = ok(R"({"ip":"1.2.3.4","country":"AE","city":"Dubai"})");
        server.replies["/om"] = ok(R"({"country":"OM"})");
        server.replies["/gb"] = ok(R"({"country":"GB"})");
        server.replies["/fr"] = ok(R"({"country":"FR"})");
        server.replies["/none"] = ok(R"({"ip":"1.2.3.4"})");
        server.replies["/broken"] = ok("<html>not json</html>");
        // The redirect target contains the port, so it can only be built once the server is
        // listening, which its constructor has seen to.
        server.replies["/moved"] =
            "HTTP/1.1 302 Found\r\nLocation: " + server.address("/ae").toLatin1() + "\r\nContent-Length: 0\r\n\r\n";
        server.replies["/fail"] = "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 0\r\n\r\n";
        // An INI file of this run's own, apart from the other test programs of this folder.
        SetInstallationFolder(folder.path());
    }
    void TearDown() override
    {
        // The INI path has to be asked for while this run's folder is still set.
        QFile::remove(InstallationIniFile());
        SetInstallationFolder({});
    }

    TRegion detectAt(const QString& address)
    {
        sys::IniFile(InstallationIniFile()).writeString("Settings", "GEOLOCATION_URL", address);
        TRegion region;
        // A leftover value shows whether DetectRegion resets the record it is given: City must
        // come back empty in each case.
        region.City = "stale";
        DetectRegion(region);
        return region;
    }

    LoopbackServer server;
    QTemporaryDir folder;
};

TEST_F(DetectRegionTest, TakesCountryAndCurrencyFromTheService)
{
    struct Case {
        const char* path;
        const char* code;
        const char* currency;
        const char* name;
    };
    // With "/fr" the code is taken over although the country is not a known one, so FR ends up
    // beside BHD and an empty name. When no country can be read at all, the code is BH as well.
    const Case cases[] = {
        {"/ae", "AE", "AED", "United Arab Emirates"},
        {"/moved", "AE", "AED", "United Arab Emirates"},  // redirects are followed
        {"/om", "OM", "OMR", "Oman"},
        {"/gb", "GB", "GBP", "United Kingdom"},
        {"/fr", "FR", "BHD", ""},  // an unknown country keeps the default currency
        {"/none", "BH", "BHD", ""},
        {"/broken", "BH", "BHD", ""},
        {"/fail", "BH", "BHD", ""},
    };
    for (const auto& c : cases) {
        const TRegion region = detectAt(server.address(c.path));
        EXPECT_EQ(region.Country_Code, c.code) << c.path;
        EXPECT_EQ(region.Currency_Code, c.currency) << c.path;
        EXPECT_EQ(region.Country_Name, c.name) << c.path;
        // The "/ae" reply does name a city, Dubai, yet City stays empty: the country is the part
        // of the reply that counts.
        EXPECT_EQ(region.City, "") << c.path;
        EXPECT_EQ(region.Region_Name, "") << c.path;
    }
}

TEST_F(DetectRegionTest, FallsBackToBahrainWhenOffline)
{
    // Listening and closing again yields a port number that was free a moment ago, so a connection
    // to it is refused at once instead of waiting for a timeout.
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    const quint16 port = closed.serverPort();
    closed.close();
    for (const QString& address : {QStringLiteral("http://127.0.0.1:%1/json").arg(port), QStringLiteral("not a url")}) {
        const TRegion region = detectAt(address);
        EXPECT_EQ(region.Country_Code, "BH") << address.toStdString();
        EXPECT_EQ(region.Currency_Code, "BHD") << address.toStdString();
        EXPECT_EQ(region.Country_Name, "") << address.toStdString();
    }
}

} // namespace
