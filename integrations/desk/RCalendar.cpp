/*
 * Shows the events and holidays held by the shared Desk() module in a calendar view, with a date
 * navigator and a ribbon of commands. The constructor builds the widgets, then FormShow loads the
 * data and sets the date. Event edits go through the event editor and end in RefreshEvents;
 * holiday edits change the set in Desk() and are redrawn by showHolidays. The holiday file is not
 * written until the form closes, when FormClose compares the set with the snapshot in opened_.
 */
#include "integrations/desk/RCalendar.h"

#include "accounts/core/DeskSets.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "integrations/desk/HolidayEditor.h"
#include "integrations/desk/REventEditor.h"
#include "integrations/desk/ReminderWatch.h"
#include "platform/ui/CalendarView.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextCharFormat>
#include <QTimer>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// The form number under which FormClose asks for the right to edit.
constexpr int CalendarFormNo = 518;
constexpr int DefaultLabelColour = 0x20000000;  // the calendar's own colour

// Colours are stored as the calendar stores them: blue, green and red from the high byte down.
QColor labelColour(int stored)
{
    // The default has to be caught first: its three low bytes are zero, so it would otherwise come
    // out black. As an example of a real colour, 0xFF8000 gives red 0, green 128 and blue 255.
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
    // Saturday is the one day left out of the work days, and non-work days are hidden below.
    cxScheduler->setWorkDays({Qt::Sunday, Qt::Monday, Qt::Tuesday, Qt::Wednesday, Qt::Thursday, Qt::Friday});
    cxScheduler->setWorkTime(QTime(9, 0), QTime(18, 0));
    cxScheduler->setTimeScaleMinutes(15);
    cxScheduler->setHideNonWorkDays(true);
    cxScheduler->setView(ui::CalendarViewKind::Week);
    cxDateNavigator = new QCalendarWidget(this);
    cxDateNavigator->setFirstDayOfWeek(Qt::Sunday);
    cxDateNavigator->setMaximumWidth(260);

    btnHolidaysEditor = new QPushButton(QStringLiteral("Holidays"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnHolidaysEditor, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnHolidaysEditorClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { ui::Guarded([this] { CloseBtnClick(); }); });
    // The two connections keep calendar and navigator on the same date. They do not chase each
    // other, because QCalendarWidget emits clicked for a user's click and not for setSelectedDate.
    connect(cxDateNavigator, &QCalendarWidget::clicked, cxScheduler, &ui::CalendarView::setDate);
    connect(cxScheduler, &ui::CalendarView::dateChanged, cxDateNavigator, &QCalendarWidget::setSelectedDate);
    connect(cxScheduler, &ui::CalendarView::eventActivated, this,
            [this](const QVariant& id) { ui::Guarded([this, id] { EditEvent(id.toInt()); }); });

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblCaption);
    bar->addStretch();
    bar->addWidget(btnHolidaysEditor);
    bar->addWidget(CloseBtn);
    auto* side = new QVBoxLayout;
    side->addWidget(cxDateNavigator);
    side->addStretch();
    auto* body = new QHBoxLayout;
    body->addLayout(side);
    body->addWidget(cxScheduler, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    // The ribbon connects to cxScheduler and cxDateNavigator and reads the current grouping, so
    // both must exist by now.
    layout->addWidget(buildRibbon());
    layout->addLayout(body, 1);

    // Runs last because it fills the widgets built above. The reminder check that follows waits on
    // a zero timer, so it starts from the event loop after the constructor has returned, and is
    // dropped if the form is gone by then.
    FormShow();
    // Reminders already due show as soon as the calendar is up.
    QTimer::singleShot(0, this, [this] { ui::Guarded([this] { CheckReminders(); }); });
}

namespace {

// The group is made without a parent; it gets one when ribbonPage's layout takes it in, and the
// buttons move into the group in the same way.
QGroupBox* ribbonGroup(const QString& caption, const QList<QPushButton*>& buttons)
{
    auto* group = new QGroupBox(caption);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 2, 4, 2);
    for (QPushButton* button : buttons) {
        button->setFlat(true);
        row->addWidget(button);
    }
    return group;
}

QWidget* ribbonPage(const QList<QGroupBox*>& groups)
{
    auto* page = new QWidget;
    auto* row = new QHBoxLayout(page);
    row->setContentsMargins(2, 2, 2, 2);
    for (QGroupBox* group : groups)
        row->addWidget(group);
    row->addStretch();
    return page;
}

} // namespace

// Creates the command buttons, wires them and sorts them into three tabs. Simple moves call the
// calendar view directly; commands that open a window go through ui::Guarded.
QWidget* TRCalendarForm::buildRibbon()
{
    const auto button = [this](const QString& caption) { return new QPushButton(caption, this); };
    btnNewEvent = button(QStringLiteral("New Event"));
    btnPrior = button(QStringLiteral("Back"));
    btnToday = button(QStringLiteral("Go to Today"));
    btnNext = button(QStringLiteral("Forward"));
    btnDay = button(QStringLiteral("Day"));
    btnWeek = button(QStringLiteral("Week"));
    btnMultiWeek = button(QStringLiteral("Multi-Week"));
    connect(btnNewEvent, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnNewEventClick(); }); });
    connect(btnPrior, &QPushButton::clicked, cxScheduler, &ui::CalendarView::goBack);
    connect(btnNext, &QPushButton::clicked, cxScheduler, &ui::CalendarView::goForward);
    // Today means the working date gvWorkDate here, not the date of the computer's clock.
    connect(btnToday, &QPushButton::clicked, this, [this] { cxScheduler->setDate(gvWorkDate); });
    connect(btnDay, &QPushButton::clicked, this, [this] { cxScheduler->setView(ui::CalendarViewKind::Day); });
    connect(btnWeek, &QPushButton::clicked, this, [this] { cxScheduler->setView(ui::CalendarViewKind::Week); });
    connect(btnMultiWeek, &QPushButton::clicked, this, [this] { cxScheduler->setView(ui::CalendarViewKind::MultiWeek); });

    groupings = new QButtonGroup(this);
    QList<QPushButton*> groupBy;
    // The enum value serves as the button's id, so the idClicked handler can cast it straight
    // back. The group is exclusive by default, which leaves one choice pressed at a time.
    for (const auto& [caption, grouping] : {std::pair{"No Grouping", ui::CalendarGrouping::None},
                                            std::pair{"Group by Date", ui::CalendarGrouping::Date},
                                            std::pair{"Group by Resource", ui::CalendarGrouping::Resource}}) {
        QPushButton* choice = button(QLatin1String(caption));
        choice->setCheckable(true);
        choice->setChecked(grouping == cxScheduler->grouping());
        groupings->addButton(choice, int(grouping));
        groupBy << choice;
    }
    connect(groupings, &QButtonGroup::idClicked, this,
            [this](int grouping) { cxScheduler->setGrouping(ui::CalendarGrouping(grouping)); });
    timeScales = new QButtonGroup(this);
    QList<QPushButton*> scales;
    // The minutes themselves are the ids, so idClicked can feed setTimeScaleMinutes without a
    // lookup.
    for (const int minutes : {60, 30, 15, 10, 6, 5}) {
        QPushButton* scale = button(QStringLiteral("%1 Minutes").arg(minutes));
        scale->setCheckable(true);
        // Must agree with the 15 minutes the constructor sets on the calendar; unlike the
        // grouping, it is not read from there.
        scale->setChecked(minutes == 15);
        timeScales->addButton(scale, minutes);
        scales << scale;
    }
    connect(timeScales, &QButtonGroup::idClicked, cxScheduler, &ui::CalendarView::setTimeScaleMinutes);
    btnDateNavigator = button(QStringLiteral("Date Navigator"));
    btnDateNavigator->setCheckable(true);
    // Checked before the connection is made, so this does not fire toggled; the navigator starts
    // out visible anyway.
    btnDateNavigator->setChecked(true);
    connect(btnDateNavigator, &QPushButton::toggled, cxDateNavigator, &QWidget::setVisible);
    btnPrint = button(QStringLiteral("Print"));
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });

    ribbon = new QTabWidget(this);
    ribbon->setDocumentMode(true);
    ribbon->addTab(ribbonPage({ribbonGroup(QStringLiteral("Event"), {btnNewEvent}),
                               ribbonGroup(QStringLiteral("Navigation"), {btnPrior, btnToday, btnNext}),
                               ribbonGroup(QStringLiteral("Arrange"), {btnDay, btnWeek, btnMultiWeek}),
                               ribbonGroup(QStringLiteral("Group By"), groupBy)}),
                   QStringLiteral("Home"));
    ribbon->addTab(ribbonPage({ribbonGroup(QStringLiteral("Time Scale"), scales),
                               ribbonGroup(QStringLiteral("Layout"), {btnDateNavigator})}),
                   QStringLiteral("View"));
    ribbon->addTab(ribbonPage({ribbonGroup(QStringLiteral("Print"), {btnPrint})}), QStringLiteral("File"));
    // Caps the ribbon at its preferred height, leaving the extra room to the calendar.
    ribbon->setMaximumHeight(ribbon->sizeHint().height());
    return ribbon;
}

void TRCalendarForm::FormShow()
{
    lblCaption->setText(QStringLiteral("Calendar"));
    TDeskSets& desk = Desk();
    // The events must be open before RefreshEvents looks up their fields.
    desk.OpenEvents();
    if (QFileInfo::exists(HolidayFileName())) {
        try {
            desk.LoadHolidays();
        } catch (const std::exception&) {
            // A holiday file that cannot be read leaves the calendar without holidays.
        }
    }
    // The snapshot is taken after loading and before any edit, as FormClose measures changes
    // against it. When the file could not be read, it holds whatever the module had, so closing
    // without a change leaves that file alone.
    opened_ = desk.cxSchedulerHolidays1;
    showHolidays();
    RefreshEvents();
    cxScheduler->setDate(gvWorkDate.isValid() ? gvWorkDate : QDate::currentDate());
    // Takes the date the calendar settled on, so the two agree even if setDate reported no change.
    cxDateNavigator->setSelectedDate(cxScheduler->date());
}

// Builds complete new lists of events and resources and hands them over in one go, replacing what
// the view showed.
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
    const auto& resource = events.FieldByName(QStringLiteral("RESOURCEID"));
    // A null colour is turned into the default first, since toInt would make it 0, which
    // labelColour shows as black.
    for (int row = 0; row < events.ViewCount(); ++row)
        shown.push_back({events.ValueAt(row, id), events.ValueAt(row, start).toDateTime(), events.ValueAt(row, finish).toDateTime(),
                         events.ValueAt(row, caption).toString(), events.ValueAt(row, message).toString(),
                         labelColour(events.ValueAt(row, colour).isNull() ? DefaultLabelColour : events.ValueAt(row, colour).toInt()),
                         events.ValueAt(row, resource)});
    cxScheduler->setEvents(std::move(shown));
    const ClientDataSet& resources = Desk().cdsResources;
    std::vector<ui::CalendarResource> shownResources;
    // With the resource set closed its fields are not looked up, and the view receives an empty
    // list.
    if (resources.Active()) {
        const auto& resourceId = resources.FieldByName(QStringLiteral("RESOURCEID"));
        const auto& name = resources.FieldByName(QStringLiteral("RESOURCENAME"));
        for (int row = 0; row < resources.ViewCount(); ++row)
            shownResources.push_back({resources.ValueAt(row, resourceId), resources.ValueAt(row, name).toString()});
    }
    cxScheduler->setResources(std::move(shownResources));
}

// Collects the visible holidays by date. A hidden location hides all its holidays, whatever their
// own flags. Names falling on one date are joined, so "New Year" and "Founders Day" on the same
// day show as "New Year, Founders Day".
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
    // A null date clears every format set earlier; without this, a holiday just hidden or deleted
    // would stay red in the navigator.
    cxDateNavigator->setDateTextFormat(QDate(), QTextCharFormat());
    QTextCharFormat holiday;
    holiday.setForeground(Qt::red);
    holiday.setFontWeight(QFont::Bold);
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        cxDateNavigator->setDateTextFormat(it.key(), holiday);
}

void TRCalendarForm::btnHolidaysEditorClick()
{
    // The editor works on a copy, so Cancel leaves the shared set untouched. OK changes it in
    // memory only, and FormClose decides about the file.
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

void TRCalendarForm::btnNewEventClick()
{
    // Nine o'clock repeats the start given to setWorkTime in the constructor; change both
    // together.
    TREventEditorForm editor(QDateTime(cxScheduler->date(), QTime(9, 0)), this);
    if (ui::ExecModal(editor) == QDialog::Accepted)
        RefreshEvents();
}

void TRCalendarForm::btnPrintClick()
{
    // With one day shown, the same date stands on both sides of the dash; with none, the title
    // ends after "CALENDAR".
    const QList<QDate> days = cxScheduler->shownDays();
    const QString period = days.isEmpty() ? QString()
                                          : days.front().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
                                                days.back().toString(QStringLiteral("dd/MM/yyyy"));
    PreviewPicture(cxScheduler->picture(QSize(1600, 1000)), QStringLiteral("Calendar"),
                   QStringLiteral("CALENDAR ") + period, false);
}

void TRCalendarForm::FormClose()
{
    if (closed_)
        return;
    // Set before the work, so a second call does nothing. If saving throws, closeEvent clears it
    // again.
    closed_ = true;
    const HolidaySet& now = Desk().cxSchedulerHolidays1;
    // The file is shared by every user: only a change by one who may edit the calendar is written.
    if (now == opened_ || !HasAccess(CalendarFormNo, QStringLiteral("AC"), QStringLiteral("Edit")))
        return;
    now.save(HolidayFileName());
    // Reached only after a successful save, so a failed one still counts as an unsaved change.
    opened_ = now;
}

void TRCalendarForm::CloseBtnClick()
{
    close();
}

void TRCalendarForm::closeEvent(QCloseEvent* event)
{
    // Guarded gives false when FormClose failed. The close is then refused and closed_ reset, so
    // the form stays open with its holidays and the next attempt saves again.
    if (!ui::Guarded([this] { FormClose(); })) {
        closed_ = false;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}
