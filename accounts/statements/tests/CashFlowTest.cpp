// The cash flow statement in the whole program: receipts, payments, transfers between two
// accounts of the statement with the header on either side, a payment to an account off it, a
// transfer to a bank account made inactive afterwards, one counter account under two module
// codes and a department column, each column checked against the trial balance's closing; and
// random vouchers whose columns must close at their accounts' balances.
#include "LedgerProgram.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/CashFlow.h"
#include "accounts/statements/CashFlowData.h"
#include "accounts/statements/TrialBalance.h"
#include "app/MainForm.h"
#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

#include <map>
#include <random>

using namespace ledgertest;

namespace {

const QString Cash = QStringLiteral("12020001");      // prefix CASH
const QString Cheques = QStringLiteral("12030002");   // prefix AB-1 X: column AB1X
const QString OldBank = QStringLiteral("12030004");   // prefix OLD, made inactive
const QString Card = QStringLiteral("12030001");      // no prefix: shares BANK with Bank
// This account is neither cash nor bank, so money moved to it has to leave the statement under
// Others and not as a transfer.
const QString Inventory = QStringLiteral("12040001");
const QString Supplier = QStringLiteral("21010001");

constexpr const char* Inflow = "Inflow";
constexpr const char* Outflow = "Outflow";

// Each test saves vouchers, generates a tab through the screen's own button and reads the data set
// behind it. The main check is independent of the statement's classes: opening balance and
// movements of a column must add up to the closing balance of its accounts in the trial balance.
class CashFlow : public LedgerProgram
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the rows below go into the database its session has
        // opened.
        LedgerProgram::SetUp();
        using platform::db::execute;
        const QSqlDatabase db = program.database();
        // The blank and the dash are there to be dropped: a prefix is used as a column name, and
        // this one becomes AB1X.
        execute(db, "UPDATE ACMASTER SET PREFIX = 'AB-1 X' WHERE AC_CODE = ?", {Cheques});
        // The account sits in group 1203 like the other bank accounts and starts active, so
        // vouchers can be saved on it before a test switches it off.
        execute(db, "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, PREFIX, ACTIVEACC) "
                    "VALUES (?, 'OLD BANK', '1203', 'N', 'OLD', 1)",
                    {OldBank});
        execute(db, "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, ACTIVEACC) "
                    "VALUES (?, 'OCEAN LINES', '2101', 'Y', 1)",
                    {Supplier});
    }

    // ASSERT cannot be used in a function that returns a value, so a failure is only noted here
    // and each caller checks the pointer itself.
    TCashFlowForm* openScreen()
    {
        auto* screen = open<TCashFlowForm>(328);
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    void generate(TCashFlowForm& screen, int tab)
    {
        // A print preview may have come to the front since the last call. The screen's tab is
        // therefore chosen first, then the page inside it, which decides what the button
        // generates.
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(&screen));
        screen.cxPageControl->setCurrentIndex(tab);
        const QStringList shown = act([&screen] { screen.btnGenerate->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // The button must be usable again afterwards, or the next call would click in vain.
        EXPECT_TRUE(screen.btnGenerate->isEnabled());
    }
    // A cell of the statement; 0 when empty.
    static double cell(platform::db::ClientDataSet& table, const char* type, const char* description, const QString& column)
    {
        // An empty type means a row outside the classes, found by its description alone; class
        // rows are indented by four blanks. Locate leaves the cursor on the row, and the first
        // test relies on that to read another field of it.
        const bool found = *type ? table.Locate("Type;Description",
                                                QVariantList{QLatin1String(type), QStringLiteral("    ") + QLatin1String(description)})
                                 : table.Locate("Description", QLatin1String(description));
        EXPECT_TRUE(found) << type << description;
        return table.FieldByName(column).AsFloat();
    }
    // The signed ledger amount of the voucher's line on the account.
    double ledger(int code, int no, const QString& account)
    {
        // Debits are positive, so the cash side of a voucher moves by the opposite sign and the
        // callers negate the result. An account without lines gives 0.
        return platform::db::selectValue(program.database(),
                                         "SELECT SUM(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = ? AND TRAN_NO = ? AND AC_CODE = ?",
                                         {code, no, account})
            .toDouble();
    }
    // Adds in Money, so that the sum can be compared exactly. The opening balance is one of the
    // rows, which makes the sum of a column its closing balance. The cursor is left at the end.
    static double columnSum(platform::db::ClientDataSet& table, const QString& column)
    {
        Money sum;
        for (table.First(); !table.Eof(); table.Next())
            sum += Money::fromDouble(table.FieldByName(column).AsFloat());
        return sum.toDouble();
    }
    // The closing balances of the trial balance for the range, per account (debit positive).
    std::map<QString, double> closings(const QDate& from, const QDate& to)
    {
        // Takes debit less credit for each account, leaving out the rows marked as RESIDUAL. An
        // account the trial balance does not list is missing from the map as well.
        platform::db::ClientDataSet tb;
        TrialBalance::DefineRows(tb);
        TrialBalance::Fill(program.database(), {from, to, 1, dmAccounts().AC_BaseCurrencyDecimals(), false}, tb);
        std::map<QString, double> result;
        for (tb.First(); !tb.Eof(); tb.Next())
            if (tb.FieldByName("RESIDUAL").AsInteger() == 0)
                result[tb.FieldByName("AC_CODE").AsString()] =
                    (Money::fromDouble(tb.FieldByName("CL_DEBIT").AsFloat()) - Money::fromDouble(tb.FieldByName("CL_CREDIT").AsFloat()))
                        .toDouble();
        tb.Close();
        return result;
    }
    // Every column of the statement closes at the trial balance's closing of its accounts.
    void expectColumnsClose(TCashFlowForm& screen, const std::map<QString, QStringList>& accountsOfKey)
    {
        // The dates are read from the screen, so the trial balance covers the same range as the
        // statement just generated.
        const auto closing = closings(screen.cxdeFromDate->date(), screen.cxdeToDate->date());
        for (const auto& [key, accounts] : accountsOfKey) {
            Money expected;
            // An account without a row in the trial balance counts as 0, for example a bank
            // account that never moved. Several accounts may share one column, as Bank and Card
            // do.
            for (const QString& account : accounts)
                expected += Money::fromDouble(closing.count(account) ? closing.at(account) : 0.0);
            EXPECT_EQ(columnSum(*screen.cdsCashFlow, key), expected.toDouble()) << key.toStdString();
        }
    }
};

} // namespace

TEST_F(CashFlow, EachColumnShowsItsAccountsMovementsByClassAndClosesAtTheirBalance)
{
    const QSqlDatabase db = program.database();
    // A receipt of 10.01 USD at 3.6725 into the bank; a cash payment of 10.005 at 10% tax.
    const int usdReceipt = save({.code = 3, .account = Bank, .date = QDate(2023, 2, 1),
                                 .lines = {{Customer, "C", 10.01, "N/A"}}, .rate = 3.6725});
    // With 10% tax the amount of 10.005 gives a tax with more decimals than the ledger keeps. The
    // checks below take the posted amounts from the ledger and do not work out the rounding again.
    const int payment = save({.code = 4, .account = Cash, .date = QDate(2023, 2, 5), .lines = {{Expense, "D", 10.005, "EVAT"}}});
    // A cash sale of 10.005 at 10% tax.
    const int sale = save({.code = 3, .account = Cash, .date = QDate(2023, 2, 6), .lines = {{Sales, "C", 10.005, "VAT"}}});
    // Transfers: cash to the bank entered on the cash side, cash to AB-1 X entered on the
    // receiving side, the bank to the old bank, and the bank to the inventory (off the statement).
    save({.code = 4, .account = Cash, .date = QDate(2023, 2, 7), .lines = {{Bank, "D", 20, "N/A"}}});
    // The header is on the receiving account here and cash is the line. Together with the 20 paid
    // from the cash side, cash loses 35.
    save({.code = 3, .account = Cheques, .date = QDate(2023, 2, 8), .lines = {{Cash, "C", 15, "N/A"}}});
    save({.code = 4, .account = Bank, .date = QDate(2023, 2, 9), .lines = {{OldBank, "D", 7, "N/A"}}});
    save({.code = 4, .account = Bank, .date = QDate(2023, 2, 10), .lines = {{Inventory, "D", 3.5, "N/A"}}});
    // A supplier paid by card; the customer's receipts under two module codes, one of a department.
    save({.code = 4, .account = Card, .date = QDate(2023, 2, 11), .lines = {{Supplier, "D", 12.34, "N/A"}}});
    // The job J0001 puts this receipt under the department OPS, while the USD receipt of the same
    // customer has none.
    const int shipping = save({.code = 3, .account = Bank, .date = QDate(2023, 2, 12),
                               .lines = {{Customer, "C", 5, "N/A", "J0001"}}});
    // The two receipts of the customer now differ in module code. Grouping by that code without
    // adding up again would split the customer into two rows.
    platform::db::execute(db, "UPDATE TRANHEAD SET MODULECODE = 'S' WHERE TRAN_CODE = 3 AND TRAN_NO = ?", {shipping});
    // This has to follow the transfer, so that the account is inactive but has moved within the
    // range.
    platform::db::execute(db, "UPDATE ACMASTER SET ACTIVEACC = 0 WHERE AC_CODE = ?", {OldBank});
    const double usd = platform::db::selectValue(db, "SELECT ABS(NET_AMOUNT) FROM VI_LEDGER WHERE TRAN_CODE = 3 AND TRAN_NO = ? "
                                                     "AND AC_CODE = ?", {usdReceipt, Customer}).toDouble();
    EXPECT_EQ(usd, rounded(10.01 * 3.6725));

    TCashFlowForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxPageControl->currentIndex(), 0);
    EXPECT_EQ(screen->cxdeFromDate->date(), dmAccounts().AC_TrStDate());
    EXPECT_EQ(screen->cxdeToDate->date(), dmAccounts().AC_TrEnDate()) << "the working year has ended";
    ASSERT_NE(screen->cdsCashFlow, nullptr);
    // The rows of the statement exist before anything is generated.
    EXPECT_EQ(screen->cdsCashFlow->RecordCount(), 13) << "the empty statement at once";
    generate(*screen, 0);
    platform::db::ClientDataSet& cf = *screen->cdsCashFlow;
    QStringList fields;
    for (int i = 0; i < cf.FieldCount(); ++i)
        fields << cf.Fields(i).FieldName();
    // The cash group comes before the bank group, and within the banks the keys are in
    // alphabetical order.
    EXPECT_EQ(fields, (QStringList{"Type", "Description", "CASH", "AB1X", "BANK", "OLD", "Total"}))
        << "keys by group and key; the inactive account that moved has its column";
    // The vouchers saved above are all dated in February, so this balance was in the ledger before
    // them.
    EXPECT_EQ(cell(cf, "", "Opening Balance", "BANK"), -40);
    EXPECT_EQ(cell(cf, Inflow, "Accounts Receivables", "BANK"), usd + 5);
    EXPECT_EQ(cell(cf, Outflow, "Accounts Payables", "BANK"), -12.34) << "the card shares the bank's column";
    EXPECT_EQ(cell(cf, Outflow, "Expenses", "CASH"), -ledger(4, payment, Expense));
    EXPECT_EQ(cell(cf, Outflow, "Others", "CASH"), -ledger(4, payment, "12070002")) << "the tax line of the payment";
    EXPECT_EQ(cell(cf, Inflow, "Sales", "CASH"), -ledger(3, sale, Sales));
    EXPECT_EQ(cell(cf, Inflow, "Others", "CASH"), -ledger(3, sale, "21040001")) << "the tax line of the sale";
    // The two tax checks above would also pass if the ledger and the statement both had nothing;
    // this one rules that out for the sale.
    EXPECT_GT(cell(cf, Inflow, "Others", "CASH"), 0);
    // Each side of a transfer once, in its own column, whichever side the header is.
    EXPECT_EQ(cell(cf, Outflow, "Inter Bank Transfers", "CASH"), -35);
    // The 20 was entered as a line of a cash payment, yet it must show as an inflow of the bank.
    EXPECT_EQ(cell(cf, Inflow, "Inter Bank Transfers", "BANK"), 20);
    EXPECT_EQ(cell(cf, Inflow, "Inter Bank Transfers", "AB1X"), 15);
    EXPECT_EQ(cell(cf, Outflow, "Inter Bank Transfers", "BANK"), -7);
    EXPECT_EQ(cell(cf, Inflow, "Inter Bank Transfers", "OLD"), 7);
    // Inflows of 20 + 15 + 7 = 42 stand against outflows of 35 + 7 = 42. A transfer counted on one
    // side only, or twice, would leave a remainder.
    EXPECT_EQ(cell(cf, Inflow, "Inter Bank Transfers", "Total") + cell(cf, Outflow, "Inter Bank Transfers", "Total"), 0);
    EXPECT_EQ(cell(cf, Outflow, "Others", "BANK"), -3.5) << "the inventory";
    // This call also moves the cursor to the row whose total the next line reads, so the two must
    // stay together.
    EXPECT_EQ(cell(cf, Inflow, "Sales of Assets", "CASH"), 0);
    EXPECT_TRUE(cf.FieldByName("Total").IsNull()) << "a row summing to zero has an empty total";
    // For BANK the rows give -40 + usd + 5 + 20 - 7 - 3.5 - 12.34 = usd - 37.84, which has to be
    // the closing balance of Bank and Card together.
    expectColumnsClose(*screen, {{"CASH", {Cash}}, {"AB1X", {Cheques}}, {"BANK", {Bank, Card}}, {"OLD", {OldBank}}});

    // From a later date the earlier movements open the statement.
    screen->cxdeFromDate->setDate(QDate(2023, 2, 7));
    // Of the bank's movements only the USD receipt of 1 February lies before the new start, so it
    // alone moves into the opening balance.
    generate(*screen, 0);
    EXPECT_EQ(cell(*screen->cdsCashFlow, "", "Opening Balance", "BANK"), rounded(-40 + usd));
    expectColumnsClose(*screen, {{"CASH", {Cash}}, {"AB1X", {Cheques}}, {"BANK", {Bank, Card}}, {"OLD", {OldBank}}});
    // The start date is put back because the receipts checked next include the USD receipt, and
    // the printed titles name the whole year.
    screen->cxdeFromDate->setDate(dmAccounts().AC_TrStDate());

    // Receipts by the header's column: the customer's two receipts (two module codes) add up.
    generate(*screen, 1);
    platform::db::ClientDataSet& receipts = *screen->fdmReceipts;
    ASSERT_TRUE(receipts.Locate("AcCode", Customer));
    // Both receipts are in one row. Unlike the ledger, which holds them as credits of the
    // customer, this tab shows them positive.
    EXPECT_EQ(receipts.FieldByName("BANK").AsFloat(), usd + 5);
    EXPECT_EQ(receipts.FieldByName("AcGroup").AsString(), "TRADE DEBTORS");
    EXPECT_EQ(receipts.FieldByName("Total").AsFloat(), usd + 5);
    ASSERT_TRUE(receipts.Locate("AcCode", Cash));
    // Here a transfer is listed like any other receipt: the column is the header's account and the
    // row is the account the money came from.
    EXPECT_EQ(receipts.FieldByName("AB1X").AsFloat(), 15);
    // Payments: the card's supplier under BANK.
    generate(*screen, 2);
    // Payments are positive on their own tab, while the cash flow showed the same 12.34 as
    // negative.
    ASSERT_TRUE(screen->fdmPayments->Locate("AcCode", Supplier));
    EXPECT_EQ(screen->fdmPayments->FieldByName("BANK").AsFloat(), 12.34);
    // Receipts by department: the job's line under OPS, the rest under None.
    generate(*screen, 3);
    platform::db::ClientDataSet& depts = *screen->fdmDeptReceipts;
    ASSERT_TRUE(depts.Locate("AcCode", Customer));
    EXPECT_EQ(depts.FieldByName("OPS").AsFloat(), 5);
    EXPECT_EQ(depts.FieldByName("None").AsFloat(), usd);
    // Generating the last tab must not replace the data set of the payments tab, which still needs
    // its BANK column.
    generate(*screen, 4);
    EXPECT_TRUE(screen->fdmPayments->FindField("BANK")) << "the other tabs keep what they showed";

    // Each tab prints its grid under its title.
    generate(*screen, 0);
    struct Print {
        int tab;
        const char* title;
    };
    for (const Print& p : {Print{0, "Cash Flow Summary for 01/01/2023 - 31/12/2023"},
                           Print{3, "Department wise Receipts Summary for 01/01/2023 - 31/12/2023"}}) {
        SCOPED_TRACE(p.tab);
        // Printing brings the preview to the front, so the second round has to return to the
        // screen first.
        program.main().cxPgMain->setCurrentIndex(program.main().cxPgMain->indexOf(screen));
        screen->cxPageControl->setCurrentIndex(p.tab);
        EXPECT_TRUE(act([screen] { screen->cxbtnPrint->click(); }).isEmpty());
        const QString text = previewText(QStringLiteral("cashflow%1").arg(p.tab));
        EXPECT_TRUE(text.contains(QLatin1String(p.title))) << text.toStdString();
        EXPECT_TRUE(text.contains(p.tab == 0 ? "Inter Bank Transfers" : "TRADE DEBTORS")) << text.toStdString();
        EXPECT_TRUE(text.contains(p.tab == 0 ? "AB1X" : "OPS")) << "columns headed by their keys";
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db));
}

TEST_F(CashFlow, WithoutCashAccountsTheStatementHasNoKeyColumnsAndTheCodeListsFallBack)
{
    // No voucher has been saved by this test yet, so there is no movement that would give an
    // inactive account a column as in the test above.
    platform::db::execute(program.database(), "UPDATE ACMASTER SET ACTIVEACC = 0 WHERE PARENT_CODE IN ('1202', '1203')");
    TCashFlowForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    generate(*screen, 0);
    QStringList fields;
    for (int i = 0; i < screen->cdsCashFlow->FieldCount(); ++i)
        fields << screen->cdsCashFlow->Fields(i).FieldName();
    EXPECT_EQ(fields, (QStringList{"Type", "Description", "Total"}));
    EXPECT_EQ(columnSum(*screen->cdsCashFlow, "Total"), 0);
    // The accounts are made active again before vouchers are saved on them further down.
    platform::db::execute(program.database(), "UPDATE ACMASTER SET ACTIVEACC = 1 WHERE PARENT_CODE IN ('1202', '1203')");

    // The range ends on 31 May, so the payment saved for 1 June lies just outside it.
    const cashflow::Range range{.from = QDate(2023, 1, 1), .to = QDate(2023, 5, 31), .finYrCode = 1,
                                .yearStart = QDate(2023, 1, 1), .decimals = 2};
    // Before any voucher is saved here, the lists already contain the receipt type for debits and
    // the payment type for credits.
    EXPECT_EQ(cashflow::GetTranCodeList(program.database(), range, "D"), std::vector<int>{3});
    EXPECT_EQ(cashflow::GetTranCodeList(program.database(), range, "C"), std::vector<int>{4});
    save({.code = 3, .account = Bank, .date = QDate(2023, 3, 1), .lines = {{Customer, "C", 2, "N/A"}}});
    save({.code = 4, .account = Cash, .date = QDate(2023, 6, 1), .lines = {{Expense, "D", 1, "N/A"}}});
    EXPECT_EQ(cashflow::GetTranCodeList(program.database(), range, "D"), std::vector<int>{3});
    EXPECT_EQ(cashflow::GetTranCodeList(program.database(), range, "C"), std::vector<int>{4}) << "none in the range";
    // Characters that cannot be part of a key are dropped. If nothing remains, as with an empty
    // prefix or a single dash, the kind of account decides between CASH and BANK.
    EXPECT_EQ(cashflow::ColumnKey("AB-1 X", "B"), "AB1X");
    EXPECT_EQ(cashflow::ColumnKey("", "C"), "CASH");
    EXPECT_EQ(cashflow::ColumnKey("-", "B"), "BANK");
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}

// Random receipts, payments and transfers in base and foreign currency: every column closes at
// its accounts' balance and the ledger stays consistent.
TEST_F(CashFlow, RandomVouchersCloseEveryColumnAtItsAccountsBalance)
{
    // The seed is fixed and the numbers are reduced with %, not with a distribution whose results
    // may differ between libraries. A failure therefore comes back with the same vouchers on each
    // run.
    std::mt19937 random(20231);
    const QString accounts[] = {Cash, Bank, Cheques, OldBank};
    const double amounts[] = {10.005, 10.01, 0.01, 99.995, 1234.5};
    for (int i = 0; i < 24; ++i) {
        const QString& account = accounts[random() % 4];
        // This may be the same account as the header's. A transfer round then saves nothing, since
        // an account cannot pay itself.
        const QString& other = accounts[random() % 4];
        const double amount = amounts[random() % 5];
        // About one voucher in three is in foreign currency. The small and odd amounts then give
        // products that have to be rounded, such as 0.01 x 3.6725 = 0.036725.
        const double rate = random() % 3 == 0 ? 3.6725 : 1;
        // Adding 0 to 299 days keeps the dates between 1 January and 27 October, inside the
        // working year.
        const QDate date = QDate(2023, 1, 1).addDays(int(random() % 300));
        // The four kinds are a receipt, a taxed payment, and a transfer entered on the paying or
        // on the receiving side.
        switch (random() % 4) {
        case 0: save({.code = 3, .account = account, .date = date, .lines = {{Customer, "C", amount, "N/A"}}, .rate = rate}); break;
        case 1: save({.code = 4, .account = account, .date = date, .lines = {{Expense, "D", amount, "EVAT"}}, .rate = rate}); break;
        case 2:
            if (other != account)
                save({.code = 4, .account = account, .date = date, .lines = {{other, "D", amount, "N/A"}}, .rate = rate});
            break;
        default:
            if (other != account)
                save({.code = 3, .account = account, .date = date, .lines = {{other, "C", amount, "N/A"}}, .rate = rate});
            break;
        }
    }
    TCashFlowForm* screen = openScreen();
    ASSERT_NE(screen, nullptr);
    // The second start date lies among the random dates, so earlier vouchers move into the opening
    // balance. The closing balances must hold for both.
    for (const QDate& from : {QDate(2023, 1, 1), QDate(2023, 5, 17)}) {
        SCOPED_TRACE(from.toString().toStdString());
        screen->cxdeFromDate->setDate(from);
        generate(*screen, 0);
        expectColumnsClose(*screen, {{"CASH", {Cash}}, {"AB1X", {Cheques}}, {"BANK", {Bank, Card}}, {"OLD", {OldBank}}});
        // The total of the rows must agree with the four columns, so no movement may be in the
        // total without being in a column.
        EXPECT_EQ(columnSum(*screen->cdsCashFlow, "Total"),
                  columnSum(*screen->cdsCashFlow, "CASH") + columnSum(*screen->cdsCashFlow, "AB1X") +
                      columnSum(*screen->cdsCashFlow, "BANK") + columnSum(*screen->cdsCashFlow, "OLD"));
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(program.database()));
}
