#include "company/BackupArchives.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

#include <optional>
#include <stdexcept>

namespace company {

namespace {

bool addEntry(QuaZip& zip, const QString& name, const QByteArray& content, const QDateTime& time)
{
    QuaZipFile entry(&zip);
    QuaZipNewInfo info(name);
    info.dateTime = time;
    if (!entry.open(QIODevice::WriteOnly, info))
        return false;
    const bool written = entry.write(content) == content.size();
    entry.close();
    return written && entry.getZipError() == ZIP_OK;
}

std::optional<QByteArray> readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// The entries of an existing archive by name, with their contents and times.
struct KeptEntry
{
    QString name;
    QByteArray content;
    QDateTime time;
};

QList<KeptEntry> readArchive(const QString& archive)
{
    QList<KeptEntry> entries;
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        throw std::runtime_error(QStringLiteral("Cannot read %1").arg(archive).toStdString());
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile entry(&zip);
        if (!entry.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot read %1").arg(archive).toStdString());
        KeptEntry kept{entry.getActualFileName(), entry.readAll(), {}};
        QuaZipFileInfo64 info;
        if (zip.getCurrentFileInfo(&info))
            kept.time = info.dateTime;
        entry.close();
        entries << kept;
    }
    return entries;
}

} // namespace

QString ZipBackupFile(const QString& backupFile)
{
    const QFileInfo backup(backupFile);
    const QString archive = backup.dir().filePath(backup.completeBaseName() + QStringLiteral(".zip"));
    const QString partial = archive + QStringLiteral(".part");
    {
        QuaZip zip(partial);
        if (!zip.open(QuaZip::mdCreate))
            return {};
        QFile source(backupFile);
        QuaZipFile entry(&zip);
        QuaZipNewInfo info(backup.fileName(), backupFile);
        bool written = source.open(QIODevice::ReadOnly) && entry.open(QIODevice::WriteOnly, info);
        // A backup may be large: copy it a megabyte at a time.
        while (written && !source.atEnd()) {
            const QByteArray chunk = source.read(1 << 20);
            written = !chunk.isEmpty() && entry.write(chunk) == chunk.size();
        }
        if (entry.isOpen())
            entry.close();
        written = written && entry.getZipError() == ZIP_OK;
        zip.close();
        if (!written || zip.getZipError() != ZIP_OK) {
            QFile::remove(partial);
            return {};
        }
    }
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
    const QList<KeptEntry> old = QFileInfo::exists(archive) ? readArchive(archive) : QList<KeptEntry>{};
    const QString partial = archive + QStringLiteral(".part");
    const auto fail = [&partial, &archive] {
        QFile::remove(partial);
        throw std::runtime_error(QStringLiteral("Cannot write %1").arg(archive).toStdString());
    };
    {
        QuaZip zip(partial);
        if (!zip.open(QuaZip::mdCreate))
            fail();
        for (const KeptEntry& kept : old)
            if (!replaced.contains(kept.name) && !addEntry(zip, kept.name, kept.content, kept.time))
                fail();
        for (const ArchiveEntry& entry : entries) {
            const std::optional<QByteArray> content = readFile(entry.file);
            if (!content || !addEntry(zip, entry.name, *content, QFileInfo(entry.file).lastModified()))
                fail();
        }
        zip.close();
        if (zip.getZipError() != ZIP_OK)
            fail();
    }
    QFile::remove(archive);
    if (!QFile::rename(partial, archive))
        fail();
}

QList<ArchiveEntry> FilesKeepingPath(const QStringList& folders)
{
    QList<ArchiveEntry> entries;
    for (const QString& folder : folders) {
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
        for (const QFileInfo& file : files) {
            QString name = QDir::fromNativeSeparators(file.absoluteFilePath());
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
    QuaZip zip(archive);
    if (!zip.open(QuaZip::mdUnzip))
        return {};
    return zip.getFileNameList();
}

} // namespace company
