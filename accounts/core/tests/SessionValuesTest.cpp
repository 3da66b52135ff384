// The accounting data module takes the open company and year from the real sign-in and from a
// change of financial year.
#include "accounts/core/dmAccounts.h"
#include "app/ChangeCompFY.h"
#include "app/MainForm.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/Session.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// The year is the code of the financial year, such as 1, and not a calendar year; stYear and
// enYear are the calendar years.
struct Expected
{
    int year, periods, stMonth, stYear, enMonth, enYear;
    QDate trSt, trEn;
    QString finYrStart;
};

// User, company and base currency are written in as constants because a change of year must leave
// them alone. What differs between years comes in through Expected.
void expectSession(const Expected& e)
{
    const TdmAccounts& dm = dmAccounts();
    EXPECT_EQ(dm.AC_UserID(), "ADMIN");
    EXPECT_EQ(dm.AC_ActiveCompCode(), "TST");
    EXPECT_EQ(dm.AC_ActiveFinYrCode(), e.year);
    EXPECT_EQ(dm.AC_ActiveNoPeriods(), e.periods);
    EXPECT_EQ(dm.AC_ActiveStMonth(), e.stMonth);
    EXPECT_EQ(dm.AC_ActiveStYear(), e.stYear);
    EXPECT_EQ(dm.AC_ActiveEnMonth(), e.enMonth);
    EXPECT_EQ(dm.AC_ActiveEnYear(), e.enYear);
    EXPECT_EQ(dm.AC_BaseCurrency(), "BHD");
    EXPECT_EQ(dm.AC_BaseCurrencyDecimals(), 3);
    EXPECT_EQ(dm.BaseAmountFormat(), "0.000");
    EXPECT_EQ(dm.AC_TrStDate(), e.trSt);
    EXPECT_EQ(dm.AC_TrEnDate(), e.trEn);
    EXPECT_EQ(dm.AC_FinYrStartDate(), e.finYrStart);
    EXPECT_EQ(dm.InvDetails(), gvOpenPeriod.invDetails);
}

TEST(AccountsSessionTest, SignInAndAChangeOfYearFillEverySessionValue)
{
    testkit::ProgramSession session;
    ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
    expectSession({1, 12, 1, 2023, 12, 2023, QDate(2023, 1, 1), QDate(2023, 12, 31), "01/01/2023"});
    // This first call makes the module remember 3. The table is then changed to 2, so reading 2
    // after the switch proves that the remembered value was dropped.
    EXPECT_EQ(dmAccounts().GetDecimal("BHD"), 3);

    // The decimals remembered belong to the company: another year forgets them.
    session.database().exec("UPDATE CURRENCY SET DECIMALS = 2 WHERE CURRENCY_CODE = 'BHD'");
    // Queued before SwitchCompanyYear, because the dialog is modal and the call does not return
    // until it has been answered.
    session.answers().handleModal([](QDialog& dialog) {
        LoginDataMod->cdsFinYr.Locate("FIN_YR_CODE", 2);
        dynamic_cast<TChangeCompFYForm&>(dialog).btnApply->click();
    });
    session.main().SwitchCompanyYear();
    ASSERT_EQ(gvFinYrCode, 2) << session.messages().join("\n").toStdString();
    EXPECT_EQ(dmAccounts().GetDecimal("BHD"), 2);
    // Set back to 3 first, as expectSession expects three base decimals for either year. The
    // second year runs from January to December with a single period, so a period count worked out
    // from its months would fail here.
    session.database().exec("UPDATE CURRENCY SET DECIMALS = 3 WHERE CURRENCY_CODE = 'BHD'");
    expectSession({2, 1, 1, 2024, 12, 2024, QDate(2024, 1, 1), QDate(2024, 12, 31), "01/01/2024"});
}

} // namespace
