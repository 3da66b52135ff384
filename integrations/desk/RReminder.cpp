/*
 * Lists the scheduler rows whose reminder time has passed and lets the user act on them.
 * FormShow() rebuilds the list from the shared dataset and stores each event's ID in its item; the
 * handlers work from those IDs, not from row positions. Deleting, dismissing and snoozing write to
 * the database by SQL instead of through the dataset, so they call FormShow() afterwards to bring
 * both dataset and list up to date.
 */
#include "integrations/desk/RReminder.h"

#include "accounts/core/DeskSets.h"
#include "app/shared/FormHost.h"
#include "app/shared/SessionConnections.h"
#include "integrations/desk/EventVoucher.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

TRReminderForm::TRReminderForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reminders"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    resize(520, 320);
    lstReminders = new QListWidget(this);
    lstReminders->setSelectionMode(QAbstractItemView::ExtendedSelection);
    btnDismiss = new QPushButton(QStringLiteral("Delete"), this);
    btnDismissAll = new QPushButton(QStringLiteral("Dismiss All"), this);
    btnSnooze = new QPushButton(QStringLiteral("Snooze"), this);
    btnOpenTrans = new QPushButton(QStringLiteral("Open"), this);
    btnAttachment = new QPushButton(QStringLiteral("Attachment"), this);
    btnCalendar = new QPushButton(QStringLiteral("Calendar"), this);
    // Gives each button the same wiring: the member function pointer is called on this form inside
    // ui::Guarded, so a handler's exception does not travel into Qt's event loop.
    const auto bind = [this](QPushButton* button, void (TRReminderForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(btnDismiss, &TRReminderForm::btnDismissClick);
    bind(btnDismissAll, &TRReminderForm::btnDismissAllClick);
    bind(btnSnooze, &TRReminderForm::btnSnoozeClick);
    bind(btnOpenTrans, &TRReminderForm::btnOpenTransClick);
    bind(btnAttachment, &TRReminderForm::btnAttachmentClick);
    bind(btnCalendar, &TRReminderForm::btnCalendarClick);
    connect(lstReminders, &QListWidget::itemSelectionChanged, this, &TRReminderForm::selectionChanged);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnDismiss, btnDismissAll, btnSnooze, btnOpenTrans, btnAttachment, btnCalendar})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstReminders, 1);
    layout->addLayout(buttons);
}

// Reloads the dataset first, because its rows may predate the SQL updates made here or changes
// made elsewhere. A dataset that was closed is only opened, as its rows are then new anyway.
void TRReminderForm::FormShow()
{
    TDeskSets& desk = Desk();
    if (!desk.cdsScheduler.Active())
        desk.OpenEvents();
    else
        desk.cdsScheduler.Refresh();
    lstReminders->clear();
    const ClientDataSet& events = desk.cdsScheduler;
    // Taken once, so that all rows are compared with the same moment.
    const QDateTime now = QDateTime::currentDateTime();
    const auto& id = events.FieldByName(QStringLiteral("ID"));
    const auto& remindAt = events.FieldByName(QStringLiteral("REMINDERDATE"));
    const auto& caption = events.FieldByName(QStringLiteral("CAPTION"));
    const auto& start = events.FieldByName(QStringLiteral("SSTART"));
    for (int row = 0; row < events.ViewCount(); ++row) {
        const QVariant when = events.ValueAt(row, remindAt);
        // A null time means no reminder is wanted, which is also how Dismiss All takes an event
        // off this list. A time equal to now counts as due.
        if (when.isNull() || when.toDateTime() > now)
            continue;
        // Passing the list as parent both appends the item and gives the list ownership, so
        // clear() deletes it.
        auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(events.ValueAt(row, caption).toString(),
                                                                        events.ValueAt(row, start).toDate().toString(QStringLiteral("dd/MM/yyyy"))),
                                         lstReminders);
        item->setData(Qt::UserRole, events.ValueAt(row, id).toInt());
    }
    if (lstReminders->count() > 0)
        lstReminders->setCurrentRow(0);
    // Called directly because an empty list selects no row, and the Open button must still be
    // updated.
    selectionChanged();
}

int TRReminderForm::dueCount() const
{
    return lstReminders->count();
}

// Returns a copy of the IDs, so callers can loop over it even if the list widget is rebuilt
// meanwhile.
QList<int> TRReminderForm::selectedIds() const
{
    QList<int> ids;
    for (const QListWidgetItem* item : lstReminders->selectedItems())
        ids << item->data(Qt::UserRole).toInt();
    return ids;
}

void TRReminderForm::selectionChanged()
{
    // Only a reminder of an accounting voucher names a voucher to open.
    const QList<int> ids = selectedIds();
    // The empty test is needed because all_of is true for an empty range and would enable Open
    // with nothing selected. One event of another kind in the selection disables it.
    btnOpenTrans->setEnabled(!ids.isEmpty() && std::all_of(ids.begin(), ids.end(), IsAccountsReminderEvent));
}

// Asks about each selected event separately and deletes it in a transaction of its own. Answering
// No skips that event only, and deletions already committed stay.
void TRReminderForm::btnDismissClick()
{
    const QSqlDatabase db = AccountsConnection();
    bool deleted = false;
    for (const int id : selectedIds()) {
        if (ui::CaptionedMessageDlg(QStringLiteral("Are you sure you want to delete this event?"), QStringLiteral("Confirm!"),
                                    ui::MsgType::Warning, ui::MsgButton::Yes | ui::MsgButton::No)
            != ui::MsgButton::Yes)
            continue;
        // The event, its link and, once nobody else is reminded, the reminder go together.
        platform::db::Transaction transaction(db);
        // The reminder's number has to be read before the next statement deletes the link rows
        // that hold it.
        const QVariant remId =
            platform::db::selectValue(db, QStringLiteral("SELECT FIRST 1 REM_ID FROM REMINDERUSERS WHERE SCHEDULER_ID = ?"), {id});
        platform::db::execute(db, QStringLiteral("DELETE FROM REMINDERUSERS WHERE SCHEDULER_ID = ?"), {id});
        // Runs after this event's links are gone, so NOT EXISTS sees only the remaining ones. If
        // reminder 7 is linked to events 12 and 15, deleting 12 keeps the reminder and deleting 15
        // afterwards removes it. An event without a link skips this step.
        if (!remId.isNull())
            platform::db::execute(db, QStringLiteral("DELETE FROM REMINDER WHERE REM_ID = ? AND NOT EXISTS "
                                                     "(SELECT 1 FROM REMINDERUSERS U WHERE U.REM_ID = ?)"),
                                  {remId, remId});
        platform::db::execute(db, QStringLiteral("DELETE FROM SCHEDULER WHERE ID = ?"), {id});
        transaction.commit();
        deleted = true;
    }
    if (deleted)
        FormShow();
}

// Sets one new reminder time, or null, on all given events in a single transaction, then reloads
// the list. An empty list of IDs returns without a transaction or reload.
void TRReminderForm::clearReminders(const QList<int>& ids, const QVariant& remindAt)
{
    if (ids.isEmpty())
        return;
    const QSqlDatabase db = AccountsConnection();
    platform::db::Transaction transaction(db);
    for (const int id : ids)
        platform::db::execute(db, QStringLiteral("UPDATE SCHEDULER SET REMINDERDATE = ? WHERE ID = ?"), {remindAt, id});
    transaction.commit();
    FormShow();
}

void TRReminderForm::btnDismissAllClick()
{
    QList<int> all;
    for (int row = 0; row < lstReminders->count(); ++row)
        all << lstReminders->item(row)->data(Qt::UserRole).toInt();
    // A null value that still carries the date-time type, bound as NULL. The events stay in the
    // calendar.
    clearReminders(all, QVariant(QMetaType(QMetaType::QDateTime)));
}

void TRReminderForm::btnSnoozeClick()
{
    // With 5 minutes, a snooze at 10:00 stores 10:05; the reload drops the events at once, and the
    // first FormShow() from 10:05 on lists them again.
    clearReminders(selectedIds(), QDateTime::currentDateTime().addSecs(ReminderSnoozeMinutes * 60));
}

void TRReminderForm::btnOpenTransClick()
{
    const ClientDataSet& events = Desk().cdsScheduler;
    for (const int id : selectedIds()) {
        // Open is disabled for a mixed selection, but this handler is public, so it tests each
        // event again.
        if (!IsAccountsReminderEvent(id))
            continue;
        for (int row = 0; row < events.ViewCount(); ++row)
            if (events.ValueAt(row, events.FieldByName(QStringLiteral("ID"))).toInt() == id)
                OpenEventVoucher(events.ValueAt(row, events.FieldByName(QStringLiteral("ACID"))).toInt());
    }
}

void TRReminderForm::btnAttachmentClick()
{
    bool opened = false;
    // The call stands left of || on purpose: the other way round, short-circuiting would skip the
    // remaining attachments once one had opened.
    for (const int id : selectedIds())
        opened = !OpenEventAttachment(id).isEmpty() || opened;
    if (opened)
        accept();
}

void TRReminderForm::btnCalendarClick()
{
    if (Host())
        Host()->CreateForm(QStringLiteral("TRCalendarForm"), FormSender::control(QStringLiteral("Calendar"), 518));
}
