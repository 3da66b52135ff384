#pragma once
// The party list handed to and taken back from a workbook: one text column per column the list
// shows, named after its field; on the way back only parties already in the list change.
#include <QStringList>

#include <memory>

namespace platform::db {
class ClientDataSet;
}

// The exchange table of the parties: one text field of 100 characters per field, one row per party.
std::unique_ptr<platform::db::ClientDataSet> PartyExchangeTable(platform::db::ClientDataSet& parties,
                                                                const QStringList& fields);

// Copies each imported row whose trimmed AC_CODE is a party of the list into that party's
// fields (AC_CODE, AC_NAME and fields not stored left alone); rows of other codes are skipped.
// The changes stay pending in the list for its next save. Returns the number of parties changed.
int ApplyPartyImport(platform::db::ClientDataSet& imported, platform::db::ClientDataSet& parties,
                     const QStringList& fields);
