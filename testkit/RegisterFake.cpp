/*
 * Plays a business register over loopback HTTP, replying to SOAP requests with XML built from the
 * entries it was given. fillSettings() writes the server's address into the INI file and has to
 * run before the program reads those settings. Each request then passes through answer(), which
 * records it and replies with the fault if one is set, otherwise with the matching entity or a
 * "not valid" exception.
 */
#include "testkit/RegisterFake.h"

#include "app/shared/MailSecret.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"

#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace testkit {

namespace {

const QString Envelope = QStringLiteral("http://schemas.xmlsoap.org/soap/envelope/");
// Goes into both the settings and the replies, so that the client and this server agree on it.
const QString Namespace = QStringLiteral("http://abr.example.test/ABRXMLSearch/");

// Finds the first element of that name written without prefix or attributes and holding plain
// text: <searchString>123</searchString> gives "123". Without a match the result is empty.
// Entities such as &amp; are not decoded.
QString elementOf(const QByteArray& body, const char* name)
{
    const QRegularExpression element(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(name)));
    return element.match(QString::fromUtf8(body)).captured(1);
}

} // namespace

// The handler keeps a pointer to this object, so the object has to stay at its address while the
// server can receive requests.
RegisterFake::RegisterFake(std::vector<RegisterEntry> entries)
    : entries_(std::move(entries)), server_([this](const HttpRequest& request) { return answer(request); })
{
}

void RegisterFake::fillSettings(const QString& guid) const
{
    sys::IniFile ini(InstallationIniFile());
    ini.writeString(QStringLiteral("BusinessRegister"), QStringLiteral("Address"),
                    server_.url(QStringLiteral("/abrxmlsearch/ABRXMLSearch.asmx")).toString());
    ini.writeString(QStringLiteral("BusinessRegister"), QStringLiteral("Namespace"), Namespace);
    // Stored in the form SealMailPassword() returns, not as the text passed in.
    ini.writeString(QStringLiteral("BusinessRegister"), QStringLiteral("Guid"), SealMailPassword(guid));
}

HttpAnswer RegisterFake::answer(const HttpRequest& request)
{
    // Recorded before the fault is considered, so requests answered with a fault are kept as well.
    requests_.push_back(request);
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    // Declared before the first element, so the soap prefix lands on Envelope and serves Body and
    // Fault too.
    xml.writeNamespace(Envelope, QStringLiteral("soap"));
    xml.writeStartElement(Envelope, QStringLiteral("Envelope"));
    xml.writeStartElement(Envelope, QStringLiteral("Body"));
    if (!fault_.isEmpty()) {
        xml.writeStartElement(Envelope, QStringLiteral("Fault"));
        xml.writeTextElement(QStringLiteral("faultcode"), QStringLiteral("soap:Server"));
        xml.writeTextElement(QStringLiteral("faultstring"), fault_);
        // Closes every element still open, which is why the fault branch has no end calls of its
        // own.
        xml.writeEndDocument();
        return {.status = "500 Internal Server Error", .contentType = "text/xml; charset=utf-8", .body = body};
    }
    const QString abn = elementOf(request.body, "searchString");
    xml.writeStartElement(QStringLiteral("SearchByABNv201205Response"));
    // Applies to the element just started, so it and the unprefixed elements inside it belong to
    // the register's namespace.
    xml.writeDefaultNamespace(Namespace);
    xml.writeStartElement(QStringLiteral("ABRPayloadSearchResults"));
    xml.writeStartElement(QStringLiteral("request"));
    xml.writeTextElement(QStringLiteral("identifierSearchRequest"), abn);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("response"));
    xml.writeTextElement(QStringLiteral("usageStatement"), UsageStatement);
    // Compares the text exactly: an entry "12 345" is not found by a search for "12345". Of two
    // entries with the same number, the first answers.
    const auto entry = std::find_if(entries_.begin(), entries_.end(), [&](const RegisterEntry& e) { return e.abn == abn; });
    // An unknown number is a normal reply with status 200 that carries an exception element,
    // unlike the fault above with its status 500.
    if (entry == entries_.end()) {
        xml.writeStartElement(QStringLiteral("exception"));
        xml.writeTextElement(QStringLiteral("exceptionDescription"), QStringLiteral("Search text is not a valid ABN or ACN"));
        xml.writeTextElement(QStringLiteral("exceptionCode"), QStringLiteral("WEBSERVICES"));
        xml.writeEndElement();
    } else {
        xml.writeStartElement(QStringLiteral("businessEntity201205"));
        xml.writeStartElement(QStringLiteral("ABN"));
        xml.writeTextElement(QStringLiteral("identifierValue"), entry->abn);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("entityStatus"));
        xml.writeTextElement(QStringLiteral("entityStatusCode"), entry->statusCode);
        xml.writeTextElement(QStringLiteral("effectiveFrom"), entry->effectiveFrom);
        xml.writeTextElement(QStringLiteral("effectiveTo"), QStringLiteral("0001-01-01"));
        xml.writeEndElement();
        // An empty field still writes its element, so the client meets an empty value here, not a
        // missing element.
        xml.writeTextElement(QStringLiteral("ASICNumber"), entry->asicNumber);
        xml.writeStartElement(QStringLiteral("entityType"));
        xml.writeTextElement(QStringLiteral("entityTypeCode"), QStringLiteral("PRV"));
        xml.writeTextElement(QStringLiteral("entityDescription"), entry->entityDescription);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("mainName"));
        xml.writeTextElement(QStringLiteral("organisationName"), entry->organisationName);
        // The entry has a single start date, used for both the status and the name.
        xml.writeTextElement(QStringLiteral("effectiveFrom"), entry->effectiveFrom);
        xml.writeEndElement();
        xml.writeStartElement(QStringLiteral("mainBusinessPhysicalAddress"));
        xml.writeTextElement(QStringLiteral("stateCode"), entry->stateCode);
        xml.writeTextElement(QStringLiteral("postcode"), entry->postcode);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    // Closes the five elements still open in either branch, from response out to Envelope.
    xml.writeEndDocument();
    return {.contentType = "text/xml; charset=utf-8", .body = body};
}

} // namespace testkit
