// The trial balance, the day book, the transaction statistics and the daily summary in the whole
// program: opened from their form numbers, run over vouchers saved by the voucher save, printed
// to PDF and read back as a reader sees it, and the day book's export in each format read back.
#include "accounts/core/dmAccounts.h"
#include "accounts/statements/DailySummary.h"
#include "accounts/statements/DayBook.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/statements/TranStatistics.h"
#include "accounts/statements/TrialBalanceForm.h"
#include "app/MainForm.h"
#include "app/base/PdfScreen.h"
#include "app/base/PreviewRBForm.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/FakeProgram.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

using testkit::ProgramSession;

// Only the customer is a row the fixture inserts itself; the other accounts come with the company
// the session builds. The sales discount account is never passed to a voucher here. It reaches the
// ledger through a header discount, so finding it in an export shows that the save posted the
// discount.
const QString Customer = QStringLiteral("12010001");
const QString Bank = QStringLiteral("12030003");
const QString Sales = QStringLiteral("41010001");
const QString Expense = QStringLiteral("52010001");
const QString SalesDiscount = QStringLiteral("52040006");

// One detail line to be entered: the side is "D" or "C", and the amount goes to FC_AMOUNT, so it
// is in the voucher's currency and not in the base currency.
struct Line {
    QString account;
    const char* side;
    double amount;
};

// Vouchers go in through the data module while the screens are driven through the main form, both
// on the session's one database. A test saves vouchers, opens a screen with open(), presses its
// buttons through act() and reads the result with previewText(). The preview is looked up as the
// tab in front, so it has to be read before another tab is brought forward.
class StatementReportsScreensTest : public ::testing::Test
{
protected:
    // A fatal failure here keeps the test body from running, so no test works with a session that
    // did not sign in.
    void SetUp() override { ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString(); }

    // A voucher entered in the accounting module's voucher sets and saved by its voucher save;
    // its transaction number.
    int saveVoucher(int code, const QString& account, const QDate& date, const std::vector<Line>& lines,
                    double discountPercent = 0, double rate = 1)
    {
        // The steps below depend on their order: the type's defaults are loaded, the sets are
        // opened for that type, the header is appended, and only then are the lines added and the
        // voucher saved.
        TdmAccounts& dm = dmAccounts();
        // No voucher form is opened here, so the rights and the voucher type are put into the
        // globals by hand. They keep these values after the function returns.
        gvCanAdd = gvCanEdit = true;
        gvTranCode = code;
        dm.GetTranControlDefaults(code);
        // Number 0 opens the sets for a new voucher; cancelVoucher passes the real number to get a
        // saved one back.
        dm.OpenVoucher(code, 0);
        dm.cdsTranHdrTrans.Append();
        auto header = [&dm](const char* name) -> platform::db::Field& {
            return dm.cdsTranHdrTrans.FieldByName(QLatin1String(name));
        };
        header("AC_CODE").SetValue(account);
        header("VOUCHER_DATE").SetValue(date.startOfDay());
        // A rate of 1 stands for a voucher in the base currency, whose currency fields are left as
        // the append set them. Any other rate makes it a USD voucher.
        if (rate != 1) {
            header("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            header("CONV_RATE").SetValue(rate);
        }
        if (discountPercent != 0)
            header("DISC_PERC").SetValue(discountPercent);
        // Each line is posted before the next is appended, so every line is a finished row by the
        // time the voucher is saved.
        for (const Line& l : lines) {
            dm.cdsTranDetTrans.Append();
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("AC_CODE")).SetValue(l.account);
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("DR_CR")).SetValue(QLatin1String(l.side));
            dm.cdsTranDetTrans.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(l.amount);
            dm.cdsTranDetTrans.Post();
        }
        // Read before the save, so the number does not depend on where the save leaves the header
        // set.
        const int tranNo = header("TRAN_NO").AsInteger();
        // A refused save is reported with EXPECT because ASSERT cannot be used in a function that
        // returns a value. The caller therefore goes on with the number even after a failure.
        const VoucherSaveResult saved = dm.SaveVoucher(QStringLiteral("Test"));
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
        return tranNo;
    }
    void cancelVoucher(int code, int tranNo)
    {
        // The voucher is opened again under its own type and number before it is cancelled.
        // Neither the rights nor gvTranCode are set here, so a saveVoucher call has to come first.
        dmAccounts().GetTranControlDefaults(code);
        dmAccounts().OpenVoucher(code, tranNo);
        const VoucherSaveResult cancelled = dmAccounts().CancelVoucher(QStringLiteral("Test"));
        EXPECT_TRUE(cancelled.saved) << cancelled.error.toStdString();
    }

    // Opens a screen of the accounting module by form number and fails if opening it shows a
    // message. The cast gives null when the form number leads to another class, so callers check
    // the pointer before using it.
    template <typename Screen>
    Screen* open(int formNo)
    {
        const ProgramSession::Opened opened = program.openForm(QStringLiteral("AC"), formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<Screen*>(opened.screen);
    }
    // Returns the messages shown while the action ran. An empty list therefore means the run
    // raised no complaint, and a refusal can be compared word for word.
    QStringList act(const std::function<void()>& action) { return program.runAsUserAction(action); }

    // The preview tab in front, its pages written to a PDF and read back.
    TPreviewRBForm* preview()
    {
        // The cast gives null when the tab in front is not a preview, for instance when a run was
        // refused and the screen itself stayed in front.
        TMainForm& main = program.main();
        return qobject_cast<TPreviewRBForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    }
    QString previewText(const QString& name)
    {
        // Without a preview the text is empty. A check that something is absent would then pass,
        // so each text read also needs a check that something is present.
        TPreviewRBForm* tab = preview();
        if (!tab)
            return {};
        // The caller's name keeps the PDFs of several runs in one test apart.
        const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
        report::writePdf(tab->preview->document(), pdf);
        return pdfText(pdf);
    }
    static QString pdfText(const QString& pdf)
    {
        // The layout option keeps the printed columns side by side on a line, and the final dash
        // sends the text to standard output, where it is picked up.
        return testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
    }
    // An amount as the reports print it at the base currency's decimals.
    static QString money(double value)
    {
        // The English locale groups thousands with commas and uses a decimal point. At two
        // decimals 250 becomes 250.00, at three 250.000, so the tests hold for either base
        // currency.
        return QLocale(QLocale::English).toString(value, 'f', dmAccounts().AC_BaseCurrencyDecimals());
    }
    // An amount rounded to the base currency's decimals, as a ledger row holds it.
    static double rounded(double value) { return RoundN(dmAccounts().AC_BaseCurrencyDecimals(), value); }
    // A line of 10.01 of the foreign invoices at 3.6725.
    static double foreignLine() { return rounded(10.01 * 3.6725); }

    // The company with a customer of its own.
    static testkit::ProgramOptions withCustomer()
    {
        // The customer's name matters as well as its code: the trial balance test searches for
        // GULF to tell account lines from group lines.
        testkit::ProgramOptions options;
        options.moreRows = [](const QSqlDatabase& db) {
            platform::db::execute(db, QStringLiteral("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) "
                                                     "VALUES ('12010001', 'GULF TRADERS', '1201')"));
        };
        return options;
    }

    // Both members are made afresh for each test. The directory is declared last and so destroyed
    // first, which removes the PDFs and exports before the session ends.
    ProgramSession program{withCustomer()};
    QTemporaryDir dir;
};

// One screen serves all the runs below and keeps its options from run to run, so each step sets
// only what differs from the step before. Moving a step changes what the later ones print.
TEST_F(StatementReportsScreensTest, TheTrialBalancePrintsSavesAndOpensItsSavedReport)
{
    // Each line is converted and rounded by itself: 10.01 at 3.6725 is 36.761725, so 36.76 at two
    // decimals and 110.28 for the three lines. Converting the sum of 30.03 at once gives 110.29,
    // and the sales figure checked below tells the two apart.
    const int invoice = saveVoucher(1, Customer, {2023, 3, 10}, {{Sales, "C", 10.01}, {Sales, "C", 10.01}, {Sales, "C", 10.01}},
                                    0, 3.6725);
    // A header discount of 10% on 250 is 25. Sales are still credited with the full 250, and the
    // 25 shows under the discounts group.
    saveVoucher(1, Customer, {2023, 3, 12}, {{Sales, "C", 250}}, 10);
    saveVoucher(4, Bank, {2023, 3, 15}, {{Expense, "D", 10.005}});
    saveVoucher(4, Bank, {2023, 3, 16}, {{Expense, "D", 99}});
    // The payment of 99 was saved last, so it has the highest number among the vouchers of type 4.
    cancelVoucher(4, platform::db::selectValue(program.database(),
                                               "SELECT MAX(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = 4").toInt());
    ASSERT_GT(invoice, 0);

    auto* screen = open<TTrialBalanceForm>(317);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->deTo->date(), QDate(2023, 12, 31)) << "the working date after the year gives its end";
    EXPECT_TRUE(screen->chkUpto->isChecked());
    EXPECT_TRUE(screen->chkSuppressZero->isChecked());
    // Qt shows a doubled ampersand as one and takes a single one as a shortcut mark; text()
    // returns the doubled form.
    EXPECT_EQ(screen->chkSuppressRP->text(), "Suppress Receivables && Payables");

    // "From" before the year is refused; a period with "Upto" runs from the year's start.
    screen->deFrom->setDate({2022, 12, 1});
    // The handler is called inside act() so that its message is collected. It also has to put the
    // date back, which the next check confirms.
    EXPECT_EQ(act([screen] { screen->FromChanged(); }),
              QStringList{"Date cannot be less than financial year start date!"});
    EXPECT_EQ(screen->deFrom->date(), QDate(2023, 1, 1));
    // The periods count from 0, so index 2 is March. While "Upto" is ticked only the end date
    // follows the period.
    screen->cxLkpPeriod->setCurrentIndex(2);
    screen->PeriodChosen();
    EXPECT_EQ(screen->deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->deTo->date(), QDate(2023, 3, 31));
    // click() sends the clicked signal as a user's press does, which setChecked() would not.
    // Unticking "Upto" moves "From" to the first day of the chosen period.
    screen->chkUpto->click();
    EXPECT_EQ(screen->deFrom->date(), QDate(2023, 3, 1));

    // Missing default accounts stop the run.
    platform::db::execute(program.database(), "UPDATE DEFA_AC SET PURCH_DISC_ACCODE = ''");
    // Only the purchase discount account was blanked, yet the message names all three accounts, so
    // one missing account is enough to stop the run.
    EXPECT_EQ(act([screen] { screen->btnExecute->click(); }),
              QStringList{"Retained Earnings account or Sales Discount account or Purchase Discount account not set "
                          "in the Accounts Setup."});
    // The stopped run has to give the button back, otherwise the user could not try again after
    // completing the setup.
    EXPECT_TRUE(screen->btnExecute->isEnabled());
    // The rounding difference account is emptied at the same time: the next run succeeds, so that
    // account is not among those the report insists on. No voucher is saved after this point in
    // the test.
    platform::db::execute(program.database(),
                          "UPDATE DEFA_AC SET PURCH_DISC_ACCODE = '42010010', ROUNDING_DIFF_ACCODE = NULL");

    // Detailed, all columns: the accounts, their groups' totals in proper case and the total.
    EXPECT_TRUE(act([screen] { screen->btnExecute->click(); }).isEmpty());
    // The two totals may differ only by floating-point noise. The check for a positive debit that
    // follows rules out an equality of two zeros.
    EXPECT_DOUBLE_EQ(screen->totals.curDebit, screen->totals.curCredit);
    EXPECT_GT(screen->totals.curDebit, 0);
    QString text = previewText("detailed");
    for (const char* shown : {"TRIAL BALANCE", "01/03/2023 - 31/03/2023", "Opening Period", "Current Period",
                              "Closing Period", "Total: Assets", "Total: Trade Debtors", "TOTAL", "COMMISSION & DISCOUNTS"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    // The sales: three rounded lines of the foreign invoice and the discounted one's 250.
    EXPECT_TRUE(text.contains(money(3 * foreignLine() + 250))) << text.toStdString();
    // 10.005 is a tie at two decimals and must have been saved as 10.01, while at three decimals
    // it stays as typed. The expected value is written out for each case instead of being left to
    // the formatting.
    EXPECT_TRUE(text.contains(money(dmAccounts().AC_BaseCurrencyDecimals() == 2 ? 10.01 : 10.005)));
    EXPECT_FALSE(text.contains(money(99))) << "the cancelled payment";

    // Summary, the opening column only: no account lines, one pair of columns.
    program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    // Index 1 is the summary and index 0 the detailed report. A click is used so that the screen
    // reacts: with no account lines to suppress, the receivables option has to be disabled.
    screen->rgType[1]->click();
    EXPECT_FALSE(screen->chkSuppressRP->isEnabled());
    screen->rgShow[2]->setChecked(true);
    EXPECT_TRUE(act([screen] { screen->btnExecute->click(); }).isEmpty());
    text = previewText("summary");
    EXPECT_TRUE(text.contains("TRADE DEBTORS")) << text.toStdString();
    // In a summary the group is a single line under its own name, so the "Total:" line that closes
    // a group's accounts has no place.
    EXPECT_FALSE(text.contains("Total: Trade Debtors"));
    EXPECT_FALSE(text.contains("GULF")) << "no account lines";
    EXPECT_TRUE(text.contains("Current Period"));
    EXPECT_FALSE(text.contains("Closing Period"));

    // Detailed again, receivables and payables suppressed: their lines go, their totals stay.
    program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    screen->rgType[0]->click();
    EXPECT_TRUE(screen->chkSuppressRP->isEnabled());
    screen->chkSuppressRP->setChecked(true);
    // The screen still holds the column choice of the summary run, so all columns are asked for
    // again.
    screen->rgShow[0]->setChecked(true);
    EXPECT_TRUE(act([screen] { screen->btnExecute->click(); }).isEmpty());
    text = previewText("receivables");
    EXPECT_TRUE(text.contains("Total: Trade Debtors")) << text.toStdString();
    EXPECT_FALSE(text.contains("GULF TRADERS"));
    // The bank account is neither a receivable nor a payable. Its line must stay, which shows that
    // the option does not simply drop every account line.
    EXPECT_TRUE(text.contains("BANK ACCOUNT"));

    // To a workbook.
    program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    // Index 2 of the outputs writes a workbook and index 0 previews; the button's caption follows
    // the choice.
    screen->rgOutput[2]->setChecked(true);
    EXPECT_EQ(screen->btnExecute->text(), "Generate");
    EXPECT_TRUE(act([screen] { screen->btnExecute->click(); }).isEmpty());
    // The screen picks the workbook's name itself, so the test takes it from the report component
    // after the run.
    const QString workbook = screen->rptTrialBalance->fileName;
    EXPECT_EQ(QFileInfo(workbook).suffix(), "xlsx");
    ASSERT_TRUE(QFileInfo(workbook).isFile()) << workbook.toStdString();
    EXPECT_FALSE(xlsx::readWorkbook(workbook).sheets.empty());
    // Goes back to the preview, because the next step saves the PDF alongside it.
    screen->rgOutput[0]->setChecked(true);
    EXPECT_EQ(screen->btnExecute->text(), "Preview");

    // Saved as a PDF in the user's output folder, then listed by "Open Saved Report".
    program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
    screen->chkSaveReport->setChecked(true);
    EXPECT_TRUE(act([screen] { screen->btnExecute->click(); }).isEmpty());
    ASSERT_TRUE(QFileInfo(screen->savedReport).isFile()) << screen->savedReport.toStdString();
    EXPECT_EQ(QFileInfo(screen->savedReport).completeBaseName(), "Trial Balance");
    EXPECT_TRUE(pdfText(screen->savedReport).contains("TRIAL BALANCE"));
    EXPECT_TRUE(act([screen] { screen->btnOpenReport->click(); }).isEmpty());
    auto* viewer = qobject_cast<TPDFViewerForm*>(program.main().page(program.main().cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(viewer, nullptr);
    QFileSystemModel& files = viewer->files();
    const QModelIndex root = viewer->cxShellListView1->rootIndex();
    // QFileSystemModel reads a directory on another thread and adds the rows through the event
    // loop. Without processing events the row count would stay 0, and the deadline of ten seconds
    // ends the wait if no file turns up.
    QDeadlineTimer deadline(10000);
    while (files.rowCount(root) < 1 && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QStringList listed;
    for (int row = 0; row < files.rowCount(root); ++row)
        listed << files.fileName(files.index(row, 0, root));
    EXPECT_EQ(listed, QStringList{"Trial Balance.pdf"}) << "the saved PDFs only";
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Two March invoices cover the special ledger lines, a rounding difference and a discount. The
// period box is then taken through its switches until it stands on March alone, which is the range
// of the printed book and of the exports.
TEST_F(StatementReportsScreensTest, TheDayBookPrintsEveryLedgerLineAndExportsTheFormatChosen)
{
    saveVoucher(1, Customer, {2023, 3, 10}, {{Sales, "C", 10.01}, {Sales, "C", 10.01}, {Sales, "C", 10.01}}, 0, 3.6725);
    saveVoucher(1, Customer, {2023, 3, 12}, {{Sales, "C", 250}}, 10);
    auto* screen = open<TDayBookForm>(326);
    ASSERT_NE(screen, nullptr);
    ReportPeriodBox& period = *screen->gbPeriod;
    EXPECT_TRUE(period.chkUpto->isChecked());
    EXPECT_EQ(period.deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(period.deTo->date(), QDate(2023, 12, 31)) << "the last period: today lies after the year";
    // With "Upto", choosing a period keeps "From" at the start of the working range.
    period.SelectPeriod(2);
    EXPECT_EQ(period.deFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(period.deTo->date(), QDate(2023, 3, 31));
    // "Today" excludes the other ways to choose a period, so "Upto" loses its tick and "From"
    // moves to the current date.
    screen->cxcbToday->click();
    EXPECT_FALSE(period.chkUpto->isChecked());
    EXPECT_EQ(period.deFrom->date(), QDate::currentDate());
    // "For" clears "Today" and goes back to the period chosen earlier, March, now from its first
    // day. The run below depends on this range.
    period.chkFor->click();
    EXPECT_FALSE(screen->cxcbToday->isChecked());
    EXPECT_EQ(period.deFrom->date(), QDate(2023, 3, 1));
    EXPECT_EQ(period.deTo->date(), QDate(2023, 3, 31));

    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    // Two headers, four lines, the foreign invoice's rounding line and the discount line: the
    // discount once, on the sales discount account and on the header's side.
    EXPECT_EQ(screen->fdqDaybook.RecordCount(), 2 + 4 + 1 + 1);
    // Eight lines are far below the limit of 1,500 above which the preview is restricted to single
    // pages.
    EXPECT_FALSE(preview()->singlePageOnly());
    const QString text = previewText("daybook");
    for (const char* shown : {"Day Book", "01/03/2023 - 31/03/2023", "Voucher#", "A/c Code", "Narration", "Total for",
                              "COMMISSION & DISCOUNTS", "Total"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(money(foreignLine())));
    EXPECT_TRUE(text.contains(money(rounded(30.03 * 3.6725)))) << "the foreign invoice's header";
    // The customer owes 250 less 10%, so the header shows 225 and the discount line the remaining
    // 25.
    EXPECT_TRUE(text.contains(money(225)));
    EXPECT_TRUE(text.contains(money(25))) << text.toStdString();

    // Each format under the name typed, opened afterwards.
    testkit::FakeProgram opener(QStringLiteral("xdg-open"));
    // The workbook has no mark because it is read back by cells and not as text. The XML name is
    // typed without a suffix to see the screen add one.
    const struct {
        const char* filter;
        const char* name;
        const char* mark;  // what the format's file starts its captions with
    } formats[] = {{"Excel File (*.xlsx)", "lines.xlsx", ""},
                   {"Text File (*.txt)", "lines.txt", "Tran No\tVoucher Date"},
                   {"HTML File (*.htm)", "lines.htm", "<table>"},
                   {"XML File (*.xml)", "lines", "<grid title=\"Day Book\">"}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.filter);
        // Forgets the previous format's launch, so the wait below can only be met by this one.
        opener.clearRun();
        const QString typed = dir.filePath(QLatin1String(f.name));
        // The handler is set before the click, since the file dialog is modal and the click does
        // not return until it closes. The captures are copies, so the handler does not depend on
        // the loop's variables.
        program.answers().handleModal([typed, f](QDialog& dialog) {
            auto& chooser = static_cast<QFileDialog&>(dialog);
            chooser.selectNameFilter(QLatin1String(f.filter));
            chooser.selectFile(typed);
            // accept() is protected in QFileDialog but public in QDialog. The call through the
            // base class still reaches the file dialog's own version.
            static_cast<QDialog&>(chooser).accept();
        });
        act([screen] { screen->btnExport->click(); });
        const QString written = QFileInfo(typed).suffix().isEmpty() ? typed + ".xml" : typed;
        EXPECT_EQ(screen->exportedFile, written);
        ASSERT_TRUE(QFileInfo(written).isFile());
        // The next pass starts with the set closed, so the export has to open the lines itself and
        // cannot rely on the run before it.
        EXPECT_FALSE(screen->fdqDaybook.Active()) << "the lines are closed after the export";
        // The opener is a process of its own and may start after the click has returned, hence the
        // wait before its arguments are read.
        EXPECT_TRUE(opener.waitForRun());
        EXPECT_TRUE(opener.recordedArguments().contains(written)) << opener.recordedArguments().toStdString();
        if (QFileInfo(written).suffix() == "xlsx") {
            const xlsx::Workbook book = xlsx::readWorkbook(written);
            ASSERT_FALSE(book.sheets.empty());
            const xlsx::Sheet& sheet = book.sheets[0];
            EXPECT_EQ(sheet.value(0, 0).toString(), "Tran No");
            QStringList accounts;
            // Row 0 holds the captions, rows 1 to 8 the eight ledger lines counted above, and
            // column 5 the account code.
            for (int r = 1; r <= 8; ++r)
                accounts << sheet.value(r, 5).toString();
            EXPECT_TRUE(accounts.contains(Customer) && accounts.contains(SalesDiscount)) << accounts.join(' ').toStdString();
        } else {
            QFile file(written);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QString content = QString::fromUtf8(file.readAll());
            EXPECT_TRUE(content.contains(SalesDiscount));
            EXPECT_TRUE(content.contains(QLatin1String(f.mark))) << content.left(400).toStdString();
        }
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Tests both sides of the limit on one set of vouchers: only the end date changes between the two
// runs, and it adds exactly one line.
TEST_F(StatementReportsScreensTest, ADayBookOfMoreThan1500LinesPreviewsOnePageAtATime)
{
    // Opening vouchers stand for one ledger line each; a payment of 1,498 lines on the day between.
    const QSqlDatabase db = program.database();
    // Written straight to the table with the company's base currency. This one is a debit of 1 and
    // the next a credit of 1 on the same account, so together they leave the ledger balanced for
    // the check at the end.
    platform::db::execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                              "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, "
                              "TRAN_STATUS) SELECT 0, ?, 1, ?, ?, ?, BC_CODE, 1, 1, 1, 0, 0, 'D', 'A' FROM COMPANY",
                          {90001, 1, QDate(2023, 5, 1), Bank});
    platform::db::execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                              "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, "
                              "TRAN_STATUS) SELECT 0, ?, 1, ?, ?, ?, BC_CODE, 1, 1, 1, 0, 0, 'C', 'A' FROM COMPANY",
                          {90002, 2, QDate(2023, 5, 3), Bank});
    // The payment's header and its 1,498 lines make 1,499 ledger lines. With the opening voucher
    // of 1 May that is 1,500, and the one of 3 May makes it 1,501.
    saveVoucher(4, Bank, {2023, 5, 2}, std::vector<Line>(1498, Line{Expense, "D", 1}));
    auto* screen = open<TDayBookForm>(326);
    ASSERT_NE(screen, nullptr);
    for (const auto& [to, count, single] : {std::tuple{QDate(2023, 5, 2), 1500, false}, std::tuple{QDate(2023, 5, 3), 1501, true}}) {
        // After the first pass its preview is in front, so the screen is brought back before the
        // second run.
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
        screen->gbPeriod->deFrom->setDate({2023, 5, 1});
        screen->gbPeriod->deTo->setDate(to);
        EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
        EXPECT_EQ(screen->fdqDaybook.RecordCount(), count);
        ASSERT_NE(preview(), nullptr);
        EXPECT_EQ(preview()->singlePageOnly(), single) << count;
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// The vouchers lie on the edges of March: one invoice on the first day, one on the last, and a
// payment on 1 April that must stay out. Both limits of the range are therefore tested as
// included.
TEST_F(StatementReportsScreensTest, TheStatisticsCountActiveAndCancelledVouchersOfTheAccountingTypes)
{
    saveVoucher(1, Customer, {2023, 3, 1}, {{Sales, "C", 10.01}});
    const int second = saveVoucher(1, Customer, {2023, 3, 31}, {{Sales, "C", 20}});
    saveVoucher(4, Bank, {2023, 3, 15}, {{Expense, "D", 10.005}});
    saveVoucher(4, Bank, {2023, 4, 1}, {{Expense, "D", 5}});
    cancelVoucher(1, second);
    // A voucher dated late on the last day still counts for that day.
    platform::db::execute(program.database(),
                          "UPDATE TRANHEAD SET VOUCHER_DATE = '2023-03-31 17:45:00' WHERE TRAN_CODE = 1 AND TRAN_NO = ?",
                          {second});

    auto* screen = open<TTranStatisticsForm>(327);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxdtTo->date(), QDate(2023, 12, 31));
    // The screen opens on a single day, the last of the year, so both dates have to be set before
    // March is counted.
    EXPECT_EQ(screen->cxdtFrom->date(), screen->cxdtTo->date());
    screen->cxdtFrom->setDate({2023, 3, 1});
    screen->cxdtTo->setDate({2023, 3, 31});
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    platform::db::ClientDataSet& counts = screen->cdsTranStatistics;
    QStringList listed;
    for (counts.First(); !counts.Eof(); counts.Next()) {
        const int code = counts.FieldByName("TRAN_CODE").AsInteger();
        // These four types are left out of the statistics, and the query after the loop excludes
        // the same ones.
        EXPECT_FALSE(code == 0 || code == 6 || code == 8 || code == 9) << code;
        listed << counts.FieldByName("TRAN_ABBREV").AsString();
        if (code == 1) {
            // CTRA counts the active vouchers and CTRC the cancelled ones. The second invoice,
            // moved to 17:45 on 31 March, would be missed if the range ended at midnight at the
            // start of that day.
            EXPECT_EQ(counts.FieldByName("CTRA").AsInteger(), 1);
            EXPECT_EQ(counts.FieldByName("CTRC").AsInteger(), 1) << "the cancelled one of the last day";
        } else if (code == 4) {
            EXPECT_EQ(counts.FieldByName("CTRA").AsInteger(), 1);
            // A count with nothing behind it is null and not 0, so code reading these fields must
            // expect null.
            EXPECT_TRUE(counts.FieldByName("CTRC").IsNull());
        } else {
            EXPECT_TRUE(counts.FieldByName("CTRA").IsNull()) << code;
        }
    }
    // Types without any voucher are listed too, so the number of rows depends on the voucher types
    // set up and not on the vouchers saved.
    EXPECT_EQ(listed.size(), platform::db::selectValue(program.database(),
                                                       "SELECT COUNT(*) FROM TRANCTRL WHERE ISACTRAN = 1 "
                                                       "AND TRAN_CODE NOT IN (0, 6, 8, 9)").toInt());
    const QString text = previewText("statistics");
    for (const char* shown : {"Transaction Statistics", "01/03/2023 - 31/03/2023", "Code", "Transaction Name", "Total",
                              "Cancelled", "INV"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

TEST_F(StatementReportsScreensTest, TheDailySummaryPrintsAGroupOfCreditNatureAsPositiveAmounts)
{
    // The two invoices share a date so that they must merge into one row, while the debit of the
    // next day forms a row of its own with the opposite sign.
    saveVoucher(1, Customer, {2023, 3, 10}, {{Sales, "C", 10.01}, {Sales, "C", 10.01}, {Sales, "C", 10.01}}, 0, 3.6725);
    saveVoucher(1, Customer, {2023, 3, 10}, {{Sales, "C", 250}});
    saveVoucher(11, Customer, {2023, 3, 11}, {{Sales, "D", 40}});
    auto* screen = open<TDailySummaryForm>(324);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(act([screen] { screen->cxBtnExecute->click(); }), QStringList{"Please select an account group"});
    // The group is found by its code and not by its place in the list. A code that is not there
    // gives index -1, which selects nothing.
    screen->cxCBLName->setCurrentIndex(screen->cxCBLName->findData(QStringLiteral("4101")));
    screen->cxdtFrom->setDate({2023, 3, 1});
    screen->cxdtTo->setDate({2023, 3, 31});
    EXPECT_TRUE(act([screen] { screen->cxBtnExecute->click(); }).isEmpty());
    platform::db::ClientDataSet& rows = screen->cdsDaily;
    ASSERT_EQ(rows.RecordCount(), 2);
    rows.First();
    // At two decimals this is 3 times 36.76 plus 250, so 360.28. The sign is turned for a group of
    // credit nature, which is why the debit of 40 in the next row comes out negative.
    EXPECT_DOUBLE_EQ(rows.FieldByName("AMOUNT").AsFloat(), 3 * foreignLine() + 250) << "the day's net credits, positive";
    rows.Next();
    EXPECT_DOUBLE_EQ(rows.FieldByName("AMOUNT").AsFloat(), -40);
    const QString text = previewText("daily");
    for (const char* shown : {"DAILY ACCOUNTS SUMMARY FOR SALES FROM 01/03/2023 TO 31/03/2023", "Voucher Date",
                              "A/c Name", "Amount", "Total"})
        EXPECT_TRUE(text.contains(QLatin1String(shown))) << shown << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(money(3 * foreignLine() + 250)));
    EXPECT_TRUE(text.contains("(" + money(40) + ")")) << "a net debit in parentheses";
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

} // namespace
