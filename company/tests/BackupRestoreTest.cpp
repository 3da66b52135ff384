// The backup and restore wizards in the program, on a scratch company with vouchers.
#include "app/MainForm.h"
#include "app/ServiceEntries.h"
#include "app/shared/SessionConnections.h"
#include "company/BackupArchives.h"
#include "company/BackupForm.h"
#include "company/BackupRun.h"
#include "company/CloudStorage.h"
#include "company/RestoreForm.h"
#include "company/RestoreRun.h"
#include "platform/db/BackupService.h"
#include "platform/db/Connection.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ScratchDatabase.h"
#include "testkit/ProgramSession.h"
#include "testkit/TestCredentials.h"

#include "platform/xlsx/ZipArchive.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

// Writes the archive's entries (those named, or all) into the folder; their paths.
QStringList extract(const QString& archive, const QString& folder, const QStringList& names = {})
{
    QStringList written;
    QDir().mkpath(folder);
    for (const zip::Entry& entry : zip::readEntries(archive)) {
        // An empty name list means no filter, so all entries are written; otherwise an entry must
        // match one of the names exactly.
        if (!names.isEmpty() && !names.contains(entry.name))
            continue;
        // Only the target folder itself is created above, so an entry whose name holds a subfolder
        // can be opened only if that subfolder already exists.
        QFile out(QDir(folder).filePath(entry.name));
        // A failed open or a short write drops the whole result, so callers see a failure as an
        // empty list and catch it by checking for a size of 1.
        if (!out.open(QIODevice::WriteOnly) || out.write(entry.content) != entry.content.size())
            return {};
        written << out.fileName();
    }
    return written;
}

using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

// Three journals of the first year, posted by the triggers into ACBALANCE.
void writeVouchers(const QSqlDatabase& db)
{
    // Amounts are 100, 200 and 300. In each voucher the head debits 11010001 and its single line
    // credits 11010002 with the same amount, so every journal balances.
    for (int no = 1; no <= 3; ++no) {
        const double amount = 100.0 * no;
        execute(db,
                "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
                "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
                "VALUES (19, ?, 1, ?, '2023-03-10', '11010001', 'AED', 1, ?, ?, 0, 0, 'D', 'A', 'N')",
                {no, no, amount, amount});
        execute(db,
                "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (19, ?, 1, '11010002', 'C', ?, ?, 0, 0, 0)",
                {no, amount, amount});
    }
}

// Rows of every table of the company, and every ACBALANCE row.
struct Snapshot
{
    std::map<QString, int> counts;
    // One string per row, all columns joined with '|', so a change in any column shows up in the
    // comparison.
    QStringList balances;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const QSqlDatabase& db)
{
    Snapshot result;
    // System tables and views are filtered out, so only tables that hold the company's own rows
    // are counted. TRIM is needed because Firebird pads the names in its catalogue with blanks.
    QSqlQuery tables = execute(db, "SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                   "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_BLR IS NULL ORDER BY 1");
    QStringList names;
    // The names are read to the end before the counting queries start on the same connection.
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& name : names)
        result.counts[name] = selectValue(db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(name)).toInt();
    // The fixed order matters: the rows go into a list, and two equal databases must give the same
    // list.
    QSqlQuery balances = execute(db, "SELECT * FROM ACBALANCE ORDER BY 1, 2, 3");
    while (balances.next()) {
        QStringList values;
        for (int i = 0; i < balances.record().count(); ++i)
            values << balances.value(i).toString();
        result.balances << values.join('|');
    }
    return result;
}

// Creates missing parent folders first. The ASSERT works only because the function returns void,
// and when it fails it leaves just this helper: the calling test runs on.
void writeFile(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Triggers the tool's menu action the way a user would and takes the screen from the page that is
// then current. The result is null when the first page or none is current, or when the screen is
// of another type, so callers check it before use.
template <typename Form>
Form* openTool(ProgramSession& program, const QString& caption)
{
    TMainForm& main = program.main();
    program.runAsUserAction([&main, caption] { main.toolsAction(caption)->trigger(); });
    const int index = main.cxPgMain->currentIndex();
    return index > 0 ? qobject_cast<Form*>(main.page(index)->screen) : nullptr;
}

// The closing line of the wizards' log. The tests expect it last after a success and after a
// failed run alike.
const QString endLine = "******************E N D*************************";

class BackupRestoreTest : public ::testing::Test
{
protected:
    // Static because it supplies the initial value of the program member, before the fixture is
    // fully built.
    static testkit::ProgramOptions options()
    {
        testkit::ProgramOptions o;
        o.moreRows = [](const QSqlDatabase& db) { writeVouchers(db); };
        return o;
    }

    // Fills in the file and goes two steps forward. The wizard then stands at its last step, where
    // the test's own click on Next starts the backup.
    company::TBackupForm* openBackup(const QString& backupFile)
    {
        auto* form = openTool<company::TBackupForm>(program, "Backup");
        if (form) {
            form->edtBackupFile->setText(backupFile);
            form->btnNext->click();
            form->btnNext->click();
        }
        return form;
    }

    // Unlike the backup wizard, this one needs a click on Next before the file and the reason are
    // filled in. The test's own click on Next then starts the restore.
    company::TRestoreForm* openRestore(const QString& backupFile, const QString& reason = "month end went wrong")
    {
        auto* form = openTool<company::TRestoreForm>(program, "Restore");
        if (form) {
            form->btnNext->click();
            form->edtBackupFile->setText(backupFile);
            form->edtReason->setText(reason);
            form->btnNext->click();
        }
        return form;
    }

    // Counts the log lines that restores leave in the company's database; a refused or failed
    // restore must leave none.
    int restoreLogRows()
    {
        return selectValue(program.database(), "SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -5 AND TRAN_TYPE = 'RES'")
            .toInt();
    }

    ProgramSession program{options()};
    QTemporaryDir saves;
    int restarts = 0;
    // The date and the security code are both fixed when the fixture is built, and the expected
    // file names and answers are formed from them.
    const QString today = QDate::currentDate().toString("yyyyMMdd");
    const int code = company::DailyRestoreCode(QDate::currentDate());

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // signed-in program.
        ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString();
        // The restart is replaced by a counter, so a successful restore can be followed by checks
        // in the same process.
        program.main().restartProgram = [this] { ++restarts; };
    }
};

// Goes the full round: snapshot, backup, a change to the live data, restore, snapshot again. The
// two snapshots must then agree except for the one log line that the restore adds.
TEST_F(BackupRestoreTest, ACompanyBackedUpAndRestoredThroughTheWizardsIsTheSameCompany)
{
    const QString share = program.shareFolder();
    // Five packages get a report, but only AC, E and SP may reach the archive in this edition; IV
    // and RE are there to be left out.
    for (const char* package : {"AC", "E", "SP", "IV", "RE"})
        writeFile(share + "/Reports/" + package + "/Ledger.rtm");
    // A report one folder deeper. It is missing from the expected list below, because only files
    // directly in a package folder are archived.
    writeFile(share + "/Reports/AC/Sub/Deeper.rtm");
    writeFile(share + "/System/Settings.xml");
    // The company keeps its attachments in a database of their own.
    ASSERT_EQ(selectValue(program.database(), "SELECT DOC_DATABASE FROM COMPANY").toString(), "Y");
    // With DOC_DATABASE set to Y the backup also covers this second database, which gives the
    // TST_DOC_ file among the results.
    platform::db::createDatabase(platform::db::DatabaseName::embedded(program.databaseFolder() + "/DOC_TST.FDB"),
                                 testkit::testCredentials());
    const Snapshot before = snapshot(program.database());
    // Shows that the vouchers were written and posted; without them the comparison at the end
    // would prove little.
    ASSERT_EQ(before.counts.at("TRANHEAD"), 3);
    ASSERT_FALSE(before.balances.isEmpty());

    // Only the folder of the chosen name counts: the backups are named by company and date.
    company::TBackupForm* backup = openBackup(saves.filePath("anything.fbk"));
    ASSERT_NE(backup, nullptr);
    // Starts with a clean record, so that the message at index 0 below is the first one of this
    // run.
    program.answers().clear();
    backup->btnNext->click();  // Start
    const QString zipped = saves.filePath("TST_" + today + ".zip");
    // The message names the two databases by their .FBK files but the reports and system files by
    // their zips, in the order in which they are listed here.
    ASSERT_EQ(program.messages().value(0),
              "Database Backup Finished Succesfully\nFiles:- \n  " + QDir::toNativeSeparators(saves.filePath("TST_" + today + ".FBK")) +
                  "\n  " + QDir::toNativeSeparators(saves.filePath("TST_DOC_" + today + ".FBK")) +
                  "\n  " + QDir::toNativeSeparators(saves.filePath("TST_Reports.zip")) + "\n  " +
                  QDir::toNativeSeparators(saves.filePath("TST_System.zip")))
        << backup->logLines().join('\n').toStdString();
    // Only zips may remain: each .FBK has been packed into an archive of the same base name and is
    // no longer in the folder.
    EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files, QDir::Name),
              QStringList({"TST_" + today + ".zip", "TST_DOC_" + today + ".zip", "TST_Reports.zip", "TST_System.zip"}));
    EXPECT_EQ(company::ArchiveEntryNames(zipped), QStringList{"TST_" + today + ".FBK"});
    QStringList reports = company::ArchiveEntryNames(saves.filePath("TST_Reports.zip"));
    // Keeps the last two parts of each path, so that "x/AC/Ledger.rtm" becomes "AC/Ledger.rtm" and
    // the check does not depend on any folders in front.
    for (QString& name : reports)
        name = name.section('/', -2);
    reports.sort();
    EXPECT_EQ(reports, QStringList({"AC/Ledger.rtm", "E/Ledger.rtm", "SP/Ledger.rtm"}));  // edition ZENTUS
    const QStringList system = company::ArchiveEntryNames(saves.filePath("TST_System.zip"));
    EXPECT_TRUE(system.contains("Settings.xml"));
    // The key file must not travel with the system archive.
    EXPECT_FALSE(system.contains("ZENTUS.key"));
    EXPECT_EQ(backup->logLines().last(), endLine);
    EXPECT_EQ(backup->statusText(), "Database Backup Finished Succesfully");
    // Progress is looked up by the name of the .FBK file, not of the zip. The null check has to be
    // fatal because the next line uses the pointer.
    ASSERT_NE(backup->progressOf("TST_" + today + ".FBK"), nullptr);
    EXPECT_EQ(backup->progressOf("TST_" + today + ".FBK")->value(), 100);
    EXPECT_EQ(backup->btnCancel->text(), "Close");

    // The live company moves on after the backup: a voucher goes.
    execute(program.database(), "DELETE FROM TRANDET WHERE TRAN_CODE = 19 AND TRAN_NO = 2");
    execute(program.database(), "DELETE FROM TRANHEAD WHERE TRAN_CODE = 19 AND TRAN_NO = 2");
    // Makes sure the live data really differs from the backup now; otherwise a restore that did
    // nothing would pass too.
    ASSERT_NE(snapshot(program.database()), before);

    // The restore wizard is given the .FBK file itself, so it is taken out of the zip first, into
    // a folder of its own.
    const QStringList unzipped = extract(zipped, saves.filePath("restore"));
    ASSERT_EQ(unzipped.size(), 1);
    // The test's own connection goes too: nobody may hold the live file while it is replaced.
    program.database().close();
    company::TRestoreForm* restore = openRestore(unzipped.first());
    ASSERT_NE(restore, nullptr);
    program.answers().clear();
    // The answers are used in order: a wrong code, OK to the message that follows, the right code,
    // then Yes. That gives messages 0 and 2 for the code, 1 for the notice, 3 for the question and
    // 4 for the result.
    program.answers().answerInput("12").answer(ui::MsgButton::Ok).answerInput(QString::number(code)).answer(ui::MsgButton::Yes);
    restore->btnNext->click();  // Start
    const QStringList shown = program.messages();
    ASSERT_EQ(shown.value(0), QString("Enter Security Code: (%1)").arg(code));
    EXPECT_EQ(shown.value(1), QString("Security Code: %1").arg(code));
    // The question repeats the reason typed in the wizard and the name of the backup file without
    // its folder.
    EXPECT_EQ(shown.value(3),
              "Are you sure you want to restore data due to the following reason!\nReason: month end went wrong\n"
              "Your database will be rolled back to the data stored in the backup file\nTST_" + today + ".FBK");
    EXPECT_EQ(shown.value(4), "Database Restore Finished Succesfully.\nClick OK to restart application")
        << shown.join('\n').toStdString() << restore->logLines().join('\n').toStdString();
    EXPECT_EQ(restarts, 1);

    // The restored file holds what the backup held, plus the log line of the restore.
    QSqlDatabase db = program.database();
    // This connection was closed before the restore, so it is opened again to read the replaced
    // file.
    ASSERT_TRUE(db.open());
    Snapshot after = snapshot(db);
    // The restore writes its own line into TRANSLOG after the data is back, so that table has one
    // row more. The count is checked and then set to the old value, so that all the rest can be
    // compared at once.
    EXPECT_EQ(after.counts["TRANSLOG"], before.counts.at("TRANSLOG") + 1);
    after.counts["TRANSLOG"] = before.counts.at("TRANSLOG");
    EXPECT_EQ(after, before);
    // Only the end of the remark is compared, since other text comes before the reason.
    EXPECT_EQ(selectValue(db, "SELECT REMARKS FROM TRANSLOG WHERE TRAN_CODE = -5 AND TRAN_NO = -5 AND VOUCHER_NO = -5 "
                              "AND TRAN_TYPE = 'RES'").toString().endsWith(": Restore: month end went wrong"), true);
    EXPECT_TRUE(AccountsConnection().isOpen());
    // No working copy of the restore may be left beside the live database.
    EXPECT_TRUE(QDir(program.databaseFolder()).entryList({"*.restore-*"}).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

TEST_F(BackupRestoreTest, ADestinationThatIsMissingStopsTheBackupBeforeAnythingIsWritten)
{
    // A user who never made a backup is offered the folder above the application-data folder;
    // closing the wizard remembers the box for the next one.
    auto* first = openTool<company::TBackupForm>(program, "Backup");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->edtBackupFile->text(),
              QFileInfo(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)).path() + "/TST_" + today + ".fbk");
    // Only the folder is remembered, not the name: after "old.fbk" the next wizard offers TST_ and
    // today's date in the same folder.
    first->edtBackupFile->setText(saves.filePath("old.fbk"));
    first->btnCancel->click();
    auto* second = openTool<company::TBackupForm>(program, "Backup");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->edtBackupFile->text(), saves.filePath("TST_" + today + ".fbk"));
    second->btnCancel->click();

    // Two ways to have no destination: an empty box, and a path whose folder "gone" does not
    // exist.
    const struct
    {
        QString box;
        QString message;
    } cases[] = {
        {"", "Destination path found empty."},
        {saves.filePath("gone/TST.fbk"), "Destination path not found."},
    };
    for (const auto& c : cases) {
        company::TBackupForm* backup = openBackup(c.box);
        ASSERT_NE(backup, nullptr);
        EXPECT_FALSE(backup->chkCloud->isVisibleTo(backup));  // CLOUD_ENABLED is not 1
        // Set again just before the start, so that the run sees the value of this case whatever
        // the steps before did to the box.
        backup->edtBackupFile->setText(c.box);
        program.answers().clear();
        backup->btnNext->click();
        EXPECT_EQ(program.messages(), QStringList{c.message});
        // After this refusal the wizard can still be corrected or cancelled; the button turns to
        // "Close" only once a run has ended.
        EXPECT_TRUE(backup->btnCancel->isEnabled());
        EXPECT_EQ(backup->btnCancel->text(), "Cancel");
        // Checked in each case, so even the missing folder must not have been created.
        EXPECT_TRUE(QDir(saves.path()).isEmpty());
        backup->btnCancel->click();
    }
}

TEST_F(BackupRestoreTest, RestoresThatMustNotHappenLeaveTheLiveDatabaseAndItsConnectionsAlone)
{
    const Snapshot before = snapshot(program.database());
    // Another company's backup in a folder named like this company's: refused before any question.
    writeFile(saves.filePath("TST_old/ABC_" + today + ".FBK"));
    // The folder name starts with TST_ but the file name with ABC_, so the company code has to be
    // read from the file name alone.
    company::TRestoreForm* restore = openRestore(saves.filePath("TST_old/ABC_" + today + ".FBK"));
    ASSERT_NE(restore, nullptr);
    program.answers().clear();
    restore->btnNext->click();
    // This is the only message, which shows that the security code was not even asked for.
    EXPECT_EQ(program.messages(), QStringList{"Invalid backup file.\nCompany code mismatch."});
    EXPECT_EQ(restore->btnCancel->text(), "Close");
    restore->btnCancel->click();

    // "No" at the second question: nothing is closed, nothing restored.
    writeFile(saves.filePath("TST_" + today + ".FBK"), "not a backup");
    restore = openRestore(saves.filePath("TST_" + today + ".FBK"));
    program.answers().clear();
    program.answers().answerInput(QString::number(code)).answer(ui::MsgButton::No);
    restore->btnNext->click();
    // The request for the code and the question make two messages; after "No" there is neither a
    // success nor a failure message.
    EXPECT_EQ(program.messages().size(), 2);
    EXPECT_TRUE(AccountsConnection().isOpen());
    EXPECT_TRUE(SecondConnection().isOpen());

    // A backup that is no backup: refused after the questions, the live database as it was.
    restore = openRestore(saves.filePath("TST_" + today + ".FBK"));
    program.answers().clear();
    program.answers().answerInput(QString::number(code)).answer(ui::MsgButton::Yes);
    restore->btnNext->click();
    // Messages 0 and 1 are the code and the question, so the failure comes third.
    EXPECT_EQ(program.messages().value(2), "Database Restore Failed");
    EXPECT_EQ(restore->logLines().last(), endLine);
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(AccountsConnection().isOpen());
    // The failed attempt must leave the live rows and balances exactly as they were, with no
    // restart, log line or working file.
    EXPECT_EQ(snapshot(program.database()), before);
    EXPECT_EQ(restoreLogRows(), 0);
    EXPECT_TRUE(QDir(program.databaseFolder()).entryList({"*.restore-*"}).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));

    // From the upgrade tool the same wizard comes as a window of its own.
    QString title;
    // The handler has to be in place before the window opens, because a modal dialog holds up
    // openRestore() until it is closed. It notes the title and rejects the dialog so that the call
    // returns.
    program.answers().handleModal([&title](QDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    SessionUpgradeToolSettings().openRestore();
    EXPECT_EQ(title, "Restore Database ");
}

// Calls the restore without the wizard. The row count tells the two states apart: the backup holds
// one row, the live database two.
TEST(RestoreRunTest, ADatabaseSomebodyElseHoldsIsNotReplacedUntilTheyLetGo)
{
    testkit::ScratchDatabase live;
    const platform::db::DatabaseName name = platform::db::DatabaseName::embedded(live.path());
    QSqlDatabase own = live.connection();
    execute(own, "CREATE TABLE T (N INTEGER)");
    execute(own, "INSERT INTO T VALUES (1)");
    QTemporaryDir folder;
    const QString backup = folder.filePath("T.FBK");
    platform::db::backupDatabase(name, testkit::testCredentials(), backup);
    execute(own, "INSERT INTO T VALUES (2)");
    // The test lets go of its own connection, so that "other" is the only one in the way.
    own.close();

    {
        // The inner block keeps this connection open during the first attempt and closes it before
        // the second one.
        platform::db::ScopedConnection other({name, testkit::testCredentials()}, "other");
        try {
            company::RestoreCompanyDatabase(backup, name, testkit::testCredentials());
            ADD_FAILURE() << "the restore replaced a database in use";
        } catch (const platform::db::DbError& error) {
            EXPECT_TRUE(error.message().startsWith("The database cannot be restored while others are using it."))
                << error.message().toStdString();
            // The message names the user who holds the database, in upper case, so the expected
            // name is converted too.
            EXPECT_TRUE(error.message().contains(testkit::testCredentials().user.toUpper())) << error.message().toStdString();
        }
        // The connection still works and still sees both rows, so the refused restore changed
        // nothing.
        EXPECT_EQ(selectValue(other.database(), "SELECT COUNT(*) FROM T").toInt(), 2);
    }
    company::RestoreCompanyDatabase(backup, name, testkit::testCredentials());
    platform::db::ScopedConnection after({name, testkit::testCredentials()}, "after");
    // One row means that the data came from the backup: the second row was added after it was
    // made.
    EXPECT_EQ(selectValue(after.database(), "SELECT COUNT(*) FROM T").toInt(), 1);
}

TEST(BackupRunTest, ADatabaseThatCannotBeBackedUpFailsTheRunAndAnEmptyCloudKeyNeverConnects)
{
    QTemporaryDir folder;
    company::BackupSources sources;
    sources.companyCode = "TST";
    sources.database = platform::db::DatabaseName::embedded(folder.filePath("DB_TST.FDB"));  // not there
    sources.credentials = testkit::testCredentials();
    sources.cloudSecret = "secret";  // no key
    int clouds = 0;
    // Counts the attempts to create a cloud connection. With an empty key the count must stay 0,
    // although the upload is asked for and a secret is set.
    sources.makeCloud = [&clouds](const QString&, const QString&) -> std::unique_ptr<company::CloudStorage> {
        ++clouds;
        return nullptr;
    };
    QStringList log;
    QStringList status;
    // The callbacks go by position: the log line first, the status second, the finished file last.
    // The ones left empty are not watched here.
    company::BackupRun run(sources, {[&log](const QString& l) { log << l; }, [&status](const QString& s) { status << s; }, {}, {}, {}});
    company::BackupChoices choices;
    choices.backupFile = folder.filePath("x.fbk");
    choices.includeReports = false;
    choices.toCloud = true;
    const company::BackupOutcome outcome = run.run(choices);
    EXPECT_FALSE(outcome.success);
    EXPECT_EQ(status.last(), "Database Backup Failed!");
    // A failed run closes its log in the same way as a good one.
    EXPECT_EQ(log.last(), endLine);
    EXPECT_EQ(clouds, 0);

    // A company whose backup works but whose cloud key is empty: each upload is refused.
    testkit::ScratchDatabase scratch;
    sources.database = platform::db::DatabaseName::embedded(scratch.path());
    status.clear();
    QStringList produced;
    company::BackupRun second(sources, {{}, [&status](const QString& s) { status << s; }, {}, {},
                                        [&produced](const QString& file) { produced << file; }});
    const company::BackupOutcome outcome2 = second.run(choices);
    EXPECT_TRUE(outcome2.success);
    // Each finished file is reported as it is produced, and the same list comes back in the
    // outcome.
    EXPECT_EQ(produced, outcome2.files);
    // The name is made from the company code and the date. Of the chosen "x.fbk" only the folder
    // is used.
    EXPECT_EQ(produced, QStringList{folder.filePath("TST_" + QDate::currentDate().toString("yyyyMMdd") + ".zip")});
    // The refused upload is reported but does not fail the backup, which still ends as a success.
    EXPECT_EQ(status, QStringList({"Unable to connect to Dropbox!", "Database Backup Finished Succesfully"}));
    EXPECT_EQ(clouds, 0);
    // Only the DB_ at the start of the file name is exchanged; the folder DB_x in the same path
    // stays as it is.
    EXPECT_EQ(company::SiblingDatabase(platform::db::DatabaseName::parse("srv/3051:/data/DB_x/DB_TST.FDB"), "TS_").toString(),
              "srv/3051:/data/DB_x/TS_TST.FDB");
}

TEST(BackupArchivesTest, ASecondRunOfTheDayReplacesEntriesOfTheSameNameAndKeepsTheOthers)
{
    QTemporaryDir folder;
    writeFile(folder.filePath("a.rtm"), "first a");
    writeFile(folder.filePath("b.rtm"), "b");
    const QString archive = folder.filePath("TST_Reports.zip");
    // Both files go in under their bare names, a.rtm and b.rtm.
    company::UpdateArchive(archive, company::FilesWithoutPath(folder.path()));
    writeFile(folder.filePath("new/a.rtm"), "second a");
    // Each item pairs a file on disk with its name in the archive, so a file from another folder
    // can replace the entry a.rtm.
    company::UpdateArchive(archive, {{folder.filePath("new/a.rtm"), "a.rtm"}});
    QStringList names = company::ArchiveEntryNames(archive);
    names.sort();
    EXPECT_EQ(names, QStringList({"a.rtm", "b.rtm"}));
    const QStringList extracted = extract(archive, folder.filePath("out"), {"a.rtm"});
    // extract() writes every entry that matches, so a doubled a.rtm would give two paths here.
    ASSERT_EQ(extracted.size(), 1);
    QFile a(extracted.first());
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "second a");
}

} // namespace
