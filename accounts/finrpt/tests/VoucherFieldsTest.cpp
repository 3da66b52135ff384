// The rules behind the printed voucher's calculated fields and the ledger row's text.
#include "accounts/finrpt/FinRptVoucherFields.h"
#include "accounts/finrpt/dmFinRpt.h"

#include <QTimeZone>
#include <gtest/gtest.h>

// Calls the functions behind the voucher's calculated fields and the ledger row's text directly
// with plain values, so no company or database is needed. Each test pairs inputs with the exact
// result, including empty dates, a missing cheque and a currency that has no split. The sign of a
// voucher amount depends on type and side together: type 1 turns a debit of 100 into -100, type 2
// does so with a credit, and type 7 leaves both sides positive.
TEST(VoucherFields, SignedAmountsByTypeAndSide)
{
    const struct {
        int code;
        const char* side;
        double expected;
    } cases[] = {{1, "D", -100}, {1, "C", 100}, {3, "D", -100}, {2, "C", -100}, {2, "D", 100},
                 {11, "C", -100}, {5, "D", -100}, {7, "D", 100}, {7, "C", 100}};
    for (const auto& c : cases)
        EXPECT_EQ(SignedVoucherAmount(c.code, QLatin1String(c.side), 100), c.expected) << c.code << c.side;
}

TEST(VoucherFields, IndianTaxSplitsByStateOfBothRegistrations)
{
    // The state is the leading "27" of each registration, read after trimming. Equal states halve
    // the tax into 45 and 45.
    const TaxSplit same = SplitVoucherTax("INR", 90, " 27AAB ", "27XYZ");
    EXPECT_EQ(same.tax1, 45);
    EXPECT_EQ(same.tax2, 45);
    EXPECT_EQ(same.tax3, 0);
    // With states 27 and 29 the whole 90 goes into the third part.
    const TaxSplit other = SplitVoucherTax("INR", 90, "27AAB", "29XYZ");
    EXPECT_EQ(other.tax1, 0);
    EXPECT_EQ(other.tax2, 0);
    EXPECT_EQ(other.tax3, 90);
    // Any split here would show in the sum; outside INR there is none, even for equal states.
    const TaxSplit aed = SplitVoucherTax("AED", 90, "27", "27");
    EXPECT_EQ(aed.tax1 + aed.tax2 + aed.tax3, 0);
}

TEST(VoucherFields, TaxPercentageAndChequeDateTexts)
{
    EXPECT_EQ(TaxPercDescription(0), "Exempt");
    EXPECT_EQ(TaxPercDescription(5), "5");
    // Day and month keep their leading zeros, so that each digit falls into its own box.
    EXPECT_EQ(ChequeBoxDate(QDate(2024, 3, 7)), "0  7  0  3  2  0  2  4");
    EXPECT_EQ(ChequeBoxDate(QDate()), "");
}

namespace {

// The five items of the QR payload, decoded as a scanner reads them.
QStringList decodeTlv(const QString& base64)
{
    const QByteArray bytes = QByteArray::fromBase64(base64.toLatin1());
    QStringList values;
    // An item is a tag byte, a length byte and the value; the loop goes on only while both leading
    // bytes are there.
    for (qsizetype i = 0; i + 1 < bytes.size();) {
        // Read as unsigned, since a length above 127 could otherwise turn negative.
        const int length = quint8(bytes[i + 1]);
        values << QString::fromUtf8(bytes.mid(i + 2, length));
        i += 2 + length;
    }
    return values;
}

} // namespace

TEST(VoucherFields, QrTimeStampIsTheRealMomentInUtc)
{
    // 10:30 in a zone four hours ahead of UTC is 06:30 UTC.
    const QDateTime moment(QDate(2024, 3, 10), QTime(10, 30, 45), QTimeZone(4 * 3600));
    const QStringList items = decodeTlv(VoucherQrText("Acme Freight", "300012345600003", moment, 1050, 50));
    // The 45 seconds are dropped from the time stamp.
    EXPECT_EQ(items, QStringList({"Acme Freight", "300012345600003", "2024-03-10T06:30:00Z", "1050", "50"}));
}

TEST(LedgerRow, ChequeDetailsFollowTheNarrationOnlyWhenThereIsACheque)
{
    // The date and bank are passed here too; the empty cheque number alone keeps them out.
    EXPECT_EQ(LedgerRowDescription("Rent paid", "", QDate(2024, 3, 1), "NBD"), "Rent paid");
    EXPECT_EQ(LedgerRowDescription("Rent paid", "000123", QDate(2024, 3, 1), "NBD"),
              "Rent paid Chq#: 000123 Dated: 01/03/2024 Bank: NBD");
}
