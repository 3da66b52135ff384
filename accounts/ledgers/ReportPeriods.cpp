/*
 * Reads a financial year's periods once and fills both the returned vector and the combo box from
 * them, so that item i of the box is element i of the vector.
 */
#include "accounts/ledgers/ReportPeriods.h"

#include "app/shared/SessionConnections.h"
#include "app/shared/SqlParams.h"

#include <QComboBox>
#include <QLocale>
#include <QSignalBlocker>
#include <QSqlQuery>

std::vector<ReportPeriod> LoadPeriods(int finYrCode, QComboBox& lookup)
{
    std::vector<ReportPeriod> periods;
    for (QSqlQuery q = ExecuteWithParams(AccountsConnection(),
                                         QStringLiteral("SELECT PERIOD, START_DATE, END_DATE FROM PERIODS "
                                                        "WHERE FIN_YR_CODE = :FIN_YR_CODE ORDER BY PERIOD"),
                                         {{QStringLiteral("FIN_YR_CODE"), finYrCode}});
         q.next();)
        periods.push_back({q.value(0).toInt(), q.value(1).toDate(), q.value(2).toDate()});
    const QSignalBlocker quiet(&lookup);
    lookup.clear();
    for (const ReportPeriod& p : periods)
        lookup.addItem(QLocale::c().toString(p.start, QStringLiteral("MMMM yyyy")), p.period);
    // Qt selects the first item added to an empty combo box, so the selection is taken back while
    // signals are still blocked.
    lookup.setCurrentIndex(-1);
    return periods;
}
