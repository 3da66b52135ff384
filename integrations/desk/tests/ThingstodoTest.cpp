// The things-to-do panel opened from the Tools menu of the program's main window on a scratch
// company: due sales invoices written through the voucher save (amounts at awkward rates, one
// partly settled), pending post-dated cheques by the user's rights to the cheque screens, and
// employee documents expiring by the end of the working month; each page printed and exported.
#include "accounts/core/dmAccounts.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "integrations/desk/ThingstodoSP.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// These accounts are used both in the rows inserted directly and in the vouchers saved through the
// program, so the two must agree.
const QString Customer = QStringLiteral("12010009");
const QString Sales = QStringLiteral("41010001");
const QString Bank = QStringLiteral("12030003");

void set(ClientDataSet& rows, const char* field, const QVariant& v)
{
    rows.FieldByName(QLatin1String(field)).SetValue(v);
}

// Cheques waiting on their day, employee documents and a clerk without the cheque screens.
void deskRows(const QSqlDatabase& db)
{
    // The customer must exist before the cheques and invoices that name it. Its name is what the
    // due list and the exported text are searched for.
    platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010009', 'Gulf Traders', '1201')");
    const QDate today = QDate::currentDate();
    int tranNo = 500;
    // Code 8 gives the receipts and code 9 the issues. One receipt lies two days back and one
    // three days ahead, and the issue falls on today. Just R-100 and I-300 are due, which also
    // shows that today itself counts.
    for (const auto& [code, cheque, date] : {std::tuple{8, "R-100", today.addDays(-2)}, std::tuple{8, "R-200", today.addDays(3)},
                                             std::tuple{9, "I-300", today}}) {
        ++tranNo;
        platform::db::execute(db, "INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_DATE, AC_CODE, "
                                  "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS) "
                                  "VALUES (?, ?, 1, ?, '2023-03-01', '2023-03-01', '12030003', 'AED', 1, 50, 50, 'D', 'A')",
                              {code, tranNo, tranNo});
        // Posted is "N", so the cheque is still pending. Its credit of 50 to the customer matches
        // the header's debit of 50 to the bank.
        platform::db::execute(db, "INSERT INTO PDDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, CHEQUE_NO, "
                                  "CHEQUE_DATE, POSTED) VALUES (?, ?, 1, '12010009', 'C', 50, 50, ?, ?, 'N')",
                              {code, tranNo, QLatin1String(cheque), QDateTime(date, QTime(0, 0))});
    }
    platform::db::execute(db, "INSERT INTO E_DOCUMENTS (DOC_CODE, DOC_NAME) VALUES ('ZLIC', 'Licence')");
    platform::db::execute(db, "INSERT INTO E_DOCUMENTS (DOC_CODE, DOC_NAME) VALUES ('ZPER', 'Permit')");
    for (const auto& [code, id, name] : {std::tuple{"E001", "EMP-1", "Amal"}, std::tuple{"E002", "EMP-2", "Badr"}})
        platform::db::execute(db, "INSERT INTO E_EMPMAS (AC_CODE, ID, EMPNAME) VALUES (?, ?, ?)",
                              {QLatin1String(code), QLatin1String(id), QLatin1String(name)});
    // The last day of the current month is worked out from today, so the documents lie on either
    // side of the limit whenever the test is run.
    const QDate monthEnd(today.year(), today.month(), today.daysInMonth());
    int serial = 0;
    // V-1 expires on the month's last day and is still listed; P-2, one day later, is not. V-2
    // lapsed 40 days ago but is inactive and stays out, while P-3 lapsed yesterday and is listed.
    for (const auto& [code, doc, number, expiry, active] :
         {std::tuple{"E001", "ZPER", "V-1", monthEnd, 1}, std::tuple{"E002", "ZLIC", "P-2", monthEnd.addDays(1), 1},
          std::tuple{"E002", "ZPER", "V-2", today.addDays(-40), 0}, std::tuple{"E002", "ZLIC", "P-3", today.addDays(-1), 1}})
        platform::db::execute(db, "INSERT INTO E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE, DOC_NO, EXPIRY_DATE, ISACTIVE) "
                                  "VALUES (?, ?, ?, ?, ?, ?)",
                              {QLatin1String(code), ++serial, QLatin1String(doc), QLatin1String(number), expiry, active});
    platform::db::execute(db, "INSERT INTO USERS (USERID, USERNAME, UPASSWORD, MODIFIEDON) SELECT 'CLERK', 'Clerk', UPASSWORD, "
                              "CURRENT_TIMESTAMP FROM USERS WHERE USERID = 'ADMIN'");
    // The clerk's group gets a rights row for form 517 alone, with viewing and printing but no
    // changes. The clerk's test relies on there being no row here for the cheque screens.
    platform::db::execute(db, "INSERT INTO GROUPDET (PKGCODE, GROUPID, USERID) VALUES ('AC', 'CLERKS', 'CLERK')");
    platform::db::execute(db, "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                              "VALUES ('AC', 'CLERKS', 517, 0, 0, 0, 1, 1)");
}

// Reads the rows in the order the view shows them, so comparing the result with a list checks the
// sorting as well as the values.
QStringList column(const ClientDataSet& rows, const char* field)
{
    QStringList values;
    for (int row = 0; row < rows.ViewCount(); ++row)
        values << rows.ValueAt(row, rows.FieldByName(QLatin1String(field))).toString();
    return values;
}

class ThingstodoTest : public ::testing::Test
{
protected:
    // The user is a constructor argument because the session signs in while it is being built,
    // before SetUp runs. A derived fixture can therefore choose another user only from here.
    explicit ThingstodoTest(const QString& user = QStringLiteral("ADMIN"))
        : session(testkit::ProgramOptions{.moreRows = deskRows, .userId = user})
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        // The documents page goes by the working month, so the working date is set to today to
        // match the month used for the expiry dates in deskRows.
        gvWorkDate = QDate::currentDate();
    }
    // A sales invoice of the customer through the voucher save; its TRAN_NO.
    int invoice(const QString& currency, double rate, double amount, const QDateTime& due)
    {
        TdmAccounts& m = dmAccounts();
        // The voucher code reads these globals, which the voucher screen would otherwise have set.
        // They must be in place before the defaults are fetched and the voucher is opened.
        gvCanAdd = gvCanEdit = true;
        gvTranCode = 1;
        m.GetTranControlDefaults(1);
        m.OpenVoucher(1, 0);
        m.cdsTranHdrTrans.Append();
        set(m.cdsTranHdrTrans, "VOUCHER_DATE", QDateTime(QDate(2023, 3, 10), QTime(0, 0)));
        set(m.cdsTranHdrTrans, "AC_CODE", Customer);
        set(m.cdsTranHdrTrans, "CURRENCY_CODE", currency);
        set(m.cdsTranHdrTrans, "CONV_RATE", rate);
        // Just the sales line is entered here. The customer's side is given by the header's
        // AC_CODE.
        m.cdsTranDetTrans.Append();
        set(m.cdsTranDetTrans, "AC_CODE", Sales);
        set(m.cdsTranDetTrans, "DR_CR", QStringLiteral("C"));
        set(m.cdsTranDetTrans, "FC_AMOUNT", amount);
        m.cdsTranDetTrans.Post();
        // The header can be back in browse state once the detail line is posted, and a field can
        // be set only while the row is being edited or inserted. The due date is set last, after
        // the other fields have had their effect.
        if (m.cdsTranHdrTrans.State() == platform::db::DataSetState::Browse)
            m.cdsTranHdrTrans.Edit();
        set(m.cdsTranHdrTrans, "DUE_DATE", due);
        const int tranNo = m.cdsTranHdrTrans.FieldByName("TRAN_NO").AsInteger();
        const VoucherSaveResult saved = m.SaveVoucher(QStringLiteral("Test"));
        // A failed save is reported with its error, but the number is still returned so that the
        // test goes on to its other checks.
        EXPECT_TRUE(saved.saved) << saved.error.toStdString();
        return tranNo;
    }
    // Tools "Things to do!" of the main window, as the user picks it.
    TThingstodoSPForm* open()
    {
        TMainForm& window = session.main();
        QAction* item = window.toolsAction(QStringLiteral("Things to do!"));
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        const QStringList shown = session.runAsUserAction([item] { item->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        const int index = window.cxPgMain->currentIndex();
        EXPECT_EQ(window.cxPgMain->tabText(index), "Things to do");
        // The panel must have a tab after the first one. On tab 0, or on a page holding another
        // screen, the result is null and the caller's assertion stops the test.
        return index > 0 ? qobject_cast<TThingstodoSPForm*>(window.page(index)->screen) : nullptr;
    }
    QString exported(TThingstodoSPForm& screen, const QString& name, const char* filter)
    {
        const QString path = QDir(files.path()).filePath(name);
        // The handler is set up before the export, because the file dialog is modal and opens
        // during the button's click. It captures by reference, which holds because the dialog has
        // closed before this function returns.
        session.answers().handleModal([&](QDialog& dialog) {
            auto& chooser = static_cast<QFileDialog&>(dialog);
            chooser.selectNameFilter(QLatin1String(filter));
            chooser.selectFile(path);
            // QFileDialog declares accept as protected, while QDialog has it public. The call
            // through the base class still reaches the file dialog's own version.
            static_cast<QDialog&>(chooser).accept();
        });
        QString written;
        // The path the export reports is read back, not the one asked for, so the text comes from
        // the file that was really written. If nothing was written the text is empty and the
        // caller's check fails.
        session.runAsUserAction([&] { written = screen.btnExportClick(); });
        QFile file(written);
        file.open(QIODevice::ReadOnly);
        return QString::fromUtf8(file.readAll());
    }
    // The page printed as the preview shows it, read back from its PDF.
    QString printed(TThingstodoSPForm& screen)
    {
        session.runAsUserAction([&] { screen.btnPrint->click(); });
        const QList<TdxPrintPreviewForm*> previews = session.main().findChildren<TdxPrintPreviewForm*>();
        // Without a preview the text is empty, so the caller's search for a value fails instead of
        // reading past an empty list.
        if (previews.isEmpty())
            return {};
        const QString pdf = QDir(files.path()).filePath(QStringLiteral("page.pdf"));
        previews.back()->exportPdf(pdf);
        // The layout option keeps the columns in place, and the final "-" sends the text to
        // standard output instead of a file.
        const QString text = testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).out;
        // Closed after reading, since the next page printed in the same test opens a preview of
        // its own and is looked up in the same way.
        previews.back()->btnClose->click();
        return text;
    }

    testkit::ProgramSession session;
    QTemporaryDir files;
};

// Runs the same set-up on the same rows, but signed in as the clerk, whose rights deskRows limits.
class ClerkThingstodoTest : public ThingstodoTest
{
protected:
    ClerkThingstodoTest() : ThingstodoTest(QStringLiteral("CLERK")) {}
};

TEST_F(ThingstodoTest, DueInvoicesListTheirOpenLedgerAmountsAndTheChequesAndDocumentsFollow)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // The base currency keeps three decimals, the dirham two.
    const int usd = invoice("USD", 3.6725, 10.01, today.addDays(-10));   // 36.761725: 36.762
    // As a double, 10.005 lies slightly below its written value, so plain rounding to two decimals
    // would give 10.00. The expected 10.01 shows that the amount is rounded as written.
    invoice("AED", 1, 10.005, today);                                     // 10.01 dirhams
    const int part = invoice("USD", 3.6725, 100, today.addDays(-3));     // 367.25, 40 USD settled
    invoice("AED", 1, 20, today.addDays(1));                              // not due yet
    invoice("AED", 1, 30, now.addDays(-400));                             // due too long ago
    // 30 December 1899 is day zero of the program's kind of date value, so a date that was never
    // set looks like this. Taken as a real date, it would be more than a century overdue.
    invoice("AED", 1, 40, QDateTime(QDate(1899, 12, 30), QTime(0, 0)));  // no due date
    const QSqlDatabase db = session.database();
    // A receipt of 40 USD, worth 40 * 3.6725 = 146.9 in the base currency, debited to the bank.
    // The next statement credits the same sum to the customer, so the voucher balances.
    platform::db::execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
                              "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE) "
                              "VALUES (3, 900, 1, 7, '2023-03-20', '2023-03-20', ?, 'USD', 3.6725, 40, 146.9, 0, 0, 'D', 'A', 'N')",
                          {Bank});
    platform::db::execute(db, "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
                              "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (3, 900, 1, ?, 'C', 40, 146.9, 0, 0, 0)",
                          {Customer});
    // This row ties the receipt to the second dollar invoice. The receipt alone would lower the
    // customer's balance but leave the invoice open in full; with it, 367.25 - 146.9 = 220.35
    // remains.
    platform::db::execute(db, "INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
                              "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, 900, 1, 1, ?, 999, ?, 146.9, 40, "
                              "3.6725, 'C')",
                          {part, Customer});
    // The receipt was inserted directly and not saved by the program, so the ledger is checked
    // before any figure built on it.
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));

    // Set before the panel opens, because the modules decide which pages it shows. With "AC"
    // alone, the next test finds the invoice page hidden.
    gvModules = QStringLiteral("ACSP");
    TThingstodoSPForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxPageControl->currentIndex(), TThingstodoSPForm::DueInvoices);
    EXPECT_EQ(screen->ActiveGrid(), screen->grids[TThingstodoSPForm::DueInvoices]);
    const ClientDataSet& due = screen->cdsDueInvoices;
    // Three of the six invoices are listed, the longest overdue first: 10 days, 3 days and due
    // today. The ones due tomorrow, due 400 days ago and without a due date are left out.
    EXPECT_EQ(column(due, "AMOUNT"), (QStringList{"36.762", "367.25", "10.01"}));
    EXPECT_EQ(column(due, "BAL_AMOUNT"), (QStringList{"36.762", "220.35", "10.01"}));
    EXPECT_EQ(column(due, "DAYS_DUE"), (QStringList{"10", "3", "0"}));
    EXPECT_EQ(column(due, "AC_NAME").value(0), "Gulf Traders");
    // The voucher number was given by the save, so it is looked up by the invoice's TRAN_NO and
    // not written here as a fixed value.
    EXPECT_EQ(due.ValueAt(0, due.FieldByName("VOUCHER_NO")).toInt(),
              platform::db::selectValue(db, "SELECT VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {usd}).toInt());
    // 36.762 + 220.35 + 10.01 = 267.122. The total keeps three decimals, as a sum cut to two would
    // lose the first invoice's last digit.
    EXPECT_EQ(screen->grids[TThingstodoSPForm::DueInvoices]->summaryText("BAL_AMOUNT"), "267.122");
    const QString duePrinted = printed(*screen);
    EXPECT_TRUE(duePrinted.contains("Due Invoices")) << duePrinted.toStdString();
    EXPECT_TRUE(duePrinted.contains("220.35") && duePrinted.contains("267.122")) << duePrinted.toStdString();
    const QString dueText = exported(*screen, "due.txt", "Text File (*.txt)");
    EXPECT_TRUE(dueText.contains("Gulf Traders") && dueText.contains("367.25")) << dueText.toStdString();

    // Printing and exporting work on the page in front, so each page is brought forward before it
    // is checked. R-200 is missing because its day is still three days off.
    screen->cxPageControl->setCurrentIndex(TThingstodoSPForm::PdcReceipts);
    EXPECT_EQ(column(screen->cdsPdcReceipts, "CHEQUE_NO"), QStringList{"R-100"});
    EXPECT_TRUE(printed(*screen).contains("R-100"));
    EXPECT_TRUE(exported(*screen, "receipts.htm", "HTML File (*.htm)").contains("R-100"));
    screen->cxPageControl->setCurrentIndex(TThingstodoSPForm::PdcIssues);
    EXPECT_EQ(column(screen->cdsPdcIssues, "CHEQUE_NO"), QStringList{"I-300"});
    EXPECT_TRUE(printed(*screen).contains("I-300"));
    EXPECT_TRUE(exported(*screen, "issues.xml", "XML File (*.xml)").contains("I-300"));
    screen->cxPageControl->setCurrentIndex(TThingstodoSPForm::DocumentExpiry);
    // Ordered by document name: the lapsed licence, then the permit lapsing on the month's last day.
    EXPECT_EQ(column(screen->cdsDocExpiry, "DOC_NO"), (QStringList{"P-3", "V-1"}));
    EXPECT_EQ(column(screen->cdsDocExpiry, "EMPNAME"), (QStringList{"Badr", "Amal"}));
    EXPECT_TRUE(printed(*screen).contains("V-1"));
    EXPECT_TRUE(exported(*screen, "documents.txt", "Text File (*.txt)").contains("Amal"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

TEST_F(ThingstodoTest, WithoutShippingThePanelOpensOnTheFirstChequePageWithRows)
{
    gvModules = QStringLiteral("AC");
    TThingstodoSPForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->cxPageControl->isTabVisible(TThingstodoSPForm::DueInvoices));
    // With the invoices hidden, the receipts are the first page that has a row, R-100, and the
    // panel opens there.
    EXPECT_EQ(screen->cxPageControl->currentIndex(), TThingstodoSPForm::PdcReceipts);
    // The documents have due rows too, yet their dataset is still closed: the search for a page to
    // open on stopped at the receipts.
    EXPECT_FALSE(screen->cdsDocExpiry.Active()) << "a page with rows came first";
}

TEST_F(ClerkThingstodoTest, AUserWithoutTheChequeScreensSeesNoChequePages)
{
    gvModules = QStringLiteral("AC");
    TThingstodoSPForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->cxPageControl->isTabVisible(TThingstodoSPForm::PdcReceipts));
    EXPECT_FALSE(screen->cxPageControl->isTabVisible(TThingstodoSPForm::PdcIssues));
    // The datasets must be closed as well as the tabs hidden, so the clerk's session has not even
    // loaded the cheques.
    EXPECT_FALSE(screen->cdsPdcReceipts.Active());
    EXPECT_FALSE(screen->cdsPdcIssues.Active());
    // With the invoices hidden by the modules and both cheque pages by the rights, the documents
    // page is the one left. It lists the same two documents as for ADMIN.
    EXPECT_EQ(screen->cxPageControl->currentIndex(), TThingstodoSPForm::DocumentExpiry);
    EXPECT_EQ(column(screen->cdsDocExpiry, "DOC_NO"), (QStringList{"P-3", "V-1"}));
}

} // namespace
