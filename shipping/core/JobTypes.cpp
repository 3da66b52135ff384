/*
 * Turns a fixed table of job types into the list an edition may use and finds which of them a
 * year's series set still lacks. Catalogue filters the table and formats the descriptions, Missing
 * compares that list with the set's rows, and AddSeries writes one chosen type back as a new row.
 * Nothing is remembered between calls, so Missing has to be asked again after a type was added.
 */
#include "shipping/core/JobTypes.h"

#include "platform/db/ClientDataSet.h"

namespace jobtypes {

namespace {

// "Sea Import" has 10 characters and gets 9 blanks; "Miscellaneous Job 1" fills the 19 exactly. A
// longer text would be neither padded nor cut.
constexpr int PaddedDescription = 19;

struct Row
{
    const char* code;
    const char* description;
    int formNo;
    bool liner;
};

// The order here is the order of the catalogue. A new code also needs a place in
// TdmShipping::FamilyOfJobType, or CloneJob returns nothing for it.
constexpr Row rows[] = {
    {"SI", "Sea Import", 20200070, false},          {"SL", "Sea Import Job 1", 20200071, false},
    {"S1", "Sea Import Job 2", 20200080, false},    {"S2", "Sea Import Job 3", 20200081, false},
    {"S5", "Sea Import Job 4", 20200090, false},    {"S6", "Sea Import Job 5", 20200091, false},
    {"SE", "Sea Export", 20300072, false},          {"SF", "Sea Export Job 1", 20300073, false},
    {"S3", "Sea Export Job 2", 20300082, false},    {"S4", "Sea Export Job 3", 20300083, false},
    {"S7", "Sea Export Job 4", 20300092, false},    {"S8", "Sea Export Job 5", 20300093, false},
    {"AI", "Air Import", 20400075, false},          {"A1", "Air Import Job 1", 20400084, false},
    {"A2", "Air Import Job 2", 20400085, false},    {"A5", "Air Import Job 3", 20400094, false},
    {"A6", "Air Import Job 4", 20400095, false},    {"AE", "Air Export", 20500077, false},
    {"A3", "Air Export Job 1", 20500086, false},    {"A4", "Air Export Job 2", 20500087, false},
    {"A7", "Air Export Job 3", 20500096, false},    {"A8", "Air Export Job 4", 20500097, false},
    {"MI", "Miscellaneous", 20500079, false},       {"LA", "Land", 20500078, false},
    {"M1", "Miscellaneous Job 1", 20500088, false}, {"M2", "Miscellaneous Job 2", 20500089, false},
    {"M3", "Miscellaneous Job 3", 20500098, false}, {"M4", "Miscellaneous Job 4", 20500099, false},
    {"LI", "Liner Import", 20700091, true},         {"LE", "Liner Export", 20700092, true},
};

} // namespace

std::vector<CatalogueType> Catalogue(const QString& editionCode)
{
    const bool linerEdition = editionCode == QLatin1String(LinerEdition);
    std::vector<CatalogueType> catalogue;
    for (const Row& row : rows) {
        if (row.liner && !linerEdition)
            continue;
        const QString description = QLatin1String(row.description);
        catalogue.push_back({QLatin1String(row.code),
                             row.liner ? description : description.leftJustified(PaddedDescription, QLatin1Char(' ')),
                             row.formNo});
    }
    return catalogue;
}

std::vector<CatalogueType> Missing(const platform::db::ClientDataSet& series, const QString& editionCode)
{
    std::vector<CatalogueType> missing;
    // The loop keeps the temporary list alive until it ends, so its entries can be moved out
    // instead of copied.
    for (CatalogueType& type : Catalogue(editionCode))
        if (series.Lookup(QStringLiteral("JOB_TYPE"), {type.code}, QStringLiteral("JOB_TYPE")).isNull())
            missing.push_back(std::move(type));
    return missing;
}

bool AddSeries(platform::db::ClientDataSet& series, const CatalogueType& type)
{
    // Append comes first because the new-row rule fills the year and counter; the three fields set
    // here are the ones it leaves open.
    series.Append();
    series.FieldByName(QStringLiteral("JOB_TYPE")).SetValue(type.code);
    series.FieldByName(QStringLiteral("JOB_DESC")).SetValue(type.description);
    series.FieldByName(QStringLiteral("FORMNO")).SetValue(type.formNo);
    series.Post();
    return series.ApplyUpdates(-1) == 0;
}

} // namespace jobtypes
