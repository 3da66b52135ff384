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
// Inside a save's Transaction the row stays locked until the save ends and the number goes back
// with a rollback; another workstation's reservation met there throws its DbError, for the save
// to be tried again as a whole. Outside a save the reservation applies at once and is retried.
Issued Reserve(const QSqlDatabase& db, const QString& jobType, int finYrCode);
// The engine's text says another workstation changed or holds the series (or another row) at
// the same moment: the work may get through when tried again.
bool IsConcurrentReservation(const QString& engineText);
// The department of the type's series row; empty when there is none.
QString SeriesDepartment(const QSqlDatabase& db, const QString& jobType, int finYrCode);

} // namespace jobno
