#pragma once
// The update server's side of an update: the description of the newest kit of an edition, the
// kit's files, and their installation into the shared folder's "Updates" folder, from where
// start-up installs the program (app/shared/UpdateKit.h). The description of edition ZENTUS is
// "<server>/downloads/zentus1.inf": the kit's manifest exactly as the maker signed it, its
// signature beside it ("zentus1.inf.sig", base64) and the kit's files under
// "<server>/downloads/zentus/". Nothing is believed before the signature checks with the maker's
// public key, every file is checked against the manifest's SHA-256 before anything is copied,
// and a failure anywhere discards the whole download.
//
// Installation settings, section "Update" of the settings file: Address (the update server),
// PublicKey (the maker's Ed25519 public key in base64).
#include "app/shared/UpdateKit.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace sys {
class IniFile;
}

struct UpdateServerSettings
{
    QUrl address;
    QString publicKey;
    int timeoutMs = 60000;

    static UpdateServerSettings read(const sys::IniFile& ini);
};

// "/downloads/" + the edition code in lower case + "1.inf".
QString UpdateDescriptionPath(const QString& editionCode);

class UpdateDownload
{
public:
    UpdateDownload(UpdateServerSettings settings, QString editionCode);
    ~UpdateDownload();

    // Called when a file starts (size -1 while unknown) and as its bytes arrive.
    std::function<void(const QString& fileName, qint64 size)> onFileStarted;
    std::function<void(qint64 received, qint64 size)> onProgress;

    // Reads the edition's description and checks its signature. Throws std::runtime_error with
    // the user's message when the server fails or the signature does not check.
    UpdateManifest ReadDescription();
    // Downloads every file of the checked description into a private folder and checks each;
    // then places them, the manifest and its signature last, into the update folder. Throws
    // std::runtime_error, leaving the update folder as it was, on any failure.
    void Install(const QString& updateFolder);

private:
    QByteArray fetch(const QString& path, qint64 limit, const QString& saveTo = {});

    UpdateServerSettings settings_;
    QString edition_;
    QByteArray manifestText_, signature_;
    std::optional<UpdateManifest> manifest_;
};
