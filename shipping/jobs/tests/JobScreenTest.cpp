// The common job screen through the sea import screen in the program's main window: the save of
// a new job and of an edit with their log lines, a save refused by the database on its third
// charge, a save while another transaction holds the connection, closing, re-opening and
// cancelling jobs with their refusals, and cloning.
#include "JobScreenFixture.h"

#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "app/shared/UserRights.h"
#include "platform/db/Transaction.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/jobs/JobDialogs.h"
#include "shipping/jobs/S_SeaImport.h"
#include "platform/ui/DateEditor.h"
#include "testkit/LedgerCheck.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

using platform::db::DataSetState;

namespace {

struct LogLine
{
    QString type, remarks;
};

} // namespace

class JobScreenTest : public JobScreenFixture
{
protected:
    // Returns the log lines of the job saves in the order of their keys. The type is trimmed so
    // that a value padded with blanks still equals "Insert" or "Edit".
    QList<LogLine> jobLog()
    {
        QList<LogLine> lines;
        QSqlQuery q = platform::db::execute(session.database(),
                                            "SELECT TRAN_TYPE, REMARKS FROM TRANSLOG WHERE TRAN_CODE = -9 ORDER BY SLKEY");
        while (q.next())
            lines.append({q.value(0).toString().trimmed(), q.value(1).toString()});
        return lines;
    }
    // A table name cannot be bound as a parameter, so it is put into the text while the key is
    // bound. It suits only tables with a JOB_KEY column; the register is looked up by job number
    // instead.
    int count(const char* table, int jobKey)
    {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE JOB_KEY = ?").arg(QLatin1String(table)), {jobKey}).toInt();
    }
    void showJob(const QString& jobNo) { screen->LoadJob(jobNo); }
    QString status(int jobKey) { return value("SELECT JOB_STATUS FROM S_SEAHDR WHERE JOB_KEY = ?", {jobKey}).toString(); }
    // The register keeps a status of its own beside the one in the job header. The tests read
    // both, since closing, cancelling and opening have to change them together.
    QString deptStatus(const QString& jobNo)
    {
        return value("SELECT STATUS FROM JOB_DEPT WHERE JOB_NO = ?", {jobNo}).toString().trimmed();
    }
};

TEST_F(JobScreenTest, ANewJobIsSavedWholeThenAnEditIsLoggedAsSuch)
{
    typeNewJob(*screen, {2, 3});
    // The key is settled while the job is being typed and finds the rows after the save. The job
    // number is only a preview until then; it comes out the same here because nobody else takes
    // it.
    const int jobKey = header().FieldByName("JOB_KEY").AsInteger();
    EXPECT_EQ(header().FieldByName("JOB_NO").AsString(), "SI/000001");
    EXPECT_TRUE(screen->btnSave->isEnabled());
    // While a job is being entered, New and Close are off, so the unsaved entry can be neither
    // replaced nor closed.
    EXPECT_FALSE(screen->btnNew->isEnabled());
    EXPECT_FALSE(screen->CloseJob1->isEnabled());

    const QStringList shown = click(screen->btnSave);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(screen->JobNoEx, "SI/000001");
    EXPECT_EQ(count("S_SEAHDR", jobKey), 1);
    EXPECT_EQ(count("S_SEADET", jobKey), 1);
    EXPECT_EQ(count("S_SEACHARGES", jobKey), 2);
    EXPECT_EQ(count("S_CONTAINER", jobKey), 1);
    // A NULL and a value of blanks both come out as an empty text here, so either passes for a
    // register row without a party.
    EXPECT_EQ(value("SELECT AC_CODE FROM JOB_DEPT WHERE JOB_NO = 'SI/000001'").toString().trimmed(), QString());
    // The screen shows the saved job again, browsing.
    EXPECT_EQ(header().State(), DataSetState::Browse);
    EXPECT_EQ(header().FieldByName("JOB_NO").AsString(), "SI/000001");
    EXPECT_EQ(charges().RecordCount(), 2);
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_TRUE(screen->statusPanels[0]->text().startsWith("Created by: "));

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    set(header(), "VOYAGE_NO", QStringLiteral("V-22"));
    screen->smancode.clear();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT VOYAGE_NO FROM S_SEAHDR WHERE JOB_KEY = ?", {jobKey}).toString(), "V-22");
    // The register row takes the booking party once the job exists.
    EXPECT_EQ(value("SELECT AC_CODE FROM JOB_DEPT WHERE JOB_NO = 'SI/000001'").toString().trimmed(), Customer);

    // Both saves went through the same button, so the type of each line shows whether the save
    // recognised a new job or a change to an existing one.
    const QList<LogLine> log = jobLog();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].type, "Insert");
    EXPECT_EQ(log[1].type, "Edit");
    EXPECT_TRUE(log[0].remarks.endsWith("Job No SI/000001")) << log[0].remarks.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, AChargeTheDatabaseRefusesLeavesNothingWrittenAndEveryEditOnScreen)
{
    exec("CREATE EXCEPTION E_NO_CHARGE 'This charge is not taken'");
    // Keys 2 and 3 pass and 4 is refused, so the save breaks off at the third charge, after others
    // were accepted. Finding no row in any of the four tables then shows that the whole job is
    // written in one transaction. The exception has to be created before the trigger that names
    // it.
    exec("CREATE TRIGGER T_NO_CHARGE FOR S_SEACHARGES BEFORE INSERT AS BEGIN "
         "IF (NEW.CHARGEKEY = 4) THEN EXCEPTION E_NO_CHARGE; END");
    typeNewJob(*screen, {2, 3, 4});
    const int jobKey = header().FieldByName("JOB_KEY").AsInteger();

    const QStringList shown = click(screen->btnSave);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith("Error: ")) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.last().contains("This charge is not taken")) << shown.last().toStdString();
    for (const char* table : {"S_SEAHDR", "S_SEADET", "S_SEACHARGES", "S_CONTAINER"})
        EXPECT_EQ(count(table, jobKey), 0) << table;
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = ?", {header().FieldByName("JOB_NO").AsString()}).toInt(), 0);
    EXPECT_TRUE(jobLog().isEmpty());
    // The number the failed save drew went back to the series.
    EXPECT_EQ(value("SELECT SUM(JOB_NO) FROM S_JOBNO WHERE JOB_TYPE = 'SI'").toInt(), 0);
    // Everything typed is still there, and the screen is still editing.
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_EQ(houses().FieldByName("BL_NO").AsString(), "HBL-NEW");
    EXPECT_EQ(charges().RecordCount(), 3);
    EXPECT_EQ(containers().FieldByName("CONT_NO").AsString(), "CONT-1");

    // Corrected, the same entry saves.
    exec("DROP TRIGGER T_NO_CHARGE");
    // The retry has to send all three charges again, including the two accepted in the failed
    // attempt. The changes may therefore not be cleared from the sets until the whole save has
    // succeeded.
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(count("S_SEACHARGES", jobKey), 3);
    EXPECT_EQ(count("S_CONTAINER", jobKey), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, ASaveWhileAnotherHoldsTheConnectionWritesNothing)
{
    typeNewJob(*screen, {2});
    const int jobKey = header().FieldByName("JOB_KEY").AsInteger();
    QStringList shown;
    {
        // Holds the accounts connection just for the click. The save is refused with a single
        // message, and once the block has ended the same press goes through.
        platform::db::Transaction other(AccountsConnection());
        shown = click(screen->btnSave);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("another save is still in progress")) << shown[0].toStdString();
    EXPECT_EQ(count("S_SEAHDR", jobKey), 0);
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_EQ(houses().FieldByName("BL_NO").AsString(), "HBL-NEW");
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(count("S_SEAHDR", jobKey), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, AFailedEditLeavesTheJobRegisterAsItWas)
{
    // Kept from before the edit, so the register can be compared with it after the failure and
    // after the retry.
    const QVariant registered = value("SELECT JOB_DATE FROM JOB_DEPT WHERE JOB_NO = ?", {OpenJobNo});
    exec("CREATE EXCEPTION E_NO_CHARGE 'This charge is not taken'");
    // Refuses every new charge, so it stays in place for the first save and is dropped before the
    // second.
    exec("CREATE TRIGGER T_NO_CHARGE FOR S_SEACHARGES BEFORE INSERT AS BEGIN EXCEPTION E_NO_CHARGE; END");
    showJob(OpenJobNo);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    set(header(), "JOB_DATE", header().FieldByName("JOB_DATE").AsDate().addDays(3));
    ASSERT_TRUE(click(screen->btnChargesAdd).isEmpty());
    set(charges(), "CHARGEKEY", 2);
    set(charges(), "SELLRATE", 10.005);
    charges().Post();
    const QStringList shown = click(screen->btnSave);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains("This charge is not taken")) << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT JOB_DATE FROM JOB_DEPT WHERE JOB_NO = ?", {OpenJobNo}), registered);
    exec("DROP TRIGGER T_NO_CHARGE");
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // The date moves by three days once, from 1 March to 4 March, although Save was pressed twice.
    // The cast leaves out a time of day that would disturb the comparison.
    EXPECT_EQ(value("SELECT CAST(JOB_DATE AS DATE) FROM JOB_DEPT WHERE JOB_NO = ?", {OpenJobNo}).toDate(),
              registered.toDate().addDays(3));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, ANumberAnotherWorkstationTookMeanwhileIsNotTheNewJobs)
{
    typeNewJob(*screen, {2});
    ASSERT_EQ(header().FieldByName("JOB_NO").AsString(), "SI/000001");
    // Another workstation saves a job under the previewed number first.
    exec("UPDATE S_JOBNO SET JOB_NO = 1 WHERE JOB_TYPE = 'SI' AND FIN_YR_CODE = ?", {gvFinYrCode});
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS, AC_CODE, JOB_DATE) VALUES ('SI', 'SI/000001', 'O', '21010001', "
         "'2023-01-02')");
    // The job is looked up by key because its number changes during the save, from the previewed
    // SI/000001 to SI/000002.
    const int jobKey = header().FieldByName("JOB_KEY").AsInteger();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT JOB_NO FROM S_SEAHDR WHERE JOB_KEY = ?", {jobKey}).toString(), "SI/000002");
    EXPECT_EQ(screen->JobNoEx, "SI/000002");
    // The other workstation's register row must keep its own party and date. A save that still
    // used the previewed number would have written over them.
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) || ' ' || CAST(JOB_DATE AS DATE) FROM JOB_DEPT WHERE JOB_NO = 'SI/000001'")
                  .toString(),
              "21010001 2023-01-02");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, ClosingAndOpeningAJobFollowTheRightsAndTheInvoices)
{
    showJob(OpenJobNo);
    ASSERT_EQ(header().FieldByName("JOB_KEY").AsInteger(), OpenJobKey);

    // The rights are looked at when the action runs, so changing the globals between two triggers
    // takes effect without loading the job again. The right to delete is checked first, and the
    // missing invoices stop only a user who is not an administrator.
    gvCanDelete = false;
    EXPECT_EQ(trigger(screen->CloseJob1), QStringList{"Closing / Opening of Jobs denied."});
    gvCanDelete = true;
    gvIsAdmin = false;
    EXPECT_EQ(trigger(screen->CloseJob1),
              QStringList{"Cannot Close this Job! There are no Invoices generated for this job.\n"});
    EXPECT_EQ(status(OpenJobKey), "O");

    // An administrator may close a job without invoices, on both sides.
    gvIsAdmin = true;
    // Closing asks twice: a yes or no question, then the window that chooses the sides. Both
    // answers are queued in that order, and the handler ends the window with the wanted result
    // directly.
    session.answers().answer(ui::MsgButton::Yes).handleModal([](QDialog& dialog) {
        dialog.done(TS_CloseJobForm::CloseShippingAndAccounts);
    });
    const QStringList asked = trigger(screen->CloseJob1);
    // Only the first text is compared, since the choice window that follows may add an entry of
    // its own.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0], "Are you sure you want to close this Job?");
    EXPECT_EQ(status(OpenJobKey), "C");
    EXPECT_EQ(deptStatus(OpenJobNo), "C");
    EXPECT_TRUE(screen->cxlblTRClose->isVisibleTo(screen));
    EXPECT_EQ(screen->CloseJob1->text(), "Open Job");
    EXPECT_EQ(click(screen->btnEdit), QStringList{"Cannot make changes in closed jobs."});

    // The same action now opens the job, as its changed caption says. It does so without a
    // question, so no answer is queued.
    EXPECT_TRUE(trigger(screen->CloseJob1).isEmpty());
    EXPECT_EQ(status(OpenJobKey), "O");
    EXPECT_EQ(deptStatus(OpenJobNo), "O");
    EXPECT_EQ(screen->CloseJob1->text(), "Close Job");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, AJobWithoutHousesHasNothingToInvoiceAndCloses)
{
    // Charges and houses are removed before the job is loaded, so the screen sees it without them.
    // The user is no administrator and would be refused on this job with its houses in place; with
    // nothing left to invoice, the closing goes ahead.
    exec("DELETE FROM S_SEACHARGES WHERE JOB_KEY = ?", {OpenJobKey});
    exec("DELETE FROM S_SEADET WHERE JOB_KEY = ?", {OpenJobKey});
    showJob(OpenJobNo);
    gvCanDelete = true;
    gvIsAdmin = false;
    session.answers().answer(ui::MsgButton::Yes).handleModal([](QDialog& dialog) {
        dialog.done(TS_CloseJobForm::CloseShippingAndAccounts);
    });
    const QStringList asked = trigger(screen->CloseJob1);
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked[0], "Are you sure you want to close this Job?");
    EXPECT_EQ(status(OpenJobKey), "C");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, CancellingIsRefusedForAJobWithVouchersAndAcancelledJobOpensAgain)
{
    showJob(PostedJobNo);
    // The voucher line carrying SI/000006 stops this before the question is asked, so no answer is
    // queued and the refusal is the only text.
    EXPECT_EQ(trigger(screen->CancelJob1), QStringList{"Transactions Exists for this Job! Cannot Cancel!"});
    EXPECT_EQ(status(PostedJobKey), "O");

    showJob(OpenJobNo);
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(trigger(screen->CancelJob1), QStringList{"Are you sure to Cancel this Job ?"});
    // A cancelled job has status U, as against O for open and C for closed, in the header and in
    // the register alike.
    EXPECT_EQ(status(OpenJobKey), "U");
    EXPECT_EQ(deptStatus(OpenJobNo), "U");
    EXPECT_TRUE(screen->cxlblTRCancel->isVisibleTo(screen));

    // "Open Job" on a cancelled job opens it again.
    EXPECT_TRUE(trigger(screen->CloseJob1).isEmpty());
    EXPECT_EQ(status(OpenJobKey), "O");
    EXPECT_EQ(deptStatus(OpenJobNo), "O");
    EXPECT_FALSE(screen->cxlblTRCancel->isVisibleTo(screen));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, ACloneIsNumberedWhenSavedAndAnUndatedCloneDoesNothing)
{
    showJob(OpenJobNo);
    // Turning the date window down leaves just its caption among the shown texts, and the header
    // stays in browse, so no copy was begun.
    session.answers().handleModal([](QDialog& dialog) { dialog.reject(); });
    EXPECT_EQ(trigger(screen->CloneJob2), QStringList{"Clone Job"});
    EXPECT_EQ(header().State(), DataSetState::Browse);

    session.answers().handleModal([](QDialog& dialog) {
        // The cast to a reference throws if another window comes up, so the date cannot end up in
        // the wrong one.
        dynamic_cast<TDateDialogForm&>(dialog).edtDate->setValue(QDate(2023, 3, 20));
        dialog.done(QDialog::Accepted);
    });
    ASSERT_EQ(trigger(screen->CloneJob2), QStringList{"Clone Job"});
    // The first number of the series is still free: the jobs numbered 5 and 6 were inserted as
    // rows and never drew from it. The header is still in insert state, so this number is a
    // preview too.
    EXPECT_EQ(screen->JobNoEx, "SI/000001");
    ASSERT_EQ(header().State(), DataSetState::Insert);
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // The join goes by the new number, so the original's house under SI/000005 is not counted. A
    // result of 1 shows that the first house was copied into the clone exactly once.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEADET D JOIN S_SEAHDR H ON H.JOB_KEY = D.JOB_KEY "
                    "WHERE H.JOB_NO = 'SI/000001' AND D.CONSIGNEE = 'CONSIGNEE ONE'")
                  .toInt(),
              1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(JobScreenTest, AFailedSaveOfAnEditKeepsTheEditsInsteadOfReloadingTheJob)
{
    showJob(OpenJobNo);
    exec("CREATE EXCEPTION E_NO_HOUSE 'The house is locked'");
    // Blocks updates and not inserts, so it strikes when the changed house, a row that already
    // exists, is written back.
    exec("CREATE TRIGGER T_NO_HOUSE FOR S_SEADET BEFORE UPDATE AS BEGIN EXCEPTION E_NO_HOUSE; END");
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    set(houses(), "DESC_GOODS", QStringLiteral("CHANGED GOODS"));
    const QStringList shown = click(screen->btnSave);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains("The house is locked")) << shown.last().toStdString();
    EXPECT_TRUE(screen->btnSave->isEnabled());
    // After the failure the screen and the table must differ, CHANGED GOODS against BOXES. Loading
    // the job again at this point would show BOXES in both and lose what was typed.
    EXPECT_EQ(houses().FieldByName("DESC_GOODS").AsString(), "CHANGED GOODS");
    EXPECT_EQ(value("SELECT DESC_GOODS FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 1", {OpenJobKey}).toString(), "BOXES");
    // The log line must not outlive the failed save, or the log would report an edit that never
    // took place.
    EXPECT_TRUE(jobLog().isEmpty());
    exec("DROP TRIGGER T_NO_HOUSE");
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(value("SELECT DESC_GOODS FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 1", {OpenJobKey}).toString(),
              "CHANGED GOODS");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}
