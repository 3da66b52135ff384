// Bringing company databases up to date: which scripts are due, the carried scripts, the store and
// its manifest, and what a failure leaves behind.
#include "company/CarriedUpgrades.h"
#include "company/UpgradeHistory.h"
#include "company/UpgradeStore.h"
#include "company/Upgrades.h"
#include "app/shared/AppVersion.h"
#include "app/shared/SystemProcs.h"

#include "testkit/CompanyDatabase.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace company;
using platform::db::execute;
using platform::db::selectValue;

namespace {

// Without a text the script creates a table named after its id, so script 2 makes T2. That lets a
// test see from the tables which scripts ran, and makes a second run fail because the table is
// there already.
UpgradeScript script(int id, const QString& pkgCode, const QString& version, const QString& text = {})
{
    UpgradeScript row;
    row.id = id;
    row.pkgCode = pkgCode;
    row.version = version;
    row.text = text.isEmpty() ? QStringLiteral("CREATE TABLE T%1 (X INTEGER);").arg(id) : text;
    row.origin = QStringLiteral("row %1").arg(id);
    return row;
}

// Writes the rows as the upgrade tool saves them: the store, vouched for in the manifest.
void writeUpgradeStore(const QString& folder, const QList<UpgradeScript>& rows, const QString& programVersion)
{
    // The fields have to be declared before CreateDataSet, and the rows are appended after it. The
    // origin is not saved: rows read back from the store are named "store row 2" and the like,
    // while scripts passed in directly keep "row 2".
    platform::db::ClientDataSet store;
    store.AddField("ID", platform::db::FieldType::Integer);
    store.AddField("PkgCode", platform::db::FieldType::String, 2);
    store.AddField("Version", platform::db::FieldType::String, 15);
    store.AddField("UpgradeScript", platform::db::FieldType::Memo);
    store.CreateDataSet();
    for (const UpgradeScript& row : rows) {
        store.Append();
        store.FieldByName("ID").SetValue(row.id);
        store.FieldByName("PkgCode").SetValue(row.pkgCode);
        store.FieldByName("Version").SetValue(row.version);
        store.FieldByName("UpgradeScript").SetValue(row.text);
        store.Post();
    }
    // Saving through the store's own function also writes the manifest, without which
    // readUpgradeStore would not report the rows as verified.
    saveUpgradeStore(store, folder, programVersion);
}

// Keeps the order of the scripts, so comparing the result checks the running order as well as the
// choice.
QStringList origins(const QList<UpgradeScript>& scripts)
{
    QStringList list;
    for (const UpgradeScript& s : scripts)
        list << s.origin;
    return list;
}

bool tableExists(const QSqlDatabase& db, const QString& table)
{
    // Firebird keeps unquoted names in upper case, so the table has to be given that way. Without
    // a matching row the value is invalid, which is the answer "no".
    return selectValue(db, "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", {table}).isValid();
}

// Gives each test a fresh company at version 4210 and a request from a program at 4211, so a
// script of version 4211 is due and one of 4210 is not. The updates folder starts empty; a test
// that wants a store writes it there before it runs the upgrade.
class UpgradeRunTest : public ::testing::Test
{
protected:
    void SetUpdateVersionTo(const QVariant& version)
    {
        // No WHERE is needed, as SetUp puts a single row into COMPANY. An empty QVariant is bound
        // as NULL.
        execute(company_.connection(), "UPDATE COMPANY SET UPDATEVERSION = ?", {version});
    }

    void SetUp() override
    {
        execute(company_.connection(), "INSERT INTO COMPANY (COMPANY_CODE, UPDATEVERSION) VALUES ('ACME', 4210)");
    }

    // The request of an upgrade, which needs the database to itself.
    UpgradeRequest request(const QList<UpgradeScript>& carried = {}) const
    {
        // Releasing comes first because an open connection of the test would count as another
        // user. A later call to connection() takes the database up again, so a test must not touch
        // it between this call and the upgrade.
        company_.release();
        UpgradeRequest r;
        r.database = {platform::db::DatabaseName::embedded(company_.path()), testkit::testCredentials()};
        r.updatesFolder = updates_.path();
        r.appVersion = QStringLiteral("4211");
        r.edition = QStringLiteral("ZENTUS");
        r.carried = carried;
        return r;
    }

    // The version is read back as text: "5000" when the column is null and "0" when COMPANY has no
    // row.
    QString recordedVersion() const { return GetUpdateVersion(company_.connection()); }

    testkit::CompanyDatabase company_;
    QTemporaryDir updates_;
};

} // namespace

TEST(UpgradeSelection, RunsOnlyTheEditionsScriptsAboveTheDatabase)
{
    // The range leaves out the database's version and includes the program's. From 4210 to 4211,
    // row 1 is already covered, row 2 is due, and row 3 has a due version but belongs to the
    // inventory package.
    const QList<UpgradeScript> store = {script(1, "AC", "4210"), script(2, "AC", "4211"), script(3, "IV", "4211")};
    EXPECT_EQ(origins(selectUpgradeScripts(store, "4210", "4211", "ZENTUS")), QStringList{"row 2"});
    // Inventory editions take the inventory row as well.
    EXPECT_EQ(origins(selectUpgradeScripts(store, "4210", "4211", "ZENTUI")), (QStringList{"row 2", "row 3"}));
}

TEST(UpgradeSelection, ComparesVersionsAsNumbers)
{
    // Compared as text, "999" would come after "1000" and the script would be passed over.
    EXPECT_TRUE(isUpgradeDue("999", "1000"));
    EXPECT_FALSE(isUpgradeDue("1000", "999"));
    EXPECT_FALSE(isUpgradeDue("4211", "4211"));
    EXPECT_FALSE(isUpgradeDue("5000", "4211"));  // an empty recorded version
    // Row 3 is above the program's 1000, so it has to wait for a newer program even though the
    // database lacks it.
    const QList<UpgradeScript> store = {script(1, "AC", "999"), script(2, "AC", "1000"), script(3, "AC", "1001")};
    EXPECT_EQ(origins(selectUpgradeScripts(store, "999", "1000", "ZENTUS")), QStringList{"row 2"});
}

TEST(UpgradeSelection, SkipsScriptsAlreadyRecorded)
{
    const QList<UpgradeScript> store = {script(1, "AC", "4211"), script(2, "SP", "4211")};
    // The key of the first row alone is marked as recorded. Both rows have the same version, so it
    // is the history that separates them here.
    const QSet<QString> recorded = {upgradeHistoryKey(store[0])};
    EXPECT_EQ(origins(selectUpgradeScripts(store, "4210", "4211", "ZENTUS", recorded)), QStringList{"row 2"});
    UpgradeScript edited = store[0];
    // A change of text changes the key, even if it is just a comment line. A corrected script
    // therefore counts as new and is due again, although its id, package and version stayed the
    // same.
    edited.text += QStringLiteral("\n-- corrected");
    EXPECT_EQ(origins(selectUpgradeScripts({edited}, "4210", "4211", "ZENTUS", recorded)), QStringList{"row 1"});
}

TEST_F(UpgradeRunTest, ReadsTheRecordedVersion)
{
    EXPECT_EQ(recordedVersion(), QStringLiteral("4210"));
    // Three states are told apart: a number is returned as it stands, a null gives 5000, and a
    // missing row gives 0.
    SetUpdateVersionTo(QVariant());
    EXPECT_EQ(recordedVersion(), QStringLiteral("5000"));
    execute(company_.connection(), "DELETE FROM COMPANY");
    EXPECT_EQ(recordedVersion(), QStringLiteral("0"));
}

TEST_F(UpgradeRunTest, AVerifiedStoreRunsAndAdvancesTheVersion)
{
    // Of the three rows, the first is not above 4210 and the third is for inventory editions, so
    // T2 is the one table expected.
    writeUpgradeStore(updates_.path(), {script(1, "AC", "4210"), script(2, "AC", "4211"), script(3, "IV", "4211")}, "4.2.1.1");
    const UpgradeOutcome outcome = UpgradeCompanyDatabase(request());
    EXPECT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(outcome.ran, QStringList{"store row 2"});
    EXPECT_TRUE(tableExists(company_.connection(), "T2"));
    EXPECT_FALSE(tableExists(company_.connection(), "T1"));
    EXPECT_FALSE(tableExists(company_.connection(), "T3"));
    EXPECT_EQ(recordedVersion(), QStringLiteral("4211"));
}

TEST_F(UpgradeRunTest, AFailingScriptKeepsTheVersionAndTheOthersAreNotRunAgain)
{
    // NO_SUCH_TYPE passes the splitting into statements and fails when the engine runs it, so the
    // scripts around it still get their turn.
    const UpgradeScript broken = script(2, "AC", "4211", "CREATE TABLE T2 (X NO_SUCH_TYPE);");
    writeUpgradeStore(updates_.path(), {script(1, "AC", "4211"), broken, script(3, "SP", "4211")}, "4.2.1.1");
    UpgradeOutcome outcome = UpgradeCompanyDatabase(request());
    EXPECT_FALSE(outcome.succeeded());
    ASSERT_EQ(outcome.failures.size(), 1);
    EXPECT_TRUE(outcome.failures[0].startsWith("store row 2")) << outcome.failures[0].toStdString();
    // Row 3 runs after row 2 has failed, so one bad script does not stop the rest. The version
    // stays at 4210 all the same, which keeps the upgrade due for the next try.
    EXPECT_EQ(outcome.ran, (QStringList{"store row 1", "store row 3"}));
    EXPECT_EQ(recordedVersion(), QStringLiteral("4210"));

    // Once the script is mended only it runs; the other two would fail on their existing tables.
    writeUpgradeStore(updates_.path(), {script(1, "AC", "4211"), script(2, "AC", "4211"), script(3, "SP", "4211")}, "4.2.1.1");
    // Rows 1 and 3 have the same text as before, so their keys are found in the history and they
    // are skipped. Row 2 was not recorded when it failed. With nothing left to fail, the version
    // moves to 4211.
    outcome = UpgradeCompanyDatabase(request());
    EXPECT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(outcome.ran, QStringList{"store row 2"});
    EXPECT_EQ(recordedVersion(), QStringLiteral("4211"));
}

TEST_F(UpgradeRunTest, AScriptThatDoesNotSplitRunsNothing)
{
    // The first statement is valid by itself; the open quote in the second spoils the splitting.
    // That T1 is missing afterwards shows that the whole script is split before its first
    // statement runs.
    writeUpgradeStore(updates_.path(), {script(1, "AC", "4211", "CREATE TABLE T1 (X INTEGER); INSERT INTO T1 VALUES ('open")}, "4.2.1.1");
    EXPECT_FALSE(UpgradeCompanyDatabase(request()).succeeded());
    EXPECT_FALSE(tableExists(company_.connection(), "T1"));
    EXPECT_EQ(recordedVersion(), QStringLiteral("4210"));
}

TEST_F(UpgradeRunTest, ATamperedStoreIsRefused)
{
    writeUpgradeStore(updates_.path(), {script(1, "AC", "4211")}, "4.2.1.1");
    const QString file = QDir(updates_.path()).filePath(UpgradeStoreFileName);
    {
        // Someone adds a row by hand, without the tool.
        UpgradeStoreContents store = readUpgradeStore(updates_.path());
        // Checked before the edit, so that the Unverified result below can come from nothing but
        // the changed bytes.
        ASSERT_EQ(store.status, StoreStatus::Verified);
        QFile in(file);
        ASSERT_TRUE(in.open(QIODevice::ReadWrite));
        QByteArray text = in.readAll();
        // The replacement has the same length, so writing from the start covers the old content
        // exactly. The file is closed at the end of the block, which puts the change on disk
        // before the store is read again.
        text.replace("T1", "T9");
        in.seek(0);
        in.write(text);
    }
    EXPECT_EQ(readUpgradeStore(updates_.path()).status, StoreStatus::Unverified);
    const UpgradeOutcome outcome = UpgradeCompanyDatabase(request());
    EXPECT_FALSE(outcome.succeeded());
    EXPECT_TRUE(outcome.failures.join(' ').contains("does not match its manifest"));
    // The edited script would have made T9. Neither that table nor a new version may appear, since
    // a store that fails its check runs no rows.
    EXPECT_FALSE(tableExists(company_.connection(), "T9"));
    EXPECT_EQ(recordedVersion(), QStringLiteral("4210"));
}

TEST_F(UpgradeRunTest, WithoutAStoreTheCarriedScriptsAloneBringTheDatabaseUp)
{
    const UpgradeScript broken = script(8, "SP", "4211", "CREATE TABLE T8 (X NO_SUCH_TYPE);");
    // The updates folder is empty here. A missing store is no failure in itself, unlike a store
    // that does not match its manifest.
    UpgradeOutcome outcome = UpgradeCompanyDatabase(request({script(7, "SP", "4211"), broken}));
    EXPECT_EQ(outcome.ran, QStringList{"row 7"});
    ASSERT_EQ(outcome.failures.size(), 1) << "a failing carried script still keeps the version";
    EXPECT_TRUE(outcome.failures[0].startsWith("row 8")) << outcome.failures[0].toStdString();
    EXPECT_EQ(recordedVersion(), QStringLiteral("4210"));
    // Script 7 is recorded although the version did not advance. The key is computed from a newly
    // built script, so it depends on the content and not on the object.
    EXPECT_TRUE(recordedUpgradeScripts(company_.connection()).contains(upgradeHistoryKey(script(7, "SP", "4211"))));

    // Script 7 is skipped through the history, and the mended script 8 is the one that runs.
    outcome = UpgradeCompanyDatabase(request({script(7, "SP", "4211"), script(8, "SP", "4211")}));
    EXPECT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(outcome.ran, QStringList{"row 8"});
    EXPECT_EQ(recordedVersion(), QStringLiteral("4211")) << "no store means no store rows";
}

TEST_F(UpgradeRunTest, NothingIsDueForANewerDatabase)
{
    SetUpdateVersionTo(QVariant());  // reads as 5000
    writeUpgradeStore(updates_.path(), {script(1, "AC", "4211")}, "4.2.1.1");
    const UpgradeOutcome outcome = UpgradeCompanyDatabase(request());
    // Nothing being due is not a failure: 5000 lies above the program's 4211, so no script runs
    // and the outcome still counts as succeeded.
    EXPECT_FALSE(outcome.due);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_FALSE(tableExists(company_.connection(), "T1"));
}

TEST(UpgradeStoreFile, KeepsRowsAndTheirOrder)
{
    QTemporaryDir folder;
    // The accented letter, the closing line end and the leading zero of "0999" are details that a
    // careless round trip would lose. A changed text would also change the script's history key.
    const QList<UpgradeScript> rows = {script(5, "SP", "1000", "SELECT 'é' FROM RDB$DATABASE;\n"), script(57, "AC", "0999")};
    writeUpgradeStore(folder.path(), rows, "1.0.0.0");
    const UpgradeStoreContents read = readUpgradeStore(folder.path());
    EXPECT_EQ(read.status, StoreStatus::Verified);
    ASSERT_EQ(read.rows.size(), 2);
    EXPECT_EQ(read.rows[0].id, 5);
    EXPECT_EQ(read.rows[0].text, rows[0].text);
    EXPECT_EQ(read.rows[1].id, 57);
    EXPECT_EQ(read.rows[1].version, QStringLiteral("0999"));
}

TEST(CarriedUpgrades, TheListNamesEveryScriptOfTheFolder)
{
    const QList<UpgradeScript> carried = carriedUpgradeScripts(QStringLiteral(ZENTU_UPGRADES_DIR));
    QStringList listed = origins(carried);
    QStringList files = QDir(QStringLiteral(ZENTU_UPGRADES_DIR)).entryList({"*.sql"}, QDir::Files);
    // The list is kept in running order and the folder is read by name, so both are sorted before
    // they are compared. A file missing from the list, or listed twice, makes them differ.
    listed.sort();
    files.sort();
    EXPECT_EQ(listed, files);
    // The program runs the copies built into it.
    const QList<UpgradeScript> built = carriedUpgradeScripts();
    // The sizes must agree before the loop uses one index for both lists. Comparing hashes pair by
    // pair checks content and order together.
    ASSERT_EQ(built.size(), carried.size());
    for (qsizetype i = 0; i < built.size(); ++i)
        EXPECT_EQ(built[i].sha256(), carried[i].sha256()) << built[i].origin.toStdString();
}

TEST(CarriedUpgrades, BringAnOlderDatabaseToTheCurrentSchema)
{
    testkit::CompanyDatabase company;
    // A database from before the version was recorded reads as 5000.
    execute(company.connection(), "INSERT INTO COMPANY (COMPANY_CODE, UPDATEVERSION) VALUES ('OLD', NULL)");
    // An invoice saved with its discount on the header alone: its rows miss each other by it.
    execute(company.connection(), "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, VOUCHER_NO, FIN_YR_CODE, VOUCHER_DATE, "
                                  "AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_PERC, DISC_FC_AMOUNT, DISC_AMOUNT, CONV_RATE, "
                                  "TRAN_STATUS) VALUES (1, 1, 1, 1, '2024-03-10', '12020001', 'D', 200, 200, 10, 20, 20, "
                                  "1, 'A')");
    // The header's debit of 200 less its discount of 20 leaves 180 against a credit of 200. The
    // check below confirms that the ledger is out of balance first, or the repair would prove
    // nothing.
    execute(company.connection(), "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT) "
                                  "VALUES (1, 1, 1, '41010001', 'C', 200, 200)");
    EXPECT_FALSE(testkit::ledgerIsConsistent(company.connection()));
    // Reminders had no attachment before.
    execute(company.connection(), "ALTER TABLE REMINDER DROP ATTACH_DOC, DROP ATTACH_NAME, DROP ATTACH_FILENAME, DROP ATTACH_FILEEXT");
    QTemporaryDir updates;
    // An empty store with a valid manifest gives no rows of its own, so what runs comes from the
    // carried scripts.
    writeUpgradeStore(updates.path(), {}, "7.0.0.0");
    UpgradeRequest request;
    request.database = {platform::db::DatabaseName::embedded(company.path()), testkit::testCredentials()};
    request.updatesFolder = updates.path();
    request.appVersion = QString::number(UpdateVersionNumber(GetAppVersion()));
    request.edition = QStringLiteral("ZENTUS");
    request.carried = carriedUpgradeScripts();
    company.release();
    const UpgradeOutcome outcome = UpgradeCompanyDatabase(request);
    EXPECT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_TRUE(outcome.ran.contains("S_JOBEXT.sql"));
    EXPECT_TRUE(tableExists(company.connection(), "S_JOBEXT"));
    EXPECT_TRUE(outcome.ran.contains("TRANDET_DISCOUNT_LINES.sql"));
    EXPECT_TRUE(outcome.ran.contains("REMINDER_ATTACHMENT.sql"));
    // The four columns dropped above have to be back, no more and no fewer.
    EXPECT_EQ(selectValue(company.connection(), "SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'REMINDER' "
                                                "AND RDB$FIELD_NAME STARTING WITH 'ATTACH_'").toInt(),
              4);
    EXPECT_EQ(GetUpdateVersion(company.connection()), request.appVersion);
    // The upgrade adds a debit line of 20 for the discount, so 180 and 20 meet the credit of 200.
    // The cast drops the decimals, making the text "20" rather than "20.00".
    EXPECT_EQ(selectValue(company.connection(), "SELECT AC_CODE || ' ' || DR_CR || ' ' || CAST(AMOUNT AS INTEGER) "
                                                "FROM TRANDET WHERE TRAN_NO = 1 AND TRAN_TYPE_ID = 99").toString(),
              "52040006 D 20");
    EXPECT_TRUE(testkit::ledgerIsConsistent(company.connection()));
}

TEST(CarriedUpgrades, ThisProgramReachesEveryCarriedScriptAndOlderDatabases)
{
    // Older databases record figures such as 4211, or nothing (read as 5000); this program's
    // number must lie above them and not below any script it carries, or the scripts never run.
    const int program = UpdateVersionNumber(GetAppVersion());
    // Strictly greater, because a version equal to the recorded one is not due. A script's version
    // may equal the program's, as the upper end of the range is included.
    EXPECT_GT(program, 5000);
    for (const UpgradeScript& script : carriedUpgradeScripts())
        EXPECT_LE(script.version.toInt(), program) << script.origin.toStdString();
}

TEST(CarriedUpgrades, AMalformedListIsRefused)
{
    QTemporaryDir folder;
    QFile list(QDir(folder.path()).filePath("UPGRADES.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The line has the usual version, package and file name, but the name leads out of the folder.
    // Reading the list has to throw rather than return a shorter list.
    list.write("1000 SP ../outside.sql\n");
    list.close();
    EXPECT_THROW(carriedUpgradeScripts(folder.path()), std::runtime_error);
}

TEST_F(UpgradeRunTest, WhileAnotherUserHoldsTheCompanyItsRoutinesWaitAndTheUpgradeIsTriedAgain)
{
    // The order matters: request() releases the test's connection, and the statement after it
    // opens one again, which then plays the other user during the upgrade.
    const UpgradeRequest r = request();
    execute(company_.connection(), "SELECT 1 FROM COMPANY");  // another user, signed in
    const UpgradeOutcome outcome = UpgradeCompanyDatabase(r);
    EXPECT_FALSE(outcome.succeeded());
    ASSERT_FALSE(outcome.failures.isEmpty());
    EXPECT_TRUE(outcome.failures.first().contains("only while no one else is using it")) << outcome.failures.first().toStdString();
    // The unchanged version leaves the upgrade due, so it is tried again once the other user has
    // gone.
    EXPECT_EQ(recordedVersion(), QStringLiteral("4210"));
}
