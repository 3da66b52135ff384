// The voucher print dialog in the program on a scratch company: the bank list shows the filled
// slots only and hands the chosen slot's texts to the report module, each print counts on its
// own voucher, a quotation prints with the first template of its list, the company-details
// choice is kept per user, and browser access starts with the printer.
#include "InvoiceScreenFixture.h"

#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/Session.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/S_VchPrnDlg.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The report module as the dialog sees it: it records what it was asked to print.
class RecordingReports : public TdmShippingRpt
{
public:
    // One record per print call, holding the module's fields as they stood at that moment. The
    // dialog has to fill them before it calls the print method, or the record shows them empty or
    // stale.
    struct Print
    {
        // For a quotation, number holds the quote key and not a voucher number.
        int tranCode, number;
        QString template_, output, bank, accountName, account, iban, swift;
    };
    // The list belongs to the fixture and is kept by reference, so the records can still be read
    // through the fixture after the module has been handed over.
    explicit RecordingReports(std::vector<Print>& prints) : prints_(prints) {}
    void PrintINVVoucher(int tranCode, int voucherNo) override { record(tranCode, voucherNo); }
    // The call brings no transaction code, so 30, the code run() uses for quotations, is recorded
    // with the key.
    void PrintQuoteVoucher(int quoteKey) override { record(30, quoteKey); }

private:
    void record(int code, int number)
    {
        prints_.push_back({code, number, VchRtmName, SendOutput, FBankName, FBankAccountName, FBankAccount, FBankIBAN,
                           FBankSwift});
    }
    std::vector<Print>& prints_;
};

// The fixture puts a recording report module in place of the real one, opens the dialog through
// run() and lets a test read prints afterwards. Tests that look at the print count save real
// invoices first.
class VoucherPrintDialog : public InvoiceScreenFixture
{
protected:
    void SetUp() override
    {
        InvoiceScreenFixture::SetUp();
        SetShippingReports(std::make_unique<RecordingReports>(prints));
    }
    void TearDown() override
    {
        // The recorder refers to prints, so it is taken out before the fixture and its list are
        // destroyed. gvWebMode is global and would otherwise carry over into later tests.
        SetShippingReports(nullptr);
        gvWebMode = false;
    }
    // Runs the dialog for the voucher; work gets it prepared and shown.
    void run(int tranCode, int number, const std::function<void(TS_VchPrnDlgForm&)>& work)
    {
        // The handler has to be in place before the dialog opens, because a modal call does not
        // return until the dialog is closed. The cast is to a reference, so a dialog of another
        // class throws std::bad_cast instead of passing a null on to work.
        session.answers().handleModal([&work](QDialog& dialog) { work(dynamic_cast<TS_VchPrnDlgForm&>(dialog)); });
        session.runAsUserAction([&] { tranCode == 30 ? ShowQuotePrintDialog(number) : ShowVoucherPrintDialog(tranCode, number); });
    }
    // Saves one invoice of 40 for the fixture's customer and job. In a test that calls it twice,
    // the invoices get the numbers 1 and 2.
    void saveInvoice()
    {
        TS_InvBaseForm* screen = open(1, false);
        ASSERT_NE(screen, nullptr);
        click(screen->btnNew);
        hdr("AC_CODE").SetValue(Customer);
        hdr("SALESAC_CODE").SetValue(Sales);
        hdr("JOB_TYPE").SetValue(QStringLiteral("SI"));
        hdr("JOB_NO").SetValue(JobNo);
        hdr("JOB_KEY").SetValue(JobKey);
        hdr("HOUSE_KEY").SetValue(1);
        hdr("EXCH_RATE").SetValue(1);
        addLine(1, 40);
        EXPECT_EQ(click(screen->btnSave), QStringList());
        // One document screen at a time: the next invoice opens a new one.
        EXPECT_EQ(session.runAsUserAction([screen] { screen->close(); }), QStringList());
    }
    // A null PRINTCOUNT also comes back as 0, so a test that must tell "not printed yet" from a
    // stored zero has to read the value itself.
    int printCount(int number) const
    {
        return value("SELECT PRINTCOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {number}).toInt();
    }

    std::vector<RecordingReports::Print> prints;
};

TEST_F(VoucherPrintDialog, OnlyTheSecondBankSlotGivesOneEntryAndHandsOverThatSlot)
{
    // Slot 1 is emptied so that the list position and the slot number differ: entry 0 must lead to
    // slot 2. Code that used the position as the slot would hand over empty texts.
    exec("UPDATE COMPANY SET BANK_NAME1 = NULL, BANK_NAME2 = 'Emirates Bank', BANK_ACCOUNTNAME2 = 'Test Freight', "
         "BANK_ACCOUNT2 = '0012345', IBAN2 = 'AE07 0331', SWIFT_CODE2 = 'EBILAEAD', BANK_NAME3 = NULL, BANK_NAME4 = NULL");
    // The company data set is closed so that the dialog reads the row just changed and not one
    // loaded earlier.
    LoginDataMod->cdsCompany.Close();
    run(1, 9, [](TS_VchPrnDlgForm& dialog) {
        ASSERT_EQ(dialog.cxcmbBank->count(), 1);
        EXPECT_EQ(dialog.cxcmbBank->itemText(0), "Emirates Bank  0012345");
        EXPECT_FALSE(dialog.cxcmbBank->isHidden());
        dialog.cxbtnPrint->click();
    });
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].tranCode, 1);
    EXPECT_EQ(prints[0].number, 9);
    EXPECT_EQ(prints[0].template_, "Invoice.rtm");
    EXPECT_EQ(prints[0].output, "Screen");
    // The five texts are compared as one list in a fixed order, so two swapped fields fail as
    // surely as a missing one.
    EXPECT_EQ(QStringList({prints[0].bank, prints[0].accountName, prints[0].account, prints[0].iban, prints[0].swift}),
              QStringList({"Emirates Bank", "Test Freight", "0012345", "AE07 0331", "EBILAEAD"}));

    // Without bank names the list is hidden and the texts stay empty.
    exec("UPDATE COMPANY SET BANK_NAME2 = NULL");
    LoginDataMod->cdsCompany.Close();
    run(1, 9, [](TS_VchPrnDlgForm& dialog) {
        EXPECT_TRUE(dialog.cxcmbBank->isHidden());
        EXPECT_TRUE(dialog.lblBank->isHidden());
        dialog.cxbtnPrint->click();
    });
    ASSERT_EQ(prints.size(), 2u);
    EXPECT_TRUE(prints[1].bank.isEmpty());
    EXPECT_TRUE(prints[1].swift.isEmpty());
}

TEST_F(VoucherPrintDialog, EachPrintCountsOnItsOwnVoucher)
{
    saveInvoice();
    saveInvoice();
    // The second round shows that the count goes up from its stored value, 1 and then 2, and is
    // not just set to 1.
    for (int expected : {1, 2}) {
        run(1, 1, [](TS_VchPrnDlgForm& dialog) { dialog.cxbtnPrint->click(); });
        EXPECT_EQ(printCount(1), expected);
    }
    EXPECT_EQ(printCount(2), 0);
    // printCount gives 0 for null too; this shows that the row of the second invoice was not
    // touched at all.
    EXPECT_TRUE(value("SELECT PRINTCOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = 2").isNull());
    // Closing prints nothing.
    run(1, 1, [](TS_VchPrnDlgForm& dialog) { dialog.cxbtnClose->click(); });
    // Still 2 after the dialog was opened a third time and closed without printing.
    EXPECT_EQ(printCount(1), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(VoucherPrintDialog, AQuotationPrintsWithTheFirstTemplate)
{
    // The template with sort order 2 is inserted before the one with sort order 1, so the order of
    // insertion and the order of the list disagree.
    exec("INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRTMNAME, VCHRPTDESC, SORTORDER) VALUES "
         "(9101, 'SP', 30, 'Quote B.rtm', 'Quote Letter', 2)");
    exec("INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRTMNAME, VCHRPTDESC, SORTORDER) VALUES "
         "(9102, 'SP', 30, 'Quote A.rtm', 'Quote Plain', 1)");
    // The expected name is read with the list's order instead of being written here, because the
    // table may hold other quotation templates that sort earlier.
    const QString first = value("SELECT FIRST 1 VCHRTMNAME FROM RPTTEMPLATES WHERE PKGCODE = 'SP' AND TRAN_CODE = 30 "
                                "ORDER BY SORTORDER, VCHRTMNAME").toString();
    run(30, 44, [](TS_VchPrnDlgForm& dialog) {
        ASSERT_GE(dialog.cxlkpTemplate->count(), 2);
        EXPECT_TRUE(dialog.cxcmbBank->isHidden());
        // The last entry is chosen on purpose: the print must still use the first template,
        // whatever the list shows as selected.
        dialog.cxlkpTemplate->setCurrentIndex(dialog.cxlkpTemplate->count() - 1);
        dialog.cxbtnPrint->click();
    });
    ASSERT_EQ(prints.size(), 1u);
    EXPECT_EQ(prints[0].tranCode, 30);
    EXPECT_EQ(prints[0].number, 44);
    EXPECT_EQ(prints[0].template_, first);
}

TEST_F(VoucherPrintDialog, TheCompanyDetailsChoiceIsKeptAndBrowserAccessStartsWithThePrinter)
{
    // The box is clicked and the dialog closed without a print, so the choice has to be kept
    // without one.
    run(1, 1, [](TS_VchPrnDlgForm& dialog) {
        EXPECT_FALSE(dialog.cxchkPrintComp->isChecked());
        EXPECT_TRUE(dialog.rgPrintOption[0]->isChecked());
        EXPECT_EQ(dialog.cxbtnPrint->text(), "Preview");
        dialog.cxchkPrintComp->click();
        dialog.cxbtnClose->click();
    });
    EXPECT_EQ(RegReadString("S_VchPrnDlg", ""), "Y");
    // The flag is set between the two runs because the dialog takes its starting output from it
    // when it opens: "Preview" with option 0 before, "Print" with option 1 after.
    gvWebMode = true;
    run(1, 1, [](TS_VchPrnDlgForm& dialog) {
        EXPECT_TRUE(dialog.cxchkPrintComp->isChecked());
        EXPECT_TRUE(dialog.rgPrintOption[1]->isChecked());
        EXPECT_EQ(dialog.cxbtnPrint->text(), "Print");
        dialog.cxbtnClose->click();
    });
}

} // namespace
