/*
 * Runs job numbering against an embedded database: drawing numbers from the S_JOBNO counters,
 * refusing numbers already registered in JOB_DEPT, reading a stored number back, and upgrading
 * databases so that numbers become unique. The fixture tests mostly seed rows with SQL, call the
 * shipping object, then read the table again to see whether the counter moved. Two tests bring in
 * further connections to set workstations against each other. The upgrade tests build a company
 * database of their own, because they change its indexes.
 */
#include "ShippingFixture.h"

#include "app/base/Exceptions.h"
#include "company/CarriedUpgrades.h"
#include "company/Upgrades.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "shipping/core/JobNoSeries.h"
#include "testkit/TestCredentials.h"

#include <QThread>

#include <set>

using namespace platform::db;

namespace {

// The tests count on the series present after SetUp: in year 1 types SI and AI stand at 0, while
// S5 has no row at all.
class JobNumbering : public ShippingFixture
{
protected:
    void SetUp() override
    {
        ShippingFixture::SetUp();
        openYear(1);
    }
    // The series of the type in the year: its counter, or -1 when it has no row.
    int counter(const QString& jobType, int year = 1) const
    {
        // A null QVariant converts to 0, so without the null test a missing series would look like
        // one that has issued nothing.
        const QVariant c = value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = ? AND JOB_TYPE = ?", {year, jobType});
        return c.isNull() ? -1 : c.toInt();
    }
    // Matching on year and type lets a test overwrite a series that exists already, even twice in
    // one test. The type is bound a second time as DEPTCODE, which is why NewJobNo reports
    // department SI for type SI. A null QVariant stores NULL.
    void setSeries(const QString& jobType, int jobNo, const QVariant& prefix, const QVariant& suffix, int year = 1) const
    {
        exec("UPDATE OR INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, SUFFIX, DEPTCODE) "
             "VALUES (?, ?, ?, ?, ?, ?) MATCHING (FIN_YR_CODE, JOB_TYPE)",
             {year, jobType, jobNo, prefix, suffix, jobType});
    }
};

TEST_F(JobNumbering, ANumberIsPrefixCounterOfSixDigitsAndSuffixAndOnlyTheReservationStoresIt)
{
    // JOB_NO holds the last number issued, not the next: 122 gives 123, padded to 000123 and set
    // between SI and /24.
    setSeries("SI", 122, "SI", "/24");
    QString dept;
    // With false the number is only previewed, so the reservation below still gets the same one.
    EXPECT_EQ(shipping->NewJobNo("SI", false, dept), "SI000123/24");
    EXPECT_EQ(dept, "SI");
    EXPECT_EQ(counter("SI"), 122);
    EXPECT_EQ(shipping->NewJobNo("SI", true, dept), "SI000123/24");
    EXPECT_EQ(counter("SI"), 123);
    setSeries("SE", 122, QVariant(), QVariant());
    EXPECT_EQ(shipping->NewJobNo("SE", false, dept), "000123");
}

TEST_F(JobNumbering, ATypeWithoutSeriesPreviewsTheFirstNumberAndItsReservationMakesTheRow)
{
    // The starting value shows that the call clears the department when the type has no series,
    // rather than leaving the argument as it was.
    QString dept = "x";
    EXPECT_EQ(shipping->NewJobNo("S5", false, dept), "000001");
    EXPECT_EQ(dept, "");
    // The preview must not create the row; the reservation does, and starts it at 1.
    EXPECT_EQ(counter("S5"), -1);
    EXPECT_EQ(shipping->NewJobNo("S5", true, dept), "000001");
    EXPECT_EQ(counter("S5"), 1);
    EXPECT_EQ(shipping->NewJobNo("S5", true, dept), "000002");
}

TEST_F(JobNumbering, TheLastNumberIs999999AndThenTheSeriesWarnsAndGivesNothing)
{
    // One below the limit: 999998 + 1 is the last number of six digits, and neither the preview
    // nor the reservation of it warns.
    setSeries("SI", 999998, QVariant(), QVariant());
    QString dept;
    EXPECT_EQ(shipping->NewJobNo("SI", false, dept), "999999");
    EXPECT_EQ(shipping->NewJobNo("SI", true, dept), "999999");
    EXPECT_TRUE(answers.texts().isEmpty());
    for (const bool save : {false, true}) {
        // With the counter at 999999, previewing fails just like reserving, and the department
        // left over from the calls above is cleared too.
        EXPECT_EQ(shipping->NewJobNo("SI", save, dept), "");
        EXPECT_EQ(dept, "");
    }
    EXPECT_EQ(answers.texts(), QStringList({"Max. Job No allowed is 999999, reset Job No",
                                            "Max. Job No allowed is 999999, reset Job No"}));
    EXPECT_EQ(counter("SI"), 999999);
}

TEST_F(JobNumbering, ManualNumberingIssuesNothingButTellsTheDepartment)
{
    // An empty number has two meanings for a caller: here the department is still filled and
    // nothing is wrong, whereas an exhausted series empties both.
    shipping->gvSP_ManualJobNo = 1;
    for (const bool save : {false, true}) {
        QString dept;
        EXPECT_EQ(shipping->NewJobNo("SI", save, dept), "");
        EXPECT_EQ(dept, "SI");
    }
    EXPECT_EQ(counter("SI"), 0);
}

TEST_F(JobNumbering, ReservingInAnotherYearAdvancesOnlyThatYear)
{
    setSeries("SI", 5, "Y2-", QVariant(), 2);
    QString dept;
    // The last argument picks the year; calls without it work on year 1. The prefix Y2- proves
    // that the row of year 2 was read, and 5 + 1 gives 000006.
    EXPECT_EQ(shipping->NewJobNo("SI", true, dept, 2), "Y2-000006");
    EXPECT_EQ(counter("SI", 2), 6);
    EXPECT_EQ(counter("SI", 1), 0);
    // Year 3 has no AI row, so this starts one there instead of continuing the series of year 1.
    EXPECT_EQ(shipping->NewJobNo("AI", true, dept, 3), "000001");
    EXPECT_EQ(counter("AI", 3), 1);
    EXPECT_EQ(counter("AI", 1), 0);
}

TEST_F(JobNumbering, APrefixAndSuffixTooLongForTheNumberAreRefusedNotCut)
{
    setSeries("SI", 7, "ABCDE", "FGHIJ");  // 5 + 6 + 5 = 16 characters, one more than JOB_NO holds
    for (const bool save : {false, true}) {
        QString dept;
        try {
            // The preview refuses as well as the reservation, and the counter stays at 7, so a
            // refused number is not used up.
            shipping->NewJobNo("SI", save, dept);
            ADD_FAILURE() << "a number too long was issued";
        } catch (const EZnException& e) {
            EXPECT_TRUE(e.message().contains("longer than 15 characters")) << e.message().toStdString();
        }
    }
    EXPECT_EQ(counter("SI"), 7);
    // 5 + 6 + 4 characters just fit, and the counter goes from 7 to 8.
    setSeries("SI", 7, "ABCDE", "FGHI");  // exactly 15
    QString dept;
    EXPECT_EQ(shipping->NewJobNo("SI", true, dept), "ABCDE000008FGHI");
}

TEST_F(JobNumbering, TwoWorkstationsReservingTheSameTypeAtOnceGetDifferentNumbers)
{
    const ConnectionSettings settings{DatabaseName::embedded(path()), testkit::testCredentials()};
    constexpr int perStation = 25;
    // Each thread writes only to its own element, and the results are read after both waits, so no
    // lock is needed.
    std::vector<QString> issued[2];
    QString failures[2];
    const auto station = [&](int n) {
        // n is copied because station() has returned by the time the thread runs. The rest is
        // captured by reference, which holds only because both threads are waited for before these
        // locals go.
        return QThread::create([&, n] {
            try {
                // Opened inside the thread, since Qt allows a database connection to be used only
                // from the thread that created it.
                ScopedConnection connection(settings, QStringLiteral("station"));
                for (int i = 0; i < perStation; ++i)
                    issued[n].push_back(jobno::Reserve(connection.database(), "SE", 1).jobNo);
            } catch (const std::exception& e) {
                failures[n] = QString::fromUtf8(e.what());
            }
        });
    };
    std::unique_ptr<QThread> first(station(0)), second(station(1));
    first->start();
    second->start();
    first->wait();
    second->wait();
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    std::set<QString> distinct(issued[0].begin(), issued[0].end());
    distinct.insert(issued[1].begin(), issued[1].end());
    // The set drops duplicates, so 50 entries mean that none of the 2 * 25 numbers was issued
    // twice. The counter at 50 shows that none was skipped either.
    EXPECT_EQ(distinct.size(), size_t(2 * perStation));
    EXPECT_EQ(counter("SE"), 2 * perStation);
}

TEST_F(JobNumbering, AJobNumberOfTheRegisterIsRefusedForAnyDepartment)
{
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AE', 'SI000123/24', 'O')");
    try {
        // The check is given no department: the number is registered under AE and refused to
        // whoever asks.
        shipping->CheckJobNoUnused("SI000123/24");
        ADD_FAILURE() << "a used number was taken";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Job No: 'SI000123/24' already entered!");
    }
    EXPECT_NO_THROW(shipping->CheckJobNoUnused("SI000124/24"));
}

TEST_F(JobNumbering, GetJobNoReadsTheHeaderTablesOnly)
{
    writeJob("S_MISCHDR", 41, "MI/000041", "MI");
    EXPECT_EQ(shipping->GetJobNo(41, "S_MISCHDR"), "MI/000041");
    // A key that does not exist, or exists only in another header table, gives an empty string and
    // not an exception.
    EXPECT_EQ(shipping->GetJobNo(42, "S_MISCHDR"), "");
    EXPECT_EQ(shipping->GetJobNo(41, "S_SEAHDR"), "");
    // A table name cannot be a bound parameter in SQL, so a name carrying further SQL is refused
    // as an argument.
    EXPECT_THROW(shipping->GetJobNo(41, "S_MISCHDR WHERE 1=1 --"), std::invalid_argument);
}

TEST(AirJobNumbers, AreUniqueAndRoutesLongOnceTheCarriedUpgradeRan)
{
    testkit::CompanyDatabase company;
    const ConnectionSettings settings{DatabaseName::embedded(company.path()), testkit::testCredentials()};
    const company::UpgradeOutcome outcome =
        company::RunCarriedUpgrades(settings, company::carriedUpgradeScripts(), "7000", "ZENTUS");
    ASSERT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_TRUE(outcome.ran.contains("S_AIRHDR_JOB_NO.sql"));
    const QSqlDatabase db = company.connection();
    execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, ROUTE) VALUES (1, 'AE/000001', 'AE', "
                "'DXB/FRA/AMS/LHR/JFK')");
    // The types differ, AE and AI, yet the insert fails: uniqueness covers the number alone, not
    // the number within its type.
    EXPECT_THROW(execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (2, 'AE/000001', 'AI')"), DbError);
    EXPECT_EQ(selectValue(db, "SELECT ROUTE FROM S_AIRHDR WHERE JOB_KEY = 1").toString(), "DXB/FRA/AMS/LHR/JFK");
}

} // namespace

namespace {

TEST_F(JobNumbering, TwoDepartmentsSavingOneNumberAtOnceCannotBothHaveIt)
{
    // The other workstation checks the number inside its save, finds it free, and is overtaken
    // by this one before it writes: the number is the first saver's alone.
    ScopedConnection other({DatabaseName::embedded(path()), testkit::testCredentials()}, "other-station");
    QSqlDatabase otherDb = other.database();
    ASSERT_TRUE(otherDb.transaction());
    EXPECT_EQ(selectValue(otherDb, "SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = 'SE000007/23'").toInt(), 0);
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SE', 'SE000007/23', 'O')");
    // The count of 0 above does not protect the number. The insert itself has to fail, as nothing
    // else stops two savers who both checked first.
    EXPECT_THROW(execute(otherDb, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AE', 'SE000007/23', 'O')"),
                 DbError);
    otherDb.rollback();
    // LIST joins the codes of all matching rows, so SE alone also proves that there is a single
    // row.
    EXPECT_EQ(value("SELECT LIST(DEPTCODE) FROM JOB_DEPT WHERE JOB_NO = 'SE000007/23'").toString(), "SE");
}

TEST(JobNumberIndexes, AnOlderDatabaseWithSharedNumbersIsToldWhichAndUpgradesOnceTheyAreGone)
{
    testkit::CompanyDatabase company;
    const ConnectionSettings settings{DatabaseName::embedded(company.path()), testkit::testCredentials()};
    const QSqlDatabase db = company.connection();
    // As an older database: a plain index on the air job number, none on the register's number.
    execute(db, "DROP INDEX JOB_DEPT_JOB_NO");
    execute(db, "DROP INDEX S_AIRHDR_IDX1");
    // The same index name comes back without UNIQUE, so the shared numbers below can be inserted.
    execute(db, "CREATE INDEX S_AIRHDR_IDX1 ON S_AIRHDR (JOB_NO)");
    execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SE', 'J/000001', 'O')");
    execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AE', 'J/000001', 'O')");
    execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (1, 'AE/000009', 'AE')");
    execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (2, 'AE/000009', 'AI')");

    company::UpgradeOutcome outcome = company::RunCarriedUpgrades(settings, company::carriedUpgradeScripts(), "7000", "ZENTUS");
    const QString failures = outcome.failures.join('\n');
    // One failure for each table with shared numbers. They are collected in the outcome and not
    // thrown, so one does not hide the other.
    ASSERT_EQ(outcome.failures.size(), 2) << failures.toStdString();
    EXPECT_TRUE(failures.contains("used by jobs of more than one department: J/000001 (")) << failures.toStdString();
    EXPECT_TRUE(failures.contains("used by more than one air job: AE/000009 (2 jobs)")) << failures.toStdString();
    EXPECT_FALSE(outcome.ran.contains("JOB_DEPT_JOB_NO.sql"));
    EXPECT_EQ(selectValue(db, "SELECT COUNT(*) FROM JOB_DEPT").toInt(), 2);  // nothing was lost

    execute(db, "DELETE FROM JOB_DEPT WHERE DEPTCODE = 'AE'");
    execute(db, "UPDATE S_AIRHDR SET JOB_NO = 'AI/000001' WHERE JOB_KEY = 2");
    // The same scripts are run again: one that failed is tried anew once its data allows it.
    outcome = company::RunCarriedUpgrades(settings, company::carriedUpgradeScripts(), "7000", "ZENTUS");
    ASSERT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_TRUE(outcome.ran.contains("JOB_DEPT_JOB_NO.sql"));
    EXPECT_TRUE(outcome.ran.contains("S_AIRHDR_JOB_NO.sql"));
    // Both numbers still belong to the rows that were kept, so these inserts fail only if the
    // indexes are now unique.
    EXPECT_THROW(execute(db, "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AE', 'J/000001', 'O')"), DbError);
    EXPECT_THROW(execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (3, 'AE/000009', 'AI')"), DbError);
}

} // namespace
