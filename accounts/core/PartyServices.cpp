/*
 * Keeps one process-wide set of replaceable service functions and builds the address line for the
 * map. By default the lookup and the map throw EZnException, while the documents call goes
 * straight to the program's own window. Callers get the set by reference, so a member they replace
 * stays in effect until the defaults are restored.
 */
#include "accounts/core/PartyServices.h"

#include "accounts/core/Documents.h"
#include "app/base/Exceptions.h"
#include "platform/db/ClientDataSet.h"

namespace {

[[noreturn]] void notAvailable(const QString& what)
{
    throw EZnException(what + QStringLiteral(" is not available in this installation."));
}

// The business register and the map need an installation's service; the attachments are the
// program's own.
PartyOutsideServices defaultServices()
{
    return {
        .LookupABN = [](const QString&, TPartyDetails&) { notAvailable(QStringLiteral("The business-register lookup")); },
        .ShowGoogleMap = [](const QString&, const QString&, QWidget*) { notAvailable(QStringLiteral("The location map")); },
        .ShowAccountDocuments = [](const QString& acCode, QWidget* owner) { ::ShowAccountDocuments(acCode, owner); },
    };
}

} // namespace

PartyOutsideServices& partyOutsideServices()
{
    static PartyOutsideServices services = defaultServices();
    return services;
}

void resetPartyOutsideServices()
{
    partyOutsideServices() = defaultServices();
}

QString PartyMapAddress(const platform::db::ClientDataSet& party)
{
    auto value = [&party](const char* field) { return party.FieldByName(QLatin1String(field)).AsString().trimmed(); };
    QStringList parts;
    const QString first = value("ADDRESS1");
    bool postBox = false;
    for (const char* box : {"P.O.BOX", "P.O. BOX", "PO BOX", "POBOX"})
        postBox = postBox || first.contains(QLatin1String(box));
    if (!postBox)
        parts << first;
    for (const char* field : {"ADDRESS2", "ADDRESS3", "CITY", "STATE", "COUNTRY"})
        parts << value(field);
    // Dropping the empty parts before the join avoids doubled commas: "1 High St", "", "",
    // "Leeds", "", "UK" gives "1 High St, Leeds, UK".
    parts.removeAll(QString());
    return parts.join(QStringLiteral(", ")).trimmed();
}
