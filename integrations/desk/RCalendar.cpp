#include "integrations/desk/RCalendar.h"

#include "accounts/core/DeskSets.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "integrations/desk/HolidayEditor.h"
#include "integrations/desk/REventEditor.h"
#include "integrations/desk/ReminderWatch.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Messages.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

constexpr int CalendarFormNo = 518;
constexpr int DefaultLabelColour = 0x20000000;  // the calendar's own colour

// Colours are stored as the calendar stores them: blue, green and red from the high byte down.
QColor labelColour(int stored)
{
    if (stored == DefaultLabelColour || stored < 0)
        return ui::CalendarEvent{}.colour;
    return QColor(stored & 0xff, (stored >> 8) & 0xff, (stored >> 16) & 0xff);
}

} // namespace

TRCalendarForm::TRCalendarForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Calendar"));
    lblCaption = new QLabel(this);
    QFont big = lblCaption->font();
    big.setPointSize(big.pointSize() + 4);
    lblCaption->setFont(big);
    cxScheduler = new ui::CalendarView(this);
    cxScheduler->setFirstDayOfWeek(Qt::Sunday);
    cxScheduler->setWorkDays({Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday});
    cxScheduler->setWorkTime(QTime(9, 0), QTime(18, 0));
    cxScheduler->setTimeScaleMinutes(15);
    cxScheduler->setHideNonWorkDays(true);
    cxScheduler->setView(ui::CalendarViewKind::Week);
    cxDateNavigator = new QCalendarWidget(this);
    cxDateNavigator->setFirstDayOfWeek(Qt::Sunday);
    cxDateNavigator->setMaximumWidth(260);

    btnDay = new QPushButton(QStringLiteral("Day"), this);
    btnWeek = new QPushButton(QStringLiteral("Week"), this);
    btnMultiWeek = new QPushButton(QStringLiteral("Multi-Week"), this);
    btnPrior = new QPushButton(QStringLiteral("<"), this);
    btnToday = new QPushButton(QStringLiteral("Today"), this);
    btnNext = new QPushButton(QStringLiteral(">"), this);
    btnHolidaysEditor = new QPushButton(QStringLiteral("Holidays"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnDay, &QPushButton::clicked, this, [this] { cxScheduler->setView(ui::CalendarViewKind::Day); });
    connect(btnWeek, &QPushButton::clicked, this, [this] { cxScheduler->setView(ui::CalendarViewKind::Week); });
    connect(btnMultiWeek, &QPushButton::clicked, this, [this] { cxScheduler->setView(ui::CalendarViewKind::MultiWeek); });
    connect(btnPrior, &QPushButton::clicked, cxScheduler, &ui::CalendarView::goBack);
    connect(btnNext, &QPushButton::clicked, cxScheduler, &ui::CalendarView::goForward);
    connect(btnToday, &QPushButton::clicked, this, [this] { cxScheduler->setDate(gvWorkDate); });
    connect(btnHolidaysEditor, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnHolidaysEditorClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { ui::Guarded([this] { CloseBtnClick(); }); });
    connect(cxDateNavigator, &QCalendarWidget::clicked, cxScheduler, &ui::CalendarView::setDate);
    connect(cxScheduler, &ui::CalendarView::dateChanged, cxDateNavigator, &QCalendarWidget::setSelectedDate);
    connect(cxScheduler, &ui::CalendarView::eventActivated, this,
            [this](const QVariant& id) { ui::Guarded([this, id] { EditEvent(id.toInt()); }); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblCaption);
    bar->addStretch();
    for (QPushButton* button : {btnDay, btnWeek, btnMultiWeek, btnPrior, btnToday, btnNext, btnHolidaysEditor, CloseBtn})
        bar->addWidget(button);
    auto* side = new QVBoxLayout;
    side->addWidget(cxDateNavigator);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(side);
    body->addWidget(cxScheduler, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addLayout(body, 1);

    FormShow();
    // Reminders already due show as soon as the calendar is up.
    QTimer::singleShot(0, this, [this] { ui::Guarded([this] { CheckReminders(); }); });
}

void TRCalendarForm::FormShow()
{
    lblCaption->setText(QStringLiteral("Calendar"));
    TDeskSets& desk = Desk();
    desk.OpenEvents();
    if (QFileInfo::exists(HolidayFileName())) {
        try {
            desk.LoadHolidays();
        } catch (const std::exception&) {
            // A holiday file that cannot be read leaves the calendar without holidays.
        }
    }
    opened_ = desk.cxSchedulerHolidays1;
    showHolidays();
    RefreshEvents();
    cxScheduler->setDate(gvWorkDate.isValid() ? gvWorkDate : QDate::currentDate());
    cxDateNavigator->setSelectedDate(cxScheduler->date());
}

void TRCalendarForm::RefreshEvents()
{
    ClientDataSet& events = Desk().cdsScheduler;
    std::vector<ui::CalendarEvent> shown;
    const auto& id = events.FieldByName(QStringLiteral("ID"));
    const auto& start = events.FieldByName(QStringLiteral("SSTART"));
    const auto& finish = events.FieldByName(QStringLiteral("FINISH"));
    const auto& caption = events.FieldByName(QStringLiteral("CAPTION"));
    const auto& message = events.FieldByName(QStringLiteral("SMESSAGE"));
    const auto& colour = events.FieldByName(QStringLiteral("LABELCOLOR"));
    for (int row = 0; row < events.ViewCount(); ++row)
        shown.push_back({events.ValueAt(row, id), events.ValueAt(row, start).toDateTime(), events.ValueAt(row, finish).toDateTime(),
                         events.ValueAt(row, caption).toString(), events.ValueAt(row, message).toString(),
                         labelColour(events.ValueAt(row, colour).isNull() ? DefaultLabelColour : events.ValueAt(row, colour).toInt())});
    cxScheduler->setEvents(std::move(shown));
}

void TRCalendarForm::showHolidays()
{
    QMap<QDate, QString> days;
    for (const HolidayLocation& location : Desk().cxSchedulerHolidays1.locations) {
        if (!location.visible)
            continue;
        for (const Holiday& day : location.holidays)
            if (day.visible)
                days[day.date] = days.contains(day.date) ? days[day.date] + QStringLiteral(", ") + day.name : day.name;
    }
    cxScheduler->setHolidays(days);
    cxDateNavigator->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat holiday;
    holiday.setForeground(Qt::red);
    holiday.setFontWeight(QFont::Bold);
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        cxDateNavigator->setDateTextFormat(it.key(), holiday);
}

void TRCalendarForm::btnHolidaysEditorClick()
{
    THolidayEditorForm editor(Desk().cxSchedulerHolidays1, this);
    if (ui::ExecModal(editor) != QDialog::Accepted)
        return;
    Desk().cxSchedulerHolidays1 = editor.holidays();
    showHolidays();
}

TRReminderForm* TRCalendarForm::CheckReminders()
{
    return ShowDueReminders(window());
}

void TRCalendarForm::EditEvent(int eventId)
{
    TREventEditorForm editor(eventId, this);
    if (ui::ExecModal(editor) == QDialog::Accepted)
        RefreshEvents();
}

void TRCalendarForm::FormClose()
{
    if (closed_)
        return;
    closed_ = true;
    const HolidaySet& now = Desk().cxSchedulerHolidays1;
    // The file is shared by every user: only a change by one who may edit the calendar is written.
    if (now == opened_ || !HasAccess(CalendarFormNo, QStringLiteral("AC"), QStringLiteral("Edit")))
        return;
    now.save(HolidayFileName());
    opened_ = now;
}

void TRCalendarForm::CloseBtnClick()
{
    close();
}

void TRCalendarForm::closeEvent(QCloseEvent* event)
{
    if (!ui::Guarded([this] { FormClose(); })) {
        closed_ = false;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
