/*
 * Loads, checks and writes the upgrade store file, and turns its rows into UpgradeScript values.
 * Loading compares the file's hash with the manifest beside it and reports the result as a status,
 * while the rows are loaded either way. Callers must therefore look at the status before they run
 * anything. Saving writes the file first and then its hash.
 */
#include "company/UpgradeStore.h"

#include "app/shared/UpdateKit.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DataPacketFile.h"
#include "platform/db/DataSetErrors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace company {

using namespace platform::db;

namespace {

QString storeFile(const QString& folder)
{
    return QDir(folder).filePath(QLatin1String(UpgradeStoreFileName));
}

} // namespace

QString updatesFolder(const QString& sharedFolder)
{
    return QDir(sharedFolder).filePath(QStringLiteral("Updates"));
}

StoreStatus loadUpgradeStore(ClientDataSet& store, const QString& folder)
{
    const QString file = storeFile(folder);
    if (!QFileInfo::exists(file)) {
        // The dataset becomes an empty table, so the tool can add the first rows to a new store.
        store.CreateDataSet();
        return StoreStatus::Missing;
    }
    // The bytes that are checked are the bytes that are loaded: the file may change meanwhile.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw DataSetError(QStringLiteral("%1 cannot be read: %2").arg(file, in.errorString()));
    const QByteArray bytes = in.readAll();
    const DataPacket packet = parseDataPacket(bytes);
    // Checked before the dataset is touched, so a packet of another kind is refused by name of the
    // missing field.
    for (const char* field : {"ID", "PkgCode", "Version", "UpgradeScript"}) {
        if (!packet.hasField(QLatin1String(field)))
            throw DataSetError(QStringLiteral("%1 is no upgrade store: it has no field %2").arg(file, QLatin1String(field)));
    }
    loadDataPacket(store, packet);
    const auto manifest = ReadUpdateManifest(folder);
    const QByteArray hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
    // A manifest without this file's entry gives an empty value, which cannot equal a hash of 64
    // hex digits, so the store counts as unverified.
    return manifest && manifest->sha256.value(QLatin1String(UpgradeStoreFileName)) == hash ? StoreStatus::Verified
                                                                                           : StoreStatus::Unverified;
}

void saveUpgradeStore(ClientDataSet& store, const QString& folder, const QString& programVersion)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error(QStringLiteral("The folder %1 cannot be created").arg(folder).toStdString());
    const QString file = storeFile(folder);
    saveToFile(store, file);
    UpdateManifest manifest = ReadUpdateManifest(folder).value_or(UpdateManifest{programVersion, {}});
    // The hash is taken from the file just written, so this must follow saveToFile. Entries for
    // other files stay as they were.
    manifest.sha256.insert(QLatin1String(UpgradeStoreFileName), FileSha256(file));
    if (!WriteUpdateManifest(folder, manifest))
        throw std::runtime_error(QStringLiteral("The manifest of %1 cannot be written").arg(folder).toStdString());
}

UpgradeStoreContents readUpgradeStore(const QString& folder)
{
    ClientDataSet store;
    UpgradeStoreContents contents;
    contents.status = loadUpgradeStore(store, folder);
    for (store.First(); !store.Eof(); store.Next()) {
        UpgradeScript row;
        row.id = store.FieldByName(QStringLiteral("ID")).AsInteger();
        row.pkgCode = store.FieldByName(QStringLiteral("PkgCode")).AsString().trimmed();
        row.version = store.FieldByName(QStringLiteral("Version")).AsString().trimmed();
        // Kept untrimmed, unlike package and version: the history key hashes this text, and
        // selection compares the package exactly.
        row.text = store.FieldByName(QStringLiteral("UpgradeScript")).AsString();
        row.origin = QStringLiteral("store row %1").arg(row.id);
        contents.rows.append(row);
    }
    return contents;
}

} // namespace company
