/*
 * Folds the values of a column one by one and afterwards answers whichever aggregate is asked for.
 * add() updates all running figures at once, and result() only reads them, so it can be asked
 * repeatedly and between additions.
 */
#include "platform/report/Accumulator.h"

namespace report {

namespace {
bool isIntegral(const QVariant& v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}
} // namespace

void Accumulator::add(const QVariant& value)
{
    ++records_;
    last_ = value;
    // A null counts as a record and as the last value, but leaves sum, minimum, maximum and the
    // divisor of the average alone.
    if (!value.isValid() || value.isNull())
        return;
    ++values_;
    bool numeric = false;
    const double number = value.toDouble(&numeric);
    if (numeric) {
        sum_ += number;
        integral_ = integral_ && isIntegral(value);
    }
    // Columns of amounts compare as numbers, without the general comparison of two variants.
    const bool amounts = value.metaType().id() == QMetaType::Double && min_.metaType().id() == QMetaType::Double
        && max_.metaType().id() == QMetaType::Double;
    // The first value finds no minimum or maximum yet and becomes both.
    if (amounts ? number < min_.toDouble() : !min_.isValid() || QVariant::compare(value, min_) == QPartialOrdering::Less)
        min_ = value;
    if (amounts ? number > max_.toDouble() : !max_.isValid() || QVariant::compare(value, max_) == QPartialOrdering::Greater)
        max_ = value;
}

QVariant Accumulator::result(Aggregate aggregate) const
{
    switch (aggregate) {
    case Aggregate::Value: return last_;
    case Aggregate::Count: return records_;
    case Aggregate::Sum:
        return integral_ ? QVariant(qint64(sum_)) : QVariant(double(sum_));
    case Aggregate::Min: return min_;
    case Aggregate::Max: return max_;
    case Aggregate::Average:
        // Nulls are not in the divisor: 4, null and 6 average to 5. Without values the result is
        // empty.
        return values_ == 0 ? QVariant() : QVariant(double(sum_ / values_));
    }
    return QVariant();
}

} // namespace report
