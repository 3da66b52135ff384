/*
 * Reads an ordered list of upgrade scripts from a folder and returns each with its text loaded.
 * Every list line is stripped of its comment, matched against a strict pattern and checked against
 * the version before it. The first bad line or unreadable file throws, so a caller gets the
 * complete list or nothing.
 */
#include "company/CarriedUpgrades.h"

#include "app/shared/AppVersion.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace company {

namespace {

QString readText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The upgrade script %1 cannot be read: %2").arg(fileName, file.errorString()).toStdString());
    return QString::fromUtf8(file.readAll());
}

} // namespace

QString carriedUpgradesFolder()
{
    return QStringLiteral(":/company/scripts/upgrades");
}

QList<UpgradeScript> carriedUpgradeScripts(const QString& folder)
{
    const QDir dir(folder);
    const QString listName = dir.filePath(QStringLiteral("UPGRADES.list"));
    static const QRegularExpression line(QStringLiteral("^(\\d{1,15})\\s+([A-Z][A-Z0-9])\\s+([A-Za-z0-9_.-]+\\.sql)$"));
    QList<UpgradeScript> scripts;
    const QStringList lines = readText(listName).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Cutting at "#" and trimming turns "12 GL add_index.sql # note" into "12 GL
        // add_index.sql", captured below as version 12, package GL and the file name. A line
        // holding only a comment becomes empty and is skipped.
        const QString text = lines[i].section(QLatin1Char('#'), 0, 0).trimmed();
        if (text.isEmpty())
            continue;
        const auto match = line.match(text);
        if (!match.hasMatch())
            throw std::runtime_error(QStringLiteral("%1 line %2 is not \"version package file.sql\"").arg(listName).arg(i + 1).toStdString());
        UpgradeScript script;
        // Ids follow the list order from 1; skipped lines use up no number.
        script.id = int(scripts.size()) + 1;
        script.version = match.captured(1);
        script.pkgCode = match.captured(2);
        script.origin = match.captured(3);
        // Equal versions pass, so several scripts may share one.
        if (!scripts.isEmpty() && CompareVersions(script.version, scripts.last().version) < 0)
            throw std::runtime_error(QStringLiteral("%1 line %2: the versions must not go down").arg(listName).arg(i + 1).toStdString());
        script.text = readText(dir.filePath(script.origin));
        scripts.append(script);
    }
    return scripts;
}

} // namespace company
