// The cash and bank voucher screen with lines in the program's main window: a payment of the
// older screen allocated in the allocation screen, a contra voucher, one such screen at a time, a bank's
// prefix and currency, the header's own account refused, stepping, a payment cancelled, a payment's tax lines,
// and the documents and a reminder of a saved contra voucher.
#include "ReceiptPaymentFixture.h"

#include "accounts/core/DocumentFiles.h"
#include "accounts/core/Documents.h"
#include "accounts/core/QuickReminder.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/Receipt.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"

#include <QAction>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>

namespace {

using platform::db::ClientDataSet;

// The screen with lines has a header account and one line for each counter account. Its bills are
// allocated in a separate dialog, and accepting that dialog also saves the voucher.
class ReceiptScreenTest : public ReceiptPaymentFixture
{
protected:
    void SetUp() override
    {
        ReceiptPaymentFixture::SetUp();
        // Payments of this company open the screen with lines.
        exec("UPDATE TRANCTRL SET DET_VCH = 'N' WHERE TRAN_CODE = 4");
    }
    void TearDown() override
    {
        // The tax settings are process-wide and one test turns them on; without the reset, tests
        // that run later would see tax enabled.
        gvTaxEnabled = false;
        gvTaxInclusive = QStringLiteral("N");
    }
    TReceiptForm* openOlder(int formNo, const QString& caption)
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, caption);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        // Gives null when the form opened is of another kind, which callers assert against before
        // using it.
        return qobject_cast<TReceiptForm*>(opened.screen);
    }
    // A line through the screen's Add button, filled as the grid fills it.
    QStringList addLine(TReceiptForm* screen, const QString& account, double amount, const QString& taxCode = {})
    {
        // The messages of adding, filling and posting are gathered in one list, so a caller's
        // single check for an empty list covers all three steps.
        QStringList shown = click(screen->cxbtnAdd);
        shown += act([&] {
            set(line(), "AC_CODE", account);
            set(line(), "FC_AMOUNT", amount);
            // An empty tax code is not written at all, so the field keeps whatever the new line
            // was given.
            if (!taxCode.isEmpty())
                set(line(), "TAX_CODE", taxCode);
            line().Post();
        });
        return shown;
    }
};

TEST_F(ReceiptScreenTest, APaymentIsAllocatedInTheAllocationScreenWithItsExchangeDifference)
{
    const int first = invoice(2, 60, Usd, 3.65);         // 219.000
    const int second = invoice(2, 10.01, Usd, 3.6725);   // 36.762
    TReceiptForm* screen = openOlder(1004, QStringLiteral("Payment"));
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->ATranCode, 4);
    EXPECT_EQ(gvReceiptScreens, 1);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Bank); }).isEmpty());
    ASSERT_TRUE(act([&] {
                    set(header(), "CURRENCY_CODE", Usd);
                    set(header(), "CONV_RATE", 3.7);
                }).isEmpty());
    ASSERT_TRUE(addLine(screen, Supplier, 70.01).isEmpty());

    QStringList rows;
    // Stands in for the user: each bill is located, given its full amount and posted before OK is
    // clicked. Set in advance, since the dialog opens modally from the column's button.
    session.answers().handleModal([&](QDialog& dialog) {
        auto& form = dynamic_cast<TAllocForm&>(dialog);
        EXPECT_EQ(form.AType, 0) << "the allocation saves this voucher with it";
        ClientDataSet& items = form.workingSet->cdsUnalloc;
        for (const auto& [no, amount] : {std::pair{first, 60.0}, std::pair{second, 10.01}}) {
            ASSERT_TRUE(items.Locate("TRAN_CODE;TRAN_NO", QVariantList{2, no}));
            items.Edit();
            items.FieldByName("APPLIED_FC_AMOUNT").SetValue(amount);
            items.Post();
        }
        form.btnOK->click();
    });
    const QStringList allocated = act([&] {
        // The button acts on the current line, so the supplier's line is made current first. The
        // column's handler is then called directly, without a mouse click on the cell.
        ASSERT_TRUE(line().Locate("AC_CODE", Supplier));
        screen->cxgrdAcEntry->columnSpec(QStringLiteral("ALLOC"))->onButton(*screen->cxgrdAcEntry);
    });
    EXPECT_EQ(allocated, QStringList{"Billwise Allocation"}) << "the screen, and no message";
    const int payment = header().FieldByName("TRAN_NO").AsInteger();
    // Save was never clicked on this screen. The voucher has its number because OK in the
    // allocation dialog stored voucher and allocations together.
    EXPECT_EQ(screen->ShownVoucherNo(), 1);
    EXPECT_EQ(line().State(), platform::db::DataSetState::Insert) << "a new line waits for its account";
    EXPECT_TRUE(line().FieldByName("AC_CODE").AsString().isEmpty());
    EXPECT_DOUBLE_EQ(balanceFc(2, first, 998), 0);
    EXPECT_DOUBLE_EQ(balanceFc(2, second, 998), 0);
    // Paid at 3.70 for bills at 3.65 and 3.6725: 259.037 against 255.762, the party's credit side.
    EXPECT_NEAR(value("SELECT AMOUNT FROM EXCH_DIFF WHERE TRAN_CODE = 4 AND TRAN_NO = ?", {payment}).toDouble(), -3.275,
                1e-9);
    EXPECT_NEAR(value("SELECT SUM(CUR_AMOUNT) FROM ACBALANCE WHERE AC_CODE = ?", {Supplier}).toDouble(), 0, 1e-9);
    // Undo drops the empty line that was waiting for an account, so only the saved supplier line
    // is left.
    const QStringList undone = click(screen->btnUndo);
    EXPECT_TRUE(undone.isEmpty()) << undone.join('|').toStdString();
    EXPECT_EQ(line().RecordCount(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    screen->close();
    EXPECT_EQ(gvReceiptScreens, 0) << "closing frees the place";
}

TEST_F(ReceiptScreenTest, OneSuchScreenAtATimeAndABankGivesItsPrefixAndCurrency)
{
    TReceiptForm* contra = openOlder(1012, QStringLiteral("Contra Voucher"));
    ASSERT_NE(contra, nullptr);
    EXPECT_EQ(contra->ATranCode, 12);
    // A contra voucher and a payment share this kind of screen, so the second is refused while the
    // first is open. The message ends with the caption of the form asked for.
    const testkit::ProgramSession::Opened second = session.openForm("AC", 1004, QStringLiteral("Payment"));
    ASSERT_EQ(second.messages.size(), 1);
    EXPECT_TRUE(second.messages.front().startsWith(QStringLiteral("Please close "))) << second.messages.front().toStdString();
    EXPECT_TRUE(second.messages.front().endsWith(QStringLiteral(" before opening Payment")));
    contra->close();

    // The bank is given its prefix and currency before the payment screen opens, so that choosing
    // it as header account finds the new values.
    exec("UPDATE ACMASTER SET PREFIX = 'NBB', CURRENCY_CODE = 'USD' WHERE AC_CODE = ?", {Bank});
    TReceiptForm* screen = openOlder(1004, QStringLiteral("Payment"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Bank); }).isEmpty());
    EXPECT_EQ(header().FieldByName("CURRENCY_CODE").AsString(), Usd) << "the bank's own currency";
    // Compared with the program's own rate lookup and not with a fixed number, so the test does
    // not depend on the rate in the test data.
    EXPECT_DOUBLE_EQ(header().FieldByName("CONV_RATE").AsFloat(), dmAccounts().GetCurrencyRate(Usd));
    EXPECT_TRUE(click(screen->cxbtnAdd).isEmpty());
    // The prefix belongs to the header's bank, and the new line receives it before any account is
    // chosen on it.
    EXPECT_EQ(line().FieldByName("BANK").AsString(), QStringLiteral("NBB"));
    EXPECT_EQ(act([&] { set(line(), "AC_CODE", Bank); }),
              QStringList{"Cannot select the same account selected in the header"});
    ASSERT_TRUE(act([&] {
                    set(line(), "AC_CODE", Expense);
                    set(line(), "FC_AMOUNT", 10.01);
                    set(line(), "CHEQUE_NO", QStringLiteral("1188"));
                    line().Post();
                }).isEmpty());
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) || ' ' || DR_CR || ' ' || CURRENCY_CODE FROM TRANHEAD WHERE TRAN_CODE = 4")
                  .toString(),
              Bank + " C USD");
    EXPECT_EQ(value("SELECT BANK || ' ' || CHEQUE_NO FROM TRANDET WHERE TRAN_CODE = 4").toString(),
              QStringLiteral("NBB 1188"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Kept because a second voucher follows; stepping back must land on this key, not just on
    // number 1.
    const int payment = header().FieldByName("TRAN_NO").AsInteger();
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Cash); }).isEmpty());
    ASSERT_TRUE(addLine(screen, Expense, 5).isEmpty());
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(screen->ShownVoucherNo(), 2);
    // Starting from voucher 2, the buttons lead to 1, 2, 1, 2 and 1. The last step matters: it
    // leaves the bank payment on show, which is the one cancelled below.
    for (const auto& [button, no] : {std::pair{screen->btnFirst, 1}, std::pair{screen->btnNext, 2},
                                     std::pair{screen->btnPrior, 1}, std::pair{screen->btnLast, 2},
                                     std::pair{screen->btnFirst, 1}}) {
        EXPECT_TRUE(click(button).isEmpty());
        EXPECT_EQ(screen->ShownVoucherNo(), no);
    }
    EXPECT_EQ(header().FieldByName("TRAN_NO").AsInteger(), payment);

    // Cancelling the bank payment through the screen's own button, both questions answered yes.
    session.answers().answer(ui::MsgButton::Yes).answer(ui::MsgButton::Yes);
    const QStringList cancelled = click(screen->btnDelete);
    // This screen asks twice, so two answers are queued beforehand, and the texts are compared in
    // the order they were asked.
    EXPECT_EQ(cancelled, (QStringList{"Are you sure to cancel this transaction ?", "Confirm..?"}));
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 4 AND TRAN_NO = ?", {payment}).toString(),
              QStringLiteral("C"));
    EXPECT_TRUE(screen->CancelledImage->isVisibleTo(screen));
    // SUM over no rows gives NULL, which COALESCE turns into 0, so an account without balance rows
    // passes just like one whose amounts cancel out.
    EXPECT_NEAR(value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ?", {Bank}).toDouble(), 0, 1e-9)
        << "a cancelled payment leaves nothing on the bank";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptScreenTest, APaymentsTaxLinesAreRebuiltAtSaveAndStayHidden)
{
    // Tax is switched on both for the currency and in the shared settings, and before the screen
    // opens. With tax not inclusive it is added on top: 10.005 becomes 11.006.
    exec("UPDATE CURRENCY SET TAX_ENABLED = 'Y' WHERE CURRENCY_CODE = 'BHD'");
    gvTaxEnabled = true;
    gvTaxInclusive = QStringLiteral("N");
    TReceiptForm* screen = openOlder(1004, QStringLiteral("Payment"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Cash); }).isEmpty());
    ASSERT_TRUE(addLine(screen, Expense, 10.005, QStringLiteral("VAT10")).isEmpty());
    EXPECT_TRUE(screen->cxdbeTaxTotal->isVisibleTo(screen));
    EXPECT_FALSE(screen->cxgrdAcEntry->view()->isColumnHidden(screen->cxgrdAcEntry->columnOf(QStringLiteral("TAX_AMOUNT"))));
    const QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int payment = header().FieldByName("TRAN_NO").AsInteger();
    EXPECT_DOUBLE_EQ(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {payment}).toDouble(), 11.006)
        << "10.005 and its tax of 1.0005, to the fils";
    // The tax is stored as a detail row of its own, marked with type id 99. The table therefore
    // has one row more than the screen shows, which the next check confirms.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 99", {payment}).toInt(), 1);
    EXPECT_EQ(line().RecordCount(), 1) << "the tax line stays hidden";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(ReceiptScreenTest, TheDocumentsAndAReminderOfASavedContraVoucher)
{
    // The department and its job are inserted first because the voucher's line names both, and the
    // job later decides which attachments are listed.
    for (const char* sql : {"INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('SEA', 'SEA FREIGHT')",
                            "INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SEA', 'S-7', 'O')"})
        exec(sql);
    TReceiptForm* screen = openOlder(1012, QStringLiteral("Contra Voucher"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(act([&] { screen->ChooseHeaderAccount(Cash); }).isEmpty());
    ASSERT_TRUE(act([&] {
                    set(header(), "CURRENCY_CODE", Usd);
                    set(header(), "CONV_RATE", 3.6725);
                }).isEmpty());
    ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
    ASSERT_TRUE(act([&] {
                    set(line(), "AC_CODE", Bank);
                    set(line(), "DEPTCODE", QStringLiteral("SEA"));
                    set(line(), "JOB_NO", QStringLiteral("S-7"));
                    set(line(), "FC_AMOUNT", 10.01);
                    line().Post();
                }).isEmpty());
    const QStringList saved = click(screen->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    ASSERT_EQ(screen->ShownVoucherNo(), 1);
    const int tranNo = header().FieldByName("TRAN_NO").AsInteger();
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 36.762)
        << "10.01 dollars at 3.6725, to the fils";

    // The voucher's attachment and its line's job's are listed; another voucher's is not.
    const bool keptApart = gvDocDatabase;
    gvDocDatabase = false;  // the scratch company keeps its attachments in its own database
    {
        // Created after the flag is changed, so that it opens the database the flag selects. The
        // block closes it before the documents dialog is opened.
        const DocumentConnection store;
        // An empty QVariant is stored as NULL, so an attachment belongs either to a voucher or to
        // a job. The third one has the same type but a key 1000 higher, which no voucher of this
        // test has.
        const auto attach = [&](const char* name, const QVariant& tranCode, const QVariant& no, const QVariant& job) {
            platform::db::execute(store.database(),
                                  "INSERT INTO DOCUMENTS (DOC_ID, ATTACH_NAME, TRAN_CODE, TRAN_NO, JOB_NO) "
                                  "VALUES (GEN_ID(DOC_ID, 1), ?, ?, ?, ?)",
                                  {QLatin1String(name), tranCode, no, job});
        };
        attach("Bank slip", 12, tranNo, QVariant());
        attach("Job file", QVariant(), QVariant(), QStringLiteral("S-7"));
        attach("Other voucher", 12, tranNo + 1000, QVariant());
    }
    QStringList listed;
    // The handler reads the names while the dialog is open and then rejects it, so nothing is
    // changed in the documents.
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto& documents = dynamic_cast<TDocumentsForm&>(dialog);
        for (documents.fdqDocuments.First(); !documents.fdqDocuments.Eof(); documents.fdqDocuments.Next())
            listed << documents.fdqDocuments.FieldByName("ATTACH_NAME").AsString();
        dialog.reject();
    });
    const QStringList shown = click(screen->btnDocuments);
    // Put back as soon as the dialog has closed, before the results are checked, because the flag
    // is shared by the whole process.
    gvDocDatabase = keptApart;
    EXPECT_EQ(shown.value(0), "Documents") << shown.join('|').toStdString();
    // Sorted so that the comparison does not depend on the order in which the dialog lists the
    // attachments.
    listed.sort();
    EXPECT_EQ(listed, (QStringList{"Bank slip", "Job file"}));

    // F6 reminds the signed-in user of the voucher.
    EXPECT_EQ(screen->mnuReminder->shortcut(), QKeySequence(Qt::Key_F6));
    QString described;
    // Ticks the entry whose stored user id is the signed-in user's and leaves the others as they
    // are. The description is copied out because the form cannot be relied on once it has been
    // saved and closed.
    session.answers().handleModal([&described](QDialog& dialog) {
        auto& form = dynamic_cast<TQuickReminderForm&>(dialog);
        described = form.rdesc;
        for (int row = 0; row < form.lstUsers->count(); ++row)
            if (form.lstUsers->item(row)->data(Qt::UserRole).toString() == gvUserID)
                form.lstUsers->item(row)->setCheckState(Qt::Checked);
        form.btnSave->click();
    });
    // The menu action is triggered directly; the key itself is covered by the shortcut check
    // above.
    const QStringList reminded = act([&] { screen->mnuReminder->trigger(); });
    EXPECT_EQ(reminded, QStringList{"Reminder / Message"});
    const QString abbrev = value("SELECT TRIM(TRAN_ABBREV) FROM TRANCTRL WHERE TRAN_CODE = 12").toString();
    EXPECT_TRUE(described.startsWith(abbrev + " 1 ")) << described.toStdString();
    // The reminder holds both numbers: the internal key, put in for %1, and the voucher number 1
    // that the user sees.
    EXPECT_EQ(value("SELECT PROGCODE || ' ' || TRAN_CODE || ' ' || TRAN_NO || ' ' || VOUCHER_NO FROM REMINDER").toString(),
              QStringLiteral("AC 12 %1 1").arg(tranNo));
    EXPECT_EQ(value("SELECT COUNT(*) FROM REMINDERUSERS WHERE USER_ID = ?", {gvUserID}).toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
