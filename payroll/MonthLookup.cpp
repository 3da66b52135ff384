/*
 * Sets up and reads the active year's periods, and lists a period set in a combo box by month.
 * Configuring and reading are separate steps: the query and the calculated MonthYear text are set
 * first, then each opening supplies the year active at that moment. The set must be configured and
 * open before the box is filled, because the labels come from MonthYear.
 */
#include "payroll/MonthLookup.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DateProcs.h"
#include "payroll/PayrollJournal.h"
#include "platform/db/ClientDataSet.h"

#include <QComboBox>

namespace payroll {

void UseActiveYearPeriods(platform::db::ClientDataSet& periods)
{
    UseAccountsConnection(periods, QStringLiteral("select FIN_YR_CODE, PERIOD, START_DATE, END_DATE from PERIODS "
                                                  "where FIN_YR_CODE = :FIN_YR_CODE order by PERIOD"));
    periods.AddCalcField(QStringLiteral("MonthYear"), platform::db::FieldType::String, 20);
    periods.OnCalcFields = [](platform::db::ClientDataSet& set) {
        set.FieldByName(QStringLiteral("MonthYear"))
            .SetValue(MonthYearText(set.FieldByName(QStringLiteral("START_DATE")).AsDate()));
    };
    periods.SetReadOnly(true);
}

void OpenActiveYearPeriods(platform::db::ClientDataSet& periods)
{
    periods.Close();
    periods.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    periods.Open();
}

void FillMonthLookup(QComboBox& box, platform::db::ClientDataSet& periods,
                     const std::function<QVariant(const platform::db::ClientDataSet&)>& key)
{
    const QDate thisMonth = StartOfMonthOf(QDate::currentDate());
    int chosen = 0;
    for (periods.First(); !periods.Eof(); periods.Next()) {
        box.addItem(periods.FieldByName(QStringLiteral("MonthYear")).AsString(), key(periods));
        if (periods.FieldByName(QStringLiteral("START_DATE")).AsDate() == thisMonth)
            chosen = box.count() - 1;
    }
    // A match on the third item makes count 3 and the index 2; without a match index 0 stays, and
    // an empty box gets -1.
    box.setCurrentIndex(box.count() > 0 ? chosen : -1);
}

} // namespace payroll
