// The tax report and the tax return screens in the whole program: opened from their form
// numbers, the register built from vouchers saved by the voucher save, printed, and the return
// workbooks stored, filled and written.
#include "PythonFixture.h"
#include "ScreenVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/TAXReturn.h"
#include "accounts/statements/TaxRpt.h"
#include "accounts/statements/TaxTemplates.h"
#include "accounts/statements/WorkbookView.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/xlsx/Workbook.h"
#include "platform/xlsx/WorkbookEdit.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testkit::ProgramSession;

// Builds a Cover sheet followed by Box1, Box2 and so on, so the sheet at index n is box n. With
// the argument 15 that means Cover and Box1 to Box14. "Total" in row 3 leaves a single free row
// under the title in row 1, so a box with two filled rows has to push its totals down.
const char* kMakeReturn = R"PY(
import sys, openpyxl
wb = openpyxl.Workbook()
wb.active.title = "Cover"
wb.active["A1"] = "<#Date>"
wb.active["A1"].number_format = "dd/mm/yyyy"
for n in range(1, int(sys.argv[2])):
    ws = wb.create_sheet("Box%d" % n)
    ws["A1"] = "Box %d" % n
    ws["A3"] = "Total"
    ws["A4"] = "Net"
wb.save(sys.argv[1])
)PY";

// The count includes the cover. A folder named in the file name must exist already, since the
// script does not create it.
QString makeWorkbook(const QTemporaryDir& dir, const QString& name, int sheets)
{
    const QString path = dir.filePath(name);
    xlsxtest::runPython(kMakeReturn, {path, QString::number(sheets)});
    return path;
}

// The next file dialog picks this file; an empty name cancels it.
void chooseFile(ProgramSession& program, const QString& path, QString* offered = nullptr)
{
    // Must be called before the click that opens the dialog, because that click does not return
    // until the dialog is closed. The path is copied into the handler, while the string behind
    // offered has to live until the dialog has run.
    program.answers().handleModal([path, offered](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        // Read before selectFile below replaces the name the screen proposed. value(0) gives an
        // empty string when nothing is selected.
        if (offered)
            *offered = chooser.selectedFiles().value(0);
        if (path.isEmpty()) {
            static_cast<QDialog&>(chooser).reject();
            return;
        }
        chooser.selectFile(path);
        // QFileDialog makes accept protected, so it is called through QDialog, where it is public.
        // The call is virtual and still runs the file dialog's own version.
        static_cast<QDialog&>(chooser).accept();
    });
}

// Returns null when the form number opens a screen of another type. The message check does not
// stop the test, so the caller must assert on the pointer before using it.
TTaxRptForm* openTaxReport(ProgramSession& program)
{
    const ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), 331, QStringLiteral("Tax Report"));
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    return qobject_cast<TTaxRptForm*>(opened.screen);
}

// What an action showed besides the file choosers.
QStringList messages(QStringList shown)
{
    shown.removeAll(QStringLiteral("Open"));
    shown.removeAll(QStringLiteral("Save As"));
    return shown;
}

// An empty result means the action ran without a question or an error, which is how the quiet
// steps below are checked.
QStringList act(ProgramSession& program, const std::function<void()>& action)
{
    return messages(program.runAsUserAction(action));
}

// Counts the rows in the table itself, so a screen that merely changed its own list would not
// pass.
int templateCount(const QSqlDatabase& db)
{
    return platform::db::selectValue(db, QStringLiteral("SELECT COUNT(*) FROM XLTEMPLATE")).toInt();
}

} // namespace

// One long session in which the steps build on each other: the vouchers feed the register and the
// fill, and the template left over from the lookup steps is the one later kept, filled and
// deleted.
TEST(TaxReportScreen, TheRegisterPrintsAndFillsAndWritesTheReturnWorkbook)
{
    ProgramSession program(CompanyWithCustomer(QStringLiteral("TRN-100")));
    ASSERT_TRUE(program.signedIn());
    QTemporaryDir dir;
    // Tax is switched on just while the vouchers are saved. With inclusive set to N the expected
    // tax is 10% on top of the line amount: 250 gives 25 and 40 gives 4.
    gvTaxEnabled = true;
    gvTaxInclusive = QStringLiteral("N");
    const QString customer = QStringLiteral("12010001");
    ASSERT_NO_FATAL_FAILURE(saveVoucher(1, customer, QDate(2023, 5, 4), {{"41010001", "C", 10.005, "VAT"}}));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(1, customer, QDate(2023, 5, 6), {{"41010001", "C", 250, "VAT"}}));
    ASSERT_NO_FATAL_FAILURE(saveVoucher(2, "12030003", QDate(2023, 5, 8), {{"52010001", "D", 40, "VAT"}}));
    gvTaxEnabled = false;

    TTaxRptForm* screen = openTaxReport(program);
    ASSERT_NE(screen, nullptr);
    // The year has ended: the whole working range.
    EXPECT_EQ(screen->gbPeriod->deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->gbPeriod->deTo->date(), QDate(2023, 12, 31));
    // Print and the page at index 1 are held back until the register has been run; the same two
    // checks are reversed after the click.
    EXPECT_FALSE(screen->btnPrint->isEnabled());
    EXPECT_FALSE(screen->pcMain->isTabVisible(1));
    EXPECT_TRUE(act(program, [screen] { screen->cxbtnExecute->click(); }).isEmpty());
    EXPECT_EQ(screen->cdsVatReport.RecordCount(), 3);
    // The two kinds of register are told apart by a column: ACCOUNT1 here, NON_TAXABLE in the
    // trading company's register further down.
    EXPECT_NE(screen->cdsVatReport.FindField(QStringLiteral("ACCOUNT1")), nullptr) << "the shipping register";
    EXPECT_TRUE(screen->pcMain->isTabVisible(1));
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    EXPECT_EQ(screen->cxGrid1DBTableView1->groupFields(), QStringList{"TAX_TYPE"});
    // The amounts are summed in each group footer, the calculated tax in the grid footer as well.
    ui::DataGrid& grid = *screen->cxGrid1DBTableView1;
    EXPECT_EQ(grid.footerCaption(), "    Total ");
    EXPECT_TRUE(grid.summaryValue("AMOUNT").isNull());
    // All three taxes carry the same sign here, so they add up to -30. The first tax is 1.001 at
    // three decimals and 1.00 at two, and the tolerance lets both through.
    EXPECT_NEAR(grid.summaryValue("ATAX_AMOUNT").toDouble(), -(1 + 25 + 4), 0.0011);
    // Compares just the first 16 characters, the group's title, because the heading goes on after
    // it.
    EXPECT_EQ(grid.shownModel()->index(0, 0).data().toString().left(16), "Type: Input Tax ");

    // A trading company's register, without the inventory package's tables: said so on the screen.
    const QString modules = gvModules;
    // A program-wide setting, put back below so that the later steps work on the first register
    // again.
    gvModules = QStringLiteral("ACIV");
    EXPECT_TRUE(act(program, [screen] { screen->cxbtnExecute->click(); }).isEmpty());
    // isHidden reads the label's own flag, so the check does not depend on whether its parent
    // widgets are showing.
    EXPECT_FALSE(screen->lblNote->isHidden());
    EXPECT_EQ(screen->lblNote->text(), InventoryRegisterLeftOut);
    EXPECT_NE(screen->cdsVatReport.FindField(QStringLiteral("NON_TAXABLE")), nullptr);
    EXPECT_EQ(grid.groupFields(), QStringList{"TRAN_DESC"});
    // In this register purchases count against sales: -(1 + 25) + 4 is -22, where the first
    // register gave -30 for the same vouchers.
    EXPECT_NEAR(grid.summaryValue("TOTAL").toDouble(), -(1 + 25) + 4, 0.0011);
    gvModules = modules;
    EXPECT_TRUE(act(program, [screen] { screen->cxbtnExecute->click(); }).isEmpty());
    EXPECT_TRUE(screen->lblNote->isHidden());

    TMainForm& main = program.main();
    EXPECT_TRUE(act(program, [screen] { screen->btnPrint->click(); }).isEmpty());
    // The preview opens as a page of the main window and becomes the current one, so it is found
    // through the current tab.
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(main.cxPgMain->tabText(main.cxPgMain->currentIndex()), "Tax Report Preview");
    const QString pdf = dir.filePath("tax.pdf");
    preview->exportPdf(pdf);
    const testkit::ToolRun text = testkit::runTool("pdftotext", {"-layout", pdf, "-"});
    EXPECT_TRUE(text.out.contains("TAX REPORT")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("FROM 01/01/2023 TO 31/12/2023"));
    EXPECT_TRUE(text.out.contains("Output Tax"));
    EXPECT_TRUE(text.out.contains("Input Tax"));
    EXPECT_TRUE(text.out.contains("25.00")) << "the tax of the second invoice";
    // Leaves the preview page and brings the report screen back to the front before its return tab
    // is used.
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // The return tab: no template yet, so Refresh asks for one first.
    screen->pcMain->setCurrentWidget(screen->tsVATReturn);
    EXPECT_FALSE(screen->cxbtnExecute->isEnabled()) << "Generate waits while the return tab is shown";
    const QString workbook = makeWorkbook(dir, "VAT Return.xlsx", 15);
    chooseFile(program, workbook);
    // A single click does both jobs: the chosen file is stored as a row and then loaded, which the
    // row count and the 15 sheets confirm.
    EXPECT_TRUE(act(program, [screen] { screen->btnOpen->click(); }).isEmpty());
    EXPECT_EQ(templateCount(program.database()), 1);
    EXPECT_EQ(screen->cmbTemplate->currentText(), "VAT Return");
    ASSERT_NE(screen->ReturnWorkbook(), nullptr);
    EXPECT_EQ(screen->sp->count(), 15);

    // A second template, and the lookup found by typing part of a name.
    chooseFile(program, makeWorkbook(dir, "Quarterly Summary.xlsx", 2));
    // Adding also selects and loads the new template, hence 2 sheets in place of 15.
    EXPECT_TRUE(act(program, [screen] { screen->btnAdd->click(); }).isEmpty());
    EXPECT_EQ(screen->cmbTemplate->currentText(), "Quarterly Summary");
    EXPECT_EQ(screen->sp->count(), 2);
    QComboBox& lookup = *screen->cmbTemplate;
    // The prefix is in lower case and matches the end of "VAT Return", so the completer has to
    // search inside names and ignore case.
    lookup.completer()->setCompletionPrefix(QStringLiteral("return"));
    ASSERT_EQ(lookup.completer()->completionCount(), 1);
    EXPECT_EQ(lookup.completer()->currentCompletion(), "VAT Return");
    lookup.setEditText(QStringLiteral("vat return"));
    // Setting the text from code does not send editingFinished, so it is sent by hand, as leaving
    // the field would. The whole name in another case is enough to choose the template.
    EXPECT_TRUE(act(program, [&lookup] { emit lookup.lineEdit()->editingFinished(); }).isEmpty());
    EXPECT_EQ(lookup.currentText(), "VAT Return");
    EXPECT_EQ(screen->sp->count(), 15) << "the chosen template is loaded";
    lookup.setEditText(QStringLiteral("Quart"));
    emit lookup.lineEdit()->editingFinished();
    EXPECT_EQ(lookup.currentText(), "VAT Return") << "a part of a name chooses nothing";
    program.answers().answer(ui::MsgButton::Yes);
    // The selection moves first, because Delete acts on the selected template. "VAT Return" stays
    // behind as the single row that the later counts expect.
    EXPECT_EQ(act(program, [screen] {
                  screen->cmbTemplate->setCurrentIndex(screen->cmbTemplate->findText("Quarterly Summary"));
                  screen->cxButton1->click();
              }),
              QStringList({"Are you sure you want to delete this template?"}));
    screen->cmbTemplate->setCurrentIndex(screen->cmbTemplate->findText("VAT Return"));

    // Adding the same name again asks before replacing: No keeps the row as it was.
    const QByteArray stored = TaxTemplateFile(program.database(), screen->cmbTemplate->currentData().toInt());
    // The template's name comes from the file name without its folder, so a file of the same name
    // in another folder collides. It has 3 sheets against the stored 15, so a replacement would
    // show in the bytes.
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    chooseFile(program, makeWorkbook(dir, "other/VAT Return.xlsx", 3));
    program.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(act(program, [screen] { screen->btnAdd->click(); }),
              QStringList({"This Excel template already exists!  Do you want to replace?"}));
    EXPECT_EQ(TaxTemplateFile(program.database(), screen->cmbTemplate->currentData().toInt()), stored);
    EXPECT_EQ(templateCount(program.database()), 1);

    // Filled: three invoice and purchase rows in boxes 3 and 7; box 3 gets a row above its totals.
    EXPECT_TRUE(act(program, [screen] { screen->btnOpen->click(); }).isEmpty());
    QString offered;
    const QString saved = dir.filePath("filled.xlsx");
    chooseFile(program, saved, &offered);
    EXPECT_TRUE(act(program, [screen] { screen->btnSave->click(); }).isEmpty());
    // The proposed name is the template's name followed by the period, here 1 January to 31
    // December 2023 shortened to "Jan23-Dec23".
    EXPECT_TRUE(offered.endsWith("VAT Return  Jan23-Dec23.xlsx")) << offered.toStdString();
    const xlsx::Workbook filled = xlsx::readWorkbook(saved);
    // Rows and columns count from zero, so (3, 1) is cell B4 of the cover.
    EXPECT_EQ(filled.sheets[0].value(3, 1).toString(), "01/01/2023 - 31/12/2023");
    const xlsx::Sheet& sales = filled.sheets.at(3);
    EXPECT_EQ(sales.value(1, 1).toDate(), QDate(2023, 5, 4));
    // 10% of 10.005 is 1.0005, half away from zero at the base currency's decimals.
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    EXPECT_DOUBLE_EQ(sales.value(1, 7).toDouble(), decimals == 3 ? 1.001 : 1.0) << decimals;
    EXPECT_EQ(sales.value(2, 1).toDate(), QDate(2023, 5, 6));
    EXPECT_DOUBLE_EQ(sales.value(2, 7).toDouble(), 25.0);
    // The template had "Total" at row index 2. The two invoices take indexes 1 and 2, so the
    // totals start at 3.
    EXPECT_EQ(sales.value(3, 0).toString(), "Total") << "moved down under the second row";
    // The purchase is the first row of box 7, and the value checked is its amount of 40, not its
    // tax of 4.
    EXPECT_DOUBLE_EQ(filled.sheets.at(7).value(1, 6).toDouble(), 40.0);
    EXPECT_EQ(TaxTemplateFile(program.database(), screen->cmbTemplate->currentData().toInt()), stored)
        << "the stored template is not changed by a fill";

    // Delete asks first.
    program.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(act(program, [screen] { screen->cxButton1->click(); }),
              QStringList({"Are you sure you want to delete this template?"}));
    EXPECT_EQ(templateCount(program.database()), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// The templates pile up through the test: none, two called "Return", then "Broken". The final
// count of 3 relies on no step removing one.
TEST(TaxReturnScreen, TemplatesAreKeptAsRowsOfTheirOwnAndRunIntoWholeFiles)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    QTemporaryDir dir;
    const ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), 334, QStringLiteral("Tax Return"));
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TTAXReturnForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gbPeriod->deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->gbPeriod->deTo->date(), QDate(2023, 12, 31));

    // Generate with nothing stored asks for a workbook; cancelling produces nothing.
    chooseFile(program, {});
    EXPECT_TRUE(act(program, [screen] { screen->cxbtnGenerate->click(); }).isEmpty());
    EXPECT_EQ(templateCount(program.database()), 0);

    // The same file added twice: two rows, each numbered by the database.
    const QString workbook = makeWorkbook(dir, "Return.xlsx", 2);
    for (int i = 0; i < 2; ++i) {
        // Each prepared answer serves one dialog, so it is set again for every click.
        chooseFile(program, workbook);
        EXPECT_TRUE(act(program, [screen] { screen->btnAdd->click(); }).isEmpty());
    }
    // Stops the test on a wrong size, because the lines below index into the list.
    ASSERT_EQ(screen->Templates().size(), 2u);
    EXPECT_EQ(screen->grdTemplates->count(), 2);
    EXPECT_EQ(screen->Templates()[0].name, "Return");
    EXPECT_EQ(screen->Templates()[1].name, "Return");
    EXPECT_NE(screen->Templates()[0].id, screen->Templates()[1].id);
    EXPECT_GT(screen->Templates()[0].id, 10) << "drawn from the generator, which starts at 10";

    // Run into a file: the template's date tag takes today.
    const QString output = dir.filePath("out.xlsx");
    QString offered;
    chooseFile(program, output, &offered);
    EXPECT_TRUE(act(program, [screen] { screen->cxbtnGenerate->click(); }).isEmpty());
    EXPECT_TRUE(offered.endsWith("Return.xlsx")) << offered.toStdString();
    // The cell must hold a real date. The tag's text left in place would convert to a null date,
    // which does not equal today.
    EXPECT_EQ(xlsx::readWorkbook(output).sheets.at(0).value(0, 0).toDate(), QDate::currentDate());

    // A template that cannot be run leaves no file behind.
    const QString broken = dir.filePath("Broken.xlsx");
    QFile junk(broken);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a workbook");
    // Closed so that the bytes are on disk before the screen reads the file.
    junk.close();
    chooseFile(program, broken);
    // Adding does not check that the file is a workbook: the row is stored without a message, and
    // the failure comes when it is run.
    EXPECT_TRUE(act(program, [screen] { screen->btnAdd->click(); }).isEmpty());
    ASSERT_EQ(screen->Templates().size(), 3u);
    screen->grdTemplates->setCurrentRow(0);
    // The list is in name order, so "Broken" comes before both "Return" rows and row 0 is the
    // template that cannot be run.
    ASSERT_EQ(screen->Templates()[0].name, "Broken");
    const QString failed = dir.filePath("failed.xlsx");
    chooseFile(program, failed);
    const QStringList shown = act(program, [screen] { screen->cxbtnGenerate->click(); });
    // One message is required, but its wording is left open.
    EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_FALSE(QFile::exists(failed));

    // Delete asks; No keeps the row.
    program.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(act(program, [screen] { screen->cxButton1->click(); }),
              QStringList({"Are you sure you want to delete this template?"}));
    EXPECT_EQ(templateCount(program.database()), 3);
}
