// The program's display-format rules reach every data-bound text, variable and crosstab cell,
// and the engine's own formatting is back once they are removed.
#include "ReportFixtures.h"

#include "platform/report/Crosstab.h"
#include "platform/report/TextComponents.h"
#include "platform/report/ValueFormatter.h"

#include <gtest/gtest.h>

using namespace report;
using platform::db::FieldType;

namespace {

// One row printed by a data text per field, a total and a crosstab, all under formats.
QStringList printedTexts()
{
    // The same single row serves every call, so a difference between two printouts can only come
    // from the installed formatter.
    static TablePipeline rows({"DONE", "DUE", "QTY", "BRANCH", "MONTH"},
                              {{true, QDate(2001, 3, 4), 2, "DXB", "Mar"}});
    Report report;
    ReportLayout& layout = report.layout();
    layout.pipeline = "Rows";
    layout.detail.heightMm = 40;
    // The name serves as both the component's name and the field it prints.
    auto field = [&](const QString& name, double top, const QString& format) {
        auto& text = layout.detail.add<DBTextComponent>(name, QRectF(0, top, 60, 5));
        text.data = {"", name};
        text.displayFormat = format;
    };
    field("DONE", 0, "Y;N");
    field("DUE", 5, "dd-mmm-yy");
    auto& total = layout.detail.add<VariableComponent>("Total", QRectF(0, 10, 60, 5));
    total.data = {"", "QTY"};
    total.displayFormat = "0.0";
    total.alignment = Qt::AlignLeft;
    auto& cross = layout.detail.add<CrosstabComponent>("Cross", QRectF(0, 20, 100, 5));
    cross.rowField = "BRANCH";
    cross.columnField = "MONTH";
    cross.valueField = "QTY";
    cross.displayFormat = "#,0";
    // Without totals the crosstab prints four texts: the corner, one column heading, one row
    // heading and one cell.
    cross.rowTotals = cross.columnTotals = false;
    report.setPipeline("Rows", &rows);
    // The texts come in the order of the components: the two fields, the total, then the
    // crosstab's four.
    return report.render().pageTexts(0);
}

} // namespace

TEST(ValueFormatter, TheInstalledFormatterFormatsEveryBoundValue)
{
    const QStringList engine = printedTexts();
    // The engine's own rules: the date pattern turns 4 March 2001 into 04-Mar-01 and "0.0" turns
    // the total 2 into 2.0, while the boolean prints as true despite its "Y;N" format.
    EXPECT_EQ(engine, (QStringList{"true", "04-Mar-01", "2.0", "", "Mar", "DXB", "2"}));

    {
        // The formatter is in force as long as this object lives, hence the inner block. It
        // returns its three arguments joined by bars, so each printed text shows which format,
        // type and value reached it.
        const ValueFormatterScope program([](const QString& format, FieldType type, const QVariant& value) {
            return QStringLiteral("%1|%2|%3").arg(format).arg(int(type)).arg(value.toString());
        });
        const QStringList texts = printedTexts();
        auto typed = [](const QString& format, FieldType type, const QString& value) {
            return QStringLiteral("%1|%2|%3").arg(format).arg(int(type)).arg(value);
        };
        // The total and the crosstab cell arrive as LargeInt although the row holds a plain int.
        // The headings pass through the formatter too, as strings with an empty format, but the
        // blank corner does not.
        EXPECT_EQ(texts, (QStringList{typed("Y;N", FieldType::Boolean, "true"), typed("dd-mmm-yy", FieldType::Date, "2001-03-04"),
                                      typed("0.0", FieldType::LargeInt, "2"), "", typed("", FieldType::String, "Mar"),
                                      typed("", FieldType::String, "DXB"), typed("#,0", FieldType::LargeInt, "2")}));
    }
    EXPECT_EQ(printedTexts(), engine) << "the engine's own formatting is back after the scope";
}

TEST(ValueFormatter, FieldTypesOfPipelineValues)
{
    // The integer widths are told apart: short, int and qint64 each have their own field type, and
    // an invalid QVariant maps to Unknown.
    struct Case { QVariant value; FieldType type; };
    const Case cases[] = {
        {true, FieldType::Boolean}, {QDate(2024, 1, 2), FieldType::Date}, {QTime(1, 2), FieldType::Time},
        {QDateTime(QDate(2024, 1, 2), QTime(1, 2)), FieldType::DateTime}, {QVariant::fromValue(short(1)), FieldType::SmallInt},
        {1, FieldType::Integer}, {qint64(1), FieldType::LargeInt}, {1.5, FieldType::Float},
        {QStringLiteral("x"), FieldType::String}, {QByteArray("x"), FieldType::Blob}, {QVariant(), FieldType::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fieldTypeOf(c.value), c.type) << c.value.typeName();
}
