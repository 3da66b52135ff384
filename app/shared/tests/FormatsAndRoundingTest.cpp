/*
 * Checks the number formats for screens and reports, the rounding of weights to halves and the
 * currency lookups behind some formats. The format tests are tables: a row holds a decimal count
 * and the text expected from each function, empty where a family has no format. FakeCurrencies
 * registers itself as the lookup when built and clears it when destroyed, so a test without one
 * runs with no currency list. Some lookups open the list as a side effect, which makes the order
 * of calls in those tests matter.
 */
#include "app/shared/CurrencyLookup.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Rounding.h"
#include "FakeCurrencies.h"

#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// An excess of 0.01 over a whole number is forgiven, so 2.01 gives 2.0 while 2.02 goes up to 2.5.
// The half has no such allowance: 2.51 already gives 3.0.
TEST(RoundUpToHalf, RoundsParcelWeightsUpToHalves)
{
    const std::pair<double, double> cases[] = {
        {2.005, 2.0}, {2.01, 2.0}, {2.02, 2.5}, {2.25, 2.5}, {2.3, 2.5}, {2.5, 2.5},
        {2.51, 3.0},  {2.75, 3.0}, {2.8, 3.0},  {2.0, 2.0}, {0.3, 0.5}, {0.0, 0.0},
    };
    for (const auto& [weight, expected] : cases)
        EXPECT_DOUBLE_EQ(RoundUpToHalf(weight), expected) << weight;
}

TEST(DisplayFormats, FamiliesByDecimals)
{
    struct Case {
        int decimals;
        const char* plain;
        const char* neg;
        const char* thousands;
        const char* qty;
    };
    // The families cover different ranges: plain and negative formats start at 0 and end at 6,
    // thousands start at 1, and quantities run from 1 to 4. The rows for -1 and 7 sit just
    // outside. After the semicolon comes the form for negative values.
    const Case cases[] = {
        {-1, "", "", "", ""},
        {0, "0", "0;(0)", "", ""},
        {1, "0.0", "0.0;(0.0)", "#,0.0;(#,0.0)", "0.0"},
        {2, "0.00", "0.00;(0.00)", "#,0.00;(#,0.00)", "0.00"},
        {4, "0.0000", "0.0000;(0.0000)", "#,0.0000;(#,0.0000)", "0.0000"},
        {5, "0.00000", "0.00000;(0.00000)", "#,0.00000;(#,0.00000)", ""},
        {6, "0.000000", "0.000000;(0.000000)", "#,0.000000;(#,0.000000)", ""},
        {7, "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPlainFormat(c.decimals), c.plain) << c.decimals;
        EXPECT_EQ(GetNegFormat(c.decimals), c.neg) << c.decimals;
        EXPECT_EQ(GetThousandsFormat(c.decimals), c.thousands) << c.decimals;
        EXPECT_EQ(GetQtyFormat(c.decimals), c.qty) << c.decimals;
    }
}

TEST(DisplayFormats, ReportFamiliesByDecimals)
{
    struct Case {
        int decimals;
        const char* decimalPlain;
        const char* decimalPaired;
        const char* listPlain;
        const char* listPaired;
        const char* amount;
        const char* pl;
        const char* plInverted;
    };
    // Decimal and list formats reach 7 places, while amount and profit formats are empty at 0 and
    // at 7. The inverted form swaps the two sections, so the brackets fall on positive values.
    const Case cases[] = {
        {0, "0", "0; 0", "#,0", "#,0; #,0", "", "", ""},
        {2, "0.00", "0.00; 0.00", "#,0.00", "#,0.00; #,0.00", "#,0.00;(#,0.00)", "#,0.00;(#,0.00)",
         "(#,0.00);#,0.00"},
        {4, "0.0000", "0.0000; 0.0000", "#,0.0000", "#,0.0000; #,0.0000", "#,0.0000;(#,0.0000)",
         "#,0.0000;(#,0.0000)", "(#,0.0000);#,0.0000"},
        {7, "0.0000000", "0.0000000; 0.0000000", "#,0.0000000", "#,0.0000000; #,0.0000000", "", "", ""},
        {8, "", "", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecimalReportFormat(c.decimals, true), c.decimalPlain) << c.decimals;
        EXPECT_EQ(DecimalReportFormat(c.decimals, false), c.decimalPaired) << c.decimals;
        EXPECT_EQ(ListReportFormat(c.decimals, true), c.listPlain) << c.decimals;
        EXPECT_EQ(ListReportFormat(c.decimals, false), c.listPaired) << c.decimals;
        EXPECT_EQ(AmountReportFormat(c.decimals), c.amount) << c.decimals;
        EXPECT_EQ(PLReportFormat(c.decimals, false), c.pl) << c.decimals;
        EXPECT_EQ(PLReportFormat(c.decimals, true), c.plInverted) << c.decimals;
    }
    // The first number picks the marking of negatives: 1 uses brackets, 2 adds Cr, and 10 marks
    // both signs with D and C. An unknown choice such as 3, or 0 or 5 decimals, gives an empty
    // text.
    const std::tuple<int, int, const char*> drCr[] = {
        {1, 2, "#,0.00;(#,0.00)"},  {2, 2, "#,0.00;#,0.00 Cr"},  {10, 2, "#,0.00 D;#,0.00 C"},
        {2, 3, "#,0.000;#,0.000 Cr"}, {10, 1, "#,0.0 D;#,0.0 C"}, {1, 0, ""}, {1, 5, ""}, {3, 2, ""},
    };
    for (const auto& [tag, decimals, expected] : drCr)
        EXPECT_EQ(DrCrReportFormat(tag, decimals), expected) << tag << " " << decimals;
}

TEST(DisplayFormats, FollowTheCurrencyAndBaseDecimals)
{
    FakeCurrencies currencies;
    // True asks for thousands separators and bracketed negatives, false for the plain form, both
    // with the base currency's 3 decimals.
    EXPECT_EQ(GetDisplayFormat(true), "#,0.000;(#,0.000)");
    EXPECT_EQ(GetDisplayFormat(false), "0.000");
    EXPECT_EQ(GetAmountFormat("USD"), "0.00");
    // No decimals means an empty text here, unlike GetPlainFormat(0), which gives "0".
    EXPECT_EQ(GetAmountFormat("JPY"), "");
    EXPECT_EQ(GetAmountFormat("XXX"), "0.000");  // unknown: the base decimals
    // Base decimals of 0 and of 5 both fall back to "0", even when separators are asked for.
    currencies.baseDecimals = 0;
    EXPECT_EQ(GetDisplayFormat(true), "0");
    currencies.baseDecimals = 5;
    EXPECT_EQ(GetDisplayFormat(false), "0");
}

TEST(CurrencyLookups, DecimalsUseTheListOnlyWhenOpenWhileFactorAndNamesOpenIt)
{
    FakeCurrencies currencies;
    QString prefix = "stale", suffix = "stale";
    EXPECT_EQ(GetCurrencyDecimals("USD"), 3);  // list closed: base decimals
    EXPECT_DOUBLE_EQ(GetCurrencyConvFactor("USD"), 0.377);  // opens the list
    EXPECT_DOUBLE_EQ(GetCurrencyConvFactor("XXX"), 1.0);
    // The same call gave 3 above. It gives 2 now because the factor lookup opened the list in
    // between.
    EXPECT_EQ(GetCurrencyDecimals("USD"), 2);
    EXPECT_EQ(GetCurrencyDecimals("XXX"), 3);

    // Closed again by hand, to show that the names open the list without help from an earlier
    // call.
    currencies.open = false;
    EXPECT_EQ(GetCurrencyNames("USD", prefix, suffix), 2);  // the names open the list too
    EXPECT_EQ(prefix, "Dollar");
    EXPECT_EQ(suffix, "Cents");
    EXPECT_THROW(GetCurrencyNames("XXX", prefix, suffix), std::runtime_error);
    EXPECT_EQ(prefix + suffix, "") << "emptied before the refusal";
}

TEST(CurrencyLookups, WithoutACompanyTheBaseCurrencyHasNoDecimals)
{
    // No FakeCurrencies exists here, so no list is registered. Decimals and factor fall back to 0
    // and 1.0, but names have no fallback and are refused.
    EXPECT_EQ(GetCurrencyDecimals("USD"), 0);
    QString prefix, suffix;
    EXPECT_THROW(GetCurrencyNames("USD", prefix, suffix), std::runtime_error) << "no list to name it";
    EXPECT_DOUBLE_EQ(GetCurrencyConvFactor("USD"), 1.0);
    EXPECT_EQ(GetDisplayFormat(true), "0");
}

} // namespace
