// Budget against actual in the program's main window, opened from its accounts menu form number
// on a scratch company with budgets and journals of income and expense accounts, among them a
// cancelled journal, an opening voucher and lines of zero and negative amounts: the report table
// of each option and the printed layouts read back from their PDF files.
#include "accounts/core/LedgerListSets.h"
#include "accounts/ledgers/Budget.h"
#include "accounts/ledgers/BudgetSets.h"
#include "app/shared/Rounding.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

const QString Sales = QStringLiteral("41010001");
const QString Services = QStringLiteral("41010002");
const QString OtherIncome = QStringLiteral("42010002");
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");

// One line of a journal: the amount is in the journal's own currency and the side is "D" or "C".
// The conversion to the base currency is left to journal(), so a line is written the same way
// whatever the rate.
struct Line
{
    QString account;
    const char* side;
    double amount;
};

// Writes a journal of transaction code 5 straight into the two tables, past the program's own
// voucher entry, so that rows such as zero or negative amounts can be placed exactly as given. The
// number serves as both TRAN_NO and VOUCHER_NO, so each call needs its own. The header amounts
// stay 0; what the report can count lies in the lines.
void journal(const QSqlDatabase& db, int no, const char* date, const QString& currency, double rate,
             std::initializer_list<Line> lines, const char* status = "A")
{
    platform::db::execute(db,
                          "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
                          "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, "
                          "TRAN_TYPE) VALUES (5, ?, 1, ?, ?, ?, '0', ?, ?, 0, 0, 0, 0, 'D', ?, 'N')",
                          {no, no, date, date, currency, rate, status});
    int serial = 0;
    // Each line keeps its amount twice, as given and converted at three decimals: 10.01 at 3.6725
    // is 36.761725 and is stored as 36.762. Serials start at 1, because the counter is raised
    // before use.
    for (const Line& l : lines)
        platform::db::execute(db,
                              "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                              "DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID) VALUES (5, ?, ?, ?, ?, ?, ?, 0, 0, 0)",
                              {no, ++serial, l.account, l.side, l.amount, RoundN(3, l.amount * rate)});
}

testkit::ProgramOptions withBudgetsAndJournals()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        struct Budget
        {
            QString account;
            int month;
            double amount;
        };
        // Sales adds up to 1200 + 300 + 100 = 1600, with March left out on purpose so that a
        // quarter lacks a month. The other income account has a budget and no journal, and the
        // expense budget carries the same 'C' side as the income ones.
        const Budget budgets[] = {{Sales, 1, 1200}, {Sales, 2, 300}, {Sales, 4, 100}, {OtherIncome, 5, 300},
                                  {Expense, 2, 50}};
        for (const Budget& b : budgets)
            platform::db::execute(db, "INSERT INTO BUDGET (AC_CODE, CYEAR, PERIOD, AMOUNT, DR_CR, CMONTH) "
                                      "VALUES (?, 2023, ?, ?, 'C', ?)",
                                  {b.account, b.month, b.amount, b.month});
        // The two Sales actuals that count are this 1000 in January and the converted 36.762 in
        // February, together 1036.762.
        journal(db, 1, "2023-01-10", "AED", 1, {{Sales, "C", 1000}, {Cash, "D", 1000}});
        journal(db, 2, "2023-02-20", "USD", 3.6725, {{Sales, "C", 10.01}, {Cash, "D", 10.01}});
        // Status "C" marks the journal cancelled; if it counted, January's Sales would read 1999
        // instead of 1000.
        journal(db, 3, "2023-01-15", "AED", 1, {{Sales, "C", 999}, {Cash, "D", 999}}, "C");
        // If the negative line counted, January's Sales would drop to 950.
        journal(db, 4, "2023-01-16", "AED", 1, {{Sales, "C", 0}, {Sales, "C", -50}, {Cash, "D", -50}});
        // Spends 75 against a budget of 50 in the same month, which gives the annual report a
        // negative variance to print.
        journal(db, 5, "2023-02-03", "AED", 1, {{Expense, "D", 75}, {Cash, "C", 75}});
        // An opening voucher of the account does not count.
        platform::db::execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                                  "DUE_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                                  "DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES (0, 6, 1, 1, '2022-12-31', "
                                  "'2022-12-31', ?, 'AED', 1, 500, 500, 0, 0, 'C', 'A', 'N')",
                              {Sales});
    };
    return options;
}

// Every test gets its own session on a company seeded with the rows above, and the ledger is
// checked for consistency after each of them.
class BudgetTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }

    // Gives null when form 318 did not open as the budget form, since qobject_cast checks the real
    // type. Callers have to test for that before they use the screen; messages at opening are only
    // recorded as failures.
    TBudgetForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 318);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TBudgetForm*>(opened.screen);
    }
    // Prints the option for the type to PDF; the text of the file.
    QString print(TBudgetForm* screen, int option, int type)
    {
        screen->rbOption[option]->setChecked(true);
        screen->rbType[type]->setChecked(true);
        report::Report& report = screen->ReportOf(option);
        report.device = report::devices::Pdf;
        // Clearing the name ties the result to this run: a name found after the click was set by
        // it, and a file of an earlier option cannot be read by mistake.
        report.fileName.clear();
        const QStringList shown = session.runAsUserAction([screen] { screen->OKBtn->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(screen->OKBtn->isEnabled());
        // Without a file the text is empty, so the caller's checks of expected words fail as well.
        if (report.fileName.isEmpty() || !QFile::exists(report.fileName))
            return {};
        // simplified() turns line breaks and the wide gaps of the layout into single blanks, which
        // lets a check look for a phrase such as "Jan 2023 - Mar 2023" without regard to column
        // spacing.
        return testkit::runTool("pdftotext", {"-layout", report.fileName, "-"}).out.simplified();
    }
    // The row of the account as "field=value" texts of the fields given; empty when not reported.
    static QString row(TBudgetForm* screen, const QString& account, const QStringList& fields)
    {
        ClientDataSet& table = screen->Sets().tblBudgetTemp();
        // Locate also moves the table to the row it finds, and the field reads below depend on
        // that position.
        if (!table.Locate("Ac_Code", account))
            return {};
        QStringList values;
        for (const QString& f : fields)
            values << f + '=' + QString::number(table.FieldByName(f).AsFloat(), 'f', 3);
        return values.join(' ');
    }
    // Reports each missing text together with the whole printout and carries on, so one run shows
    // all that is absent.
    static void contains(const QString& text, std::initializer_list<const char*> expected)
    {
        for (const char* e : expected)
            EXPECT_TRUE(text.contains(QLatin1String(e))) << e << "\n" << text.toStdString();
    }

    testkit::ProgramSession session{withBudgetsAndJournals()};
};

// Prints the four options one after another from the same open screen, so it also shows that each
// run replaces the table and layout of the one before.
TEST_F(BudgetTest, MonthlyQuarterlyHalfYearlyAndAnnualBudgetsAgainstActuals)
{
    TBudgetForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->rbOption[0]->isChecked());
    EXPECT_TRUE(screen->rbType[0]->isChecked());
    EXPECT_EQ(LedgerLists().cdsPeriodsL.RecordCount(), 12) << "the open year's periods only";

    // Monthly: cancelled, opening, zero and negative rows count nothing; 10.01 at 3.6725 is 36.762.
    QString text = print(screen, 0, 0);
    // A variance is budget less actual: 1200 - 1000 = 200 in January, 300 - 36.762 = 263.238 in
    // February, and 1600 - 1036.762 = 563.238 in total. April has a budget only and still enters
    // the total.
    EXPECT_EQ(row(screen, Sales, {"B01", "A01", "V01", "B02", "A02", "V02", "A03", "B04", "TotalB", "TotalA", "TotalV"}),
              "B01=1200.000 A01=1000.000 V01=200.000 B02=300.000 A02=36.762 V02=263.238 A03=0.000 B04=100.000 "
              "TotalB=1600.000 TotalA=1036.762 TotalV=563.238");
    EXPECT_EQ(row(screen, OtherIncome, {"B05", "A05", "TotalA"}), "B05=300.000 A05=0.000 TotalA=0.000")
        << "a budget without actuals is reported";
    EXPECT_TRUE(row(screen, Services, {"TotalB"}).isEmpty()) << "neither budget nor actuals";
    EXPECT_TRUE(row(screen, Expense, {"TotalB"}).isEmpty()) << "an expense account in the income report";
    contains(text, {"MONTHLY BUDGET VS ACTUAL REPORT FOR INCOME ACCOUNTS", "Jan 2023", "Dec 2023", "Budgeted", "Actuals",
                    "Variance", "SALES", "1,200.000", "1,036.762", "563.238"});

    // Quarterly: the quarter without March keeps January and February; April goes to the second.
    text = print(screen, 1, 0);
    // Columns of a longer span are numbered by its last month, so B03 holds January to March: 1200
    // + 300 = 1500, less 1036.762 leaves 463.238.
    EXPECT_EQ(row(screen, Sales, {"B03", "A03", "V03", "B06", "A06", "V06"}),
              "B03=1500.000 A03=1036.762 V03=463.238 B06=100.000 A06=0.000 V06=100.000");
    // The table is built anew with the fields of the option, so the monthly columns must be gone.
    EXPECT_EQ(screen->Sets().tblBudgetTemp().FindField("B01"), nullptr);
    contains(text, {"QUARTERLY BUDGET VS ACTUAL REPORT FOR INCOME ACCOUNTS", "Jan 2023 - Mar 2023",
                    "Oct 2023 - Dec 2023", "1,500.000", "1,036.762", "463.238"});
    EXPECT_FALSE(text.contains("563.238")) << "the quarterly layout has no totals";

    text = print(screen, 2, 0);
    // The first half takes in April as well: 1500 + 100 = 1600. The second half has no budget and
    // shows zero rather than a missing field.
    EXPECT_EQ(row(screen, Sales, {"B06", "A06", "B12", "TotalV"}), "B06=1600.000 A06=1036.762 B12=0.000 TotalV=563.238");
    contains(text, {"HALF-YEARLY BUDGET VS ACTUAL REPORT FOR INCOME ACCOUNTS", "Jan 2023 - Jun 2023", "563.238"});

    // Annual: the three totals alone; expense accounts show their debits as positive.
    text = print(screen, 3, 1);
    ClientDataSet& table = screen->Sets().tblBudgetTemp();
    EXPECT_EQ(table.FieldCount(), 5);
    // 50 - 75 = -25, which the printed report shows in brackets as (25.000).
    EXPECT_EQ(row(screen, Expense, {"TotalB", "TotalA", "TotalV"}), "TotalB=50.000 TotalA=75.000 TotalV=-25.000");
    EXPECT_TRUE(row(screen, Sales, {"TotalB"}).isEmpty());
    contains(text, {"ANNUAL BUDGET VS ACTUAL REPORT FOR EXPENSE ACCOUNTS", "75.000", "(25.000)"});

    // Closing gives the other screens every year's periods again.
    screen->close();
    EXPECT_FALSE(LedgerLists().cdsPeriodsL.Filtered());
    EXPECT_TRUE(LedgerLists().cdsPeriodsL.Filter().isEmpty());
}

} // namespace
