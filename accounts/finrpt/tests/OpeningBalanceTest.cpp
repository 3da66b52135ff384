// Opening balances of an account at a date, from the balances and the ledger of a scratch company.
#include "FinRptFixture.h"

#include "testkit/LedgerCheck.h"

namespace {

class OpeningBalance : public FinRptFixture
{
protected:
    void SetUp() override
    {
        FinRptFixture::SetUp();
        openCompany(2);
        // Year 1: the bank takes 1,000.00 from sales. Year 2: 250.00 of sales to the bank, then a
        // payment of 1,500.00 out of the bank on 20 March in department D1.
        writeVoucher({.code = 3, .no = 1, .voucherNo = 1, .year = 1, .date = QDate(2023, 6, 1), .account = Bank,
                      .side = "D", .amount = 1000, .lines = {{1, Sales, "C", 1000}}});
        writeVoucher({.code = 3, .no = 2, .voucherNo = 1, .year = 2, .date = QDate(2024, 2, 5), .account = Bank,
                      .side = "D", .amount = 250, .lines = {{1, Sales, "C", 250}}});
        writeVoucher({.code = 4, .no = 3, .voucherNo = 1, .year = 2, .date = QDate(2024, 3, 20), .account = Bank,
                      .side = "C", .amount = 1500, .lines = {{1, Sales, "D", 1500}}});
        exec("UPDATE TRANHEAD SET DEPTCODE = 'D1' WHERE TRAN_NO = 3");
    }
};

} // namespace

TEST_F(OpeningBalance, FromTheStartOfTheYearHoldingTheDate)
{
    double dr = -1;
    double cr = -1;
    // Balance-sheet account: year 1 carried forward, then year 2's movements before the date.
    EXPECT_EQ(finRpt->GetOpeningBalance(Bank, QDate(2024, 3, 1), dr, cr), 1250);
    EXPECT_EQ(dr, 1250);
    EXPECT_EQ(cr, 0);
    // Credit balance of 250.00 after the payment: negative, on the credit side.
    EXPECT_EQ(finRpt->GetOpeningBalance(Bank, QDate(2024, 3, 21), dr, cr), -250);
    EXPECT_EQ(dr, 0);
    EXPECT_EQ(cr, 250);
    // Profit-and-loss account: earlier years do not count.
    EXPECT_EQ(finRpt->GetOpeningBalance(Sales, QDate(2024, 3, 1), dr, cr), -250);
    // A date after every year is in year 0: every movement before it, nothing brought forward.
    EXPECT_EQ(finRpt->GetOpeningBalance(Sales, QDate(2030, 1, 1), dr, cr), 250);
    EXPECT_EQ(dr, 250);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Each ledger row counts at its own rounded amount, as the balances take it: three dollar
// receipts of 10.01 at 3.6725 are 36.76 each in the bank, 110.28 in all and not 110.29.
TEST_F(OpeningBalance, ForeignRowsCountAtTheirRoundedLedgerAmounts)
{
    for (int no = 11; no <= 13; ++no)
        writeVoucher({.code = 3, .no = no, .voucherNo = no, .year = 2, .date = QDate(2024, 4, 2), .account = Bank,
                      .side = "D", .amount = 10.01, .lines = {{1, Sales, "C", 10.01}}, .currency = "USD", .rate = 3.6725});
    double dr = 0;
    double cr = 0;
    const double before = finRpt->GetOpeningBalance(Bank, QDate(2024, 4, 1), dr, cr);
    const double after = finRpt->GetOpeningBalance(Bank, QDate(2024, 4, 3), dr, cr);
    EXPECT_NEAR(after - before, 110.28, 1e-9);
    EXPECT_NEAR(value("SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_NO BETWEEN 11 AND 13 AND AC_CODE = ?", {Bank})
                    .toDouble(),
                110.28, 1e-9);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(OpeningBalance, ActiveYearWithSideAndFilteredFromTheFirstYear)
{
    QString side;
    EXPECT_EQ(finRpt->GetOpeningBalance(Bank, QDate(2024, 12, 31), side), 250);
    EXPECT_EQ(side, "C");
    EXPECT_EQ(finRpt->GetOpeningBalance(Bank, QDate(2024, 2, 1), side), 1000);
    EXPECT_EQ(side, "D");

    double dr = 0;
    double cr = 0;
    // No filters: every movement before the date.
    EXPECT_EQ(finRpt->GetOpeningBalance(Bank, "", "", "", QDate(2024, 12, 31), dr, cr), -250);
    // One department: only its payment.
    EXPECT_EQ(finRpt->GetOpeningBalance(Bank, "D1", "", "", QDate(2024, 12, 31), dr, cr), -1500);
    EXPECT_EQ(cr, 1500);
    // Profit and loss: only the working range (year 2).
    EXPECT_EQ(finRpt->GetOpeningBalance(Sales, "", "", "", QDate(2024, 12, 31), dr, cr), 1250);
    EXPECT_EQ(finRpt->GetBudgetAmount(Sales, "J1"), 0);
    exec("INSERT INTO JOB_BUDG (JOB_NO, SERIALNO, ACCODE, BUDGETAMT) VALUES ('J1', 1, ?, 750)", {Sales});
    EXPECT_EQ(finRpt->GetBudgetAmount(Sales, "J1"), 750);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}
