// The rules behind the printed invoice's texts, each on its own.
#include "shipping/reports/InvoicePrintRules.h"

#include <QTimeZone>
#include <gtest/gtest.h>

TEST(InvoicePrintRules, InvoiceNumberIsYearMonthAndFiveDigits)
{
    // The day has no part in the number: March 2024 gives 2403, and 42 is padded to 00042. Five
    // digits are a minimum, so 123456 is kept whole and the result grows by one digit instead of
    // losing one.
    EXPECT_EQ(InvoiceNumberEx(QDate(2024, 3, 15), 42), "240300042");
    EXPECT_EQ(InvoiceNumberEx(QDate(2023, 12, 1), 123456), "2312123456");
}

TEST(InvoicePrintRules, LineTaxByCodeAndPercentage)
{
    // The first three fields are the input, the others the expected result. A null tax means no
    // tax at all, which differs from a tax of zero: N/A gives null, ZVAT and an empty code give 0.
    const struct {
        double total, perc;
        const char* code;
        QVariant taxPerc, tax;
        double amount, net;
        const char* desc;
    } cases[] = {
        {200, 5, "CV", 5.0, 10.0, 0, 10, "VAT 5%"},        // a tax-only line
        {200, 5, "VAT", 5.0, 10.0, 200, 210, "VAT 5%"},
        {33.33, 15, "VAT", 15.0, 4.9995, 33.33, 38.3295, "VAT 15%"},
        {80, 0, "N/A", QVariant(), QVariant(), 80, 80, ""},  // no tax at all: printed empty
        {80, 0, "ZVAT", 0.0, 0.0, 80, 80, ""},
        {80, 0, "", 0.0, 0.0, 80, 80, ""},
    };
    for (const auto& c : cases) {
        const InvoiceLineTax line = InvoiceLineAmounts(c.total, c.perc, QLatin1String(c.code));
        SCOPED_TRACE(std::string(c.code) + " " + std::to_string(c.total));
        EXPECT_EQ(line.taxPerc.isNull(), c.taxPerc.isNull());
        EXPECT_EQ(line.taxAmount.isNull(), c.tax.isNull());
        if (!c.tax.isNull()) {
            EXPECT_DOUBLE_EQ(line.taxPerc.toDouble(), c.taxPerc.toDouble());
            // The tax is not rounded here: 33.33 × 15 / 100 stays 4.9995, and the net becomes
            // 38.3295.
            EXPECT_DOUBLE_EQ(line.taxAmount.toDouble(), c.tax.toDouble());
        }
        EXPECT_DOUBLE_EQ(line.amount, c.amount);
        // For CV the net is the tax alone, 200 × 5 / 100 = 10, because the line's own amount is 0.
        // For the other codes it is amount plus tax.
        EXPECT_DOUBLE_EQ(line.netAmount, c.net);
        EXPECT_EQ(line.taxDesc, QLatin1String(c.desc));
    }
}

TEST(InvoicePrintRules, PaymentTermsNameTheCreditPeriod)
{
    // A period of zero days means payment in cash, not a credit text with a 0 in it.
    EXPECT_EQ(InvoicePaymentTerms(30), "Cheque or Bank transfer only within 30 days from the date of Invoice.");
    EXPECT_EQ(InvoicePaymentTerms(0), "Cash");
}

TEST(InvoicePrintRules, QrTimeIsTheVoucherMomentWithItsOffset)
{
    // One instant in four zones: each stamp carries its zone's own offset (New York has just
    // gone over to summer time), seconds always 00.
    const QDateTime utc(QDate(2024, 3, 10), QTime(11, 25, 40), QTimeZone::utc());
    const struct {
        const char* zone;
        const char* stamp;
    } cases[] = {{"Asia/Riyadh", "2024-03-10T14:25:00+03:00"},
                 {"America/New_York", "2024-03-10T07:25:00-04:00"},
                 {"Asia/Kolkata", "2024-03-10T16:55:00+05:30"},
                 {"UTC", "2024-03-10T11:25:00Z"}};
    for (const auto& c : cases) {
        const QString stamp = InvoiceQrTimeStamp(utc.toTimeZone(QTimeZone(c.zone)));
        EXPECT_EQ(stamp, QLatin1String(c.stamp)) << c.zone;
        // Parsing the stamp back must give the same instant less its 40 seconds. This catches an
        // offset that doesn't belong to the local time printed beside it.
        EXPECT_EQ(QDateTime::fromString(stamp, Qt::ISODate).toUTC(), QDateTime(QDate(2024, 3, 10), QTime(11, 25), QTimeZone::utc()));
    }
}

TEST(InvoicePrintRules, ChargeAndNarrationPrintOnceWhenTheSame)
{
    // Equal texts print once, different ones are joined by a blank, and an empty charge name
    // leaves no leading blank.
    EXPECT_EQ(ChargeWithNarration("THC", "THC"), "THC");
    EXPECT_EQ(ChargeWithNarration("THC", "Terminal handling 2 x 20'"), "THC Terminal handling 2 x 20'");
    EXPECT_EQ(ChargeWithNarration("", "AGENCY FEE"), "AGENCY FEE");
}
