// The shipping voucher working set: opening it for one voucher, a year or none, numbering its
// lines, totalling the header from them, and the lines that balance it.
#include "InvoiceFixture.h"

#include "app/shared/Session.h"
#include "testkit/LedgerCheck.h"

using platform::db::ClientDataSet;

namespace {

class VoucherWorkingSetTest : public InvoiceFixture
{
protected:
    // A new header of the code on side "D" in the currency at the rate, with the lines given.
    void buildVoucher(int tranCode, const std::vector<std::pair<QString, double>>& lines,
                      const QString& currency = QStringLiteral("AED"), double rate = 1)
    {
        gvSP_TranCode = tranCode;
        shipping->OpenSPTrans(0);
        shipping->cdsSPTranHdrTrans.Append();
        vch("TRAN_CODE").SetValue(tranCode);
        vch("TRAN_NO").SetValue(1);
        vch("DR_CR").SetValue(QStringLiteral("D"));
        vch("CURRENCY_CODE").SetValue(currency);
        vch("CONV_RATE").SetValue(rate);
        vch("MODULECODE").SetValue(QStringLiteral("S"));
        vch("DISC_FC_AMOUNT").SetValue(0);
        for (const auto& [side, amount] : lines) {
            ClientDataSet& l = shipping->cdsSPTranDetTrans;
            l.Append();
            l.FieldByName(QStringLiteral("AC_CODE")).SetValue(Sales);
            l.FieldByName(QStringLiteral("DR_CR")).SetValue(side);
            l.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(amount);
            l.Post();
        }
    }
};

TEST_F(VoucherWorkingSetTest, TotalsCountTheAmountTheVoucherTypeChooses)
{
    struct Case
    {
        int tranCode;
        double fcAmount;
    };
    for (const Case& c : {Case{1, 70}, Case{3, 70}, Case{8, 0}}) {
        SCOPED_TRACE(c.tranCode);
        buildVoucher(c.tranCode, {{"C", 100}, {"D", 30}});
        shipping->UpdateAC_Totals();
        EXPECT_DOUBLE_EQ(vch("FC_AMOUNT").AsFloat(), c.fcAmount);
        EXPECT_EQ(vch("DR_CR").AsString(), QStringLiteral("D"));
        EXPECT_DOUBLE_EQ(vch("AMOUNT").AsFloat(), c.fcAmount);
    }
}

TEST_F(VoucherWorkingSetTest, NegativeSumChangesTheHeaderSide)
{
    buildVoucher(1, {{"C", 30}, {"D", 80}});
    shipping->UpdateAC_Totals();
    EXPECT_EQ(vch("DR_CR").AsString(), QStringLiteral("C"));
    EXPECT_DOUBLE_EQ(vch("FC_AMOUNT").AsFloat(), 50);

    // A credit header turns debit.
    buildVoucher(1, {{"C", 50}});
    vch("DR_CR").SetValue(QStringLiteral("C"));
    shipping->UpdateAC_Totals();
    EXPECT_EQ(vch("DR_CR").AsString(), QStringLiteral("D"));
    EXPECT_DOUBLE_EQ(vch("FC_AMOUNT").AsFloat(), 50);
}

TEST_F(VoucherWorkingSetTest, HeaderWithoutSideRefusesANegativeSum)
{
    buildVoucher(1, {{"C", 20}});
    vch("DR_CR").SetValue(QStringLiteral("C"));
    ClientDataSet& l = shipping->cdsSPTranDetTrans;
    l.Edit();
    l.FieldByName(QStringLiteral("DR_CR")).SetValue(QStringLiteral("X"));
    l.Post();
    vch("DR_CR").Clear();
    // Every line is then on another side than the empty one: the sum is positive.
    shipping->UpdateAC_Totals();
    EXPECT_DOUBLE_EQ(vch("FC_AMOUNT").AsFloat(), 20);
    l.Edit();
    l.FieldByName(QStringLiteral("DR_CR")).Clear();
    l.Post();
    EXPECT_EQ(refusal([&] { shipping->UpdateAC_Totals(); }), QStringLiteral("Debit/Credit not selected in Tranhead"));
}

TEST_F(VoucherWorkingSetTest, DiscountInAForeignCurrency)
{
    buildVoucher(1, {{"C", 200}}, QStringLiteral("USD"), 2);
    vch("DISC_FC_AMOUNT").SetValue(10);
    shipping->UpdateAC_Totals();
    EXPECT_DOUBLE_EQ(vch("FC_AMOUNT").AsFloat(), 200);
    EXPECT_DOUBLE_EQ(vch("DISC_PERC").AsFloat(), 5);
    EXPECT_DOUBLE_EQ(vch("DISC_AMOUNT").AsFloat(), 20);
    EXPECT_DOUBLE_EQ(vch("AMOUNT").AsFloat(), 400);
    EXPECT_DOUBLE_EQ(vch("Total").AsFloat(), 380);

    // In the base currency the amounts are taken as they are.
    buildVoucher(1, {{"C", 200.125}});
    vch("CONV_RATE").SetValue(3);
    vch("DISC_FC_AMOUNT").SetValue(10);
    shipping->UpdateAC_Totals();
    EXPECT_DOUBLE_EQ(vch("AMOUNT").AsFloat(), vch("FC_AMOUNT").AsFloat());
    EXPECT_DOUBLE_EQ(vch("DISC_AMOUNT").AsFloat(), 10);
}

TEST_F(VoucherWorkingSetTest, TotallingBalancesTheVoucherOnceHoweverOftenItRuns)
{
    // Three lines of 10.01 dollars at 3.6725 are 36.76 each in the base currency, the header's
    // 30.03 is 110.29: the cent goes to the rounding account, once.
    buildVoucher(1, {{"C", 10.01}, {"C", 10.01}, {"C", 10.01}}, QStringLiteral("USD"), 3.6725);
    ClientDataSet& l = shipping->cdsSPTranDetTrans;
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        shipping->UpdateAC_Totals();
        QStringList rows;
        for (int row = 0; row < l.ViewCount(); ++row)
            rows << QStringLiteral("%1 %2 %3")
                        .arg(l.ValueAt(row, l.FieldByName(QStringLiteral("AC_CODE"))).toString().trimmed(),
                             l.ValueAt(row, l.FieldByName(QStringLiteral("DR_CR"))).toString())
                        .arg(l.ValueAt(row, l.FieldByName(QStringLiteral("AMOUNT"))).toDouble());
        EXPECT_EQ(rows.mid(3), QStringList({"33010001 C 0.01"}));
        EXPECT_DOUBLE_EQ(vch("AMOUNT").AsFloat(), 110.29);
    }
}

TEST_F(VoucherWorkingSetTest, OpeningForAVoucherAYearOrNone)
{
    newDocument(1);
    hdr("AC_CODE").SetValue(Customer);
    hdr("SALESAC_CODE").SetValue(Sales);
    addLine(1, 100);
    addLine(1, 40);
    saveWithVoucher();
    const int voucherNo = hdr("VOUCHER_NO").AsInteger();
    shipping->cdsInvHdr.Close();

    gvSP_TranCode = 1;
    shipping->OpenSPTrans(0);
    EXPECT_TRUE(shipping->cdsSPTranHdrTrans.IsEmpty());
    shipping->OpenSPTrans(voucherNo);
    ASSERT_EQ(shipping->cdsSPTranHdrTrans.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(vch("FC_AMOUNT").AsFloat(), 140);
    ClientDataSet& l = shipping->cdsSPTranDetTrans;
    EXPECT_EQ(l.RecordCount(), 1);

    // After every line is deleted the next is numbered 1 again.
    l.First();
    l.Delete();
    EXPECT_EQ(shipping->cdsSPTranHdrTrans.State(), platform::db::DataSetState::Edit);
    l.Append();
    EXPECT_EQ(l.FieldByName(QStringLiteral("SERIAL_NO")).AsInteger(), 1);
    l.Cancel();
    shipping->cdsSPTranHdrTrans.Cancel();

    // A voucher of another code of the year is in the whole year, not in the code's voucher.
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
         "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
         "VALUES (3, 901, 1, ?, '2023-03-20', '2023-03-20', '12030003', 'AED', 1, 0, 0, 0, 0, 'D', 'A', 'N')",
         {voucherNo});
    shipping->OpenSPTrans(-1);
    EXPECT_EQ(shipping->cdsSPTranHdrTrans.RecordCount(), 2);
    shipping->OpenSPTrans(voucherNo);
    EXPECT_EQ(shipping->cdsSPTranHdrTrans.RecordCount(), 1);
    // Closing discarded the deleted line.
    EXPECT_EQ(shipping->cdsSPTranDetTrans.RecordCount(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
