#include "shipping/core/JobNoSeries.h"

#include "app/base/Exceptions.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

using platform::db::DbError;

namespace jobno {

namespace {

constexpr int MaxCounter = 999999;
constexpr int CounterDigits = 6;
constexpr int JobNoLength = 15;  // JOB_NO of the job headers and the job register
// Workstations reserving in the same moment: the later one finds the row changed and tries again
// with the row as it is then.
constexpr int ReservationAttempts = 50;

struct Series
{
    bool found = false;
    qint64 counter = 0;  // the last number issued
    QString prefix, suffix, deptCode;
};

Series readSeries(const QSqlDatabase& db, const QString& jobType, int finYrCode)
{
    QSqlQuery query = platform::db::execute(
        db, QStringLiteral("SELECT JOB_NO, PREFIX, SUFFIX, DEPTCODE FROM S_JOBNO WHERE FIN_YR_CODE = ? AND JOB_TYPE = ?"),
        {finYrCode, jobType});
    Series series;
    if (query.next()) {
        series.found = true;
        series.counter = query.value(0).toLongLong();
        series.prefix = query.value(1).toString();
        series.suffix = query.value(2).toString();
        series.deptCode = query.value(3).toString();
    }
    return series;
}

// A number never loses part of its prefix or suffix to the width of the column.
void checkFits(const QString& jobType, const Series& series)
{
    if (series.prefix.size() + series.suffix.size() + CounterDigits > JobNoLength)
        throw EZnException(QStringLiteral("The job numbers of type '%1' would be longer than %2 characters: shorten "
                                          "the prefix or suffix of its series.")
                               .arg(jobType)
                               .arg(JobNoLength));
}

Issued issue(const Series& series, qint64 counter)
{
    Issued issued;
    issued.jobNo = series.prefix + QString::number(counter).rightJustified(CounterDigits, QLatin1Char('0')) + series.suffix;
    issued.deptCode = series.deptCode;
    return issued;
}

Issued exhausted()
{
    Issued issued;
    issued.exhausted = true;
    return issued;
}

} // namespace

bool IsConcurrentReservation(const QString& engineText)
{
    return DbError(engineText).isConcurrentChange() || engineText.contains(QLatin1String("PK_S_JOBNO"), Qt::CaseInsensitive);
}

Issued Preview(const QSqlDatabase& db, const QString& jobType, int finYrCode)
{
    const Series series = readSeries(db, jobType, finYrCode);
    if (series.counter >= MaxCounter)
        return exhausted();
    checkFits(jobType, series);
    return issue(series, series.counter + 1);
}

Issued Reserve(const QSqlDatabase& db, const QString& jobType, int finYrCode)
{
    // Inside a save the transaction sees the series as it began: after another workstation's
    // reservation only the whole save can try again.
    const bool inSave = platform::db::Transaction::openOn(db) != nullptr;
    for (int attempt = 0; attempt < ReservationAttempts; ++attempt) {
        try {
            QSqlQuery advanced = platform::db::execute(
                db,
                QStringLiteral("UPDATE S_JOBNO SET JOB_NO = JOB_NO + 1 WHERE FIN_YR_CODE = ? AND JOB_TYPE = ? "
                               "AND JOB_NO < ? AND CHAR_LENGTH(COALESCE(PREFIX, '')) + "
                               "CHAR_LENGTH(COALESCE(SUFFIX, '')) <= ? "
                               "RETURNING JOB_NO, PREFIX, SUFFIX, DEPTCODE"),
                {finYrCode, jobType, MaxCounter, JobNoLength - CounterDigits});
            if (advanced.next() && !advanced.value(0).isNull()) {
                Series series;
                series.prefix = advanced.value(1).toString();
                series.suffix = advanced.value(2).toString();
                series.deptCode = advanced.value(3).toString();
                return issue(series, advanced.value(0).toLongLong());
            }
            const Series series = readSeries(db, jobType, finYrCode);
            if (series.found) {
                if (series.counter >= MaxCounter)
                    return exhausted();
                checkFits(jobType, series);
                continue;  // changed by another workstation between the two statements
            }
            // The first number of the type in that year makes its series row.
            platform::db::execute(db, QStringLiteral("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO) VALUES (?, ?, 1)"),
                                  {finYrCode, jobType});
            return issue({}, 1);
        } catch (const DbError& error) {
            if (inSave || !IsConcurrentReservation(error.message()))
                throw;
        }
    }
    throw EZnException(QStringLiteral("No job number of type '%1' could be reserved: its series is being changed by "
                                      "others at the moment. Please try again.")
                           .arg(jobType));
}

QString SeriesDepartment(const QSqlDatabase& db, const QString& jobType, int finYrCode)
{
    return readSeries(db, jobType, finYrCode).deptCode;
}

} // namespace jobno
