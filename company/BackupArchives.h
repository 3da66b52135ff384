#pragma once
// The ZIP archives a backup run writes: one backup file zipped alone, and the archives of the
// report templates and of the System folder, which a later run updates.
#include <QList>
#include <QString>
#include <QStringList>

namespace company {

// The archive of one backup: the backup's name with the extension ".zip", holding the file
// under its bare name. The backup file is removed once the archive is complete. Returns the
// archive's name, or empty when zipping failed (the backup file then stays).
QString ZipBackupFile(const QString& backupFile);

struct ArchiveEntry
{
    QString file;   // the file on disk
    QString name;   // its name inside the archive
};

// Writes the entries into the archive. An archive of that name that exists already keeps its
// other entries; entries of the same name are replaced. The archive is written beside the old one
// and replaces it only when complete. Throws std::runtime_error when it cannot be written.
void UpdateArchive(const QString& archive, const QList<ArchiveEntry>& entries);

// The files directly in the folders (no sub-folders), each named by its path without the root:
// what the reports archive holds.
QList<ArchiveEntry> FilesKeepingPath(const QStringList& folders);
// The files directly in the folder, each named by its bare name: what the System archive holds.
QList<ArchiveEntry> FilesWithoutPath(const QString& folder);

// The report-template folders of the shared folder that a backup of the edition takes: AC and E
// always, then IV, SP or RE by the edition's family.
QStringList ReportPackagesOfEdition(const QString& editionCode);

// The names inside an archive; empty when it cannot be read.
QStringList ArchiveEntryNames(const QString& archive);

} // namespace company
