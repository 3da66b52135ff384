/*
 * Fills a region record from the country code that a geolocation service returns as JSON.
 * Bahrain's codes are set first and stay in place when the request fails or the reply holds no
 * country text. The service's address comes from the installation's ini file, with a built-in
 * default. The call waits for the reply in a local event loop, so it returns only when the request
 * has ended.
 */
#include "app/shared/Region.h"

#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>
#include <memory>

namespace {

const char* const defaultAddress = "https://ipinfo.io/json";
constexpr int timeoutMs = 10000;

struct Country {
    const char* code;
    const char* currency;
    const char* name;
};

// Services send the ISO code "GB" for the United Kingdom; "UK" is understood as well.
const Country countries[] = {
    {"AU", "AUD", "Australia"},    {"US", "USD", "United States of America"},
    {"BH", "BHD", "Bahrain"},      {"AE", "AED", "United Arab Emirates"},
    {"QA", "QAR", "Qatar"},        {"SA", "SAR", "Saudi Arabia"},
    {"OM", "OMR", "Oman"},         {"IN", "INR", "India"},
    {"KW", "KWD", "Kuwait"},       {"CA", "CAD", "Canada"},
    {"UK", "GBP", "United Kingdom"}, {"GB", "GBP", "United Kingdom"},
};

// The reply's text, or nothing when the request failed.
std::optional<QByteArray> fetch(const QString& address)
{
    const QUrl url(address);
    // An address without a scheme, such as "ipinfo.io/json", counts as relative and is turned down
    // before any request is made.
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Redirects are followed, but not from https down to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // A stalled transfer is aborted after 10000 ms, which also emits finished and so ends the wait
    // below.
    request.setTransferTimeout(timeoutMs);
    // The reply is declared after the manager and therefore destroyed before it. The manager is
    // its parent and would otherwise delete it first, leaving this pointer to delete it again.
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // A reply that is already finished will not emit the signal again, and the loop would then
    // have nothing to end it. While the loop runs, other events of the program are handled too, so
    // the caller can be re-entered.
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished() || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return reply->readAll();
}

} // namespace

void DetectRegion(TRegion& region)
{
    // Values from an earlier call are dropped first. The fallback sets the two codes only and
    // leaves Country_Name at its default.
    region = TRegion{};
    region.Country_Code = QStringLiteral("BH");
    region.Currency_Code = QStringLiteral("BHD");

    const QString address = sys::IniFile(InstallationIniFile())
                                .readString(QStringLiteral("Settings"), QStringLiteral("GEOLOCATION_URL"),
                                            QString::fromLatin1(defaultAddress));
    const auto reply = fetch(address);
    if (!reply)
        return;
    // Text that is not a JSON object gives an empty object here, so the value is undefined and the
    // check below keeps the fallback.
    const QJsonValue country = QJsonDocument::fromJson(*reply).object().value(QStringLiteral("country"));
    if (!country.isString())
        return;

    region.Country_Code = country.toString();
    // The comparison is case-sensitive, and each code is listed once, so at most one entry
    // applies: "IN" sets INR and India.
    for (const Country& known : countries) {
        if (region.Country_Code == QLatin1String(known.code)) {
            region.Currency_Code = QString::fromLatin1(known.currency);
            region.Country_Name = QString::fromLatin1(known.name);
        }
    }
}
