// Account, party and tax lookups and the next account codes, on the default chart of accounts.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/AccountCodes.h"
#include "app/shared/AccountProcs.h"
#include "platform/ui/DialogHook.h"

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// googletest builds a new fixture object for each test, so each one starts with its own
// SessionDatabase and its own record of dialogs.
class AccountProcsTest : public ::testing::Test
{
protected:
    // Adds an active account under the group; an empty currency is stored as NULL, not as an empty
    // string.
    void addAccount(const QString& code, const QString& group, const QString& currency = {}) const
    {
        database.exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC, CURRENCY_CODE) VALUES (?, ?, ?, 1, ?)",
                      {code, "Account " + code, group, currency.isEmpty() ? QVariant() : QVariant(currency)});
    }

    SessionDatabase database;
    ui::DialogAnswers dialogs;
};

// The group is found by climbing from the account to its top parent; an unknown code counts as not
// profit and loss instead of raising an error.
TEST_F(AccountProcsTest, ProfitAndLossAccountsByTheirTopGroup)
{
    EXPECT_TRUE(IsProfitLossAccount("41010001"));   // SALES under INCOME
    EXPECT_FALSE(IsProfitLossAccount("12030001"));  // under ASSETS
    EXPECT_FALSE(IsProfitLossAccount("99999999"));
}

TEST_F(AccountProcsTest, CompanyLevelSwitches)
{
    EXPECT_TRUE(HasDefaultAccounts());
    // A single blank in one default account is enough for the set to count as incomplete.
    database.exec("UPDATE DEFA_AC SET SALES_DISC_ACCODE = ' '");
    EXPECT_FALSE(HasDefaultAccounts());
    EXPECT_FALSE(IsInventoryLinked());
    database.exec("INSERT INTO QUORIX (PROGCODE, ACCLINK, MODULENAME) VALUES ('IV', 1, 'Inventory')");
    EXPECT_TRUE(IsInventoryLinked());
}

TEST_F(AccountProcsTest, CurrencyRemarksAndTaxAccounts)
{
    // This row supplies BHD, the fallback expected below for an account without a currency and for
    // an unknown one.
    database.exec("INSERT INTO COMPANY (COMPANY_CODE, COMPANY_NAME, BC_CODE) VALUES ('C01', 'Test', 'BHD')");
    addAccount("12039001", "1203", "USD");
    EXPECT_EQ(GetAccountCurrency("12039001"), "USD");
    EXPECT_EQ(GetAccountCurrency("12030001"), "BHD");  // no currency of its own
    EXPECT_EQ(GetAccountCurrency("99999999"), "BHD");  // unknown
    database.exec("INSERT INTO ACREMARKS (AC_CODE, REMARKS) VALUES ('12030001', ?)", {QString("Call before noon").toUtf8()});
    EXPECT_EQ(GetAccountRemarks("12030001"), "Call before noon");
    EXPECT_EQ(GetAccountRemarks("12030002"), "");

    EXPECT_EQ(GetTaxAccount("VAT", "C"), "21040001");
    EXPECT_EQ(GetTaxAccount("VAT", "D"), "12070003");
    EXPECT_EQ(GetTaxAccount("NONE", "C"), "");
    // For these transaction codes the expected account is the one VAT gives for side "C"; the
    // second loop covers codes that lead to EVAT's other account.
    for (int salesSide : {1, 11, 14, 21})
        EXPECT_EQ(GetTaxAccountForTranCode("EVAT", salesSide), "21040001") << salesSide;
    for (int other : {2, 3, 12, 22})
        EXPECT_EQ(GetTaxAccountForTranCode("EVAT", other), "12070002") << other;
    EXPECT_EQ(GetDefaultTaxCode("12070003"), "VAT");
    EXPECT_EQ(GetDefaultTaxCode("12070002"), "");  // EVAT is not a default
}

// The next code is the group code followed by a four-digit number, so group 1399 without accounts
// starts at 13990001.
TEST_F(AccountProcsTest, NextNumericCodes)
{
    EXPECT_EQ(GetNextNumericAccountCode("1203"), "12030004");
    EXPECT_EQ(GetNextNumericAccountCode("1399"), "13990001");  // no account yet
    addAccount("1399Z001", "1399");                           // a lettered code is not counted
    EXPECT_EQ(GetNextNumericAccountCode("1399"), "13990001");
    // Number 9999 uses up the four digits, so the next call returns an empty code and shows the
    // single dialog checked below.
    addAccount("13999999", "1399");
    EXPECT_EQ(GetNextNumericAccountCode("1399"), "");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("The following Database Error occured "));
}

TEST_F(AccountProcsTest, NextAlphabeticCodesPerLetter)
{
    // The chart's own accounts in this group are removed first, so that the numbers depend only on
    // the rows added here.
    database.exec("DELETE FROM ACMASTER WHERE PARENT_CODE = '1201'");
    EXPECT_EQ(GetNextAlphaAccountCode("Acme Traders", "1201"), "1201A001");
    addAccount("1201A001", "1201");
    addAccount("1201A009", "1201");
    // The highest number counts, not the first gap: with A001 and A009 present the next is A010,
    // while B still starts at 001.
    EXPECT_EQ(GetNextAlphaAccountCode("Atlas", "1201"), "1201A010");
    EXPECT_EQ(GetNextAlphaAccountCode("Baker", "1201"), "1201B001");
    EXPECT_EQ(GetNextAlphaAccountCode("", "1201"), "");
}

} // namespace
