#pragma once
// The update kit in the shared folder's "Updates" folder: a newer program and the updater that
// installs it. Nothing from there runs unless the manifest beside it vouches for it: the manifest
// "Zentu.manifest" names the kit's program version and the SHA-256 of every file it ships, one
// line each:
//     version 1.2.0.0
//     <64 hex digits>  Zentu
//     <64 hex digits>  ZentuUpdate
// A manifest in a folder that users can write proves nothing by itself: the maker signs it
// (Ed25519) and the signature file "Zentu.manifest.sig" beside it holds the signature in base64.
// The maker's public key is the installation's setting PublicKey of section "Update" (base64 of
// its 32 bytes); without it no kit counts as signed.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

inline constexpr const char* UpdateManifestName = "Zentu.manifest";
inline constexpr const char* UpdaterProgramName = "ZentuUpdate";
inline constexpr const char* UpdateSignatureName = "Zentu.manifest.sig";

struct UpdateManifest
{
    QString version;
    QMap<QString, QByteArray> sha256;  // file name -> hash in lower-case hex
};

// The manifest of the folder; nothing when it is missing or not in the format above.
std::optional<UpdateManifest> ReadUpdateManifest(const QString& folder);
// The manifest of a text in that format; nothing when it is not one.
std::optional<UpdateManifest> ParseUpdateManifest(const QByteArray& text);
// The maker's public key of the installation's settings file (empty when none is set).
QString UpdatePublicKey();
// True when the signature (base64, as in the signature file) is the maker's signature of the
// manifest's text exactly as it is stored.
bool ManifestSignedByMaker(const QByteArray& manifestText, const QByteArray& signature, const QString& publicKey);
// The folder's manifest when its signature file vouches for it; nothing otherwise.
std::optional<UpdateManifest> ReadSignedUpdateManifest(const QString& folder, const QString& publicKey);
// Writes the manifest into the folder; false when it cannot be written.
bool WriteUpdateManifest(const QString& folder, const UpdateManifest& manifest);
// SHA-256 of the file in lower-case hex; empty when it cannot be read.
QByteArray FileSha256(const QString& file);
// True when the manifest lists the file of the folder and the file's hash matches.
bool MatchesManifest(const UpdateManifest& manifest, const QString& folder, const QString& fileName);

// What start-up does with the kit.
enum class UpdateDecision {
    GoOn,          // keep running this program
    StartUpdater,  // the kit is newer and vouched for: start the updater, end this program
};

struct UpdateCheck
{
    UpdateDecision decision = UpdateDecision::GoOn;
    QString updater;       // the updater to start
    QStringList arguments; // its arguments
    QString refusal;       // why a newer kit is not installed; empty when there is nothing to say
};

// Compares this program (its file and version) with the kit in updateFolder. A kit that is newer
// is installed only when the maker signed its manifest and the manifest vouches for the program
// and for the kit's updater (an updater installed beside this program is used when the kit has
// none); otherwise the refusal says why. A kit that is older (or missing) gets this program: when
// the program's own folder holds the maker's signed manifest that vouches for it, that manifest
// and its signature go with it; otherwise the manifest is rewritten for it, keeping the other
// files' lines, and left unsigned (no other workstation installs from it).
UpdateCheck ExchangeWithUpdateFolder(const QString& updateFolder, const QString& programFile, const QString& programVersion,
                                     const QString& publicKey);
