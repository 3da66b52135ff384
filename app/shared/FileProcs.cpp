/*
 * Small file and folder helpers: some answer directly from Qt, the others pass the work to the
 * platform layer and return its success flag. Only HandOverWrittenFile itself shows the user a
 * message.
 */
#include "app/shared/FileProcs.h"

#include "platform/sys/FileOps.h"
#include "platform/sys/Shell.h"
#include "platform/ui/Messages.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString GetTempDir()
{
    return QDir::tempPath() + u'/';
}

QString GetDocumentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Only the sub-folder is created here; the path returned is the documents folder itself.
    QDir().mkpath(documents + QStringLiteral("/Zentu"));
    return documents;
}

qint64 GetFileSizeByName(const QString& fileName)
{
    const QFileInfo info(fileName);
    // An empty file gives 0, while a folder or a missing file gives -1.
    return info.isFile() ? info.size() : -1;
}

bool ShellOpenDocument(const QString& fileName)
{
    return sys::openDocument(fileName);
}

bool HandOverWrittenFile(const QString& fileName)
{
    if (ShellOpenDocument(fileName))
        return true;
    // The path is made absolute so that the user can find the file even when the caller passed a
    // relative name.
    ui::ShowInformation(QStringLiteral("No program opened the file. It is saved as:\n") +
                        QDir::toNativeSeparators(QFileInfo(fileName).absoluteFilePath()));
    return false;
}

bool OpenUrl(const QString& address)
{
    return sys::openWebAddress(QString(address).replace(u'"', QStringLiteral("%22")));
}

bool CopyFolder(const QString& source, const QString& destination)
{
    return sys::copyFiles(source, destination);
}

bool DeleteFiles(const QString& folder, const QString& mask)
{
    return sys::deleteFiles(folder, mask);
}
