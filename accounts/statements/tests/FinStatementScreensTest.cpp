// The balance sheet and the profit and loss statement in the whole program: opened from their
// form numbers, run over vouchers saved by the voucher save, saved as PDF files in the user's
// output folder and read back, the saved reports listed by "Open Saved Report".
#include "accounts/core/dmAccounts.h"
#include "accounts/statements/BalanceSheet.h"
#include "accounts/statements/BalanceSheetData.h"
#include "accounts/statements/ProfitLoss.h"
#include "accounts/statements/ReportPeriod.h"
#include "app/MainForm.h"
#include "app/base/PdfScreen.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using testkit::ProgramSession;

// Saves sales invoices through the voucher save, runs the balance sheet and the profit and loss
// statement over them, and checks the text of the PDF files that come out. A test starts a program
// session with an added customer, saves its invoices, opens a statement by form number, sets the
// options and clicks Preview. The saved file is then found in the user's folder, turned into text
// and searched for headings and amounts. Invoices have to be saved before the preview, since the
// expected figures come from them.
const QString Customer = QStringLiteral("12010001");

// Both statements belong to the AC module: 322 opens the balance sheet and 323 the profit and loss
// statement.
ProgramSession::Opened openStatement(ProgramSession& program, int formNo)
{
    return program.openForm(QStringLiteral("AC"), formNo);
}

// A sales invoice of the customer through the voucher save, with a header discount.
void saveInvoice(const QDate& date, const std::vector<double>& amounts, double discountPercent)
{
    // Works on the program's shared data module and global settings, so a program session must
    // exist first. Each amount becomes a credit line on account 41010001, and the discount stands
    // once in the header for the whole invoice.
    TdmAccounts& dm = dmAccounts();
    gvCanAdd = gvCanEdit = true;
    gvTranCode = 1;
    dm.GetTranControlDefaults(1);
    dm.OpenVoucher(1, 0);
    dm.cdsTranHdrTrans.Append();
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(Customer);
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("VOUCHER_DATE")).SetValue(date.startOfDay());
    dm.cdsTranHdrTrans.FieldByName(QStringLiteral("DISC_PERC")).SetValue(discountPercent);
    for (double amount : amounts) {
        dm.cdsTranDetTrans.Append();
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(QStringLiteral("41010001"));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("DR_CR")).SetValue(QStringLiteral("C"));
        dm.cdsTranDetTrans.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(amount);
        dm.cdsTranDetTrans.Post();
    }
    const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
    // The ASSERT leaves this function alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
    // their test when the voucher isn't saved.
    ASSERT_TRUE(saved.saved) << saved.error.toStdString();
}

testkit::ProgramOptions withCustomer()
{
    testkit::ProgramOptions options;
    // The code must equal Customer, which the invoices use. Its parent 1201 is a line under
    // Current Assets in schedule 5, so what the customer owes shows up on the balance sheet.
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) "
                                                 "VALUES ('12010001', 'GULF TRADERS', '1201')"));
    };
    return options;
}

// The saved reports of the user's folder whose names begin so.
QStringList savedReports(const QString& prefix)
{
    // Sorted by file name, so when there are several reports the position in the list doesn't tell
    // which is newest.
    return QDir(gvUserFolder).entryList({prefix + QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
}

QString pdfText(const QString& file)
{
    // With -layout the columns of a row stay on one text line, and the final "-" sends the text to
    // standard output, where run.out picks it up.
    const testkit::ToolRun run = testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // The PDF's font joins "fi" into one glyph.
    return QString(run.out).replace(QChar(0xFB01), QStringLiteral("fi"));
}

// "Open Saved Report" brings the PDF viewer forward, listing the file.
void expectListedByOpenSavedReport(ProgramSession& program, QPushButton* button, const QString& fileName)
{
    EXPECT_TRUE(program.runAsUserAction([button] { button->click(); }).isEmpty());
    TMainForm& main = program.main();
    // Takes the screen of the page now in front, so the cast gives null, and the check fails, if
    // the viewer was opened but not brought forward.
    auto* viewer = qobject_cast<TPDFViewerForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(viewer, nullptr);
    QCoreApplication::processEvents();
    QFileSystemModel& files = viewer->files();
    const QModelIndex root = viewer->cxShellListView1->rootIndex();
    QStringList names;
    // QFileSystemModel reads a folder in the background and adds its rows through events, so the
    // list may be empty at first. The loop keeps events running and collects the names afresh each
    // round until the file appears or ten seconds pass.
    for (QDeadlineTimer deadline(10000); !names.contains(fileName) && !deadline.hasExpired();) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        names.clear();
        for (int row = 0; row < files.rowCount(root); ++row)
            names << files.fileName(files.index(row, 0, root));
    }
    EXPECT_TRUE(names.contains(fileName)) << names.join('|').toStdString();
}

} // namespace

// One invoice is the whole activity, so its net amount must appear both as the customer's debt and
// as the year's profit, and the sheet must balance without a correction.
TEST(BalanceSheetScreen, SavedAsPdfItBalancesWithItsDrillDownsAndIsListedAsSavedReport)
{
    ProgramSession program(withCustomer());
    ASSERT_TRUE(program.signedIn());
    ASSERT_NO_FATAL_FAILURE(saveInvoice(QDate(2023, 5, 4), {10.005, 0.335, 0.335}, 10));

    const ProgramSession::Opened opened = openStatement(program, 322);
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TBalanceSheetForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Balance Sheet");
    EXPECT_EQ(screen->deAsOn->date(), QDate(2023, 12, 31)) << "the year is over";
    EXPECT_EQ(screen->btnPreview->text(), "Preview");
    // The caption follows the output choice. Screen is chosen again afterwards so that the run
    // below is a preview that also saves its report.
    screen->gbOutput->rbExcel->setChecked(true);
    EXPECT_EQ(screen->btnPreview->text(), "Generate");
    screen->gbOutput->rbScreen->setChecked(true);

    screen->gbOutput->chkSaveReport->setChecked(true);
    // Expanded output lists the accounts under their groups, which is what brings GULF TRADERS
    // into the text.
    screen->gbOutput->chkExpanded->setChecked(true);
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnPreview->click(); }).isEmpty());
    EXPECT_TRUE(screen->btnPreview->isEnabled());
    const BalanceSheet& sheet = screen->LastSheet();
    // A zero correction shows that the lines balance by themselves. Debits and credits have
    // opposite signs, so the sum of the lines must be zero too.
    EXPECT_EQ(sheet.correction, Money());
    Money sum;
    for (const StatementLine& line : sheet.lines)
        sum += line.curbal;
    EXPECT_EQ(sum, Money());
    EXPECT_EQ(screen->cdsPLBS.RecordCount(), int(sheet.lines.size()));

    const QStringList saved = savedReports(QStringLiteral("Balance Sheet"));
    ASSERT_EQ(saved.size(), 1);
    const QString text = pdfText(QDir(gvUserFolder).filePath(saved.front()));
    for (const char* expected : {"BALANCE SHEET", "as on 31/12/2023", "Total Assets", "Total Current Assets", "TOTAL",
                                 "Current Period (Profit) / Loss", "GULF TRADERS", "Equity", "Total Equity"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    // 10.005, 0.335 and 0.335 (10.00, 0.34 and 0.34 at two decimals) less 10%: the year's profit.
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    // At three decimals 10.675 less a discount of 1.068 leaves 9.607; at two, 10.68 less 1.07
    // leaves 9.61. The profit is a credit, so it prints in brackets.
    EXPECT_TRUE(text.contains(decimals == 3 ? QStringLiteral("(9.607)") : QStringLiteral("(9.61)"))) << text.toStdString();
    // The search text has no brackets, so both the plain and the bracketed amounts are counted.
    EXPECT_EQ(text.count(decimals == 3 ? QStringLiteral("9.607") : QStringLiteral("9.61")), 10)
        << "the line, its account and the totals on both sides";

    expectListedByOpenSavedReport(program, screen->btnOpenReport, saved.front());
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

TEST(BalanceSheetScreen, WithoutABalanceSheetScheduleItSaysSoAndCloses)
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // Goes from lines up to the schedule itself, so no row is left pointing to a parent
        // already deleted.
        for (const char* table : {"FINSCHACCT", "FINSCHSUBGROUP", "FINSCHGROUP", "FINSCH"})
            platform::db::execute(db, QStringLiteral("DELETE FROM %1 WHERE FINSCHKEY = 5").arg(QLatin1String(table)));
    };
    ProgramSession program(options);
    ASSERT_TRUE(program.signedIn());
    openStatement(program, 322);
    // The message may come after the form has been opened, so events are run for up to five
    // seconds until one arrives.
    for (QDeadlineTimer deadline(5000); program.messages().isEmpty() && !deadline.hasExpired();)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(program.messages().contains("Balance Sheet schedule not created!")) << program.messages().join('|').toStdString();
    QCoreApplication::processEvents();
    const auto* screen = program.main().findChild<TBalanceSheetForm*>();
    // A screen already destroyed and one merely hidden both count as closed.
    EXPECT_TRUE(!screen || !screen->isVisible()) << "closed";
}

// Of the two invoices one lies in May and one in November, so a period starting in November holds
// just the second, while the year to date holds both. The discount was given in May and so belongs
// to the year to date.
TEST(ProfitLossScreen, SavedAsPdfWithTheYearToDateAndListedAsSavedReport)
{
    ProgramSession program(withCustomer());
    ASSERT_TRUE(program.signedIn());
    ASSERT_NO_FATAL_FAILURE(saveInvoice(QDate(2023, 5, 4), {10.005, 0.335, 0.335}, 10));
    ASSERT_NO_FATAL_FAILURE(saveInvoice(QDate(2023, 11, 20), {250}, 0));

    const ProgramSession::Opened opened = openStatement(program, 323);
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TProfitLossForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Profit & Loss Statement");
    EXPECT_EQ(screen->gbPeriod->deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->gbPeriod->deTo->date(), QDate(2023, 12, 31));
    EXPECT_TRUE(screen->gbPeriod->chkUpto->isChecked());

    // A "From" before the year is refused and replaced by the year's start.
    const QStringList refused = program.runAsUserAction([screen] {
        screen->gbPeriod->deFrom->setDate(QDate(2022, 12, 1));
        // Setting a date from code doesn't emit editingFinished, which is the signal a user
        // leaving the field would cause, so the test emits it.
        emit screen->gbPeriod->deFrom->editingFinished();
    });
    EXPECT_EQ(refused, QStringList{"Date cannot be less than financial year start date!"});
    EXPECT_EQ(screen->gbPeriod->deFrom->date(), QDate(2023, 1, 1));

    // The period is November; beside it the year to date.
    screen->gbPeriod->deFrom->setDate(QDate(2023, 11, 1));
    // The end date stays at 31 December, so the period column is headed 01/11/2023 - 31/12/2023
    // and shows 250.
    screen->rgShow->button(1)->setChecked(true);
    screen->gbOutput->chkSaveReport->setChecked(true);
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnPreview->click(); }).isEmpty());
    const QStringList saved = savedReports(QStringLiteral("Profit And Loss"));
    ASSERT_EQ(saved.size(), 1) << QDir(gvUserFolder).entryList().join('|').toStdString();
    const QString text = pdfText(QDir(gvUserFolder).filePath(saved.front()));
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    // Formats to the currency's decimals. Callers pass a value already rounded for two or three
    // decimals, because the lines are rounded before they are added: 250 and 10.675 make 260.675,
    // but 250 and 10.68 make 260.68.
    const auto amount = [decimals](double value) { return QString::number(value, 'f', decimals); };
    for (const QString& expected : {QStringLiteral("PROFIT & LOSS STATEMENT"), QStringLiteral("Net Profit / (Loss)"),
                                    QStringLiteral("Total Income"), QStringLiteral("Total Sales"),
                                    QStringLiteral("01/11/2023 - 31/12/2023"), QStringLiteral("01/01/2023 - 31/12/2023"),
                                    amount(250), amount(decimals == 3 ? 260.675 : 260.68),
                                    QStringLiteral("(") + amount(decimals == 3 ? 1.068 : 1.07) + QStringLiteral(")")})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();

    // Period and year to date, each beside its budget and the variance, on a landscape page.
    screen->rgShow->button(3)->setChecked(true);
    EXPECT_TRUE(program.runAsUserAction([screen] { screen->btnPreview->click(); }).isEmpty());
    const QStringList both = savedReports(QStringLiteral("Profit And Loss"));
    ASSERT_EQ(both.size(), 2);
    // Takes whichever of the two files isn't the first report, as the name order doesn't say which
    // came second.
    const QString wideText = pdfText(QDir(gvUserFolder).filePath(both.front() == saved.front() ? both.back() : both.front()));
    // Cutting at the first page number keeps headings repeated on later pages out of the counts.
    // If the mark weren't found, left would return the whole text.
    const QString wide = wideText.left(wideText.indexOf(QStringLiteral("Page 1 of")));  // the first page
    // Three columns carry the period's dates and the report heading repeats them, which makes 4;
    // the year to date has its three columns alone.
    EXPECT_EQ(wide.count(QStringLiteral("01/11/2023 - 31/12/2023")), 4) << "period, budget, variance and the heading";
    EXPECT_EQ(wide.count(QStringLiteral("01/01/2023 - 31/12/2023")), 3) << wide.toStdString();
    EXPECT_TRUE(wideText.contains(QStringLiteral("Net Profit / (Loss)")));

    expectListedByOpenSavedReport(program, screen->btnOpenReport, saved.front());
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}
