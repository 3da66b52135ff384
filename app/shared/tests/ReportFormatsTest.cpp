/*
 * Checks how number formats reach the texts of a report and the fields of a form, and how a single
 * value is turned into text by such a format. The setters pick their targets by component name or
 * by tag, in bands and sub-reports alike, and take the number of decimals from a currency.
 * FakeCurrencies supplies those decimals and has to be in place before a setter asks for them.
 * ReportFixture gives each text the format "keep", so a text that was passed over can be told from
 * one that was cleared. The later tests call TmyDisplayFormat directly, without a report.
 */
#include "app/shared/ReportFormats.h"

#include "app/shared/tests/FakeCurrencies.h"
#include "app/shared/tests/QStringPrinter.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/SubReport.h"
#include "platform/report/TextComponents.h"

#include "platform/db/DateFormat.h"

#include <gtest/gtest.h>

using platform::db::FieldType;
using report::DBTextComponent;
using report::LabelComponent;
using report::VariableComponent;

namespace {

// A report with texts in the detail band and in a sub-report, all starting with format "keep".
struct ReportFixture {
    ReportFixture()
    {
        auto& d = report.layout().detail;
        // add() returns a reference to the component inside the layout. The pointers stay usable
        // because the report is a member of the same fixture.
        amount = &d.add<DBTextComponent>("dbAmount", {});
        amount1 = &d.add<DBTextComponent>("dbAmount1", {});
        total12 = &d.add<VariableComponent>("dbAmount12", {});
        other = &d.add<DBTextComponent>("dbAmountX", {});
        d.add<LabelComponent>("dbAmount2", {});  // no number format: passed over
        auto& sub = report.layout().summary.add<report::SubReportComponent>("subTotals", {});
        sub.layout = std::make_unique<report::ReportLayout>();
        inSub = &sub.layout->detail.add<VariableComponent>("dbAmount3", {});
        for (auto* f : formats())
            *f = "keep";
    }
    // The order matters to callers that use an index: the first four are in the detail band, the
    // fifth is in the sub-report.
    std::vector<QString*> formats()
    {
        return {&amount->displayFormat, &amount1->displayFormat, &total12->displayFormat,
                &other->displayFormat, &inSub->displayFormat};
    }
    report::Report report;
    DBTextComponent* amount;
    DBTextComponent* amount1;
    VariableComponent* total12;
    DBTextComponent* other;
    VariableComponent* inSub;
};

TEST(ReportFormats, NameWithDigitsRemovedSelectsTextsInAllBandsAndSubReports)
{
    ReportFixture r;
    // With the digits removed, dbAmount1, dbAmount12 and dbAmount3 all read "dbAmount" and are
    // selected. dbAmountX keeps its X and is not.
    SetReportDecimalFormats("dbAmount", r.report, 2, false);
    for (QString* f : {&r.amount->displayFormat, &r.amount1->displayFormat, &r.total12->displayFormat,
                       &r.inSub->displayFormat})
        EXPECT_EQ(*f, "0.00; 0.00");
    EXPECT_EQ(r.other->displayFormat, "keep");

    // True gives a single section in place of two, and 7 decimals give seven zeros.
    SetReportDecimalFormats("dbAmount", r.report, 7, true);
    EXPECT_EQ(r.amount1->displayFormat, "0.0000000");
}

TEST(ReportFormats, AmountFormatsFollowTheCurrencyAndClearOutsideTheirRange)
{
    FakeCurrencies currencies;
    struct Case { QString currency; QString expected; };
    // An unknown currency is treated like one with 3 decimals. For JPY and XAU the format is
    // cleared, which is not the same as being left at "keep".
    for (const Case& c : {Case{"USD", "#,0.00;(#,0.00)"}, Case{"BHD", "#,0.000;(#,0.000)"},
                          Case{"NOPE", "#,0.000;(#,0.000)"}, Case{"JPY", ""}, Case{"XAU", ""}}) {
        ReportFixture r;
        SetReportAmountFormats("dbAmount", c.currency, r.report);
        EXPECT_EQ(r.total12->displayFormat, c.expected) << c.currency.toStdString();
        EXPECT_EQ(r.other->displayFormat, "keep");
    }
}

TEST(ReportFormats, TaggedFamiliesByCurrencyDecimals)
{
    FakeCurrencies currencies;
    ReportFixture r;
    // The tag chooses the family: 1 puts negatives in brackets, 2 marks them with Cr, 10 marks
    // both sides with D or C. The untagged text must stay as it is.
    r.amount->tag = 1;
    r.amount1->tag = 2;
    r.total12->tag = 10;
    r.inSub->tag = 1;

    SetReportDrCrFormats("USD", r.report);
    EXPECT_EQ(r.amount->displayFormat, "#,0.00;(#,0.00)");
    EXPECT_EQ(r.amount1->displayFormat, "#,0.00;#,0.00 Cr");
    EXPECT_EQ(r.total12->displayFormat, "#,0.00 D;#,0.00 C");
    EXPECT_EQ(r.inSub->displayFormat, "#,0.00;(#,0.00)");
    EXPECT_EQ(r.other->displayFormat, "keep");

    SetReportDrCrFormats("BHD", r.report);
    EXPECT_EQ(r.amount1->displayFormat, "#,0.000;#,0.000 Cr");
    // Without decimals there is no such family, and the formats set by the earlier passes are
    // cleared, not kept.
    SetReportDrCrFormats("JPY", r.report);
    EXPECT_EQ(r.total12->displayFormat, "");

    // The list formats do have a form without decimals. The flag drops the second section, as the
    // BHD call below shows.
    SetReportListFormats("JPY", false, r.report);
    EXPECT_EQ(r.amount->displayFormat, "#,0; #,0");
    EXPECT_EQ(r.inSub->displayFormat, "#,0; #,0");
    SetReportListFormats("BHD", true, r.report);
    EXPECT_EQ(r.inSub->displayFormat, "#,0.000");
    EXPECT_EQ(r.amount1->displayFormat, "");  // tag 2 is not a list text: cleared by the JPY DrCr pass

    // True moves the brackets to the positive side, so a profit and a loss swap their looks.
    SetReportPLFormats("USD", r.report, true);
    EXPECT_EQ(r.amount->displayFormat, "(#,0.00);#,0.00");
    SetReportPLFormats("USD", r.report, false);
    EXPECT_EQ(r.inSub->displayFormat, "#,0.00;(#,0.00)");
    SetReportPLFormats("JPY", r.report, false);  // no family for 0 decimals: the format stays
    EXPECT_EQ(r.inSub->displayFormat, "#,0.00;(#,0.00)");
}

TEST(ReportFormats, FormFormatsFillEmptyFieldFormatsAndReplaceDesignPlaceholders)
{
    FakeCurrencies currencies;
    // A form has no currency of its own here, so its formats follow the base currency's 2
    // decimals.
    currencies.baseDecimals = 2;
    QObject form;
    // Made a child of the form, which is how the dataset can be found from the form and who
    // deletes it.
    auto* dataSet = new platform::db::ClientDataSet(&form);
    auto& rate = dataSet->AddField("RATE", FieldType::Float);
    auto& amount = dataSet->AddField("AMOUNT", FieldType::Currency);
    // A field with a display format of its own keeps it, while its edit format, still empty, is
    // filled with "0.00". The integer field gets neither.
    amount.SetDisplayFormat("#,0.0");
    auto& qty = dataSet->AddField("QTY", FieldType::Integer);

    ReportFixture r;
    // Four design-time formats with three decimals. Each must become the same two-decimal bracket
    // format, including the plain "0.000" and the one with the brackets on the positive side.
    const QStringList placeholders{"$#,0.000;($#,0.000)", "0.000", "#,0.000;(#,0.000)", "(#,0.000);#,0.000"};
    // Fills the first four formats only. The fifth, in the sub-report, keeps "keep" and shows that
    // a format which is no placeholder survives.
    for (int i = 0; i < placeholders.size(); ++i)
        *r.formats()[size_t(i)] = placeholders[i];

    SetFormDisplayFormats(form, {&r.report});

    EXPECT_EQ(rate.DisplayFormat(), "0.00");
    EXPECT_EQ(rate.EditFormat(), "0.00");
    EXPECT_EQ(amount.DisplayFormat(), "#,0.0");
    EXPECT_EQ(amount.EditFormat(), "0.00");
    EXPECT_EQ(qty.DisplayFormat(), "");
    for (int i = 0; i < placeholders.size(); ++i)
        EXPECT_EQ(*r.formats()[size_t(i)], "#,0.00;(#,0.00)") << i;
    EXPECT_EQ(r.inSub->displayFormat, "keep");
}

TEST(TmyDisplayFormatTest, FormatsByDataType)
{
    struct Case { QString format; FieldType type; QVariant value; QString expected; };
    const QDateTime when(QDate(2001, 3, 4), QTime(13, 30, 55));
    // 0.1 + 0.2 is slightly more than 0.3 as a double, but must not show it. 9007199254740993 is
    // 2^53 + 1, which a double cannot hold, so the large integer must not pass through one. In the
    // masks a leading "!" fills from the right, so "42" in five places gets its blanks in front,
    // while without it "12345" leaves the blanks at the end; ">" turns "pm" into "PM".
    for (const Case& c : {
             // A boolean format is the text for true, a semicolon and the text for false. A side
             // that is missing or empty prints nothing, and so does a null value.
             Case{"Yes;No", FieldType::Boolean, true, "Yes"},
             Case{"Yes;No", FieldType::Boolean, false, "No"},
             Case{"OK", FieldType::Boolean, true, "OK"},
             Case{"OK", FieldType::Boolean, false, ""},
             Case{";Not Done", FieldType::Boolean, true, ""},
             Case{"Yes;No", FieldType::Boolean, QVariant(), ""},
             Case{"d-mmm-yy", FieldType::Date, QDate(2001, 3, 4), "4-Mar-01"},
             Case{"d.m.yy h:nn:ss", FieldType::DateTime, when, "4.3.01 13:30:55"},
             Case{"h:nn", FieldType::Time, QTime(9, 5), "9:05"},
             Case{"#,0.00;(#,0.00)", FieldType::Float, -1234.4, "(1,234.40)"},
             Case{"", FieldType::Float, 0.1 + 0.2, "0.3"},
             Case{"", FieldType::LargeInt, qint64(9007199254740993), "9007199254740993"},
             Case{"0.00", FieldType::Integer, 7, "7.00"},
             Case{"", FieldType::Float, QVariant(), ""},
             Case{"!\\(999\\)\\ 000\\-0000;0; ", FieldType::String, "5551234567", "(555) 123-4567"},
             Case{"!99999;0; ", FieldType::String, "42", "   42"},
             Case{"00000\\-9999;0; ", FieldType::String, "12345", "12345-    "},
             Case{"!90:00:00\\ >LL;0; ", FieldType::String, "103055pm", "10:30:55 PM"},
             Case{"", FieldType::String, "plain", "plain"},
             Case{"x", FieldType::Blob, QByteArray("ab"), ""},
         })
        EXPECT_EQ(TmyDisplayFormat::Format(c.format, c.type, c.value), c.expected)
            << c.format.toStdString() << " " << c.value.toString().toStdString();
}

TEST(TmyDisplayFormatTest, ADateWithoutFormatTakesTheInstallationsDateFormat)
{
    // Day 1 and month 2 differ, so swapping them would show.
    const QDateTime evening(QDate(2023, 2, 1), QTime(18, 5, 0));
    const std::pair<const char*, const char*> cases[] = {{"MM-dd-yyyy", "02-01-2023"}, {"dd/MM/yyyy", "01/02/2023"},
                                                         {"dd.MM.yyyy", "01.02.2023"}};
    for (const auto& [installation, shown] : cases) {
        platform::db::SetDateDisplayFormat(QString::fromLatin1(installation));
        EXPECT_EQ(TmyDisplayFormat::Format({}, FieldType::Date, QDate(2023, 2, 1)), shown) << installation;
        // Only the beginning is compared: the date in the installation's format and a space, with
        // the time after it.
        EXPECT_TRUE(TmyDisplayFormat::Format({}, FieldType::DateTime, evening).startsWith(QLatin1String(shown) + ' '))
            << installation;
        EXPECT_EQ(TmyDisplayFormat::Format("d-mmm-yy", FieldType::Date, QDate(2023, 2, 1)), "1-Feb-23")
            << "a format of its own stays";
    }
    // The date format is program-wide, so it is reset here to keep the last case out of other
    // tests.
    platform::db::SetDateDisplayFormat({});
}

TEST(TmyDisplayFormatTest, ListsChoicesAsSampleAndFormat)
{
    QStringList dates, dateTimes, numbers, texts, blobs;
    TmyDisplayFormat::GetDisplayFormats(FieldType::Date, dates);
    TmyDisplayFormat::GetDisplayFormats(FieldType::DateTime, dateTimes);
    TmyDisplayFormat::GetDisplayFormats(FieldType::Currency, numbers);
    TmyDisplayFormat::GetDisplayFormats(FieldType::String, texts);
    TmyDisplayFormat::GetDisplayFormats(FieldType::Blob, blobs);
    ASSERT_EQ(dates.size(), 9);
    // Each choice is a sample, the character with code 1 and the format itself. The samples show 4
    // March 2001, so day, month and year can be told apart.
    EXPECT_EQ(dates[3], QString("4-Mar-01 ") + QChar(1) + "d-mmm-yy");
    EXPECT_EQ(dateTimes.size(), 11);
    // Two choices of its own come first, then the nine date formats in the same order: 2 + 9 = 11.
    EXPECT_EQ(dateTimes.mid(2), dates);
    EXPECT_EQ(numbers.size(), 13);
    // The number sample is negative, -1234.4, so the choice shows its bracket section.
    EXPECT_EQ(numbers[7], QString("($1,234.40)") + QChar(1) + "$#,0.00;($#,0.00)");
    // Masks have a name in place of a sample.
    EXPECT_EQ(texts[0], QString("Phone") + QChar(1) + "!\\(999\\)\\ 000\\-0000;0; ");
    EXPECT_TRUE(blobs.isEmpty());
}

} // namespace
