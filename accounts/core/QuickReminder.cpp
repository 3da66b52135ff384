/*
 * Shows a dialog for the reminder tied to one voucher, found by program code, transaction code and
 * transaction number. ShowQuickReminder fills the form's public fields with the caller's defaults,
 * then calls FormShow to load the users and any stored reminder, and only then runs the dialog.
 * reminder_ holds the loaded state and entered() lays the widgets' contents over a copy of it, so
 * changed() can compare the two. A newly picked attachment waits in reminder_ until the reminder
 * is saved.
 */
#include "accounts/core/QuickReminder.h"

#include "accounts/core/DeskSets.h"
#include "accounts/core/DocumentFiles.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/EnterNavigation.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

TQuickReminderForm::TQuickReminderForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reminder / Message"));
    edtDescription = new QLineEdit(this);
    // The limit also applies to text set by code, so a longer description from the caller is cut
    // to 100 characters when FormShow fills the box.
    edtDescription->setMaxLength(100);
    edtRemarks = new QLineEdit(this);
    edtRemarks->setMaxLength(100);
    dtpDate = new QDateEdit(this);
    dtpDate->setCalendarPopup(true);
    dtpDate->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    lstUsers = new QListWidget(this);
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    btnAttachment = new QToolButton(this);
    btnAttachment->setText(QStringLiteral("Attachment"));
    btnAttachment->setPopupMode(QToolButton::InstantPopup);
    auto* attachmentMenu = new QMenu(btnAttachment);
    // Each slot runs inside ui::Guarded, because an exception must not escape into Qt's event
    // loop.
    attachmentMenu->addAction(QStringLiteral("View"), this, [this] { ui::Guarded([this] { mnuViewAttachmentClick(); }); });
    attachmentMenu->addAction(QStringLiteral("Add/Update"), this, [this] { ui::Guarded([this] { mnuAddAttachmentClick(); }); });
    btnAttachment->setMenu(attachmentMenu);
    connect(btnSave, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSaveClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnDeleteClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, [this] { ui::Guarded([this] { CloseBtnClick(); }); });

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Description"), edtDescription);
    fields->addRow(QStringLiteral("Remarks"), edtRemarks);
    fields->addRow(QStringLiteral("Date"), dtpDate);
    fields->addRow(QStringLiteral("Remind User"), lstUsers);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnAttachment);
    buttons->addStretch();
    buttons->addWidget(CloseBtn);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    ui::moveFocusOnEnter(this);

    // The window opens where the user clicked, kept on the screen.
    resize(420, 360);
    // The position is worked out after the resize, since it needs the final width and height. If
    // the cursor is on no known screen, the window opens at the cursor unadjusted.
    QPoint corner = QCursor::pos();
    if (const QScreen* screen = QApplication::screenAt(corner)) {
        const QRect area = screen->availableGeometry();
        // The inner max keeps the upper bound from falling below the lower one on a screen
        // narrower than the window, which std::clamp does not allow. On an area from 0 to 1919, a
        // click at 1800 puts the 420 wide window at 1499.
        corner.setX(std::clamp(corner.x(), area.left(), std::max(area.left(), area.right() - width())));
        corner.setY(std::clamp(corner.y(), area.top(), std::max(area.top(), area.bottom() - height())));
    }
    move(corner);
}

// Needs the key and default fields set beforehand. The user list is filled before the reminder is
// read, because ticking its users needs the rows to exist.
void TQuickReminderForm::FormShow()
{
    const QSqlDatabase db = AccountsConnection();
    lstUsers->clear();
    QSqlQuery users = platform::db::execute(db, QStringLiteral("SELECT USERID, USERNAME FROM USERS ORDER BY USERID"));
    while (users.next()) {
        const QString name = users.value(1).toString().trimmed();
        if (name.isEmpty())
            continue;
        auto* item = new QListWidgetItem(name, lstUsers);
        // The row shows the name but carries the trimmed user ID, which is what a reminder stores
        // and what the ticks are matched on.
        item->setData(Qt::UserRole, users.value(0).toString().trimmed());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // A stored reminder wins over the caller's description, remarks and date; those serve only
    // when none is found for this key.
    if (const std::optional<ReminderRecord> saved = ReminderStore(db).find(PCode, TCode, TNo)) {
        reminder_ = *saved;
    } else {
        reminder_ = ReminderRecord{.description = rdesc, .remarks = rremarks, .date = rdate, .progCode = PCode,
                                   .tranCode = TCode, .tranNo = TNo, .voucherNo = VchNo, .createdUser = gvUserID, .users = {}, .attachedFile = {}, .newAttachment = {}};
    }
    edtDescription->setText(reminder_.description);
    edtRemarks->setText(reminder_.remarks);
    dtpDate->setDate(reminder_.date);
    for (int row = 0; row < lstUsers->count(); ++row) {
        QListWidgetItem* item = lstUsers->item(row);
        if (reminder_.users.contains(item->data(Qt::UserRole).toString()))
            item->setCheckState(Qt::Checked);
    }
}

ReminderRecord TQuickReminderForm::entered() const
{
    // Starts from a copy so that the ID, the voucher's key and a waiting attachment are kept. The
    // users are rebuilt from the ticks.
    ReminderRecord reminder = reminder_;
    reminder.description = edtDescription->text();
    reminder.remarks = edtRemarks->text();
    reminder.date = dtpDate->date();
    reminder.users.clear();
    for (int row = 0; row < lstUsers->count(); ++row)
        if (lstUsers->item(row)->checkState() == Qt::Checked)
            reminder.users << lstUsers->item(row)->data(Qt::UserRole).toString();
    return reminder;
}

bool TQuickReminderForm::changed() const
{
    const ReminderRecord now = entered();
    // Both lists are sorted because entered() collects users in list order, which may differ from
    // the stored order: B, A and A, B are the same choice.
    QStringList before = reminder_.users, after = now.users;
    before.sort();
    after.sort();
    // A reminder with ID 0 is not stored yet and counts as changed even when nothing was typed, so
    // closing the form offers to save it.
    return reminder_.remId == 0 || now.description != reminder_.description || now.remarks != reminder_.remarks ||
           now.date != reminder_.date || before != after || reminder_.newAttachment.has_value();
}

void TQuickReminderForm::btnSaveClick()
{
    // The save works on a copy, and reminder_ takes it over only afterwards. If saving throws, the
    // form stays open with its earlier state and the user can try again.
    ReminderRecord reminder = entered();
    ReminderStore(AccountsConnection()).save(reminder);
    reminder_ = reminder;
    TDeskSets& desk = Desk();
    if (desk.cdsScheduler.Active())
        desk.cdsScheduler.Refresh();
    accept();
}

void TQuickReminderForm::btnDeleteClick()
{
    // Answering no leaves the form open. After a deletion it closes through accept directly, so
    // the question about saving does not come up.
    if (!ui::ConfirmYesNo(QStringLiteral("Delete this reminder?")))
        return;
    ReminderStore(AccountsConnection()).remove(reminder_);
    accept();
}

void TQuickReminderForm::CloseBtnClick()
{
    if (changed() && ui::ConfirmYesNo(QStringLiteral("Do you want to save?"))) {
        // btnSaveClick closes the form itself, hence the return. When the user declines, the edits
        // are dropped and the form closes all the same.
        btnSaveClick();
        return;
    }
    accept();
}

void TQuickReminderForm::mnuAddAttachmentClick()
{
    const QString file = AskAttachmentFile(this);
    if (!file.isEmpty())
        AttachFile(file);
}

void TQuickReminderForm::AttachFile(const QString& path)
{
    // The size is checked before the file is read, so an oversized one is never loaded into
    // memory. A file of exactly the limit is accepted.
    if (QFileInfo(path).size() > ReminderStore::AttachmentLimit) {
        ui::ShowInformation(QStringLiteral("Filesize more than 5 MB not allowed as attachment"));
        return;
    }
    reminder_.newAttachment = ReminderStore::readAttachment(path);
}

QString TQuickReminderForm::mnuViewAttachmentClick()
{
    // A newly picked file is shown in preference to the stored one. The store is asked only when
    // the reminder has an ID, and with no attachment at all the result is an empty string.
    std::optional<ReminderAttachment> file = reminder_.newAttachment;
    if (!file && reminder_.remId != 0)
        file = ReminderStore(AccountsConnection()).attachment(reminder_.remId);
    if (!file)
        return {};
    return ViewedAttachments().Show(file->fileName, file->contents);
}

// Qt sends Escape and the window's close button here. The base reject is not called; the form
// closes through CloseBtnClick, so unsaved changes are asked about on these ways out too.
void TQuickReminderForm::reject()
{
    ui::Guarded([this] { CloseBtnClick(); });
}

void ShowQuickReminder(const QString& description, const QString& remarks, const QString& progCode, int voucherNo, int tranNo,
                       int tranCode, const QDate& reminderDate)
{
    TQuickReminderForm form(QApplication::activeWindow());
    const QDate today = QDate::currentDate();
    // A missing or past date becomes today: asked on 10 May for 3 May, the form proposes 10 May,
    // while 20 May is kept.
    form.rdate = reminderDate.isValid() && reminderDate >= today ? reminderDate : today;
    form.rdesc = description;
    form.rremarks = remarks;
    form.PCode = progCode;
    form.VchNo = voucherNo;
    form.TNo = tranNo;
    form.TCode = tranCode;
    // Called by hand once the fields above are set, as it reads them to find the reminder or to
    // fill in a new one.
    form.FormShow();
    ui::ExecModal(form);
}
