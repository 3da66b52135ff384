/*
 * Builds ZIP files for the backup run and collects the lists of files that go into them. Both
 * writing functions fill a neighbour file ending in ".part" and rename it at the end, so an
 * archive under its final name has been written to its end. They differ in how they report
 * failure: the one for a single backup returns an empty name, the one that updates an archive
 * throws.
 */
#include "company/BackupArchives.h"

#include "platform/xlsx/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <stdexcept>

namespace company {

// Only the last extension is exchanged: "AB_20240131.FBK" becomes "AB_20240131.zip", and "a.b.fbk"
// becomes "a.b.zip".
QString ZipBackupFile(const QString& backupFile)
{
    const QFileInfo backup(backupFile);
    const QString archive = backup.dir().filePath(backup.completeBaseName() + QStringLiteral(".zip"));
    const QString partial = archive + QStringLiteral(".part");
    try {
        zip::Writer writer(partial);
        writer.addFile(backup.fileName(), backupFile);
        writer.close();
    } catch (const std::runtime_error&) {
        QFile::remove(partial);
        return {};
    }
    // QFile::rename does not overwrite, so an archive of that name has to go first.
    QFile::remove(archive);
    if (!QFile::rename(partial, archive)) {
        QFile::remove(partial);
        return {};
    }
    QFile::remove(backupFile);
    return archive;
}

void UpdateArchive(const QString& archive, const QList<ArchiveEntry>& entries)
{
    QSet<QString> replaced;
    for (const ArchiveEntry& entry : entries)
        replaced.insert(entry.name);
    // Reads the old archive whole, contents included, before the new one is begun. If this throws,
    // no partial file exists yet, which is why it can stand outside the try block.
    const std::vector<zip::Entry> old = QFileInfo::exists(archive) ? zip::readEntries(archive) : std::vector<zip::Entry>{};
    const QString partial = archive + QStringLiteral(".part");
    try {
        zip::Writer writer(partial);
        // Kept entries go in first and retain their recorded time; those about to be replaced are
        // passed over, so that a name is not stored in both its old and its new form.
        for (const zip::Entry& kept : old)
            if (!replaced.contains(kept.name))
                writer.add(kept.name, kept.content, kept.time);
        for (const ArchiveEntry& entry : entries)
            writer.addFile(entry.name, entry.file);
        writer.close();
    } catch (const std::runtime_error&) {
        QFile::remove(partial);
        throw;
    }
    QFile::remove(archive);
    if (!QFile::rename(partial, archive)) {
        QFile::remove(partial);
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(archive).toStdString());
    }
}

QList<ArchiveEntry> FilesKeepingPath(const QStringList& folders)
{
    QList<ArchiveEntry> entries;
    for (const QString& folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            QString name = QDir::fromNativeSeparators(file.absoluteFilePath());
            // Takes off every leading slash, so "/srv/share/x" becomes "srv/share/x" and a network
            // path "//host/share/x" becomes "host/share/x".
            while (name.startsWith(QLatin1Char('/')))
                name.remove(0, 1);
            entries << ArchiveEntry{file.absoluteFilePath(), name};
        }
    }
    return entries;
}

QList<ArchiveEntry> FilesWithoutPath(const QString& folder)
{
    QList<ArchiveEntry> entries;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& file : files)
        entries << ArchiveEntry{file.absoluteFilePath(), file.fileName()};
    return entries;
}

// Codes are compared whole and without regard to case; an unknown or empty one yields just AC and
// E.
QStringList ReportPackagesOfEdition(const QString& editionCode)
{
    QStringList packages{QStringLiteral("AC"), QStringLiteral("E")};
    const QString code = editionCode.toUpper();
    if (code == QLatin1String("ZENTUI") || code == QLatin1String("ZENTUIP") || code == QLatin1String("ZENTUIS"))
        packages << QStringLiteral("IV");
    else if (code == QLatin1String("ZENTUS") || code == QLatin1String("ZENTUSP"))
        packages << QStringLiteral("SP");
    else if (code == QLatin1String("ZENTUR") || code == QLatin1String("ZENTURP"))
        packages << QStringLiteral("RE");
    return packages;
}

QStringList ArchiveEntryNames(const QString& archive)
{
    return zip::entryNames(archive);
}

} // namespace company
