#pragma once
// The carrier's tracking request: GET <url>/shipments/<number>/tracking?accountNumber=<account>
// with HTTP basic authentication (the API key and secret). The settings are the company's
// KEYPAIRS rows DHL_ACCOUNT_NO, DHL_API_KEY, DHL_API_SECRET (kept sealed with the installation's
// key) and DHL_URL; a missing row leaves its value empty and the request goes out all the same,
// so that the carrier's refusal is what the user sees. The request runs asynchronously on the
// thread of the client; its answer and its failure arrive as signals there. The key and secret
// go only to an https address (a plain http one on this machine's loopback serves tests).
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QSqlDatabase;
class QUrl;

struct DHLApiSettings
{
    QString accountNo, apikey, apisecret, url;

    // The first row of each name in KEYPAIRS (by ID; names compared exactly). A secret that does
    // not open with this installation's key counts as none.
    static DHLApiSettings Load(const QSqlDatabase& company);
};

class DHLApiClient : public QObject
{
    Q_OBJECT
public:
    // A request that has not finished by then fails.
    static constexpr int TimeoutMs = 30000;
    // An answer larger than this fails the request.
    static constexpr qint64 MaxAnswerBytes = 32 * 1024 * 1024;

    explicit DHLApiClient(DHLApiSettings settings, QObject* parent = nullptr);
    // Aborts a request still running; its signals are not sent.
    ~DHLApiClient() override;

    // Whether the credentials may be sent to the address: https, or http to a loopback host.
    static bool AddressAllowed(const QUrl& address);

    // Sends the request for the number; a request still running is dropped first. An address
    // that is not allowed fails at once and sends nothing.
    void Fetch(const QString& trackingNo);
    // Drops the request still running, if any; nothing is signalled for it.
    void Abort();
    bool Busy() const { return !reply_.isNull(); }

signals:
    // The carrier answered (any HTTP status), with the body as received.
    void Received(int httpStatus, const QByteArray& body);
    // The carrier could not be reached or did not answer in time.
    void Failed(const QString& message);

private:
    void finished(QNetworkReply* reply);

    DHLApiSettings settings_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QPointer<QNetworkReply> reply_;
};
