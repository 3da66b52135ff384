/*
 * Checks the workbook editor on a small book that openpyxl builds, then reads the edited bytes
 * back by two routes. A second script has openpyxl report formulas, formats, merges and the
 * calculation mark as JSON, and the project's own readWorkbook gives the cell values. In the end
 * the zip parts of the original and the edited book are compared, so that an edit may touch
 * nothing but the sheets it was asked to change and the workbook part. The second test does the
 * same comparison after refused calls.
 */
#include "PythonFixture.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/WorkbookEdit.h"
#include "platform/xlsx/ZipPackage.h"

#include <QBuffer>
#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xlsx;

namespace {

// A box sheet as a return workbook has it: a heading, dated rows, a total under them and a line
// that reads the total, a merged note; a second sheet that nothing changes, and an empty third.
const char* kMakeBook = R"PY(
import sys, datetime, openpyxl
from openpyxl.styles import Font
wb = openpyxl.Workbook()
ws = wb.active
ws.title = "Box"
ws["A1"] = "No"; ws["B1"] = "Date"; ws["G1"] = "Amount"
for r, (no, amount) in enumerate([(1, 10.5), (2, 20.25)], start=2):
    ws.cell(r, 1, no)
    ws.cell(r, 2, datetime.date(2023, 5, r))
    ws.cell(r, 2).number_format = "dd/mm/yyyy"
    ws.cell(r, 7, amount)
    ws.cell(r, 7).font = Font(bold=True)
ws["A4"] = "Total"; ws["G4"] = "=SUM(G2:G3)"
ws["A5"] = "Twice"; ws["G5"] = "=G4*2+Box!G4"; ws["H5"] = '="G4"&G2'
ws["A6"] = "Note"; ws.merge_cells("A6:B6")
wb.create_sheet("Other")["A1"] = "=Box!G4"
wb.create_sheet("Empty")
wb.save(sys.argv[1])
shared_strings(sys.argv[1])
)PY";

// Loaded without data_only, openpyxl gives formulas as their text and not as results, so the test
// can compare how references were rewritten. The isoformat() call also demands that B3 is a real
// date: on plain text the script fails, and with it the test.
const char* kDescribe = R"PY(
import sys, json, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Box"]
print(json.dumps({
    "g5": ws["G5"].value, "g6": ws["G6"].value, "h6": ws["H6"].value, "a5": ws["A5"].value,
    "b3": ws["B3"].value.isoformat(), "b3format": ws["B3"].number_format, "g3bold": bool(ws["G3"].font.b),
    "merged": [str(r) for r in ws.merged_cells.ranges], "dimension": ws.dimensions,
    "other": wb["Other"]["A1"].value, "empty": wb["Empty"]["C2"].value,
    "fullCalc": bool(wb.calculation.fullCalcOnLoad),
}))
)PY";

// QBuffer works on a QByteArray it may change, hence the local copy, which has to outlive the
// buffer reading from it.
ZipPackage packageOf(const QByteArray& bytes)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    return ZipPackage::read(buffer, QStringLiteral("test"));
}

// A file that cannot be opened marks the test as failed but does not stop it; the caller then goes
// on with empty bytes.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

} // namespace

TEST(WorkbookEdit, InsertedRowsMoveTheRowsBelowWithTheirFormulasAndTheRestStaysAsItWas)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("book.xlsx");
    xlsxtest::runPython(kMakeBook, {source});
    const QByteArray original = readAll(source);

    WorkbookEdit book(original);
    EXPECT_EQ(book.sheetCount(), 3);
    EXPECT_EQ(book.lastUsedRow(0), 5);
    EXPECT_EQ(book.lastUsedRow(2), -1);
    // Rows count from zero, so index 2 is spreadsheet row 3. The row with 20.25 moves from 3 to 4,
    // the total from 4 to 5, the line reading it from 5 to 6 and the note from 6 to 7.
    book.insertRow(0, 2);  // above the second dated row
    EXPECT_EQ(book.lastUsedRow(0), 6);
    book.setCell(0, 2, 0, 3);
    book.setCell(0, 2, 1, QDate(2023, 6, 30));
    book.setCell(0, 2, 6, 5.0005);
    book.setCell(0, 1, 0, QStringLiteral("A & <b>"));  // written over, style kept
    // The sheet without a single cell has to grow its first row and cell here; index 1, 2 is C2.
    book.setCell(2, 1, 2, QStringLiteral("first"));
    const QByteArray edited = book.bytes();
    const QString out = dir.filePath("edited.xlsx");
    QFile file(out);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(edited);
    file.close();

    const QJsonObject d = QJsonDocument::fromJson(xlsxtest::runPython(kDescribe, {out}).toUtf8()).object();
    // The inserted row takes the place of row 3, so the range's end moves from G3 to G4 while its
    // start, above the insertion, stays at G2.
    EXPECT_EQ(d["g5"].toString(), "=SUM(G2:G4)") << "the total's range takes the row inserted inside it";
    EXPECT_EQ(d["g6"].toString(), "=G5*2+Box!G4") << "references into a sheet by name are left as written";
    EXPECT_EQ(d["h6"].toString(), "=\"G4\"&G2") << "quoted text is not a reference";
    EXPECT_EQ(d["a5"].toString(), "Total");
    EXPECT_EQ(d["b3"].toString(), "2023-06-30T00:00:00") << "the new row takes the date format of the row above";
    EXPECT_EQ(d["b3format"].toString(), "dd/mm/yyyy");
    EXPECT_TRUE(d["g3bold"].toBool());
    EXPECT_EQ(d["merged"].toArray(), QJsonArray({"A7:B7"}));
    // Column H comes from the quoted formula in H5, now H6, and row 7 from the note that was in
    // row 6.
    EXPECT_EQ(d["dimension"].toString(), "A1:H7");
    EXPECT_EQ(d["empty"].toString(), "first");
    EXPECT_TRUE(d["fullCalc"].toBool());

    const Workbook read = readWorkbook(out);
    const Sheet& box = read.sheets.at(0);
    EXPECT_EQ(box.value(1, 0).toString(), "A & <b>");
    EXPECT_EQ(box.value(2, 0).toDouble(), 3);
    EXPECT_EQ(box.value(2, 1).toDate(), QDate(2023, 6, 30));
    EXPECT_DOUBLE_EQ(box.value(2, 6).toDouble(), 5.0005);
    EXPECT_EQ(box.value(3, 1).toDate(), QDate(2023, 5, 3)) << "the row below moved down whole";
    EXPECT_DOUBLE_EQ(box.value(3, 6).toDouble(), 20.25);

    // Every part but the changed sheets and the workbook's calculation mark goes out as it came.
    const ZipPackage before = packageOf(original);
    const ZipPackage after = packageOf(edited);
    ASSERT_EQ(before.parts.size(), after.parts.size());
    for (const auto& [name, data] : before.parts) {
        // Sheet1 is Box and sheet3 is Empty, the two written to. Sheet2 is not skipped, so its
        // formula =Box!G4 must come out byte for byte the same.
        if (name == "xl/worksheets/sheet1.xml" || name == "xl/worksheets/sheet3.xml" || name == "xl/workbook.xml")
            continue;
        // Stops the test before the next line would follow a null pointer.
        ASSERT_NE(after.part(name), nullptr) << name.toStdString();
        EXPECT_EQ(*after.part(name), data) << name.toStdString();
    }
}

TEST(WorkbookEdit, RefusesWhatIsNotThereAndLeavesAnUnchangedWorkbookWhole)
{
    QTemporaryDir dir;
    const QString source = dir.filePath("book.xlsx");
    xlsxtest::runPython(kMakeBook, {source});
    const QByteArray original = readAll(source);
    WorkbookEdit book(original);
    // Three sheets have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_THROW(book.setCell(3, 0, 0, 1), std::runtime_error);
    EXPECT_THROW(book.setCell(0, -1, 0, 1), std::runtime_error);
    EXPECT_THROW(book.insertRow(-1, 0), std::runtime_error);
    EXPECT_THROW(WorkbookEdit(QByteArray("not a workbook")), std::runtime_error);
    // This book has been through the refused calls above, so equal parts show that a refusal
    // leaves no half-made change or calculation mark behind.
    const ZipPackage before = packageOf(original);
    const ZipPackage after = packageOf(book.bytes());
    ASSERT_EQ(before.parts.size(), after.parts.size());
    for (const auto& [name, data] : before.parts)
        EXPECT_EQ(*after.part(name), data) << name.toStdString();
}
