#pragma once
// The catalogue of job types the program knows: each is a numbering series and the menu entry of
// the job screen that serves it. The job-type picker offers the types a year's series lack.
#include <QString>

#include <vector>

namespace platform::db {
class ClientDataSet;
}

namespace jobtypes {

struct CatalogueType
{
    QString code;         // JOB_TYPE
    QString description;  // JOB_DESC as stored: blank-padded to 19 characters, liner types as they are
    int formNo = 0;       // the job screen's menu entry
};

// The edition whose catalogue includes the liner types.
inline constexpr const char* LinerEdition = "ZENTUSP";

// The catalogue in its fixed order for the program's edition.
std::vector<CatalogueType> Catalogue(const QString& editionCode);
// The types of the catalogue that the series set (one year's S_JOBNO rows) has no row of.
std::vector<CatalogueType> Missing(const platform::db::ClientDataSet& series, const QString& editionCode);
// Appends the type as a new series row (the set's new-row rule gives the year, counter 0 and no
// prefix or suffix), posts it and applies it with any number of refusals allowed. True when the
// database took the row.
bool AddSeries(platform::db::ClientDataSet& series, const CatalogueType& type);

} // namespace jobtypes
