/*
 * Asks a SOAP service for one exchange rate per call and keeps no rates between calls.
 * GetCurrencyConvertorSoap reads the installation's settings, lets a given address replace theirs
 * and builds the client. ConversionRate then posts the two codes and hands body and HTTP status to
 * rateOfAnswer, which returns a finite number or raises through fail. The currency list comes from
 * the settings alone; the service is not asked for it.
 */
#include "accounts/core/CurrencyConvertor.h"

#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SoapCall.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

const char* const Section = "CurrencyRates";
const QString PublishedNamespace = QStringLiteral("http://www.webserviceX.NET/");

// The codes of the service's currency list, in its order.
const QString PublishedCurrencies = QStringLiteral(
    "AFA ALL DZD ARS AWG AUD BSD BHD BDT BBD BZD BMD BTN BOB BWP BRL GBP BND BIF XOF XAF KHR CAD CVE KYD CLP CNY "
    "COP KMF CRC HRK CUP CYP CZK DKK DJF DOP XCD EGP SVC EEK ETB EUR FKP GMD GHC GIP XAU GTQ GNF GYD HTG HNL HKD "
    "HUF ISK INR IDR IQD ILS JMD JPY JOD KZT KES KRW KWD LAK LVL LBP LSL LRD LYD LTL MOP MKD MGF MWK MYR MVR MTL "
    "MRO MUR MXN MDL MNT MAD MZM MMK NAD NPR ANG NZD NIO NGN KPW NOK OMR XPF PKR XPD PAB PGK PYG PEN PHP XPT PLN "
    "QAR ROL RUB WST STD SAR SCR SLL XAG SGD SKK SIT SBD SOS ZAR LKR SHP SDD SRG SZL SEK CHF SYP TWD TZS THB TOP "
    "TTD TND TRL USD AED UGX UAH UYU VUV VEB VND YER YUM ZMK ZWD TRY");

[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

// The rate of the answer, or the fault's text raised. The answer is read to its end: one cut off
// on the way, or a rate that is no finite number, is no rate.
double rateOfAnswer(const QByteArray& answer, int httpStatus)
{
    QXmlStreamReader xml(answer);
    std::optional<double> rate;
    // A parse error also makes atEnd() true, so a damaged answer ends the loop and is told apart
    // by hasError() below.
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // A SOAP 1.1 fault arrives with HTTP 500. Raising its text here, before the status is
        // looked at, keeps the service's own reason in the message. name() leaves out the
        // namespace prefix, so "soap:Fault" style prefixes do not matter.
        if (xml.name() == QLatin1String("faultstring"))
            fail(QStringLiteral("The currency-rate service refused: ") + xml.readElementText());
        if (xml.name() == QLatin1String("ConversionRateResult") && !rate) {
            bool isNumber = false;
            const double number = xml.readElementText().trimmed().toDouble(&isNumber);
            if (!isNumber || !std::isfinite(number))
                fail(QStringLiteral("The currency-rate service answered no rate."));
            rate = number;
        }
    }
    // Tested before hasError(): an error page that is not XML is then reported by its HTTP status
    // and not as a damaged answer.
    if (httpStatus != 200)
        fail(QStringLiteral("The currency-rate service answered HTTP %1.").arg(httpStatus));
    if (xml.hasError())
        fail(QStringLiteral("The currency-rate service's answer is damaged: ") + xml.errorString());
    if (!rate)
        fail(QStringLiteral("The currency-rate service answered no rate."));
    return *rate;
}

} // namespace

CurrencyConvertorSettings CurrencyConvertorSettings::read(const sys::IniFile& ini)
{
    CurrencyConvertorSettings settings;
    const QString address = ini.readString(Section, QStringLiteral("Address")).trimmed();
    if (!address.isEmpty())
        settings.address = QUrl(address);
    settings.nameSpace = ini.readString(Section, QStringLiteral("Namespace"), PublishedNamespace).trimmed();
    // A key holding only blanks is trimmed to nothing, and the published namespace has to be put
    // back here.
    if (settings.nameSpace.isEmpty())
        settings.nameSpace = PublishedNamespace;
    bool isNumber = false;
    const int timeout = ini.readString(Section, QStringLiteral("TimeoutMs")).toInt(&isNumber);
    // "abc", "0" and "-5" all leave the 30000 of the struct in place.
    if (isNumber && timeout > 0)
        settings.timeoutMs = timeout;
    // Commas and white space both separate codes, which lets one split serve the published list
    // and a configured one: "usd, eur,,gbp" gives USD, EUR, GBP. Order is kept and duplicates are
    // not removed.
    const QString codes = ini.readString(Section, QStringLiteral("Currencies")).trimmed();
    for (const QString& code : (codes.isEmpty() ? PublishedCurrencies : codes)
                                   .split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts))
        settings.currencies << code.toUpper();
    return settings;
}

CurrencyConvertorSoap::CurrencyConvertorSoap(CurrencyConvertorSettings settings) : settings_(std::move(settings)) {}

QStringList CurrencyConvertorSoap::Currencies()
{
    return settings_.currencies;
}

double CurrencyConvertorSoap::ConversionRate(const QString& fromCurrency, const QString& toCurrency)
{
    // The class can be built directly from settings without an address, so the check is made on
    // each call, before anything is sent.
    if (!settings_.address.isValid() || settings_.address.isEmpty())
        fail(QStringLiteral("No address of the currency-rate service is set."));
    const sys::SoapAnswer answer = sys::postSoap({.address = settings_.address,
                                                  .nameSpace = settings_.nameSpace,
                                                  .operation = QStringLiteral("ConversionRate"),
                                                  .arguments = {{QStringLiteral("FromCurrency"), fromCurrency},
                                                                {QStringLiteral("ToCurrency"), toCurrency}},
                                                  .timeoutMs = settings_.timeoutMs,
                                                  .serviceName = QStringLiteral("The currency-rate service")});
    return rateOfAnswer(answer.body, answer.httpStatus);
}

std::unique_ptr<CurrencyRateSource> GetCurrencyConvertorSoap(const QString& address)
{
    CurrencyConvertorSettings settings = CurrencyConvertorSettings::read(sys::IniFile(InstallationIniFile()));
    // A blank argument keeps the address of the settings. The override comes before the null test,
    // so a given address is enough for a client even when the settings name none; namespace,
    // timeout and codes still come from the settings.
    if (!address.trimmed().isEmpty())
        settings.address = QUrl(address.trimmed());
    if (settings.address.isEmpty())
        return nullptr;
    return std::make_unique<CurrencyConvertorSoap>(std::move(settings));
}
