#pragma once
// What counts as an e-mail address, and splitting the address texts users type
// ("a@x.com, \"Roe, Jane\" <jane@y.com>") into mailboxes. One pattern serves both, so every
// address that goes out has passed the same check the screens use.
#include <QList>
#include <QString>
#include <optional>

namespace platform::mail {

struct Mailbox {
    QString name;     // display name without its quotes; empty when there is none
    QString address;  // the bare address, local part "@" domain
};

// True when the whole text is an address: either the bare address, or an optional display name
// followed by the address in angle brackets.
bool IsValidEmail(const QString& text);

// The mailbox of one address text; nothing when IsValidEmail says no.
std::optional<Mailbox> parseMailbox(const QString& text);

// The mailboxes of a comma-separated list (commas inside quoted names do not separate); blank
// entries are skipped. Throws MailError (Address) naming the first entry that is no address.
QList<Mailbox> parseAddressList(const QString& text);

} // namespace platform::mail
