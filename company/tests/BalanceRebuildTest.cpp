// The balance rebuild and the allocation repairs.
#include "company/tests/PostingFixture.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QSqlRecord>

#include <set>
#include <tuple>

namespace company::tests {
namespace {

class RebuildOfASmallCompany : public PostingFixture
{
protected:
    void SetUp() override
    {
        // The opening bills are dated the day before the year starts: 1000 debit less 300 credit
        // gives the customer an opening of 700.
        head({.code = 0, .no = 1, .account = Customer, .fc = 1000, .date = "2023-12-31"});
        head({.code = 0, .no = 2, .account = Customer, .side = "C", .fc = 300, .date = "2023-12-31"});
        head({.code = 1, .no = 3, .account = Customer, .fc = 100});
        line({.code = 1, .no = 3, .serial = 1, .account = Sales, .fc = 100});
        head({.code = 3, .no = 4, .account = Bank, .fc = 60});
        line({.code = 3, .no = 4, .serial = 1, .account = Customer, .side = "C", .fc = 60});
        // The receipt of 60 settles part of the invoice of 100, so 40 of it stays open; the
        // customer's movement in the first year is also 100 - 60 = 40.
        allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 3, .itemSerial = 999, .applied = 60,
                  .appliedFc = 60});
        head({.code = 1, .no = 5, .account = Customer, .fc = 40, .year = 2});
        line({.code = 1, .no = 5, .serial = 1, .account = Sales, .fc = 40});
        // Opening amounts that the opening-balance screen and the year end write themselves.
        run("UPDATE ACBALANCE SET OP_AMOUNT = 500 WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {Bank});
        // 740 is the opening of 700 plus the first year's movement of 40.
        run("UPDATE ACBALANCE SET OP_AMOUNT = 740 WHERE FIN_YR_CODE = 2 AND AC_CODE = ?", {Customer});
        // Taken last, when everything is posted, as the state that a rebuild has to reach again.
        balances_ = balanceRows();
        items_ = openItemRows();
    }

    // Damages balances, open items and allocations in ways the rebuild must recognise: wrong
    // amounts, a missing item, a missing date, an item without a voucher and an allocation without
    // an account.
    void spoil() const
    {
        run("UPDATE ACBALANCE SET CUR_AMOUNT = CUR_AMOUNT - 7 WHERE AC_CODE IN (?, ?)", {Customer, Sales});
        run("UPDATE ACBALANCE SET OP_AMOUNT = OP_AMOUNT + 1 WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {Customer});
        run("DELETE FROM UNALLOC WHERE TRAN_NO = 4");
        run("UPDATE UNALLOC SET BAL_AMOUNT = 3, TRAN_DATE = NULL WHERE TRAN_NO = 3");
        run("INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, "
            "BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG) VALUES (1, 99, 999, ?, 5, 5, 'D', 5, 5, 'D', 'N')",
            {Customer});
        // An allocation without an account, which the triggers now refuse, from an older database.
        runWithoutPosting("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, "
                          "ALLOC_SERIAL_NO, APPL_AMOUNT) VALUES (1, 5, 999, 0, 2, 1, 9)");
    }

    std::vector<QVariantList> balances_;
    std::vector<QVariantList> items_;
};

TEST_F(RebuildOfASmallCompany, TheTriggersLeaveNothingToRebuild)
{
    EXPECT_DOUBLE_EQ(balance(Customer)->opening, 700);
    EXPECT_DOUBLE_EQ(balance(Customer)->current, 40);
    // "Y" runs twice to show that a rebuild of data already rebuilt changes nothing either.
    for (const QString verify : {"N", "Y", "Y"}) {
        rebuild(verify);
        EXPECT_EQ(balanceRows(), balances_) << verify.toStdString();
        EXPECT_EQ(openItemRows(), items_) << verify.toStdString();
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(RebuildOfASmallCompany, WithoutVerificationBalancesAreRebuiltAndOpenItemsOnlyGetTheirDates)
{
    spoil();
    rebuild("N");
    EXPECT_EQ(balanceRows(), balances_);
    // Five items before the damage, one deleted and one added by spoil(), so the count is five
    // again although the items are not the same.
    EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC").toInt(), 5) << "items stay as they were";
    EXPECT_FALSE(item(3, 4, 1));
    // The wrong balance of 3 stays; the voucher would give 40.
    EXPECT_DOUBLE_EQ(item(1, 3, 999)->balance, 3);
    EXPECT_EQ(item(1, 3, 999)->date, QDateTime(QDate(2024, 2, 10), QTime(0, 0))) << "a missing date is the voucher's";
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE AC_CODE IS NULL").toInt(), 1);

    rebuild("Y"); // which mends the rest
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(RebuildOfASmallCompany, WithVerificationOpenItemsAreRebuiltFromTheLedgerAndTheAllocations)
{
    spoil();
    // Cancels the opening credit of 300. The next two statements put back the old opening and the
    // open item, as if the cancellation had never reached them.
    cancel(0, 2);
    run("UPDATE ACBALANCE SET OP_AMOUNT = 700 WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {Customer});
    run("INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, "
        "BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG) VALUES (0, 2, 1, ?, 300, 300, 'C', 300, 300, 'C', 'N')",
        {Customer});
    rebuild("Y");

    // Only the opening bill of 1000 still counts, no longer less the 300.
    EXPECT_DOUBLE_EQ(balance(Customer)->opening, 1000) << "the cancelled opening bill is out";
    EXPECT_DOUBLE_EQ(balance(Customer)->current, 40);
    EXPECT_DOUBLE_EQ(balance(Bank)->opening, 500) << "an account without opening vouchers keeps its opening";
    // The first year now closes at 1000 + 40 = 1040, yet the second year's opening is not carried
    // forward again.
    EXPECT_DOUBLE_EQ(balance(Customer, 2)->opening, 740) << "later years keep what the year end wrote";
    EXPECT_FALSE(item(0, 2, 1)) << "the cancelled voucher's item";
    EXPECT_FALSE(item(1, 99, 999)) << "an item without a voucher";
    // Worked out anew from the voucher's 100 and the allocation of 60, in place of the 3 set by
    // spoil().
    EXPECT_DOUBLE_EQ(item(1, 3, 999)->balance, 40);
    EXPECT_EQ(item(3, 4, 1)->tag, "Y");
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE AC_CODE IS NULL").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(RebuildOfASmallCompany, TheAllocationRepairLetsTheAllocationsOfExistingVouchersSettleAgain)
{
    // Voucher 77 does not exist, so this allocation has nothing to settle.
    allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 77, .itemSerial = 999, .applied = 5, .appliedFc = 5});
    // Every open item gets a wrong balance, so the right ones can come back only by applying the
    // allocations again.
    run("UPDATE UNALLOC SET BAL_AMOUNT = 1, BAL_FC_AMOUNT = 1");
    run("EXECUTE PROCEDURE PROC_FIX_ALLOC");

    EXPECT_EQ(openItemRows(), items_);
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 1) << "the allocation against a missing voucher is dropped";
    // The procedure's work table must be empty again when it ends.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TMPBILLALLO").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(RebuildOfASmallCompany, TheAllocationFixDropsAllocationsOfItemsThatAreNoLedgerRows)
{
    // Three allocations join the one from SetUp: the first comes from a serial 7 that voucher 5
    // does not have, the second points at a missing serial 6, and the third is valid at both ends.
    allocate({.code = 1, .no = 5, .serial = 7, .itemCode = 1, .itemNo = 3, .itemSerial = 999, .applied = 1, .appliedFc = 1});
    allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 5, .itemSerial = 6, .applied = 1, .appliedFc = 1});
    allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 5, .itemSerial = 999, .applied = 1, .appliedFc = 1});

    // The date lies before the vouchers concerned, so all four allocations remain, the bad ones
    // too.
    run("EXECUTE PROCEDURE PROC_BILLALLOC_FIX(?, ?)", {Customer, QDate(2024, 1, 31)});
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 4) << "vouchers after the date are left alone";

    run("EXECUTE PROCEDURE PROC_BILLALLOC_FIX(?, ?)", {Customer, QDate(2024, 12, 31)});
    std::set<std::tuple<int, int, int, int>> left;
    for (QSqlQuery q = platform::db::execute(db_, "SELECT TRAN_NO, SERIAL_NO, ALLOC_TRAN_NO, ALLOC_SERIAL_NO FROM BILLALLO");
         q.next();)
        left.insert({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    // Only the allocation from SetUp and the third one added here are left, both from the receipt,
    // voucher 4.
    const std::set<std::tuple<int, int, int, int>> expected = {{4, 1, 3, 999}, {4, 1, 5, 999}};
    EXPECT_EQ(left, expected);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

} // namespace
} // namespace company::tests
