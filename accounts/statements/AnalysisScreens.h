#pragma once
// What the accounting analysis screens share beyond their frame: the amount format, the date
// defaults, opening their rows for the range, and the date fields of their field lists.
#include "platform/ui/PivotTable.h"

#include <QDate>

class TAnalysisPivotFrame;
namespace platform::db {
class ClientDataSet;
}

// The thousands format of the base currency's decimals.
QString AnalysisAmountFormat();
// From the first to the last day of the working range.
void SetWorkingRange(TAnalysisPivotFrame& screen);
// Closes the rows and opens them again with the statement, the range (fromdate, todate) and the
// further parameters; float fields take the amount format.
void OpenAnalysisRows(platform::db::ClientDataSet& rows, const QString& sql, const QDate& from, const QDate& to,
                      const QVariantMap& more = {});

// A data field summed in the amount format.
ui::PivotField AmountField(const QString& field, const QString& caption);
