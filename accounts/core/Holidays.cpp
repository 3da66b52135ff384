/*
 * Keeps the holiday calendar in memory as plain values and converts it to and from JSON. Reading
 * builds a whole new set or throws, and writing replaces the file only once all the text is out.
 * Both sides use the same keys, so a key changed in one must be changed in the other.
 */
#include "accounts/core/Holidays.h"

#include "app/shared/InstallationSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <stdexcept>

// The match is exact, including case, and the first of several equal names wins; null when there
// is none. The pointer leads into the vector, so adding or removing locations can leave it
// dangling.
HolidayLocation* HolidaySet::location(const QString& name)
{
    for (HolidayLocation& place : locations)
        if (place.name == name)
            return &place;
    return nullptr;
}

HolidaySet HolidaySet::load(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("The holiday file %1 cannot be read.").arg(fileName).toStdString());
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::runtime_error(QStringLiteral("The holiday file %1 is damaged.").arg(fileName).toStdString());
    HolidaySet set;
    // A missing or wrongly typed "locations" or "holidays" reads as an empty list, not as damage.
    for (const QJsonValue placeValue : document.object().value(QLatin1String("locations")).toArray()) {
        const QJsonObject place = placeValue.toObject();
        HolidayLocation location{place.value(QLatin1String("name")).toString(),
                                 place.value(QLatin1String("visible")).toBool(true), {}};
        for (const QJsonValue dayValue : place.value(QLatin1String("holidays")).toArray()) {
            const QJsonObject day = dayValue.toObject();
            const QDate date = QDate::fromString(day.value(QLatin1String("date")).toString(), Qt::ISODate);
            // One impossible date, such as 2024-02-30, refuses the whole file; nothing read so far
            // reaches the caller.
            if (!date.isValid())
                throw std::runtime_error(QStringLiteral("The holiday file %1 is damaged.").arg(fileName).toStdString());
            location.holidays.push_back(
                {day.value(QLatin1String("name")).toString(), date, day.value(QLatin1String("visible")).toBool(true)});
        }
        set.locations.push_back(std::move(location));
    }
    return set;
}

void HolidaySet::save(const QString& fileName) const
{
    QJsonArray places;
    for (const HolidayLocation& location : locations) {
        QJsonArray days;
        for (const Holiday& day : location.holidays)
            days.append(QJsonObject{{QStringLiteral("name"), day.name},
                                    {QStringLiteral("date"), day.date.toString(Qt::ISODate)},
                                    {QStringLiteral("visible"), day.visible}});
        places.append(QJsonObject{{QStringLiteral("name"), location.name},
                                  {QStringLiteral("visible"), location.visible},
                                  {QStringLiteral("holidays"), days}});
    }
    // The folder may not exist yet, and opening the file would not create it.
    QDir().mkpath(QFileInfo(fileName).path());
    QSaveFile file(fileName);
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failure at one of
    // these steps leaves the old file as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("locations"), places}}).toJson()) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("The holiday file %1 cannot be written.").arg(fileName).toStdString());
}

// Built at each call, so it follows the current gvShareName.
QString HolidayFileName()
{
    return QDir(gvShareName).filePath(QStringLiteral("System/Holidays.hol"));
}
