// The accounts quick view in the whole program, opened from the Tools menu of a company without
// the shipping package: customers and suppliers with their details and current balance, the
// ledger lines of a customer (a 10.005 invoice, a USD invoice of 10.01 at 3.6725, a receipt, a
// journal of another year, an opening balance), the vouchers opened from them through the main
// window's voucher opener, printed to PDF and exported, read back.
#include "ProgramVouchers.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/QuickView.h"
#include "accounts/vouchers/SalesInv.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "platform/db/DisplayFormat.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "platform/ui/DataGrid.h"
#include "platform/xlsx/Workbook.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::execute;
using platform::db::selectValue;
using programvouchers::save;
using testkit::ProgramSession;

// The customer account that the saved vouchers, the balance checks and the row lookups below all
// share.
const QString kCustomer = QStringLiteral("12010001");
const QString kCash = QStringLiteral("12020001");

// The time of day is not midnight, so a voucher saved with it carries a time part that the
// screen's year, period and date handling has to cope with.
QDateTime day(int month, int d)
{
    return QDateTime(QDate(2023, month, d), QTime(9, 30));
}

// The rows are handed over as a callback at construction of the session, because SetUp already
// saves vouchers on these accounts and needs them in the database by then.
testkit::ProgramOptions companyWithoutShipping()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        execute(db, QStringLiteral("DELETE FROM QUORIX WHERE PROGCODE = 'SP'"));
        programvouchers::writeParties(db);
        // Has to come after writeParties: an UPDATE that matches no row succeeds without a word,
        // and the contact would then be missing when the list is checked.
        execute(db, QStringLiteral("UPDATE PARTYMAS SET CONTACT_PERSON = 'AHMED', TELEPHONE1 = '04-1234567' "
                                   "WHERE AC_CODE = '12010001'"));
        // A customer account without party details.
        execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010002', 'WALK IN', '1201')"));
    };
    return options;
}

// gtest makes a new fixture object for each test, so each one gets its own signed-in program and
// starts from the vouchers SetUp writes.
class QuickViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure here keeps gtest from running the test body, while TearDown still runs.
        ASSERT_TRUE(program.signedIn()) << program.messages().join('\n').toStdString();
        // save gives the transaction number, but the ledger lines are looked up by voucher number,
        // so the number is translated at once and kept for the test.
        invoiceNo = voucherNo(1, save(1, kCustomer, day(3, 10), {{"41010001", "C", 10.005}}));
        save(1, kCustomer, day(4, 2), {{"41010001", "C", 10.01}}, {}, {QStringLiteral("USD"), 3.6725});
        // The head of a receipt is the cash account and the customer stands on its line. The quick
        // view has to find the customer on detail lines as well as on voucher heads.
        receiptNo = voucherNo(3, save(3, kCash, day(4, 20), {{"12010001", "C", 5.5}}));
        // The supplier's single voucher, which is the one line expected on the supplier tab at the
        // end.
        save(2, QStringLiteral("21010001"), day(4, 21), {{"51010001", "D", 10.005}});
        const QString base = dmAccounts().AC_BaseCurrency();
        // An opening balance, and a journal dated in a year before the open one.
        execute(db(), QStringLiteral("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                                     "DUE_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                                     "DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES (0, 900, 1, 900, '2023-01-01', "
                                     "'2023-01-01', '12010001', ?, 1, 7.75, 7.75, 0, 0, 'D', 'A', 'N')"),
                {base});
        // The head of the journal names account 0 with an amount of 0, so the customer is reached
        // only through the detail lines written below. Its year code 2 differs from the 1 of the
        // opening balance.
        execute(db(), QStringLiteral("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                                     "DUE_DATE, AC_CODE, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                                     "DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) VALUES (5, 901, 2, 901, '2022-06-30', "
                                     "'2022-06-30', '0', ?, 1, 0, 0, 0, 0, 'D', 'A', 'N')"),
                {base});
        int serial = 0;
        // A debit of 3 on the customer against a credit of 3 on 41010001, numbered 1 and 2 by the
        // prefix increment, so the journal balances.
        for (const auto& [account, side] : {std::pair{"12010001", "D"}, std::pair{"41010001", "C"}})
            execute(db(), QStringLiteral("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, "
                                         "AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID) VALUES (5, 901, ?, ?, ?, 3, 3, 0, 0, 0)"),
                    {++serial, QLatin1String(account), QLatin1String(side)});
    }
    // Runs after the test body, so the check covers the vouchers the test itself saved as well as
    // those of SetUp.
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(db())); }

    QSqlDatabase db() const { return program.database(); }
    int voucherNo(int code, int tranNo) const
    {
        return selectValue(db(), QStringLiteral("SELECT VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                           {code, tranNo})
            .toInt();
    }
    // Tools "Quick View", as the user picks it.
    TQuickViewForm* open()
    {
        TMainForm& window = program.main();
        QAction* item = window.toolsAction(QStringLiteral("Quick View"));
        EXPECT_NE(item, nullptr);
        // The expectation above does not leave the function, since gtest's fatal assertions work
        // only in functions returning void. The null goes back to the caller, which asserts on it.
        if (!item)
            return nullptr;
        // The list holds the messages and dialog titles that appeared while the action ran; an
        // empty one means that the screen opened without asking or refusing anything.
        const QStringList shown = program.runAsUserAction([item] { item->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        const int index = window.cxPgMain->currentIndex();
        EXPECT_EQ(window.cxPgMain->tabText(index), "Quick View");
        // The first tab is never taken for the quick view, and qobject_cast gives null when the
        // page in front holds another kind of screen.
        return index > 0 ? qobject_cast<TQuickViewForm*>(window.page(index)->screen) : nullptr;
    }
    QStringList act(const std::function<void()>& action) { return program.runAsUserAction(action); }
    // The line of the transactions of that voucher made current and double-clicked.
    QStringList openLine(TQuickViewForm& screen, int code, int number)
    {
        // The signal below carries no row, so the screen acts on the current record of
        // cdsPartyTrans, and Locate has to come first. A miss is reported but does not stop the
        // signal.
        EXPECT_TRUE(screen.cdsPartyTrans.Locate("TRAN_CODE;VOUCHER_NO", QVariantList{code, number})) << code << "#" << number;
        return act([&screen] { emit screen.cxGrdCustTransView->rowActivated(); });
    }
    // Previews and vouchers open as further tabs in front, so the quick view's tab is looked up by
    // its screen pointer and not by a remembered index. Tabs without a page are skipped; without a
    // match the front tab stays.
    void backTo(TQuickViewForm& screen)
    {
        TMainForm& main = program.main();
        for (int i = 0; i < main.cxPgMain->count(); ++i)
            if (main.page(i) && main.page(i)->screen == &screen)
                main.cxPgMain->setCurrentIndex(i);
    }

    ProgramSession program{companyWithoutShipping()};
    int invoiceNo = 0;
    int receiptNo = 0;
};

// The customer and supplier tabs fill the same two data sets, cdsPartyHV and cdsPartyTrans, so the
// references taken here serve both and their content follows the tab in front. The steps build on
// each other: the invoice of 1000 saved midway counts in the later line total, and each screen
// opened has to be left through backTo before the next line is opened.
TEST_F(QuickViewTest, CustomersAndSuppliersShowTheirDetailsBalanceAndLinesAndOpenTheirVouchers)
{
    TQuickViewForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_LE(screen->minimumSizeHint().width(), 980) << "beside the side menu at 1280 wide";
    EXPECT_EQ(screen->cxPgMain->currentIndex(), 0);
    EXPECT_EQ(screen->cxPgCust->currentIndex(), TQuickViewForm::ListPage);
    EXPECT_FALSE(screen->cxBtnBack->isEnabled());

    // Customers only; one without party details is listed too.
    platform::db::ClientDataSet& parties = screen->cdsPartyHV;
    // This account has a row in ACMASTER only, so it appears just if the list keeps accounts
    // without a party row and leaves their details null.
    EXPECT_TRUE(parties.Locate("AC_CODE", "12010002"));
    EXPECT_TRUE(parties.FieldByName("CONTACT_PERSON").IsNull());
    EXPECT_FALSE(parties.Locate("AC_CODE", "21010001"));
    // The row left current here is the one the forward button takes to the details page, hence the
    // fatal assertion.
    ASSERT_TRUE(parties.Locate("AC_CODE", kCustomer));
    EXPECT_EQ(parties.FieldByName("CONTACT_PERSON").AsString(), "AHMED");

    // The details page reads the balance each time it is entered.
    screen->cxBtnForward->click();
    ASSERT_EQ(screen->cxPgCust->currentIndex(), TQuickViewForm::DetailsPage);
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    // Computes the balance anew at each call, so the second comparison below is with the ledger
    // after the further invoice and not with a stored text.
    const auto balance = [&] {
        return platform::db::formatNumber(dmAccounts().GetCurrentBalance(kCustomer), decimals, true);
    };
    EXPECT_EQ(screen->cxLblCurBal->text(), balance());
    const QString before = screen->cxLblCurBal->text();
    // Saved behind the screen's back while its details page is open, so the label can only catch
    // up when the page is entered again.
    save(1, kCustomer, day(5, 1), {{"41010001", "C", 1000}});
    screen->cxBtnBack->click();
    // Made current again, so that the details are this customer's whatever row the list came back
    // on.
    ASSERT_TRUE(parties.Locate("AC_CODE", kCustomer));
    screen->cxBtnForward->click();
    EXPECT_EQ(screen->cxLblCurBal->text(), balance());
    EXPECT_NE(screen->cxLblCurBal->text(), before);

    // A double-click on the party shows its lines of every year, the opening balance left out.
    screen->cxPgCust->setCurrentIndex(TQuickViewForm::ListPage);
    ASSERT_TRUE(parties.Locate("AC_CODE", kCustomer));
    emit screen->CustomerView->rowActivated();
    ASSERT_EQ(screen->cxPgCust->currentIndex(), TQuickViewForm::TransactionsPage);
    // The transactions page is the last of the three, so there is nothing to go forward to.
    EXPECT_FALSE(screen->cxBtnForward->isEnabled());
    platform::db::ClientDataSet& lines = screen->cdsPartyTrans;
    // The invoices of 10.005, 10.01 USD and 1000, the receipt of 5.5 and journal 901 make five;
    // opening balance 900 would be the sixth.
    EXPECT_EQ(lines.RecordCount(), 5) << "four invoices and receipts of this year and the journal of the last";
    EXPECT_FALSE(lines.Locate("TRAN_CODE", 0));
    EXPECT_EQ(screen->lblCustParty->text(), "GULF TRADERS");
    ASSERT_TRUE(lines.Locate("CURRENCY_CODE", "USD"));
    // 10.01 at 3.6725 is 36.761725, which becomes 36.762 at three decimals; the line shows the
    // rounded amount in base currency.
    EXPECT_NEAR(lines.FieldByName("AMOUNT").AsFloat(), RoundN(decimals, 10.01 * 3.6725), 1e-9);
    // Year and two-digit month come first, so periods sorted as text are also in date order.
    EXPECT_EQ(lines.FieldByName("Period").AsString(), "2023 (04) April");
    screen->cxBtnExpandCust->click();
    EXPECT_EQ(screen->cxBtnExpandCust->text(), "Collapse");

    // Print and export what the page shows.
    QTemporaryDir dir;
    EXPECT_TRUE(act([screen] { screen->cxBtnPrint->click(); }).isEmpty());
    TMainForm& main = program.main();
    // The preview opens as a page of the main window and comes to the front, so it is found as the
    // current page.
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(preview, nullptr);
    const QString pdf = dir.filePath("lines.pdf");
    preview->exportPdf(pdf);
    const QString printed = testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    EXPECT_TRUE(printed.contains("Customer Transactions")) << printed.toStdString();
    // The third decimal has to survive printing; two decimals would lose the 5.
    EXPECT_TRUE(printed.contains("10.005"));
    preview->btnClose->click();
    backTo(*screen);
    const QString xlsx = dir.filePath("lines.xlsx");
    // The answer is registered before the click, because the save dialog is modal and the click
    // does not return until something has closed it. The cast is unchecked and relies on this
    // dialog being the file chooser, which the title expected below confirms.
    program.answers().handleModal([&](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        chooser.selectNameFilter("Excel File (*.xlsx)");
        chooser.selectFile(xlsx);
        dialog.accept();
    });
    EXPECT_EQ(act([screen] { screen->btnExport->click(); }), QStringList{"Save As"});
    ASSERT_EQ(screen->exportedFile, xlsx);
    const xlsx::Sheet sheet = xlsx::readWorkbook(xlsx).sheets.at(0);
    // A lower bound: five lines and the caption row make 6, and further rows in the sheet do not
    // fail it.
    EXPECT_GE(sheet.rowCount(), lines.RecordCount() + 1) << "the captions and every line";

    // A line of another year does not open.
    EXPECT_EQ(openLine(*screen, 5, 901), QStringList{"This Transaction not in the Current Financial Year!"});
    // The invoice opens on its screen and shows that voucher.
    const int screens = main.OpenScreenCount();
    EXPECT_TRUE(openLine(*screen, 1, invoiceNo).isEmpty());
    // Searched for inside the current page, so finding it also shows that the invoice is in front.
    auto* invoice = main.CurrentPage()->findChild<TSalesInvForm*>();
    ASSERT_NE(invoice, nullptr) << "the invoice screen is in front";
    // The voucher screens work on the header data set of the shared data module, so that is where
    // the opened voucher is read.
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("TRAN_CODE").AsInteger(), 1);
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger(), invoiceNo);
    EXPECT_EQ(main.OpenScreenCount(), screens + 1);
    invoice->close();
    // Deferred deletion normally waits for the event loop. Sending these events now destroys the
    // closed invoice screen before the next voucher is opened and the screens are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The receipt opens on a receipt screen that shows it; a second receipt screen does not open.
    backTo(*screen);
    const QStringList receiptShown = openLine(*screen, 3, receiptNo);
    EXPECT_TRUE(receiptShown.isEmpty()) << receiptShown.join('|').toStdString();
    EXPECT_NE(main.CurrentPage(), screen);
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("TRAN_CODE").AsInteger(), 3);
    EXPECT_EQ(dmAccounts().cdsTranHdrTrans.FieldByName("VOUCHER_NO").AsInteger(), receiptNo);
    const int withReceipt = main.OpenScreenCount();
    backTo(*screen);
    // Refused means both that a message is shown and that the number of open screens stays the
    // same.
    EXPECT_FALSE(openLine(*screen, 3, receiptNo).isEmpty()) << "refused with the open receipt screen named";
    EXPECT_EQ(main.OpenScreenCount(), withReceipt);

    // The supplier tab lists suppliers from its list page; its details have no balance.
    backTo(*screen);
    screen->cxPgMain->setCurrentIndex(1);
    EXPECT_EQ(screen->cxPgSupp->currentIndex(), TQuickViewForm::ListPage);
    EXPECT_TRUE(parties.Locate("AC_CODE", "21010001"));
    EXPECT_FALSE(parties.Locate("AC_CODE", kCustomer));
    // The page is entered directly, without the forward button, and still has to fill itself with
    // the supplier's name and lines.
    screen->cxPgSupp->setCurrentIndex(TQuickViewForm::TransactionsPage);
    EXPECT_EQ(screen->lblSuppParty->text(), "OCEAN LINES");
    EXPECT_EQ(lines.RecordCount(), 1);
}

} // namespace
