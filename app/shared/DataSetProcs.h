#pragma once
// Small helpers for the client datasets of screens and data modules.
namespace platform::db {
class ClientDataSet;
class Field;
} // namespace platform::db

class QString;
class Money;

// Sets the dataset's select; each open then takes the accounts connection as it is at that moment,
// because the main window opens it anew per company.
void UseAccountsConnection(platform::db::ClientDataSet& dataSet, const QString& select);
// Closes and opens the dataset again (its rows read anew).
void ReopenDataSet(platform::db::ClientDataSet& dataSet);
void CloseDataSet(platform::db::ClientDataSet& dataSet);
// The sum of the field over the records its dataset shows (a record being inserted included);
// 0 for an empty dataset. The cursor does not move and no event fires.
double SumFloatField(const platform::db::Field& field);
// The field's total over every row of its dataset as an amount: the cursor walks from the first
// row and is left past the last (events fire as they do for any move). A value that is not a
// number raises std::invalid_argument naming the field.
Money SumOfField(platform::db::Field& field);
// True when the dataset has a field of that name that is not a calculated field.
bool FieldExists(const platform::db::ClientDataSet& dataSet, const QString& fieldName);
bool FieldExistsEx(const platform::db::ClientDataSet& dataSet, const QString& fieldName);
