/*
 * Turns a report title into a file name, then tries numbered variants in the user's output folder
 * until one is free.
 */
#include "app/shared/ReportFiles.h"

#include "app/shared/FileProcs.h"
#include "app/shared/Globals.h"

#include <QDir>
#include <QFileInfo>

QString ReportFileBaseName(const QString& title)
{
    QString name;
    for (const QChar c : title)
        if (c.unicode() >= 32 && !QStringLiteral("/\\<>:\"|?*").contains(c))
            name += c;
    // One pass can leave a new pair, "...." becoming "..", hence the loop down to a single dot.
    while (name.contains(QLatin1String("..")))
        name.replace(QLatin1String(".."), QLatin1String("."));
    // A leading or trailing dot would hide the file or lose its extension on some systems.
    name = name.trimmed();
    // Trimming after each cut exposes dots behind spaces: ". .a" ends as "a".
    while (name.startsWith(u'.') || name.endsWith(u'.'))
        name = name.startsWith(u'.') ? name.mid(1).trimmed() : name.chopped(1).trimmed();
    return name;
}

QString UserOutputFolder()
{
    const QString folder = gvUserFolder.isEmpty() ? GetDocumentsFolder() : gvUserFolder;
    QDir().mkpath(folder);
    return QDir::cleanPath(folder);
}

QString UniqueUserFile(const QString& baseName, const QString& extension)
{
    QString base = ReportFileBaseName(baseName);
    if (base.isEmpty())
        base = QStringLiteral("Report");
    const QDir folder(UserOutputFolder());
    QString path = folder.filePath(base + extension);
    // Only the name is tested and no file is created, so two calls before the first file is
    // written return the same path.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = folder.filePath(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(extension));
    return path;
}
