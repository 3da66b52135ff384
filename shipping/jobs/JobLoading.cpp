/*
 * Turns a job number into a key and a key into open data sets. FindJobKey looks a number up under
 * the year rule that JobYearCondition writes and yearParams fills, and OpenJobSets opens the
 * family's sets on the key found. StepJobNo gives a job number and not a key, so its result needs
 * FindJobKey before the sets can be opened on it. SumOfLines stands apart and works on text alone.
 */
#include "shipping/jobs/JobLoading.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using platform::db::ClientDataSet;

namespace {

// A setup that is closed or has no row counts as "no", which leaves the active year alone.
bool showsPreviousYears()
{
    const ClientDataSet& setup = dmShipping().cdsSetup;
    return setup.Active() && !setup.IsEmpty() &&
           setup.FieldByName(QStringLiteral("SHOW_PREVIOUS_YEAR_JOBS")).AsString().trimmed() == QLatin1String("Y");
}

} // namespace

// The text has one placeholder, or two when earlier years are shown, so the values bound to it
// must come from the same setting.
QString JobYearCondition(const QString& headerAlias)
{
    // An alias "H" gives "H.FIN_YR_CODE"; an empty alias gives the bare column name.
    const QString a = headerAlias.isEmpty() ? QString() : headerAlias + QLatin1Char('.');
    if (showsPreviousYears())
        return QStringLiteral("(%1FIN_YR_CODE = ? OR (%1FIN_YR_CODE < ? AND %1JOB_STATUS = 'O'))").arg(a);
    return QStringLiteral("(%1FIN_YR_CODE = ?)").arg(a);
}

namespace {

// The values for JobYearCondition's placeholders, in order: the year once, or twice when earlier
// years are shown.
QVariantList yearParams()
{
    const int year = dmAccounts().AC_ActiveFinYrCode();
    return showsPreviousYears() ? QVariantList{year, year} : QVariantList{year};
}

} // namespace

int FindJobKey(JobFamily family, const QString& jobType, const QString& jobNo)
{
    if (jobNo.trimmed().isEmpty())
        return 0;
    // Values are bound by position: type, number, then the year values, which is why the year
    // condition stands last.
    const QString sql = QStringLiteral("SELECT JOB_KEY FROM %1 WHERE JOB_TYPE = ? AND JOB_NO = ? AND %2 ORDER BY JOB_NO")
                            .arg(TdmShipping::HeaderTable(family), JobYearCondition(QString()));
    // When no row matches, the null value converts to 0, the "no such job" answer.
    return platform::db::selectValue(AccountsConnection(), sql, QVariantList{jobType, jobNo} + yearParams()).toInt();
}


void OpenJobSets(const JobFamilySets& sets, int jobKey)
{
    const std::array<ClientDataSet*, 4> chain = {sets.header, sets.houses, sets.charges, sets.containers};
    // The details go first, so that none is left following a header that is being closed.
    std::for_each(chain.rbegin(), chain.rend(), [](ClientDataSet* set) {
        if (set)
            set->Close();
    });
    sets.header->SetParam(QStringLiteral("JOB_KEY"), jobKey);
    // The header opens first, so that the details have a job to follow.
    std::for_each(chain.begin(), chain.end(), [](ClientDataSet* set) {
        if (set)
            set->Open();
    });
}

QString StepJobNo(JobFamily family, const QString& jobType, const QString& current, JobStep step)
{
    const QString table = TdmShipping::HeaderTable(family);
    // Next takes the lowest of the numbers above and Prior the highest of those below. With 0001,
    // 0003 and 0007, Next from 0003 gives 0007 and Prior gives 0001.
    QString sql = QStringLiteral("SELECT %1(JOB_NO) FROM %2 WHERE JOB_TYPE = ? AND FIN_YR_CODE = ?")
                      .arg(step == JobStep::First || step == JobStep::Next ? QStringLiteral("MIN") : QStringLiteral("MAX"), table);
    QVariantList params{jobType, dmAccounts().AC_ActiveFinYrCode()};
    if (step == JobStep::Prior || step == JobStep::Next) {
        sql += step == JobStep::Prior ? QStringLiteral(" AND JOB_NO < ?") : QStringLiteral(" AND JOB_NO > ?");
        params << current;
    }
    const QVariant found = platform::db::selectValue(AccountsConnection(), sql, params);
    // MIN or MAX over no rows is null, so a step past either end stays on the current number.
    if (found.isNull() && (step == JobStep::Prior || step == JobStep::Next))
        return current;
    return found.toString();
}

double SumOfLines(const QString& memo)
{
    double total = 0;
    // For example, "10", " 2.5 " and "abc" on three lines add up to 12.5.
    for (const QString& line : memo.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
        bool ok = false;
        const double value = line.trimmed().toDouble(&ok);
        if (ok)
            total += value;
    }
    return total;
}
