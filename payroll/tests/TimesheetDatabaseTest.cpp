// The timesheet database without a window: the carried script and broken ones run through
// RunScriptFile on a scratch database, and a database laid out once keeps its rows when it is
// asked for again, while one whose layout fails is not left behind.
#include "payroll/TimesheetDatabase.h"

#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/TableMetadata.h"
#include "testkit/TestCredentials.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace platform::db;

// Works on bare database files in a temporary folder, with no program session. Each test has its
// own fixture object and so its own folder.
class TimesheetDatabaseTest : public ::testing::Test
{
protected:
    DatabaseName name(const QString& file = QStringLiteral("TS_TST.FDB")) const
    {
        // Only builds a name and creates nothing. Calls without an argument give the same path
        // each time, which the tests rely on when they ask for the same database twice.
        return DatabaseName::embedded(folder.filePath(file));
    }
    QString scriptFile(const char* text) const
    {
        const QString path = folder.filePath(QStringLiteral("broken.sql"));
        // The fixed file name matters, as the expected reasons quote "broken.sql". Truncating lets
        // one case replace the text of the case before, and the file is closed on return, so the
        // text is on disk before the script is run.
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        return path;
    }

    // QTemporaryDir deletes the folder with its contents when the fixture is destroyed.
    QTemporaryDir folder;
};

TEST_F(TimesheetDatabaseTest, RunScriptFileRunsTheCarriedScriptAndRefusesBrokenOnesWithTheirReason)
{
    struct Case
    {
        const char* what;
        const char* script;       // null: the carried script
        bool succeeds;
        const char* reasonPart;   // in the reasons when it fails
        bool firstTableMade;      // T1 of the broken scripts exists afterwards
    };
    const Case cases[] = {
        {"the carried script", nullptr, true, "", false},
        {"a quote that never closes runs nothing", "CREATE TABLE T1 (A INTEGER);\nINSERT INTO T1 VALUES ('x);\n",
         false, "broken.sql line 2", false},
        {"a failing statement is named with the engine's words",
         "CREATE TABLE T1 (A INTEGER);\nCREATE TABLE T2 (B NOSUCHTYPE);\n", false, "broken.sql line 2", true},
        {"a file that is not there", "", false, "cannot be read", false},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new database for each case, R1.FDB to R4.FDB, so a T1 made by one case cannot be
        // mistaken for the work of the next.
        const DatabaseName database = name(QStringLiteral("R%1.FDB").arg(++round));
        createDatabase(database, testkit::testCredentials());
        ScopedConnection connection({database, testkit::testCredentials()});
        // A null script picks the carried one and a non-empty text is written to broken.sql. An
        // empty text writes nothing and names a file that was never created.
        const QString file = !c.script ? QString::fromLatin1(payroll::TimesheetScript)
                             : *c.script ? scriptFile(c.script)
                                         : folder.filePath(QStringLiteral("missing.sql"));
        QStringList reasons;
        EXPECT_EQ(payroll::RunScriptFile(connection.database(), file, reasons), c.succeeds) << reasons.join('\n').toStdString();
        // Reasons must be given exactly when the run fails; a success that leaves a reason behind
        // is an error too.
        EXPECT_EQ(reasons.isEmpty(), c.succeeds);
        if (!c.succeeds) {
            EXPECT_TRUE(reasons.join('\n').contains(QLatin1String(c.reasonPart))) << reasons.join('\n').toStdString();
        }
        if (!c.script) {
            const TableInfo table = readTableInfo(connection.database(), QStringLiteral("E_TIMESHEET"));
            // One row per day and account code: a second row with the same pair would break the
            // key.
            EXPECT_EQ(table.primaryKey, (QStringList{"TS_DATE", "AC_CODE"}));
            for (const char* time : {"TIME_IN1", "TIME_OUT4", "BREAK2_TOTIME", "TOTAL_HRS", "OT_HRS", "LEAVE_HRS"})
                EXPECT_EQ(table.column(QLatin1String(time))->type, FieldType::Time) << time;
            EXPECT_EQ(table.column(QStringLiteral("JOB_NO4"))->length, 15);
        } else {
            EXPECT_EQ(readTableInfo(connection.database(), QStringLiteral("T1")).exists(), c.firstTableMade);
        }
    }
}

TEST_F(TimesheetDatabaseTest, ASecondCallFindsTheDatabaseAndKeepsItsRows)
{
    payroll::CreateTimesheetDatabase(name(), testkit::testCredentials());
    {
        // Closed at the end of this block, before the second call meets the existing file.
        ScopedConnection connection({name(), testkit::testCredentials()});
        execute(connection.database(),
                QStringLiteral("INSERT INTO E_TIMESHEET (TS_DATE, AC_CODE, TOTAL_HRS) VALUES ('2023-03-01', '10010001', '07:45')"));
    }
    payroll::CreateTimesheetDatabase(name(), testkit::testCredentials());
    ScopedConnection connection({name(), testkit::testCredentials()});
    // POSTED was not given in the insert, so the 0 comes from the table's default. Had it been
    // null, the whole joined text would be null. The 07:45 comes back in the engine's long form.
    EXPECT_EQ(selectValue(connection.database(), QStringLiteral("SELECT AC_CODE || ' ' || TOTAL_HRS || ' ' || POSTED "
                                                                "FROM E_TIMESHEET")).toString(),
              "10010001 07:45:00.0000 0");
}

TEST_F(TimesheetDatabaseTest, ALayoutThatFailsLeavesNoDatabaseBehind)
{
    const QString broken = scriptFile("CREATE TABLE E_TIMESHEET (TS_DATE NOSUCHTYPE);\n");
    try {
        payroll::CreateTimesheetDatabase(name(), testkit::testCredentials(), broken);
        // Reached only when no exception was thrown. The handler catches DbError alone, so another
        // kind of exception also fails the test.
        FAIL() << "a failed layout reported success";
    } catch (const DbError& error) {
        EXPECT_TRUE(error.message().contains(QLatin1String("broken.sql line 1"))) << error.message().toStdString();
    }
    // A file left here would be taken for a finished database by the next call, which keeps what
    // it finds.
    EXPECT_FALSE(QFile::exists(name().path));
    // The next attempt starts afresh and succeeds with the carried script.
    payroll::CreateTimesheetDatabase(name(), testkit::testCredentials());
    EXPECT_TRUE(QFile::exists(name().path));
}

} // namespace
