// The allocation screen in the program's main window: a foreign-currency journal opened from its
// form number is allocated against two invoices written through the voucher save, its
// allocations are listed by the previous-allocations viewer, and its exchange difference is
// posted as a system journal.
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/Jv.h"
#include "accounts/vouchers/PrevAlloc.h"
#include "app/shared/Globals.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// SetUp inserts only the customer; the other two accounts are used as they stand in the session's
// database.
const QString Customer = QStringLiteral("12010009");
const QString Sales = QStringLiteral("41010001");
const QString Bank = QStringLiteral("12030003");

// The test and the screens work on the same datasets of dmAccounts(), so what a button does can be
// read there, and what a save wrote is read by SQL through value().
class AllocationScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        platform::db::execute(session.database(),
                              "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) "
                              "VALUES (?, 'Gulf Traders', '1201', 'Omar')",
                              {Customer});
        // The customer was inserted directly in the database, so the list is closed to keep rows
        // loaded earlier from being used without it.
        dmAccounts().cdsAcmasterL.Close();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    static void set(ClientDataSet& rows, const char* field, const QVariant& v)
    {
        rows.FieldByName(QLatin1String(field)).SetValue(v);
    }
    // A USD invoice of the customer at 3.65 through the voucher save; its TRAN_NO.
    int invoice(double amount)
    {
        TdmAccounts& m = dmAccounts();
        // Written as the invoice screen would, whose rights the user holds.
        gvCanAdd = gvCanEdit = true;
        gvTranCode = 1;
        m.GetTranControlDefaults(1);
        m.OpenVoucher(1, 0);
        m.cdsTranHdrTrans.Append();
        set(m.cdsTranHdrTrans, "AC_CODE", Customer);
        set(m.cdsTranHdrTrans, "CURRENCY_CODE", QStringLiteral("USD"));
        set(m.cdsTranHdrTrans, "CONV_RATE", 3.65);
        m.cdsTranDetTrans.Append();
        set(m.cdsTranDetTrans, "AC_CODE", Sales);
        set(m.cdsTranDetTrans, "DR_CR", QStringLiteral("C"));
        set(m.cdsTranDetTrans, "FC_AMOUNT", amount);
        m.cdsTranDetTrans.Post();
        // The number is already in the header before the save, and is read here so that it does
        // not depend on where the save leaves the dataset.
        const int tranNo = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
        const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value; the caller gets the number even when the save failed.
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
        return tranNo;
    }
    // Returns what the program showed while the click ran, so an empty list means it went through
    // without a message.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }

    testkit::ProgramSession session;
};

// The stages build on each other: the invoices must be saved before the journal's allocation
// screen lists them, and the journal must be saved before its number and line serial can identify
// the item to allocate. Balances, exchange difference and viewer are then checked against that one
// allocation.
TEST_F(AllocationScreenTest, AForeignJournalIsAllocatedAgainstTwoInvoicesWithItsExchangeDifference)
{
    const int first = invoice(60);   // 219.00
    const int second = invoice(40);  // 146.00
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 1005, QStringLiteral("Journal"));
    auto* screen = qobject_cast<TJvForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    TdmAccounts& m = dmAccounts();
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    set(m.cdsTranHdrTrans, "CURRENCY_CODE", QStringLiteral("USD"));
    set(m.cdsTranHdrTrans, "CONV_RATE", 3.7);
    // The customer is credited and the bank debited with 100 USD each, so the journal balances,
    // and the credit can settle the customer's invoices.
    for (const auto& [account, side] : {std::pair{Customer, "C"}, std::pair{Bank, "D"}}) {
        ASSERT_TRUE(click(screen->cxbtnAdd).isEmpty());
        set(m.cdsTranDetTrans, "AC_CODE", account);
        set(m.cdsTranDetTrans, "DR_CR", QLatin1String(side));
        set(m.cdsTranDetTrans, "FC_AMOUNT", 100.0);
        m.cdsTranDetTrans.Post();
    }
    QStringList shown = click(screen->btnSave);
    ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int journal = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
    // Besides giving the serial, this leaves the dataset on the customer's line before the grid's
    // allocation button is pressed.
    ASSERT_TRUE(m.cdsTranDetTrans.Locate("AC_CODE", Customer));
    const int serial = m.cdsTranDetTrans.FieldByName("SERIAL_NO").AsInteger();

    QStringList rows;
    // The handler is registered before the button is pressed, because the dialog is modal and the
    // press returns only after it closes. The captured locals are still alive then.
    session.answers().handleModal([&](QDialog& dialog) {
        // Casting to a reference throws if some other dialog opens, so the checks below cannot run
        // on the wrong form.
        auto& form = dynamic_cast<TAllocForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Billwise Allocation");
        EXPECT_EQ(form.lblAmount->text(), "100.00");
        ClientDataSet& items = form.workingSet->cdsUnalloc;
        for (items.First(); !items.Eof(); items.Next())
            rows << items.FieldByName("TRAN_ABBREV").AsString() + " " + items.FieldByName("TRAN_NO").AsString();
        // Bills entered at another rate are not applied by the row button; typed amounts are taken.
        for (const auto& [no, amount] : {std::pair{first, 57.0}, std::pair{second, 37.0}}) {
            EXPECT_TRUE(items.Locate("TRAN_CODE;TRAN_NO", QVariantList{1, no}));
            items.Edit();
            items.FieldByName("APPLIED_FC_AMOUNT").SetValue(amount);
            items.Post();
        }
        // 57 and 37 make 94.00 applied, which leaves 6.00 of the journal's 100.00.
        EXPECT_EQ(form.lblApplied->text(), "94.00");
        EXPECT_EQ(form.lblBalance->text(), "6.00");
        form.btnOK->click();
    });
    const QStringList allocated = session.runAsUserAction([&] {
        const ui::GridColumn* button = screen->cxgrdAcEntry->columnSpec(QStringLiteral("CCKEY"));
        // A failure here leaves only the lambda, not the test; the list of shown dialogs is then
        // empty and fails the comparison below.
        ASSERT_NE(button, nullptr);
        button->onButton(*screen->cxgrdAcEntry);
    });
    EXPECT_EQ(allocated, QStringList{"Billwise Allocation"}) << "the screen, and no message";
    EXPECT_EQ(rows.size(), 2);
    EXPECT_DOUBLE_EQ(value("SELECT BAL_FC_AMOUNT FROM UNALLOC WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {first}).toDouble(), 3);
    // The base balance falls at the journal's rate, not the invoice's: 57 at 3.70 is 210.90, and
    // 219.00 less that is 8.10.
    EXPECT_DOUBLE_EQ(value("SELECT BAL_AMOUNT FROM UNALLOC WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {first}).toDouble(), 8.1);
    EXPECT_DOUBLE_EQ(value("SELECT BAL_FC_AMOUNT FROM UNALLOC WHERE TRAN_CODE = 5 AND TRAN_NO = ?", {journal}).toDouble(),
                     6);
    // 57 and 37 USD applied at 3.70 settle bills entered at 3.65: 4.70 to the party's debit.
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM EXCH_DIFF WHERE TRAN_CODE = 5 AND TRAN_NO = ?", {journal}).toDouble(), 4.7);
    QStringList lines;
    // The exchange journal is found by the number of the journal that caused it, kept in
    // OP_TRAN_NO. The lines are sorted by serial because the comparison below depends on their
    // order.
    for (QSqlQuery q = platform::db::execute(session.database(),
                                             "SELECT D.AC_CODE, D.DR_CR, D.AMOUNT FROM TRANHEAD H JOIN TRANDET D "
                                             "ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO WHERE H.TRAN_CODE = 19 "
                                             "AND H.MODULECODE = 'J' AND H.OP_TRAN_NO = ? ORDER BY D.SERIAL_NO",
                                             {journal});
         q.next();)
        lines << q.value(0).toString().trimmed() + " " + q.value(1).toString() + " " +
                     QString::number(q.value(2).toDouble(), 'f', 2);
    // The rate differs by 0.05, which is 2.85 on 57 USD and 1.85 on 37 USD. Their sum is posted on
    // both sides, so the exchange journal balances.
    EXPECT_EQ(lines, QStringList({Customer + " D 4.70", "42010002 C 4.70"}));

    // Stays at -1 if the viewer never opens, which tells that case from a viewer that opens with
    // no rows.
    int listed = -1;
    session.answers().handleModal([&](QDialog& dialog) {
        listed = dynamic_cast<TPrevAllocForm&>(dialog).cdsPrevAlloc.RecordCount();
        // The dialog has to be closed here, or the modal call that opened it would not return.
        dialog.accept();
    });
    session.runAsUserAction([&] { ShowPreviousAllocations(5, journal, serial, Customer); });
    // One row for each invoice the journal's line was allocated against.
    EXPECT_EQ(listed, 2);
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
