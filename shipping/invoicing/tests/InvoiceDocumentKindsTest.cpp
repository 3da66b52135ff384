// The other three documents of the invoice screen, each raised for the house of the fixture's sea
// job and saved through the screen's own save: a credit note posts the party on the credit side,
// a debit note like an invoice, and a cash memo takes the setup's cash (or bank) account as its
// party instead of the house's invoice-to party. While one document is open no other opens beside it.
#include "InvoiceScreenFixture.h"

#include "app/MainForm.h"

#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "platform/ui/DbListEdits.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/LedgerCheck.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

class InvoiceDocumentKinds : public InvoiceScreenFixture
{
};

TEST_F(InvoiceDocumentKinds, CreditDebitAndCashDocumentsAreSavedWithTheirVoucher)
{
    // Cash memos dated before today are saved only where the setup allows it.
    exec("UPDATE S_SETUP SET EDIT_BACKDATED_CM = 'Y'");
    dmShipping().LoadShippingSetup();
    struct Case
    {
        int code;
        const char* caption;
        const char* label;
        const char* partyOnOpen;  // the party the new document starts with
        const char* party;        // the party it is saved with
        const char* side;         // the party's side in the voucher
    };
    const Case cases[] = {
        {11, "Credit Note", "CN #", "", "12019901", "C"},
        {10, "Debit Note", "DN #", "", "12019901", "D"},
        {21, "Cash Memo", "CM #", "12020001", "12020001", "D"},
    };
    bool invoicedBefore = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TS_InvBaseForm* screen = open(c.code, true, invoicedBefore);
        invoicedBefore = true;
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->windowTitle(), c.caption);
        EXPECT_EQ(screen->lblVchNo->text(), c.label);
        EXPECT_EQ(screen->pnlCash->isVisibleTo(screen), c.code == 21);
        EXPECT_EQ(screen->btnCustomer->isEnabled(), false) << "new customers from invoices only";
        EXPECT_EQ(hdr("AC_CODE").AsString().trimmed(), c.partyOnOpen) << "the invoice-to party is for invoices";
        if (c.code == 21) {
            // Paid by cheque: the bank account and the cheque fields; back to cash.
            auto* payment = screen->pnlCash->editorAs<ui::DbRadioGroup>(QStringLiteral("CASH_TYPE"));
            ASSERT_NE(payment, nullptr);
            EXPECT_EQ(session.runAsUserAction([payment] { payment->button(1)->click(); }), QStringList());
            EXPECT_EQ(hdr("AC_CODE").AsString().trimmed(), "12030003");
            EXPECT_TRUE(screen->pnlCash->editor(QStringLiteral("CHEQUE_DATE"))->isEnabled());
            EXPECT_EQ(session.runAsUserAction([payment] { payment->button(0)->click(); }), QStringList());
            EXPECT_EQ(hdr("AC_CODE").AsString().trimmed(), "12020001");
            EXPECT_FALSE(screen->pnlCash->editor(QStringLiteral("BANK"))->isEnabled());
        } else {
            hdr("AC_CODE").SetValue(Customer);
        }
        hdr("SALESAC_CODE").SetValue(Sales);
        hdr("EXCH_RATE").SetValue(1);
        addLine(4, 25);
        EXPECT_EQ(click(screen->btnSave), QStringList());
        EXPECT_EQ(counter(c.code).toInt(), 1);
        EXPECT_EQ(value("SELECT TOTAL_AMOUNT FROM S_INVHDR WHERE TRAN_CODE = ? AND VOUCHER_NO = 1", {c.code}).toDouble(), 100);
        EXPECT_EQ(value("SELECT AC_CODE FROM S_INVHDR WHERE TRAN_CODE = ?", {c.code}).toString().trimmed(), c.party);
        EXPECT_EQ(value("SELECT AC_CODE || DR_CR FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = 1", {c.code})
                      .toString()
                      .remove(' '),
                  QString::fromLatin1(c.party) + QLatin1String(c.side));
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = ? AND VOUCHER_NO = 1", {c.code}).toInt(), 1);
        EXPECT_EQ(hdr("VOUCHER_NO").AsInteger(), 1) << "the saved document is shown again";
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

        // Edited: the same voucher is posted again with the new amount.
        EXPECT_EQ(click(screen->btnEdit), QStringList());
        addLine(1, 20);
        EXPECT_EQ(click(screen->btnSave), QStringList());
        EXPECT_EQ(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = 1", {c.code}).toDouble(), 120);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = ?", {c.code}).toInt(), 1);
        EXPECT_EQ(counter(c.code).toInt(), 1);
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
        screen->close();
    }
}

TEST_F(InvoiceDocumentKinds, NoOtherDocumentOpensBesideAnOpenOneAndItKeepsItsEntry)
{
    TS_InvBaseForm* invoice = open(1, true);
    ASSERT_NE(invoice, nullptr);
    hdr("SALESAC_CODE").SetValue(Sales);
    const QString refusal = "Cannot use Invoice, Cash Memo, Credit Note and Debit Note at the same time";
    for (const int formNo : {21100021, 21000001, 21200011, 21300010}) {
        SCOPED_TRACE(formNo);
        const testkit::ProgramSession::Opened refused = session.openForm("SP", formNo);
        EXPECT_EQ(refused.messages, QStringList{refusal});
        TMainForm& main = session.main();
        EXPECT_EQ(main.page(main.cxPgMain->currentIndex())->screen, invoice) << "the invoice stays in front";
    }
    ASSERT_TRUE(dmShipping().cdsInvHdr.Active()) << "nothing closed the invoice's sets";
    EXPECT_EQ(hdr("SALESAC_CODE").AsString().trimmed(), Sales);

    session.runAsUserAction([invoice] { invoice->btnUndoClick(); });
    EXPECT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
    TS_InvBaseForm* memo = open(21, false);
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->windowTitle(), "Cash Memo");
}

} // namespace
