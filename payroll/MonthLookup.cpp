#include "payroll/MonthLookup.h"

#include "app/shared/DateProcs.h"
#include "platform/db/ClientDataSet.h"

#include <QComboBox>

namespace payroll {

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
    box.setCurrentIndex(box.count() > 0 ? chosen : -1);
}

} // namespace payroll
