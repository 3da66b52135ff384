/*
 * Runs the text helpers and the wildcard matcher over tables of inputs and expected results. Each
 * loop calls the procedure for one row and adds the input to the failure message, so a broken row
 * can be found without a debugger. The expected texts also fix the odd corners, so changing a
 * helper means checking its rows here first.
 */
#include "app/shared/TextProcs.h"
#include "app/shared/Wildcard.h"

#include <functional>
#include "QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// One row of the table; holding the procedure as a std::function lets helpers with the same
// signature share a single loop.
struct TextCase {
    const char* name;
    std::function<QString(const QString&)> procedure;
    QString input;
    QString expected;
};

TEST(TextProcs, CleanUpTexts)
{
    // ProperCase raises a letter that follows a non-letter, so the digit in "1st" gives "1St", but
    // leaves the first character alone: "hello-world" becomes "hello-World". MakeSafeName turns
    // spaces into underscores and drops the apostrophe and the digit. CompressSpaces shrinks runs
    // of spaces to one without trimming the ends, and a tab breaks a run, so the spaces on both
    // sides of it remain. StripSymbols keeps # and spaces, which StripSymbolsAndSpaces removes.
    const TextCase cases[] = {
        {"ProperCase", ProperCase, "JOHN O'BRIEN", "John O'Brien"},
        {"ProperCase", ProperCase, "hello-world", "hello-World"},
        {"ProperCase", ProperCase, "1st floor", "1St Floor"},
        {"ProperCase", ProperCase, "ÉCOLE ÉTÉ", "ÉCole ÉTé"},  // É is no ASCII letter: what follows it keeps its case
        {"ProperCase", ProperCase, "", ""},
        {"CaptionFromFieldName", CaptionFromFieldName, "CUSTOMER_NAME", "Customer Name"},
        {"CaptionFromFieldName", CaptionFromFieldName, "A_B", "A B"},
        {"CaptionFromFieldName", CaptionFromFieldName, "QTY", "QTY"},
        {"StripSymbols", StripSymbols, "A-1*2/3+4,5'6(7)8[9]=><# x", "A123456789# x"},
        {"StripSymbolsAndSpaces", StripSymbolsAndSpaces, "A-1 (B) #2=C", "A1B2C"},
        {"StripDigits", StripDigits, "AB12C3", "ABC"},
        {"StripControlChars", StripControlChars, QString("a\tb\x7f") + QChar(0x80) + "c\r\n" + QChar(0x00e9), "ab\x7f" "c"},
        {"MakeSafeName", MakeSafeName, "john o'brien 2", "john_obrien_"},
        {"CompressSpaces", CompressSpaces, "  a   b \t c ", " a b \t c "},
        {"ToArabicIndicDigits", ToArabicIndicDigits, "INV-2024/7",
         QString("INV-") + QChar(0x662) + QChar(0x660) + QChar(0x662) + QChar(0x664) + "/" + QChar(0x667)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.procedure(c.input), c.expected) << c.name << "(" << c.input.toStdString() << ")";
}

TEST(TextProcs, TextBetweenMarkers)
{
    // Columns are text, start marker, end marker and result. A missing marker, an end that stands
    // only before the start, and an empty start marker all give empty text, so a caller cannot
    // tell these from "<>", where nothing lies between.
    const std::tuple<const char*, const char*, const char*, const char*> cases[] = {
        {"name=<Zentu>;", "<", ">", "Zentu"},
        {"<<Zentu>>", "<<", ">>", "<Zentu"},  // a two-character marker leaves its second character
        {"a>b<c", "<", ">", ""},
        {"no markers", "<", ">", ""},
        {"<>", "<", ">", ""},
        {"<x>", "", ">", ""},
    };
    for (const auto& [text, start, end, expected] : cases)
        EXPECT_EQ(TextBetween(text, start, end), expected) << text;
}

TEST(TextProcs, DigitTests)
{
    // The first flag is for IsAllDigits, the second for IsDigitsOrPoint. They differ only for
    // "12.5"; empty text, blanks and a minus sign fail both.
    const std::tuple<const char*, bool, bool> cases[] = {
        {"12345", true, true}, {" 12", false, false}, {"", false, false}, {"   ", false, false},
        {"12.5", false, true}, {"1a", false, false},  {"-1", false, false},
    };
    for (const auto& [text, allDigits, digitsOrPoint] : cases) {
        EXPECT_EQ(IsAllDigits(text), allDigits) << text;
        EXPECT_EQ(IsDigitsOrPoint(text), digitsOrPoint) << text;
    }
    EXPECT_TRUE(IntInArray(3, {1, 2, 3}));
    EXPECT_FALSE(IntInArray(4, {1, 2, 3}));
    EXPECT_FALSE(IntInArray(0, {}));
}

TEST(Wildcard, MatchesTheWholeText)
{
    // Columns are text, pattern and result; case counts and the pattern must cover the whole text.
    // In "abcabd" against "*abd" the first "ab" fails at c, so the star has to take in more and
    // try again from the later "abd". Doubled stars match inside "a**b", yet "**" does not match
    // empty text.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"", "*", true},           {"", "**", false},         {"", "", true},
        {"abc", "", false},        {"abc", "*", true},        {"abc", "a*", true},
        {"abc", "*c", true},       {"abc", "a?c", true},      {"abc", "a?", false},
        {"abc", "ABC", false},     {"abcabd", "*abd", true},  {"abcabc", "*abd", false},
        {"a.rtm", "*.rtm", true},  {"a.rtm.bak", "*.rtm", false}, {"mississippi", "m*iss*p?i", true},
        {"abc", "abc*", true},     {"ab", "a**b", true},      {"a*b", "a*b", true},
    };
    for (const auto& [text, pattern, expected] : cases)
        EXPECT_EQ(WildcardMatch(text, pattern), expected) << text << " ~ " << pattern;

    // Many stars against a long miss must not take exponential time.
    EXPECT_FALSE(WildcardMatch(QString(5000, 'a'), "*a*a*a*a*a*a*a*a*a*b"));
}

TEST(Wildcard, ExCompareOnlyTheFirst255Characters)
{
    // 259 characters: the Ex variant drops "tail" and sees 255 times x, so the exact pattern fits,
    // while the plain matcher still sees the tail. "x*x" fits for the same reason, as the
    // shortened text ends in x.
    const QString longText = QString(255, 'x') + "tail";
    EXPECT_TRUE(WildcardMatchEx(longText, QString(255, 'x')));
    EXPECT_FALSE(WildcardMatch(longText, QString(255, 'x')));
    EXPECT_TRUE(WildcardMatchEx(longText, "x*x"));
}

} // namespace
