// The shipping sales reports in the whole program: opened from their form numbers on a scratch
// company whose jobs carry posted invoices, credit notes and purchases of awkward amounts, printed
// to PDF and exported as workbooks, both read back.
#include "ProgramVouchers.h"

#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "platform/ui/DateEditor.h"
#include "platform/xlsx/Workbook.h"
#include "shipping/reports/S_CustomerProfitability.h"
#include "shipping/reports/S_SalesRanking.h"
#include "shipping/reports/S_SalesReport.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>
#include <QListWidget>
#include <QSpinBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::execute;
using programvouchers::save;
using testkit::ProgramSession;

// Date of the vouchers that SetUp and the tests post. It lies inside the range 01/01/2023 to
// 31/12/2023 that each test sets on its screen, so moving it to another year would empty the
// reports.
const QDateTime kMarch(QDate(2023, 3, 10), QTime(9, 30));

// Adds the parties and three sea jobs to the scratch company. The jobs must exist as rows because
// the vouchers refer to them by number and the invoice headers by key.
testkit::ProgramOptions company()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        programvouchers::writeParties(db);
        // Keys 9501, 9502 and 9503 belong to SI-5, SI-6 and SI-7. Callers of invoice() pass key
        // and number separately, so the two must be kept in step by hand.
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9501, 'SI-5', 'SI', '2023-03-01', 'O', 'SI')"));
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9502, 'SI-6', 'SI', '2023-03-02', 'O', 'SI')"));
        execute(db, QStringLiteral("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
                                   "VALUES (9503, 'SI-7', 'SI', '2023-03-03', 'O', 'SI')"));
    };
    return options;
}

// Inserts the shipping header of a voucher and posts nothing itself. The accounting side comes
// from save(), whose returned number is passed here as tranNo to tie the two together, so save()
// has to run first.
void invoice(const QSqlDatabase& db, int key, int code, int tranNo, const char* party, int jobKey, const char* job,
             double amount, double rate, const char* dest = "", double weight = 0)
{
    // The key is bound twice, as INV_KEY and as VOUCHER_NO, which is why the ranking can be
    // checked against invoice numbers such as 9601.
    execute(db, QStringLiteral("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, "
                               "JOB_KEY, JOB_NO, AMOUNT, EXCH_RATE, TRAN_STATUS, DEST_CODE, CHARGEABLE_WT) "
                               "VALUES (?, ?, '2023-03-10', ?, ?, ?, 'SI', ?, ?, ?, ?, 'A', ?, ?)"),
            {key, key, code, tranNo, QLatin1String(party), jobKey, QLatin1String(job), amount, rate, QLatin1String(dest),
             weight});
}

class ShippingSalesReports : public ::testing::Test
{
protected:
    // Posts the vouchers first and writes their headers afterwards, since the headers need the
    // posted numbers. The amounts have three decimals or an odd half, so rounding to two decimals
    // anywhere would show in the totals.
    void SetUp() override
    {
        ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString();
        const QSqlDatabase db = program.database();
        // SI-5: an invoice of two lines (10.005, and 10.01 dollars at 3.6725), a credit note, a
        // purchase and a cancelled invoice; SI-6: another party's invoice and no cost.
        const int two = save(1, "12010001", kMarch, {{"41010001", "C", 10.005, "SI", "SI-5"}, {"41010002", "C", 36.762, "SI", "SI-5"}});
        const int credit = save(11, "12010001", kMarch, {{"41010001", "D", 5.5, "SI", "SI-5"}});
        // The purchase is posted to 21010001, which is also the customer of SI-6. A report that
        // gave costs to the voucher's own party instead of the job's customer would put 20.01
        // under the wrong name.
        save(2, "21010001", kMarch, {{"51010001", "D", 20.01, "SI", "SI-5"}});
        const int cancelled = save(1, "12010001", kMarch, {{"41010001", "C", 999, "SI", "SI-5"}});
        // The 999 is far larger than the other amounts, so counting the cancelled voucher would
        // upset the expected income at once. It gets no shipping header.
        programvouchers::cancel(1, cancelled);
        const int other = save(1, "21010001", kMarch, {{"41010001", "C", 7.25, "SI", "SI-6"}});
        // The header amount is the sum of the voucher's two lines: 10.005 + 36.762 = 46.767. The
        // second line is 10.01 at 3.6725, which is 36.761725, rounded to three decimals.
        invoice(db, 9601, 1, two, "12010001", 9501, "SI-5", 46.767, 1, "JEDDA", 120.5);
        invoice(db, 9602, 11, credit, "12010001", 9501, "SI-5", 5.5, 1);
        invoice(db, 9603, 1, other, "21010001", 9502, "SI-6", 7.25, 1, "JED", 3);
    }
    // Runs after each test, so vouchers posted inside a test are checked along with those from
    // SetUp.
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(program.database())); }

    // Opens a form by number and expects no message on the way. The cast gives null when the
    // screen is of another class, so callers assert on the result before using it; a fatal
    // assertion is not possible here because the function returns a value.
    template <class Screen>
    Screen* open(int formNo)
    {
        const ProgramSession::Opened opened = program.openForm("SP", formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Screen*>(opened.screen);
    }
    // The report written through the screen's button on the device, as a file name (empty: none).
    QString written(QPushButton* button, report::Report& report, const QString& device)
    {
        report.device = device;
        // Clearing the name keeps the file of an earlier run from passing as the result of this
        // one. If nothing is written, the name stays empty and so does the return value.
        report.fileName.clear();
        const QStringList shown = program.runAsUserAction([button] { button->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // The button must be usable again after the run, as the tests press the same one a second
        // time for the workbook.
        EXPECT_TRUE(button->isEnabled());
        return QFile::exists(report.fileName) ? report.fileName : QString();
    }
    // Runs of spaces and line breaks are collapsed to single spaces, so a heading of two words is
    // found however widely the layout spreads it. The "-" makes the tool write to its standard
    // output.
    QString pdfText(QPushButton* button, report::Report& report)
    {
        const QString pdf = written(button, report, report::devices::Pdf);
        return pdf.isEmpty() ? QString() : testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out.simplified();
    }
    // The workbook's first sheet as lines of its cells' texts.
    QStringList workbookRows(QPushButton* button, report::Report& report)
    {
        const QString file = written(button, report, report::devices::Xlsx);
        QStringList rows;
        // With no file the list stays empty; the callers' filter(...).value(0) then yields an
        // empty string and their expectation fails without an index error.
        if (file.isEmpty())
            return rows;
        const xlsx::Sheet sheet = xlsx::readWorkbook(file).sheets.at(0);
        // Empty cells are dropped before joining, so the position of a text in a line does not
        // tell its column.
        for (int r = 0; r < sheet.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < sheet.columnCount(); ++c)
                if (!sheet.value(r, c).toString().isEmpty())
                    cells << sheet.value(r, c).toString();
            rows << cells.join('|');
        }
        return rows;
    }

    // The test framework builds a new fixture for each test, so each one starts with its own
    // session and scratch rows, and changes made by one test do not reach the next.
    ProgramSession program{company()};
};

// Gulf Traders earns 10.005 + 36.762 - 5.5 = 41.267 on SI-5 and bears its cost of 20.01, leaving
// 21.257. Ocean Lines has 7.25 from SI-6 and no cost. Each voucher line must count once, although
// SI-5 has several vouchers and headers that a careless join would multiply.
TEST_F(ShippingSalesReports, CustomerProfitabilityCountsEachVoucherOnceUnderTheJobsCustomers)
{
    auto* screen = open<TS_CustomerProfitabilityForm>(323);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Customer Profitability");
    screen->cxFromDate->setValue(QDate(2023, 1, 1));
    screen->cxToDate->setValue(QDate(2023, 12, 31));
    const QString text = pdfText(screen->cxbtnExecute, *screen->rptCustProfit);
    platform::db::ClientDataSet& rows = screen->fdqCustProfit;
    // Stops the test on a wrong count, because looking up the two customers alone would not reveal
    // an extra row.
    ASSERT_EQ(rows.RecordCount(), 2);
    struct Case { const char* customer; double income, expense; };
    for (const Case& c : {Case{"GULF TRADERS", 10.005 + 36.762 - 5.5, 20.01}, Case{"OCEAN LINES", 7.25, 0}}) {
        ASSERT_TRUE(rows.Locate("AC_NAME", QString::fromLatin1(c.customer))) << c.customer;
        // Sums of binary fractions are compared within 1e-9, which absorbs floating point noise
        // but still catches a difference of a thousandth.
        EXPECT_NEAR(rows.FieldByName("INV_AMOUNT").AsFloat(), c.income, 1e-9) << c.customer;
        EXPECT_NEAR(rows.FieldByName("EXP_AMOUNT").AsFloat(), c.expense, 1e-9) << c.customer;
        EXPECT_NEAR(rows.FieldByName("PROFIT").AsFloat(), c.income - c.expense, 1e-9) << c.customer;
    }
    for (const char* e : {"CUSTOMER PROFITABILITY", "01/01/2023 - 31/12/2023", "GULF TRADERS", "41.267", "20.010", "21.257",
                          "OCEAN LINES", "7.250", "Total"})
        EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();
    // The same button and report run again with the workbook as device; the dates set above still
    // apply.
    const QStringList sheet = workbookRows(screen->cxbtnExecute, *screen->rptCustProfit);
    EXPECT_TRUE(sheet.filter("GULF TRADERS").value(0).contains("41.267")) << sheet.join('\n').toStdString();
}

// The ranking: a customer's jobs of the ticked types with their whole cost (a job invoiced to two
// customers gives its cost to both), the destinations of the jobs' first invoices each once and
// compared whole ("JED" beside "JEDDA"), highest income first.
TEST_F(ShippingSalesReports, SalesRankingRanksCustomersByIncomeWithTheirJobsCostsAndDestinations)
{
    const QSqlDatabase db = program.database();
    // Gives Gulf Traders a second job, so its income grows to 41.267 + 10.01 = 51.277 and its row
    // has to join two invoices and two destinations.
    const int seven = save(1, "12010001", kMarch, {{"41010001", "C", 10.01, "SI", "SI-7"}});
    // Invoices SI-5 to Ocean Lines as well, making it a job of two customers: its cost of 20.01 is
    // expected in both rows.
    const int shared = save(1, "21010001", kMarch, {{"41010001", "C", 2.5, "SI", "SI-5"}});
    invoice(db, 9604, 1, seven, "12010001", 9503, "SI-7", 10.01, 1, "JED", 0.5);
    // DXB and the weight of 1 must not appear in the result. The first invoice of SI-5 is 9601,
    // and that one supplies the destination and weight for both customers.
    invoice(db, 9605, 1, shared, "21010001", 9501, "SI-5", 2.5, 1, "DXB", 1);

    auto* screen = open<TS_SalesRankingForm>(317);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxSpnRanks->value(), 10);
    EXPECT_EQ(screen->cxSpnRanks->minimum(), 5);
    ASSERT_GT(screen->cxLstJobTypes->count(), 1);
    EXPECT_EQ(screen->cxLstJobTypes->item(0)->checkState(), Qt::Checked);
    // Unticking all but the current leaves the current ticked; with none ticked "Print" refuses.
    screen->cxChkAll->setCheckState(Qt::Unchecked);
    // Changing the state in code does not emit clicked(), so the signal is sent by hand to run
    // what a user's click would.
    screen->cxChkAll->clicked();
    EXPECT_EQ(screen->cxLstJobTypes->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(screen->cxLstJobTypes->item(1)->checkState(), Qt::Unchecked);
    screen->cxLstJobTypes->item(0)->setCheckState(Qt::Unchecked);
    // The refusal must come as exactly this one message, and the button must remain enabled so the
    // user can tick a type and try again.
    EXPECT_EQ(program.runAsUserAction([screen] { screen->cxbtnExecute->click(); }), QStringList{"Please select a Job Type"});
    EXPECT_TRUE(screen->cxbtnExecute->isEnabled());
    // Finds the sea import entry by its stored code, not by its place in the list, so the order of
    // job types does not matter.
    for (int i = 0; i < screen->cxLstJobTypes->count(); ++i)
        if (screen->cxLstJobTypes->item(i)->data(Qt::UserRole).toString() == "SI")
            screen->cxLstJobTypes->item(i)->setCheckState(Qt::Checked);
    screen->cxFromDate->setValue(QDate(2023, 1, 1));
    screen->cxToDate->setValue(QDate(2023, 12, 31));

    const QString text = pdfText(screen->cxbtnExecute, *screen->rptSalesRanking);
    EXPECT_TRUE(screen->cxbtnCancel->isEnabled());
    platform::db::ClientDataSet& rows = screen->cdsRanking;
    ASSERT_EQ(rows.RecordCount(), 2);
    struct Case { const char* customer; int rank; double income, cost; const char* invoices; const char* destinations; double weight; };
    // Weights come from the first invoices of the customer's jobs: 120.5 + 0.5 = 121 for Gulf
    // Traders, 120.5 + 3 = 123.5 for Ocean Lines. The second row lists 9601 although that invoice
    // is addressed to Gulf Traders, because it is the first of SI-5.
    for (const Case& c : {Case{"GULF TRADERS", 1, 10.005 + 36.762 - 5.5 + 10.01, 20.01, "9601, 9604", "JEDDA, JED", 121},
                          Case{"OCEAN LINES", 2, 7.25 + 2.5, 20.01, "9601, 9603", "JEDDA, JED", 123.5}}) {
        ASSERT_TRUE(rows.Locate("ac_name", QString::fromLatin1(c.customer))) << c.customer;
        EXPECT_EQ(rows.FieldByName("rank").AsInteger(), c.rank) << c.customer;
        EXPECT_NEAR(rows.FieldByName("income").AsFloat(), c.income, 1e-9) << c.customer;
        EXPECT_NEAR(rows.FieldByName("cost").AsFloat(), c.cost, 1e-9) << c.customer;
        EXPECT_EQ(rows.FieldByName("invoices").AsString(), c.invoices) << c.customer;
        EXPECT_EQ(rows.FieldByName("destination").AsString(), c.destinations) << c.customer;
        EXPECT_NEAR(rows.FieldByName("chargeablewt").AsFloat(), c.weight, 1e-9) << c.customer;
    }
    for (const char* e : {"Sales Ranking", "01/01/2023 - 31/12/2023", "Rank", "Chargeable Wt.", "GULF TRADERS", "51.277",
                          "JEDDA, JED", "9601, 9604", "OCEAN LINES", "9.750"})
        EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();
    const QStringList sheet = workbookRows(screen->cxbtnExecute, *screen->rptSalesRanking);
    EXPECT_TRUE(sheet.filter("GULF TRADERS").value(0).contains("51.277")) << sheet.join('\n').toStdString();
}

// The sales report: one line per invoice reference of a job, each with the job's whole credit
// notes and purchases; a job without invoices shows its purchases as a negative difference; the
// parties of a sea job are its first house's.
TEST_F(ShippingSalesReports, SalesReportListsEachInvoiceReferenceWithTheJobsCreditsAndPurchases)
{
    const QSqlDatabase db = program.database();
    // SI-7 gets a purchase and no invoice, the case where the invoiced amount stays null and the
    // difference is -10.005.
    save(2, "21010001", kMarch, {{"51010001", "D", 10.005, "SI", "SI-7"}});
    execute(db, QStringLiteral("UPDATE S_INVHDR SET REMARKS = 'REF-A' WHERE INV_KEY = 9601"));
    // A second reference on SI-5 in foreign currency. 10.01 x 3.6725 is 36.761725, and the row is
    // expected to hold 36.762 within 1e-9, so the report must round the converted amount to three
    // decimals.
    execute(db, QStringLiteral("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, AC_CODE, JOB_TYPE, JOB_KEY, "
                               "JOB_NO, AMOUNT, EXCH_RATE, TRAN_STATUS, REMARKS) VALUES (9606, 9606, '2023-03-11', 1, "
                               "'12010001', 'SI', 9501, 'SI-5', 10.01, 3.6725, 'A', 'REF-B')"));
    execute(db, QStringLiteral("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (71, 'FIRST CONSIGNEE')"));
    execute(db, QStringLiteral("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME) VALUES (72, 'SECOND CONSIGNEE')"));
    // House 2 is inserted before house 1 on purpose of the check below: the consignee must follow
    // the lowest SLNO, not the order of insertion.
    execute(db, QStringLiteral("INSERT INTO S_SEADET (JOB_KEY, SLNO, CONS_KEY, GROSS_WT, NO_PACKAGES) VALUES (9501, 2, 72, 100.5, 3)"));
    execute(db, QStringLiteral("INSERT INTO S_SEADET (JOB_KEY, SLNO, CONS_KEY, GROSS_WT, NO_PACKAGES) VALUES (9501, 1, 71, 20, 2)"));

    const ProgramSession::Opened opened = program.openForm("SP", 316, "Sales Report");
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TS_SalesReportForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    // Keeps the screen's smallest width within 980, so a control that widens the layout beyond it
    // fails here.
    EXPECT_LE(screen->minimumSizeHint().width(), 980);
    screen->cxDtFrom->setValue(QDate(2023, 1, 1));
    screen->cxDtTo->setValue(QDate(2023, 12, 31));
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnGenerate->click(); }).isEmpty());
    platform::db::ClientDataSet& rows = screen->fdqSalesReport;
    // Two references of SI-5, one row for SI-6 and one for SI-7.
    ASSERT_EQ(rows.RecordCount(), 4);
    struct Case { const char* job; const char* ref; QVariant invoiced, credit, purchase, difference; };
    // Credit notes and purchases repeat in full on both rows of SI-5: 46.767 - 5.5 - 20.01 =
    // 21.257 and 36.762 - 5.5 - 20.01 = 11.252. An empty QVariant stands for a null field, which
    // is not the same as zero.
    for (const Case& c : {Case{"SI-5", "REF-A", 46.767, 5.5, 20.01, 46.767 - 5.5 - 20.01},
                          Case{"SI-5", "REF-B", 36.762, 5.5, 20.01, 36.762 - 5.5 - 20.01},
                          Case{"SI-6", "", 7.25, {}, {}, 7.25},
                          Case{"SI-7", "", {}, {}, 10.005, -10.005}}) {
        // A job without a reference is looked up with a null value, not with an empty text.
        ASSERT_TRUE(rows.Locate("JOB_NO;REF", {QString::fromLatin1(c.job), c.ref[0] ? QVariant(c.ref) : QVariant()}))
            << c.job << c.ref;
        const char* fields[] = {"INV_AMOUNT", "CR_AMOUNT", "PCH_AMOUNT", "DIFFERENCE"};
        const QVariant expected[] = {c.invoiced, c.credit, c.purchase, c.difference};
        for (int i = 0; i < 4; ++i) {
            const platform::db::Field& f = rows.FieldByName(QLatin1String(fields[i]));
            // Null is compared first, and the amount is read only where one is expected; otherwise
            // a null read as 0 could hide a missing value.
            EXPECT_EQ(f.IsNull(), expected[i].isNull()) << c.job << c.ref << fields[i];
            if (!expected[i].isNull()) {
                EXPECT_NEAR(f.AsFloat(), expected[i].toDouble(), 1e-9) << c.job << c.ref << fields[i];
            }
        }
    }
    ASSERT_TRUE(rows.Locate("JOB_NO", "SI-5"));
    EXPECT_EQ(rows.FieldByName("CONSIGNEE").AsString(), "FIRST CONSIGNEE");
    // Unlike the consignee, the weight covers both houses: 100.5 + 20 = 120.5.
    EXPECT_NEAR(rows.FieldByName("GROSS_WT").AsFloat(), 120.5, 1e-9);
    EXPECT_EQ(rows.FieldByName("JOB_CATDESCRIPTION").IsNull(), true);

    // Printed through the grid's preview, read back from its PDF.
    TMainForm& main = program.main();
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->cxBtnPrint->click(); }).isEmpty());
    // Printing opens the preview as the current page of the main form. The cast is null if some
    // other screen is in front.
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(preview, nullptr);
    // Holds the PDF and the workbook, and is removed with them when the test ends, so both have to
    // be read before then.
    QTemporaryDir dir;
    preview->exportPdf(dir.filePath("sales.pdf"));
    const QString text = testkit::runTool("pdftotext", {"-layout", dir.filePath("sales.pdf"), "-"}).out;
    for (const char* e : {"Sales Report 01/01/2023 - 31/12/2023", "SI-5", "REF-B", "36.762", "-10.005", "FIRST CONSIGNEE"})
        EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();

    // Exported through the save dialog as a workbook.
    const QString workbook = dir.filePath("Sales Report.xlsx");
    // The answer is registered before the click, because the modal dialog would otherwise wait
    // inside the click for a user.
    program.answers().handleModal([workbook](QDialog& dialog) {
        static_cast<QFileDialog&>(dialog).selectFile(workbook);
        dialog.accept();
    });
    const QStringList shown = program.runAsUserAction([screen] { screen->cxBtnExport->click(); });
    EXPECT_EQ(shown, QStringList{"Save As"});  // the save dialog, nothing else
    const xlsx::Sheet sheet = xlsx::readWorkbook(workbook).sheets.at(0);
    EXPECT_EQ(sheet.value(0, 0).toString(), "Job No.");
    // One heading row and the four rows of the data set.
    EXPECT_EQ(sheet.rowCount(), 5);
    bool found = false;
    // Searches the data rows for the converted amount in whatever column it stands. Texts that are
    // not numbers convert to 0 and cannot match.
    for (int r = 1; r < sheet.rowCount(); ++r)
        for (int col = 0; col < sheet.columnCount(); ++col)
            found = found || std::abs(sheet.value(r, col).toDouble() - 36.762) < 1e-9;
    EXPECT_TRUE(found);
}

} // namespace
