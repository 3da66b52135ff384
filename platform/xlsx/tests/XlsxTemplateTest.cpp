/*
 * Checks that tags of the form <#Name> in an xlsx template are replaced by values while the rest
 * of the book stays as designed. openpyxl makes the template, fillTemplateToFile or fillTemplate
 * fills it from a map of names to values, and the result is read back by openpyxl, by readWorkbook
 * or by both. The first test is about styles, formulas and layout around a date, the second about
 * the cell type each kind of value ends up with.
 */
#include "PythonFixture.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsxTemplate.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xlsx;

namespace {

// The same tag stands in three settings: alone in a cell with a date format (A2), inside a longer
// text kept as an inline string (A3), and alone in a cell without a date format on another sheet.
// <#Unknown> is a tag for which the test gives no value.
const char* kMakeTemplate = R"PY(
import sys, openpyxl
from openpyxl.styles import Font, PatternFill, Alignment
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Return"
ws["A1"] = "Tax Return"
ws["A1"].font = Font(bold=True, size=14, color="FF0000FF")
ws["A1"].fill = PatternFill("solid", fgColor="FFFFFF00")
ws["A2"] = "<#Date>"
ws["A2"].number_format = "dd-mmm-yyyy"
ws["A2"].font = Font(italic=True)
ws["A2"].alignment = Alignment(horizontal="right")
ws["B2"] = "=YEAR(A2)"
ws["A3"] = "Printed on <#Date> & kept"
ws["A4"] = "<#Unknown>"
ws["A5"] = "Keep"
ws.merge_cells("A5:B5")
ws.column_dimensions["A"].width = 30
wb.create_sheet("Notes")["A1"] = "<#Date>"
wb.save(sys.argv[1])
shared_strings(sys.argv[1], keep=["A3"])
)PY";

// The isoformat() call works on a date but not on text, so a tag left in A2, or a date written as
// text, makes the script fail and the test with it.
const char* kDescribe = R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Return"]
a1, a2 = ws["A1"], ws["A2"]
print(json.dumps({
    "a1": a1.value, "a1bold": a1.font.b, "a1size": a1.font.sz, "a1color": a1.font.color.rgb,
    "a1fill": a1.fill.fgColor.rgb,
    "a2": a2.value.isoformat(), "a2format": a2.number_format, "a2italic": a2.font.i,
    "a2align": a2.alignment.horizontal,
    "b2": ws["B2"].value, "a3": ws["A3"].value, "a4": ws["A4"].value,
    "merged": [str(r) for r in ws.merged_cells.ranges], "widthA": ws.column_dimensions["A"].width,
    "notes": wb["Notes"]["A1"].value,
    "fullCalc": bool(wb.calculation.fullCalcOnLoad),
}))
)PY";

} // namespace

TEST(XlsxTemplate, FilledTemplateKeepsItsStylesAndTakesTheValues)
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath("return.xlsx");
    xlsxtest::runPython(kMakeTemplate, {templatePath});
    QFile in(templatePath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray templateBytes = in.readAll();

    const QString outPath = dir.filePath("filled.xlsx");
    const QDateTime when(QDate(2025, 3, 15), QTime(10, 30));
    // Date is the one name given, so <#Unknown> finds no value and has to stay in A4 as it was
    // written.
    fillTemplateToFile(templateBytes, {{"Date", when}}, outPath);

    const QJsonObject filled = QJsonDocument::fromJson(xlsxtest::runPython(kDescribe, {outPath}).toUtf8()).object();
    EXPECT_EQ(filled["a1"].toString(), "Tax Return");
    EXPECT_TRUE(filled["a1bold"].toBool());
    EXPECT_EQ(filled["a1size"].toDouble(), 14);
    EXPECT_EQ(filled["a1color"].toString(), "FF0000FF");
    EXPECT_EQ(filled["a1fill"].toString(), "FFFFFF00");
    EXPECT_EQ(filled["a2"].toString(), "2025-03-15T10:30:00");  // a date, no longer text
    EXPECT_EQ(filled["a2format"].toString(), "dd-mmm-yyyy");
    EXPECT_TRUE(filled["a2italic"].toBool());
    EXPECT_EQ(filled["a2align"].toString(), "right");
    EXPECT_EQ(filled["b2"].toString(), "=YEAR(A2)");
    EXPECT_TRUE(filled["fullCalc"].toBool());  // the formula reads the new date when opened
    // Inside a longer text the value cannot have a cell type or format of its own, so it is
    // written out as day, month, year and time. The ampersand also has to survive the rewriting of
    // the XML.
    EXPECT_EQ(filled["a3"].toString(), "Printed on 15/03/2025 10:30 & kept");
    EXPECT_EQ(filled["a4"].toString(), "<#Unknown>");
    // Merges and column widths are stored outside the cells, so they would be lost if the sheet
    // were rebuilt from its cells alone.
    EXPECT_EQ(filled["merged"].toVariant().toStringList(), QStringList{"A5:B5"});
    EXPECT_EQ(filled["widthA"].toDouble(), 30);
    // A cell the template gave no date format shows the serial number, as the program would.
    EXPECT_DOUBLE_EQ(filled["notes"].toDouble(), serialFromDate(when));

    // Our own reader sees the same, and the template itself is untouched.
    const Workbook book = readWorkbook(outPath);
    // The date format of A2 makes the reader return a date and time here and not the bare serial
    // number.
    EXPECT_EQ(book.sheets[0].value(1, 0), QVariant(when));
    // The template is read again from disk: filling works on the bytes passed in and writes to
    // another path.
    EXPECT_EQ(readWorkbook(templatePath).sheets[0].value(1, 0), QVariant("<#Date>"));
}

TEST(XlsxTemplate, ValuesOfEachTypeTakeTheirCellType)
{
    QTemporaryDir dir;
    const QString templatePath = dir.filePath("types.xlsx");
    // This script does not call shared_strings, so the tags stay inline strings; the test above
    // has most of its tags in the shared table. Row 1 gets Text, row 2 Amount and so on down to
    // Nothing in row 5.
    xlsxtest::runPython(R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
ws = wb.active
for i, name in enumerate(["Text", "Amount", "Flag", "Day", "Nothing"], start=1):
    ws.cell(row=i, column=1, value="<#%s>" % name)
wb.save(sys.argv[1])
)PY",
                        {templatePath});
    QFile in(templatePath);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Hands the filled book back as bytes, which the test itself writes to a file, since
    // readWorkbook takes a path.
    const QByteArray filled = fillTemplate(in.readAll(), {{"Text", "Fish & <Chips>"},
                                                          {"Amount", 1234.5},
                                                          {"Flag", true},
                                                          {"Day", QDate(2025, 1, 31)},
                                                          {"Nothing", QVariant()}});
    const QString outPath = dir.filePath("out.xlsx");
    QFile out(outPath);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(filled);
    out.close();
    // The sheet is copied out, because the workbook it belongs to is a temporary that is gone at
    // the end of this statement.
    const Sheet sheet = readWorkbook(outPath).sheets[0];
    // &, < and > have a meaning in XML; they come back unchanged only if they were escaped on
    // writing.
    EXPECT_EQ(sheet.value(0, 0), QVariant("Fish & <Chips>"));
    EXPECT_EQ(sheet.value(1, 0), QVariant(1234.5));
    EXPECT_EQ(sheet.value(2, 0), QVariant(true));
    // The template gave the cell no date format: the serial number is what the cell shows.
    EXPECT_EQ(sheet.value(3, 0), QVariant(serialFromDate(QDate(2025, 1, 31).startOfDay())));
    // A name given with an empty value clears the cell, unlike a name that is not given, whose tag
    // stays.
    EXPECT_TRUE(sheet.value(4, 0).isNull());
    EXPECT_THROW(fillTemplate("not a workbook", {}), std::runtime_error);
}
