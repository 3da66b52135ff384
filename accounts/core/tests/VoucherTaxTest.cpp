// Tax in an amount and the generated lines that carry a voucher's taxes and header discount.
#include "VoucherFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "testkit/LedgerCheck.h"

namespace {

// Every test here starts with tax switched on and the 5% code VAT5 on file. Most read the
// generated lines from memory after PostTaxEntry, before anything is saved.
class VoucherTaxTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        VoucherFixture::SetUp();
        gvTaxEnabled = true;
        writeTaxCode();
    }
};

// Exclusive tax is added on top, 104.50 * 5 / 100 = 5.225. Inclusive tax is the part already
// inside, 104.50 * 5 / 105 = 4.9762. Money values are compared exactly, so rounding to two
// decimals at this stage would fail.
TEST_F(VoucherTaxTest, TaxInAnAmountKeepsFourDecimals)
{
    struct Case
    {
        double amount;
        const char* inclusive;
        double tax;
    };
    for (const Case& c : {Case{104.50, "N", 5.225}, Case{104.50, "Y", 4.9762}, Case{100, "Y", 4.7619}})
        EXPECT_EQ(TdmAccounts::GetTaxAmount(Money::fromDouble(c.amount), 5, QLatin1String(c.inclusive)),
                  Money::fromDouble(c.tax))
            << c.amount << c.inclusive;
    EXPECT_EQ(module->GetTaxPerc(QStringLiteral("VAT5")), 5);
    // Codes that stand for no tax give 0 and do not raise an error.
    EXPECT_EQ(module->GetTaxPerc(QStringLiteral("N/A")), 0);
    EXPECT_EQ(module->GetTaxPerc(QStringLiteral("NONE")), 0);
    EXPECT_TRUE(module->RecalculateTax(QStringLiteral("Y")));
}

// 5% of 100 and of 200 go into one row of 15, and the line without a code adds nothing.
TEST_F(VoucherTaxTest, LinesOfOneCodeAndSideShareOneTaxLine)
{
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 100, QStringLiteral("VAT5"));
    addLine(Sales, "C", 200, QStringLiteral("VAT5"));
    addLine(Sales, "C", 50);
    module->PostTaxEntry();
    EXPECT_EQ(generatedLines(), QStringList{OutputTax + " C 15"});
    // Posting twice must give the same single row: the generated lines are rebuilt each time, not
    // added to.
    module->PostTaxEntry();
    EXPECT_EQ(generatedLines(), QStringList{OutputTax + " C 15"});
    EXPECT_EQ(lines().RecordCount(), 3);
    // The lines make 350 and the exclusive tax 15.
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 365);
    header().Cancel();

    beginVoucher(2);
    headerField("AC_CODE").SetValue(Bank);
    addLine(QStringLiteral("52010001"), "D", 40, QStringLiteral("VAT5"));
    module->PostTaxEntry();
    // A purchase line is a debit, so its tax is a debit too, on the input tax account: 5% of 40 =
    // 2.
    EXPECT_EQ(generatedLines(), QStringList{InputTax + " D 2"});
}

TEST_F(VoucherTaxTest, TaxInclusiveVoucherTakesTheTaxOutOfItsAccounts)
{
    gvTaxInclusive = QStringLiteral("Y");
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 104.5, QStringLiteral("VAT5"));
    module->PostTaxEntry();
    // The customer still owes 104.5. The tax is credited to its own account and debited to Sales,
    // which leaves Sales with the amount without tax.
    EXPECT_EQ(generatedLines(), (QStringList{OutputTax + " C 4.9762", Sales + " D 4.9762"}));
    EXPECT_EQ(headerField("FC_AMOUNT").AsFloat(), 104.5);

    headerField("DISC_PERC").SetValue(10.0);
    // The totals are brought up to date with the new discount before the lines are rebuilt. The
    // tax then falls to 94.05 * 5 / 105 = 4.4786, and the discount is 10.45.
    module->UpdateTotals();
    module->PostTaxEntry();
    EXPECT_EQ(generatedLines(),
              (QStringList{OutputTax + " C 4.4786", Sales + " D 4.4786", QStringLiteral("52040006 D 10.45")}));
    EXPECT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Rows taken at the rate and rounded one by one can miss each other by a unit of the last decimal:
// that difference goes to the rounding account, and nothing larger ever does.
TEST_F(VoucherTaxTest, OnlyARoundingDifferenceGoesToTheRoundingAccount)
{
    struct Case
    {
        const char* what;
        double rate;
        std::vector<std::pair<const char*, double>> lines;
        QStringList generated;  // "account side base amount"
    };
    // At 3.6725 the debits round to 36.76 + 73.52 = 110.28 and the credit to 110.29, so 0.01 is
    // missing on the debit side. The second case is really out of balance by 1.00, and hiding that
    // in the rounding account would cover up an entry mistake.
    const Case cases[] = {
        {"three dollar rows rounded apart", 3.6725, {{"D", 10.01}, {"D", 20.02}, {"C", 30.03}}, {"33010001 D 0.01"}},
        {"a journal out by a whole 1.00", 1, {{"D", 100}, {"C", 99}}, {}},
        {"dollar rows that meet", 3.6725, {{"D", 10.01}, {"C", 10.01}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginVoucher(5);
        if (c.rate != 1) {
            headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            headerField("CONV_RATE").SetValue(c.rate);
        }
        for (const auto& [side, amount] : c.lines)
            addLine(QLatin1String(side) == QLatin1String("D") ? Bank : Sales, QLatin1String(side), amount);
        module->PostTaxEntry();
        QStringList generated;
        // The filter normally hides the generated rows, so it is lifted for the reading and set
        // again before the next case.
        lines().SetFiltered(false);
        for (lines().First(); !lines().Eof(); lines().Next())
            if (lineField("TRAN_TYPE_ID").AsInteger() == 99)
                generated << QStringLiteral("%1 %2 %3").arg(lineField("AC_CODE").AsString(), lineField("DR_CR").AsString(),
                                                            QString::number(lineField("AMOUNT").AsFloat(), 'f', 2));
        lines().SetFiltered(true);
        EXPECT_EQ(generated, c.generated);
        header().Cancel();
        // Cancelling the header does not by itself stand for the lines; their pending rows are
        // dropped here so that the next case starts with none.
        lines().CancelUpdates();
    }
}

// The second tax code is written with a null account, so the rebuild fails at a point where a good
// generated line already exists.
TEST_F(VoucherTaxTest, FailedRebuildLeavesTheGeneratedLinesAsTheyWereAndTheSaveKeepsTheEntry)
{
    writeTaxCode(QStringLiteral("NOACC"), 5, QVariant());
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 100, QStringLiteral("VAT5"));
    module->PostTaxEntry();
    addLine(Sales, "C", 20, QStringLiteral("NOACC"));
    try {
        module->PostTaxEntry();
        ADD_FAILURE() << "a tax code without its account was posted";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Tax code NOACC has no tax account for this voucher type."));
    }
    // The row is still the 5 from the first posting: the failed rebuild neither removed it nor
    // left a half-made one.
    EXPECT_EQ(generatedLines(), QStringList{OutputTax + " C 5"});
    EXPECT_EQ(lines().RecordCount(), 2);
    // The filter must be back in place after the exception, or the generated rows would show up
    // among the entered lines.
    EXPECT_EQ(lines().Filter(), QStringLiteral("((TRAN_TYPE_ID = NULL) OR (TRAN_TYPE_ID<>99))"));

    answers.clear();
    EXPECT_FALSE(saveVoucher());
    // Through the save the same problem reaches the user as a message, not as an exception.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Tax code NOACC has no tax account for this voucher type.")});
    EXPECT_EQ(header().State(), platform::db::DataSetState::Insert);
    EXPECT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
