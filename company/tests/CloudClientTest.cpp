// The cloud client against a provider on the loopback address, with a browser that follows the
// sign-in page's redirect to the client's listener.
#include "company/CloudClient.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// A provider that answers /token with a token for the code "the-code" and takes /upload.
class LoopbackProvider
{
public:
    LoopbackProvider()
    {
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
        });
    }

    QUrl url(const QString& path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server.serverPort()).arg(path)); }

    QTcpServer server;
    QStringList tokenForms;
    QList<QByteArray> uploads;
    QList<QByteArray> uploadArguments;
    QList<QByteArray> authorizations;
    bool refuseUploads = false;

private:
    void serve(QTcpSocket* socket)
    {
        QByteArray& data = pending[socket];
        data += socket->readAll();
        const qsizetype end = data.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        QMap<QByteArray, QByteArray> headers;
        const QList<QByteArray> lines = data.left(end).split('\n');
        for (const QByteArray& line : lines.mid(1)) {
            const qsizetype colon = line.indexOf(':');
            headers[line.left(colon).trimmed().toLower()] = line.mid(colon + 1).trimmed();
        }
        const QByteArray body = data.mid(end + 4);
        if (body.size() < headers.value("content-length").toInt())
            return;
        const QByteArray path = lines.first().split(' ').value(1);
        QByteArray answer = "{}";
        QByteArray status = "200 OK";
        if (path == "/token") {
            tokenForms << QString::fromUtf8(body);
            if (QUrlQuery(QString::fromUtf8(body)).queryItemValue("code") == "the-code")
                answer = R"({"access_token":"token-123"})";
            else
                status = "400 Bad Request";
        } else if (path == "/upload") {
            authorizations << headers.value("authorization");
            uploadArguments << headers.value("dropbox-api-arg");
            uploads << body;
            if (refuseUploads)
                status = "401 Unauthorized";
        }
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                      QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        socket->disconnectFromHost();
        pending.remove(socket);
    }

    QMap<QTcpSocket*, QByteArray> pending;
};

class CloudClientTest : public ::testing::Test
{
protected:
    company::CloudClientSettings settings()
    {
        company::CloudClientSettings s;
        s.appKey = "app-key";
        s.appSecret = "app-secret";
        s.authorizeUrl = provider.url("/authorize");
        s.tokenUrl = provider.url("/token");
        s.uploadUrl = provider.url("/upload");
        s.tokenFile = folder.filePath("tokens.ini");
        s.keyFile = folder.filePath("ZENTUS.key");
        s.waitMs = 10000;
        // The browser: the provider's page sends it back to the listener with a code and the state.
        s.openSignInPage = [this](const QUrl& page) {
            pages << page;
            const QUrlQuery query(page);
            QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
            back.setQuery(QStringLiteral("code=%1&state=%2").arg(code, query.queryItemValue("state")));
            QTimer::singleShot(0, [this, back] { replies << browser.get(QNetworkRequest(back)); });
            return true;
        };
        return s;
    }

    QTemporaryDir folder;
    LoopbackProvider provider;
    QNetworkAccessManager browser;
    QList<QNetworkReply*> replies;
    QList<QUrl> pages;
    QString code = "the-code";
};

TEST_F(CloudClientTest, SignsInThroughTheLoopbackListenerKeepsTheTokenSealedAndUploadsReplacing)
{
    const QString file = folder.filePath("TST_20261217.zip");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("zip bytes");
    out.close();

    company::CloudClient client(settings());
    ASSERT_TRUE(client.connect());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(QUrlQuery(pages.first()).queryItemValue("redirect_uri", QUrl::FullyDecoded), "http://127.0.0.1:8888/");
    EXPECT_EQ(QUrlQuery(pages.first()).queryItemValue("client_id"), "app-key");
    ASSERT_EQ(provider.tokenForms.size(), 1);
    EXPECT_EQ(QUrlQuery(provider.tokenForms.first()).queryItemValue("client_secret"), "app-secret");
    QFile tokens(folder.filePath("tokens.ini"));
    ASSERT_TRUE(tokens.open(QIODevice::ReadOnly));
    EXPECT_FALSE(tokens.readAll().contains("token-123"));
    EXPECT_EQ(tokens.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

    ASSERT_TRUE(client.upload(file, "Backup"));
    ASSERT_EQ(provider.uploads.size(), 1);
    EXPECT_EQ(provider.uploads.first(), "zip bytes");
    EXPECT_EQ(provider.authorizations.first(), "Bearer token-123");
    const QJsonObject argument = QJsonDocument::fromJson(provider.uploadArguments.first()).object();
    EXPECT_EQ(argument.value("path").toString(), "/Backup/TST_20261217.zip");
    EXPECT_EQ(argument.value("mode").toString(), "overwrite");

    // A second client signs in with the kept token, without the sign-in page; a token the store
    // refuses is forgotten.
    company::CloudClient again(settings());
    ASSERT_TRUE(again.connect());
    EXPECT_EQ(pages.size(), 1);
    provider.refuseUploads = true;
    EXPECT_FALSE(again.upload(file, "Backup"));
    company::CloudClient third(settings());
    code = "wrong";
    EXPECT_FALSE(third.connect());
    EXPECT_EQ(pages.size(), 2);
}

} // namespace
