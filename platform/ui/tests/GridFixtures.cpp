/*
 * Builds the four-column dataset that the widget tests share and leaves it on its first row with
 * no pending changes.
 */
#include "GridFixtures.h"

namespace uitest {

using platform::db::FieldType;

void fillSample(platform::db::ClientDataSet& dataSet, const std::vector<SampleRow>& rows)
{
    dataSet.AddField("CODE", FieldType::String, 10);
    dataSet.AddField("NAME", FieldType::String, 30);
    dataSet.AddField("AMOUNT", FieldType::Float).SetDisplayFormat("#,0.00");
    dataSet.AddField("DUE", FieldType::Date);
    dataSet.CreateDataSet();
    const std::vector<SampleRow> defaults = {{"A", "Alpha", 30, QDate(2024, 1, 3)},
                                             {"B", "Bravo", 10, QDate(2024, 1, 1)},
                                             {"C", "Charlie", 20, QDate(2024, 1, 4)},
                                             {"D", "Delta", 40, QDate(2024, 1, 2)}};
    // An empty list, passed or left out, selects the four default rows, so this cannot produce a
    // set without rows.
    for (const SampleRow& row : rows.empty() ? defaults : rows) {
        dataSet.Append();
        dataSet.FieldByName("CODE").SetValue(row.code);
        dataSet.FieldByName("NAME").SetValue(row.name);
        dataSet.FieldByName("AMOUNT").SetValue(row.amount);
        // An invalid date is stored as null.
        dataSet.FieldByName("DUE").SetValue(row.due.isValid() ? QVariant(row.due) : QVariant());
        dataSet.Post();
    }
    // Without the merge the appended rows would still count as unsaved inserts.
    dataSet.MergeChangeLog();
    dataSet.First();
}

} // namespace uitest
