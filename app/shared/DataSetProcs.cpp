/*
 * Helpers that bind client datasets to the accounts connection, reopen them, total a field and
 * test for fields. The two totals differ: SumFloatField reads rows by index and adds doubles,
 * while SumOfField moves the cursor and adds Money.
 */
#include "app/shared/DataSetProcs.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::Field;
using platform::db::FieldKind;

void UseAccountsConnection(ClientDataSet& dataSet, const QString& select)
{
    dataSet.SetCommandText(select);
    // A handler assigned to BeforeOpen later takes this one's place, and the connection is then no
    // longer renewed at each open.
    dataSet.BeforeOpen = [](ClientDataSet& ds) { ds.SetConnection(AccountsConnection()); };
}

void ReopenDataSet(ClientDataSet& dataSet)
{
    dataSet.Close();
    dataSet.Open();
}

void CloseDataSet(ClientDataSet& dataSet)
{
    dataSet.Close();
}

double SumFloatField(const Field& field)
{
    const ClientDataSet& dataSet = field.DataSet();
    if (!dataSet.Active())
        return 0;
    double sum = 0;
    // ValueAt reads by row number, which is why the cursor can stay put.
    for (int row = 0; row < dataSet.ViewCount(); ++row)
        sum += dataSet.ValueAt(row, field).toDouble();
    return sum;
}

Money SumOfField(Field& field)
{
    ClientDataSet& dataSet = field.DataSet();
    Money total;
    for (dataSet.First(); !dataSet.Eof(); dataSet.Next()) {
        // Nulls are skipped before the conversion, which would otherwise reject them as not a
        // number.
        if (field.IsNull())
            continue;
        bool ok = false;
        const double value = field.Value().toDouble(&ok);
        if (!ok)
            throw std::invalid_argument(QStringLiteral("'%1' is not a valid number in the field %2.")
                                            .arg(field.AsString(), field.FieldName())
                                            .toStdString());
        total += Money::fromDouble(value);
    }
    return total;
}

bool FieldExists(const ClientDataSet& dataSet, const QString& fieldName)
{
    const Field* field = dataSet.FindField(fieldName);
    // A missing field and a calculated one both give false.
    return field && field->Kind() != FieldKind::Calculated;
}

bool FieldExistsEx(const ClientDataSet& dataSet, const QString& fieldName)
{
    return FieldExists(dataSet, fieldName);
}
