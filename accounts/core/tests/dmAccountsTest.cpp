// The accounting data module's currency answers and its one-transaction save of a master set.
#include "AccountsFixture.h"
#include "app/shared/CurrencyLookup.h"

namespace {

using AccountsDataModuleTest = AccountsFixture;

// The order of the calls is the point of this test. The row is changed to 3 decimals first, yet
// the closed list still gives the base 2. Only after GetDecimal does the same GetCurrencyDecimals
// call return 3.
TEST_F(AccountsDataModuleTest, DecimalsOfAnUnknownCurrencyAreTheBaseDecimalsAndAreRemembered)
{
    exec("update CURRENCY set DECIMALS = 3 where CURRENCY_CODE = 'AED'");
    module->SetAC_BaseCurrencyDecimals(2);
    EXPECT_EQ(&dmAccounts(), module.get());
    EXPECT_EQ(GetCurrencyDecimals("AED"), 2) << "the list is closed: base decimals";
    EXPECT_EQ(GetDecimal("AED"), 3) << "the decimals service opens the list";
    EXPECT_EQ(GetCurrencyDecimals("AED"), 3);
    EXPECT_EQ(GetDecimal("XYZ"), 2);
    module->SetAC_BaseCurrencyDecimals(4);
    EXPECT_EQ(GetDecimal("XYZ"), 2) << "the same code is answered from memory";
    EXPECT_EQ(GetCurrencyConvFactor("XYZ"), 1.0);
    QString prefix, suffix;
    EXPECT_EQ(GetCurrencyNames("AED", prefix, suffix), 3);
    EXPECT_EQ(prefix + "/" + suffix, "AED/FILS");
}

// Z1 is posted before AF, so the row that could be stored goes ahead of the refused one. Finding
// no Z1 afterwards therefore proves a rollback and not merely an early stop.
TEST_F(AccountsDataModuleTest, ARefusedRowRollsTheWholeSaveBackAndKeepsEveryChange)
{
    TdmAccounts& dm = *module;
    dm.cdsCountry.Open();
    dm.cdsCountry.Append();
    dm.cdsCountry.FieldByName("COUNTRY_CODE").SetValue("Z1");
    dm.cdsCountry.FieldByName("COUNTRY_NAME").SetValue("First");
    dm.cdsCountry.Post();
    dm.cdsCountry.Append();
    dm.cdsCountry.FieldByName("COUNTRY_CODE").SetValue("AF");
    dm.cdsCountry.FieldByName("COUNTRY_NAME").SetValue("Taken");
    dm.cdsCountry.Post();
    EXPECT_THROW(dm.SaveMasterSet(dm.cdsCountry, {}), std::exception);
    EXPECT_EQ(value("select count(*) from COUNTRY where COUNTRY_CODE = 'Z1'").toInt(), 0);
    EXPECT_EQ(dm.cdsCountry.ChangeCount(), 2);

    // The assertion makes sure that Delete hits the refused row. Once it is gone, Z1 is the one
    // change left to save.
    dm.cdsCountry.Last();
    ASSERT_EQ(dm.cdsCountry.FieldByName("COUNTRY_NAME").AsString(), "Taken");
    dm.cdsCountry.Delete();
    // The test body never opens cdsCurrencyL, so its being active below is credited to the save.
    dm.SaveMasterSet(dm.cdsCountry, {&dm.cdsCurrencyL});
    EXPECT_EQ(value("select count(*) from COUNTRY where COUNTRY_CODE = 'Z1'").toInt(), 1);
    EXPECT_EQ(dm.cdsCountry.ChangeCount(), 0);
    EXPECT_TRUE(dm.cdsCurrencyL.Active());
}

} // namespace
