// Financial years, their periods and the first and last year rules.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/FinYearProcs.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// Three years, April to March, with a gap between the second and the third.
class FinYearProcsTest : public ::testing::Test
{
protected:
    // Replaces whatever years the database came with, so the codes and dates in the tests are
    // fixed. The third year runs from July 2023 to June 2024, which leaves April to June 2023 in
    // no year.
    void SetUp() override
    {
        database.exec("DELETE FROM PERIODS");
        database.exec("DELETE FROM FINYEAR");
        addYear(1, 2021, 4, 2022, 3);
        addYear(2, 2022, 4, 2023, 3);
        addYear(3, 2023, 7, 2024, 6);
    }

    // Stores the year and its twelve monthly periods. The periods are counted from the start month
    // alone, so the caller must pass an end month that lies eleven months after it. The arguments
    // put the year before the month, while the insert lists the month first.
    void addYear(int code, int startYear, int startMonth, int endYear, int endMonth) const
    {
        database.exec("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                      "VALUES (?, ?, ?, ?, ?, 12, 'O')",
                      {code, startMonth, startYear, endMonth, endYear});
        // A period ends one day before the next month starts, whatever the month's length: 1
        // February 2024 plus a month, less a day, is 29 February.
        QDate start(startYear, startMonth, 1);
        for (int period = 1; period <= 12; ++period, start = start.addMonths(1))
            database.exec("INSERT INTO PERIODS (FIN_YR_CODE, PERIOD, START_DATE, END_DATE, CLOSED) VALUES (?, ?, ?, ?, 0)",
                          {code, period, QDateTime(start, QTime(0, 0)),
                           QDateTime(start.addMonths(1).addDays(-1), QTime(23, 59, 59))});
    }

    SessionDatabase database;
};

TEST_F(FinYearProcsTest, FirstAndLastYears)
{
    struct Case {
        int code;
        bool first;
        bool last;
    };
    // Codes 0 and 4 lie just outside the stored years and count as neither first nor last.
    for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, false}, Case{3, false, true},
                         Case{4, false, false}}) {
        EXPECT_EQ(IsFirstFinancialYear(c.code), c.first) << c.code;
        EXPECT_EQ(IsLastFinancialYear(c.code), c.last) << c.code;
    }
    EXPECT_EQ(GetMaxFinYear(), 3);
}

TEST_F(FinYearProcsTest, YearsOfDatesAndTheGapBetweenYears)
{
    EXPECT_EQ(GetFinYearOfDate(QDate(2022, 3, 31)), 1);  // the last period's end, whatever its time
    EXPECT_EQ(GetFinYearOfDate(QDate(2022, 4, 1)), 2);
    EXPECT_EQ(GetFinYearStart(QDate(2022, 11, 15)), QDate(2022, 4, 1));
    EXPECT_EQ(GetFinYearOfDate(QDate(2023, 5, 10)), 0);  // between the second and the third year
    // In the gap the start is an invalid date, matching the code 0 given for the same day.
    EXPECT_FALSE(GetFinYearStart(QDate(2023, 5, 10)).isValid());
    EXPECT_EQ(GetFinYearStart(QDate(2024, 6, 30)), QDate(2023, 7, 1));
}

TEST_F(FinYearProcsTest, TheYearBefore)
{
    // Recognisable values, to show that a refused call leaves the start date as it was.
    QDate start(2000, 1, 1), end(2000, 1, 1);
    EXPECT_FALSE(GetPrevFinYearDates(1, start, end));
    EXPECT_EQ(start, QDate(2000, 1, 1));
    ASSERT_TRUE(GetPrevFinYearDates(3, start, end));
    EXPECT_EQ(start, QDate(2022, 4, 1));
    EXPECT_EQ(end, QDate(2023, 3, 31));
    // With year 2 gone, the year before 3 is year 1, so the search cannot be simply the code minus
    // one.
    database.exec("DELETE FROM FINYEAR WHERE FIN_YR_CODE = 2");
    ASSERT_TRUE(GetPrevFinYearDates(3, start, end));  // the nearest earlier year, gaps in codes and all
    EXPECT_EQ(start, QDate(2021, 4, 1));
}

TEST_F(FinYearProcsTest, TheLastVoucherDate)
{
    database.exec("DELETE FROM TRANHEAD");
    EXPECT_FALSE(GetLastVoucherDate().isValid());
    // Cancelled vouchers with posting off: only the dates matter here.
    database.exec("EXECUTE BLOCK AS BEGIN "
                  "RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y'); "
                  "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_STATUS) "
                  "VALUES (3, 1, 2, 1, '2022-06-01 10:00:00', 'C'); "
                  "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_STATUS) "
                  "VALUES (3, 2, 2, 2, '2022-05-01 10:00:00', 'C'); END");
    // The later date belongs to the voucher inserted first, with the lower number. The answer
    // therefore follows the date, not the newest row, and it keeps the time of day.
    EXPECT_EQ(GetLastVoucherDate(), QDateTime(QDate(2022, 6, 1), QTime(10, 0)));
}

} // namespace
