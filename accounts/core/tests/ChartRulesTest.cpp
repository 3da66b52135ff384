// The codes of new chart rows, what makes an account used, and deleting an account with the rows
// that belong to it alone.
#include "AccountsFixture.h"
#include "accounts/core/AccountDeletion.h"
#include "accounts/core/ChartBudget.h"
#include "accounts/core/ChartCodes.h"
#include "accounts/core/ChartRules.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"

namespace {

using namespace chart;

// Calls the chart rules directly, without a screen. Refusals are compared by their exact text, and
// results are read back from the tables.
class ChartRulesTest : public AccountsFixture
{
protected:
    // The base fixture is set up first, since opening the company builds on what it prepares.
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany(2);
    }
    // Without a name the account is called after its code, so accounts added this way do not share
    // a name.
    void addAccount(const QString& code, const QString& parent, const QString& name = {}) const
    {
        exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES (?, ?, ?, 1)",
             {code, name.isEmpty() ? QStringLiteral("Account ") + code : name, parent});
    }
    // Gives the refusal's text, or an empty string when the action went through, so a refusal that
    // fails to come shows up as a mismatch. Exceptions of other types are not caught and fail the
    // test.
    QString refusal(const std::function<void()>& action) const
    {
        try {
            action();
        } catch (const EZnException& e) {
            return e.message();
        }
        return {};
    }
};

TEST_F(ChartRulesTest, EachLevelTakesTheNextCodeOfItsParent)
{
    EXPECT_EQ(NextNumericAccountCode("1203"), "12030004") << "one above the bank's 12030003";
    // Emptying the sub-group lets the letter serials start from 001, whatever customers the
    // company came with.
    exec("DELETE FROM PARTYMAS WHERE PARENT_CODE = '1201'");
    exec("DELETE FROM ACMASTER WHERE PARENT_CODE = '1201'");
    EXPECT_EQ(NextAlphaAccountCode("1201", u'a'), "1201A001") << "a lower-case initial counts as its capital";
    addAccount("1201A001", "1201");
    addAccount("1201A009", "1201");
    // One above the highest serial, not the first free one: after 001 and 009 comes 010, and the
    // gap between them stays.
    EXPECT_EQ(NextAlphaAccountCode("1201", u'A'), "1201A010");
    // Each letter counts for itself, so B starts at 001 although A has reached 009.
    EXPECT_EQ(NextAlphaAccountCode("1201", u'B'), "1201B001");
    EXPECT_EQ(refusal([] { NextAlphaAccountCode("1201", u'7'); }), "First character must be Alphabetic.");

    // A type without groups, then a group without sub-groups.
    exec("DELETE FROM ACMASTER WHERE PARENT_CODE STARTING WITH '4'");
    // Accounts went first, then sub-groups, then groups, so no row is left under a parent that is
    // gone. The prefix test covers the levels whose parent code is longer than the type's one
    // digit.
    exec("DELETE FROM ACLEVEL3 WHERE PARENT_CODE STARTING WITH '4'");
    exec("DELETE FROM ACLEVEL2 WHERE PARENT_CODE = '4'");
    // With no group to count from, the serial starts at 1 behind the type's digit.
    EXPECT_EQ(NextGroupCode("4"), "41");
    exec("INSERT INTO ACLEVEL2 (L2_CODE, L2_NAME, PARENT_CODE) VALUES ('41', 'SALES', '4')");
    EXPECT_EQ(NextGroupCode("4"), "42");
    EXPECT_EQ(NextSubGroupCode("41"), "4101");
    exec("INSERT INTO ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) VALUES ('4107', 'X', '41', 'N', 'N')");
    // Again one above the highest: 4107 gives 4108, and the unused 4102 to 4106 are not handed
    // out.
    EXPECT_EQ(NextSubGroupCode("41"), "4108");
}

TEST_F(ChartRulesTest, AParentWhoseSerialsAreUsedUpGivesNoCodeOfAnotherParent)
{
    // A group has one digit for its serial, so 49 is the last under type 4. Counting on would give
    // 50, which is a code of type 5.
    exec("INSERT INTO ACLEVEL2 (L2_CODE, L2_NAME, PARENT_CODE) VALUES ('49', 'LAST', '4')");
    EXPECT_EQ(refusal([] { NextGroupCode("4"); }), "No free code is left under 4.");
    // Sub-groups have two digits: one above 4199 would be 4200, which belongs to group 42.
    exec("INSERT INTO ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) VALUES ('4199', 'X', '41', 'N', 'N')");
    EXPECT_EQ(refusal([] { NextSubGroupCode("41"); }), "No free code is left under 41.");
}

// Each record that names an account makes it used; checked inside a transaction that is rolled
// back, so that nothing half-made stays behind.
TEST_F(ChartRulesTest, AnAccountNamedByAnyRecordIsUsed)
{
    const QString account = QStringLiteral("52010099");
    addAccount(account, "5201");
    // The starting point must be an unused account; otherwise the cases below would pass whatever
    // they insert.
    ASSERT_FALSE(module->ValidateAccount(account));
    struct Case
    {
        const char* holder;
        const char* sql;
    };
    // Each statement has exactly one placeholder, which the loop fills with the account; a new
    // case must keep to that. The opening balance counts because its amount is 500; a balance row
    // of zeros does not, as the deletion test shows.
    const Case cases[] = {
        {"open item", "INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR) VALUES (1, 900, 1, ?, 'D')"},
        {"allocation", "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, "
                       "ALLOC_SERIAL_NO, AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) "
                       "VALUES (3, 901, 1, 1, 900, 1, ?, 5, 5, 1, 'C')"},
        {"cheque line", "INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE) VALUES (8, 902, 1, ?)"},
        {"periodic journal", "INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE) VALUES (6, 903, 1, ?)"},
        {"budget", "INSERT INTO BUDGET (AC_CODE, CYEAR, PERIOD, AMOUNT) VALUES (?, 2024, 1, 10)"},
        {"job", "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, AC_CODE) VALUES ('D', 'J1', ?)"},
        {"default", "UPDATE DEFA_AC SET PDC_ACCODE = ?"},
        {"voucher type default", "UPDATE TRANCTRL SET DEF_DETAIL_ACCODE = ? WHERE TRAN_CODE = 5"},
        {"employee", "INSERT INTO E_EMPMAS (AC_CODE, EMPNAME) VALUES (?, 'Sam')"},
        {"opening balance", "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (2, ?, 500, 0)"},
    };
    // The inserted row is not committed when ValidateAccount looks for it, so it can be found only
    // on the connection that wrote it.
    const QSqlDatabase connection = AccountsConnection();
    for (const Case& c : cases) {
        platform::db::Transaction transaction(connection);
        platform::db::execute(connection, QString::fromLatin1(c.sql), {account});
        EXPECT_TRUE(module->ValidateAccount(account)) << c.holder;
        transaction.rollback();
        // Asked again after the rollback, so that a row left by one case cannot make the next one
        // pass.
        EXPECT_FALSE(module->ValidateAccount(account)) << c.holder;
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(ChartRulesTest, DeletingAnAccountTakesItsOwnRowsAndRefusesAUsedOne)
{
    const QString party = QStringLiteral("12019001");
    addAccount(party, "1201", "Harbour Co");
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Harbour Co', '1201')", {party});
    exec("INSERT INTO ACREMARKS (AC_CODE, REMARKS) VALUES (?, 'call first')", {party});
    // Opening and current amounts are both zero, so this row belongs to the account without making
    // it used, and it goes with the account.
    exec("INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (2, ?, 0, 0)", {party});
    DeleteUnusedAccount(party);
    // The table name is put into the text because SQL takes only values as parameters; the names
    // come from the list here.
    for (const char* table : {"ACMASTER", "PARTYMAS", "ACREMARKS", "ACBALANCE"})
        EXPECT_TRUE(value(QStringLiteral("SELECT 1 FROM %1 WHERE AC_CODE = ?").arg(QLatin1String(table)), {party}).isNull())
            << table;

    // An opening balance and no voucher: the account is in use, its opening stays.
    const QString opened = QStringLiteral("52010098");
    addAccount(opened, "5201");
    exec("INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (2, ?, 500, 0)", {opened});
    EXPECT_EQ(refusal([&opened] { DeleteUnusedAccount(opened); }), "Cannot Delete! \rAlready some transaction exists.");
    EXPECT_EQ(value("SELECT OP_AMOUNT FROM ACBALANCE WHERE AC_CODE = ?", {opened}).toDouble(), 500);

    // A voucher of 80 on the customer with one credit line on sales. The refusal must leave both
    // the account and its party row.
    writeVoucher({.code = 1, .no = 1, .voucherNo = 1, .account = Customer, .amount = 80, .lines = {{1, Sales, "C", 80}}});
    EXPECT_EQ(refusal([] { DeleteUnusedAccount(Customer); }), "Cannot Delete! \rAlready some transaction exists.");
    EXPECT_FALSE(value("SELECT 1 FROM ACMASTER WHERE AC_CODE = ?", {Customer}).isNull());
    EXPECT_FALSE(value("SELECT 1 FROM PARTYMAS WHERE AC_CODE = ?", {Customer}).isNull());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(ChartRulesTest, AGroupIsDeletedOnlyWhenNothingIsUnderIt)
{
    EXPECT_EQ(refusal([] { DeleteEmptyGroup(Level::SubGroup, "1203"); }),
              "Cannot delete this group as there are subgroups or accounts exists!");
    exec("INSERT INTO ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) VALUES ('1299', 'X', '12', 'N', 'N')");
    // The same call that refused 1203 succeeds here, as no account was added under 1299.
    DeleteEmptyGroup(Level::SubGroup, "1299");
    EXPECT_TRUE(value("SELECT 1 FROM ACLEVEL3 WHERE L3_CODE = '1299'").isNull());
}

TEST_F(ChartRulesTest, ANameIsTakenOnlyByAnotherAccount)
{
    // Blanks around the name are ignored in the comparison.
    EXPECT_TRUE(AccountNameTaken("  MOTOR VEHICLES "));
    // The second argument is the account to leave out of the search. Without it, saving an account
    // under an unchanged name would be refused.
    EXPECT_FALSE(AccountNameTaken("MOTOR VEHICLES", "11010005")) << "an account keeps its own name";
    // The whole name must match; the beginning of another name is not enough.
    EXPECT_FALSE(AccountNameTaken("MOTOR VEHICLE"));
    EXPECT_FALSE(AccountNameTaken("x' OR '1' = '1")) << "a name is only a name";
}

// Plain arithmetic, so it runs without the database fixture.
TEST(ChartBudget, AYearlyAmountSpreadsEvenlyToFourDecimalsWithTiesToEven)
{
    struct Case
    {
        Money yearly;
        int periods;
        std::int64_t perPeriodRaw;
    };
    // Raw units are ten-thousandths: 1000 / 12 is 83.3333, raw 833333. Raw 5 over 2 periods is 2.5
    // and goes to 2, raw 7 is 3.5 and goes to 4, both to the even neighbour. A negative amount
    // gives 0, and so does a count of zero periods, which must not be divided by.
    const Case cases[] = {{Money(1000), 12, 833333}, {Money(0), 12, 0},     {Money(-120), 12, 0},
                          {Money(120), 0, 0},        {Money::fromRaw(5), 2, 2}, {Money::fromRaw(7), 2, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(BudgetPerPeriod(c.yearly, c.periods).raw(), c.perPeriodRaw) << c.yearly.toDouble() << "/" << c.periods;
}

} // namespace
