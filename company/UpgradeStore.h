#pragma once
// The upgrade store: "Upgrade.cds" in the shared folder's "Updates" folder, a client-dataset data
// packet with the fields ID, PkgCode, Version and UpgradeScript (the login data module's
// cdsUpgradeScript), run in the order of its rows. Anyone who can write the shared folder can
// write the store, so it is run only when the update kit's manifest in the same folder vouches for
// it with its SHA-256; saving the store through the upgrade tool rewrites that line.
#include "company/UpgradeScript.h"

#include <QList>

namespace platform::db {
class ClientDataSet;
}

namespace company {

inline constexpr const char* UpgradeStoreFileName = "Upgrade.cds";

// The "Updates" folder of the shared folder.
QString updatesFolder(const QString& sharedFolder);

enum class StoreStatus {
    Missing,     // no store file
    Unverified,  // no manifest, or the manifest does not name the store or gives another hash
    Verified,
};

// Loads the store into the dataset (an empty memory table when there is none). Throws
// DataSetError when the file is no data packet.
StoreStatus loadUpgradeStore(platform::db::ClientDataSet& store, const QString& updatesFolder);

// Writes the dataset over the store (whole, or not at all) and vouches for it in the manifest,
// which is made for the program's version when there is none. Throws std::runtime_error.
void saveUpgradeStore(platform::db::ClientDataSet& store, const QString& updatesFolder, const QString& programVersion);

struct UpgradeStoreContents
{
    StoreStatus status = StoreStatus::Missing;
    QList<UpgradeScript> rows;
};

// The store's rows in their order, read whatever the status; throws std::runtime_error when the
// file is no upgrade store.
UpgradeStoreContents readUpgradeStore(const QString& updatesFolder);

} // namespace company
