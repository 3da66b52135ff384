/*
 * Obtains an access token by a browser sign-in and uses it to upload files over HTTP. connect()
 * must succeed first: it takes the token from memory, then from the sealed file, and only then
 * through signIn(), which catches the redirect on a local listener and has exchange() turn the
 * code into a token. upload() sends that token with each file and drops it when the server answers
 * 401. Network waits run in nested event loops, so other events of the calling thread are still
 * handled while a call is pending.
 */
#include "company/CloudClient.h"

#include "app/shared/FileProcs.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SecretBox.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <stdexcept>

namespace company {

namespace {

// Written by storeToken() and searched for by storedToken(); changing it makes tokens already on
// disk unfindable.
const QByteArray tokenKey = "AccessToken=";

struct HttpAnswer
{
    int status = 0;
    QByteArray body;
};

// One request, waited for with the window still painted; status 0 when nothing came back in time.
HttpAnswer send(QNetworkAccessManager& network, const QNetworkRequest& request, const QByteArray& body, int waitMs)
{
    QNetworkReply* reply = network.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The loop is the timer's context object, so a timer still pending when this function returns
    // is dropped with it.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
    HttpAnswer answer;
    if (reply->isFinished()) {
        // A reply that finished with a network error carries no status attribute, and toInt() then
        // gives 0, the same as a timeout. Callers need to compare with 200 only.
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
    } else {
        reply->abort();
    }
    reply->deleteLater();
    return answer;
}

} // namespace

// The port and the wait limit are not read from the settings file and keep the defaults of the
// struct.
CloudClientSettings CloudClientSettings::installation(const QString& appKey, const QString& appSecret, const QString& keyFile)
{
    const sys::IniFile ini(InstallationIniFile());
    CloudClientSettings settings;
    settings.appKey = appKey;
    settings.appSecret = appSecret;
    settings.authorizeUrl = QUrl(ini.readString("Cloud", "AuthorizeUrl", "https://www.dropbox.com/oauth2/authorize"));
    settings.tokenUrl = QUrl(ini.readString("Cloud", "TokenUrl", "https://api.dropboxapi.com/oauth2/token"));
    settings.uploadUrl = QUrl(ini.readString("Cloud", "UploadUrl", "https://content.dropboxapi.com/2/files/upload"));
    settings.tokenFile = QDir(GetDocumentsFolder()).filePath(QStringLiteral("tokens.ini"));
    settings.keyFile = keyFile;
    settings.openSignInPage = [](const QUrl& url) { return OpenUrl(url.toString(QUrl::FullyEncoded)); };
    return settings;
}

CloudClient::CloudClient(CloudClientSettings settings) : settings_(std::move(settings)) {}

// Every failure, be it a missing file, no token line, an unusable key or a value that does not
// open, gives an empty string. connect() takes that as "no token kept" and starts a sign-in.
QString CloudClient::storedToken() const
{
    const std::optional<QByteArray> content = sys::readPrivateFile(settings_.tokenFile);
    if (!content)
        return {};
    for (const QByteArray& line : content->split('\n')) {
        if (!line.startsWith(tokenKey))
            continue;
        try {
            const sys::SecretBox box = sys::SecretBox::fromKeyFile(settings_.keyFile, sys::SecretBox::KeyReaders::OwnerAndGroup);
            return box.open(QString::fromUtf8(line.mid(tokenKey.size()).trimmed())).value_or(QString());
        } catch (const std::exception&) {
            return {};
        }
    }
    return {};
}

bool CloudClient::storeToken(const QString& token) const
{
    try {
        const sys::SecretBox box = sys::SecretBox::fromKeyFile(settings_.keyFile, sys::SecretBox::KeyReaders::OwnerAndGroup);
        // An empty token leaves just the section header, so storedToken() finds no token line
        // afterwards. That is how upload() forgets a refused token.
        const QByteArray content =
            token.isEmpty() ? QByteArray("[Tokens]\n") : "[Tokens]\n" + tokenKey + box.seal(token).toUtf8() + '\n';
        return sys::writePrivateFile(settings_.tokenFile, content);
    } catch (const std::exception&) {
        return false;
    }
}

QString CloudClient::signIn() const
{
    // The listener is up before the page is opened, so a quick redirect finds the port ready. If
    // the port is already taken, the sign-in ends here with an empty result.
    QTcpServer listener;
    if (!listener.listen(QHostAddress::LocalHost, settings_.listenPort))
        return {};
    const QString redirect = QStringLiteral("http://127.0.0.1:%1/").arg(settings_.listenPort);
    // The state ties the redirect to this sign-in: another page cannot hand us a code of its own.
    const QString state = QUuid::createUuid().toString(QUuid::Id128);
    QUrl page = settings_.authorizeUrl;
    // Starting from the page's own query keeps parameters that the configured address already
    // carries.
    QUrlQuery query(page);
    query.addQueryItem(QStringLiteral("client_id"), settings_.appKey);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("redirect_uri"), redirect);
    query.addQueryItem(QStringLiteral("state"), state);
    page.setQuery(query);

    QString code;
    QEventLoop loop;
    QObject::connect(&listener, &QTcpServer::newConnection, &loop, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        while (QTcpSocket* socket = listener.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, &loop, [&, socket] {
                // Data can arrive in pieces; nothing is read until the whole request line is
                // there.
                if (!socket->canReadLine())
                    return;
                const QList<QByteArray> request = socket->readLine().split(' ');
                // For "GET /?code=abc&state=xyz HTTP/1.1" the second word is
                // "/?code=abc&state=xyz", whose query yields both values. value() gives an empty
                // array when the line has fewer words, which then fails the test below.
                const QUrlQuery answer(QUrl(QString::fromUtf8(request.value(1))).query());
                const bool ours = request.value(0) == "GET" && answer.queryItemValue(QStringLiteral("state")) == state &&
                                  !answer.queryItemValue(QStringLiteral("code")).isEmpty();
                const QByteArray text = ours ? "Signed in. You may close this page." : "Not a sign-in of this program.";
                socket->write((ours ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 400 Bad Request\r\n") +
                              QByteArray("Content-Type: text/plain\r\nConnection: close\r\nContent-Length: ") +
                              QByteArray::number(text.size()) + "\r\n\r\n" + text);
                socket->disconnectFromHost();
                // Other requests, such as a browser asking for an icon, get the 400 answer and
                // leave the loop waiting for the real redirect.
                if (ours) {
                    code = answer.queryItemValue(QStringLiteral("code"));
                    loop.quit();
                }
            });
        }
    });
    QTimer::singleShot(settings_.waitMs, &loop, &QEventLoop::quit);
    if (!settings_.openSignInPage || !settings_.openSignInPage(page))
        return {};
    loop.exec();
    // The code is still empty when the wait ran out. The redirect address is passed on because
    // OAuth requires the exchange to repeat the one used in the sign-in request.
    return code.isEmpty() ? QString() : exchange(code, redirect);
}

QString CloudClient::exchange(const QString& code, const QString& redirect) const
{
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("client_id"), settings_.appKey);
    form.addQueryItem(QStringLiteral("client_secret"), settings_.appSecret);
    form.addQueryItem(QStringLiteral("redirect_uri"), redirect);
    QNetworkRequest request(settings_.tokenUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    QNetworkAccessManager network;
    const HttpAnswer answer = send(network, request, form.toString(QUrl::FullyEncoded).toUtf8(), settings_.waitMs);
    if (answer.status != 200)
        return {};
    // A body that is not JSON or lacks the field gives an empty string, which connect() reports as
    // a failed sign-in.
    return QJsonDocument::fromJson(answer.body).object().value(QStringLiteral("access_token")).toString();
}

bool CloudClient::connect()
{
    if (settings_.appKey.isEmpty() || settings_.appSecret.isEmpty())
        return false;
    // A stored token is accepted without asking the server; whether it still works shows at the
    // first upload.
    if (token_.isEmpty())
        token_ = storedToken();
    if (token_.isEmpty()) {
        token_ = signIn();
        // The result of storing is not needed here: the token in memory serves this object even if
        // the file could not be written.
        if (!token_.isEmpty())
            storeToken(token_);
    }
    return !token_.isEmpty();
}

bool CloudClient::upload(const QString& file, const QString& folder)
{
    if (token_.isEmpty())
        return false;
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QNetworkRequest request(settings_.uploadUrl);
    request.setRawHeader("Authorization", "Bearer " + token_.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // With folder "TST" and file "/tmp/TST_20261217.zip" the path becomes "/TST/TST_20261217.zip";
    // the local directory is left out.
    const QJsonObject argument{{QStringLiteral("path"), QLatin1Char('/') + folder + QLatin1Char('/') + QFileInfo(file).fileName()},
                               {QStringLiteral("mode"), QStringLiteral("overwrite")}};
    // The argument travels in a header, which must be a single line, hence the compact form.
    request.setRawHeader("Dropbox-API-Arg", QJsonDocument(argument).toJson(QJsonDocument::Compact));
    QNetworkAccessManager network;
    // The whole file is held in memory for the request. The limit for the sign-in applies here
    // too, 180 seconds by default; past it the status stays 0 and the upload counts as failed.
    const HttpAnswer answer = send(network, request, source.readAll(), settings_.waitMs);
    if (answer.status == 401) {
        // A token the store no longer takes is forgotten: the next run signs in again.
        token_.clear();
        // Clearing the member alone would let the next connect() read the same token back from the
        // file.
        storeToken({});
    }
    return answer.status == 200;
}

} // namespace company
