#include "accounts/statements/AnalysisScreens.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/AnalysisRows.h"
#include "app/base/AnalysisPivotFrame.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"

#include <QDateEdit>

QString AnalysisAmountFormat()
{
    return GetThousandsFormat(dmAccounts().AC_BaseCurrencyDecimals());
}

void SetWorkingRange(TAnalysisPivotFrame& screen)
{
    screen.cxDtFrom->setDate(dmAccounts().AC_TrStDate());
    screen.cxDtTo->setDate(dmAccounts().AC_TrEnDate());
}

void OpenAnalysisRows(platform::db::ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to,
                      const QVariantMap& more)
{
    rows.Close();
    rows.SetConnection(AccountsConnection());
    rows.SetReadOnly(true);
    rows.SetCommandText(sql);
    rows.SetParam(QStringLiteral("fromdate"), from);
    rows.SetParam(QStringLiteral("todate"), to);
    for (auto p = more.begin(); p != more.end(); ++p)
        rows.SetParam(p.key(), p.value());
    rows.Open();
    SetAmountFormats(rows, AnalysisAmountFormat());
}

namespace {

ui::PivotField dateField(const QString& field, const char* name, ui::PivotInterval interval, ui::PivotArea area)
{
    return {.fieldName = field, .name = QLatin1String(name), .caption = QLatin1String(name), .area = area, .interval = interval};
}

} // namespace

ui::PivotField DateYear(const QString& field, ui::PivotArea area)
{
    return dateField(field, "Year", ui::PivotInterval::Year, area);
}

ui::PivotField DateQuarter(const QString& field, ui::PivotArea area)
{
    return dateField(field, "Quarter", ui::PivotInterval::Quarter, area);
}

ui::PivotField DateMonth(const QString& field, ui::PivotArea area)
{
    return dateField(field, "Month", ui::PivotInterval::Month, area);
}

ui::PivotField AmountField(const QString& field, const QString& caption)
{
    return {.fieldName = field, .caption = caption, .area = ui::PivotArea::Data, .displayFormat = AnalysisAmountFormat()};
}
