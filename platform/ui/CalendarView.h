#pragma once
// The calendar: events (start and finish times with a caption) shown in a day view (the work
// time in time-scale slots, events of the whole day above them), a week view (one column per
// day) or a multi-week view (a row per week, non-working days left out when asked). Holidays
// colour their days and name themselves in the day headings. The view does not edit events in
// place: a double-click on one reports it. With resources the events may be grouped by date (each
// day split among the resources) or by resource (each resource its own band of days); an event of
// no resource shows under every resource.
#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QVariant>
#include <QWidget>

#include <vector>

namespace ui {

struct CalendarEvent {
    QVariant id;
    QDateTime start;
    QDateTime finish;  // exclusive; an event of a whole day finishes at the next midnight
    QString caption;
    QString message;
    QColor colour = QColor(0xfc, 0x95, 0x84);
    QVariant resource{};  // null: every resource's
};

struct CalendarResource {
    QVariant id;
    QString name;
};

enum class CalendarViewKind { Day, Week, MultiWeek };
enum class CalendarGrouping { None, Date, Resource };

class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget* parent = nullptr);

    void setEvents(std::vector<CalendarEvent> events);
    const std::vector<CalendarEvent>& events() const { return events_; }
    // Day names by date; a date may hold several, joined with ", ".
    void setHolidays(QMap<QDate, QString> holidays);
    void setResources(std::vector<CalendarResource> resources);
    void setGrouping(CalendarGrouping grouping);
    CalendarGrouping grouping() const { return grouping_; }

    void setView(CalendarViewKind view);
    CalendarViewKind view() const { return view_; }
    void setDate(const QDate& date);
    QDate date() const { return date_; }
    // One period of the view on or back.
    void goForward();
    void goBack();

    void setFirstDayOfWeek(Qt::DayOfWeek day);
    void setWorkDays(QList<Qt::DayOfWeek> days);
    void setWorkTime(const QTime& start, const QTime& finish);
    void setTimeScaleMinutes(int minutes);
    void setWeekCount(int weeks);
    void setHideNonWorkDays(bool hide);  // in the multi-week view

    // The days the current view shows, in order.
    QList<QDate> shownDays() const;
    // The events that touch the day, by start.
    std::vector<const CalendarEvent*> eventsOn(const QDate& day) const;
    // The captions of the events the view shows, in the order they are drawn.
    QStringList shownCaptions() const;
    // The time slots of the day view ("09:00", "09:15", ...).
    QStringList timeSlots() const;
    // The event drawn at the point, if any.
    const CalendarEvent* eventAt(const QPoint& point) const;
    // Where the last paint drew the event (its first place), or an empty rectangle.
    QRect drawnRect(const QVariant& id) const;
    // The current view drawn at the size given, on white: what a printout of the calendar shows.
    QImage picture(const QSize& size) const;

signals:
    void eventActivated(const QVariant& id);
    void dateChanged(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QSize sizeHint() const override { return {900, 560}; }

private:
    QDate periodStart() const;
    // The lanes the events are drawn in: the whole view, or one per resource.
    struct Lane {
        QRect area;
        const CalendarResource* resource = nullptr;  // null: every event
    };
    // The lanes of an area of events: the resource given, each resource side by side when grouped
    // by date, else the whole area; their names drawn above them when split.
    std::vector<Lane> lanesFor(QPainter& painter, const QRect& area, const CalendarResource* given);
    std::vector<const CalendarEvent*> eventsOn(const QDate& day, const CalendarResource* resource) const;
    void paintView(QPainter& painter, const QRect& area, const CalendarResource* resource);
    void paintDay(QPainter& painter, const QRect& area, const CalendarResource* resource);
    void paintDays(QPainter& painter, const QRect& area, const CalendarResource* resource, const QList<QDate>& days,
                   int columns);
    QRect drawEvent(QPainter& painter, const CalendarEvent& event, const QRect& area);
    bool isWorkDay(const QDate& day) const;

    std::vector<CalendarEvent> events_;
    QMap<QDate, QString> holidays_;
    std::vector<CalendarResource> resources_;
    CalendarGrouping grouping_ = CalendarGrouping::Date;
    CalendarViewKind view_ = CalendarViewKind::Week;
    QDate date_ = QDate::currentDate();
    Qt::DayOfWeek firstDay_ = Qt::Sunday;
    QList<Qt::DayOfWeek> workDays_{Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday};
    QTime workStart_{9, 0};
    QTime workFinish_{18, 0};
    int scaleMinutes_ = 30;
    int weeks_ = 4;
    bool hideNonWorkDays_ = false;
    // What the last paint drew where, for the double-click.
    mutable std::vector<std::pair<QRect, std::size_t>> drawn_;
};

} // namespace ui
