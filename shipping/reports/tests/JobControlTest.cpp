// The job control screen opened from the shipping menu on a scratch company whose vouchers book to
// the accounts of the job-control group: an invoice in dollars (10.01 at 3.6725) and one of
// 10.005 each with a tax line outside the group, two equal lines of one payment, a credit note, a
// cancelled invoice, a cash memo and a purchase of a job whose number holds a quote mark, a job
// whose lines net to zero, a job the register does not hold, a line without a job and a line
// after the report's end.
#include "JobVoucherRows.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/PivotFilterDialog.h"
#include "platform/ui/PivotGrid.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/invoicing/S_AccountsPosting.h"
#include "shipping/reports/JobProfitSets.h"
#include "shipping/reports/S_JobControl.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <tuple>

namespace {

using job_vouchers::writeVoucher;

// Drives the job control screen as a user would and compares its grid, pivot, print-outs and
// workbooks with amounts worked out by hand from twelve small vouchers. The seeding callback
// writes accounts, jobs and vouchers to the scratch database; the fixture then opens the screen
// and ends the report at 15/12/2023. A test has to call generate() before it looks at rows,
// because the read runs in the background. The grid's dataset also decides, by its current record,
// which job's posting opens, and shown() moves that record. The same totals (debit 138.070, credit
// 151.767, balance -13.697) return in several tests, so a changed voucher must be followed through
// all those figures.
testkit::ProgramOptions withJobControlVouchers()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // A quote inside an SQL literal is doubled, so 'J''2' is stored as J'2. J-9 is left out of
        // the register on purpose: its voucher below must still be reported, with an empty date
        // and status.
        const char* rows[] = {
            "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12010077', 'Zeta Traders', '1201', 1)",
            "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12060002', 'JOB INCOME CLEARING', '1206', 1)",
            "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES ('12060003', 'JOB COST CLEARING', '1206', 1)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS, CONSKEY) VALUES ('SE', 'J-1', '2023-03-01', 'O', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS, CONSKEY) VALUES ('SE', 'J''2', '2023-02-01', 'C', 0)",
            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, JOB_DATE, STATUS, CONSKEY) VALUES ('SE', 'J-3', '2023-01-01', 'O', 0)",
        };
        for (const char* row : rows)
            platform::db::execute(db, row);
        // The line in the group becomes 10.01 * 3.6725 = 36.761725, shown as 36.762. The line on
        // 41010002 lies outside the group and must not reach the report.
        writeVoucher(db, 1, 901, "2023-03-10", "12010077", 3.6725,
                     {{"12060002", "C", 10.01, "J-1"}, {"41010002", "C", 1.001, "J-1", true}});
        // The third decimal matters here: 36.762 + 10.005 = 46.767, a credit that rounding to two
        // places could not give.
        writeVoucher(db, 1, 902, "2023-03-12", "12010077", 1,
                     {{"12060002", "C", 10.005, "J-1"}, {"41010002", "C", 1.001, "J-1", true}});
        // Both lines are identical, so a read that merged equal rows would show a debit of 10.01
        // in place of 20.02.
        writeVoucher(db, 4, 903, "2023-03-14", "12030003", 1, {{"12060003", "D", 10.01, "J-1"}, {"12060003", "D", 10.01, "J-1"}});
        // This debit sits on the same account as the two invoices, which leaves 2.5 - 46.767 =
        // -44.267 as the balance of J-1 there.
        writeVoucher(db, 11, 904, "2023-03-15", "12010077", 1, {{"12060002", "D", 2.5, "J-1"}});
        // The closing "C" marks the voucher as cancelled. If it were counted, the credit of J-1
        // would be 86.767.
        writeVoucher(db, 1, 905, "2023-03-16", "12010077", 1, {{"12060002", "C", 40, "J-1"}}, "C");
        // The two vouchers of J'2 cancel out over the job but book to different accounts, so each
        // account keeps a balance of its own (-100 and 100) and neither row is nil.
        writeVoucher(db, 21, 906, "2023-03-18", "12010077", 1, {{"12060002", "C", 100, "J'2"}});
        writeVoucher(db, 2, 907, "2023-03-19", "12030003", 1, {{"12060003", "D", 100, "J'2"}});
        // The debit and credit of J-3 meet on one account and give a nil row. Their dates lie on
        // either side of 01/03/2023, so a start date in between takes away the debit alone.
        writeVoucher(db, 4, 908, "2023-01-02", "12030003", 1, {{"12060001", "D", 5, "J-3"}});
        writeVoucher(db, 3, 909, "2023-04-01", "12030003", 1, {{"12060001", "C", 5, "J-3"}});
        writeVoucher(db, 4, 910, "2023-05-05", "12030003", 1, {{"12060001", "D", 7.25, "J-9"}});
        writeVoucher(db, 4, 911, "2023-05-06", "12030003", 1, {{"12060001", "D", 3.3, nullptr}});
        // Dated five days after the end date set in SetUp. Counted by mistake, it would add an
        // eighth row, J-1 on 12060001, because J-1 has nothing else on that account.
        writeVoucher(db, 4, 912, "2023-12-20", "12030003", 1, {{"12060001", "D", 1, "J-1"}});
    };
    return options;
}

// One line of the grid without its key. The defaulted comparison is exact, without tolerance, so
// the dataset has to deliver the very doubles written in the expectations and not sums with a
// binary remainder.
struct Row
{
    double debit, credit, balance;
    QString jobDate, status;
    bool operator==(const Row&) const = default;
};
using Rows = std::map<std::pair<QString, QString>, Row>;  // by job number and account

class JobControlTest : public ::testing::Test
{
protected:
    // Fatal assertions are used where going on would dereference a null screen; a fatal failure in
    // SetUp also keeps the test body from running.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 321);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_JobControlForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
        screen->cxDtTo->setValue(QDate(2023, 12, 15));
    }
    // Runs after each test, so a screen that only reads is also checked for having left the ledger
    // consistent.
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }

    // Clicks "Generate" and lets the program run until the rows are there.
    void generate()
    {
        screen->btnGenerate->click();
        QElapsedTimer waited;
        waited.start();
        // The event loop must turn here, since the screen learns of the finished read through
        // events. Sixty seconds is the limit, so a read that never ends fails the test and does
        // not hang it.
        while (screen->Loading() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // One more turn delivers events still queued when Loading() became false, before a test
        // looks at buttons and rows.
        QCoreApplication::processEvents();
        ASSERT_FALSE(screen->Loading());
    }
    // Collects the dataset into a map, so the order of the grid does not matter to a comparison.
    // Two rows with the same job and account would fall together, the later one winning. The walk
    // leaves the dataset at its end, so a test that needs a current job calls Locate afterwards. A
    // missing job date is an invalid QDate, which formats to an empty string.
    Rows shown()
    {
        Rows rows;
        platform::db::ClientDataSet& ds = screen->cdsJobControl;
        for (ds.First(); !ds.Eof(); ds.Next())
            rows[{ds.FieldByName("JOB_NO").AsString(), ds.FieldByName("AC_CODE").AsString()}] = {
                ds.FieldByName("DEBIT").AsFloat(), ds.FieldByName("CREDIT").AsFloat(), ds.FieldByName("BALANCE").AsFloat(),
                ds.FieldByName("JOB_DATE").AsDate().toString("dd/MM/yyyy"), ds.FieldByName("JOB_STATUS").AsString()};
        return rows;
    }
    // Prints the grid page's report to PDF with the screen's button; its text (empty when none).
    QString printReport(const QStringList& expectedMessages = {})
    {
        report::Report& report = *screen->rptJobControl;
        report.device = report::devices::Pdf;
        // Cleared first, so that a name left by an earlier print cannot pass for the result of
        // this one.
        report.fileName.clear();
        // The messages raised by the click are compared as a whole list; with the default argument
        // any message at all fails the test.
        EXPECT_EQ(session.runAsUserAction([this] { screen->btnPrint->click(); }), expectedMessages);
        if (report.fileName.isEmpty() || !QFile::exists(report.fileName))
            return {};
        return testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out;
    }
    // The next save dialog accepts this path.
    void chooseFile(const QString& path)
    {
        // The path is captured by value because the handler runs later, when the export button
        // opens the dialog and this function has long returned.
        session.answers().handleModal([path](QDialog& dialog) {
            auto& chooser = static_cast<QFileDialog&>(dialog);
            EXPECT_EQ(chooser.nameFilters(), QStringList{"Excel Files (*.xlsx)"});
            chooser.selectFile(path);
            dialog.accept();
        });
    }

    // GoogleTest builds a new fixture for each test, so every test starts with its own session and
    // seeded vouchers, and the temporary folder goes away with the fixture.
    testkit::ProgramSession session{withJobControlVouchers()};
    TS_JobControlForm* screen = nullptr;
    QTemporaryDir dir;
};

TEST_F(JobControlTest, ReadsEachJobAndAccountOfTheGroupInTheBackgroundAndTheJobsTotalsAreTheirProfit)
{
    EXPECT_EQ(screen->windowTitle(), "Job Control Report");  // the menu's caption on its tab
    EXPECT_LE(screen->minimumSizeHint().width(), 980) << "beside the side menu at 1280 wide";
    EXPECT_TRUE(screen->cbAsOn->isChecked());
    EXPECT_FALSE(screen->cxDtFrom->isVisibleTo(screen));
    EXPECT_FALSE(screen->cbHideZeroes->isVisibleTo(screen));
    EXPECT_EQ(screen->cxPageControl->currentWidget(), screen->tsGrid);
    // These three need rows to work on, so they stay disabled until the first read is over.
    for (QPushButton* b : {screen->btnPrint, screen->btnExport, screen->btnShowPosting})
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();

    // The click returns before the rows are read: the window goes on, showing the read under way.
    screen->btnGenerate->click();
    EXPECT_TRUE(screen->Loading());
    EXPECT_FALSE(screen->btnGenerate->isEnabled());
    EXPECT_TRUE(screen->pbLoad->isVisibleTo(screen));
    EXPECT_TRUE(screen->lblLoad->text().startsWith("Reading the job balances")) << screen->lblLoad->text().toStdString();
    // The read started above is still running and its button is disabled, so the click inside
    // generate() does nothing and the helper only waits for that read.
    generate();
    EXPECT_FALSE(screen->pbLoad->isVisibleTo(screen));
    for (QPushButton* b : {screen->btnGenerate, screen->btnPrint, screen->btnExport, screen->btnShowPosting})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
    EXPECT_TRUE(screen->cbHideZeroes->isVisibleTo(screen));

    // Both equal payment lines count, the credit note debits, the cancelled invoice and the tax
    // lines (another group) never count, nor the line after the end; 10.01 at 3.6725 is 36.762.
    const Rows expected = {
        {{"", "12060001"}, {3.3, 0, 3.3, "", ""}},
        {{"J'2", "12060002"}, {0, 100, -100, "01/02/2023", "Closed"}},
        {{"J'2", "12060003"}, {100, 0, 100, "01/02/2023", "Closed"}},
        {{"J-1", "12060002"}, {2.5, 46.767, -44.267, "01/03/2023", "Active"}},
        {{"J-1", "12060003"}, {20.02, 0, 20.02, "01/03/2023", "Active"}},
        {{"J-3", "12060001"}, {5, 5, 0, "01/01/2023", "Active"}},
        {{"J-9", "12060001"}, {7.25, 0, 7.25, "", ""}},
    };
    EXPECT_EQ(shown(), expected);

    // Each invoiced job's credits less debits on the group are its profit in the job profit report.
    platform::db::ClientDataSet profit;
    // The set has to be prepared before it is opened with the criteria. The dates cover the same
    // span as the screen, which starts no later than the first voucher of 02/01/2023.
    job_profit::PrepareJobProfit(profit);
    job_profit::Criteria criteria;
    criteria.from = QDate(2023, 1, 1);
    criteria.to = QDate(2023, 12, 15);
    job_profit::OpenJobProfit(profit, criteria);
    std::map<QString, double> profitByJob, controlByJob;
    // Rows of one job are added up, so the comparison holds however many rows the profit set has
    // for a job.
    for (profit.First(); !profit.Eof(); profit.Next())
        profitByJob[profit.FieldByName("JOB_NO").AsString()] += profit.FieldByName("PROFIT").AsFloat();
    // Jobs unknown to the profit set are skipped, and the sign is turned because a credit is
    // income: J-1 gives 46.767 - 2.5 - 20.02 = 24.247.
    for (const auto& [key, row] : expected)
        if (profitByJob.count(key.first))
            controlByJob[key.first] += row.credit - row.debit;
    // The two jobs are J-1 and J'2, the latter with a profit of 100 - 100 = 0. J-3, J-9 and the
    // line without a job have no invoice or cash memo.
    ASSERT_EQ(profitByJob.size(), 2u);
    for (const auto& [job, amount] : profitByJob)
        EXPECT_NEAR(controlByJob[job], amount, 1e-9) << job.toStdString();
    EXPECT_NEAR(profitByJob["J-1"], 24.247, 1e-9);

    // Text colour by balance: owed red, overpaid green, nil black.
    QAbstractItemModel* model = screen->cxGrid->shownModel();
    const int balance = screen->cxGrid->columnOf("BALANCE");
    // Keyed by job and account together, since J-1 and J'2 have two rows each.
    std::map<QString, QColor> colours;
    for (int r = 0; r < model->rowCount(); ++r)
        colours[model->index(r, screen->cxGrid->columnOf("JOB_NO")).data().toString() + "/" +
                model->index(r, screen->cxGrid->columnOf("AC_CODE")).data().toString()] =
            model->index(r, balance).data(Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(colours["J-9/12060001"], QColor(Qt::red));
    EXPECT_EQ(colours["J-1/12060002"], QColor(Qt::darkGreen));
    EXPECT_EQ(colours["J-3/12060001"], QColor(Qt::black));

    // The pivot sums the accounts by name; "Hide Zeroes" leaves out the nil balance.
    const ui::PivotCells& cells = screen->cxPivot->cells();
    const QString last = cells.shownText(cells.rowCount() - 1, 0);
    EXPECT_EQ(last, "Grand Total");
    // The bottom right cell is the balance over everything: 138.070 - 151.767 = -13.697.
    EXPECT_NEAR(cells.at(cells.rowCount() - 1, cells.columnCount() - 1).value.toDouble(), -13.697, 1e-9);
    EXPECT_EQ(cells.rowCount() - cells.headerRows, 4);  // three accounts and the grand total
    // A filter field narrows the pivot to the values ticked: every job but J-1.
    session.answers().handleModal([](QDialog& dialog) {
        auto& values = *static_cast<ui::PivotFilterDialog&>(dialog).values;
        for (int r = 0; r < values.count(); ++r)
            if (values.item(r)->text() == "J-1")
                values.item(r)->setCheckState(Qt::Unchecked);
        dialog.accept();
    });
    // The dialog's answer is registered above, before the action is triggered, because the modal
    // dialog is answered while trigger() is still running.
    QMenu fields;
    screen->cxPivot->fillFieldMenu(fields);
    for (QAction* action : fields.findChild<QMenu*>("JOB_NO")->actions())
        if (action->text() == "Filter Values...")
            action->trigger();
    // Both J-1 rows leave the total, -44.267 and 20.02, so 10.55 remains: 3.3 without a job, 7.25
    // of J-9, and nothing net from J'2 and J-3.
    EXPECT_NEAR(screen->cxPivot->table().summary({}, {}, "BALANCE").toDouble(), -13.697 + 44.267 - 20.02, 1e-9);
    screen->cxPivot->table().setShownValues("JOB_NO", {});
    screen->cxPivot->refresh();
    screen->cbHideZeroes->click();
    // Only the J-3 row has a nil balance. J'2 keeps both of its rows, because the test is made on
    // the row and not on the job's sum.
    EXPECT_EQ(screen->cdsJobControl.RecordCount(), 6);
    EXPECT_FALSE(screen->cdsJobControl.Locate("JOB_NO", "J-3"));
    screen->cbHideZeroes->click();
    EXPECT_EQ(screen->cdsJobControl.RecordCount(), 7);

    // Grouped by the job date, the grid makes a group of each month.
    screen->cxGrid->groupBy({"JOB_DATE"});
    QStringList groups;
    // The text after " (" is cut off, so only the group's caption is compared. The group without a
    // date comes first and holds J-9 and the line without a job.
    for (const ui::GridRow& row : screen->cxGrid->snapshot().rows)
        if (row.kind == ui::GridRowKind::GroupRow)
            groups << row.text.section(" (", 0, 0);
    EXPECT_EQ(groups, (QStringList{"Job Date: ", "Job Date: January 2023", "Job Date: February 2023",
                                   "Job Date: March 2023"}));
}

TEST_F(JobControlTest, TheFromDateCountsOnlyWithoutAsOnAndIsPrintedEither)
{
    EXPECT_FALSE(screen->btnPrint->isEnabled());
    // The box starts ticked, so this click clears it and brings up the start date.
    screen->cbAsOn->click();
    EXPECT_TRUE(screen->cxDtFrom->isVisibleTo(screen));
    screen->cxDtFrom->setValue(QDate(2023, 3, 1));
    generate();
    Rows rows = shown();
    EXPECT_EQ(rows.size(), 7u);  // J-3's debit of 02/01/2023 goes, its credit of 01/04/2023 stays
    EXPECT_EQ((rows[{"J-3", "12060001"}]), (Row{0, 5, -5, "01/01/2023", "Active"}));

    // The start date keeps its value of 01/03/2023 while hidden. The January debit of J-3 counts
    // again all the same, which shows that the read ignores the date.
    screen->cbAsOn->click();
    EXPECT_FALSE(screen->cxDtFrom->isVisibleTo(screen));
    generate();
    rows = shown();
    EXPECT_EQ((rows[{"J-3", "12060001"}]), (Row{5, 5, 0, "01/01/2023", "Active"}));
    // Runs of blanks from the page layout are reduced to one, so the search does not depend on
    // column positions. The printed grid shows negative amounts in brackets.
    const QString text = printReport().simplified();
    for (const char* expected : {"Job Control", "01/03/2023 - 15/12/2023", "SL#", "Job#", "Account", "Debit", "Credit",
                                 "Balance", "JOB INCOME CLEARING", "J'2", "46.767", "(44.267)", "Grand Total",
                                 "138.070", "151.767", "(13.697)", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();

    // The pivot page prints its own preview.
    screen->cxPageControl->setCurrentWidget(screen->tsPivot);
    EXPECT_TRUE(session.runAsUserAction([this] { screen->btnPrint->click(); }).isEmpty());
    TMainForm& main = session.main();
    // The preview opens as a page of the main window and becomes the current one, so it is fetched
    // from there and not from the job control screen.
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(preview, nullptr);
    const QString pdf = dir.filePath("pivot.pdf");
    preview->exportPdf(pdf);
    const QString pivot = testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out.simplified();
    // Unlike the printed grid, the pivot writes a negative total with a minus sign.
    for (const char* expected : {"Job control pivot", "JOB COST CLEARING", "Grand Total", "-13.697"})
        EXPECT_TRUE(pivot.contains(QLatin1String(expected))) << expected << "\n" << pivot.toStdString();
}

TEST_F(JobControlTest, ExportsTheGridOrThePivotAsAWorkbookAndOpensTheJobsPosting)
{
    generate();
    const QString gridFile = dir.filePath("grid.xlsx");
    chooseFile(gridFile);
    // A dialog answered during the action is reported by its title, so exactly one "Save As" means
    // that the export asked for a file and raised no message.
    EXPECT_EQ(session.runAsUserAction([this] { screen->btnExport->click(); }), QStringList{"Save As"});
    const xlsx::Workbook grid = xlsx::readWorkbook(gridFile);
    ASSERT_FALSE(grid.sheets.empty());
    const xlsx::Sheet& g = grid.sheets.front();
    QStringList headings;
    for (int c = 0; c < g.columnCount(); ++c)
        headings << g.value(0, c).toString();
    EXPECT_EQ(headings, (QStringList{"Job No", "Job Date", "A/c Code", "A/c Name", "Debit", "Credit", "Balance", "Status"}));
    bool found = false;
    // Row 0 holds the headings. Column 2 has to match as well, because J-1 also has a row for
    // 12060003.
    for (int r = 1; r < g.rowCount(); ++r)
        if (g.value(r, 0).toString() == "J-1" && g.value(r, 2).toString() == "12060002") {
            found = true;
            EXPECT_NEAR(g.value(r, 5).toDouble(), 46.767, 1e-9);
            EXPECT_NEAR(g.value(r, 6).toDouble(), -44.267, 1e-9);
        }
    EXPECT_TRUE(found);

    screen->cxPageControl->setCurrentWidget(screen->tsPivot);
    const QString pivotFile = dir.filePath("pivot.xlsx");
    chooseFile(pivotFile);
    EXPECT_EQ(session.runAsUserAction([this] { screen->btnExport->click(); }), QStringList{"Save As"});
    // The sheet is copied out because the workbook it comes from is a temporary that ends with
    // this statement; a reference into it would dangle.
    const xlsx::Sheet p = xlsx::readWorkbook(pivotFile).sheets.at(0);
    std::map<QString, std::tuple<double, double, double>> byAccount;
    // Heading rows have no number in column 1, so this test keeps the account rows and the grand
    // total. Columns 1 to 3 are debit, credit and balance.
    for (int r = 0; r < p.rowCount(); ++r)
        if (p.value(r, 1).typeId() == QMetaType::Double)
            byAccount[p.shownValue(r, 0).toString()] = {p.value(r, 1).toDouble(), p.value(r, 2).toDouble(),
                                                        p.value(r, 3).toDouble()};
    // Checked first, since reading a missing key with [] would quietly add an entry of zeroes.
    ASSERT_EQ(byAccount.count("JOB INCOME CLEARING"), 1u);
    EXPECT_NEAR(std::get<0>(byAccount["JOB INCOME CLEARING"]), 2.5, 1e-9);
    // The credits of both jobs on this account: 46.767 of J-1 and 100 of J'2.
    EXPECT_NEAR(std::get<1>(byAccount["JOB INCOME CLEARING"]), 146.767, 1e-9);
    EXPECT_NEAR(std::get<2>(byAccount["Grand Total"]), -13.697, 1e-9);

    // The accounts posting of the current job; none for the line without a job.
    screen->cxPageControl->setCurrentWidget(screen->tsGrid);
    // The button works on the dataset's current record, so Locate stands in for the user picking a
    // row.
    ASSERT_TRUE(screen->cdsJobControl.Locate("JOB_NO", "J-1"));
    int postings = 0;
    session.answers().handleModal([&postings](QDialog& dialog) {
        auto* posting = qobject_cast<TS_AccountsPostingForm*>(&dialog);
        ASSERT_NE(posting, nullptr);
        EXPECT_TRUE(posting->windowTitle().contains("J-1")) << posting->windowTitle().toStdString();
        EXPECT_GT(posting->fdqSales.RecordCount() + posting->fdqCost.RecordCount(), 0);
        // Counted so that the test can tell that the handler really ran; its own assertions would
        // prove nothing if the window never opened.
        ++postings;
        dialog.reject();
    });
    EXPECT_EQ(session.runAsUserAction([this] { screen->btnShowPosting->click(); }).size(), 1);  // the posting window
    EXPECT_EQ(postings, 1);
    ASSERT_TRUE(screen->cdsJobControl.Locate("JOB_NO", ""));
    EXPECT_TRUE(session.runAsUserAction([this] { screen->btnShowPosting->click(); }).isEmpty());
    // All three registered answers, two save dialogs and one posting window, must have been used.
    EXPECT_EQ(session.answers().unusedAnswers(), 0);
}

TEST_F(JobControlTest, AFailedReadSaysWhyAndLeavesTheGridEmpty)
{
    // A good read comes first, so that the failing one has seven rows to remove and an already
    // empty grid cannot hide a fault.
    generate();
    ASSERT_EQ(screen->cdsJobControl.RecordCount(), 7);

    // The company database cannot be reached by the read's own connection.
    QSqlDatabase accounts = QSqlDatabase::database(QString::fromLatin1(platform::db::connection_names::Accounts), false);
    const QString name = accounts.databaseName();
    // The connection is fetched without opening it, and only its stored name is changed. A
    // connection that is already open keeps working, while one opened with these settings looks
    // for a file that does not exist.
    accounts.setDatabaseName(dir.filePath("gone/company.fdb"));
    session.answers().clear();
    generate();
    // Restored at once, because the last read of this test needs the real database again.
    accounts.setDatabaseName(name);
    const QStringList messages = session.messages();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith("The job control report could not be generated:\n")) << messages[0].toStdString();
    // Longer than the fixed first line, so some reason must follow it.
    EXPECT_GT(messages[0].size(), QString("The job control report could not be generated:\n").size());
    EXPECT_EQ(screen->cdsJobControl.RecordCount(), 0);
    const ui::PivotCells& cells = screen->cxPivot->cells();
    // The pivot has to drop the rows of the previous read too, not just the grid.
    for (int r = 0; r < cells.rowCount(); ++r)
        EXPECT_NE(cells.shownText(r, 0), "JOB INCOME CLEARING");
    EXPECT_FALSE(screen->cbHideZeroes->isVisibleTo(screen));
    // Print stays enabled after a failure, so the screen must answer the click itself, as the next
    // step checks.
    for (QPushButton* b : {screen->btnGenerate, screen->btnPrint, screen->btnExport, screen->btnShowPosting})
        EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();

    // Nothing to print until a read succeeds again.
    EXPECT_EQ(printReport({"Report not Generated!  Please generate before Printing"}), QString());
    generate();
    EXPECT_EQ(screen->cdsJobControl.RecordCount(), 7);
}

} // namespace
