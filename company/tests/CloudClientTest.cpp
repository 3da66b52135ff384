// The cloud client against a provider on the loopback address, with a browser that follows the
// sign-in page's redirect to the client's listener.
#include "company/CloudClient.h"
#include "testkit/LoopbackHttpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

// A provider that answers /token with a token for the code "the-code" and takes /upload.
class LoopbackProvider
{
public:
    QUrl url(const QString& path) const { return server.url(path); }

    // The lists grow by one entry per request, in arrival order, so their sizes tell the test how
    // often each path was reached.
    QStringList tokenForms;
    QList<QByteArray> uploads;
    QList<QByteArray> uploadArguments;
    QList<QByteArray> authorizations;
    bool refuseUploads = false;
    // Declared after the lists and the flag, so it is built last and destroyed first; serve()
    // therefore has live members to write to for as long as the server exists.
    testkit::LoopbackHttpServer server{[this](const testkit::HttpRequest& request) { return serve(request); }};

private:
    testkit::HttpAnswer serve(const testkit::HttpRequest& request)
    {
        testkit::HttpAnswer answer;
        answer.contentType = "application/json";
        answer.body = "{}";
        if (request.path == "/token") {
            tokenForms << QString::fromUtf8(request.body);
            if (QUrlQuery(QString::fromUtf8(request.body)).queryItemValue("code") == "the-code")
                answer.body = R"({"access_token":"token-123"})";
            else
                answer.status = "400 Bad Request";
        } else if (request.path == "/upload") {
            // The request is recorded before refuseUploads is looked at, so a refused upload
            // leaves its entries too, at the same index in all three lists.
            authorizations << request.headers.value("authorization");
            uploadArguments << request.headers.value("dropbox-api-arg");
            uploads << request.body;
            if (refuseUploads)
                answer.status = "401 Unauthorized";
        }
        return answer;
    }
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
        // Each call of settings() names the same two files within a test, which is how a later
        // client finds the token that an earlier one kept.
        s.tokenFile = folder.filePath("tokens.ini");
        s.keyFile = folder.filePath("ZENTUS.key");
        s.waitMs = 10000;
        // The browser: the provider's page sends it back to the listener with a code and the state.
        s.openSignInPage = [this](const QUrl& page) {
            pages << page;
            const QUrlQuery query(page);
            // The address arrives percent-encoded inside the page's query and has to be fully
            // decoded before it can serve as a URL of its own.
            QUrl back(query.queryItemValue("redirect_uri", QUrl::FullyDecoded));
            // The code is read through this when the page opens, not when the settings are made,
            // so a test can still change it after building a client.
            back.setQuery(QStringLiteral("code=%1&state=%2").arg(code, query.queryItemValue("state")));
            // The zero timer holds the request back until the event loop runs again, so this
            // callback returns to the client before the browser calls the listener.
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
    // The mask keeps just the read bits of group and others; an empty result means that neither
    // may read the file.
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
    // Because the refused token was forgotten, connect() has to open the page again, which brings
    // the count to 2. The wrong code then draws a 400 from /token, so the sign-in fails. Had the
    // token been kept, the page would not have been needed and the count would still be 1.
    code = "wrong";
    EXPECT_FALSE(third.connect());
    EXPECT_EQ(pages.size(), 2);
}

} // namespace
