#pragma once
// A fake of the business register's search service for tests of the party master's "Lookup": a
// loopback HTTP server that answers SearchByABNv201205 from its entries (the register's own
// exception for a number it does not hold), and the installation settings that point the
// program at it with its GUID sealed.
//
//     testkit::ProgramSession session;            // signed in: the key to seal with exists
//     testkit::RegisterFake register_;
//     register_.fillSettings();
//     // "Lookup" on a party with REGNO1 "51824753556" now reaches the fake
#include "testkit/LoopbackHttpServer.h"

#include <QString>

#include <vector>

namespace testkit {

struct RegisterEntry
{
    QString abn = QStringLiteral("51824753556");
    QString organisationName = QStringLiteral("HARBOUR FREIGHT & CO PTY LTD");
    QString entityDescription = QStringLiteral("Australian Private Company");
    QString asicNumber = QStringLiteral("824753556");
    QString statusCode = QStringLiteral("Active");
    QString effectiveFrom = QStringLiteral("2001-07-15");
    QString stateCode = QStringLiteral("NSW");
    QString postcode = QStringLiteral("2000");
};

class RegisterFake
{
public:
    static inline const QString Guid = QStringLiteral("0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d");
    static inline const QString UsageStatement = QStringLiteral("Use of the register's data is subject to its terms.");

    explicit RegisterFake(std::vector<RegisterEntry> entries = {RegisterEntry{}});

    // Answers every request from now on with a SOAP fault of this text (HTTP 500).
    void answerFault(const QString& faultString) { fault_ = faultString; }
    // Address, namespace and GUID (sealed with the installation's key, whatever text it is) in
    // the installation's settings file.
    void fillSettings(const QString& guid = Guid) const;
    const std::vector<HttpRequest>& requests() const { return requests_; }

private:
    HttpAnswer answer(const HttpRequest& request);

    std::vector<RegisterEntry> entries_;
    QString fault_;
    std::vector<HttpRequest> requests_;
    LoopbackHttpServer server_;
};

} // namespace testkit
