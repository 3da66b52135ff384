/*
 * Reads the register's settings, posts the search and turns the XML answer into plain structs.
 * GetABRXMLSearchSoap builds the client from settings that ABRXMLSearchSettings::read has checked,
 * so a bad address or GUID stops the lookup before anything is sent. The answer passes through
 * nested readers that share one forward-only QXmlStreamReader: a handler either consumes the
 * element it accepts up to its end tag, or returns false and has it skipped. Unusable settings and
 * answers end in std::runtime_error with text for the user, whereas the register's own exception
 * is returned as data.
 */
#include "integrations/register/AbrXmlSearch.h"

#include "app/shared/MailSecret.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/SoapCall.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <stdexcept>

namespace {

const char* const Section = "BusinessRegister";
const QString PublishedNamespace = QStringLiteral("http://abr.business.gov.au/ABRXMLSearch/");

// Being noreturn, it lets payloadOfAnswer end in a call to it without a return value. The text is
// stored as UTF-8, which LookupABN converts back with fromStdString.
[[noreturn]] void fail(const QString& text)
{
    throw std::runtime_error(text.toStdString());
}

bool secureOrLoopback(const QUrl& url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    const QHostAddress host(url.host());
    return url.scheme() == QLatin1String("http") && (url.host() == QLatin1String("localhost") || host.isLoopback());
}

// Reads the elements of the current one (by local name) until its end; unknown ones are skipped.
template <typename OnChild>
void readChildren(QXmlStreamReader& xml, OnChild onChild)
{
    // readNextStartElement returns false at the parent's end tag and also on a parse error, so
    // callers have to check hasError themselves. A handler that returned true without consuming
    // its element would make the next turn descend into that element and take its children for
    // siblings. The name is copied because the reader's own view of it does not outlast the next
    // read.
    while (xml.readNextStartElement())
        if (!onChild(xml.name().toString()))
            xml.skipCurrentElement();
}

// Expects the reader on the entity's start tag and leaves it on the end tag. Repeated names,
// statuses and addresses are appended in document order, which is what makes front() in
// ShowResults the first one sent; a repeated single value overwrites the earlier one.
ResponseBusinessEntity201205 readEntity(QXmlStreamReader& xml)
{
    ResponseBusinessEntity201205 entity;
    readChildren(xml, [&](const QString& name) {
        if (name == QLatin1String("mainName")) {
            OrganisationName main;
            readChildren(xml, [&](const QString& part) {
                if (part != QLatin1String("organisationName"))
                    return false;
                main.organisationName = xml.readElementText().trimmed();
                return true;
            });
            // Appended even when no organisationName was found inside, so a non-empty list may
            // still hold a blank name.
            entity.mainName.push_back(main);
        } else if (name == QLatin1String("entityType")) {
            readChildren(xml, [&](const QString& part) {
                if (part != QLatin1String("entityDescription"))
                    return false;
                entity.entityType.entityDescription = xml.readElementText().trimmed();
                return true;
            });
        } else if (name == QLatin1String("ASICNumber")) {
            entity.ASICNumber = xml.readElementText().trimmed();
        } else if (name == QLatin1String("entityStatus")) {
            EntityStatus status;
            // Only the first ten characters of effectiveFrom are parsed, so that a time part does
            // no harm: "2001-07-15T00:00:00" is read as "2001-07-15". Other text gives an invalid
            // date, not an error.
            readChildren(xml, [&](const QString& part) {
                if (part == QLatin1String("entityStatusCode"))
                    status.entityStatusCode = xml.readElementText().trimmed();
                else if (part == QLatin1String("effectiveFrom"))
                    status.effectiveFrom = QDate::fromString(xml.readElementText().trimmed().left(10), Qt::ISODate);
                else
                    return false;
                return true;
            });
            entity.entityStatus.push_back(status);
        } else if (name == QLatin1String("mainBusinessPhysicalAddress")) {
            AddressDetails address;
            readChildren(xml, [&](const QString& part) {
                if (part == QLatin1String("stateCode"))
                    address.stateCode = xml.readElementText().trimmed();
                else if (part == QLatin1String("postcode"))
                    address.postcode = xml.readElementText().trimmed();
                else
                    return false;
                return true;
            });
            entity.mainBusinessPhysicalAddress.push_back(address);
        } else {
            return false;
        }
        return true;
    });
    return entity;
}

// The optionals tell an absent element from an empty one: an empty businessEntity201205 element
// still sets the entity, with blank fields, and LookupABN then treats it as found.
Response readResponse(QXmlStreamReader& xml)
{
    Response response;
    readChildren(xml, [&](const QString& name) {
        if (name == QLatin1String("usageStatement")) {
            response.usageStatement = xml.readElementText().trimmed();
        } else if (name == QLatin1String("businessEntity201205")) {
            response.businessEntity201205 = readEntity(xml);
        } else if (name == QLatin1String("exception")) {
            ResponseException exception;
            readChildren(xml, [&](const QString& part) {
                if (part == QLatin1String("exceptionDescription"))
                    exception.exceptionDescription = xml.readElementText().trimmed();
                else if (part == QLatin1String("exceptionCode"))
                    exception.exceptionCode = xml.readElementText().trimmed();
                else
                    return false;
                return true;
            });
            response.exception = exception;
        } else {
            return false;
        }
        return true;
    });
    return response;
}

// The body is examined before the HTTP status because SOAP 1.1 sends faults with status 500, and
// the fault's own words say more than the number. Both elements are recognised at whatever depth
// they occur, so the envelope around them is not checked.
ABRPayloadSearchResults payloadOfAnswer(const QByteArray& answer, int httpStatus)
{
    QXmlStreamReader xml(answer);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("faultstring"))
            fail(QStringLiteral("The business register refused: ") + xml.readElementText().trimmed());
        if (xml.name() == QLatin1String("ABRPayloadSearchResults")) {
            ABRPayloadSearchResults payload;
            readChildren(xml, [&](const QString& name) {
                if (name != QLatin1String("response"))
                    return false;
                payload.response = readResponse(xml);
                return true;
            });
            // A truncated or malformed payload ends the child loops early just as a complete one
            // does; without this check a half-filled result would be returned.
            if (xml.hasError())
                break;
            return payload;
        }
    }
    // Reached only without a readable payload or fault. An empty body with status 503 reports
    // "answered HTTP 503", while the same body with 200 is reported as unreadable.
    if (httpStatus != 200)
        fail(QStringLiteral("The business register answered HTTP %1.").arg(httpStatus));
    fail(QStringLiteral("The business register's answer cannot be read."));
}

} // namespace

bool IsABRGuid(const QString& text)
{
    // Both letter cases match. The anchors refuse braces around the GUID, and the hyphens are
    // required, so 32 bare digits do not match.
    static const QRegularExpression guid(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    return guid.match(text).hasMatch();
}

void StoreABRGuid(sys::IniFile& ini, const QString& guid)
{
    // The check precedes the write, so a refused text leaves the stored GUID as it was.
    // Surrounding blanks are tolerated and are not stored.
    if (!IsABRGuid(guid.trimmed()))
        throw std::invalid_argument("The business-register GUID must be 8-4-4-4-12 hexadecimal digits.");
    ini.writeString(QLatin1String(Section), QStringLiteral("Guid"), SealMailPassword(guid.trimmed()));
}

// The checks run in the order address, then GUID, and the first failure decides the message: with
// both missing, the user hears about the address.
ABRXMLSearchSettings ABRXMLSearchSettings::read(const sys::IniFile& ini)
{
    ABRXMLSearchSettings settings;
    const QString address = ini.readString(QLatin1String(Section), QStringLiteral("Address")).trimmed();
    if (address.isEmpty())
        fail(QStringLiteral("The business register's address is not set in this installation."));
    settings.address = QUrl(address);
    if (!settings.address.isValid() || !secureOrLoopback(settings.address))
        fail(QStringLiteral("The business register's address must be an https address."));
    settings.nameSpace = ini.readString(QLatin1String(Section), QStringLiteral("Namespace")).trimmed();
    if (settings.nameSpace.isEmpty())
        settings.nameSpace = PublishedNamespace;
    const QString stored = ini.readString(QLatin1String(Section), QStringLiteral("Guid")).trimmed();
    if (stored.isEmpty())
        fail(QStringLiteral("The business register's GUID is not set in this installation."));
    // A GUID written in the clear is no GUID of ours: it was never sealed.
    const QString guid = OpenMailPassword(stored).value_or(QString());
    // The form is checked again after opening, since the settings file can change without
    // StoreABRGuid. A value that does not open has become an empty string and gets the same
    // message.
    if (guid.isEmpty() || !IsABRGuid(guid))
        fail(QStringLiteral("The business register's GUID of this installation is not valid; store it again."));
    // No key sets timeoutMs, so the 30000 from the header stays in force.
    settings.authenticationGuid = guid;
    return settings;
}

ABRXMLSearchSoap::ABRXMLSearchSoap(ABRXMLSearchSettings settings) : settings_(std::move(settings)) {}

ABRPayloadSearchResults ABRXMLSearchSoap::SearchByABNv201205(const QString& searchString,
                                                             const QString& includeHistoricalDetails,
                                                             const QString& authenticationGuid)
{
    // The GUID sent is the caller's argument, not the one in settings_; LookupABN passes the
    // client's own. Designated initialisers have to keep the order in which the struct declares
    // its fields.
    const sys::SoapAnswer answer = sys::postSoap({.address = settings_.address,
                                                  .nameSpace = settings_.nameSpace,
                                                  .operation = QStringLiteral("SearchByABNv201205"),
                                                  .arguments = {{QStringLiteral("searchString"), searchString},
                                                                {QStringLiteral("includeHistoricalDetails"), includeHistoricalDetails},
                                                                {QStringLiteral("authenticationGuid"), authenticationGuid}},
                                                  .timeoutMs = settings_.timeoutMs,
                                                  .serviceName = QStringLiteral("The business register")});
    return payloadOfAnswer(answer.body, answer.httpStatus);
}

ABRXMLSearchSoap GetABRXMLSearchSoap()
{
    // The file is read anew for each client, so a changed address or GUID counts from the next
    // lookup without a restart.
    return ABRXMLSearchSoap(ABRXMLSearchSettings::read(sys::IniFile(InstallationIniFile())));
}
