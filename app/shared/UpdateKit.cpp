/*
 * Decides at start-up whether to go on, hand over to an updater, or place this program in the
 * shared update folder. ExchangeWithUpdateFolder first reads the manifest unsigned, just to
 * compare versions; a newer kit must then pass the signature check and the hash checks before an
 * updater is named. For an older or absent kit the flow turns round and the own program is copied
 * out, with its signed manifest where there is one. The caller starts the updater itself from the
 * returned UpdateCheck.
 */
#include "app/shared/UpdateKit.h"

#include "app/shared/AppVersion.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/FileOps.h"
#include "platform/sys/IniFile.h"
#include "platform/sys/Signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Manifests are a few lines; anything larger is not one.
constexpr qint64 MaxManifestBytes = 1 << 20;
// An Ed25519 signature is 64 bytes, 88 characters in base64, so the limit leaves ample room for
// line ends.
constexpr qint64 MaxSignatureBytes = 1024;

// The size is tested before reading, so an oversized file is not loaded. An empty file gives an
// empty array, not nullopt; the callers' later checks deal with it.
std::optional<QByteArray> readSmallFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > limit)
        return std::nullopt;
    return file.readAll();
}

} // namespace

// Checks the format but not the signature. The result serves to compare versions and to carry
// lines over; before anything is started, ReadSignedUpdateManifest has to be used.
std::optional<UpdateManifest> ReadUpdateManifest(const QString& folder)
{
    const auto text = readSmallFile(QDir(folder).filePath(QLatin1String(UpdateManifestName)), MaxManifestBytes);
    if (!text)
        return std::nullopt;
    return ParseUpdateManifest(*text);
}

QString UpdatePublicKey()
{
    return sys::IniFile(InstallationIniFile()).readString(QStringLiteral("Update"), QStringLiteral("PublicKey")).trimmed();
}

bool ManifestSignedByMaker(const QByteArray& manifestText, const QByteArray& signature, const QString& publicKey)
{
    // Decoding stops at the first character outside base64 instead of skipping it, so a damaged
    // key or signature fails here. Only surrounding white space is forgiven.
    const auto key = QByteArray::fromBase64Encoding(publicKey.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto sig = QByteArray::fromBase64Encoding(signature.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    return key && sig && sys::VerifyEd25519(*key, manifestText, *sig);
}

std::optional<UpdateManifest> ReadSignedUpdateManifest(const QString& folder, const QString& publicKey)
{
    const QDir dir(folder);
    const auto text = readSmallFile(dir.filePath(QLatin1String(UpdateManifestName)), MaxManifestBytes);
    const auto signature = readSmallFile(dir.filePath(QLatin1String(UpdateSignatureName)), MaxSignatureBytes);
    if (!text || !signature || !ManifestSignedByMaker(*text, *signature, publicKey))
        return std::nullopt;
    // Parses the very bytes whose signature was checked. Reading the file again could return
    // another content if it was replaced in between.
    return ParseUpdateManifest(*text);
}

// One malformed line rejects the whole manifest; blank lines are skipped. A repeated version line
// or file name replaces the earlier one. A manifest with a version and no hashes is accepted, but
// MatchesManifest then fails for every file.
std::optional<UpdateManifest> ParseUpdateManifest(const QByteArray& text)
{
    // Group 1 is the hash and group 2 the name, which may contain blanks. The optional "*" is the
    // binary mark that sha256sum puts before a name.
    static const QRegularExpression hashLine(QStringLiteral("^([0-9a-fA-F]{64})\\s+\\*?(\\S.*)$"));
    UpdateManifest manifest;
    QTextStream in(text);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1String("version "))) {
            manifest.version = line.mid(8).trimmed();
            continue;
        }
        const auto match = hashLine.match(line);
        if (!match.hasMatch())
            return std::nullopt;
        // Only plain file names: a manifest cannot vouch for anything outside its folder.
        const QString name = match.captured(2).trimmed();
        if (name.contains(u'/') || name.contains(u'\\') || name == QLatin1String(".."))
            return std::nullopt;
        // FileSha256 returns lower-case hex and MatchesManifest compares bytes, so upper-case
        // digits have to be lowered here.
        manifest.sha256.insert(name, match.captured(1).toLower().toLatin1());
    }
    if (manifest.version.isEmpty())
        return std::nullopt;
    return manifest;
}

bool WriteUpdateManifest(const QString& folder, const UpdateManifest& manifest)
{
    // QSaveFile writes to a temporary file and replaces the manifest at commit, so other
    // workstations reading the shared folder do not meet a half-written one.
    QSaveFile file(QDir(folder).filePath(QLatin1String(UpdateManifestName)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "version " << manifest.version << '\n';
    for (auto it = manifest.sha256.cbegin(); it != manifest.sha256.cend(); ++it)
        out << QString::fromLatin1(it.value()) << "  " << it.key() << '\n';
    // The stream buffers its text; without the flush, commit could finish the file before the last
    // lines reach it.
    out.flush();
    return file.commit();
}

QByteArray FileSha256(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
    // The hash reads the file in pieces, so a large program is not held in memory. An empty file
    // still has a 64-digit hash; only a failure gives an empty result.
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&in))
        return {};
    return hash.result().toHex();
}

bool MatchesManifest(const UpdateManifest& manifest, const QString& folder, const QString& fileName)
{
    const auto expected = manifest.sha256.constFind(fileName);
    if (expected == manifest.sha256.cend())
        return false;
    const QByteArray actual = FileSha256(QDir(folder).filePath(fileName));
    // An unreadable file has an empty hash and fails here, whatever the manifest holds.
    return !actual.isEmpty() && actual == expected.value();
}

namespace {

// The program's own folder holds the maker's signed manifest it was installed with: copied with
// the program, the kit stays one that other workstations may install from.
bool placeSignedProgram(const QString& updateFolder, const QString& programFile, const QString& publicKey)
{
    const QFileInfo program(programFile);
    const QString programFolder = program.absolutePath();
    const auto own = ReadSignedUpdateManifest(programFolder, publicKey);
    // False here means the update folder is still untouched, and placeOwnProgram goes on with an
    // unsigned manifest.
    if (!own || !MatchesManifest(*own, programFolder, program.fileName()))
        return false;
    const QDir from(programFolder);
    QDir to(updateFolder);
    // The old signature goes first, so that a copy that stops half-way leaves no signed
    // manifest over other files.
    to.remove(QLatin1String(UpdateSignatureName));
    // A listed file that is missing or different in the program's folder is left out without
    // failing the copy. The program itself has already matched above.
    for (const QString& name : own->sha256.keys())
        if (MatchesManifest(*own, programFolder, name) && !sys::copyFiles(from.filePath(name), to.filePath(name)))
            return false;
    // The signature is copied last and only after the manifest succeeded, so its presence marks a
    // finished copy. Both are copied as files because rewriting the manifest could change bytes
    // the signature covers.
    return sys::copyFiles(from.filePath(QLatin1String(UpdateManifestName)), to.filePath(QLatin1String(UpdateManifestName))) &&
           sys::copyFiles(from.filePath(QLatin1String(UpdateSignatureName)), to.filePath(QLatin1String(UpdateSignatureName)));
}

void placeOwnProgram(const QString& updateFolder, const QString& programFile, const QString& programVersion,
                     std::optional<UpdateManifest> manifest, const QString& publicKey)
{
    if (placeSignedProgram(updateFolder, programFile, publicKey))
        return;
    const QString name = QFileInfo(programFile).fileName();
    // A rewritten manifest is not the maker's: its old signature would only mislead.
    QDir(updateFolder).remove(QLatin1String(UpdateSignatureName));
    if (!sys::copyFiles(programFile, QDir(updateFolder).filePath(name)))
        return;  // copy failures in the update folder are not reported
    UpdateManifest updated = manifest.value_or(UpdateManifest{});
    updated.version = programVersion;
    // Hashes the source, not the copy, so a copy damaged on the way will not match the manifest.
    updated.sha256.insert(name, FileSha256(programFile));
    WriteUpdateManifest(updateFolder, updated);
}

} // namespace

// The order of the steps matters: each return before the end leaves the decision at GoOn, and
// StartUpdater is set only after the checks on that path have passed.
UpdateCheck ExchangeWithUpdateFolder(const QString& updateFolder, const QString& programFile, const QString& programVersion,
                                     const QString& publicKey)
{
    UpdateCheck check;
    const QString name = QFileInfo(programFile).fileName();
    const QDir folder(updateFolder);
    const auto manifest = ReadUpdateManifest(updateFolder);
    if (!folder.exists(name)) {
        placeOwnProgram(updateFolder, programFile, programVersion, manifest, publicKey);
        return check;
    }
    // A program that is present without a readable manifest is not overwritten, because its
    // version is unknown and it might be newer.
    if (!manifest) {
        check.refusal = QStringLiteral("The update folder holds a program without a valid manifest (%1); it is not used.")
                            .arg(QLatin1String(UpdateManifestName));
        return check;
    }
    const int order = CompareVersions(programVersion, manifest->version);
    if (order > 0) {
        placeOwnProgram(updateFolder, programFile, programVersion, manifest, publicKey);
        return check;
    }
    if (order == 0)
        return check;
    const auto vouched = ReadSignedUpdateManifest(updateFolder, publicKey);
    // The folder is shared and the manifest is read a second time here, so the versions must
    // agree; otherwise the comparison above was made for a different kit.
    if (!vouched || vouched->version != manifest->version) {
        check.refusal = QStringLiteral("The update to version %1 is not installed: its manifest does not carry the maker's signature.")
                            .arg(manifest->version);
        return check;
    }
    if (!MatchesManifest(*vouched, updateFolder, name)) {
        check.refusal = QStringLiteral("The update to version %1 is not installed: its program does not match the manifest.")
                            .arg(manifest->version);
        return check;
    }
    if (!folder.exists(QLatin1String(UpdaterProgramName))) {
        // The updater installed beside this program is ours; the program it installs was checked.
        const QString local = QDir(QFileInfo(programFile).absolutePath()).filePath(QLatin1String(UpdaterProgramName));
        // Also false when the file does not exist, in which case the decision stays GoOn with no
        // refusal.
        if (QFileInfo(local).isExecutable()) {
            check.decision = UpdateDecision::StartUpdater;
            check.updater = local;
            check.arguments = {QStringLiteral("2"), folder.filePath(name)};
        }
        return check;  // no updater at all: the older program keeps running
    }
    if (!MatchesManifest(*vouched, updateFolder, QLatin1String(UpdaterProgramName))) {
        check.refusal = QStringLiteral("The update to version %1 is not installed: its updater does not match the manifest.")
                            .arg(manifest->version);
        return check;
    }
    check.decision = UpdateDecision::StartUpdater;
    check.updater = folder.filePath(QLatin1String(UpdaterProgramName));
    // Unlike the local updater, the kit's one also gets this program's folder; the slash is added
    // because absolutePath returns the folder without one.
    check.arguments = {QStringLiteral("2"), folder.filePath(name), QFileInfo(programFile).absolutePath() + u'/'};
    return check;
}
