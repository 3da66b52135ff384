/*
 * Checks the readers behind readWorkbook from both sides: an xlsx file made by openpyxl and then
 * altered in its XML, and an old-format file made by the project's own XlsWorkbook. Both arrive as
 * the same Workbook of sheets, whose cells are compared by value and by type. Further tests cover
 * files that must be refused, and the two helpers that dates rest on: the conversion of serial day
 * numbers and the decision whether a number format means a date.
 */
#include "PythonFixture.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/XlsWorkbook.h"
#include "platform/xlsx/XlsxReader.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xlsx;

namespace {

// A workbook as a spreadsheet program writes it: shared strings, numbers, a date, a date and
// time, a boolean, an empty cell between filled ones, a merged range, a second sheet, and one
// cell kept as a rich inline string with a phonetic reading.
const char* kMakeWorkbook = R"PY(
import sys, datetime, openpyxl
path = sys.argv[1]
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Lines"
ws.append(["A/c Code", "Name", "Narration", "Dept", "Job", "Amount"])
ws["A2"] = "1001"
ws["C2"] = "Rent for March"
ws["D2"] = datetime.date(2025, 3, 15)
ws["D2"].number_format = "dd/mm/yyyy"
ws["E2"] = datetime.datetime(2025, 3, 15, 13, 30)
ws["F2"] = -250.5
ws["G2"] = True
ws["H2"] = "PLACEHOLDER"
ws["A3"] = 1002
ws["F3"] = 250
ws["D3"] = 45000
ws["D3"].number_format = '[$-409]d"th of "mmm yy'
ws["E3"] = 0.5
ws["E3"].number_format = '0.00" days"'
ws.merge_cells("A5:C6")
ws["A5"] = "Merged heading"
wb.create_sheet("Second")["B2"] = "on the second sheet"
wb.save(path)
shared_strings(path, keep=["H2"])
with zipfile.ZipFile(path) as z:
    parts = {n: z.read(n) for n in z.namelist()}
sheet = parts["xl/worksheets/sheet1.xml"].decode()
sheet, n = re.subn(r'<c r="H2" t="inlineStr"><is><t>PLACEHOLDER</t></is></c>',
                   '<c r="H2" t="inlineStr"><is><r><t>Rich </t></r><r><t xml:space="preserve">text</t></r>'
                   '<rPh sb="0" eb="1"><t>reading</t></rPh></is></c>', sheet)
assert n == 1, sheet
parts["xl/worksheets/sheet1.xml"] = sheet.encode()
with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
    for name, data in parts.items():
        z.writestr(name, data)
)PY";

} // namespace

// The script replaces the placeholder in H2 with two rich text runs and a phonetic reading. The
// reader must join the runs to "Rich text" and leave the reading out.
TEST(WorkbookRead, XlsxWrittenByAnotherProgramReadsBackCellByCell)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lines.xlsx");
    xlsxtest::runPython(kMakeWorkbook, {path});
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 2u);
    const Sheet& lines = book.sheets[0];
    EXPECT_EQ(lines.name, "Lines");
    // Sheets are found by name whatever the case of the letters; the assertion also guards the
    // pointer used on the next line.
    ASSERT_NE(book.sheet("second"), nullptr);
    EXPECT_EQ(book.sheet("Second")->value(1, 1), QVariant("on the second sheet"));

    // The value's type is part of the expectation: 1001 typed as text is a string, 1002 typed as a
    // number is a double, and a default QVariant stands for an empty cell.
    struct Expected {
        const char* ref;
        QVariant value;
    };
    // D3 holds the bare number 45000, which is 731 days before 45731 (15 March 2025) and so gives
    // 15 March 2023. Its format alone makes it a date.
    const std::vector<Expected> cells = {
        {"A1", "A/c Code"},
        {"F1", "Amount"},
        {"A2", "1001"},  // a code typed as text stays text
        {"B2", QVariant()},  // the empty cell between filled ones
        {"C2", "Rent for March"},
        {"D2", QDate(2025, 3, 15)},
        {"E2", QDateTime(QDate(2025, 3, 15), QTime(13, 30))},
        {"F2", -250.5},
        {"G2", true},
        {"H2", "Rich text"},
        {"A3", 1002.0},
        {"F3", 250.0},
        {"D3", QDate(2023, 3, 15)},  // a custom date format with quoted text and a locale
        {"E3", 0.5},                 // quoted "days" is text, not a date format
        {"A5", "Merged heading"},
        {"B5", QVariant()},
        {"Z99", QVariant()},
    };
    for (const Expected& cell : cells) {
        // Names the cell in the failure message, since the checks in the loop share the same
        // source lines.
        SCOPED_TRACE(cell.ref);
        int row = 0, column = 0;
        // Turns a reference into indexes from zero: A2 becomes row 1, column 0.
        ASSERT_TRUE(parseCellRef(cell.ref, row, column));
        const QVariant value = lines.value(row, column);
        // Compared apart from the value, because QVariant's == converts between numeric types: an
        // int 1002 would equal the double 1002.0.
        EXPECT_EQ(value.metaType(), cell.value.metaType());
        EXPECT_EQ(value, cell.value);
    }
    ASSERT_EQ(lines.merges.size(), 1u);
    const CellRange& merged = lines.merges[0];
    EXPECT_EQ(cellRef(merged.firstRow, merged.firstColumn) + ":" + cellRef(merged.lastRow, merged.lastColumn), "A5:C6");
    // value() finds nothing in a covered cell, as B5 shows above; shownValue() goes to the range's
    // top left cell, A5, for its text.
    EXPECT_EQ(lines.shownValue(5, 2), QVariant("Merged heading"));  // C6, inside the range
    // No text lies below row 5; the merged range A5:C6 is what reaches row 6. The eighth column is
    // H, filled in row 2.
    EXPECT_EQ(lines.rowCount(), 6);
    EXPECT_EQ(lines.columnCount(), 8);
}

TEST(WorkbookRead, OldFormatWorkbookIsReadThroughFreeXL)
{
    QTemporaryDir dir;
    // The ending is in capitals on purpose of the check: such a name must be read as well.
    const QString path = dir.filePath("old.XLS");
    {
        XlsWorkbook book;
        XlsSheet& sheet = book.addSheet("Data");
        sheet.writeString(0, 0, "Code");
        sheet.writeNumber(1, 0, 12.25, "0.00");
        // An invalid QTime makes QDateTime take midnight, and a date at midnight is expected back
        // as a plain QDate.
        sheet.writeDate(1, 1, QDateTime(QDate(2025, 3, 15), QTime()));
        sheet.writeString(2, 2, "last");
        book.addSheet("Empty");
        book.save(path);
    }
    const Workbook book = readWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 2u);
    const Sheet& data = book.sheets[0];
    EXPECT_EQ(data.name, "Data");
    EXPECT_EQ(data.value(0, 0), QVariant("Code"));
    EXPECT_EQ(data.value(1, 0), QVariant(12.25));
    EXPECT_EQ(data.value(1, 1), QVariant(QDate(2025, 3, 15)));
    EXPECT_TRUE(data.value(0, 1).isNull());
    EXPECT_EQ(data.value(2, 2), QVariant("last"));
    EXPECT_EQ(book.sheets[1].name, "Empty");
    // A sheet without cells still counts as a sheet and keeps its name and its place in the order.
    EXPECT_TRUE(book.sheets[1].cells.empty());
}

TEST(WorkbookRead, FilesThatAreNoWorkbookAreRefusedWithTheirName)
{
    QTemporaryDir dir;
    const QString text = dir.filePath("notes.xlsx");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just some text");
    file.close();
    // One path exists but holds no zip archive, the other does not exist; both must end in an
    // error that carries the path.
    for (const QString& path : {text, dir.filePath("missing.xlsx")}) {
        try {
            readWorkbook(path);
            // Reached when readWorkbook returns normally, which would otherwise let the test pass
            // without a check.
            ADD_FAILURE() << "no error for " << path.toStdString();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(path)) << e.what();
        }
    }
}

TEST(WorkbookRead, SerialDaysAndDateFormats)
{
    EXPECT_EQ(dateFromSerial(45731), QVariant(QDate(2025, 3, 15)));
    EXPECT_EQ(dateFromSerial(1), QVariant(QDate(1900, 1, 1)));
    // The 1900 day count includes a 29 February 1900 that never existed: 59 is 28 February, 60 the
    // phantom day and 61 is 1 March. Dates up to February thus need another offset than later
    // ones.
    EXPECT_EQ(dateFromSerial(61), QVariant(QDate(1900, 3, 1)));
    // The flag selects the day count that starts in 1904, which runs 1462 days behind: 45731 -
    // 1462 = 44269.
    EXPECT_EQ(dateFromSerial(44269, true), QVariant(QDate(2025, 3, 15)));
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    EXPECT_EQ(dateFromSerial(45731.75), QVariant(QDateTime(QDate(2025, 3, 15), QTime(18, 0))));
    // There and back again on both sides of the phantom day, where a wrong offset would show as
    // one day's difference.
    for (const QDate date : {QDate(1900, 1, 1), QDate(1900, 2, 28), QDate(1900, 3, 1), QDate(2025, 3, 15)})
        EXPECT_EQ(dateFromSerial(serialFromDate(date.startOfDay())), QVariant(date)) << date.toString().toStdString();
    // The elapsed hours in [h] count as time although brackets elsewhere hold colours or locales.
    for (const char* code : {"dd/mm/yyyy", "mmm-yy", "h:mm AM/PM", "[h]:mm", "[$-409]d-mmm"})
        EXPECT_TRUE(isDateFormatCode(code)) << code;
    // Letters that look like date parts do not count inside quotes (days), in a colour's brackets
    // (the d of Red) or after a backslash (\d).
    for (const char* code : {"General", "#,##0.00", "0.00\" days\"", "[Red]0.00", "0.00E+00", "\\d0", "@"})
        EXPECT_FALSE(isDateFormatCode(code)) << code;
}
