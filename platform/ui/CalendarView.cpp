/*
 * Draws the calendar from plain member state: each setter stores a value and asks for a repaint,
 * and paintEvent works everything out anew. It goes through paintView to paintDay or paintDays,
 * which take their events from eventsOn and split their space with lanesFor. drawEvent paints each
 * event and notes its rectangle and index in drawn_, which eventAt and drawnRect search later.
 * Those two therefore answer for the last paint, not for settings changed since.
 */
#include "platform/ui/CalendarView.h"

#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace ui {

namespace {

constexpr int HeadingHeight = 22;
constexpr int TimeColumnWidth = 48;
// Also the height of the resource name strip in lanesFor and the least height of a timed event in
// the day view.
constexpr int EventHeight = 18;
const QColor HolidayColour(0xff, 0xe4, 0xe1);
const QColor NonWorkColour(0xf2, 0xf2, 0xf2);

bool touches(const CalendarEvent& event, const QDate& day)
{
    const QDateTime from(day, QTime(0, 0));
    const QDateTime to = from.addDays(1);
    // An event with no finish, or one not after its start, counts as one second long so it still
    // touches its day. The finish is exclusive: 22:00 to midnight touches the first day but not
    // the next.
    const QDateTime finish = event.finish.isValid() && event.finish > event.start ? event.finish : event.start.addSecs(1);
    return event.start < to && finish > from;
}

bool wholeDays(const CalendarEvent& event)
{
    // Midnight to a later midnight, so an event of several whole days counts as well. A missing
    // finish fails the test, and the event is then treated as one of a time of day.
    return event.start.time() == QTime(0, 0) && event.finish.time() == QTime(0, 0) && event.finish > event.start;
}

} // namespace

CalendarView::CalendarView(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(400, 300);
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void CalendarView::setEvents(std::vector<CalendarEvent> events)
{
    events_ = std::move(events);
    // eventsOn and the painting rely on this order instead of sorting again. Being stable, the
    // sort keeps events with the same start in the order they were given.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
    update();
}

void CalendarView::setHolidays(QMap<QDate, QString> holidays)
{
    holidays_ = std::move(holidays);
    update();
}

void CalendarView::setResources(std::vector<CalendarResource> resources)
{
    resources_ = std::move(resources);
    update();
}

void CalendarView::setGrouping(CalendarGrouping grouping)
{
    grouping_ = grouping;
    update();
}

void CalendarView::setView(CalendarViewKind view)
{
    view_ = view;
    update();
}

void CalendarView::setDate(const QDate& date)
{
    // An unchanged date stops here, so dateChanged is emitted for real changes only, and a slot
    // that sets the same date back does not loop.
    if (!date.isValid() || date == date_)
        return;
    date_ = date;
    update();
    emit dateChanged(date_);
}

void CalendarView::goForward()
{
    // The multi-week view moves by all its weeks, 28 days with the default 4. Going through
    // setDate brings the repaint and the signal.
    setDate(view_ == CalendarViewKind::Day ? date_.addDays(1) : date_.addDays(view_ == CalendarViewKind::Week ? 7 : 7 * weeks_));
}

void CalendarView::goBack()
{
    setDate(view_ == CalendarViewKind::Day ? date_.addDays(-1) : date_.addDays(view_ == CalendarViewKind::Week ? -7 : -7 * weeks_));
}

void CalendarView::setFirstDayOfWeek(Qt::DayOfWeek day)
{
    firstDay_ = day;
    update();
}

void CalendarView::setWorkDays(QList<Qt::DayOfWeek> days)
{
    workDays_ = std::move(days);
    update();
}

void CalendarView::setWorkTime(const QTime& start, const QTime& finish)
{
    // Other times are ignored and the old ones stay. paintDay needs start before finish for its
    // clamps, and timeSlots needs it to give at least one slot.
    if (start.isValid() && finish.isValid() && start < finish) {
        workStart_ = start;
        workFinish_ = finish;
        update();
    }
}

void CalendarView::setTimeScaleMinutes(int minutes)
{
    // Keeps the step above zero: timeSlots moves on by it and paintDay divides by it.
    scaleMinutes_ = std::clamp(minutes, 5, 60);
    update();
}

void CalendarView::setWeekCount(int weeks)
{
    // paintView divides by the week count, so it must be at least 1.
    weeks_ = std::clamp(weeks, 1, 12);
    update();
}

void CalendarView::setHideNonWorkDays(bool hide)
{
    hideNonWorkDays_ = hide;
    update();
}

bool CalendarView::isWorkDay(const QDate& day) const
{
    return workDays_.contains(Qt::DayOfWeek(day.dayOfWeek()));
}

QDate CalendarView::periodStart() const
{
    // Days since the last first day of the week. Adding 7 keeps the remainder from going negative:
    // Wednesday (3) with weeks from Sunday (7) gives (3 - 7 + 7) % 7 = 3 days back.
    const int back = (date_.dayOfWeek() - int(firstDay_) + 7) % 7;
    return date_.addDays(-back);
}

QList<QDate> CalendarView::shownDays() const
{
    QList<QDate> days;
    if (view_ == CalendarViewKind::Day)
        return {date_};
    const QDate first = periodStart();
    const int count = view_ == CalendarViewKind::Week ? 7 : 7 * weeks_;
    for (int i = 0; i < count; ++i) {
        const QDate day = first.addDays(i);
        // Hidden days drop out of the list altogether, so the columns close up; paintView works
        // out their number from what is left.
        if (view_ == CalendarViewKind::MultiWeek && hideNonWorkDays_ && !isWorkDay(day))
            continue;
        days << day;
    }
    return days;
}

std::vector<const CalendarEvent*> CalendarView::eventsOn(const QDate& day) const
{
    std::vector<const CalendarEvent*> found;
    for (const CalendarEvent& event : events_)
        if (touches(event, day))
            found.push_back(&event);
    return found;
}

std::vector<const CalendarEvent*> CalendarView::eventsOn(const QDate& day, const CalendarResource* resource) const
{
    std::vector<const CalendarEvent*> found = eventsOn(day);
    // Without a resource nothing is filtered. With one, its own events stay, along with those that
    // name no resource.
    if (resource)
        std::erase_if(found, [resource](const CalendarEvent* event) {
            return !event->resource.isNull() && event->resource != resource->id;
        });
    return found;
}

QStringList CalendarView::shownCaptions() const
{
    QStringList captions;
    std::vector<const CalendarEvent*> seen;
    for (const QDate& day : shownDays())
        for (const CalendarEvent* event : eventsOn(day))
            if (std::find(seen.begin(), seen.end(), event) == seen.end()) {
                seen.push_back(event);
                captions << event->caption;
            }
    return captions;
}

QStringList CalendarView::timeSlots() const
{
    QStringList times;
    // Lists the start of each slot, so 09:00 to 18:00 by 30 minutes gives 18 slots, the last at
    // 17:30.
    for (QTime t = workStart_; t.isValid() && t < workFinish_; t = t.addSecs(scaleMinutes_ * 60)) {
        times << t.toString(QStringLiteral("HH:mm"));
        // QTime wraps at midnight: with a finish of 23:59, 23:30 plus 30 minutes is 00:00, which
        // is before the finish again, and the loop would start over without end.
        if (t.addSecs(scaleMinutes_ * 60) < t)
            break;  // past midnight
    }
    return times;
}

const CalendarEvent* CalendarView::eventAt(const QPoint& point) const
{
    for (const auto& [rect, index] : drawn_)
        if (rect.contains(point) && index < events_.size())
            return &events_[index];
    return nullptr;
}

QRect CalendarView::drawEvent(QPainter& painter, const CalendarEvent& event, const QRect& area)
{
    painter.setPen(event.colour.darker(140));
    painter.setBrush(event.colour);
    painter.drawRect(area.adjusted(1, 1, -2, -2));
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(area.adjusted(4, 1, -4, -1), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     painter.fontMetrics().elidedText(event.caption, Qt::ElideRight, area.width() - 8));
    // The event must be an element of events_, not a copy, or the subtraction gives no valid
    // index. The whole area is noted, including the thin margin left around the box.
    drawn_.emplace_back(area, std::size_t(&event - events_.data()));
    return area;
}

QRect CalendarView::drawnRect(const QVariant& id) const
{
    // An event over several days has an entry for each day drawn; the first one is returned.
    for (const auto& [rect, index] : drawn_)
        if (index < events_.size() && events_[index].id == id)
            return rect;
    return {};
}

QImage CalendarView::picture(const QSize& size) const
{
    // A copy off the screen draws at the printout's size; this view keeps its own.
    CalendarView copy;
    // Whatever the painting reads has to be copied here. A new setting left out would show its
    // default in the picture.
    copy.events_ = events_;
    copy.holidays_ = holidays_;
    copy.view_ = view_;
    copy.date_ = date_;
    copy.firstDay_ = firstDay_;
    copy.workDays_ = workDays_;
    copy.workStart_ = workStart_;
    copy.workFinish_ = workFinish_;
    copy.scaleMinutes_ = scaleMinutes_;
    copy.weeks_ = weeks_;
    copy.hideNonWorkDays_ = hideNonWorkDays_;
    copy.resources_ = resources_;
    copy.grouping_ = grouping_;
    copy.resize(size);
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Runs the copy's own paintEvent, so the places noted in this view's drawn_ stay those on the
    // screen.
    copy.render(&image);
    return image;
}

void CalendarView::paintEvent(QPaintEvent*)
{
    // Must come before any drawing, or places from earlier paints would still answer clicks.
    drawn_.clear();
    QPainter painter(this);
    if (grouping_ != CalendarGrouping::Resource || resources_.empty()) {
        paintView(painter, rect(), nullptr);
        return;
    }
    // One band of the view per resource, its name above it.
    const QRect all = rect();
    const int count = int(resources_.size());
    for (int i = 0; i < count; ++i) {
        // Both edges come from the full height, so rounding leaves no gap between bands: 560
        // pixels for 3 resources gives edges at 0, 186, 373 and 560.
        const int top = all.top() + i * all.height() / count, bottom = all.top() + (i + 1) * all.height() / count;
        painter.fillRect(QRect(all.left(), top, all.width(), HeadingHeight), NonWorkColour.darker(105));
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(all.left() + 4, top, all.width() - 8, HeadingHeight), Qt::AlignLeft | Qt::AlignVCenter,
                         resources_[size_t(i)].name);
        paintView(painter, QRect(all.left(), top + HeadingHeight, all.width(), bottom - top - HeadingHeight), &resources_[size_t(i)]);
    }
}

void CalendarView::paintView(QPainter& painter, const QRect& area, const CalendarResource* resource)
{
    if (view_ == CalendarViewKind::Day) {
        paintDay(painter, area, resource);
        return;
    }
    const QList<QDate> days = shownDays();
    // Each weekday falls once in every week, so the division is exact: 4 weeks without weekends
    // are 20 days, hence 5 columns. The minimum of 1 covers a view whose days are all hidden.
    const int columns = view_ == CalendarViewKind::Week ? 7 : std::max(1, int(days.size()) / weeks_);
    paintDays(painter, area, resource, days, columns);
}

std::vector<CalendarView::Lane> CalendarView::lanesFor(QPainter& painter, const QRect& area, const CalendarResource* given)
{
    // A given resource already has its own band and is not split again. There is at least one lane
    // in every result, which paintDay relies on when it takes the front one.
    if (given || grouping_ != CalendarGrouping::Date || resources_.empty())
        return {{area, given}};
    std::vector<Lane> lanes;
    const int count = int(resources_.size());
    for (int i = 0; i < count; ++i) {
        // Edges are taken from the full width, as for the bands, so the lanes meet without gaps.
        const int left = area.left() + i * area.width() / count, right = area.left() + (i + 1) * area.width() / count;
        const QRect name(left, area.top(), right - left, EventHeight);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawText(name.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(resources_[size_t(i)].name, Qt::ElideRight, name.width() - 4));
        lanes.push_back({QRect(left, area.top() + EventHeight, right - left, area.height() - EventHeight), &resources_[size_t(i)]});
    }
    return lanes;
}

void CalendarView::paintDay(QPainter& painter, const QRect& all, const CalendarResource* resource)
{
    const QString heading = QLocale().toString(date_, QLocale::LongFormat) +
                            (holidays_.contains(date_) ? QStringLiteral(" - ") + holidays_.value(date_) : QString());
    painter.fillRect(QRect(all.left(), all.top(), all.width(), HeadingHeight), holidays_.contains(date_) ? HolidayColour : NonWorkColour);
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(QRect(all.left() + 4, all.top(), all.width() - 8, HeadingHeight), Qt::AlignCenter, heading);
    // Called once per area, because lanesFor also paints the resource names.
    const std::vector<Lane> lanes =
        lanesFor(painter, QRect(all.left() + TimeColumnWidth, all.top() + HeadingHeight, all.width() - TimeColumnWidth,
                                all.height() - HeadingHeight),
                 resource);
    // Events of whole days, then the work time's slots with the events of a time of day.
    int top = lanes.front().area.top();
    for (const Lane& lane : lanes) {
        int laneTop = lane.area.top();
        for (const CalendarEvent* event : eventsOn(date_, lane.resource))
            if (wholeDays(*event)) {
                drawEvent(painter, *event, QRect(lane.area.left(), laneTop, lane.area.width(), EventHeight));
                laneTop += EventHeight;
            }
        // The slots start below the tallest stack of whole-day events, so a given time sits at the
        // same height in every lane.
        top = std::max(top, laneTop);
    }
    const QStringList slotTexts = timeSlots();
    if (slotTexts.isEmpty())
        return;
    // The work time fills the height; the slots only grow, never crowd below the text's height.
    const int slotHeight = std::max(painter.fontMetrics().height(), (all.bottom() + 1 - top) / int(slotTexts.size()));
    painter.setPen(palette().color(QPalette::Mid));
    for (int i = 0; i < slotTexts.size(); ++i) {
        const int y = top + i * slotHeight;
        painter.drawLine(all.left(), y, all.right(), y);
        painter.drawText(QRect(all.left() + 2, y, TimeColumnWidth - 4, slotHeight), Qt::AlignRight | Qt::AlignTop, slotTexts[i]);
    }
    const int dayStart = workStart_.msecsSinceStartOfDay() / 60000;
    const int dayEnd = workFinish_.msecsSinceStartOfDay() / 60000;
    for (const Lane& lane : lanes)
        for (const CalendarEvent* event : eventsOn(date_, lane.resource)) {
            if (wholeDays(*event))
                continue;
            // Minutes since midnight on the shown day. An event begun on an earlier day counts
            // from 0, and one finishing on a later day runs to 1440.
            const int from = event->start.date() < date_ ? 0 : event->start.time().msecsSinceStartOfDay() / 60000;
            const int to = event->finish.date() > date_ ? 24 * 60 : event->finish.time().msecsSinceStartOfDay() / 60000;
            // Cuts the event to the work time: 08:00 to 10:30 becomes 540 to 630. An event from
            // 07:00 to 08:00 shrinks to nothing at 540. Using at least from + 1 covers a finish
            // that is missing or not after the start.
            const int shownFrom = std::clamp(from, dayStart, dayEnd), shownTo = std::clamp(std::max(to, from + 1), dayStart, dayEnd);
            const int y = top + (shownFrom - dayStart) * slotHeight / scaleMinutes_;
            // With 29 pixel slots of 30 minutes, those 90 minutes are 87 pixels high. The minimum
            // keeps short events, and those cut to nothing, readable and clickable.
            const int height = std::max(EventHeight, (shownTo - shownFrom) * slotHeight / scaleMinutes_);
            drawEvent(painter, *event, QRect(lane.area.left(), y, lane.area.width(), height));
        }
}

void CalendarView::paintDays(QPainter& painter, const QRect& all, const CalendarResource* resource, const QList<QDate>& days,
                             int columns)
{
    // Happens when every day is hidden; the row count would be 0 and the height division would
    // fail.
    if (days.isEmpty())
        return;
    // Rounds up so a last row that is not full still gets its space.
    const int rows = (int(days.size()) + columns - 1) / columns;
    const int width = all.width() / columns;
    const int height = all.height() / rows;
    for (int i = 0; i < days.size(); ++i) {
        const QDate day = days[i];
        const QRect cell(all.left() + (i % columns) * width, all.top() + (i / columns) * height, width, height);
        // A holiday's colour wins over that of a non-working day.
        if (holidays_.contains(day))
            painter.fillRect(cell, HolidayColour);
        else if (!isWorkDay(day))
            painter.fillRect(cell, NonWorkColour);
        painter.setPen(palette().color(QPalette::Mid));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
        QString heading = QLocale().toString(day, width < 120 ? QStringLiteral("ddd d") : QStringLiteral("ddd d MMM"));
        if (holidays_.contains(day))
            heading += QStringLiteral(" - ") + holidays_.value(day);
        painter.setPen(day == date_ ? palette().color(QPalette::Highlight) : palette().color(QPalette::Text));
        painter.drawText(cell.adjusted(4, 0, -4, 0).intersected(QRect(cell.x(), cell.y(), cell.width(), HeadingHeight)),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         painter.fontMetrics().elidedText(heading, Qt::ElideRight, cell.width() - 8));
        const QRect events(cell.x(), cell.y() + HeadingHeight, cell.width(), cell.height() - HeadingHeight);
        for (const Lane& lane : lanesFor(painter, events, resource)) {
            int top = lane.area.top();
            for (const CalendarEvent* event : eventsOn(day, lane.resource)) {
                // Events that do not fit are left out and get no place in drawn_, though
                // shownCaptions still lists them. A cell 140 pixels high without resource names
                // has room for 6.
                if (top + EventHeight > cell.bottom())
                    break;
                drawEvent(painter, *event, QRect(lane.area.left(), top, lane.area.width(), EventHeight));
                top += EventHeight;
            }
        }
    }
}

void CalendarView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The signal carries the id rather than a pointer, so a receiver may replace the events. A
    // click beside every event goes on to the base class.
    if (const CalendarEvent* hit = eventAt(event->position().toPoint()))
        emit eventActivated(hit->id);
    else
        QWidget::mouseDoubleClickEvent(event);
}

} // namespace ui
