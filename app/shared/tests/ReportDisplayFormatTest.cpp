// Reports print their values through the program's display formats once they are registered.
#include "app/shared/ReportFormats.h"

#include "app/shared/tests/QStringPrinter.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/TextComponents.h"

#include <gtest/gtest.h>

namespace {

// Per record: a boolean under "Y;N", a date under "dd-mmm-yy" and a number under "#,0.00".
QStringList printedTexts()
{
    // Static because the report is handed a pointer to it, and because each call then prints the
    // same two records.
    static report::TablePipeline rows({"CLEARED", "ETA", "WEIGHT"},
                                      {{true, QDate(2001, 3, 4), 1234.5}, {false, QDate(2024, 12, 31), 0.125}});
    report::Report report;
    report::ReportLayout& layout = report.layout();
    layout.pipeline = "Rows";
    layout.detail.heightMm = 6;
    const std::pair<const char*, const char*> fields[] = {{"CLEARED", "Y;N"}, {"ETA", "dd-mmm-yy"}, {"WEIGHT", "#,0.00"}};
    // Each text is 40 mm wide and starts 50 mm after the one before, so the three columns of a
    // record never overlap.
    double left = 0;
    for (const auto& [field, format] : fields) {
        auto& text = layout.detail.add<report::DBTextComponent>(field, QRectF(left, 0, 40, 5));
        text.data = {"", field};
        text.displayFormat = format;
        left += 50;
    }
    report.setPipeline("Rows", &rows);
    // Two records of three fields fit on the first page, which gives six texts, record by record.
    return report.render().pageTexts(0);
}

} // namespace

TEST(ReportDisplayFormat, RegisteredFormatsPrintTheProgramsTexts)
{
    // The output before registration is kept as the baseline for the last check.
    const QStringList engine = printedTexts();
    EXPECT_EQ(engine.mid(0, 2), (QStringList{"true", "04-Mar-01"})) << "the engine alone knows no boolean formats";
    {
        // The returned object holds the registration and ends it when destroyed, so it needs a
        // name: an unnamed result would be gone before the next line prints.
        const auto registration = RegisterReportDisplayFormat();
        // 0.125 is exact in binary, so "0.13" shows that a half is rounded up, away from zero.
        EXPECT_EQ(printedTexts(), (QStringList{"Y", "04-Mar-01", "1,234.50", "N", "31-Dec-24", "0.13"}));
    }
    EXPECT_EQ(printedTexts(), engine) << "unregistered at the end of the scope";
}
