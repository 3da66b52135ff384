// The voucher line set's rules: serial numbers past hidden lines, sides opposite the header,
// discounts, tax and net amounts, departments and jobs, the job budget and the delete right.
#include "VoucherFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "testkit/LedgerCheck.h"

namespace {

class VoucherLineRulesTest : public VoucherFixture
{
protected:
    void TearDown() override
    {
        // One test takes this right away, and the flag is a global that the base fixture does not
        // reset. Giving it back here works even when that test fails halfway.
        gvCanEdit = true;
        VoucherFixture::TearDown();
    }
};

TEST_F(VoucherLineRulesTest, NewLineCountsTheHiddenGeneratedLines)
{
    beginVoucher(3);
    lines().Append();
    EXPECT_EQ(lineField("SERIAL_NO").AsInteger(), 1);
    // The header of a receipt is debit, so its lines start as credit; the payment below is the
    // mirror case.
    EXPECT_EQ(lineField("DR_CR").AsString(), QStringLiteral("C"));
    lines().Cancel();
    header().Cancel();
    beginVoucher(4);
    lines().Append();
    EXPECT_EQ(lineField("DR_CR").AsString(), QStringLiteral("D"));
    lines().Cancel();
    header().Cancel();

    writeVoucher({.code = 3, .no = 80, .voucherNo = 80, .year = 2, .date = QDate(2024, 3, 10), .account = Cash, .side = "D",

                  .amount = 60, .lines = {{1, Sales, "C", 30}, {2, Sales, "C", 20}, {3, OutputTax, "C", 10}}});
    // Turns the third line into a generated one, which the line set filters out: the voucher has
    // three lines but shows two.
    exec("UPDATE TRANDET SET TRAN_TYPE_ID = 99 WHERE TRAN_CODE = 3 AND TRAN_NO = 80 AND SERIAL_NO = 3");
    openVoucher(3, 80);
    EXPECT_EQ(lines().RecordCount(), 2);
    lines().Append();
    // Counting only the visible lines would give 3, which the hidden line already holds, so the
    // next free number is 4.
    EXPECT_EQ(lineField("SERIAL_NO").AsInteger(), 4);
    lines().Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherLineRulesTest, DiscountFollowsTheAmount)
{
    beginVoucher(3);
    lines().Append();
    lineField("AC_CODE").SetValue(Sales);
    lineField("FC_AMOUNT").SetValue(200.0);
    // The percentage is worked out from the amounts: 30 of 200 is 15.
    lineField("DISC_FC_AMOUNT").SetValue(30.0);
    EXPECT_EQ(lineField("DISC_PERC").AsFloat(), 15);
    try {
        // The discount of 250 exceeds the amount of 200. The refused value must not stick either,
        // so the field is expected to hold 30 afterwards.
        lineField("DISC_FC_AMOUNT").SetValue(250.0);
        ADD_FAILURE() << "a discount above the amount was accepted";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot accept discount more than amount"));
    }
    EXPECT_EQ(lineField("DISC_FC_AMOUNT").AsFloat(), 30);
    // No discount can stand on an amount of 0, so both the discount and its percentage must drop
    // to 0 instead of keeping 30 and 15.
    lineField("FC_AMOUNT").SetValue(0.0);
    EXPECT_EQ(lineField("DISC_FC_AMOUNT").AsFloat(), 0);
    EXPECT_EQ(lineField("DISC_PERC").AsFloat(), 0);
}

// An amount typed finer than the voucher's currency is kept to its decimals, the discount too, so
// that the ledger, which the database rounds its own way, takes what the voucher worked out. A
// generated line keeps its four decimals.
TEST_F(VoucherLineRulesTest, AnAmountTypedFinerThanItsCurrencyIsKeptToItsDecimals)
{
    beginVoucher(3);
    lines().Append();
    lineField("AC_CODE").SetValue(Sales);
    lineField("FC_AMOUNT").SetValue(10.005);
    EXPECT_DOUBLE_EQ(lineField("FC_AMOUNT").AsFloat(), 10.01);
    // The discount is cut to 1.00 first and the percentage then taken from it: 1 / 10.01 is about
    // 9.99 percent, where the typed 1.0049 would have given about 10.04.
    lineField("DISC_FC_AMOUNT").SetValue(1.0049);
    EXPECT_DOUBLE_EQ(lineField("DISC_FC_AMOUNT").AsFloat(), 1);
    EXPECT_NEAR(lineField("DISC_PERC").AsFloat(), 9.99, 0.0001) << "the percentage follows the stored discount";
    // The other direction rounds as well: 10 percent of 10.01 is 1.001, which is stored as 1.
    lineField("DISC_PERC").SetValue(10.0);
    EXPECT_DOUBLE_EQ(lineField("DISC_FC_AMOUNT").AsFloat(), 1);
    lines().Cancel();
    lines().Append();
    lineField("AC_CODE").SetValue(Sales);
    // The line has to be marked as generated before the amount is set, because the rounding is
    // decided at the moment the amount changes.
    lineField("TRAN_TYPE_ID").SetValue(99);
    lineField("FC_AMOUNT").SetValue(4.9762);
    EXPECT_DOUBLE_EQ(lineField("FC_AMOUNT").AsFloat(), 4.9762) << "a generated line is not an entered one";
    lines().Cancel();
    header().Cancel();

    beginVoucher(3);
    // The currency belongs to the header and must be set before the line's amount, since it
    // decides how many decimals are kept: 10.005 stays, while 10.0004 becomes 10.
    headerField("CURRENCY_CODE").SetValue(QStringLiteral("BHD"));
    headerField("CONV_RATE").SetValue(9.75);
    lines().Append();
    lineField("AC_CODE").SetValue(Sales);
    lineField("FC_AMOUNT").SetValue(10.005);
    EXPECT_DOUBLE_EQ(lineField("FC_AMOUNT").AsFloat(), 10.005) << "a three-decimal currency keeps three";
    lineField("FC_AMOUNT").SetValue(10.0004);
    EXPECT_DOUBLE_EQ(lineField("FC_AMOUNT").AsFloat(), 10);
    lines().Cancel();
    header().Cancel();
}

TEST_F(VoucherLineRulesTest, TaxIsTakenAfterTheHeaderDiscount)
{
    gvTaxEnabled = true;
    writeTaxCode();
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    // The header discount is in place before the line is added, so the line's tax can allow for
    // it.
    headerField("DISC_PERC").SetValue(10.0);
    addLine(Sales, "C", 100, QStringLiteral("VAT5"));
    lines().First();
    // The tax is 5 percent of 100 less 10 percent, so 4.5 on 90. The net amount adds that tax to
    // the undiscounted 100, giving 104.5.
    EXPECT_EQ(lineField("TAX_AMOUNT").AsFloat(), 4.5);
    EXPECT_EQ(lineField("NET_AMOUNT").AsFloat(), 104.5);
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 104.5);
    EXPECT_EQ(headerField("TAX_AMOUNT").AsFloat(), 4.5);
}

TEST_F(VoucherLineRulesTest, DepartmentChangeEmptiesTheJob)
{
    // Job J1 is tied to department ADM only. J2 is written nowhere in this test, so it is refused
    // under ADM, and moving the line to MKT has to empty J1.
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('ADM', 'J1', 'O')");
    beginVoucher(3);
    lines().Append();
    lineField("DEPTCODE").SetValue(QStringLiteral("ADM"));
    lineField("JOB_NO").SetValue(QStringLiteral("J1"));
    EXPECT_THROW(lineField("JOB_NO").SetValue(QStringLiteral("J2")), EZnException);
    lineField("DEPTCODE").SetValue(QStringLiteral("MKT"));
    EXPECT_EQ(lineField("JOB_NO").AsString(), QString());
    EXPECT_THROW(lineField("DEPTCODE").SetValue(QStringLiteral("NONE")), EZnException);
}

TEST_F(VoucherLineRulesTest, PaymentsOfDepartmentAAAreNotCheckedAgainstTheJobBudget)
{
    gvOEControl = true;
    exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('AA', 'SHIPPING')");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('AA', 'J2', 'O')");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('ADM', 'J3', 'O')");
    beginVoucher(4);
    headerField("AC_CODE").SetValue(Bank);
    // The amount is set after the department and the job, because the budget check it sets off
    // needs to know both.
    const auto payJob = [&](const char* dept, const char* job) {
        lines().Append();
        lineField("AC_CODE").SetValue(QStringLiteral("52010001"));
        lineField("DEPTCODE").SetValue(QLatin1String(dept));
        lineField("JOB_NO").SetValue(QLatin1String(job));
        lineField("FC_AMOUNT").SetValue(500.0);
        lines().Post();
    };
    // Neither job has a budget, so the two payments differ only in department and job: the one for
    // AA is posted, the one for ADM is refused.
    payJob("AA", "J2");
    EXPECT_EQ(lines().RecordCount(), 1);
    try {
        payJob("ADM", "J3");
        ADD_FAILURE() << "a job without budget took an expense";
    } catch (const EZnException&) {
        // This handler stands before the broader one, so that a refusal of the wrong type is
        // reported here and not accepted below on its text alone.
        ADD_FAILURE() << "the amount's budget refusal is a plain exception";
    } catch (const std::runtime_error& e) {
        // The 500 being entered is not part of the figures shown, so the expenses still read 0.
        EXPECT_EQ(QString::fromStdString(e.what()),
                  QStringLiteral("Total Expense entered for this job is more than Budgeted amount!\n\r   Total "
                                 "Budgeted: 0\n\r   Total Expenses: 0\n\r   Available: 0\n\rPress <ESC> to cancel"));
    }
}

TEST_F(VoucherLineRulesTest, LineOfTheCurrentEditIsDeletedWithoutTheEditRight)
{
    writeVoucher({.code = 3, .no = 90, .voucherNo = 90, .year = 2, .date = QDate(2024, 3, 10), .account = Cash, .side = "D",
                  .amount = 70, .lines = {{1, Sales, "C", 70}}});
    gvCanEdit = false;
    openVoucher(3, 90);
    header().Edit();
    // The stored line needs the edit right to be deleted, although the header edit itself was
    // allowed to begin.
    EXPECT_THROW(lines().Delete(), UMAccessError);
    addLine(Customer, "C", 5);
    EXPECT_EQ(lines().RecordCount(), 2);
    // Moves to the line added in this edit, the only one that may go. The header falls from 75
    // back to 70.
    lines().Last();
    lines().Delete();
    EXPECT_EQ(lines().RecordCount(), 1);
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 70);
    header().Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherLineRulesTest, DeletingALineKeepsWhatIsAllocatedOfTheHeader)
{
    writeVoucher({.code = 1, .no = 200, .voucherNo = 1, .account = Customer, .amount = 150,
                  .lines = {{1, Sales, "C", 100}, {2, Sales, "C", 50}}});
    writeVoucher({.code = 3, .no = 201, .voucherNo = 1, .account = Cash, .amount = 120,
                  .lines = {{1, Customer, "C", 120}}});
    // Of the invoice's 150, 120 are allocated. Deleting the line of 50 would leave 100, less than
    // that, so it is refused.
    allocate(3, 201, 1, 1, 200, 999, 120);
    openVoucher(1, 200);
    header().Edit();
    lines().Last();
    try {
        lines().Delete();
        ADD_FAILURE() << "the invoice fell below what was allocated of it";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Cannot delete this record, More amount has already been allocated"));
    }
    EXPECT_EQ(lines().RecordCount(), 2);
    header().Cancel();
    // With only 40 allocated, the same deletion leaves 100 and is accepted. The voucher is opened
    // again so that the edit starts from freshly loaded sets.
    exec("UPDATE BILLALLO SET APPL_AMOUNT = 40, APPL_FC_AMOUNT = 40");
    openVoucher(1, 200);
    header().Edit();
    lines().Last();
    lines().Delete();
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 100);
    // The deletion is never saved, so the ledger check sees the stored invoice with both its
    // lines.
    header().Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
