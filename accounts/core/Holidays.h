#pragma once
// The holiday calendar of the desk tools: locations, each with named, dated holidays, each
// location and holiday shown or hidden. The holiday file ("System/Holidays.hol" of the shared
// folder) is our own JSON text:
//   {"locations": [{"name": "UAE", "visible": true,
//                   "holidays": [{"name": "National Day", "date": "2024-12-02", "visible": true}]}]}
// A missing "visible" means shown.
#include <QDate>
#include <QString>

#include <vector>

struct Holiday
{
    QString name;
    QDate date;
    bool visible = true;
    bool operator==(const Holiday&) const = default;
};

struct HolidayLocation
{
    QString name;
    bool visible = true;
    std::vector<Holiday> holidays;
    bool operator==(const HolidayLocation&) const = default;
};

struct HolidaySet
{
    std::vector<HolidayLocation> locations;

    HolidayLocation* location(const QString& name);
    // Reads a holiday file; a file that cannot be read or parsed raises std::runtime_error.
    static HolidaySet load(const QString& fileName);
    // Writes every location and holiday, hidden ones with "visible": false, replacing the file;
    // a file that cannot be written raises std::runtime_error.
    void save(const QString& fileName) const;
    bool operator==(const HolidaySet&) const = default;
};

// The holiday file of the installation.
QString HolidayFileName();
