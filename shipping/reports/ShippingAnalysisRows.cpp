/*
 * Gives the shipping pivots a common way to open rows for a range, with amounts formatted to the
 * base currency's decimals, and to derive a text column from a date.
 */
#include "shipping/reports/ShippingAnalysisRows.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DisplayFormats.h"
#include "app/base/AnalysisPivotFrame.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Field.h"

using platform::db::ClientDataSet;

QString ShippingAmountFormat()
{
    return GetThousandsFormat(dmAccounts().AC_BaseCurrencyDecimals());
}

void OpenShippingRows(ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to)
{
    OpenRangeRows(rows, sql, from, to, {}, ShippingAmountFormat());
}

void AddDateTextField(ClientDataSet& rows, const QString& name, const QString& dateField, const QString& format)
{
    rows.AddCalcField(name, platform::db::FieldType::String, 20);
    // Assigning the handler replaces one set earlier on these rows. The names are captured by
    // value because it runs after this call has returned.
    rows.OnCalcFields = [name, dateField, format](ClientDataSet& ds) {
        const QDate date = ds.FieldByName(dateField).AsDateTime().date();
        ds.FieldByName(name).SetValue(date.isValid() ? date.toString(format) : QString());
    };
}
