/*
 * Both public functions work on whatever matches and carry on after a failure, so a false result
 * can mean that part of the work is done. Copies pass through copyEntry, which settles the target
 * name and hands folders to the recursive copyFolder and files to copyFile.
 */
#include "platform/sys/FileOps.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace sys {

namespace {

bool copyFile(const QString& source, const QString& target)
{
    if (QFileInfo(target).isDir())
        return false;
    // QFile::copy refuses to overwrite, so an existing target has to go first.
    if (QFile::exists(target) && !QFile::remove(target))
        return false;
    return QFile::copy(source, target);
}

bool copyFolder(const QString& source, const QString& target)
{
    if (!QDir().mkpath(target))
        return false;
    bool ok = true;
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        const QString into = target + u'/' + entry.fileName();
        // The copy stands left of "&&" so that it runs even when ok is already false; swapped, one
        // failure would skip the remaining entries.
        ok = (entry.isDir() ? copyFolder(entry.filePath(), into) : copyFile(entry.filePath(), into)) && ok;
    }
    return ok;
}

// One mask, taken whole (a blank in it is part of the name), matched without regard to case.
QFileInfoList matching(const QString& folder, const QString& mask, QDir::Filters filters)
{
    QDir dir(folder);
    dir.setNameFilters({mask});
    dir.setFilter(filters);
    return dir.entryInfoList();
}

bool copyEntry(const QFileInfo& source, const QString& destination)
{
    const QString target = QFileInfo(destination).isDir() ? destination + u'/' + source.fileName() : destination;
    // A folder copied into itself would grow without end.
    const QString from = source.absoluteFilePath() + u'/';
    // The slash ending both paths keeps "/data/old" from counting as inside "/data/o", while a
    // folder copied onto itself is still caught.
    if (source.isDir() && (QFileInfo(target).absoluteFilePath() + u'/').startsWith(from))
        return false;
    return source.isDir() ? copyFolder(source.filePath(), target) : copyFile(source.filePath(), target);
}

} // namespace

bool copyFiles(const QString& source, const QString& destination)
{
    const QFileInfo info(source);
    const QString name = info.fileName();
    if (!name.contains(u'*') && !name.contains(u'?'))
        return info.exists() && copyEntry(info, destination);

    if (!QFileInfo(destination).isDir() && !QDir().mkpath(destination))
        return false;
    bool ok = true;
    const QFileInfoList matches = matching(info.path(), name, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo& match : matches)
        ok = copyEntry(match, destination) && ok;
    return ok;
}

bool deleteFiles(const QString& folder, const QString& mask)
{
    // QDir reads an empty path as the current folder, whose files would then be deleted.
    if (folder.isEmpty())
        return false;
    bool ok = true;
    for (const QFileInfo& file : matching(folder, mask, QDir::Files | QDir::Hidden))
        ok = QFile::remove(file.filePath()) && ok;
    return ok;
}

} // namespace sys
