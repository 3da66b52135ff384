// The opening balances in the program's main window on a scratch company, opened from form 414:
// opening bills of a customer with their open items and numbers, foreign bills at their rate, a
// bank's opening in the list, the refusals, the rights of the screen, the lock of a closed first
// period, Fix Opening and the grids' print previews; and random bills edited and deleted, then
// fixed.
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AcOpening.h"
#include "accounts/vouchers/AcOpeningSets.h"
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Globals.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// Enters openings through the screen's buttons and datasets, then reads the database to see that
// balances, vouchers and open items agree. A party's opening is made of bills typed into
// cdsTranHead on a page of their own, whereas a bank's is typed straight into the list, cdsAcList;
// Save All writes both kinds. The helper editBills has to run before addBill, since it picks the
// account and brings up the bills page. Stored openings are signed, debit positive and credit
// negative.
const QString Customer = QStringLiteral("12010001");
const QString Customer2 = QStringLiteral("12010002");
const QString Customer3 = QStringLiteral("12010003");
const QString Supplier = QStringLiteral("21010001");
const QString Supplier2 = QStringLiteral("21010002");
const QString Bank = QStringLiteral("12030003");

class OpeningBalancesScreenTest : public ::testing::Test
{
protected:
    // The parties go in through the session's options rather than in SetUp, which runs when the
    // session has already been built. It is static, as it is called while the fixture's own member
    // is being initialised.
    static testkit::ProgramOptions options()
    {
        testkit::ProgramOptions o;
        o.moreRows = [](const QSqlDatabase& db) {
            for (auto [code, name, group, billwise] :
                 {std::tuple{Customer, "GULF TRADERS", "1201", "Y"}, std::tuple{Customer2, "DESERT FOODS", "1201", "Y"},
                  std::tuple{Customer3, "OASIS MARTS", "1201", "Y"},
                  std::tuple{Supplier, "ACME SUPPLY", "2101", "N"}, std::tuple{Supplier2, "COAST LINES", "2101", "N"}})
                platform::db::execute(db,
                                      "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, "
                                      "ACTIVEACC) VALUES (?, ?, ?, ?, 'N', 1)",
                                      {code, QLatin1String(name), QLatin1String(group), QLatin1String(billwise)});
            // A rate with four decimals makes rounding matter: 10.01 at 3.6725 is 36.761725.
            platform::db::execute(db, "UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'AUD'");
        };
        return o;
    }
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }

    // Null if the form did not come up as a TAcOpeningForm, so callers assert on the result before
    // using it.
    TAcOpeningForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 414, QStringLiteral("Opening Balances"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TAcOpeningForm*>(opened.screen);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // For clicks that must show no message. The assertion returns from this helper alone, so the
    // calling test goes on after a failure.
    void clickOk(QPushButton* button)
    {
        const QStringList shown = click(button);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    // The account's bills page in editing, through the list and Edit.
    void editBills(TAcOpeningForm* screen, const QString& account)
    {
        // Edit works on the current row of the list, so the account has to be located first. The
        // change of page confirms that the account is one that takes bills.
        ASSERT_TRUE(screen->Sets().cdsAcList.Locate(QStringLiteral("AC_CODE"), account));
        clickOk(screen->cxBtnEdit);
        ASSERT_EQ(screen->cxPageControl1->currentWidget(), screen->tsOpening);
    }
    // Without a side or a currency the bill keeps what Add filled in, which lets a test check
    // those defaults.
    void addBill(TAcOpeningForm* screen, const QString& ref, double amount, const char* side = nullptr,
                 const QString& currency = {})
    {
        clickOk(screen->cxBtnAdd);
        ClientDataSet& bills = screen->Sets().cdsTranHead;
        bills.FieldByName("REF_DOC_NO").SetValue(ref);
        if (!currency.isEmpty())
            bills.FieldByName("CURRENCY_CODE").SetValue(currency);
        if (side)
            bills.FieldByName("DR_CR").SetValue(QLatin1String(side));
        bills.FieldByName("FC_AMOUNT").SetValue(amount);
        bills.Post();
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // The signed opening of year 1: bills of 1000 debit and 300 credit give 700, and a single
    // credit of 120.5 gives -120.5.
    double opening(const QString& account)
    {
        return value("SELECT OP_AMOUNT FROM ACBALANCE WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {account}).toDouble();
    }

    testkit::ProgramSession session{options()};
};

TEST_F(OpeningBalancesScreenTest, CustomerBillsMakeTheOpeningAndOpenItemsAndNumbersContinue)
{
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->cxBtnEdit->isEnabled());
    // Nothing is being edited yet, so there is nothing to save.
    EXPECT_FALSE(screen->cxBtnSaveAll->isEnabled());

    editBills(screen, Customer);
    addBill(screen, "inv 101", 1000);
    // No side was passed, so this is the default for a customer's bill.
    EXPECT_EQ(screen->Sets().cdsTranHead.FieldByName("DR_CR").AsString(), QStringLiteral("D"));
    addBill(screen, "cn 7", 300, "C");
    clickOk(screen->cxBtnSaveAll);
    EXPECT_EQ(screen->cxPageControl1->currentWidget(), screen->tsList);
    ClientDataSet& list = screen->Sets().cdsAcList;
    ASSERT_TRUE(list.Locate(QStringLiteral("AC_CODE"), Customer));
    // The list shows the net on one side: 1000 debit less 300 credit is 700 in DEBIT.
    EXPECT_DOUBLE_EQ(list.FieldByName("DEBIT").AsFloat(), 700);
    EXPECT_DOUBLE_EQ(opening(Customer), 700);
    // The inner query puts the rows in order before LIST joins them. The result also shows that
    // references typed in small letters are stored in capitals.
    EXPECT_EQ(value("SELECT LIST(TRIM(REF_DOC_NO) || '=' || VOUCHER_NO, ',') FROM (SELECT REF_DOC_NO, VOUCHER_NO FROM "
                    "TRANHEAD WHERE TRAN_CODE = 0 ORDER BY VOUCHER_NO)").toString(),
              QStringLiteral("INV 101=1,CN 7=2"));
    // Every bill is an open item of its own with serial 1. Balances are positive on both sides, so
    // the credit note stands as 300.00 and not as -300.00; the cast fixes the text to two
    // decimals.
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO || ':' || CAST(BAL_FC_AMOUNT AS NUMERIC(18, 2)), ',') FROM (SELECT SERIAL_NO, BAL_FC_AMOUNT FROM UNALLOC "
                    "WHERE AC_CODE = ? AND TRAN_CODE = 0 ORDER BY BAL_FC_AMOUNT DESC)", {Customer}).toString(),
              QStringLiteral("1:1000.00,1:300.00"));

    // Bills of another account go on after the highest opening number of the company.
    editBills(screen, Customer2);
    addBill(screen, "inv 9", 10.01);
    clickOk(screen->cxBtnSaveAll);
    EXPECT_EQ(value("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 0 AND AC_CODE = ?", {Customer2}).toInt(), 3);
    EXPECT_DOUBLE_EQ(opening(Customer2), 10.01);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// A trigger plays the other user: at the screen's first insert it writes a bill of the same number
// in an autonomous transaction, which stays committed when the screen's own attempt is rolled
// back. Its conditions on OTHER keep it from firing for its own insert and from adding a second
// such bill once the first is there.
TEST_F(OpeningBalancesScreenTest, AnotherUserTakingTheNextNumberMeanwhileRenumbersTheSave)
{
    // Another workstation commits an opening bill of the number this save is about to write.
    platform::db::execute(session.database(),
                          "CREATE TRIGGER TEST_OTHER_USER FOR TRANHEAD ACTIVE BEFORE INSERT POSITION 99 AS BEGIN "
                          "IF (NEW.TRAN_CODE = 0 AND COALESCE(NEW.REF_DOC_NO, '') <> 'OTHER' AND NOT EXISTS "
                          "(SELECT 1 FROM TRANHEAD WHERE REF_DOC_NO = 'OTHER')) THEN IN AUTONOMOUS TRANSACTION DO "
                          "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                          "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, "
                          "TRAN_TYPE, REF_DOC_NO) VALUES (0, GEN_ID(TRANNO, 1), NEW.FIN_YR_CODE, NEW.VOUCHER_NO, "
                          "NEW.VOUCHER_DATE, '12010002', NEW.CURRENCY_CODE, 1, 5, 5, 0, 0, 'D', 'A', 'N', 'OTHER'); END");
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    editBills(screen, Customer);
    addBill(screen, "inv 1", 250.25);
    addBill(screen, "inv 2", 99.99);
    clickOk(screen->cxBtnSaveAll);
    // The other bill keeps number 1 and both new ones move up, to 2 and 3. Moving the clashing
    // bill alone would have made two bills numbered 2.
    EXPECT_EQ(value("SELECT LIST(TRIM(REF_DOC_NO) || '=' || VOUCHER_NO, ',') FROM (SELECT REF_DOC_NO, VOUCHER_NO FROM "
                    "TRANHEAD WHERE TRAN_CODE = 0 ORDER BY VOUCHER_NO)").toString(),
              QStringLiteral("OTHER=1,INV 1=2,INV 2=3"));
    // 250.25 + 99.99, counted once although the save needed a second attempt.
    EXPECT_DOUBLE_EQ(opening(Customer), 350.24);
    // The trigger's bill belongs to account 12010002, so its 5 must be in that balance even though
    // the screen did not write it.
    EXPECT_DOUBLE_EQ(opening(Customer2), 5);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 0").toInt(), 2) << "the failed attempt left no log";
    platform::db::execute(session.database(), "DROP TRIGGER TEST_OTHER_USER");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(OpeningBalancesScreenTest, AForeignBillTakesItsRateAndFollowsEveryRateChange)
{
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    editBills(screen, Customer);
    ClientDataSet& bills = screen->Sets().cdsTranHead;
    addBill(screen, "inv 1", 1000, nullptr, QStringLiteral("AUD"));
    EXPECT_DOUBLE_EQ(bills.FieldByName("CONV_RATE").AsFloat(), 3.6725);
    // 1000 at 3.6725. FC_AMOUNT keeps the foreign amount and AMOUNT holds the value in base
    // currency.
    EXPECT_DOUBLE_EQ(bills.FieldByName("AMOUNT").AsFloat(), 3672.5);
    bills.Edit();
    // A rate typed on the bill replaces the currency's own for this bill: 1000 at 3.67 is 3670.
    bills.FieldByName("CONV_RATE").SetValue(3.67);
    bills.Post();
    EXPECT_DOUBLE_EQ(bills.FieldByName("AMOUNT").AsFloat(), 3670) << "a rate change recomputes the amount";
    addBill(screen, "inv 2", 10.01, nullptr, QStringLiteral("AUD"));
    // The expected values are rounded to the program's own number of decimals, so they are not
    // tied to one setting. With three decimals 36.761725 becomes 36.762.
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    EXPECT_DOUBLE_EQ(bills.FieldByName("AMOUNT").AsFloat(), RoundN(decimals, 36.761725)) << "rounded to the base decimals";
    bills.Edit();
    // In AED the amount has to equal the typed 10.01, so the AUD rate must not linger on the bill.
    bills.FieldByName("CURRENCY_CODE").SetValue(QStringLiteral("AED"));
    bills.Post();
    EXPECT_DOUBLE_EQ(bills.FieldByName("AMOUNT").AsFloat(), 10.01) << "a currency change too";
    clickOk(screen->cxBtnSaveAll);
    EXPECT_DOUBLE_EQ(opening(Customer), RoundN(decimals, 3670 + 10.01));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(OpeningBalancesScreenTest, ABankTakesItsOpeningInTheListAndPartiesAreRefusedThere)
{
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ClientDataSet& list = screen->Sets().cdsAcList;
    ASSERT_TRUE(list.Locate(QStringLiteral("AC_CODE"), Bank));
    EXPECT_EQ(list.FieldByName("type").AsString(), QStringLiteral("Bank"));
    clickOk(screen->cxBtnEdit);
    // For a bank, Edit stays on the list instead of opening the bills page.
    EXPECT_EQ(screen->cxPageControl1->currentWidget(), screen->tsList);
    list.Edit();
    list.FieldByName("DEBIT").SetValue(500.0);
    // Both sides are filled on purpose. The save has to net them, 500 - 200 = 300, and the list
    // then shows 300 in DEBIT and null in CREDIT.
    list.FieldByName("CREDIT").SetValue(200.0);
    list.Post();
    ASSERT_TRUE(list.Locate(QStringLiteral("AC_CODE"), Supplier));
    // A supplier's opening comes from its bills, so the list refuses the edit with an exception.
    // The refusal must not disturb the bank's posted change, which is saved next.
    EXPECT_THROW(list.Edit(), std::exception);
    clickOk(screen->cxBtnSaveAll);
    EXPECT_DOUBLE_EQ(opening(Bank), 300);
    // Located again because the current row was last moved to the supplier.
    ASSERT_TRUE(list.Locate(QStringLiteral("AC_CODE"), Bank));
    EXPECT_DOUBLE_EQ(list.FieldByName("DEBIT").AsFloat(), 300);
    EXPECT_TRUE(list.FieldByName("CREDIT").IsNull());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(OpeningBalancesScreenTest, AViewOnlyUserChangesNothingAndAClosedFirstPeriodLocksTheScreen)
{
    platform::db::execute(session.database(), "UPDATE GROUPDET SET GROUPID = 'VIEWERS' WHERE PKGCODE = 'AC' AND USERID = 'ADMIN'");
    // The new group may print and view form 414 but not add, edit or delete.
    platform::db::execute(session.database(), "INSERT INTO RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, "
                                              "CANPRINT, CANVIEW) VALUES ('AC', 'VIEWERS', 414, 0, 0, 0, 1, 1)");
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    editBills(screen, Customer);
    // The bills page still opens for this user, so the refusal has to come at Add.
    EXPECT_EQ(click(screen->cxBtnAdd), QStringList{"New access denied."});
    ClientDataSet& list = screen->Sets().cdsAcList;
    screen->Sets().LoadOpeningList();
    ASSERT_TRUE(list.Locate(QStringLiteral("AC_CODE"), Bank));
    // A bank's row can normally be edited in the list, so here it is the missing right that stops
    // it.
    EXPECT_THROW(list.Edit(), std::exception);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 0").toInt(), 0);
    // Closed now and opened again after the period is closed, so that the lock is looked for in a
    // newly opened screen.
    screen->close();

    platform::db::execute(session.database(), "UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND PERIOD = 1");
    TAcOpeningForm* locked = open();
    ASSERT_NE(locked, nullptr);
    EXPECT_FALSE(locked->cxBtnEdit->isEnabled());
    // A double click on the list is tried as well, because disabling the Edit button would not by
    // itself stop it from opening the bills page.
    session.runAsUserAction([locked] { locked->cxGrid1DBTableView1DblClick(); });
    EXPECT_EQ(locked->cxPageControl1->currentWidget(), locked->tsList);
    EXPECT_FALSE(locked->cxBtnSaveAll->isEnabled());
}

TEST_F(OpeningBalancesScreenTest, FixOpeningMakesVouchersForBalancesWithoutThemAndLeavesTheBalances)
{
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // One supplier with only a balance, one with an opening bill already.
    platform::db::execute(session.database(),
                          "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, ?, -800, 0)",
                          {Supplier});
    editBills(screen, Supplier2);
    addBill(screen, "bill 5", 120.5);
    clickOk(screen->cxBtnSaveAll);
    screen->Sets().LoadOpeningList();
    ASSERT_TRUE(screen->Sets().cdsAcList.Locate(QStringLiteral("AC_CODE"), Supplier));

    const QString user = gvUserID;
    // The first click is made as the signed-in user and must do nothing, without a message: the
    // one voucher counted is the bill just saved for Supplier2.
    clickOk(screen->btnFixOpening);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 0").toInt(), 1) << "only the user DBA may fix";
    gvUserID = QStringLiteral("DBA");
    clickOk(screen->btnFixOpening);
    // The user is a global, so it is put back straight after the click and the rest runs as the
    // user who signed in.
    gvUserID = user;
    // The stored -800 becomes a credit voucher of 800.00, dated the day before AC_TrStDate.
    EXPECT_EQ(value("SELECT DR_CR || ':' || CAST(AMOUNT AS NUMERIC(18, 2)) || ':' || CAST(VOUCHER_DATE AS DATE) FROM TRANHEAD WHERE TRAN_CODE = 0 "
                    "AND AC_CODE = ?", {Supplier}).toString(),
              QStringLiteral("C:800.00:") + dmAccounts().AC_TrStDate().addDays(-1).toString(Qt::ISODate));
    // This supplier has a bill already, so the fix must not make another voucher for it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 0 AND AC_CODE = ?", {Supplier2}).toInt(), 1);
    // The new voucher explains the balance and must not be added to it, which would give -1600.
    EXPECT_DOUBLE_EQ(opening(Supplier), -800);
    EXPECT_DOUBLE_EQ(opening(Supplier2), -120.5);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Random bills on two customers, edited and deleted through the screen, then Fix Opening: each
// account's OP_AMOUNT is the net of its bills and the open items are the bills.
TEST_F(OpeningBalancesScreenTest, RandomBillsEditedAndDeletedKeepTheOpeningAndTheOpenItems)
{
    // A bill-wise customer whose opening is a balance only, for Fix Opening.
    platform::db::execute(session.database(),
                          "INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (1, ?, 456.78, 0)",
                          {Customer3});
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // A fixed seed lets a failure be repeated. The draws form one sequence, so an extra draw
    // anywhere changes the bills after it.
    QRandomGenerator random(77);
    for (int round = 0; round < 3; ++round) {
        for (const QString& account : {Customer, Customer2}) {
            editBills(screen, account);
            ClientDataSet& bills = screen->Sets().cdsTranHead;
            if (!bills.IsEmpty() && random.bounded(2) == 0) {
                // Record numbers start at 1 while bounded(n) gives 0 to n - 1. The check for an
                // empty set above keeps n from being 0.
                bills.SetRecNo(1 + int(random.bounded(bills.RecordCount())));
                bills.Delete();
            }
            // Asked again, because the delete above may have taken the last bill.
            if (!bills.IsEmpty()) {
                bills.SetRecNo(1 + int(random.bounded(bills.RecordCount())));
                bills.Edit();
                // Drawn as whole hundredths, 1 to 499999, which gives amounts from 0.01 to
                // 4999.99.
                bills.FieldByName("FC_AMOUNT").SetValue(double(random.bounded(1, 500000)) / 100.0);
                bills.Post();
            }
            // One to three new bills, so an account has at least one bill after every save. About
            // a third are credits and half are in AUD.
            for (int n = int(random.bounded(1, 4)); n > 0; --n)
                addBill(screen, QStringLiteral("b%1").arg(random.bounded(1000)), double(random.bounded(1, 900000)) / 100.0,
                        random.bounded(3) == 0 ? "C" : "D", random.bounded(2) == 0 ? QStringLiteral("AUD") : QString());
            clickOk(screen->cxBtnSaveAll);
        }
    }
    const QString user = gvUserID;
    gvUserID = QStringLiteral("DBA");
    // Customer is the current row, yet the account without a voucher is Customer3, so the fix has
    // to reach beyond the selected row.
    ASSERT_TRUE(screen->Sets().cdsAcList.Locate(QStringLiteral("AC_CODE"), Customer));
    clickOk(screen->btnFixOpening);
    gvUserID = user;
    EXPECT_DOUBLE_EQ(opening(Customer3), 456.78);
    for (const QString& account : {Customer, Customer2, Customer3}) {
        SCOPED_TRACE(account.toStdString());
        // Debits less credits in base currency. For Customer3 this is the one voucher made by the
        // fix, as no bill was typed for it.
        const double net = value("SELECT COALESCE(SUM(IIF(DR_CR = 'D', AMOUNT, -AMOUNT)), 0) FROM TRANHEAD "
                                 "WHERE TRAN_CODE = 0 AND AC_CODE = ?", {account}).toDouble();
        // Compared with a small tolerance because the sum is handled as binary floating point.
        EXPECT_NEAR(opening(account), net, 1e-9);
        // Counts the bills without an open item of their full amount. The comparison after it
        // catches the opposite case, open items left behind by deleted bills.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD H WHERE H.TRAN_CODE = 0 AND H.AC_CODE = ? AND NOT EXISTS "
                        "(SELECT 1 FROM UNALLOC U WHERE U.TRAN_CODE = 0 AND U.TRAN_NO = H.TRAN_NO AND U.SERIAL_NO = 1 "
                        "AND U.BAL_AMOUNT = H.AMOUNT)", {account}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC WHERE TRAN_CODE = 0 AND AC_CODE = ?", {account}).toInt(),
                  value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 0 AND AC_CODE = ?", {account}).toInt());
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// "Print" previews the grid of the page shown, landscape, under the page's heading.
TEST_F(OpeningBalancesScreenTest, PrintPreviewsTheGridOfThePageShown)
{
    TAcOpeningForm* screen = open();
    ASSERT_NE(screen, nullptr);
    ClientDataSet& list = screen->Sets().cdsAcList;
    ASSERT_TRUE(list.Locate(QStringLiteral("AC_CODE"), Bank));
    clickOk(screen->cxBtnEdit);
    list.Edit();
    // Three decimals, so that a print cut to two would fail the search for 10.005.
    list.FieldByName("DEBIT").SetValue(10.005);
    list.Post();
    clickOk(screen->cxBtnSaveAll);
    editBills(screen, Customer);
    addBill(screen, "inv 1", 10.01, nullptr, QStringLiteral("AUD"));
    clickOk(screen->cxBtnSaveAll);

    QTemporaryDir dir;
    // The preview opens as a page of the main window. It is exported and closed, and the opening
    // screen is made current again for the next click. The result is the text of the PDF and its
    // page size; both are empty when the current page is no preview, so the checks fail instead of
    // using a null pointer.
    const auto preview = [&](const char* name) {
        clickOk(screen->btnPrint);
        TMainForm& main = session.main();
        auto* shown = qobject_cast<TdxPrintPreviewForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
        if (!shown)
            return std::pair{QString(), QString()};
        const QString pdf = dir.filePath(QLatin1String(name));
        shown->exportPdf(pdf);
        shown->btnClose->click();
        main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));
        return std::pair{testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out, testkit::pdfInfo(pdf, "Page size")};
    };
    // Expects a size such as "842 x 595 pts", where the first part is the width and the third the
    // height. With fewer than three parts the answer is false.
    const auto landscape = [](const QString& size) {
        const QStringList parts = size.split(' ');
        return parts.size() >= 3 && parts[0].toDouble() > parts[2].toDouble();
    };
    const auto [listText, listPage] = preview("list.pdf");
    // 36.762 is the customer's bill of 10.01 AUD in base currency, so the list must show it as
    // that account's opening.
    for (const char* expected : {"OPENING TRIAL BALANCE", "GULF TRADERS", "36.762", "10.005", "Page 1 of"})
        EXPECT_TRUE(listText.contains(QLatin1String(expected))) << expected << "\n" << listText.toStdString();
    EXPECT_TRUE(landscape(listPage)) << listPage.toStdString();

    editBills(screen, Customer);
    const auto [billText, billPage] = preview("bills.pdf");
    for (const char* expected : {"OPENING TRANSACTIONS", "INV 1", "31/12/2022", "36.762", "Page 1 of"})
        EXPECT_TRUE(billText.contains(QLatin1String(expected))) << expected << "\n" << billText.toStdString();
    EXPECT_FALSE(billText.contains("GULF TRADERS")) << "the bills only, not the list";
    EXPECT_FALSE(billText.contains("31/12/2022 00")) << "a bill's date without a time";
    EXPECT_TRUE(landscape(billPage)) << billPage.toStdString();
    // Editing was opened just to show the bills page, so it is left without saving.
    clickOk(screen->cxBtnUndoAll);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
