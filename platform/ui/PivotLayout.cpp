// The arrangement of a pivot kept per screen: one entry per field, named by its id, so that a
// layout stays right when the screen gains or loses fields.
#include "platform/ui/PivotTable.h"

#include <QSettings>

namespace ui {
namespace {

// The position of a name is its enum value: saveLayout indexes with int(f.area) and parsed turns
// the position back, so both lists must keep the order of their enums. The names are what the
// settings store; a renamed one no longer matches older entries.
const char* const kAreas[] = {"Row", "Column", "Data", "Filter", "Hidden"};
const char* const kSummaries[] = {"Sum", "Count", "Min", "Max", "Average"};

template <typename Enum, size_t N>
Enum parsed(const QString& text, const char* const (&names)[N], Enum fallback)
{
    for (size_t i = 0; i < N; ++i)
        if (text == QLatin1String(names[i]))
            return Enum(i);
    // A missing entry arrives as an empty string and ends here too, so the field keeps the value
    // it had.
    return fallback;
}

} // namespace

void PivotTable::saveLayout(QSettings& settings) const
{
    QStringList order;
    for (const PivotField& f : fields_) {
        const QString id = f.id();
        order << id;
        settings.setValue(id + QStringLiteral(".Area"), QLatin1String(kAreas[int(f.area)]));
        settings.setValue(id + QStringLiteral(".Summary"), QLatin1String(kSummaries[int(f.summary)]));
        settings.setValue(id + QStringLiteral(".Descending"), f.descending);
        settings.setValue(id + QStringLiteral(".ShownValues"), f.shownValues);
    }
    settings.setValue(QStringLiteral("Fields"), order);
}

void PivotTable::restoreLayout(QSettings& settings)
{
    // An absent or empty list leaves the present arrangement alone. A saved order A, B, C against
    // present fields D, C, B gives B, C, D.
    const QStringList order = settings.value(QStringLiteral("Fields")).toStringList();
    if (order.isEmpty())
        return;
    std::vector<PivotField> arranged;
    std::vector<bool> taken(fields_.size(), false);
    for (const QString& id : order) {
        for (size_t i = 0; i < fields_.size(); ++i) {
            // A field can be taken once, so an id listed twice does not duplicate it.
            if (taken[i] || fields_[i].id().compare(id, Qt::CaseInsensitive) != 0)
                continue;
            taken[i] = true;
            PivotField f = fields_[i];
            f.area = parsed(settings.value(id + QStringLiteral(".Area")).toString(), kAreas, f.area);
            // The area is restored first because this test uses the new one: a field moved to the
            // data area here gets its saved summary, while a calculated one keeps its own.
            if (f.area == PivotArea::Data && !f.calculated())
                f.summary = parsed(settings.value(id + QStringLiteral(".Summary")).toString(), kSummaries, f.summary);
            f.descending = settings.value(id + QStringLiteral(".Descending"), f.descending).toBool();
            f.shownValues = settings.value(id + QStringLiteral(".ShownValues"), f.shownValues).toList();
            arranged.push_back(std::move(f));
            break;
        }
    }
    // Fields the layout does not know keep their place after those it arranged.
    for (size_t i = 0; i < fields_.size(); ++i)
        if (!taken[i])
            arranged.push_back(fields_[i]);
    fields_ = std::move(arranged);
}

} // namespace ui
