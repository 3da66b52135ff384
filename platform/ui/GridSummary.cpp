/*
 * Gathers a count, a sum and an extreme value in one pass, and result() picks the one the kind
 * asks for.
 */
#include "platform/ui/GridSummary.h"

namespace ui {

void SummaryAccumulator::add(const QVariant& value)
{
    if (value.isNull() || kind_ == SummaryKind::None)
        return;
    ++count_;
    sum_ += value.toDouble();
    if (kind_ != SummaryKind::Min && kind_ != SummaryKind::Max)
        return;
    // The first value becomes the extreme without a comparison. Later ones replace it only when
    // strictly less or greater, so a tie or a value that cannot be compared keeps the earlier one.
    const QPartialOrdering order = extreme_.isNull() ? QPartialOrdering::Unordered : QVariant::compare(value, extreme_);
    const bool better = extreme_.isNull() ||
                        (kind_ == SummaryKind::Min ? order == QPartialOrdering::Less : order == QPartialOrdering::Greater);
    if (better)
        extreme_ = value;
}

QVariant SummaryAccumulator::result() const
{
    // With no values added, Sum and Count give 0, while Average, Min and Max give null.
    switch (kind_) {
    case SummaryKind::Sum: return sum_;
    case SummaryKind::Count: return count_;
    case SummaryKind::Average: return count_ ? QVariant(sum_ / count_) : QVariant();
    case SummaryKind::Min:
    case SummaryKind::Max: return extreme_;
    case SummaryKind::None: break;
    }
    return {};
}

} // namespace ui
