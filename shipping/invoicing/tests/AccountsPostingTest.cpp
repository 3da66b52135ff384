/*
 * Tests the posting view of a job against vouchers inserted straight into TRANHEAD and TRANDET.
 * withVouchers supplies those rows to the program session that each test's fixture builds. show
 * then opens the modal view, copies its row counts, totals and report text into a Shown, and
 * closes it. The tests compare the copy with worked figures and with VI_LEDGER.
 */
#include "shipping/invoicing/S_AccountsPosting.h"

#include "app/base/ReportOutput.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

// A copy of what the dialog showed, so that tests can look at it after the dialog has closed. A
// count still at -1 means that the dialog handler never ran.
struct Shown
{
    QString caption;
    int sales = -1, cost = -1;
    QVariant salesTotal, costTotal;
    QString pdfText;
};

class AccountsPosting : public ::testing::Test
{
protected:
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // An active (or cancelled) voucher: the bank header and one line per entry.
    struct Line
    {
        const char* account;
        const char* side;
        double fc;
        const char* jobNo;
        const char* cheque = nullptr;
        const char* reconciled = nullptr;
    };
    // Static, because it runs while the session member is still being built. The list must not be
    // empty, and its lines must share one side, since the header takes their plain sum.
    static void writeVoucher(const QSqlDatabase& db, int tranCode, int tranNo, double rate, const std::vector<Line>& lines,
                             const char* status = "A")
    {
        const auto exec = [&db](const QString& sql, const QVariantList& params) { platform::db::execute(db, sql, params); };
        double total = 0;
        for (const Line& line : lines)
            total += line.fc;
        // The header stands on the side opposite the lines, so the voucher balances: credits of
        // 100 and 50 give a debit header of 150.
        const QString headerSide = QString::fromLatin1(lines.front().side) == "C" ? "D" : "C";
        // The voucher number is the transaction number less 900, so 901 becomes 1. Base amounts
        // are rounded to two decimals by way of a whole number: 20 * 3.6725 * 100 = 7345, giving
        // 73.45.
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
             "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, NARRATION) "
             "VALUES (?, ?, 1, ?, '2023-03-10', '12030003', ?, ?, ?, ?, 0, 0, ?, ?, 'N', 'Job work')",
             {tranCode, tranNo, tranNo - 900, rate == 1 ? "AED" : "USD", rate, total, qRound64(total * rate * 100) / 100.0,
              headerSide, status});
        int serial = 1;
        for (const Line& line : lines)
            exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                 "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO, CHEQUE_NO, RECONCILED) VALUES (?, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?, ?, ?)",
                 {tranCode, tranNo, serial++, line.account, line.side, line.fc, qRound64(line.fc * rate * 100) / 100.0,
                  line.jobNo, line.cheque ? QVariant(line.cheque) : QVariant(),
                  line.reconciled ? QVariant(line.reconciled) : QVariant()});
    }
    // What the posting view of the job shows, and the text of its report.
    Shown show(const QString& jobNo)
    {
        Shown shown;
        // The handler is set up before the view opens, because a modal dialog holds the caller
        // until it is closed. The reject at its end is what lets ShowAccountsPosting return.
        session.answers().handleModal([&](QDialog& dialog) {
            auto& form = dynamic_cast<TS_AccountsPostingForm&>(dialog);
            shown.caption = form.windowTitle();
            shown.sales = form.fdqSales.RecordCount();
            shown.cost = form.fdqCost.RecordCount();
            shown.salesTotal = form.grdSales->summaryValue("AMOUNT");
            shown.costTotal = form.grdCost->summaryValue("AMOUNT");
            QString file;
            SaveReportPdf(form.PreparedReport(), "Accounts Posting", file);
            shown.pdfText = testkit::runTool("pdftotext", {"-layout", file, "-"}).out;
            dialog.reject();
        });
        const QStringList messages = session.runAsUserAction([&] { ShowAccountsPosting(jobNo); });
        // The dialog's own title is the one message expected, so an error box on the way fails the
        // test here.
        EXPECT_EQ(messages, QStringList{"Accounts Posting: " + jobNo}) << messages.join('|').toStdString();
        return shown;
    }

    // Vouchers of jobs J-1 and J-2, written with the company before the program starts.
    static testkit::ProgramOptions withVouchers()
    {
        testkit::ProgramOptions options;
        options.moreRows = [](const QSqlDatabase& db) {
            // One voucher serves two jobs: of its 150, J-1 may show 100 and the 50 belongs to J-2.
            writeVoucher(db, 1, 901, 1, {{"41010001", "C", 100, "J-1"}, {"41010001", "C", 50, "J-2"}});
            writeVoucher(db, 2, 902, 3.6725, {{"51010001", "D", 20, "J-1", "CH-7"}});
            // Reconciled "A": left out; cancelled: not in the ledger.
            writeVoucher(db, 1, 903, 1, {{"41010001", "C", 30, "J-1", nullptr, "A"}});
            writeVoucher(db, 1, 904, 1, {{"41010001", "C", 40, "J-1"}}, "C");
        };
        return options;
    }

    testkit::ProgramSession session{withVouchers()};
};

TEST_F(AccountsPosting, TheJobsActiveLinesAreListedBySideAndTotalledAsTheLedgerHoldsThem)
{
    ASSERT_TRUE(session.signedIn());

    const Shown shown = show("J-1");
    // Four sales lines were written. The 50 of J-2, the reconciled 30 and the cancelled 40 drop
    // out, which leaves the line of 100.
    EXPECT_EQ(shown.sales, 1);
    EXPECT_EQ(shown.cost, 1);
    const auto ledgerTotal = [&](const char* side) {
        // COALESCE keeps the lines that were never reconciled, since null <> 'A' is not true in
        // SQL and would drop them.
        return value("SELECT SUM(AMOUNT) FROM VI_LEDGER WHERE JOB_NO = 'J-1' AND DR_CR = ? "
                     "AND COALESCE(RECONCILED, '') <> 'A'",
                     {side})
            .toDouble();
    };
    EXPECT_DOUBLE_EQ(shown.salesTotal.toDouble(), 100);
    EXPECT_DOUBLE_EQ(shown.salesTotal.toDouble(), ledgerTotal("C"));
    // 73.45 has no exact binary form, hence the small tolerance.
    EXPECT_NEAR(shown.costTotal.toDouble(), 73.45, 1e-9);
    EXPECT_NEAR(shown.costTotal.toDouble(), ledgerTotal("D"), 1e-9);
    for (const char* text : {"ACCOUNTS POSTING", "Job #", "J-1", "Sales", "Cost", "SALES", "COST OF SALES", "100.000", "73.450"})
        EXPECT_TRUE(shown.pdfText.contains(text)) << text << "\n" << shown.pdfText.toStdString();
    // The report prints three decimals, so this is how the reconciled line would appear.
    EXPECT_FALSE(shown.pdfText.contains("30.000"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AccountsPosting, AJobWithoutPostingsShowsTwoEmptyGrids)
{
    ASSERT_TRUE(session.signedIn());
    // No voucher names J-9. A null total also reads as 0 below, so the grids may show either, and
    // the report must still print its heading.
    const Shown shown = show("J-9");
    EXPECT_EQ(shown.sales, 0);
    EXPECT_EQ(shown.cost, 0);
    EXPECT_EQ(shown.salesTotal.toDouble(), 0);
    EXPECT_EQ(shown.costTotal.toDouble(), 0);
    EXPECT_TRUE(shown.pdfText.contains("ACCOUNTS POSTING"));
}

} // namespace
