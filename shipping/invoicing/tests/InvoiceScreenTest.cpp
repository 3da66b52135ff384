// The invoice screen in the program's main window on a scratch company: a document raised for a
// house of a sea job is saved with its voucher, reopened by navigation, printed to PDF and
// cancelled, the ledger consistent after each step; the save's checks refuse with their texts;
// a failure after the posting stores nothing and leaves the counter as it was.
#include "InvoiceScreenFixture.h"

#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/S_VchPrnDlg.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

class InvoiceScreen : public InvoiceScreenFixture
{
protected:
    // A new invoice for the house with a sales account and one line of 2 x 50.
    TS_InvBaseForm* raise()
    {
        TS_InvBaseForm* screen = open(1, true);
        if (!screen)
            return nullptr;
        hdr("SALESAC_CODE").SetValue(Sales);
        hdr("EXCH_RATE").SetValue(1);
        addLine(2, 50);
        return screen;
    }
    int documents() const { return value("SELECT COUNT(*) FROM S_INVHDR").toInt(); }
    int vouchers() const { return value("SELECT COUNT(*) FROM TRANHEAD WHERE MODULECODE = 'S'").toInt(); }
};

TEST_F(InvoiceScreen, AnInvoiceForAHouseIsSavedReopenedPrintedAndCancelled)
{
    TS_InvBaseForm* screen = raise();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->windowTitle(), "Invoice");
    EXPECT_EQ(screen->lblVchNo->text(), "INV #");
    EXPECT_EQ(dmShipping().AVoucher, 0) << "the hand-over is read once";
    EXPECT_EQ(dmShipping().cdsInvHdr.State(), platform::db::DataSetState::Insert);
    EXPECT_EQ(hdr("AC_CODE").AsString(), Customer) << "the house's invoice-to party";
    EXPECT_EQ(hdr("JOB_NO").AsString(), JobNo);
    EXPECT_EQ(hdr("JOB_KEY").AsInteger(), JobKey);
    EXPECT_EQ(hdr("HOUSE_KEY").AsInteger(), 1);

    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(vouchers(), 1);
    EXPECT_EQ(counter(1).toInt(), 1);
    EXPECT_EQ(value("SELECT TOTAL_AMOUNT FROM S_INVHDR WHERE VOUCHER_NO = 1 AND TRAN_CODE = 1").toDouble(), 100);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_INVDET").toInt(), 1);
    EXPECT_EQ(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = 1").toDouble(), 100);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1 AND VOUCHER_NO = 1").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Navigation: an empty screen, then the last document of the year; Next on it stays.
    screen->OpenVoucher(0);
    EXPECT_TRUE(dmShipping().cdsInvHdr.IsEmpty());
    EXPECT_EQ(click(screen->btnLast), QStringList());
    EXPECT_EQ(hdr("VOUCHER_NO").AsInteger(), 1);
    EXPECT_EQ(dmShipping().cdsInvDet.RecordCount(), 1);
    EXPECT_EQ(click(screen->btnNext), QStringList());
    EXPECT_EQ(hdr("VOUCHER_NO").AsInteger(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Print to PDF through the print dialog.
    session.answers().handleModal([](QDialog& dialog) {
        auto& print = dynamic_cast<TS_VchPrnDlgForm&>(dialog);
        EXPECT_EQ(print.windowTitle(), "Print");
        EXPECT_EQ(print.cxlkpTemplate->currentText(), "Invoice");
        print.rgPrintOption[3]->click();
        print.cxchkPrintPageNo->setChecked(true);
        EXPECT_EQ(print.cxbtnPrint->text(), "Generate");
        print.cxbtnPrint->click();
    });
    EXPECT_EQ(click(screen->btnPrint), QStringList({"Print"}));
    const QString pdf = dmShippingRpt().LastFileName;
    ASSERT_FALSE(pdf.isEmpty());
    const QString text = testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    for (const char* expected : {"INVOICE", "Invoice No.", "SI/000005", "Gulf Traders", "OCEAN FREIGHT", "100.00", "Page 1 of 1"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_EQ(value("SELECT PRINTCOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = 1").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Cancel: the document and its voucher; a second cancel does nothing.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), QStringList({"Are you sure to Cancel this transaction? "}));
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM S_INVHDR WHERE VOUCHER_NO = 1").toString().trimmed(), "C");
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = 1").toString().trimmed(), "C");
    EXPECT_TRUE(screen->CancelledImage->isVisibleTo(screen));
    EXPECT_EQ(click(screen->btnDelete), QStringList());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreen, TheSaveChecksRefuseWithTheirTextsAndKeepTheEntry)
{
    struct Case
    {
        const char* field;
        QVariant value;
        const char* text;
    };
    const Case cases[] = {
        {"SALESAC_CODE", QVariant(), "Sales A/c Code cannot be empty."},
        {"CURR_CODE", QVariant(), "Currency cannot be empty."},
        {"EXCH_RATE", 0, "Invalid currency exchange rate."},
        {"EXCH_RATE", -1, "Invalid currency exchange rate."},
        {"JOB_KEY", QVariant(), "Job no Cannot be empty"},
        {"HOUSE_KEY", QVariant(), "House# not selected!"},
    };
    TS_InvBaseForm* screen = raise();
    ASSERT_NE(screen, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const QVariant before = hdr(c.field).Value();
        if (c.value.isValid())
            hdr(c.field).SetValue(c.value);
        else
            hdr(c.field).Clear();
        EXPECT_EQ(click(screen->btnSave), QStringList({c.text}));
        EXPECT_EQ(dmShipping().cdsInvHdr.State(), platform::db::DataSetState::Insert);
        hdr(c.field).SetValue(before);
    }
    // A discount above the amount, left behind when a line was made smaller.
    hdr("DISCOUNT").SetValue(80);
    platform::db::ClientDataSet& lines = dmShipping().cdsInvDet;
    lines.Edit();
    lines.FieldByName(QStringLiteral("RATE")).SetValue(10);
    try {
        lines.Post();
    } catch (const std::exception&) {
        // The header refuses the negative total as the line is posted.
    }
    EXPECT_EQ(click(screen->btnSave), QStringList({"Total should be greater than zero.Remove Discount"}));
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(vouchers(), 0);
    EXPECT_TRUE(counter(1).isNull() || counter(1).toInt() == 0);
    // A total of exactly zero is saved.
    hdr("DISCOUNT").SetValue(20);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(documents(), 1);
    // A new document without a party.
    EXPECT_EQ(click(screen->btnNew), QStringList());
    EXPECT_EQ(click(screen->btnSave), QStringList({"Party Code cannot be empty."}));
    EXPECT_EQ(documents(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreen, AFailureAfterThePostingStoresNothingAndKeepsTheEntry)
{
    TS_InvBaseForm* screen = raise();
    ASSERT_NE(screen, nullptr);
    const QVariant counterBefore = counter(1);
    // The document's row is refused after the voucher's rows went in.
    exec("CREATE EXCEPTION E_TEST_REFUSED 'refused for the test'");
    exec("CREATE TRIGGER T_TEST_REFUSE FOR S_INVHDR ACTIVE BEFORE INSERT POSITION 0 AS BEGIN "
         "EXCEPTION E_TEST_REFUSED; END");
    const QStringList shown = click(screen->btnSave);
    // The refused row is shown by the reconcile dialog, then the save's error.
    ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
    EXPECT_TRUE(shown.back().startsWith("Error: ")) << shown.back().toStdString();
    EXPECT_TRUE(shown.back().contains("refused for the test")) << shown.back().toStdString();
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(vouchers(), 0);
    EXPECT_EQ(counter(1), counterBefore) << "the number is not consumed";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
    // The entry is still there; once the refusal is gone the same entry saves as number 1.
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_EQ(hdr("AC_CODE").AsString(), Customer);
    EXPECT_EQ(dmShipping().cdsInvDet.RecordCount(), 1);
    exec("DROP TRIGGER T_TEST_REFUSE");
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(documents(), 1);
    EXPECT_EQ(value("SELECT VOUCHER_NO FROM S_INVHDR").toInt(), 1);
    EXPECT_EQ(vouchers(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(InvoiceScreen, ASaveInsideAnotherOpenTransactionIsRefusedAndKeepsTheEntry)
{
    TS_InvBaseForm* screen = raise();
    ASSERT_NE(screen, nullptr);
    QStringList shown;
    {
        platform::db::Transaction other(AccountsConnection());
        shown = click(screen->btnSave);
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(documents(), 0);
    EXPECT_EQ(dmShipping().cdsInvHdr.State(), platform::db::DataSetState::Insert);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(documents(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
