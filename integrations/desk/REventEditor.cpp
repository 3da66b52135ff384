/*
 * Edits one row of the scheduler dataset that Desk() shares with the rest of the program. Both
 * constructors lay out the same widgets through build() and then fill them, one from an existing
 * row, the other from a start time. No row is held between clicks: each handler that needs the row
 * finds it again by eventId_. OK checks the times, copies the widgets into an edited or appended
 * row and posts it.
 */
#include "integrations/desk/REventEditor.h"

#include "accounts/core/DeskSets.h"
#include "app/base/Exceptions.h"
#include "integrations/desk/EventVoucher.h"
#include "platform/ui/Messages.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// Opens the shared dataset if needed and moves its cursor to the event, so the returned reference
// reads that row only until something else moves the cursor. It throws when the ID is not found,
// for instance after the event was deleted elsewhere.
ClientDataSet& eventsAt(int eventId)
{
    ClientDataSet& events = Desk().cdsScheduler;
    if (!events.Active())
        Desk().OpenEvents();
    if (!events.Locate(QStringLiteral("ID"), eventId))
        throw EZnException(QStringLiteral("The event is no longer in the calendar."));
    return events;
}

} // namespace

TREventEditorForm::TREventEditorForm(int eventId, QWidget* parent) : QDialog(parent), eventId_(eventId)
{
    // The widget pointers are set only in build(), so it has to run before any field is filled.
    build();
    const ClientDataSet& events = eventsAt(eventId);
    edtSubject->setText(events.FieldByName(QStringLiteral("CAPTION")).AsString());
    dtpStart->setDateTime(events.FieldByName(QStringLiteral("SSTART")).AsDateTime());
    dtpFinish->setDateTime(events.FieldByName(QStringLiteral("FINISH")).AsDateTime());
    memMessage->setPlainText(events.FieldByName(QStringLiteral("SMESSAGE")).AsString());
    btnOpenTrans->setVisible(IsAccountsReminderEvent(eventId));
}

TREventEditorForm::TREventEditorForm(const QDateTime& start, QWidget* parent) : QDialog(parent), eventId_(0)
{
    build();
    dtpStart->setDateTime(start);
    // One hour in seconds: a start of 09:30 gives an end of 10:30.
    dtpFinish->setDateTime(start.addSecs(3600));
    btnOpenTrans->setVisible(false);
    btnAttachment->setVisible(false);
}

void TREventEditorForm::build()
{
    setWindowTitle(QStringLiteral("Event"));
    edtSubject = new QLineEdit(this);
    edtSubject->setMaxLength(255);
    dtpStart = new QDateTimeEdit(this);
    dtpFinish = new QDateTimeEdit(this);
    for (QDateTimeEdit* edit : {dtpStart, dtpFinish}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    }
    // This widget has no length limit, so btnOKClick() keeps the first 255 characters; of a 300
    // character message the last 45 are dropped.
    memMessage = new QPlainTextEdit(this);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    btnOpenTrans = new QPushButton(QStringLiteral("Open"), this);
    btnAttachment = new QPushButton(QStringLiteral("Attachment"), this);
    // Exceptions must not leave a Qt slot, so the handlers that can throw run inside ui::Guarded,
    // while Cancel goes straight to reject().
    connect(btnOK, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnOKClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnOpenTrans, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnOpenTransClick(); }); });
    connect(btnAttachment, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnAttachmentClick(); }); });
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Subject"), edtSubject);
    fields->addRow(QStringLiteral("Start"), dtpStart);
    fields->addRow(QStringLiteral("End"), dtpFinish);
    fields->addRow(QStringLiteral("Message"), memMessage);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnOpenTrans);
    buttons->addWidget(btnAttachment);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
}

void TREventEditorForm::btnOKClick()
{
    // Checked before the dataset is touched, so a refusal leaves no half-made row. Equal times
    // pass.
    if (dtpFinish->dateTime() < dtpStart->dateTime())
        throw InitError(QStringLiteral("The event cannot end before it starts."));
    // The cursor may have moved since the form was filled, so an existing event is located again
    // before Edit().
    ClientDataSet& events = eventId_ == 0 ? Desk().cdsScheduler : eventsAt(eventId_);
    const auto set = [&events](const char* field, const QVariant& value) { events.FieldByName(QLatin1String(field)).SetValue(value); };
    if (eventId_ == 0) {
        if (!events.Active())
            Desk().OpenEvents();
        // A plain event of the user's own: no reminder, no recurrence.
        events.Append();
        set("EVENTTYPE", 0);
        set("RECURRENCEINDEX", -1);
        set("STATE", 0);
    } else {
        events.Edit();
    }
    set("CAPTION", edtSubject->text().trimmed());
    set("SSTART", dtpStart->dateTime());
    set("FINISH", dtpFinish->dateTime());
    set("ACTUALSTART", CalendarDayNumber(dtpStart->date()));
    set("ACTUALFINISH", CalendarDayNumber(dtpFinish->date()));
    set("SMESSAGE", memMessage->toPlainText().left(255));
    events.Post();
    // The ID is not set here, so it is read back from the posted row; from then on eventId() names
    // the written event.
    eventId_ = events.FieldByName(QStringLiteral("ID")).AsInteger();
    accept();
}

void TREventEditorForm::btnOpenTransClick()
{
    const ClientDataSet& events = eventsAt(eventId_);
    OpenEventVoucher(events.FieldByName(QStringLiteral("ACID")).AsInteger());
}

void TREventEditorForm::btnAttachmentClick()
{
    // An empty result means nothing was opened and the editor stays. Otherwise it closes with a
    // rejected result, and entries not confirmed with OK are not written.
    if (!OpenEventAttachment(eventId_).isEmpty())
        reject();
}
