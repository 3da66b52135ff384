// Stepping from voucher to voucher of a type, the questions about voucher numbers, and the guard of
// the voucher counters.
#include "AccountsFixture.h"
#include "testkit/LedgerCheck.h"

#include <stdexcept>

namespace {

using platform::db::ClientDataSet;
using ui::MsgButton;

// Receipts (type 3) numbered 3, 7 and 57 in the active year 2 and 5 and 10 in year 1; a payment
// (type 4) numbered 4 in year 2; post-dated cheques (type 8) numbered 2 and 9 in year 2, 5 in
// year 1.
class VoucherNavigationTest : public AccountsFixture
{
protected:
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany(2);
        // Gives every voucher its own internal number from 101 on, unrelated to the voucher
        // number, so a search that mixed up the two would show.
        int key = 100;
        // Type 3 puts the bank on debit and the sales line on credit; any other type turns both
        // round, so each voucher balances.
        const auto receipt = [&](int code, int voucherNo, int year) {
            writeVoucher({.code = code, .no = ++key, .voucherNo = voucherNo, .year = year,
                          .date = QDate(2021 + year, 5, 1), .account = Bank, .side = code == 3 ? "D" : "C",
                          .amount = 10, .lines = {{1, Sales, code == 3 ? "C" : "D", 10}}});
        };
        for (int voucherNo : {3, 7, 57})
            receipt(3, voucherNo, 2);
        receipt(3, 5, 1);
        receipt(3, 10, 1);
        receipt(4, 4, 2);
        // The cheques go straight into their own head table but draw on the same key counter as
        // the receipts.
        for (const auto& [voucherNo, year] : std::vector<std::pair<int, int>>{{2, 2}, {9, 2}, {5, 1}})
            exec("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, TRAN_STATUS) VALUES (8, ?, ?, ?, 'A')",
                 {++key, year, voucherNo});
    }

    void TearDown() override
    {
        // Runs after each test here and also after those of VoucherCountersTest, which inherits
        // this tear-down.
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
        AccountsFixture::TearDown();
    }
};

TEST_F(VoucherNavigationTest, StepsOverGapsWithinTheActiveYearAndGivesZeroAtTheEnds)
{
    // The starting number need not belong to a voucher, and an expected 0 stands for no voucher in
    // that direction.
    struct Case
    {
        bool prior;
        int code, from;
        const char* table;
        int expected;
    };
    // From 57 the step back gives 7 and not 10, because 10 belongs to year 1. The starts at 6 and
    // 1000 land on the nearest lower number, and a start at 0 going forward finds the first
    // voucher.
    const Case cases[] = {
        {true, 3, 3, "TRANHEAD", 0},   {true, 3, 7, "TRANHEAD", 3},     {true, 3, 57, "TRANHEAD", 7},
        {true, 3, 6, "TRANHEAD", 3},   {true, 3, 1000, "TRANHEAD", 57}, {false, 3, 57, "TRANHEAD", 0},
        {false, 3, 3, "TRANHEAD", 7},  {false, 3, 7, "TRANHEAD", 57},   {false, 3, 0, "TRANHEAD", 3},
        {false, 3, 8, "TRANHEAD", 57},  // voucher 10 of year 1 is not searched
        {true, 4, 57, "TRANHEAD", 4},  {true, 23, 57, "TRANHEAD", 0},   {true, 8, 9, "PDHEAD", 2},
        {false, 8, 2, "PDHEAD", 9},    {true, 8, 2, "PDHEAD", 0},
    };
    for (const Case& c : cases) {
        const int found = c.prior ? module->PriorVoucher(c.code, c.from, c.table, "VOUCHER_NO")
                                  : module->NextVoucher(c.code, c.from, c.table, "VOUCHER_NO");
        EXPECT_EQ(found, c.expected) << (c.prior ? "before " : "after ") << c.from << " of type " << c.code << " in "
                                     << c.table;
    }
    // Table and field names cannot be bound as SQL parameters, so names that are not accepted must
    // be refused before any statement is run. The last call shows that a plain, real table name is
    // not enough: it has to be a voucher table.
    EXPECT_THROW(module->PriorVoucher(3, 7, "TRANHEAD", "VOUCHER_NO) FROM TRANHEAD --"), std::invalid_argument);
    EXPECT_THROW(module->NextVoucher(3, 7, "TRANHEAD; DELETE FROM TRANHEAD", "VOUCHER_NO"), std::invalid_argument);
    EXPECT_THROW(module->NextVoucher(3, 7, "ACMASTER", "AC_CODE"), std::invalid_argument) << "no voucher table";
}

TEST_F(VoucherNavigationTest, HighestNumbersAndTakenNumbers)
{
    // The highest number is taken per type and year, so year 1 gives its own 10, and a year or
    // type without vouchers gives 0.
    EXPECT_EQ(module->GetMaxVchNo(3, 2), 57);
    EXPECT_EQ(module->GetMaxVchNo(3, 1), 10);
    EXPECT_EQ(module->GetMaxVchNo(3, 3), 0);
    EXPECT_EQ(module->GetMaxVchNo(23, 2), 0);
    // Without a number the question is whether the type has any voucher; with one, whether that
    // number is free. Number 4 is used by a payment only and so is free for receipts.
    EXPECT_FALSE(module->IsTranHeadEmpty(3));
    EXPECT_TRUE(module->IsTranHeadEmpty(23));
    EXPECT_FALSE(module->IsTranHeadEmpty(3, 10)) << "a number of any year is taken";
    EXPECT_TRUE(module->IsTranHeadEmpty(3, 4));
    // Number 5 stands in year 1 only and still counts as taken, as with the receipts.
    EXPECT_FALSE(module->IsPDHeadEmpty(8, 5));
    EXPECT_TRUE(module->IsPDHeadEmpty(8, 3));
    EXPECT_TRUE(module->IsPJvHeadEmpty(6, 1));
    exec("INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, TRAN_STATUS) VALUES (6, 500, 2, 1, 'A')");
    EXPECT_FALSE(module->IsPJvHeadEmpty(6, 1));
}

TEST_F(VoucherNavigationTest, TheVoucherTypeRowFollowsTheScreenOrTheTypeGiven)
{
    // Without an argument the type comes from this member. It stays 3 throughout, so the later
    // calls show that a given type takes precedence.
    module->AC_ActiveTranCode = 3;
    module->GetTranControlDefaults();
    EXPECT_EQ(module->cdsTranCtrlDef.FieldByName("TRAN_ABBREV").AsString(), "RV");
    module->GetTranControlDefaults(4);
    EXPECT_EQ(module->cdsTranCtrlDef.FieldByName("TRAN_ABBREV").AsString(), "PV");
    // An unknown type must leave the set empty and not go on showing the payment row loaded just
    // before.
    module->GetTranControlDefaults(999);
    EXPECT_TRUE(module->cdsTranCtrlDef.IsEmpty());
}

class VoucherCountersTest : public VoucherNavigationTest
{
protected:
    void SetUp() override
    {
        VoucherNavigationTest::SetUp();
        // Type 120 is there to be left out: the set shows only types below 100, so three of these
        // four counters appear in it.
        for (const auto& [code, number] : std::vector<std::pair<int, int>>{{3, 60}, {4, 4}, {98, 1}, {120, 9}})
            exec("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (2, ?, 0, ?)", {code, number});
        module->cdsTranNo.SetParam("FIN_YR_CODE", 2);
        module->cdsTranNo.Open();
    }
    // Reads the table and not the set, so a test sees what was really saved.
    int stored(int code) const
    {
        return value("SELECT VR_NO FROM TRANNO WHERE FIN_YR_CODE = 2 AND TRAN_CODE = ?", {code}).toInt();
    }
};

TEST_F(VoucherCountersTest, ACounterBelowTheNumbersInUseAsksWhichToKeep)
{
    const QString question = "The current running Voucher no is 57 !!\n\rDo you want to use this number?";
    struct Case
    {
        int entered;
        std::optional<MsgButton> answer;
        int saved;
    };
    // The highest receipt in use is 57. Entering 40 raises the question: Yes takes 57, No goes
    // back to the stored 60 and Ignore keeps 40. Entering 57 or 80 is not below the number in use,
    // so nothing is asked.
    const Case cases[] = {
        {40, MsgButton::Yes, 57}, {40, MsgButton::No, 60}, {40, MsgButton::Ignore, 40}, {57, std::nullopt, 57},
        {80, std::nullopt, 80},
    };
    ClientDataSet& counters = module->cdsTranNo;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entered);
        // Each case starts again from a stored 60, and the refresh brings that into the set;
        // otherwise the No answer would find what the case before had saved.
        exec("UPDATE TRANNO SET VR_NO = 60 WHERE FIN_YR_CODE = 2 AND TRAN_CODE = 3");
        counters.Refresh();
        answers.clear();
        // The answer is queued before the change is posted and saved, because the question comes
        // up on the way.
        if (c.answer)
            answers.answer(*c.answer);
        ASSERT_TRUE(counters.Locate("TRAN_CODE", 3));
        counters.Edit();
        counters.FieldByName("VR_NO").SetValue(c.entered);
        counters.Post();
        module->SaveMasterSet(counters, {});
        EXPECT_EQ(answers.texts(), c.answer ? QStringList{question} : QStringList{});
        EXPECT_EQ(stored(3), c.saved);
    }
}

TEST_F(VoucherCountersTest, CountersAreNeverDeletedAndACancelDropsEveryPendingChange)
{
    ClientDataSet& counters = module->cdsTranNo;
    EXPECT_EQ(counters.RecordCount(), 3) << "types below 100 only";
    ASSERT_TRUE(counters.Locate("TRAN_CODE", 4));
    // Guarded returns false when the action was stopped, and the empty list of texts shows that
    // the user is told nothing.
    EXPECT_FALSE(ui::Guarded([&] { counters.Delete(); })) << "the delete is stopped";
    EXPECT_TRUE(answers.texts().isEmpty()) << "silently";
    EXPECT_EQ(counters.RecordCount(), 3);

    // This change is posted in the set but not saved, so it is still pending when the next counter
    // is edited.
    counters.Edit();
    counters.FieldByName("VR_NO").SetValue(90);
    counters.Post();
    ASSERT_TRUE(counters.Locate("TRAN_CODE", 98));
    counters.Edit();
    counters.FieldByName("VR_NO").SetValue(91);
    // Cancelling the edit of type 98 also throws away the posted 90 of type 4, which therefore
    // reads 4 again.
    counters.Cancel();
    EXPECT_EQ(counters.ChangeCount(), 0);
    ASSERT_TRUE(counters.Locate("TRAN_CODE", 4));
    EXPECT_EQ(counters.FieldByName("VR_NO").AsInteger(), 4);
}

TEST_F(VoucherCountersTest, ACounterIsNamedByItsVoucherType)
{
    // Type 3 has only its second name left and takes that one; type 4 has neither and is shown as
    // forty dashes. Type 98 has no voucher type row at all and stays blank.
    exec("UPDATE TRANCTRL SET TRAN_NAME_AC = NULL, TRAN_NAME_SP = 'Shipping receipt' WHERE TRAN_CODE = 3");
    exec("UPDATE TRANCTRL SET TRAN_NAME_AC = NULL, TRAN_NAME_SP = NULL WHERE TRAN_CODE = 4");
    ClientDataSet& counters = module->cdsTranNo;
    // The set was opened during set-up, before the names changed, so it is reopened to work them
    // out again.
    counters.Close();
    counters.Open();
    const auto name = [&](int code) {
        // An ASSERT cannot be used in a lambda that returns a value, so a missing row is reported
        // and the reading goes on.
        EXPECT_TRUE(counters.Locate("TRAN_CODE", code));
        return counters.FieldByName("tranname").AsString();
    };
    EXPECT_EQ(name(3), "Shipping receipt");
    EXPECT_EQ(name(4), QString(40, '-'));
    EXPECT_EQ(name(98), "") << "no voucher type";
}

} // namespace
