/*
 * Checks how five invoice values are packed into one Base64 text of tag, length and value items,
 * and how a time is cut to the minute. The packing tests compare complete texts first, then decode
 * the Base64 to look at single bytes. A length is one byte and counts UTF-8 bytes, so the limit is
 * 255 bytes and not 255 characters.
 */
#include "app/shared/EInvoiceQr.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(BuildTlvField, EncodesFiveItemsInTagOrder)
{
    struct Case {
        QString seller, vat, time, total, tax;
        const char* base64;
    };
    const Case cases[] = {
        {"Bobs Records", "310122393500003", "2022-04-25T15:30:00Z", "1000.00", "150.00",
         "AQxCb2JzIFJlY29yZHMCDzMxMDEyMjM5MzUwMDAwMwMUMjAyMi0wNC0yNVQxNTozMDowMFoEBzEwMDAuMDAFBjE1MC4wMA=="},
        // Four Arabic letters are eight bytes; an empty VAT number still has its tag and a zero length.
        {QString::fromUtf8("شركة"), "", "2024-01-02T03:04:00Z", "115", "15",
         "AQjYtNix2YPYqQIAAxQyMDI0LTAxLTAyVDAzOjA0OjAwWgQDMTE1BQIxNQ=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BuildTlvField(c.seller, c.vat, c.time, c.total, c.tax), c.base64);

    const QByteArray decoded = QByteArray::fromBase64(BuildTlvField(QString::fromUtf8("شركة"), "", "", "", "").toLatin1());
    EXPECT_EQ(decoded.left(2), QByteArray("\x01\x08", 2));
}

TEST(BuildTlvField, TakesValuesUpTo255BytesAndRefusesLonger)
{
    const QString longest(255, u'x');
    const QByteArray payload = QByteArray::fromBase64(BuildTlvField(longest, "1", "2", "3", "4").toLatin1());
    // Without the cast a signed char would read this length byte as -1.
    EXPECT_EQ(quint8(payload[1]), 255);
    // The seller takes 2 + 255 bytes and the four one-character values take 3 each, 269 in total.
    EXPECT_EQ(payload.size(), 2 + 255 + 4 * 3);

    EXPECT_THROW(BuildTlvField(QString(256, u'x'), "1", "2", "3", "4"), std::invalid_argument);
    // 128 Arabic letters are 128 characters but 256 bytes.
    EXPECT_THROW(BuildTlvField(QString(128, QChar(0x0634)), "1", "2", "3", "4"), std::invalid_argument);
    // The limit holds for the last item too.
    EXPECT_THROW(BuildTlvField("Seller", "1", "2", "3", QString(300, u'9')), std::invalid_argument);
}

TEST(TlvTimeStamp, AlwaysEndsWithZeroSeconds)
{
    // The 42 seconds are dropped, not rounded, and the hour stays 9: the Z is added without
    // converting the time.
    EXPECT_EQ(TlvTimeStamp(QDateTime(QDate(2024, 3, 7), QTime(9, 5, 42))), "2024-03-07T09:05:00Z");
    EXPECT_EQ(TlvTimeStamp(QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59))), "2024-12-31T23:59:00Z");
}

} // namespace
