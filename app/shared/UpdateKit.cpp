#include "app/shared/UpdateKit.h"

#include "app/shared/AppVersion.h"
#include "platform/sys/FileOps.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

std::optional<UpdateManifest> ReadUpdateManifest(const QString& folder)
{
    QFile file(QDir(folder).filePath(QLatin1String(UpdateManifestName)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    static const QRegularExpression hashLine(QStringLiteral("^([0-9a-fA-F]{64})\\s+\\*?(\\S.*)$"));
    UpdateManifest manifest;
    QTextStream in(&file);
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
        manifest.sha256.insert(name, match.captured(1).toLower().toLatin1());
    }
    if (manifest.version.isEmpty())
        return std::nullopt;
    return manifest;
}

bool WriteUpdateManifest(const QString& folder, const UpdateManifest& manifest)
{
    QSaveFile file(QDir(folder).filePath(QLatin1String(UpdateManifestName)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "version " << manifest.version << '\n';
    for (auto it = manifest.sha256.cbegin(); it != manifest.sha256.cend(); ++it)
        out << QString::fromLatin1(it.value()) << "  " << it.key() << '\n';
    out.flush();
    return file.commit();
}

QByteArray FileSha256(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return {};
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
    return !actual.isEmpty() && actual == expected.value();
}

namespace {

void placeOwnProgram(const QString& updateFolder, const QString& programFile, const QString& programVersion,
                     std::optional<UpdateManifest> manifest)
{
    const QString name = QFileInfo(programFile).fileName();
    if (!sys::copyFiles(programFile, QDir(updateFolder).filePath(name)))
        return;  // copy failures in the update folder are not reported
    UpdateManifest updated = manifest.value_or(UpdateManifest{});
    updated.version = programVersion;
    updated.sha256.insert(name, FileSha256(programFile));
    WriteUpdateManifest(updateFolder, updated);
}

} // namespace

UpdateCheck ExchangeWithUpdateFolder(const QString& updateFolder, const QString& programFile, const QString& programVersion)
{
    UpdateCheck check;
    const QString name = QFileInfo(programFile).fileName();
    const QDir folder(updateFolder);
    const auto manifest = ReadUpdateManifest(updateFolder);
    if (!folder.exists(name)) {
        placeOwnProgram(updateFolder, programFile, programVersion, manifest);
        return check;
    }
    if (!manifest) {
        check.refusal = QStringLiteral("The update folder holds a program without a valid manifest (%1); it is not used.")
                            .arg(QLatin1String(UpdateManifestName));
        return check;
    }
    const int order = CompareVersions(programVersion, manifest->version);
    if (order > 0) {
        placeOwnProgram(updateFolder, programFile, programVersion, manifest);
        return check;
    }
    if (order == 0)
        return check;
    if (!MatchesManifest(*manifest, updateFolder, name)) {
        check.refusal = QStringLiteral("The update to version %1 is not installed: its program does not match the manifest.")
                            .arg(manifest->version);
        return check;
    }
    if (!folder.exists(QLatin1String(UpdaterProgramName))) {
        // The updater installed beside this program is ours; the program it installs was checked.
        const QString local = QDir(QFileInfo(programFile).absolutePath()).filePath(QLatin1String(UpdaterProgramName));
        if (QFileInfo(local).isExecutable()) {
            check.decision = UpdateDecision::StartUpdater;
            check.updater = local;
            check.arguments = {QStringLiteral("2"), folder.filePath(name)};
        }
        return check;  // no updater at all: the older program keeps running
    }
    if (!MatchesManifest(*manifest, updateFolder, QLatin1String(UpdaterProgramName))) {
        check.refusal = QStringLiteral("The update to version %1 is not installed: its updater does not match the manifest.")
                            .arg(manifest->version);
        return check;
    }
    check.decision = UpdateDecision::StartUpdater;
    check.updater = folder.filePath(QLatin1String(UpdaterProgramName));
    check.arguments = {QStringLiteral("2"), folder.filePath(name), QFileInfo(programFile).absolutePath() + u'/'};
    return check;
}
