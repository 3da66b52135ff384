#pragma once
// Ledger-like rows for the pivot tests: region, account, date, amount and quantity.
#include "platform/db/ClientDataSet.h"

#include <QDate>

namespace uitest {

// North: Sales 100 (10 Jan 2024), Sales 50 (20 Jan), Rent 30 (5 Feb);
// South: Sales 70 (15 Jan), Rent without amount (25 Feb), Rent 20 (25 Feb). Quantities 1 to 6.
inline void fillLedger(platform::db::ClientDataSet& ds)
{
    using platform::db::FieldType;
    ds.AddField("REGION", FieldType::String, 10);
    ds.AddField("ACCOUNT", FieldType::String, 10);
    ds.AddField("VDATE", FieldType::Date);
    ds.AddField("AMOUNT", FieldType::Float);
    ds.AddField("QTY", FieldType::Integer);
    ds.CreateDataSet();
    const struct {
        const char* region;
        const char* account;
        QDate date;
        QVariant amount;
    } rows[] = {
        {"North", "Sales", QDate(2024, 1, 10), 100.0}, {"North", "Sales", QDate(2024, 1, 20), 50.0},
        {"North", "Rent", QDate(2024, 2, 5), 30.0},    {"South", "Sales", QDate(2024, 1, 15), 70.0},
        {"South", "Rent", QDate(2024, 2, 25), QVariant()}, {"South", "Rent", QDate(2024, 2, 25), 20.0},
    };
    int qty = 0;
    for (const auto& row : rows) {
        ds.Append();
        ds.FieldByName("REGION").SetValue(row.region);
        ds.FieldByName("ACCOUNT").SetValue(row.account);
        ds.FieldByName("VDATE").SetValue(row.date);
        ds.FieldByName("AMOUNT").SetValue(row.amount);
        ds.FieldByName("QTY").SetValue(++qty);
        ds.Post();
    }
}

} // namespace uitest
