/*
 * Loads the carrier settings from the company database and runs one tracking request at a time.
 * Fetch drops the request before it, checks the address and sends; the reply then ends in
 * Received, in Failed or, after Abort, in silence. reply_ marks the request in progress, and it is
 * cleared before a result is signalled, so a receiver sees the client idle and may fetch again at
 * once.
 */
#include "integrations/tracking/DHLApiClient.h"

#include "app/shared/MailSecret.h"
#include "platform/db/Query.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSet>
#include <QSqlQuery>
#include <QUrl>

DHLApiSettings DHLApiSettings::Load(const QSqlDatabase& company)
{
    const std::pair<const char*, QString DHLApiSettings::*> names[] = {
        {"DHL_ACCOUNT_NO", &DHLApiSettings::accountNo},
        {"DHL_API_KEY", &DHLApiSettings::apikey},
        {"DHL_API_SECRET", &DHLApiSettings::apisecret},
        {"DHL_URL", &DHLApiSettings::url},
    };
    DHLApiSettings settings;
    QSet<QString> found;
    QSqlQuery rows = platform::db::execute(company, QStringLiteral("SELECT KEY_NAME, KEY_VALUE FROM KEYPAIRS ORDER BY ID"));
    while (rows.next()) {
        const QString name = rows.value(0).toString();
        // The name is marked as found whatever its value, so a first row with an empty value still
        // wins over a later row of the same name.
        for (const auto& [key, member] : names)
            if (name == QLatin1String(key) && !found.contains(name)) {
                found.insert(name);
                settings.*member = rows.value(1).toString();
            }
    }
    settings.apisecret = OpenMailPassword(settings.apisecret).value_or(QString());
    return settings;
}

DHLApiClient::DHLApiClient(DHLApiSettings settings, QObject* parent)
    : QObject(parent), settings_(std::move(settings)), network_(std::make_unique<QNetworkAccessManager>())
{
}

DHLApiClient::~DHLApiClient()
{
    // Must run while the members still exist: network_ owns the reply, and the reply's handlers
    // use reply_.
    Abort();
}

void DHLApiClient::Abort()
{
    if (QNetworkReply* reply = reply_.data()) {
        reply_.clear();
        // QNetworkReply::abort() emits finished, so the signals are cut first; otherwise a dropped
        // request would be reported as a failure. Deletion is deferred because Abort can be called
        // from inside one of the reply's own signals.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

bool DHLApiClient::AddressAllowed(const QUrl& address)
{
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("https"))
        return true;
    if (scheme != QLatin1String("http"))
        return false;
    const QString host = address.host().toLower();
    // A host name that is not a literal IP address gives a null QHostAddress, which is not
    // loopback, so of the names only localhost passes.
    return host == QLatin1String("localhost") || QHostAddress(host).isLoopback();
}

void DHLApiClient::Fetch(const QString& trackingNo)
{
    Abort();
    if (!AddressAllowed(QUrl(settings_.url))) {
        // Basic authentication would show the key and secret to anyone on the way.
        emit Failed(QStringLiteral("The carrier's address \"%1\" is refused: it must start with https://.")
                        .arg(settings_.url));
        return;
    }
    // The number is the user's entry: encoded, it stays one step of the path whatever it holds.
    QUrl address(settings_.url + QStringLiteral("/shipments/") +
                 QString::fromLatin1(QUrl::toPercentEncoding(trackingNo)) + QStringLiteral("/tracking"));
    // Encoding keeps an & or # in the account number from starting another parameter or a
    // fragment.
    address.setQuery(QStringLiteral("accountNumber=") + QString::fromLatin1(QUrl::toPercentEncoding(settings_.accountNo)));
    QNetworkRequest request(address);
    request.setRawHeader("Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,");
    request.setRawHeader("Accept-Charset", "utf-8, *;q=0.8");
    // Key and secret are joined by a colon and encoded in base64: key "k" and secret "s" give
    // "k:s", sent as "azpz".
    request.setRawHeader("Authorization",
                         "Basic " + (settings_.apikey + QLatin1Char(':') + settings_.apisecret).toUtf8().toBase64());
    request.setTransferTimeout(TimeoutMs);
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { finished(reply); });
    // A tracking answer is a few kilobytes: one that grows past the limit is dropped, not held.
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64 total) {
        // Qt reports a total of -1 while the length is unknown, which passes this test; the bytes
        // received so far then decide.
        if (received <= MaxAnswerBytes && total <= MaxAnswerBytes)
            return;
        Abort();
        emit Failed(QStringLiteral("The carrier's answer is larger than %1 MB.").arg(MaxAnswerBytes / (1024 * 1024)));
    });
}

void DHLApiClient::finished(QNetworkReply* reply)
{
    reply_.clear();
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // A status exists once the carrier has answered, so an error answer such as 404 goes out as
    // Received with its body, not as Failed.
    if (status.isValid()) {
        emit Received(status.toInt(), reply->readAll());
        return;
    }
    // Only the time-out cancels a request whose signals are still connected.
    const bool timedOut =
        reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
    emit Failed(timedOut ? QStringLiteral("The carrier did not answer within %1 seconds.").arg(TimeoutMs / 1000)
                    : reply->errorString());
}
