#pragma once
// What the party master asks of services outside the accounts: the business-register lookup of a
// registration number, the web map of an address and the document store of an account. Until an
// installation plugs a service in, the lookup and the map refuse with a message saying they are
// not available, never pretending to have worked; the documents are the program's own window.
#include <QString>

#include <functional>

class QWidget;
namespace platform::db {
class ClientDataSet;
}

// A party as the business register describes it; Ac_Name is empty when nothing was found.
struct TPartyDetails {
    QString Ac_Code{};
    QString Ac_Name{};
    QString Address1{};
    QString City{};
    QString State{};
    QString Country{};
    QString Postal_Code{};
};

struct PartyOutsideServices {
    // Looks the registration number up and fills the details; errors arrive as exceptions.
    std::function<void(const QString& registrationNo, TPartyDetails& details)> LookupABN;
    // Shows the party's address on the web map.
    std::function<void(const QString& name, const QString& address, QWidget* sender)> ShowGoogleMap;
    // Shows the documents filed under the account.
    std::function<void(const QString& acCode, QWidget* owner)> ShowAccountDocuments;
};

// The services in effect; an installation or a test replaces single members.
PartyOutsideServices& partyOutsideServices();
// Back to the default services.
void resetPartyOutsideServices();

// The map address of the party under the cursor: ADDRESS1 (left out when it holds a post-office
// box), ADDRESS2, ADDRESS3, CITY, STATE and COUNTRY, the non-empty ones joined by ", ".
QString PartyMapAddress(const platform::db::ClientDataSet& party);
