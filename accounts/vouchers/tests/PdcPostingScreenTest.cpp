// The posting of due post-dated cheques in the program's main window: cheques received posted as
// receipts from form 401 and issued ones as payments from form 402, grouped by cheque, on the bank
// chosen per row, by posting date; a cheque whose marking fails rolls back its own voucher only,
// and a cheque posted at the same moment by another workstation is not posted twice.
#include "PostDatedChequeFixture.h"

#include "accounts/vouchers/PDPost.h"
#include "accounts/vouchers/PdcPosting.h"
#include "app/base/Exceptions.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DateEditor.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

using platform::db::ClientDataSet;

// Adds a second bank account to the shared cheque fixture. The tests enter cheques through the
// fixture, open the posting screen, set its date, tick rows and post, and then compare the
// messages shown and the tables.
class PdcPostingScreenTest : public PostDatedChequeFixture
{
protected:
    // Written over a due row's bank to show that the voucher follows the row and not the cheque
    // voucher's own bank, which the fixture fills with Bank.
    static inline const QString OtherBank = QStringLiteral("12030002");
};

TEST_F(PdcPostingScreenTest, ChequesReceivedBecomeOneReceiptPerChequeAndIssuedOnesPaymentsOnTheChosenBank)
{
    // Three lines under two cheque numbers: 1000 + 10.005 on 100201 must give one receipt of
    // 1010.005, and 500 on 100202 a second one.
    enterCheques(1008, QStringLiteral("P D C Receipt"),
                 {{Customer, 1000, "100201"}, {Customer, 10.005, "100201"}, {Customer, 500, "100202"}});
    TPDpostForm* receipts = openPosting(401);
    ASSERT_NE(receipts, nullptr);
    EXPECT_EQ(receipts->windowTitle(), "PDC Posting - Receipts");
    EXPECT_EQ(gvPdcScreens, 1);
    // The posting and the cheque entry screens share the counter gvPdcScreens, so while one is
    // open the other is refused.
    EXPECT_EQ(session.openForm("AC", 1008, "P D C Receipt").messages,
              (QStringList{"Please close PDC Posting - Receipts before opening P D C Receipt"}));
    receipts->cxdePosting->setDate(gvWorkDate);
    // The list holds a row per voucher line, not per cheque, hence 100201 twice.
    EXPECT_EQ(dueCheques(receipts), (QStringList{"100201", "100201", "100202"}));
    // With no row ticked the run stops before its question, so no answer is queued for this click.
    EXPECT_EQ(click(receipts->cxbtnPost), (QStringList{"No records selected!"}));
    tick(receipts, {"100201", "100202"});
    EXPECT_EQ(post(receipts).size(), 1) << "only the question";

    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 3"), 2);
    // The lowest number is taken as the receipt of 100201, so the checks below rely on that cheque
    // being posted first.
    const int first = count("SELECT MIN(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = 3");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANDET WHERE TRAN_CODE = 3 AND TRAN_NO = ? AND AC_CODE = ?", {first, Customer}),
              2)
        << "two lines of one cheque in one voucher";
    EXPECT_NEAR(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {first}).toDouble(), 1010.005, 1e-9);
    // The receipt line keeps the cheque line's narration and adds the number of the cheque
    // voucher, here 1 as the first one saved.
    EXPECT_EQ(value("SELECT FIRST 1 NARRATION FROM TRANDET WHERE TRAN_NO = ? AND AC_CODE = ?", {first, Customer})
                  .toString(),
              "Rent March  (PDC Vch# 1)");
    // Marking goes by line: two receipts, but three marked rows.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET WHERE POSTED = 'Y' AND POSTED_TR_CODE = 3"), 3);
    EXPECT_TRUE(dueCheques(receipts).isEmpty());
    EXPECT_EQ(receipts->Run().cdsPostedPD.RecordCount(), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
    // Has to close before the next cheques are entered, because the entry screen is refused while
    // this one is open.
    receipts->close();
    EXPECT_EQ(gvPdcScreens, 0);
    EXPECT_EQ(gvReceiptScreens, 0);

    enterCheques(1009, QStringLiteral("P D C Payment"), {{Supplier, 10.01, "300001"}});
    TPDpostForm* issues = openPosting(402);
    ASSERT_NE(issues, nullptr);
    EXPECT_EQ(issues->windowTitle(), "PDC Posting - Issues");
    issues->cxdePosting->setDate(gvWorkDate);
    // A reference to the screen's own rows, so the bank edited here is what the posting reads.
    ClientDataSet& due = issues->Run().cdsPDPosting;
    ASSERT_EQ(due.RecordCount(), 1);
    due.Edit();
    due.FieldByName("HDRBANKCODE").SetValue(OtherBank);
    due.Post();
    tick(issues, {"300001"});
    EXPECT_EQ(post(issues).size(), 1);
    // enterCheques saved the voucher on Bank, so OtherBank here comes from the edited row.
    EXPECT_EQ(value("SELECT AC_CODE FROM TRANHEAD WHERE TRAN_CODE = 4").toString(), OtherBank);
    EXPECT_NEAR(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 4").toDouble(), 10.01, 1e-9);
    EXPECT_EQ(value("SELECT POSTED FROM PDDET WHERE TRAN_CODE = 9").toString(), "Y");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PdcPostingScreenTest, OneChequeInTwoDepartmentsBecomesOneReceiptWithALinePerDepartment)
{
    TPDCForm* cheques = openCheques(1008, QStringLiteral("P D C Receipt"));
    ASSERT_NE(cheques, nullptr);
    begin(cheques, Bank);
    // Entered line by line because enterCheques takes no department. The cheque date is spelled
    // out since the department comes after it in the parameter list.
    ASSERT_TRUE(addCheque(cheques, Customer, 100, "100601", "Rent March", gvWorkDate, "ADM").isEmpty());
    ASSERT_TRUE(addCheque(cheques, Customer, 10.005, "100601", "Rent March", gvWorkDate, "MKT").isEmpty());
    ASSERT_TRUE(addCheque(cheques, Customer, 36.762, "100602", "Rent March", gvWorkDate, "MKT").isEmpty());
    ASSERT_TRUE(click(cheques->btnSave).isEmpty());
    cheques->close();
    TPDpostForm* screen = openPosting(401);
    ASSERT_NE(screen, nullptr);
    screen->cxdePosting->setDate(gvWorkDate);
    tick(screen, {"100601", "100602"});
    EXPECT_EQ(post(screen).size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 3"), 2);
    const int tranNo = count("SELECT MIN(TRAN_NO) FROM TRANHEAD WHERE TRAN_CODE = 3");
    // Sums per department as text: 100 under ADM and 10.005 under MKT. QString::number keeps six
    // significant digits, which hides rounding noise in the doubles.
    QStringList lines;
    for (const char* dept : {"ADM", "MKT"})
        lines << QString::number(value("SELECT SUM(FC_AMOUNT) FROM TRANDET WHERE TRAN_CODE = 3 AND TRAN_NO = ? "
                                       "AND CHEQUE_NO = '100601' AND DEPTCODE = ?",
                                       {tranNo, QLatin1String(dept)})
                                     .toDouble());
    EXPECT_EQ(lines, (QStringList{"100", "10.005"}));
    // The header carries the whole cheque, 100 + 10.005, although its lines are split by
    // department.
    EXPECT_NEAR(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 110.005, 1e-9);
    EXPECT_EQ(value("SELECT DEPTCODE FROM TRANDET WHERE TRAN_CODE = 3 AND CHEQUE_NO = '100602'").toString(), "MKT");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PdcPostingScreenTest, OnlyChequesDueByThePostingDateAreListedAndADateOutsideTheYearWritesNothing)
{
    enterCheques(1008, QStringLiteral("P D C Receipt"), {{Customer, 36.762, "100301"}});
    TPDpostForm* screen = openPosting(401);
    ASSERT_NE(screen, nullptr);
    // Five days before the cheque's own date it is not due yet; on the date itself it is, so the
    // limit is inclusive.
    screen->cxdePosting->setDate(gvWorkDate.addDays(-5));
    EXPECT_TRUE(dueCheques(screen).isEmpty());
    screen->cxdePosting->setDate(gvWorkDate);
    EXPECT_EQ(dueCheques(screen), (QStringList{"100301"}));
    tick(screen, {"100301"});
    const QDate outside = dmAccounts().AC_TrEnDate().addYears(1);
    // Called on the run behind the screen and not through the button, so that the exception itself
    // reaches the test instead of a message.
    EXPECT_THROW(screen->Run().Post(outside, "PDC Posting - Receipts"), EZnException);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD"), 0);
    EXPECT_EQ(value("SELECT POSTED FROM PDDET").toString(), "N");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PdcPostingScreenTest, ACheckWhoseMarkingFailsRollsBackItsOwnVoucherOnly)
{
    enterCheques(1008, QStringLiteral("P D C Receipt"), {{Customer, 60, "100401"}, {Customer, 10.005, "100402"}});
    TPDpostForm* screen = openPosting(401);
    ASSERT_NE(screen, nullptr);
    screen->cxdePosting->setDate(gvWorkDate);
    // Ticked before the update below, so the screen goes on with a row that still counts the
    // second cheque as unposted.
    tick(screen, {"100401", "100402"});
    // The second cheque is posted elsewhere after the list was read.
    exec("UPDATE PDDET SET POSTED = 'Y' WHERE CHEQUE_NO = '100402'");
    const QStringList shown = post(screen);
    // The question comes first, which puts the failure at index 1.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "Error: Updation to PDC transaction failed.");
    // The receipt of 60 for 100401 stays, while the one of 10.005 for 100402 goes back together
    // with its failed marking.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 3"), 1);
    EXPECT_NEAR(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 3").toDouble(), 60, 1e-9);
    // The update by hand set POSTED but not POSTED_TR_CODE, so this counts just the line marked by
    // the screen.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET WHERE POSTED_TR_CODE = 3"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PdcPostingScreenTest, ACheckPostedByAnotherWorkstationAtTheSameMomentIsNotPostedTwice)
{
    enterCheques(1008, QStringLiteral("P D C Receipt"), {{Customer, 10.005, "100501"}});
    TPDpostForm* screen = openPosting(401);
    ASSERT_NE(screen, nullptr);
    screen->cxdePosting->setDate(gvWorkDate);
    tick(screen, {"100501"});
    const int tranNo = count("SELECT TRAN_NO FROM PDDET WHERE CHEQUE_NO = '100501'");

    // Fulfilled once the other connection has changed the row without committing, so the screen
    // cannot get there first.
    std::promise<void> holding;
    const platform::db::ConnectionSettings settings{
        platform::db::DatabaseName::embedded(session.database().databaseName()), testkit::testCredentials()};
    // The thread uses this function's locals by reference and has to be joined before they go. No
    // ASSERT may stand between here and the join: it would return early, and destroying a joinable
    // std::thread ends the program.
    std::thread other([&] {
        platform::db::ScopedConnection connection(settings, "other-workstation");
        try {
            // The other workstation's posting holds the cheque line while it writes its voucher.
            platform::db::Transaction posting(connection.database());
            // The condition on POSTED lets one side win the row. The -1 is a number no receipt in
            // this test has, so the last check can tell whose mark stayed.
            platform::db::execute(connection.database(),
                                  "UPDATE PDDET SET POSTED = 'Y', POSTED_TR_CODE = 3, POSTED_TR_NO = -1 "
                                  "WHERE TRAN_CODE = 8 AND TRAN_NO = ? AND POSTED = 'N'",
                                  {tranNo});
            holding.set_value();
            // Keeps the change uncommitted long enough for the posting below to run into it. With
            // a commit at once, the screen would merely meet a row already marked, as in the test
            // before.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            posting.commit();
        } catch (...) {
            holding.set_value();
        }
    });
    holding.get_future().wait();
    const QStringList shown = post(screen);
    other.join();
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    // Just the prefix is compared; the rest of the wording is left open.
    EXPECT_TRUE(shown[1].startsWith("Error: ")) << shown[1].toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 3"), 0);
    EXPECT_EQ(count("SELECT POSTED_TR_NO FROM PDDET WHERE TRAN_NO = ?", {tranNo}), -1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PdcPostingScreenTest, APostDatedReceiptIsListedInBothScreensAndReleasedToThePostingDateWithTheChosenBank)
{
    // This receipt already stands in TRANHEAD as type P, dated ten days before the working date on
    // the cheques-on-hand account, with no cheque voucher behind it.
    const int tranNo = postDatedReceipt(10.005, QStringLiteral("700001"));
    ASSERT_GT(tranNo, 0);

    TPDpostForm* issues = openPosting(402);
    ASSERT_NE(issues, nullptr);
    issues->cxdePosting->setDate(gvWorkDate);
    EXPECT_EQ(dueCheques(issues), (QStringList{"700001"})) << "listed beside the cheques issued too";
    issues->close();

    TPDpostForm* receipts = openPosting(401);
    ASSERT_NE(receipts, nullptr);
    receipts->cxdePosting->setDate(gvWorkDate);
    ClientDataSet& due = receipts->Run().cdsPDPosting;
    ASSERT_EQ(dueCheques(receipts), (QStringList{"700001"}));
    // dueCheques has walked the list to its end; with a single row, that row stays current and can
    // be read and edited without a search.
    EXPECT_EQ(due.FieldByName("HDRBANKCODE").AsString().trimmed(), ChequesOnHand);
    due.Edit();
    due.FieldByName("HDRBANKCODE").SetValue(Bank);
    due.Post();
    tick(receipts, {"700001"});
    EXPECT_EQ(post(receipts).size(), 1);
    // The voucher is released in place: under the same TRAN_NO the type goes from P to N, and the
    // bank and voucher date are replaced.
    EXPECT_EQ(value("SELECT TRAN_TYPE FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "N");
    EXPECT_EQ(value("SELECT AC_CODE FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), Bank);
    EXPECT_EQ(value("SELECT CAST(VOUCHER_DATE AS DATE) FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDate(),
              gvWorkDate);
    // DOC_CR_DATE keeps the former voucher date, so the original day can still be read after the
    // move.
    EXPECT_EQ(value("SELECT CAST(DOC_CR_DATE AS DATE) FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDate(),
              gvWorkDate.addDays(-10));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3 AND TRAN_NO = ? AND TRAN_TYPE = 'Edit'",
                    {tranNo}),
              1)
        << "the release is logged";
    EXPECT_TRUE(dueCheques(receipts).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
