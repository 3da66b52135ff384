#pragma once
// The calendar: events (start and finish times with a caption) shown in a day view (the work
// time in time-scale slots, events of the whole day above them), a week view (one column per
// day) or a multi-week view (a row per week, non-working days left out when asked). Holidays
// colour their days and name themselves in the day headings. The view does not edit events in
// place: a double-click on one reports it.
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
};

enum class CalendarViewKind { Day, Week, MultiWeek };

class CalendarView : public QWidget {
    Q_OBJECT
public:
    explicit CalendarView(QWidget* parent = nullptr);

    void setEvents(std::vector<CalendarEvent> events);
    const std::vector<CalendarEvent>& events() const { return events_; }
    // Day names by date; a date may hold several, joined with ", ".
    void setHolidays(QMap<QDate, QString> holidays);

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
    void paintDay(QPainter& painter);
    void paintDays(QPainter& painter, const QList<QDate>& days, int columns);
    QRect drawEvent(QPainter& painter, const CalendarEvent& event, const QRect& area);
    bool isWorkDay(const QDate& day) const;

    std::vector<CalendarEvent> events_;
    QMap<QDate, QString> holidays_;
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
