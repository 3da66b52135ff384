// The accounting data module's answers about currencies, periods, balances and accounts, on a
// scratch company.
#include "AccountsFixture.h"
#include "testkit/LedgerCheck.h"

#include <QSqlRecord>

namespace {

class AccountsServicesTest : public AccountsFixture
{
protected:
    // The session can be opened only after the base set-up, which makes the module it is handed
    // to. Tests therefore start in year 2, 2024, and call openCompany(1) to look at the year
    // before.
    void SetUp() override
    {
        AccountsFixture::SetUp();
        openCompany(2);
    }

    // Writes a post-dated cheque with a single line on the same account as its head. The key
    // doubles as the voucher number, so each call needs a new one.
    void chequeLine(int no, const QString& status, const QString& account, const QString& side, double amount,
                    const QString& posted, int year = 2) const
    {
        exec("INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, AC_CODE, TRAN_STATUS) "
             "VALUES (8, ?, ?, ?, ?, ?)",
             {no, year, no, account, status});
        exec("INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, AMOUNT, FC_AMOUNT, POSTED) "
             "VALUES (8, ?, 1, ?, ?, ?, ?, ?)",
             {no, account, side, amount, amount, posted});
    }
};

TEST_F(AccountsServicesTest, DecimalsAreRememberedPerCompanyUntilTheCurrenciesChange)
{
    EXPECT_EQ(module->GetDecimal("BHD"), 3);
    EXPECT_EQ(module->GetDecimal("XYZ"), 2) << "an unknown currency has the base decimals";
    exec("UPDATE CURRENCY SET DECIMALS = 1 WHERE CURRENCY_CODE = 'BHD'");
    // Asking for another currency in between shows that the decimals are kept for each currency
    // and not just for the last one asked.
    EXPECT_EQ(module->GetDecimal("AED"), 2);
    EXPECT_EQ(module->GetDecimal("BHD"), 3) << "remembered, not read again";
    module->CurrenciesChanged();
    EXPECT_EQ(module->GetDecimal("BHD"), 1);
    exec("UPDATE CURRENCY SET DECIMALS = 0 WHERE CURRENCY_CODE = 'BHD'");
    module->cdsCountry.Open();
    // Nothing in the country set was edited. Naming the currency list among the sets to refresh is
    // what makes the module forget the decimals.
    module->SaveMasterSet(module->cdsCountry, {&module->cdsCurrencyL});
    EXPECT_EQ(module->GetDecimal("BHD"), 0) << "a save that refreshes the currencies forgets the decimals";
    exec("UPDATE CURRENCY SET DECIMALS = 2 WHERE CURRENCY_CODE = 'BHD'");
    openCompany(1);
    EXPECT_EQ(module->GetDecimal("BHD"), 2) << "another session forgets them";
}

TEST_F(AccountsServicesTest, DecimalsOfAVoucherCurrencyAreReadEachTime)
{
    EXPECT_EQ(module->GetTransCurrDecimal("BHD"), 3);
    exec("UPDATE CURRENCY SET DECIMALS = 1 WHERE CURRENCY_CODE = 'BHD'");
    // No call to CurrenciesChanged comes before this, unlike with GetDecimal: the change from 3 to
    // 1 shows at once.
    EXPECT_EQ(module->GetTransCurrDecimal("BHD"), 1);
    EXPECT_EQ(module->GetTransCurrDecimal("XYZ"), 2);
    EXPECT_EQ(module->BaseAmountFormat(), "0.00");
}

TEST_F(AccountsServicesTest, RatesOfCurrenciesAndVouchers)
{
    EXPECT_TRUE(module->cdsCurrencyL.Active()) << "the currency list opens with the session";
    exec("UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'USD'");
    module->CurrenciesChanged();  // as the currency screen's save does
    EXPECT_DOUBLE_EQ(module->GetCurrencyRate("USD"), 3.6725);
    // An unknown currency counts at 1, while a missing voucher gives 0, so a caller can tell that
    // there is no voucher from a rate of one.
    EXPECT_DOUBLE_EQ(module->GetCurrencyRate("XYZ"), 1.0);
    EXPECT_DOUBLE_EQ(module->GetTransCurrencyRate(3, 404), 0.0) << "no such voucher";
    // Uses the key that was just asked for, so the second answer also shows that the earlier 0 was
    // not remembered.
    writeVoucher({.code = 3, .no = 404, .voucherNo = 1, .account = Bank, .amount = 10,
                  .lines = {{1, Sales, "C", 10}}});
    EXPECT_DOUBLE_EQ(module->GetTransCurrencyRate(3, 404), 1.0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(AccountsServicesTest, PeriodsOfTheActiveYearAndClosedPeriodsOfAnyYear)
{
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE (FIN_YR_CODE = 2 AND PERIOD = 3) OR (FIN_YR_CODE = 1 AND PERIOD = 5)");
    struct Case
    {
        QDate date;
        int period;
        bool closed;
    };
    // The dates sit on the edges of periods, as both the first and the last day belong to one. 10
    // May 2023 gives period 0 but closed, because the period is looked up in the active year only
    // and the closing in every year.
    const Case cases[] = {
        {QDate(2024, 1, 1), 1, false},   {QDate(2024, 3, 31), 3, true}, {QDate(2024, 12, 31), 12, false},
        {QDate(2023, 5, 10), 0, true},   // a closed period of the year before: outside the active year
        {QDate(2023, 6, 10), 0, false},  {QDate(2030, 1, 1), 0, false},  // outside every period
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(module->GetPeriodEx(c.date), c.period);
        EXPECT_EQ(module->GetPeriod(c.date), c.period != 0);
        EXPECT_EQ(module->IsPeriodClosed(c.date), c.closed);
    }
    // Both years are written with the same open status; what sets year 1 apart is that year 2
    // follows it.
    EXPECT_FALSE(module->IsYearEndDone());
    openCompany(1);
    EXPECT_TRUE(module->IsYearEndDone());
}

TEST_F(AccountsServicesTest, BalancesCarryEarlierYearsOfBalanceSheetAccountsAndUnpostedCheques)
{
    writeVoucher({.code = 3, .no = 1, .voucherNo = 1, .year = 1, .date = QDate(2023, 6, 1), .account = Bank,
                  .amount = 100, .lines = {{1, Sales, "C", 100}}});
    writeVoucher({.code = 3, .no = 2, .voucherNo = 1, .account = Bank, .amount = 30, .lines = {{1, Sales, "C", 30}}});
    chequeLine(11, "A", Bank, "D", 20, "N");
    chequeLine(12, "A", Bank, "C", 5, "N");
    chequeLine(13, "C", Bank, "D", 1000, "N");  // cancelled
    chequeLine(14, "A", Bank, "D", 1000, "Y");  // posted
    chequeLine(15, "A", Bank, "D", 1000, "N", 3);  // a later year
    chequeLine(16, "A", "12030001", "D", 0.005, "N");
    chequeLine(17, "A", "12030002", "D", 0.008, "N");
    chequeLine(18, "A", "12030002", "C", 0.0005, "N");

    // 100 brought forward from 2023, 30 of this year and the unposted cheques of 20 in and 5 out
    // make 145. The cancelled, the posted and the later cheque would each add 1000 if they were
    // let in.
    EXPECT_DOUBLE_EQ(module->GetCurrentBalance(Bank), 145);
    EXPECT_DOUBLE_EQ(module->GetCurrentBalance(Sales), -30) << "profit and loss starts afresh each year";
    EXPECT_DOUBLE_EQ(module->GetCurrentBalance("12030001"), 0) << "0.005 is no balance";
    // 0.008 less 0.0005 is 0.0075, which is over the 0.005 that counts as nothing and is returned
    // unrounded.
    EXPECT_DOUBLE_EQ(module->GetCurrentBalance("12030002"), 0.0075);
    EXPECT_DOUBLE_EQ(module->GetCurrentBalance("99999999"), 0);
    openCompany(1);
    EXPECT_DOUBLE_EQ(module->GetCurrentBalance(Sales), -100);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(AccountsServicesTest, NamesAndTypesOfAccounts)
{
    // Spaces around a code are ignored. An unknown account gives an empty name and an empty type,
    // not an error.
    EXPECT_EQ(module->GetAcName(" 12010001 "), "Gulf Traders");
    EXPECT_EQ(module->GetAcName("99999999"), "");
    EXPECT_EQ(module->GetAcType(Customer), "R");
    EXPECT_EQ(module->GetAcType(Bank), "B");
    EXPECT_EQ(module->GetAcType("99999999"), "");
}

TEST_F(AccountsServicesTest, ReceiptFormsAndRemarksOfAccounts)
{
    // Only code 3 gets the detailed form. Code 999 is no transaction type at all and must answer
    // no like the others.
    exec("UPDATE TRANCTRL SET DET_VCH = CASE TRAN_CODE WHEN 3 THEN 'Y' ELSE 'N' END");
    EXPECT_TRUE(module->IsNewReceiptForm(3));
    EXPECT_FALSE(module->IsNewReceiptForm(4));
    EXPECT_FALSE(module->IsNewReceiptForm(999));

    const auto remarks = [this] {
        return QString::fromUtf8(value("SELECT REMARKS FROM ACREMARKS WHERE AC_CODE = ?", {Customer}).toByteArray());
    };
    module->UpdateAccRemarks(Customer, "Pays late");
    EXPECT_EQ(remarks(), "Pays late");
    // The first call had no row to change and added one; this one must replace it, hence the count
    // of 1 below. The quotes and the semicolon check that the text reaches the table unaltered.
    module->UpdateAccRemarks(Customer, "Pays on time; it's 'fine'");
    EXPECT_EQ(remarks(), "Pays on time; it's 'fine'");
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACREMARKS").toInt(), 1);

    // The code has nine characters where the accounts here have eight. The failure is shown to the
    // user and then raised as a silent abort, so callers stop without a further message.
    EXPECT_THROW(module->UpdateAccRemarks("123456789", "Too long a code"), platform::db::SilentAbort);
    // The count is asserted first because the next line reads the second text, which would not
    // exist if only one box had appeared.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_EQ(answers.texts()[1], "Error: Updation to A/c Remarks failed.");
}

} // namespace
