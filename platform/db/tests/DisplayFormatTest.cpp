/*
 * Checks how numbers, dates and loose values turn into text under a display pattern, mostly
 * through tables of value, pattern and expected text. Numbers choose a pattern section by their
 * sign after rounding, while dates read the pattern letters by context. The last test leaves the
 * pattern out and changes the program-wide date format instead, which both formatValue and a grid
 * model over a dataset must follow. That format is shared state, so the test puts it back at its
 * end.
 */
#include "platform/db/DisplayFormat.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/DateFormat.h"

#include <QDateTime>
#include <gtest/gtest.h>

using platform::db::formatNumber;

TEST(DisplayFormat, NumberPatterns)
{
    struct Case { double value; const char* pattern; const char* expected; };
    // With one section a negative number keeps its minus sign, as in -1,234.50; with two, the
    // second section supplies its own marking, as in (1,234.500). A # prints nothing where there
    // is no digit, so 0.5 under "#.##" is ".5", while 0 pads, so 7 under "000" is "007".
    const Case cases[] = {
        {1234.5, "#,0.00", "1,234.50"},
        {-1234.5, "#,0.00", "-1,234.50"},
        {-1234.5, "#,0.000;(#,0.000)", "(1,234.500)"},
        {1234.5, "$#,0.000;($#,0.000)", "$1,234.500"},
        {-0.5, "(#,0.000);#,0.000", "0.500"},          // the negative section has no minus sign
        {0, "#,0.00;(#,0.00);-", "-"},
        {0.004, "#,0.00;(#,0.00);-", "-"},              // zero after rounding takes the zero section
        {2.675, "0.00", "2.68"},                        // half away from zero despite 2.67499.. in binary
        {-2.5, "0", "-3"},
        {0.5, "#.##", ".5"},
        {1234567, "#,##0", "1,234,567"},
        {7, "000", "007"},
        {12.3, "0.00 'kg'", "12.30 kg"},
        {1.2, "0.0#", "1.2"},
        {1.234, "0.0#", "1.23"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.value, QString::fromLatin1(c.pattern)).toStdString(), c.expected)
            << c.value << " with " << c.pattern;
}

TEST(DisplayFormat, DatesAndValues)
{
    // Day, month, minute and second are all single digits, so padded and unpadded letters give
    // different texts.
    const QDateTime t(QDate(2024, 3, 5), QTime(14, 7, 9));
    EXPECT_EQ(platform::db::formatDateTime(t, "dd/mm/yyyy"), "05/03/2024");
    EXPECT_EQ(platform::db::formatDateTime(t, "d-mmm-yy"), "5-Mar-24");
    EXPECT_EQ(platform::db::formatDateTime(t, "dd/mm/yyyy hh:nn:ss"), "05/03/2024 14:07:09");
    // Here mm follows hh and means minutes (07), whereas in "dd/mm/yyyy" it means the month (03).
    // The am/pm marker also turns 14 into 02.
    EXPECT_EQ(platform::db::formatDateTime(t, "hh:mm am/pm"), "02:07 PM");
    EXPECT_EQ(platform::db::formatDateTime(t, "dddd, mmmm d"), "Tuesday, March 5");
    EXPECT_EQ(platform::db::formatValue(QVariant(QDate(2024, 3, 5)), "dd.mm.yyyy"), "05.03.2024");
    EXPECT_EQ(platform::db::formatValue(QVariant(12.5), "0.000"), "12.500");
    // A null value gives an empty text and not a formatted zero; text that is no number passes
    // through unchanged.
    EXPECT_EQ(platform::db::formatValue(QVariant(), "0.000"), "");
    EXPECT_EQ(platform::db::formatValue(QVariant("ABC"), "0.000"), "ABC");
}

TEST(DisplayFormat, DatesWithoutPatternFollowTheProgramsDateFormat)
{
    platform::db::ClientDataSet ds;
    ds.AddField("ETA", platform::db::FieldType::Date);
    ds.CreateDataSet();
    ds.Append();
    ds.FieldByName("ETA").SetValue(QDate(2023, 2, 1));
    ds.Post();
    // The model is built once, before the format changes, so the cell checks below fail if it
    // keeps texts made under an earlier format.
    platform::db::DataSetModel grid(ds);
    // These formats write the month as MM, unlike the lower-case mm of the display patterns above.
    const std::pair<const char*, const char*> cases[] = {{"MM-dd-yyyy", "02-01-2023"}, {"dd/MM/yyyy", "01/02/2023"}};
    for (const auto& [installation, shown] : cases) {
        platform::db::SetDateDisplayFormat(QString::fromLatin1(installation));
        EXPECT_EQ(platform::db::formatValue(QVariant(QDate(2023, 2, 1)), QString()), shown);
        // A date with a time gets the time appended in a fixed hh:mm:ss form after the same date
        // format.
        EXPECT_EQ(platform::db::formatValue(QVariant(QDateTime(QDate(2023, 2, 1), QTime(9, 5, 7))), QString()),
                  QString::fromLatin1(shown) + " 09:05:07");
        EXPECT_EQ(grid.data(grid.index(0, 0), Qt::DisplayRole).toString(), shown) << "the grid's cell";
    }
    // The format outlives this test, so leaving it set would change what later tests in the same
    // process see.
    platform::db::SetDateDisplayFormat({});
}
