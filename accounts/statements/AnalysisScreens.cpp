/*
 * Supplies the analysis screens with session values: the base currency's decimals and the working
 * range are read from dmAccounts at each call, so nothing is kept here.
 */
#include "accounts/statements/AnalysisScreens.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/AnalysisPivotFrame.h"
#include "app/shared/DisplayFormats.h"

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
    OpenRangeRows(rows, sql, from, to, more, AnalysisAmountFormat());
}

// Uses the same format as OpenAnalysisRows, so sums and rows show the same decimals.
ui::PivotField AmountField(const QString& field, const QString& caption)
{
    return PivotAmount(field, caption, AnalysisAmountFormat());
}
