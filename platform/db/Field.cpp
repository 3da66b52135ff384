/*
 * Passes a field's reads and writes on to its dataset and converts the value on the way out. The
 * typed readers start from Value(), which asks the dataset, so the Field keeps no copy of a value
 * itself.
 */
#include "platform/db/Field.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DateFormat.h"

#include <atomic>

namespace platform::db {

namespace {
// Shared by the fields of all datasets; atomic, so one thread may set it while another reads it.
std::atomic<int> currencyDecimals{2};
}

Field::Field(ClientDataSet& dataSet, QString name, FieldKind kind, FieldType type, int size)
    : dataSet_(&dataSet), name_(std::move(name)), kind_(kind), type_(type), size_(size)
{
}

bool Field::Required() const
{
    // SetRequired(false) also counts as an override, so it wins over a required column.
    return requiredOverride_.value_or(requiredByColumn_);
}

QVariant Field::Value() const
{
    return dataSet_->fieldValue(*this);
}

bool Field::IsNull() const
{
    return Value().isNull();
}

QString Field::AsString() const
{
    const QVariant v = Value();
    if (v.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(v.toByteArray());
    // Fifteen significant digits hide binary rounding: 0.1 + 0.2 reads as "0.3", not
    // "0.30000000000000004".
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(DateDisplayFormat());
    return v.toString();
}

int Field::AsInteger() const
{
    return Value().toInt();
}

qint64 Field::AsLargeInt() const
{
    return Value().toLongLong();
}

double Field::AsFloat() const
{
    return Value().toDouble();
}

bool Field::AsBoolean() const
{
    return Value().toBool();
}

QDate Field::AsDate() const
{
    const QVariant v = Value();
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

QDateTime Field::AsDateTime() const
{
    const QVariant v = Value();
    // A plain date becomes midnight of that day, the counterpart of AsDate, which drops the time.
    return v.typeId() == QMetaType::QDate ? QDateTime(v.toDate(), QTime(0, 0)) : v.toDateTime();
}

QVariant Field::OldValue() const
{
    return dataSet_->fieldOldValue(*this);
}

QString Field::DisplayText() const
{
    return dataSet_->DisplayTextAt(dataSet_->CurrentViewRow(), *this);
}

void Field::SetValue(const QVariant& value)
{
    dataSet_->setFieldValue(*this, value);
}

void Field::SetCurrencyDecimals(int decimals)
{
    currencyDecimals = decimals;
}

int Field::CurrencyDecimals()
{
    return currencyDecimals;
}

} // namespace platform::db
