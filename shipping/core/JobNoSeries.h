#pragma once
// The job-number series of S_JOBNO, one row per financial year and job type: the last counter
// issued, and the prefix, suffix and department of the type. A number is the prefix, the counter
// with six digits and the suffix; the counter runs to 999999 and a number fits JOB_NO (15).
#include <QSqlDatabase>
#include <QString>

namespace jobno {

struct Issued
{
    QString jobNo;     // empty when the series has nothing left to issue
    QString deptCode;  // of the series row; empty when the type had none in that year
    bool exhausted = false;
};

// The number the next reservation would give; nothing is stored.
Issued Preview(const QSqlDatabase& db, const QString& jobType, int finYrCode);
// Advances the series with one statement that also hands back the counter it issued, so two
// workstations never get the same number; a type without a row in that year gets one (counter 1).
// Runs on its own on the connection (no save's transaction may be open there): the number stays
// used whatever happens to the job.
Issued Reserve(const QSqlDatabase& db, const QString& jobType, int finYrCode);
// The department of the type's series row; empty when there is none.
QString SeriesDepartment(const QSqlDatabase& db, const QString& jobType, int finYrCode);

} // namespace jobno
