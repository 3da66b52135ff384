// Vouchers entered through the voucher sets and saved as the screens save them: one transaction
// that draws the number, writes the log line and the voucher, after which the ledger agrees.
#include "VoucherFixture.h"

#include "app/shared/Session.h"
#include "testkit/LedgerCheck.h"

namespace {

class VoucherSaveTest : public VoucherFixture
{
protected:
    QVariant headerValue(const char* column, int tranNo) const
    {
        return value(QStringLiteral("SELECT %1 FROM TRANHEAD WHERE TRAN_NO = ?").arg(QLatin1String(column)), {tranNo});
    }
};

TEST_F(VoucherSaveTest, SalesInvoiceReceiptAndJournalPostToAConsistentLedger)
{
    gvTaxEnabled = true;
    writeTaxCode();
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 100, QStringLiteral("VAT5"));
    addLine(Sales, "C", 200.5, QStringLiteral("VAT5"));
    const int invoice = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(headerValue("VOUCHER_NO", invoice).toInt(), 1);
    EXPECT_DOUBLE_EQ(headerValue("FC_AMOUNT", invoice).toDouble(), 315.53);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 99", {invoice}).toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ?", {invoice}).toInt(), 1);
    EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 1 AND FIN_YR_CODE = 2").toInt(), 1);

    gvTaxEnabled = false;
    beginVoucher(3);
    addLine(Customer, "C", 250);
    const int receipt = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(headerValue("AC_CODE", receipt).toString(), Cash);
    EXPECT_DOUBLE_EQ(headerValue("AMOUNT", receipt).toDouble(), 250);

    beginVoucher(5);
    addLine(Bank, "D", 75);
    addLine(Sales, "C", 75);
    EXPECT_EQ(headerField("JVDRTOTAL").AsFloat(), 75);
    EXPECT_EQ(headerField("JVCRTOTAL").AsFloat(), 75);
    const int journal = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(headerValue("AC_CODE", journal).toString(), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {journal}).toInt(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(VoucherSaveTest, NewRateOfASavedVoucherRepricesItsLines)
{
    beginVoucher(3);
    addLine(Customer, "C", 100);
    const int receipt = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher());
    openVoucher(3, receipt);
    header().Edit();
    headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
    headerField("CONV_RATE").SetValue(3.6725);
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(headerValue("AMOUNT", receipt).toDouble(), 367.25);
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANDET WHERE TRAN_NO = ?", {receipt}).toDouble(), 367.25);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ?", {receipt}).toInt(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
