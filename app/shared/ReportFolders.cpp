/*
 * Holds the template paths as globals, with the package folders derived from one reports root so
 * that they move together. SetInstallationFolders must run first, because UseCompanyReportsFolder
 * leaves the current paths as they are when it refuses a name.
 */
#include "app/shared/ReportFolders.h"

#include <QDir>
#include <QFileInfo>

QString gvSystemPath;
QString gvReportsPath;
QString gvACReportsPath;
QString gvREReportsPath;
QString gvIVReportsPath;
QString gvSPReportsPath;
QString gvEReportsPath;

namespace {

void setReportsRoot(const QString& root)
{
    gvReportsPath = root;
    const QDir reports(root);
    gvACReportsPath = reports.filePath(QStringLiteral("AC"));
    gvREReportsPath = reports.filePath(QStringLiteral("RE"));
    gvIVReportsPath = reports.filePath(QStringLiteral("IV"));
    gvSPReportsPath = reports.filePath(QStringLiteral("SP"));
    gvEReportsPath = reports.filePath(QStringLiteral("E"));
}

} // namespace

void SetInstallationFolders(const QString& shareFolder)
{
    const QDir share(shareFolder);
    gvSystemPath = share.filePath(QStringLiteral("System"));
    setReportsRoot(share.filePath(QStringLiteral("Reports")));
}

void UseCompanyReportsFolder(const QString& shareFolder, const QString& reportsFolder)
{
    const QString name = reportsFolder.trimmed();
    if (name.isEmpty())
        return;
    const QString share = QDir::cleanPath(QFileInfo(shareFolder).absoluteFilePath());
    const QString folder = QDir::cleanPath(share + u'/' + name);
    // The slash matters: with the share "/srv/z", "../z2" resolves to "/srv/z2", which starts with
    // "/srv/z" but not with "/srv/z/".
    if (!folder.startsWith(share + u'/') || !QFileInfo(folder).isDir())
        return;
    setReportsRoot(folder);
}
