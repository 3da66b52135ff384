// The year-end wizard through the program's Tools menu on a scratch company, and the rules of the
// new year's months.
#include "app/MainForm.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "company/YearEndForm.h"
#include "platform/db/Query.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

using company::NewFinancialYear;
using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

TEST(YearEndRulesTest, PeriodsCountTheMonthsFromStartToEnd)
{
    // An empty refusal marks a year that is accepted. For a refused year the dates stay null, and
    // just the count and the message are compared.
    struct Case
    {
        NewFinancialYear year;
        int periods;
        QDate firstStart, lastStart, lastEnd;
        QString refusal;
    };
    // The years are written as code, start month, start year, end month, end year. July to August
    // 2024 counts both ends and gives 2; January 2024 to June 2025 gives 12 + 6 = 18. Month 13
    // gives a positive count of 11, so it needs its own check. The last row has -12 periods but is
    // refused for its years, which shows that the years are compared before the count.
    const Case cases[] = {
        {{2, 1, 2024, 12, 2024}, 12, {2024, 1, 1}, {2024, 12, 1}, {2024, 12, 31}, {}},
        {{2, 4, 2024, 3, 2025}, 12, {2024, 4, 1}, {2025, 3, 1}, {2025, 3, 31}, {}},
        {{2, 7, 2024, 8, 2024}, 2, {2024, 7, 1}, {2024, 8, 1}, {2024, 8, 31}, {}},
        {{2, 1, 2024, 6, 2025}, 18, {2024, 1, 1}, {2025, 6, 1}, {2025, 6, 30}, {}},
        {{2, 3, 2024, 2, 2024}, 0, {}, {}, {}, "Value must be greater than 0."},
        {{2, 3, 2024, 13, 2024}, 11, {}, {}, {}, "Value must be from 1 to 12."},
        {{2, 3, 2024, 2, 2023}, -12, {}, {}, {}, "Start year cannot be greater than ending year."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(company::newYearCaption(c.year).toStdString());
        EXPECT_EQ(c.year.periods(), c.periods);
        if (!c.refusal.isEmpty()) {
            try {
                company::checkNewYear(c.year);
                // Reached when checkNewYear returns without throwing. It records a failure, since
                // a missing exception would otherwise pass unnoticed.
                ADD_FAILURE() << "not refused";
            } catch (const InitError& error) {
                EXPECT_EQ(error.message(), c.refusal);
            }
            // A refused year has no months to compare, so periodsOf is not called for it.
            continue;
        }
        const QList<company::YearPeriod> periods = company::periodsOf(c.year);
        // Must hold before first() and last() are used, which need a list that is not empty.
        ASSERT_EQ(periods.size(), c.periods);
        EXPECT_EQ(periods.first().startDate, c.firstStart);
        EXPECT_EQ(periods.last().startDate, c.lastStart);
        EXPECT_EQ(periods.last().endDate, c.lastEnd);
        // Each month has to begin on the day after the one before it ends, which rules out gaps
        // and overlaps, also across a change of year.
        for (int k = 1; k < periods.size(); ++k)
            EXPECT_EQ(periods[k].startDate, periods[k - 1].endDate.addDays(1));
    }
    // Index 12 is the thirteenth month, where a year longer than twelve months passes from
    // December 2024 into January 2025.
    EXPECT_EQ(company::periodsOf({2, 1, 2024, 6, 2025})[12].startDate, QDate(2025, 1, 1));
}

// Company TST with its year 1 as the last year; the year runs April 2023 to March 2024.
class YearEndTest : public ::testing::Test
{
protected:
    YearEndTest()
        : session_(testkit::ProgramOptions{QStringLiteral("dd/mm/yyyy"), [](const QSqlDatabase& db) {
              // Moving year 1 off the calendar year makes the proposed dates cross a year's end:
              // the next year should run from April 2024 to March 2025.
              execute(db, "UPDATE FINYEAR SET START_MONTH = 4, START_YEAR = 2023, END_MONTH = 3, END_YEAR = 2024 "
                          "WHERE FIN_YR_CODE = 1");
          }})
    {
    }

    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // database handle that was not set.
        ASSERT_TRUE(session_.signedIn()) << session_.messages().join("\n").toStdString();
        db_ = session_.database();
        // Leaves year 1 as the last one, the condition under which the wizard opens.
        execute(db_, "DELETE FROM PERIODS WHERE FIN_YR_CODE > 1");
        execute(db_, "DELETE FROM FINYEAR WHERE FIN_YR_CODE > 1");
    }

    // Runs "Year End Process" from the Tools menu with the wizard worked by the handler.
    QStringList runYearEnd(const std::function<void(company::TYearEndForm&)>& work)
    {
        // The handler is set before the menu action, because the action does not return while the
        // modal wizard is open. The cast to a reference throws if another dialog appears. The
        // closing reject() ends the wizard even when the work leaves it on an early page.
        session_.answers().handleModal([work](QDialog& dialog) {
            work(dynamic_cast<company::TYearEndForm&>(dialog));
            dialog.reject();
        });
        QStringList shown =
            session_.runAsUserAction([this] { session_.main().toolsAction("Year End Process")->trigger(); });
        // The wizard's own title is among the things shown. Without it the list holds just the
        // messages, so an empty list means that nothing was reported.
        shown.removeAll("Creating new Financial Year Wizard -");  // the wizard itself
        return shown;
    }

    int count(const char* sql) { return selectValue(db_, sql).toInt(); }

    // Declared before db_, so it is destroyed after it and the handle is gone before the session
    // closes.
    ProgramSession session_;
    QSqlDatabase db_;
};

TEST_F(YearEndTest, AYearEndingInMarchOpensAprilToMarchWithItsCountersAndOneRowOnly)
{
    // Three cases for the counters: type 5 has numbers to carry over, type 0 has numbers that must
    // start again, and type 3 has no row to copy from.
    execute(db_, "UPDATE TRANNO SET TRAN_NO = 1203, VR_NO = 57 WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 5");
    execute(db_, "UPDATE TRANNO SET TRAN_NO = 9, VR_NO = 9 WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 0");
    execute(db_, "DELETE FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 3");
    QStringList log;
    const QStringList shown = runYearEnd([&log](company::TYearEndForm& form) {
        EXPECT_EQ(form.windowTitle(), "Creating new Financial Year Wizard -");
        // The proposal follows from the last year: it ended in March 2024, so the new one starts
        // in April 2024 and ends twelve months later, in March 2025.
        EXPECT_EQ(form.edtStartMonth->value(), 4);
        EXPECT_EQ(form.edtStartYear->value(), 2024);
        EXPECT_EQ(form.edtEndMonth->value(), 3);
        EXPECT_EQ(form.edtEndYear->value(), 2025);
        form.btnNext->click();
        form.btnNext->click();
        // The two clicks lead from page 0 to the summary on page 2, where the next click writes
        // the year. If this fails, just the lambda is left, and the wizard is still closed by
        // runYearEnd.
        ASSERT_EQ(form.currentPage(), 2);
        EXPECT_EQ(form.btnNext->text(), "Start");
        // Back and forward again: the same year, its summary once more.
        form.btnBack->click();
        EXPECT_EQ(form.btnNext->text(), "Next >");
        form.btnNext->click();
        form.btnNext->click();
        EXPECT_EQ(form.btnCancel->text(), "Close");
        EXPECT_FALSE(form.btnNext->isEnabled());
        // The lines are copied out while the form is alive; it cannot be read after the action has
        // returned.
        log = form.logLines();
    });
    EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();

    // The summary is logged on each arrival at the last page, and going back and forward makes
    // that two.
    EXPECT_EQ(log.count("New Financial Year..Apr - 2024 - Mar - 2025"), 2);
    ASSERT_GE(log.size(), 5);
    EXPECT_EQ(log.mid(0, 2), (QStringList{QString(47, '*'), "Selected Company..TST"}));
    EXPECT_TRUE(log[2].startsWith("Current Financial Year..")) << log[2].toStdString();
    EXPECT_EQ(log.mid(3, 2), (QStringList{"New Financial Year..Apr - 2024 - Mar - 2025", QString(47, '*')}));
    // The misspelt word is the text the program logs, so the two have to be changed together.
    EXPECT_TRUE(log.contains("Creating new finacial year..TST 2"));
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{QString(52, '*'), "Financial year creation is over",
                                                    "******************E N D*************************"}));

    EXPECT_EQ(count("SELECT COUNT(*) FROM FINYEAR WHERE FIN_YR_CODE = 2 AND START_MONTH = 4 AND START_YEAR = 2024 "
                    "AND END_MONTH = 3 AND END_YEAR = 2025 AND PERIODS = 12 AND STATUS = 'O'"), 1);
    // Year 1 and one new year: showing the summary twice must not write the year twice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINYEAR"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 2 AND CLOSED = 0"), 12);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 2 AND PERIOD = 1 "
                    "AND START_DATE = '2024-04-01' AND END_DATE = '2024-04-30'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 2 AND PERIOD = 12 "
                    "AND START_DATE = '2025-03-01' AND END_DATE = '2025-03-31'"), 1);

    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANNO WHERE FIN_YR_CODE = 2 AND TRAN_CODE = 5 AND TRAN_NO = 1203 "
                    "AND VR_NO = 57"), 1);
    // Type 0 starts at zero in spite of its 9, and type 3 gets a row although the old year had
    // none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANNO WHERE FIN_YR_CODE = 2 AND TRAN_CODE IN (0, 3) AND TRAN_NO = 0 "
                    "AND VR_NO = 0"), 2);
    // Every voucher type counts in the new year, once.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANNO WHERE FIN_YR_CODE = 2"), count("SELECT COUNT(*) FROM TRANCTRL"));
    // The session stays in its year.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 0 AND TRAN_NO = 9"), 1);
}

TEST_F(YearEndTest, AnEndBeforeTheStartIsRefusedOnItsPage)
{
    const QStringList shown = runYearEnd([](company::TYearEndForm& form) {
        form.btnNext->click();
        // The start stays at April 2024, so February 2024 gives 2 - 4 + 1 = -1 periods. Both years
        // are 2024, so the message is about the count and not about the years.
        form.edtEndYear->setValue(2024);
        form.edtEndMonth->setValue(2);
        form.btnNext->click();
        EXPECT_EQ(form.currentPage(), 1);
    });
    EXPECT_EQ(shown, QStringList{"Value must be greater than 0."});
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINYEAR"), 1);
}

TEST_F(YearEndTest, AYearIsNotWrittenIntoASaveThatIsStillOpen)
{
    QSqlDatabase accounts = AccountsConnection();
    // Plays a save that has not finished. The wizard has to notice the open transaction and give
    // up rather than add its rows to it.
    ASSERT_TRUE(accounts.transaction());
    QStringList log;
    const QStringList shown = runYearEnd([&log](company::TYearEndForm& form) {
        // Two clicks reach the summary and the third one starts the writing, which is where the
        // refusal is expected.
        for (int i = 0; i < 3; ++i)
            form.btnNext->click();
        log = form.logLines();
    });
    // The transaction belongs to the test, so the test ends it once the wizard has closed.
    accounts.rollback();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("the new financial year was not written")) << shown[0].toStdString();
    EXPECT_FALSE(log.contains("Financial year creation is over"));
    EXPECT_TRUE(log.contains("Financial year was not created"));
    // Year, months and counters are checked separately, because a half-written year would show in
    // just some of the three tables.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINYEAR"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 2"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANNO WHERE FIN_YR_CODE = 2"), 0);
}

TEST_F(YearEndTest, AnEarlierYearIsNotTheLastAndOpensNoWizard)
{
    // With year 2 present, the session's year 1 is no longer the last one. The flag below would be
    // set by the handler, so it shows whether the wizard appeared at all.
    execute(db_, "INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS) "
                 "VALUES (2, 4, 2024, 3, 2025, 12, 'O')");
    bool opened = false;
    const QStringList shown = runYearEnd([&opened](company::TYearEndForm&) { opened = true; });
    EXPECT_FALSE(opened);
    EXPECT_EQ(shown, QStringList{"Year-end can be done only in the last financial year"});
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINYEAR"), 2);
}

} // namespace
