#pragma once
// The business register's XML search service: the SOAP 1.1 operation SearchByABNv201205
// (document/literal, UTF-8) and the parts of its answer that the party master reads. Installation
// settings, section "BusinessRegister" of the settings file:
//
//   key         when absent or empty
//   Address     no register: the lookup says it is not set
//   Namespace   the register's published target namespace
//   Guid        the register's authentication GUID, kept sealed with the installation's key
//               (StoreABRGuid); a missing or damaged one stops the lookup with a message
//
// The GUID goes with every call, so the address must be https (a loopback address aside).
#include <QDate>
#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace sys {
class IniFile;
}

struct OrganisationName
{
    QString organisationName;
};

struct EntityType
{
    QString entityDescription;
};

struct EntityStatus
{
    QString entityStatusCode;
    QDate effectiveFrom;
};

struct AddressDetails
{
    QString stateCode;
    QString postcode;
};

struct ResponseBusinessEntity201205
{
    std::vector<OrganisationName> mainName;
    EntityType entityType;
    QString ASICNumber;
    std::vector<EntityStatus> entityStatus;
    std::vector<AddressDetails> mainBusinessPhysicalAddress;
};

struct ResponseException
{
    QString exceptionDescription;
    QString exceptionCode;
};

struct Response
{
    QString usageStatement;
    std::optional<ResponseBusinessEntity201205> businessEntity201205;
    std::optional<ResponseException> exception;
};

struct ABRPayloadSearchResults
{
    Response response;
};

struct ABRXMLSearchSettings
{
    QUrl address;
    QString nameSpace;
    QString authenticationGuid;  // opened, checked
    int timeoutMs = 30000;

    // Throws std::runtime_error with the user's message when the address is missing or not
    // https, or the GUID is missing, does not open or is not 8-4-4-4-12 hexadecimal digits.
    static ABRXMLSearchSettings read(const sys::IniFile& ini);
};

// True for 8-4-4-4-12 hexadecimal digits with hyphens.
bool IsABRGuid(const QString& text);
// Stores the GUID sealed in the settings file; throws std::invalid_argument, storing nothing, for
// a text that is not a GUID.
void StoreABRGuid(sys::IniFile& ini, const QString& guid);

class ABRXMLSearchSoap
{
public:
    explicit ABRXMLSearchSoap(ABRXMLSearchSettings settings);

    // Transport failures, SOAP faults, HTTP refusals and answers without a payload raise
    // std::runtime_error; the register's own exception comes back in the response.
    ABRPayloadSearchResults SearchByABNv201205(const QString& searchString, const QString& includeHistoricalDetails,
                                               const QString& authenticationGuid);
    const QString& authenticationGuid() const { return settings_.authenticationGuid; }

private:
    ABRXMLSearchSettings settings_;
};

// The client of the installation's settings file, its service address (no WSDL is read). Throws
// as ABRXMLSearchSettings::read does.
ABRXMLSearchSoap GetABRXMLSearchSoap();
