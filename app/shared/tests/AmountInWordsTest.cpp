/*
 * Pins down the exact text of amounts written in words, down to doubled blanks and trailing
 * separators, and the zero padding of numbers. The tests go from the bare number words to whole
 * amounts with currency names, then to the variants without prefix or between stars.
 * FakeCurrencies stands in for the currency list that the amount functions look names up in, and
 * it has to be alive while they are called.
 */
#include "app/shared/AmountInWords.h"
#include "FakeCurrencies.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberToWords, WritesEnglishWordsWithTheirSeparators)
{
    // Zero and negative numbers give no words. Round values keep the separator of their last part,
    // as in "Twenty " and "One Million, ", and callers have to cope with it.
    const std::pair<qint64, const char*> cases[] = {
        {0, ""},
        {-5, ""},
        {7, "Seven"},
        {19, "Nineteen"},
        {20, "Twenty "},
        {45, "Forty Five"},
        {100, "One Hundred "},
        {101, "One Hundred One"},
        {999, "Nine Hundred Ninety Nine"},
        {1234, "One Thousand, Two Hundred Thirty Four"},
        {1000000, "One Million, "},
        {2147483647, "Two Billion, One Hundred Forty Seven Million, Four Hundred Eighty Three Thousand, "
                     "Six Hundred Forty Seven"},
        {100000000000LL, "One Hundred  Billion, "},  // beyond 32 bits: the largest whole part RoundN lets through
        {99999999999LL, "Ninety Nine Billion, Nine Hundred Ninety Nine Million, Nine Hundred Ninety Nine "
                        "Thousand, Nine Hundred Ninety Nine"},
    };
    for (const auto& [number, words] : cases)
        EXPECT_EQ(NumberToWords(number), words) << number;
}

TEST(AmountInWords, WritesWholeAndFractionWithTheCurrencyNames)
{
    FakeCurrencies currencies;
    currencies.open = true;
    struct Case {
        const char* currency;
        double amount;
        const char* words;
    };
    // The sign is dropped, and rounding to the currency's decimals comes first: 2.999 USD becomes
    // 3.00 and loses its cents, 0.004 becomes zero and reads "Nil". With a whole part of zero the
    // currency name is left out too, so 0.5 USD begins with " and Cents".
    const Case cases[] = {
        {"BHD", 1234.5, "Dinar One Thousand, Two Hundred Thirty Four and Fils Five Hundred  Only."},
        {"USD", 0.5, " and Cents Fifty  Only."},
        {"USD", -12.29, "Dollar Twelve and Cents Twenty Nine Only."},
        {"USD", 1000000, "Dollar One Million Only."},
        {"USD", 2.999, "Dollar Three Only."},
        {"USD", 0, "Nil"},
        {"USD", 0.004, "Nil"},
        {"XXX", 3.25, ""},  // not in the list: no words rather than words without a currency
        {"USD", 12345678901.25, "Dollar Twelve Billion, Three Hundred Forty Five Million, Six Hundred Seventy "
                                "Eight Thousand, Nine Hundred One and Cents Twenty Five Only."},
        {"USD", 2e11, ""},  // RoundN refuses it
        {"XAU", 1, ""},     // 13 decimals: RoundN refuses them
    };
    for (const auto& c : cases)
        EXPECT_EQ(AmountInWords(c.currency, c.amount), c.words) << c.currency << " " << c.amount;
}

TEST(AmountInWords, AClosedListIsOpenedAndNoListGivesNoWords)
{
    {
        // The list starts closed here, and the call itself has to open it. The inner block ends
        // the fake's life, so the loop after it runs with no list at all.
        FakeCurrencies currencies;
        EXPECT_EQ(AmountInWords("BHD", 1234.5), "Dinar One Thousand, Two Hundred Thirty Four and Fils Five Hundred  Only.");
        EXPECT_TRUE(currencies.open);
    }
    for (const QString& words : {AmountInWords("BHD", 1234.5), AmountInWordsEx("BHD", true, 1),
                                 AmountInWordsStarred("BHD", true, "", 1)})
        EXPECT_EQ(words, "") << "no company, no currency list";
}

TEST(AmountInWords, VariantsWithoutPrefixAndStarred)
{
    FakeCurrencies currencies;
    currencies.open = true;
    EXPECT_EQ(AmountInWordsEx("USD", false, 12.29), "Twelve and Cents Twenty Nine Only.");
    EXPECT_EQ(AmountInWordsEx("USD", true, 12.29), "Dollar Twelve and Cents Twenty Nine Only.");
    // Zero differs by function: an empty text here, "***" from the starred variant and "Nil" from
    // AmountInWords.
    EXPECT_EQ(AmountInWordsEx("USD", true, 0), "");
    EXPECT_EQ(AmountInWordsEx("USD", true, 2e11), "");

    // In the starred form the fraction's name follows its number, "Twenty Nine Cents" instead of
    // "Cents Twenty Nine".
    EXPECT_EQ(AmountInWordsStarred("USD", true, "", 12.29), "***Dollar Twelve and Twenty Nine Cents Only***");
    // "U" turns the whole text to capitals, whereas the lower-case "u" below leaves it as it is.
    EXPECT_EQ(AmountInWordsStarred("USD", false, "U", 12.29), "***TWELVE AND TWENTY NINE CENTS ONLY***");
    EXPECT_EQ(AmountInWordsStarred("USD", true, "u", 1000), "***Dollar One Thousand Only***");
    EXPECT_EQ(AmountInWordsStarred("USD", true, "", 0), "***");
    EXPECT_EQ(AmountInWordsStarred("USD", true, "", 2e11), "");
    EXPECT_EQ(AmountInWordsEx("XXX", true, 1), "");
    EXPECT_EQ(AmountInWordsStarred("XXX", true, "", 1), "");
}

// The width is a minimum: 1234567 padded to 3 keeps all seven digits. Zero and negative values
// give an empty text, not a row of zeros.
TEST(ZeroPad, PadsPositiveValuesOnly)
{
    EXPECT_EQ(ZeroPad(42, 6), "000042");
    EXPECT_EQ(ZeroPad(1234567, 3), "1234567");
    EXPECT_EQ(ZeroPad(0, 4), "");
    EXPECT_EQ(ZeroPad(-3, 4), "");
}

} // namespace
