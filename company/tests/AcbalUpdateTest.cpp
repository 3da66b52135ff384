// The balance rebuild screen and the rebuild it runs.
#include "company/AcbalUpdate.h"
#include "company/tests/PostingFixture.h"


#include <QLabel>
#include <QPushButton>

namespace company::tests {
namespace {

// Starts each test with one voucher of 100 between a customer and sales, which gives balances of
// 100 and -100 to compare with.
class BalanceRebuildScreen : public PostingFixture
{
protected:
    void SetUp() override
    {
        head({.code = 1, .no = 1, .account = Customer, .fc = 100});
        line({.code = 1, .no = 1, .serial = 1, .account = Sales, .fc = 100});
    }

    // Sets every balance to 1, which is right for neither account, so a mended balance and an
    // untouched one can be told apart.
    void spoilTheBalances() const { run("UPDATE ACBALANCE SET CUR_AMOUNT = 1"); }
};

TEST_F(BalanceRebuildScreen, TheRebuildReportsItsCompletionAndMendsTheBalances)
{
    spoilTheBalances();
    const BalanceRebuildOutcome outcome = rebuildBalances(db_);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.message, "Accounts balance updation process completed Successfully");
    EXPECT_DOUBLE_EQ(current(Customer), 100);
    EXPECT_DOUBLE_EQ(current(Sales), -100);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// The rate 1e10 and the amount 1e300 each fit a double, so the row can be stored, but their
// product 1e310 is beyond the largest double, about 1.8e308. The overflow therefore comes up in
// the rebuild and not in the insert.
TEST_F(BalanceRebuildScreen, AFailedRebuildGivesTheDatabasesMessageAndChangesNothing)
{
    spoilTheBalances();
    // A voucher whose amount no balance can hold, written without posting.
    runWithoutPosting("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, AC_CODE, CONV_RATE, FC_AMOUNT, "
                      "DR_CR, TRAN_STATUS) VALUES (1, 2, 1, 2, ?, 1e10, 1e300, 'D', 'A')",
                      {Customer});

    const BalanceRebuildOutcome outcome = rebuildBalances(db_);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_TRUE(outcome.message.contains("overflow", Qt::CaseInsensitive)) << outcome.message.toStdString();
    // The spoilt value 1 must still be there: 100 would mean that part of the rebuild had been
    // kept.
    EXPECT_DOUBLE_EQ(current(Customer), 1) << "rolled back as a whole";
    EXPECT_FALSE(db_.transaction() && !db_.rollback()) << "no transaction left open";

    // Removing the voucher and rebuilding on the same connection shows that the failure left it
    // usable.
    runWithoutPosting("DELETE FROM TRANHEAD WHERE TRAN_NO = 2");
    EXPECT_TRUE(rebuildBalances(db_).succeeded) << "once the voucher is gone";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(BalanceRebuildScreen, TheScreenSaysWhatTheRebuildDoes)
{
    TAcbalUpdateForm screen(db_);
    EXPECT_EQ(screen.windowTitle(), "System Maintenance");
    QStringList texts;
    for (const QLabel* label : screen.findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("Accounts Data Verification"));
    EXPECT_TRUE(texts.contains("This process will re-process the data from all the financial years and rectifies any "
                               "discrepancies found in account balances and allocations."));
    EXPECT_TRUE(texts.contains("Note: If you have a large volume of data this process can take considerable amount of "
                               "time to complete"));
    QStringList buttons;
    for (const QPushButton* button : screen.findChildren<QPushButton*>())
        buttons << button->text();
    // Compares number and order too, so an added button fails here.
    EXPECT_EQ(buttons, QStringList({"Execute", "&Close"}));

    screen.show();
    // The last button is Close, going by the order checked above; the screen is closed without
    // running the rebuild.
    screen.findChildren<QPushButton*>().last()->click();
    EXPECT_FALSE(screen.isVisible());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

} // namespace
} // namespace company::tests
