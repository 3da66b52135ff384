// The post-dated cheque voucher screen in the program's main window: cheques received and issued
// saved through the screen's own save with their number and log line, one such screen at a time,
// a posted cheque frozen beside an editable one, a cancel, a failed save keeping the entry, and
// two workstations numbering cheque vouchers at once.
#include "PostDatedChequeFixture.h"

#include "app/shared/SingleInstance.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"
#include "testkit/RecordedServices.h"
#include "testkit/TestCredentials.h"

#include <QAction>
#include <QPushButton>

#include <chrono>
#include <future>
#include <thread>

namespace {

using PostDatedChequeScreenTest = PostDatedChequeFixture;

TEST_F(PostDatedChequeScreenTest, ChequesReceivedSaveNumberedAndLoggedAndASecondScreenIsRefused)
{
    TPDCForm* screen = openCheques(1008, QStringLiteral("P D C Receipt"));
    ASSERT_NE(screen, nullptr);
    // Form 1008 works on type 8 and form 1009 on type 9, yet the two compete for one place in
    // gvPdcScreens.
    EXPECT_EQ(screen->ATranCode, 8);
    EXPECT_EQ(gvPdcScreens, 1);
    // Opened through the session and not through openCheques, which would report the refusal
    // message as a failure.
    const testkit::ProgramSession::Opened second = session.openForm("AC", 1009, "P D C Payment");
    EXPECT_EQ(second.screen, nullptr);
    EXPECT_EQ(second.messages, (QStringList{"Please close P D C Receipt before opening P D C Payment"}));

    begin(screen, Bank);
    ASSERT_TRUE(addCheque(screen, Customer, 1000, "100201", "Rent March").isEmpty());
    // A new line starts with the narration of the line it was added from.
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    EXPECT_EQ(pdLine().FieldByName("NARRATION").AsString(), "Rent March");
    ASSERT_TRUE(act([&] {
                    set(pdLine(), "AC_CODE", Customer);
                    set(pdLine(), "CHEQUE_NO", QStringLiteral("100202"));
                    set(pdLine(), "FC_AMOUNT", 500.005);
                    pdLine().Post();
                }).isEmpty());
    // Cheques received put the header on the debit side; the issued ones in the next test start on
    // C.
    EXPECT_EQ(pdHeader().FieldByName("DR_CR").AsString(), "D");
    ASSERT_TRUE(click(screen->btnSave).isEmpty());

    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    // Read after the save, when the header holds the number under which the rows are stored.
    const int tranNo = pdHeader().FieldByName("TRAN_NO").AsInteger();
    // The header total follows the lines: 1000 + 500.005.
    EXPECT_NEAR(value("SELECT FC_AMOUNT FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 1500.005, 1e-9);
    EXPECT_EQ(value("SELECT DR_CR FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "D");
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET WHERE TRAN_NO = ? AND POSTED = 'N'", {tranNo}), 2);
    // Numbers run per type and financial year, so the counter stands at the number just given.
    EXPECT_EQ(count("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 8 AND FIN_YR_CODE = ?", {year()}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 8 AND TRAN_NO = ? AND TRAN_TYPE = 'Insert'",
                    {tranNo}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD"), 0) << "a cheque voucher moves no balance";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // F6: a reminder of the shown voucher, dated by its voucher date.
    QVariantList documents;
    QVariantList reminder;
    // Sends documents and reminders into these two local lists, so resetIntegrationServices has to
    // run before the lists go out of scope.
    testkit::recordDocumentsAndReminders(documents, reminder);
    EXPECT_EQ(screen->mnuReminder->shortcut(), QKeySequence(Qt::Key_F6));
    EXPECT_TRUE(act([&] { screen->mnuReminder->trigger(); }).isEmpty());
    ASSERT_EQ(reminder.size(), 7);
    // The title is built from the type's abbreviation, the voucher number and the name of the
    // header's account.
    EXPECT_EQ(reminder[0].toString(),
              value("SELECT TRIM(TRAN_ABBREV) FROM TRANCTRL WHERE TRAN_CODE = 8").toString() + " 1 " +
                  value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?", {Bank}).toString());
    // mid(2, 4) takes items 2 to 5: the module, the voucher number, the TRAN_NO and the type.
    EXPECT_EQ(reminder.mid(2, 4), (QVariantList{"AC", 1, tranNo, 8}));
    EXPECT_EQ(reminder[6].toDate(), pdHeader().FieldByName("VOUCHER_DATE").AsDate());
    resetIntegrationServices();

    screen->close();
    EXPECT_EQ(gvPdcScreens, 0) << "closing frees the place";
    TPDCForm* payments = openCheques(1009, QStringLiteral("P D C Payment"));
    ASSERT_NE(payments, nullptr);
    EXPECT_EQ(payments->ATranCode, 9);
    EXPECT_EQ(payments->ShownVoucherNo(), 0) << "the issued cheques have their own numbers";
}

TEST_F(PostDatedChequeScreenTest, AForeignChequeIsValuedAtTheBaseDecimalsAndALargerOwnSideTurnsTheHeader)
{
    TPDCForm* screen = openCheques(1009, QStringLiteral("P D C Payment"));
    ASSERT_NE(screen, nullptr);
    begin(screen, Bank);
    // Currency and rate go in before the first line, so that the line is valued as it is entered.
    ASSERT_TRUE(act([&] {
                    set(pdHeader(), "CURRENCY_CODE", Usd);
                    set(pdHeader(), "CONV_RATE", 3.6725);
                }).isEmpty());
    ASSERT_TRUE(addCheque(screen, Supplier, 10.01, "200001").isEmpty());
    EXPECT_EQ(pdHeader().FieldByName("DR_CR").AsString(), "C");
    EXPECT_NEAR(pdLine().FieldByName("AMOUNT").AsFloat(), 36.762, 1e-9);  // 36.761725
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    // A line on the header's own side: 20.02 against 10.01 leaves 10.01 the other way, so the
    // header turns from C to D and keeps a positive amount.
    ASSERT_TRUE(act([&] {
                    set(pdLine(), "AC_CODE", Supplier);
                    set(pdLine(), "DR_CR", QStringLiteral("C"));
                    set(pdLine(), "FC_AMOUNT", 20.02);
                    pdLine().Post();
                }).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int tranNo = pdHeader().FieldByName("TRAN_NO").AsInteger();
    EXPECT_EQ(value("SELECT DR_CR FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "D");
    EXPECT_NEAR(value("SELECT FC_AMOUNT FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 10.01, 1e-9);
    // Matches the net valued as a whole: 10.01 x 3.6725 = 36.761725, rounded to 36.762.
    // Subtracting the rounded lines would give 73.523 - 36.762 = 36.761, and the tolerance of 1e-9
    // tells the two apart.
    EXPECT_NEAR(value("SELECT AMOUNT FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 36.762, 1e-9);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PostDatedChequeScreenTest, APostedChequeIsFrozenTheOtherEditableAndTheCancelKeepsIt)
{
    TPDCForm* screen = openCheques(1008, QStringLiteral("P D C Receipt"));
    ASSERT_NE(screen, nullptr);
    begin(screen, Bank);
    ASSERT_TRUE(addCheque(screen, Customer, 10.005, "100301").isEmpty());
    ASSERT_TRUE(addCheque(screen, Customer, 20, "100302").isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int tranNo = pdHeader().FieldByName("TRAN_NO").AsInteger();
    // Marks the first line directly in the table. No voucher 77 is written, as the mark alone is
    // enough to freeze the line.
    exec("UPDATE PDDET SET POSTED = 'Y', POSTED_TR_CODE = 3, POSTED_TR_NO = 77 WHERE TRAN_NO = ? AND SERIAL_NO = 1",
         {tranNo});
    // Loads the voucher again, because the rows in memory were read before the mark was set.
    ASSERT_TRUE(click(screen->btnLast).isEmpty());

    ASSERT_TRUE(pdLine().Locate("SERIAL_NO", 1));
    // The refusal comes from Edit itself, before a field can be changed.
    EXPECT_EQ(act([&] { pdLine().Edit(); }), (QStringList{"Cannot Edit !Already Posted."}));
    ASSERT_TRUE(pdLine().Locate("SERIAL_NO", 2));
    ASSERT_TRUE(act([&] {
                    pdLine().Edit();
                    set(pdLine(), "FC_AMOUNT", 25.5);
                    pdLine().Post();
                }).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // The frozen line still counts in the total: 10.005 + 25.5 = 35.505.
    EXPECT_NEAR(value("SELECT FC_AMOUNT FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 35.505, 1e-9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 8 AND TRAN_TYPE = 'Edit'"), 1);

    // The cancel asks twice, so two answers are queued before the click.
    session.answers().answer(ui::MsgButton::Yes).answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), (QStringList{"Are you sure to cancel this transaction ?", "Confirm..?"}));
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "C");
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 8 AND TRAN_TYPE = 'Cancel'"), 1);
    // The cancel is recorded on the header and leaves the line's posted mark alone.
    EXPECT_EQ(value("SELECT POSTED FROM PDDET WHERE TRAN_NO = ? AND SERIAL_NO = 1", {tranNo}).toString(), "Y");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VI_PDC WHERE TRAN_NO = ?", {tranNo}), 0)
        << "a cancelled voucher's cheques are no longer due";
    // isVisibleTo asks whether the image would show if the screen did, so the check does not
    // depend on the window itself being visible.
    EXPECT_TRUE(screen->CancelledImage->isVisibleTo(screen));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PostDatedChequeScreenTest, AFailedSaveWritesNothingAndKeepsTheEntry)
{
    TPDCForm* screen = openCheques(1008, QStringLiteral("P D C Receipt"));
    ASSERT_NE(screen, nullptr);
    // The helper begin is not used here, since it would fill in the account whose absence is
    // tested.
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(addCheque(screen, Customer, 10.005, "100401").isEmpty());
    EXPECT_EQ(click(screen->btnSave), (QStringList{"You should enter A/c code."}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDHEAD"), 0);

    // A cheque number longer than its column is refused by the database: number, log and rows go back.
    ASSERT_TRUE(act([&] { set(pdHeader(), "AC_CODE", Bank); }).isEmpty());
    ASSERT_TRUE(addCheque(screen, Customer, 5, "12345678901234").isEmpty());
    const QStringList refused = click(screen->btnSave);
    // Just the number of messages is checked, as the text comes from the database.
    ASSERT_EQ(refused.size(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDHEAD"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 8"), 0);
    // COALESCE makes a missing counter row and one rolled back to 0 read alike.
    EXPECT_EQ(count("SELECT COALESCE(MAX(VR_NO), 0) FROM TRANNO WHERE TRAN_CODE = 8"), 0);
    EXPECT_EQ(pdLine().RecordCount(), 2) << "the entry stays on screen";
    EXPECT_EQ(pdHeader().FieldByName("AC_CODE").AsString(), Bank);

    // Just the refused line is changed; the first one and the header are saved as they were typed.
    ASSERT_TRUE(pdLine().Locate("SERIAL_NO", 2));
    ASSERT_TRUE(act([&] {
                    pdLine().Edit();
                    set(pdLine(), "CHEQUE_NO", QStringLiteral("100402"));
                    pdLine().Post();
                }).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM PDDET"), 2);
    // Neither of the two failed saves has used up a number.
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(PostDatedChequeScreenTest, TwoWorkstationsSavingChequeVouchersGetConsecutiveNumbers)
{
    TPDCForm* screen = openCheques(1008, QStringLiteral("P D C Receipt"));
    ASSERT_NE(screen, nullptr);
    begin(screen, Bank);
    ASSERT_TRUE(addCheque(screen, Customer, 60, "100501").isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());  // number 1, the counter row exists
    // The second voucher is filled in before the other workstation starts, so that the save alone
    // competes for the counter.
    begin(screen, Bank);
    ASSERT_TRUE(addCheque(screen, Customer, 10.005, "100502").isEmpty());

    // Read on this thread, so that the other one needs nothing from dmAccounts.
    const int finYear = year();
    std::promise<void> holding;
    // Carries the number drawn by the other thread back to this one, apart from the signal that
    // the counter row is held.
    std::promise<int> drawn;
    std::future<int> otherNumber = drawn.get_future();
    const platform::db::ConnectionSettings settings{
        platform::db::DatabaseName::embedded(session.database().databaseName()), testkit::testCredentials()};
    std::thread other([&] {
        platform::db::ScopedConnection connection(settings, "other-workstation");
        int number = 0;
        try {
            platform::db::Transaction save(connection.database());
            // The update raises the counter from 1 to 2, returns the new value and holds the row
            // until the commit, so no other connection can draw a number meanwhile.
            number = platform::db::selectValue(connection.database(),
                                               "UPDATE TRANNO SET VR_NO = VR_NO + 1 WHERE TRAN_CODE = 8 AND "
                                               "FIN_YR_CODE = ? RETURNING VR_NO",
                                               {finYear})
                         .toInt();
            holding.set_value();
            // Gives the save on the main thread time to arrive while the row is still held.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            save.commit();
        } catch (...) {
            holding.set_value();
        }
        // Stands after the try block so that a number is delivered even when the transaction
        // failed. Without it otherNumber.get() would wait for ever; a 0 shows the failure instead.
        drawn.set_value(number);
    });
    holding.get_future().wait();
    const QStringList shown = click(screen->btnSave);
    other.join();
    // Unlike the posting of a cheque taken by another workstation, this clash must not reach the
    // user: the save gets through once the other side has committed.
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(otherNumber.get(), 2);
    // The other workstation holds 2, so this voucher gets 3: no number is given twice and none is
    // left out.
    EXPECT_EQ(screen->ShownVoucherNo(), 3);
    EXPECT_EQ(count("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 8 AND FIN_YR_CODE = ?", {year()}), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
