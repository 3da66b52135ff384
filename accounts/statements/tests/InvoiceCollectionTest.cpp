// The invoice collection in the whole program: invoices of two salesmen collected by receipts
// allocated 30, 31 and 121 days after them, a credit note lowering an invoice, an invoice dated
// before the range, the bucket limits as typed and the printed report read back.
#include "LedgerProgram.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/InvoiceCollection.h"
#include "accounts/statements/ReportPeriod.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "accounts/vouchers/BillAllocation.h"
#include "app/MainForm.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

using namespace ledgertest;

namespace {

class InvoiceCollection : public LedgerProgram
{
protected:
    // Allocates all of the customer's line of the voucher to the invoice, as the allocation
    // screen saves it.
    void allocate(int code, int no, int invoiceNo)
    {
        QSqlQuery q = platform::db::execute(program.database(),
                                            "SELECT UNALLOCSLNO, DR_CR, CURRENCY_CODE, CONV_RATE, FC_AMOUNT FROM VI_LEDGER "
                                            "WHERE TRAN_CODE = ? AND TRAN_NO = ? AND AC_CODE = ?",
                                            {code, no, Customer});
        ASSERT_TRUE(q.next()) << code << "/" << no;
        // The line is built from the saved ledger row, by the column order of the query above.
        // Side, currency and rate therefore match what the voucher save wrote.
        const allocation::AllocatingLine line{.acCode = Customer, .tranCode = code, .tranNo = no,
                                              .serialNo = q.value(0).toInt(), .drCr = q.value(1).toString(),
                                              .currencyCode = q.value(2).toString(), .rate = q.value(3).toDouble(),
                                              .fcAmount = Money::fromDouble(q.value(4).toDouble()), .finYrCode = 1};
        TAllocationWorkingSet set(dmAccounts(), allocation::Screen::Allocation, line);
        // The whole line is offered for allocation. The open items are loaded next, Locate puts
        // the cursor on the invoice (type 1), and ApplyToRow works on that current row, so these
        // steps cannot change places.
        set.ToAllocFcAmount = line.fcAmount;
        ASSERT_TRUE(set.LoadOpenItems());
        ASSERT_TRUE(set.cdsUnalloc.Locate("TRAN_CODE;TRAN_NO", QVariantList{1, invoiceNo})) << invoiceNo;
        set.ApplyToRow();
        const QSqlDatabase accounts = AccountsConnection();
        // Balances are checked before the rows are stored, both inside the one transaction. The
        // call gives back a text, and an empty one means that it went through.
        EXPECT_EQ(allocation::SaveInOwnTransaction(accounts, [&] {
                      set.CheckBalances();
                      set.StoreChangedRows(accounts);
                  }),
                  QString());
    }
    // Takes the amount in base currency from the customer's ledger row, without its sign, since
    // invoices and receipts stand on opposite sides. The report is thus compared with what was
    // really posted.
    double ledgerAmount(int code, int no)
    {
        return platform::db::selectValue(program.database(),
                                         "SELECT ABS(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = ? AND TRAN_NO = ? "
                                         "AND AC_CODE = ?",
                                         {code, no, Customer})
            .toDouble();
    }
    // The screen's tab is brought to the front before the click. No message may appear, and the
    // button must be usable again afterwards. Each print also refreshes the rows that the tests
    // then read.
    QString print(TInvoiceCollectionForm& screen, const QString& name)
    {
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(&screen));
        const QStringList shown = act([&screen] { screen.btnPrint->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(screen.btnPrint->isEnabled());
        return previewText(name);
    }
    // Reads the current row of the report, so a Locate has to come first. screen_ must already be
    // set by open().
    double value(const char* field) { return rows().FieldByName(QLatin1String(field)).AsFloat(); }
    platform::db::ClientDataSet& rows() { return screen_->cdsInvColl; }
    TInvoiceCollectionForm* screen_ = nullptr;
};

} // namespace

TEST_F(InvoiceCollection, SpreadsTheAllocatedReceiptsIntoTheBucketsOfTheirDays)
{
    const QSqlDatabase db = program.database();
    // Only active salesmen are offered in the list, so the existing one is activated and BASIL is
    // added as active. That accounts for the count of 2 checked below.
    platform::db::execute(db, "UPDATE SALESMAN SET ISACTIVE = 'Y'");
    platform::db::execute(db, "INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME, ISACTIVE) VALUES ('S02', 'BASIL', 'Y')");
    // AHMED's invoice of 10.005 at 10% tax, met 30 and 31 days later and lowered by a credit note.
    const int invoice = save({.code = 1, .account = Customer, .date = QDate(2023, 3, 1),
                              .lines = {{Sales, "C", 10.005, "VAT"}}, .salesman = "S01"});
    // From 1 March, 31 March is day 30 and 1 April is day 31. The two receipts thus sit on either
    // side of the first limit, which still includes day 30.
    const int first = save({.code = 3, .account = Bank, .date = QDate(2023, 3, 31), .lines = {{Customer, "C", 5, "N/A"}}});
    const int second = save({.code = 3, .account = Bank, .date = QDate(2023, 4, 1), .lines = {{Customer, "C", 3, "N/A"}}});
    const int credit = save({.code = 11, .account = Customer, .date = QDate(2023, 4, 2), .lines = {{Sales, "D", 1.005, "N/A"}}});
    // BASIL's invoice of 10.01 USD at 3.6725: an advance received before it, the rest 121 days
    // after it.
    const int usd = save({.code = 1, .account = Customer, .date = QDate(2023, 1, 10),
                          .lines = {{Sales, "C", 10.01, "N/A"}}, .rate = 3.6725, .salesman = "S02"});
    // The advance of 2.01 and the later 8 settle the 10.01 in full. 10 January to 11 May is 121
    // days, one past the last limit of 120, and the advance lies at minus one day.
    const int advance = save({.code = 3, .account = Bank, .date = QDate(2023, 1, 9),
                              .lines = {{Customer, "C", 2.01, "N/A"}}, .rate = 3.6725});
    const int usdReceipt = save({.code = 3, .account = Bank, .date = QDate(2023, 5, 11),
                                 .lines = {{Customer, "C", 8, "N/A"}}, .rate = 3.6725});
    // AHMED's invoice dated before the range, collected inside it; and one not collected.
    const int early = save({.code = 1, .account = Customer, .date = QDate(2023, 1, 5), .lines = {{Sales, "C", 7, "N/A"}},
                            .salesman = "S01"});
    const int earlyReceipt = save({.code = 3, .account = Bank, .date = QDate(2023, 1, 20), .lines = {{Customer, "C", 7, "N/A"}}});
    const int unpaid = save({.code = 1, .account = Customer, .date = QDate(2023, 6, 1), .lines = {{Sales, "C", 4, "N/A"}},
                           .salesman = "S01"});
    // The first element names the tuple type and the others follow it. The invoice of 1 June is
    // left out on purpose, so that one stays without receipts.
    for (const auto& [code, no, target] : {std::tuple{3, first, invoice}, {3, second, invoice}, {11, credit, invoice},
                                           {3, advance, usd}, {3, usdReceipt, usd},
                                           {3, earlyReceipt, early}})
        ASSERT_NO_FATAL_FAILURE(allocate(code, no, target));

    screen_ = open<TInvoiceCollectionForm>(329);
    ASSERT_NE(screen_, nullptr);
    EXPECT_EQ(screen_->windowTitle(), "Invoice Collection");
    EXPECT_TRUE(screen_->gbPeriod->chkUpto->isChecked());
    EXPECT_TRUE(screen_->cbHideNoReceipts->isChecked());
    EXPECT_FALSE(screen_->cxLkpCbSman->isEnabled());
    EXPECT_EQ(screen_->cxLkpCbSman->count(), 2) << "the active salesmen";
    EXPECT_EQ(screen_->gbPeriod->deFrom->date(), dmAccounts().AC_TrStDate());
    // Starting on 8 January shuts out the invoice of 5 January, although its receipt of 20 January
    // falls inside the range.
    screen_->gbPeriod->deFrom->setDate(QDate(2023, 1, 8));
    screen_->gbPeriod->deTo->setDate(QDate(2023, 12, 31));

    const QString text = print(*screen_, "collection");
    ASSERT_EQ(rows().RecordCount(), 2) << "the invoice before the range and the open one are hidden";
    const double invoiceAmount = ledgerAmount(1, invoice);
    // Rows are found by invoice date, which works because each of the four invoices has a date of
    // its own. A moved date must not coincide with another.
    ASSERT_TRUE(rows().Locate("VOUCHER_DATE", QDate(2023, 3, 1)));
    const double returned = ledgerAmount(11, credit);
    // The credit note goes into its own column and lowers the invoice amount, but it is no
    // receipt: the total collected stays at 5 + 3 = 8.
    EXPECT_EQ(value("RETAMOUNT"), returned);
    EXPECT_DOUBLE_EQ(value("INVAMOUNT"), rounded(invoiceAmount - returned)) << "the credit note lowers the invoice";
    EXPECT_EQ(value("RV30"), 5) << "30 days after the invoice";
    EXPECT_EQ(value("RV60"), 3) << "31 days after the invoice";
    EXPECT_EQ(value("RV90") + value("RV120") + value("RVABOVE"), 0);
    EXPECT_EQ(value("RVTotal"), 8);
    EXPECT_DOUBLE_EQ(value("balamount"), rounded(invoiceAmount - returned - 8));
    ASSERT_TRUE(rows().Locate("VOUCHER_DATE", QDate(2023, 1, 10)));
    EXPECT_EQ(rows().FieldByName("SALESMAN_NAME").AsString(), "BASIL");
    EXPECT_EQ(value("INVAMOUNT"), ledgerAmount(1, usd));
    // 10.01 x 3.6725 is 36.761725 before rounding, so the report has to show the rounded base
    // amount and not the 10.01 in foreign currency.
    EXPECT_EQ(value("INVAMOUNT"), rounded(10.01 * 3.6725));
    EXPECT_EQ(value("RV30"), ledgerAmount(3, advance)) << "received before the invoice";
    EXPECT_EQ(value("RVABOVE"), ledgerAmount(3, usdReceipt)) << "121 days after the invoice";
    EXPECT_EQ(value("balamount"), rounded(value("INVAMOUNT") - value("RV30") - value("RVABOVE")));
    EXPECT_TRUE(text.contains("INVOICE COLLECTION")) << text.toStdString();
    for (const char* expected : {"Salesman", "AHMED", "BASIL", "Collected in", "30 days", "60 days", "120 days", "Above",
                                 "Grand Total"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    // The amount is formatted with the base currency's decimals, as the printed text must show it.
    EXPECT_TRUE(text.contains(QString::number(ledgerAmount(1, usd), 'f', dmAccounts().AC_BaseCurrencyDecimals())));

    // Everything listed: the invoice before the range keeps its full amount and nothing collected.
    screen_->cbHideNoReceipts->setChecked(false);
    print(*screen_, "all");
    // The two rows from before are joined by the invoice of 5 January and the open one of 1 June.
    EXPECT_EQ(rows().RecordCount(), 4);
    ASSERT_TRUE(rows().Locate("VOUCHER_DATE", QDate(2023, 1, 5)));
    EXPECT_EQ(value("INVAMOUNT"), 7);
    EXPECT_EQ(value("RVTotal"), 0);
    EXPECT_EQ(value("balamount"), 7);
    ASSERT_TRUE(rows().Locate("VOUCHER_DATE", QDate(2023, 6, 1)));
    // save() returns TRAN_NO while the report shows VOUCHER_NO, so the number is looked up before
    // the two are compared.
    EXPECT_EQ(rows().FieldByName("VOUCHER_NO").AsInteger(),
              platform::db::selectValue(db, "SELECT VOUCHER_NO FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {unpaid}).toInt());

    // One salesman.
    screen_->cbSalesman->setChecked(true);
    EXPECT_TRUE(screen_->cxLkpCbSman->isEnabled());
    screen_->cxLkpCbSman->setCurrentIndex(screen_->cxLkpCbSman->findData("S02"));
    print(*screen_, "basil");
    EXPECT_EQ(rows().RecordCount(), 1);
    screen_->cbSalesman->setChecked(false);
    EXPECT_EQ(screen_->cxLkpCbSman->currentIndex(), -1);

    // A receipt dated after "To" still counts for an invoice listed.
    screen_->gbPeriod->deTo->setDate(QDate(2023, 4, 30));
    print(*screen_, "april");
    ASSERT_TRUE(rows().Locate("VOUCHER_DATE", QDate(2023, 1, 10)));
    EXPECT_EQ(value("RVABOVE"), ledgerAmount(3, usdReceipt));
    EXPECT_FALSE(rows().Locate("VOUCHER_DATE", QDate(2023, 6, 1))) << "invoices after the range are not listed";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

TEST_F(InvoiceCollection, TheLimitsStepFromTheFirstAndAnEmptyOneIsRefused)
{
    screen_ = open<TInvoiceCollectionForm>(329);
    ASSERT_NE(screen_, nullptr);
    // A first limit of 45 is carried on in steps of 45 to 90, 135 and 180, and the box for "Above"
    // repeats the last limit. Each label starts one day after the limit before it, as 45 + 1 = 46.
    screen_->edtAg1->setText("45");
    EXPECT_EQ(screen_->edtAg2->text(), "90");
    EXPECT_EQ(screen_->edtAg3->text(), "135");
    EXPECT_EQ(screen_->edtAg4->text(), "180");
    EXPECT_EQ(screen_->edtAg5->text(), "180");
    EXPECT_EQ(screen_->lblAg[1]->text(), "46 -");
    EXPECT_EQ(screen_->lblAg[2]->text(), "91 -");
    EXPECT_EQ(screen_->lblAg[3]->text(), "136 -");
    // Only the limits after the edited one move: 100 + 45 = 145. The step stays that of the first
    // box.
    screen_->edtAg3->setText("100");
    EXPECT_EQ(screen_->edtAg4->text(), "145") << "a later limit steps on by the first";
    EXPECT_TRUE(screen_->edtAg5->isReadOnly());
    // validate() takes both arguments by reference and may change them, so they have to be
    // variables.
    QString letters = QStringLiteral("4a");
    int position = 0;
    EXPECT_EQ(screen_->edtAg1->validator()->validate(letters, position), QValidator::Invalid) << "digits only";

    // The message names the box by its label, which is "46 -" because the first limit is still 45.
    // Printing stops there, and the button must be enabled again for another try.
    screen_->edtAg2->clear();
    EXPECT_EQ(act([this] { screen_->btnPrint->click(); }),
              QStringList{"Enter the number of days in the box after \"46 -\" under \"Collected in\"."});
    EXPECT_TRUE(screen_->btnPrint->isEnabled());
}
