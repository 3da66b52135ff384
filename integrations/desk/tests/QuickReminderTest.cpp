// The quick reminder as the journal screen of the program's main window opens it (its "Reminder /
// Messages" item) on a scratch company: a reminder for two users saved, edited to one user and
// deleted through the window's own buttons, each time the reminder, its links and the users'
// calendar events together; a save refused while another save holds the connection, the entries
// kept; and two workstations saving reminders at once, each with its own numbers.
#include "accounts/core/DeskSets.h"
#include "accounts/core/QuickReminder.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Jv.h"
#include "integrations/desk/RReminder.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/FakeProgram.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>
#include <gtest/gtest.h>

#include <thread>

namespace {

using platform::db::ClientDataSet;

// Runs as the session's extra rows. Both users copy ADMIN's stored password value, so none has to
// be made here. SALES is named "Sara", which keeps the id in the tables apart from the name in the
// window's list.
void users(const QSqlDatabase& db)
{
    for (const auto& [id, name] : {std::pair{"CLERK", "Clerk"}, std::pair{"SALES", "Sara"}})
        platform::db::execute(db, "INSERT INTO USERS (USERID, USERNAME, UPASSWORD, MODIFIEDON) SELECT ?, ?, UPASSWORD, "
                                  "CURRENT_TIMESTAMP FROM USERS WHERE USERID = 'ADMIN'",
                              {QLatin1String(id), QLatin1String(name)});
}

// Finds the user by the name shown in the list. A name that is not there changes nothing and
// raises no error, which is why the first test also checks the names offered.
void check(QListWidget& list, const QString& name, bool checked)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->text() == name)
            list.item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

// The names come in the order of the list, so comparisons with a fixed list also depend on that
// order.
QStringList checkedNames(const QListWidget& list)
{
    QStringList names;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->checkState() == Qt::Checked)
            names << list.item(row)->text();
    return names;
}

// Each test starts from a journal voucher that is already saved, because the reminder is tied to
// it by TRAN_NO. The queries below find the reminder by that number.
class QuickReminderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 1005, QStringLiteral("Journal"));
        screen = qobject_cast<TJvForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
        TdmAccounts& m = dmAccounts();
        ASSERT_TRUE(session.runAsUserAction([this] { screen->btnNewClick(); }).isEmpty());
        // One debit and one credit of 10.01 make the voucher balance, so its save goes through.
        for (const auto& [account, side] : {std::pair{"12030003", "D"}, std::pair{"41010001", "C"}}) {
            m.cdsTranDetTrans.Append();
            m.cdsTranDetTrans.FieldByName("AC_CODE").SetValue(QLatin1String(account));
            m.cdsTranDetTrans.FieldByName("DR_CR").SetValue(QLatin1String(side));
            m.cdsTranDetTrans.FieldByName("FC_AMOUNT").SetValue(10.01);
            m.cdsTranDetTrans.Post();
        }
        const QStringList saved = session.runAsUserAction([this] { screen->btnSaveClick(); });
        ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
        // Both numbers are read from the header once the save has succeeded. TRAN_NO is the key
        // for the later queries, and VOUCHER_NO is compared with the reminder's own copy.
        tranNo = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
        voucherNo = m.cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger();
    }
    // Saving and deleting reminders must leave the accounts as they were, so the ledger is checked
    // after every test here.
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }
    // Opens the journal's reminder and works it with the handler.
    QStringList remind(const std::function<void(TQuickReminderForm&)>& work)
    {
        // The handler is registered before the menu item is triggered, because a modal window
        // holds the caller until it closes. The work is copied into the handler, which the session
        // keeps until the window appears.
        session.answers().handleModal([work](QDialog& dialog) {
            auto* form = qobject_cast<TQuickReminderForm*>(&dialog);
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(form->windowTitle(), "Reminder / Message");
            work(*form);
            // A window that the work left open is rejected here, since otherwise the trigger below
            // would not return. After a successful save or delete the window is already hidden and
            // this is skipped.
            if (form->isVisible())
                form->reject();
        });
        return session.runAsUserAction([this] { screen->mnuReminder->trigger(); });
    }
    // Gives one string for each row, its cells joined by "|". The voucher's TRAN_NO is the one
    // value bound, so the statement must have exactly one "?".
    QStringList rows(const QString& sql)
    {
        QStringList found;
        QSqlQuery query = platform::db::execute(session.database(), sql, {tranNo});
        while (query.next()) {
            QStringList cells;
            for (int c = 0; c < query.record().count(); ++c)
                cells << query.value(c).toString();
            found << cells.join('|');
        }
        return found;
    }
    // Goes from the reminder through its user links to the calendar events, and also requires the
    // event's user to equal the link's user. An event that has lost its link, or belongs to
    // another user, is therefore not listed. The second column compares ACID with TRAN_NO and
    // reads "true" when they match.
    QStringList events()
    {
        return rows("SELECT S.USERID, S.ACID = R.TRAN_NO, S.SSTART, S.FINISH, S.REMINDERDATE, S.ACTUALSTART, S.ACTUALFINISH, "
                    "S.CAPTION, S.SMESSAGE, S.LABELCOLOR, S.SOPTION, S.RECURRENCEINDEX, S.REMINDERMINUTESBEFORESTART "
                    "FROM REMINDER R JOIN REMINDERUSERS U ON U.REM_ID = R.REM_ID JOIN SCHEDULER S ON S.ID = U.SCHEDULER_ID "
                    "AND S.USERID = U.USER_ID WHERE R.TRAN_NO = ? ORDER BY S.USERID");
    }

    // The two extra users are put into the scratch company as the session is built, before any
    // reminder window lists them.
    testkit::ProgramSession session{{.moreRows = users}};
    TJvForm* screen = nullptr;
    int tranNo = 0, voucherNo = 0;
};

TEST_F(QuickReminderTest, AReminderForTwoUsersIsSavedEditedAndDeletedWithItsEvents)
{
    // Five days ahead, so the chosen date cannot be mistaken for the date of today that the window
    // offers.
    const QDate day = QDate::currentDate().addDays(5);
    QString offeredDate;
    QStringList offered;
    const QStringList first = remind([&](TQuickReminderForm& form) {
                    // The journal's date lies before today: the reminder offers today.
                    offeredDate = form.dtpDate->date().toString(Qt::ISODate);
                    for (int row = 0; row < form.lstUsers->count(); ++row)
                        offered << form.lstUsers->item(row)->text();
                    form.dtpDate->setDate(day);
                    // The spaces around the remark are deliberate: the events below must hold it
                    // trimmed.
                    form.edtRemarks->setText("  Call the bank  ");
                    check(*form.lstUsers, "Clerk", true);
                    check(*form.lstUsers, "Sara", true);
                    form.btnSave->click();
                });
    EXPECT_EQ(first, QStringList{"Reminder / Message"}) << "the window, and no message";
    EXPECT_EQ(offeredDate, QDate::currentDate().toString(Qt::ISODate));
    EXPECT_TRUE(offered.contains("Clerk") && offered.contains("Sara"));
    // The reminder carries the voucher's package, transaction code 5 and voucher number, the
    // chosen day and the signed-in user as its creator.
    EXPECT_EQ(rows("SELECT PROGCODE, TRAN_CODE, VOUCHER_NO, REM_DATE, REM_STATUS, REM_CREATED_USER FROM REMINDER WHERE TRAN_NO = ?"),
              QStringList{QStringLiteral("AC|5|%1|%2|A|ADMIN").arg(voucherNo).arg(day.toString(Qt::ISODate))});
    // The event fills the whole day, from midnight to the next midnight, and its reminder comes 15
    // minutes before the start. For an event on 10 March that means 00:00 on the 10th to 00:00 on
    // the 11th, with the reminder at 23:45 on the 9th.
    const QString start = QDateTime(day, QTime(0, 0)).toString(Qt::ISODateWithMs);
    const QString finish = QDateTime(day.addDays(1), QTime(0, 0)).toString(Qt::ISODateWithMs);
    const QString remindAt = QDateTime(day.addDays(-1), QTime(23, 45)).toString(Qt::ISODateWithMs);
    // The part both users' events share, from the start to the second day number. It ends in "|"
    // so that the last number is compared whole, not just as a prefix of a longer one.
    const QString fixed = QStringLiteral("%1|%2|%3|%4|%5|").arg(start, finish, remindAt).arg(CalendarDayNumber(day)).arg(
        CalendarDayNumber(day.addDays(1)));
    const QStringList saved = events();
    ASSERT_EQ(saved.size(), 2) << saved.join('\n').toStdString();
    for (int i = 0; i < 2; ++i) {
        // The query orders by user id, so CLERK is row 0 and SALES row 1. The two checks cover the
        // row from both ends and leave just the caption between them unchecked.
        EXPECT_TRUE(saved[i].startsWith(QStringList{"CLERK", "SALES"}[i] + "|true|" + fixed)) << saved[i].toStdString();
        EXPECT_TRUE(saved[i].endsWith("|Call the bank|8689404|7|-1|15")) << saved[i].toStdString();
    }

    // Collected from the reopened window before anything is changed, so it shows what the first
    // save stored.
    QStringList shownAgain;
    remind([&](TQuickReminderForm& form) {
        shownAgain = checkedNames(*form.lstUsers);
        check(*form.lstUsers, "Sara", false);
        form.btnSave->click();
    });
    EXPECT_EQ(shownAgain, (QStringList{"Clerk", "Sara"}));
    EXPECT_EQ(events().size(), 1);
    EXPECT_TRUE(events().value(0).startsWith("CLERK|"));
    // Counted in SCHEDULER itself, because events() follows the links and would miss an event left
    // behind without one. Two events became one, so Sara's is really gone.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SCHEDULER WHERE ACID = ?"), QStringList{"1"}) << "the replaced events went";

    // The answer is given in advance, because the question comes up while the delete button's
    // click is still being handled.
    session.answers().answer(ui::MsgButton::Yes);
    const QStringList deleted = remind([](TQuickReminderForm& form) { form.btnDelete->click(); });
    EXPECT_TRUE(deleted.contains("Delete this reminder?")) << deleted.join('|').toStdString();
    EXPECT_TRUE(rows("SELECT REM_ID FROM REMINDER WHERE TRAN_NO = ?").isEmpty());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SCHEDULER WHERE ACID = ?"), QStringList{"0"});
    // The link table has no condition here: this reminder was the only one in the scratch company,
    // so no link at all may remain.
    EXPECT_EQ(platform::db::selectValue(session.database(), "SELECT COUNT(*) FROM REMINDERUSERS").toInt(), 0);
}

// The window is opened twice: first to have its save refused while the connection is busy, then to
// have it refused for a blank description. In both cases it must stay open.
TEST_F(QuickReminderTest, ASaveWhileAnotherSaveHoldsTheConnectionIsRefusedAndTheEntryKept)
{
    QString kept;
    const QStringList shown = remind([&](TQuickReminderForm& form) {
        check(*form.lstUsers, "Clerk", true);
        form.edtDescription->setText("Chase payment");
        {
            // An open transaction on the accounts connection plays the other save. It lives just
            // for this block, so the connection is free again before the window is closed and the
            // tables are read.
            platform::db::Transaction other(AccountsConnection());
            form.btnSave->click();
            other.rollback();
        }
        EXPECT_TRUE(form.isVisible()) << "the window stays";
        // The entries are read after the refusal, while the window is still open, to show that
        // nothing the user typed or ticked was lost.
        kept = form.edtDescription->text() + "|" + checkedNames(*form.lstUsers).join(',');
        // The window still has unsaved entries when remind() rejects it, so the closing question
        // appears and needs an answer ready. "No" leaves the database without a reminder, as the
        // query below confirms.
        session.answers().answer(ui::MsgButton::No);  // "Do you want to save?" on closing
    });
    EXPECT_TRUE(shown.contains(ReminderBusyMessage())) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains("Do you want to save?")) << shown.join('|').toStdString();
    EXPECT_EQ(kept, "Chase payment|Clerk");
    EXPECT_TRUE(rows("SELECT REM_ID FROM REMINDER WHERE TRAN_NO = ?").isEmpty());

    const QStringList empty = remind([](TQuickReminderForm& form) {
        // Spaces alone count as an empty description.
        form.edtDescription->setText("   ");
        form.btnSave->click();
        EXPECT_TRUE(form.isVisible());
        // Closed by accepting it, so remind() finds the window hidden and does not reject it.
        form.accept();
    });
    EXPECT_TRUE(empty.contains("Reminder description cannot be empty.")) << empty.join('|').toStdString();
}

// A file attached on the reminder is written by its save, opens from the reminder (which stays
// open) and from the reminder window (which closes); a file over 5 MB is refused.
TEST_F(QuickReminderTest, AFileAttachedToTheReminderIsSavedWithItAndOpensFromTheReminderWindow)
{
    // Takes the place of the desktop's opener for the length of the test, so opening the
    // attachment starts this program and no real viewer.
    const testkit::FakeProgram desktop("xdg-open");
    QTemporaryDir folder;
    // The file is closed, and with that fully written, when the local QFile goes out of scope. The
    // callers get just its path.
    const auto file = [&folder](const QString& name, const QByteArray& contents) {
        QFile out(QDir(folder.path()).filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(contents);
        return out.fileName();
    };
    // 5 MB is 5 * 1024 * 1024 = 5242880 bytes, so this file is over the limit by a single byte.
    const QString big = file("scan.pdf", QByteArray(5242881, 'x'));
    // The name has two dots on purpose. Only the last one starts the extension, so it must be
    // stored as name "call.notes" and extension ".txt".
    const QString notes = file("call.notes.txt", "Ask for the March statement");
    const QStringList shown = remind([&](TQuickReminderForm& form) {
        form.dtpDate->setDate(QDate::currentDate());
        // The user is picked by the id in the item's data, not by the name shown. It has to be
        // ADMIN, the signed-in user, for the reminder window to list this reminder further down.
        for (int row = 0; row < form.lstUsers->count(); ++row)
            if (form.lstUsers->item(row)->data(Qt::UserRole).toString() == "ADMIN")
                form.lstUsers->item(row)->setCheckState(Qt::Checked);
        form.AttachFile(big);
        // The refused file must leave no attachment behind, so that the next file is the one the
        // save writes.
        EXPECT_FALSE(form.reminder().newAttachment.has_value());
        form.AttachFile(notes);
        form.btnSave->click();
    });
    EXPECT_TRUE(shown.contains("Filesize more than 5 MB not allowed as attachment")) << shown.join('|').toStdString();
    EXPECT_EQ(rows("SELECT ATTACH_NAME, ATTACH_FILENAME, ATTACH_FILEEXT, CAST(ATTACH_DOC AS VARCHAR(100)) FROM REMINDER WHERE TRAN_NO = ?"),
              QStringList{"call.notes|call.notes.txt|.txt|Ask for the March statement"});

    QString viewed;
    remind([&](TQuickReminderForm& form) {
        EXPECT_EQ(form.reminder().attachedFile, "call.notes.txt");
        // Gives the path of the file written out for viewing. It is kept so that its name and
        // contents can be compared with what was attached.
        viewed = form.mnuViewAttachmentClick();
        EXPECT_TRUE(form.isVisible()) << "the reminder stays open";
    });
    // The opener runs as a separate process, so the test waits until it has really been started.
    ASSERT_TRUE(desktop.waitForRun());
    EXPECT_EQ(QFileInfo(viewed).fileName(), "call.notes.txt");
    QFile written(viewed);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), QByteArray("Ask for the March statement"));

    // The reminder is dated today and set for the signed-in user, so it is the one reminder due.
    // An item must be selected before the attachment button has something to open.
    TRReminderForm reminders;
    reminders.FormShow();
    ASSERT_EQ(reminders.dueCount(), 1);
    reminders.lstReminders->item(0)->setSelected(true);
    reminders.btnAttachmentClick();
    EXPECT_EQ(reminders.result(), QDialog::Accepted) << "the window closes once the file is opened";
}

// Two workstations save reminders of their own vouchers at the same moment: every reminder and
// event takes a number of its own and all of them are kept.
TEST_F(QuickReminderTest, TwoConnectionsSavingRemindersAtOnceEachKeepTheirOwnNumbers)
{
    // Used in the threads just for its connection settings. Qt allows a database connection to be
    // used only in the thread that created it, so each worker opens its own.
    const QSqlDatabase main = session.database();
    constexpr int PerConnection = 15;
    const auto work = [&main](int first) {
        // Connection names are shared by the whole process, and adding a second connection under
        // the same name would replace the first. A fresh UUID keeps the two workers apart.
        const QString name = QUuid::createUuid().toString();
        {
            // The block ends the life of the database handle and of the store built on it before
            // removeDatabase is called. Qt warns about a connection that is still in use at that
            // point.
            QSqlDatabase db = QSqlDatabase::addDatabase(main.driverName(), name);
            db.setDatabaseName(main.databaseName());
            db.setUserName(main.userName());
            db.setPassword(main.password());
            db.setConnectOptions(main.connectOptions());
            ASSERT_TRUE(db.open());
            const ReminderStore store(db);
            for (int i = 0; i < PerConnection; ++i) {
                // A remId of 0 marks a new reminder, so the store has to find a number for it. The
                // workers use transaction numbers 1000 to 1014 and 2000 to 2014, which do not
                // overlap, so they compete for reminder and event numbers but not for a voucher.
                ReminderRecord reminder{.remId = 0, .description = QStringLiteral("Reminder %1").arg(first + i), .remarks = {}, .date = QDate(2030, 3, 10),
                                        .progCode = QStringLiteral("AC"), .tranCode = 1, .tranNo = first + i,
                                        .voucherNo = 0, .createdUser = QStringLiteral("ADMIN"), .users = {"CLERK", "SALES"}, .attachedFile = {}, .newAttachment = {}};
                store.save(reminder);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    };
    // Both workers run the same loop side by side, and both are joined before anything is counted,
    // so the totals include every save.
    std::thread a(work, 1000), b(work, 2000);
    a.join();
    b.join();
    const auto count = [&main](const char* sql) { return platform::db::selectValue(main, QLatin1String(sql)).toInt(); };
    // Two workers with 15 reminders each give 30. The condition on TRAN_NO keeps to the workers'
    // own vouchers, and DISTINCT makes a number used twice show up as a lower count.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT REM_ID) FROM REMINDER WHERE TRAN_NO >= 1000"), 2 * PerConnection);
    // Each of the 30 reminders is for two users, so 60 different events must be linked.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT S.ID) FROM SCHEDULER S JOIN REMINDERUSERS U ON U.SCHEDULER_ID = S.ID"),
              4 * PerConnection);
}

} // namespace
