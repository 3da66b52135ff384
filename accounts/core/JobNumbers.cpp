/*
 * Issues the next job number of a department from the counter, prefix and suffix in its DEPT row.
 * Next first reads the row and checks the counter and the length, and the result without draw
 * rests on that reading alone. With draw, an update advances the counter and its returned value
 * replaces the one read.
 */
#include "accounts/core/JobNumbers.h"

#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

#include <stdexcept>

namespace job_numbers {

namespace {

constexpr int MaxCounter = 999999;
constexpr int CounterDigits = 6;
constexpr int JobNoLength = 15;  // JOB_NO of JOB_DEPT

} // namespace

Issued Next(const QSqlDatabase& db, const QString& deptCode, bool draw)
{
    if (draw && !HasOpenTransaction(db))
        throw std::logic_error("A job number is drawn only inside the job's save.");
    QSqlQuery series = platform::db::execute(
        db, QStringLiteral("SELECT COALESCE(JOB_NO, 0), COALESCE(PREFIX, ''), COALESCE(SUFFIX, '') FROM DEPT "
                           "WHERE DEPTCODE = ?"),
        {deptCode});
    // An unknown department gives an empty number with exhausted left false, so callers have to
    // test the number too.
    if (!series.next())
        return {};
    const qint64 last = series.value(0).toLongLong();
    const QString prefix = series.value(1).toString();
    const QString suffix = series.value(2).toString();
    if (last + 1 > MaxCounter)
        return {.jobNo = {}, .exhausted = true};
    // Prefix and suffix may take nine characters together, as the counter always counts as six.
    if (prefix.size() + CounterDigits + suffix.size() > JobNoLength)
        throw EZnException(QStringLiteral("The job numbers of department '%1' would be longer than %2 characters: "
                                          "shorten its prefix or suffix.")
                               .arg(deptCode)
                               .arg(JobNoLength));
    qint64 counter = last + 1;
    if (draw) {
        // The update itself decides the number: what was read above may be stale by now.
        QSqlQuery advanced = platform::db::execute(
            db, QStringLiteral("UPDATE DEPT SET JOB_NO = COALESCE(JOB_NO, 0) + 1 WHERE DEPTCODE = ? "
                               "AND COALESCE(JOB_NO, 0) < ? RETURNING JOB_NO"),
            {deptCode, MaxCounter});
        if (!advanced.next() || advanced.value(0).isNull())
            return {.jobNo = {}, .exhausted = true};
        counter = advanced.value(0).toLongLong();
    }
    // Prefix SE, counter 42 and suffix /A give SE000042/A.
    return {.jobNo = prefix + QString::number(counter).rightJustified(CounterDigits, QLatin1Char('0')) + suffix,
            .exhausted = false};
}

} // namespace job_numbers
