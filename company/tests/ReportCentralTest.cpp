// The report template manager in the whole program, opened from the Tools menu: its template
// rows with their log lines, and the template files of the package's reports folder.
#include "app/MainForm.h"
#include "app/shared/Globals.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/ReportComponents.h"
#include "company/ReportCentral.h"
#include "platform/report/DataPipeline.h"
#include "platform/report/Report.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "platform/report/designer/ReportDesigner.h"
#include "platform/db/Query.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using company::TReportCentralForm;
using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

// The assertion leaves this helper but not the test that called it, so a failed open is reported
// while the caller runs on. Opening write-only empties a file that already exists, and the file is
// closed when the helper returns, so the caller can read it straight away.
void writeFile(const QString& path, const QByteArray& contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file that cannot be opened reads as empty, just like a file without contents, so the tests
// compare against non-empty text.
QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names keep the order of the rows, so an index in the result is also a row number of the
// list.
QStringList listed(const QListWidget& list)
{
    QStringList names;
    for (int i = 0; i < list.count(); ++i)
        names << list.item(i)->text();
    return names;
}

class ReportCentralTest : public ::testing::Test
{
protected:
    // Voucher.rtm is written before the screen opens, so the file list can show it from the start.
    // A fatal failure here keeps the test body from running, which is why the tests use the screen
    // without checking it again.
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn());
        ASSERT_TRUE(QDir().mkpath(gvACReportsPath));
        writeFile(QDir(gvACReportsPath).filePath("Voucher.rtm"), "in the folder");
        TMainForm& main = program.main();
        // The Tools menu makes the accounts package current as it opens.
        gvPkgCode = "AC";
        const QStringList opening = program.runAsUserAction([&main] { main.toolsAction("Report Central")->trigger(); });
        ASSERT_TRUE(opening.isEmpty()) << opening.join('|').toStdString();
        const int index = main.cxPgMain->currentIndex();
        ASSERT_GT(index, 0);
        EXPECT_EQ(main.page(index)->Tag, 503);
        // The cast gives null when the page holds another kind of screen, and the next assertion
        // stops before that null is used.
        screen = qobject_cast<TReportCentralForm*>(main.page(index)->screen.data());
        ASSERT_NE(screen, nullptr);
        // The tests compare the shown messages exactly, so they have to start from an empty
        // record.
        program.answers().clear();
    }
    QSqlDatabase db() const { return program.database(); }
    // The pattern gets a wildcard in front only, so the remarks must end with the given text.
    // "modified" therefore counts the edit line of whichever template was saved, while a full
    // sentence counts that one file.
    int logLines(const QString& type, const QString& remarks) const
    {
        return selectValue(db(), "SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -6 AND TRAN_NO = -6 "
                                 "AND VOUCHER_NO = -6 AND TRAN_TYPE = ? AND REMARKS LIKE ?",
                           {type, "%" + remarks})
            .toInt();
    }
    // Fills the dataset directly after pressing New and leaves the row unsaved, so the caller can
    // still choose a file before pressing Save.
    void newTemplate(const QString& description)
    {
        screen->btnNew->click();
        auto& set = screen->templates.cdsRptTemplate;
        set.FieldByName("VCHRPTDESC").SetValue(description);
        set.FieldByName("TRAN_CODE").SetValue(3);
        set.FieldByName("SORTORDER").SetValue(5);
    }

    // The screen pointer is borrowed from the main window's page and is not deleted here. Each
    // test gets its own fixture object and so its own session.
    ProgramSession program;
    TReportCentralForm* screen = nullptr;
};

// The chosen path is the very file in the reports folder. Saving must store its bare name and must
// neither ask about replacing it nor alter its contents.
TEST_F(ReportCentralTest, ATemplateAlreadyInTheFolderIsNamedNotCopiedAndTheSaveIsLogged)
{
    EXPECT_EQ(screen->templates.package(), "AC");
    EXPECT_TRUE(listed(*screen->lstFiles).contains("Voucher.rtm"));
    newTemplate("Receipt Plain");
    EXPECT_FALSE(screen->btnNew->isEnabled());
    EXPECT_TRUE(screen->btnSave->isEnabled());
    screen->ChooseTemplateFile(QDir(gvACReportsPath).filePath("Voucher.rtm"));
    screen->btnSave->click();
    EXPECT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
    EXPECT_TRUE(screen->btnNew->isEnabled());
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_EQ(contentsOf(QDir(gvACReportsPath).filePath("Voucher.rtm")), "in the folder");
    // The test sets neither the package, the default flag, the type nor the key of the row, so
    // these columns show what the save filled in.
    QSqlQuery row = execute(db(), "SELECT PKGCODE, VCHRTMNAME, VCHRPTDEFAULT, VCHRTMTYPE, RPTID FROM RPTTEMPLATES "
                                  "WHERE VCHRPTDESC = 'Receipt Plain'");
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.value(0).toString(), "AC");
    EXPECT_EQ(row.value(1).toString(), "Voucher.rtm");
    EXPECT_EQ(row.value(2).toInt(), 1);
    EXPECT_EQ(row.value(3).toInt(), 100);
    // The new row must hold the highest key of the table after the save.
    EXPECT_EQ(row.value(4).toInt(), selectValue(db(), "SELECT MAX(RPTID) FROM RPTTEMPLATES").toInt());
    // A new template is logged under the type "Edit" too, with the same wording as a change.
    EXPECT_EQ(logLines("Edit", "Report Template Voucher.rtm modified"), 1);
}

TEST_F(ReportCentralTest, AFileOfTheSameNameIsReplacedOnlyWhenTheUserAgrees)
{
    QTemporaryDir elsewhere;
    const QString chosen = elsewhere.filePath("Voucher.rtm");
    writeFile(chosen, "from elsewhere");
    const QString inFolder = QDir(gvACReportsPath).filePath("Voucher.rtm");

    // The answer is queued before the call because the question comes up while the upload is still
    // running.
    program.answers().answer(ui::MsgButton::No);
    screen->UploadFile(chosen);
    EXPECT_EQ(program.messages(), QStringList{"The reports folder already holds \"Voucher.rtm\". Replace it?"});
    EXPECT_EQ(contentsOf(inFolder), "in the folder");

    program.answers().answer(ui::MsgButton::Yes);
    screen->UploadFile(chosen);
    EXPECT_EQ(contentsOf(inFolder), "from elsewhere");

    // The folder has no file of this name, so no question is due. The earlier questions are
    // cleared first, or the check for no messages would see them.
    const QString fresh = elsewhere.filePath("Fresh.rtm");
    writeFile(fresh, "new");
    program.answers().clear();
    screen->UploadFile(fresh);
    EXPECT_TRUE(program.messages().isEmpty());
    EXPECT_TRUE(listed(*screen->lstFiles).contains("Fresh.rtm"));
}

TEST_F(ReportCentralTest, ADuplicateDescriptionOfThePackageIsRefusedAndStaysOnScreen)
{
    // The description is taken from a template row already in the database. Without one the new
    // entry would collide with nothing, hence the assertion.
    const QString taken = selectValue(db(), "SELECT FIRST 1 VCHRPTDESC FROM RPTTEMPLATES WHERE PKGCODE = 'AC'").toString();
    ASSERT_FALSE(taken.isEmpty());
    const int before = selectValue(db(), "SELECT COUNT(*) FROM RPTTEMPLATES").toInt();
    newTemplate(taken);
    screen->btnSave->click();
    const QStringList shown = program.messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Error: ")) << shown[0].toStdString();
    EXPECT_EQ(selectValue(db(), "SELECT COUNT(*) FROM RPTTEMPLATES").toInt(), before);
    EXPECT_EQ(logLines("Edit", "modified"), 0) << "the log line goes with the refused save";
    EXPECT_GT(screen->templates.cdsRptTemplate.ChangeCount(), 0) << "the entry stays for correction";
}

TEST_F(ReportCentralTest, DeletingATemplateLeavesItsFileListed)
{
    newTemplate("To Go");
    screen->ChooseTemplateFile(QDir(gvACReportsPath).filePath("Voucher.rtm"));
    screen->btnSave->click();
    // Delete works on the current row, so the dataset is moved to the saved template first.
    ASSERT_TRUE(screen->templates.cdsRptTemplate.Locate("VCHRPTDESC", "To Go"));
    program.answers().answer(ui::MsgButton::Yes);
    screen->btnDelete->click();
    EXPECT_EQ(program.messages(), QStringList{"Are you sure you want to delete this template?"});
    EXPECT_EQ(selectValue(db(), "SELECT COUNT(*) FROM RPTTEMPLATES WHERE VCHRPTDESC = 'To Go'").toInt(), 0);
    EXPECT_EQ(logLines("Delete", "Report Template Voucher.rtm deleted"), 1);
    EXPECT_TRUE(listed(*screen->lstFiles).contains("Voucher.rtm"));

    // A file that is no template is refused by the designer with its name, and nothing opens.
    program.answers().clear();
    // Voucher.rtm holds plain text from the setup, which makes it a listed file that the designer
    // cannot read as a template.
    screen->lstFiles->setCurrentRow(int(listed(*screen->lstFiles).indexOf("Voucher.rtm")));
    screen->btnModifyFile->click();
    ASSERT_EQ(program.messages().size(), 1);
    EXPECT_TRUE(program.messages()[0].contains("Voucher.rtm: not a report template")) << program.messages()[0].toStdString();
    EXPECT_TRUE(screen->designer.isNull());
}

TEST_F(ReportCentralTest, DesignChangesAVoucherLayoutAndTheNextPrintShowsTheChange)
{
    // The voucher's built-in layout, saved as the package's template.
    report::ReportLayout voucher;
    // The pipeline name must match the one the rows are registered under for printing. The heading
    // is the first component of the title band, which is how the click on the canvas finds it
    // later.
    voucher.name = "Journal Voucher";
    voucher.pipeline = "Voucher";
    voucher.title.heightMm = 15;
    voucher.title.add<report::LabelComponent>("Heading", QRectF(10, 2, 80, 8)).text = "Journal Voucher";
    voucher.detail.heightMm = 8;
    voucher.detail.add<report::DBTextComponent>("VoucherNo", QRectF(10, 1, 40, 6)).data.field = "VOUCHER_NO";
    report::saveTemplate(voucher, QDir(gvACReportsPath).filePath("JV.rtm"));
    newTemplate("Journal Voucher");
    screen->ChooseTemplateFile(QDir(gvACReportsPath).filePath("JV.rtm"));
    screen->btnSave->click();
    ASSERT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();

    screen->btnModify->click();
    ASSERT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();
    ASSERT_FALSE(screen->designer.isNull());
    report::designer::ReportDesigner& designer = *screen->designer;
    report::designer::BandCanvas& canvas = designer.canvas();
    // The click position is asked from the canvas, so the test does not depend on its scale or
    // margins.
    QTest::mouseClick(&canvas, Qt::LeftButton, {}, canvas.componentRect({"title", 0}).center());
    ASSERT_EQ(canvas.selection().size(), 1u);
    // Pending events are handled before the property editor for the selected component is looked
    // up.
    QCoreApplication::processEvents();
    auto* text = designer.properties().findChild<QLineEdit*>("text");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Journal Voucher");
    text->setFocus();
    // Selecting everything makes the typed text replace the old heading instead of being added to
    // it, and Return then commits the edit.
    text->selectAll();
    QTest::keyClicks(text, "Journal Voucher - Customer Copy");
    QTest::keyClick(text, Qt::Key_Return);
    // Saving comes before closing because the print below reads the template back from its file.
    designer.action("Save")->trigger();
    designer.close();
    ASSERT_TRUE(program.messages().isEmpty()) << program.messages().join('|').toStdString();

    // The next print of the voucher takes the template by the name its row gives.
    report::TablePipeline rows({"VOUCHER_NO"}, {{"JV-2026-0007"}});
    report::Report print;
    // The report starts with the old heading. If the template were not loaded over it, the PDF
    // would lack "Customer Copy".
    print.layout() = voucher;
    ASSERT_TRUE(print.loadTemplate(gvACReportsPath, GetVoucherTemplate(selectValue(db(),
        "SELECT RPTID FROM RPTTEMPLATES WHERE VCHRPTDESC = 'Journal Voucher'"))));
    // The report gets a pointer to the rows, which are declared before it and therefore outlive
    // it.
    print.setPipeline("Voucher", &rows);
    print.device = report::devices::Pdf;
    QTemporaryDir out;
    print.fileName = out.filePath("JV.pdf");
    print.print();
    // The dash makes pdftotext write to standard output, where the text can be searched.
    const testkit::ToolRun read = testkit::runTool("pdftotext", {print.fileName, "-"});
    ASSERT_EQ(read.exitCode, 0) << read.err.toStdString();
    // The heading shows that the edited template was used, and the number shows that the data row
    // reached the detail band.
    EXPECT_TRUE(read.out.contains("Journal Voucher - Customer Copy")) << read.out.toStdString();
    EXPECT_TRUE(read.out.contains("JV-2026-0007")) << read.out.toStdString();
}

} // namespace
