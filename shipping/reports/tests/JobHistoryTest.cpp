// The job history (SP 311) in the whole program: the houses of the jobs of one type with their
// first invoice, a sea and an air job sharing one key each keeping its own family's invoice, the
// list found through the search window, printed to PDF and exported, both read back.
#include "app/base/PrintPreviewForm.h"
#include "app/base/SearchEx.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/DateEditor.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/reports/S_JobHistory.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::execute;
using testkit::ProgramSession;

// Adds the rows every test here relies on. They are laid out so that a wrong join shows in the
// output: an air and a sea job share key 700, and both have a house 1 with invoices of its own
// family.
testkit::ProgramOptions company()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        for (const auto& [key, name] : {std::pair{801, "GULF TRADING"}, std::pair{802, "BLUE SANDS LLC"}, std::pair{803, "NOOR FOODS"}})
            execute(db, "INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (?, ?)", {key, QLatin1String(name)});
        // Air and sea keys are drawn apart: key 700 names an air job and a sea job.
        execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO, CONS_KEY, NO_OF_PACKAGES, GROSS_WT) "
                    "VALUES (700, 'AI-1', 'AI', '2023-03-05', '176-1234 5675', 801, 5, 120.5)");
        // The two houses add up to the master's figures (3 + 2 = 5 packages, 70.25 + 50.25 = 120.5
        // weight), which the printed sums rely on.
        execute(db, "INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, CONS_KEY, NO_OF_PACKAGES, GROSS_WT) VALUES (700, 1, 'HAWB-1', 802, 3, 70.25)");
        execute(db, "INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, CONS_KEY, NO_OF_PACKAGES, GROSS_WT) VALUES (700, 2, 'HAWB-2', 803, 2, 50.25)");
        // Dated in April and without a house: it must stay out of the March list but still be
        // offered by the search.
        execute(db, "INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO) VALUES (701, 'AI-2', 'AI', '2023-04-20', '176-999')");
        // Has no consignee and no package count, so its row is expected to show an empty consignee
        // and 0 packages.
        execute(db, "INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MASTER_BL_NO) VALUES (700, 'SI-1', 'SI', '2023-03-06', 'MBL-77')");
        execute(db, "INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, CONS_KEY, NO_PACKAGES, GROSS_WT) VALUES (700, 1, 'HBL-1', 802, 10, 900)");
        // House 1 of the air job: two invoices, the first by key counts; its 10.01 dollars at
        // 3.6725 is 36.762. House 2 has none. The sea job's house 1 has its own.
        const auto invoice = [&db](int key, const char* type, int voucherNo, double total, double rate) {
            // Job key 700 and house 1 are fixed for all three invoices, so the job type alone
            // tells the air invoices from the sea one.
            execute(db, "INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, JOB_TYPE, JOB_KEY, HOUSE_KEY, "
                        "TOTAL_AMOUNT, EXCH_RATE, TRAN_STATUS) VALUES (?, ?, '2023-03-10', 1, ?, 700, 1, ?, ?, 'A')",
                    {key, voucherNo, QLatin1String(type), total, rate});
        };
        // Inserted before 9101, so taking the first invoice by order of entry would show 52 and 99
        // instead of 51 and 36.762.
        invoice(9102, "AI", 52, 99, 1);
        invoice(9101, "AI", 51, 10.01, 3.6725);
        // Its key is lower than both air invoices, so a lookup that ignored the job type would
        // give this one to the air house too.
        invoice(9100, "SI", 50, 10.005, 1);
    };
    return options;
}

// Each test gets a fresh program with the rows above and the screen already open for March 2023.
// generate fills the list through the button, and rows then reads the result from the dataset
// behind the screen.
class JobHistoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString();
        const ProgramSession::Opened opened = program.openForm("SP", 311, "Job History");
        // The cast gives null when another screen or none was opened; the assertion after it then
        // ends the test before the pointer is used.
        screen = qobject_cast<TS_JobHistoryForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
        screen->cxDtFrom->setValue(QDate(2023, 3, 1));
        screen->cxDtTo->setValue(QDate(2023, 3, 31));
    }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(program.database())); }
    // Returns the messages shown during the run, so an empty result means the list was built
    // silently. The button must also be enabled again afterwards.
    QStringList generate(const QString& jobType)
    {
        // Chosen by the item's data, not its caption. An unknown type would give index -1 and
        // clear the choice, which is why the test of type XX calls Fill directly.
        screen->cxLkpCBDept->setCurrentIndex(screen->cxLkpCBDept->findData(jobType));
        const QStringList shown = program.runAsUserAction([this] { screen->cxbtnExecute->click(); });
        EXPECT_TRUE(screen->cxbtnExecute->isEnabled());
        return shown;
    }
    // Turns each row into one string with cells parted by bars; an empty field gives an empty
    // cell, so a house without an invoice ends in three bars. The walk leaves the dataset at its
    // end, so position it again before relying on the current row.
    QStringList rows()
    {
        QStringList found;
        platform::db::ClientDataSet& list = screen->history.cdsTmpJobHistory;
        // A list that was never opened counts as having no rows, instead of being walked while
        // closed.
        if (!list.Active())
            return found;
        for (list.First(); !list.Eof(); list.Next()) {
            QStringList cells;
            for (const char* field : {"JOB_NO", "MAWBNO", "HCONSIGNEE", "HNO_OF_PKGS", "HAW_NO", "DCONSIGNEE", "DNO_OF_PKGS",
                                      "DGROSS_WT", "TRANTYPE", "VOUCHER_NO", "TOTAL_AMOUNT"})
                cells << list.FieldByName(QLatin1String(field)).DisplayText().trimmed();
            found << cells.join('|');
        }
        return found;
    }

    ProgramSession program{company()};
    TS_JobHistoryForm* screen = nullptr;
};

TEST_F(JobHistoryTest, EachHouseKeepsItsFamilysFirstInvoiceAndTheMasterFiguresOnEveryRow)
{
    // Read from the company's own table, so the expected rows do not depend on the abbreviation
    // set up there. It is trimmed because rows trims its cells as well.
    const QString inv = platform::db::selectValue(program.database(), "SELECT TRAN_ABBREV FROM TRANCTRL WHERE TRAN_CODE = 1")
                            .toString()
                            .trimmed();
    EXPECT_TRUE(generate("AI").isEmpty());
    EXPECT_EQ(rows(), (QStringList{"AI-1|176-1234 5675|GULF TRADING|5|HAWB-1|BLUE SANDS LLC|3|70.25|" + inv + "|51|36.762",
                                   "AI-1|176-1234 5675|GULF TRADING|5|HAWB-2|NOOR FOODS|2|50.25|||"}))
        << rows().join('\n').toStdString() << " (AI-2 lies after the range)";
    EXPECT_TRUE(generate("SI").isEmpty());
    EXPECT_EQ(rows(), QStringList{"SI-1|MBL-77||0|HBL-1|BLUE SANDS LLC|10|900|" + inv + "|50|10.005"})
        << rows().join('\n').toStdString() << " (the sea job of the same key has its own invoice)";

    // To before From lists nothing, without a message; a type of no family neither.
    screen->cxDtTo->setValue(QDate(2023, 2, 1));
    // The sea job's row is still in the list at this point, so the check that follows also proves
    // that an empty range clears the earlier result.
    EXPECT_TRUE(generate("AI").isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    screen->history.Fill("XX", QDate(2023, 1, 1), QDate(2023, 12, 31));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(JobHistoryTest, TheListPrintsWithItsSumsExportsAndFindsAJobThroughTheSearch)
{
    ASSERT_TRUE(generate("AI").isEmpty());
    QTemporaryDir dir;
    report::Report& report = screen->history.Report(QString());
    report.device = report::devices::Pdf;
    // Emptied so that the name found after the click can only come from this print.
    report.fileName.clear();
    EXPECT_TRUE(program.runAsUserAction([this] { screen->btnPrint->click(); }).isEmpty());
    EXPECT_TRUE(screen->btnPrint->isEnabled());
    ASSERT_TRUE(QFile::exists(report.fileName));
    const QString text = testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out;
    EXPECT_TRUE(text.contains("AIR IMPORTS FROM 01/03/2023 TO 31/03/2023")) << text.toStdString();
    EXPECT_TRUE(text.contains("HAWB-2") && text.contains("GULF TRADING"));
    // The master's packages and weight stand on both houses' rows, so their sums count them twice.
    EXPECT_TRUE(text.simplified().contains("Total : 10 241.00 5 120.50 36.762")) << text.toStdString();

    const QString workbook = dir.filePath("Job History.xlsx");
    program.answers().handleModal([workbook](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.selectFile(workbook);
        // QFileDialog makes accept protected, while it is public in QDialog, hence the cast to the
        // base class.
        static_cast<QDialog&>(chooser).accept();
    });
    program.runAsUserAction([this] { screen->btnExport->click(); });
    const xlsx::Sheet sheet = xlsx::readWorkbook(workbook).sheets.at(0);
    EXPECT_EQ(sheet.rowCount(), 3) << "the captions and the two houses";
    EXPECT_EQ(sheet.value(0, 0).toString(), "Job No");

    // The search lists every air job; one outside the list leaves the list where it was.
    platform::db::ClientDataSet& list = screen->history.cdsTmpJobHistory;
    // Starts on the last row, HAWB-2, so a search that wrongly moved the list would be noticed.
    list.Last();
    QStringList offered;
    // Queues the answer first and then clicks Find, because the search window is modal. The answer
    // notes every job number offered and selects the matching row before pressing OK.
    const auto pick = [&](const QString& jobNo) {
        program.answers().handleModal([&offered, jobNo](QDialog& dialog) {
            auto& search = static_cast<TSearchExForm&>(dialog);
            ui::DataGrid& grid = *search.cxgrdSearch;
            offered.clear();
            for (int r = 0; r < grid.shownRowCount(); ++r) {
                const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf("Job_No"));
                offered << cell.data().toString().trimmed();
                // Each match replaces the selection before it, so for AI-1 the second of its two
                // rows ends up chosen.
                if (offered.back() == jobNo)
                    grid.view()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            search.btnOk->click();
        });
        program.runAsUserAction([this] { screen->btnFind->click(); });
    };
    pick("AI-2");
    // AI-1 is offered once for each of its houses and AI-2 once although it has none; the screen's
    // dates do not limit the search.
    EXPECT_EQ(offered, (QStringList{"AI-1", "AI-1", "AI-2"}));
    EXPECT_EQ(list.FieldByName("HAW_NO").AsString(), "HAWB-2") << "AI-2 is not in the list";
    list.First();
    // Moves to HAWB-2 again, so that ending on HAWB-1 proves the list really moved to the job's
    // first row.
    list.Next();
    pick("AI-1");
    EXPECT_EQ(list.FieldByName("HAW_NO").AsString(), "HAWB-1") << "the first row of the job";
}

} // namespace
