// Ageing and outstanding bills on a scratch company (base currency of three decimals) in the
// program's main window: invoices, receipts and payments written to the books with their open
// items kept by the posting triggers, allocations between them, and the statement screen of
// customers (307) and suppliers (308) printing the ageing reports and the outstanding bills.
#include "accounts/core/dmAccounts.h"
#include "accounts/ledgers/AgeingLayouts.h"
#include "accounts/ledgers/AgeingReports.h"
#include "accounts/ledgers/AgeingSets.h"
#include "accounts/ledgers/Statement.h"
#include "accounts/ledgers/StatementSets.h"
#include "app/MainForm.h"
#include "app/shared/ReportFolders.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/money/Rounding.h"
#include "platform/report/RtmFormat.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DataGrid.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <map>

namespace {

using platform::db::ClientDataSet;

// The first four digits of a party's code are the parent group that SetUp files it under, 1201 for
// the two customers and 2101 for the supplier.
const QString Customer = QStringLiteral("12010021");
const QString Other = QStringLiteral("12010022");
const QString Supplier = QStringLiteral("21010021");
const QString Sales = QStringLiteral("41010001");
const QString Expense = QStringLiteral("52010001");
const QString Cash = QStringLiteral("12020001");

// Days run from 1 to 31; another number gives an invalid QDate, not a date in a neighbouring
// month.
QDate march(int day)
{
    return QDate(2023, 3, day);
}

// Fixture that writes vouchers straight into the tables and reads the ageing back. A test calls
// write for vouchers and allocate for settlements, then asOn or current, which fill the temporary
// list of accounts, run the sets and turn the rows into maps that can be compared whole. The data
// sets stay filled after the call, so a test may read further fields from sets until the next run.
// The screen tests go through open, act and pdf instead.
class AgeingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed sign-in is fatal here, so the test body is skipped and does not run against a
        // missing connection.
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        for (const auto& [code, name, group] : {std::tuple{Customer, "Gulf Traders", "1201"},
                                                {Other, "Pearl Imports", "1201"},
                                                {Supplier, "Dhow Shipping", "2101"}}) {
            exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CLIMIT, CR_PERIOD) VALUES (?, ?, ?, 5000, 30)",
                 {code, QLatin1String(name), QLatin1String(group)});
            // The account row is updated and not inserted, so it has to exist once the party is
            // written. The flag goes on before the first voucher, since the open items are kept as
            // vouchers are posted.
            exec("UPDATE ACMASTER SET BILL_ALLOCATION = 'Y' WHERE AC_CODE = ?", {code});
        }
        exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('OPS', 'Operations')");
        exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('SEA', 'Sea Freight')");
        exec("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S1', 'Ali')");
        exec("INSERT INTO SALESMAN (SALESMAN_CODE, SALESMAN_NAME) VALUES ('S2', 'Badr')");
        // The first customer gets two salesmen and the second none, which the salesman-wise test
        // needs to show repeated items as well as items without a salesman.
        exec("INSERT INTO SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) VALUES ('S1', ?)", {Customer});
        exec("INSERT INTO SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) VALUES ('S2', ?)", {Customer});
        // The threshold is a global that the tests change, so it is put back to 0 on both sides of
        // a test to keep one from affecting the next.
        gvSuppressDecimal = 0;
        sets.SetBaseDecimals(dmAccounts().BaseCurrencyDecimals());
    }

    void TearDown() override
    {
        gvSuppressDecimal = 0;
        // Runs after each test, so vouchers written by hand that leave the books out of balance
        // fail the test even when its own checks passed.
        EXPECT_TRUE(testkit::ledgerIsConsistent(AccountsConnection()));
    }

    // Describes one voucher with defaults for a plain invoice of 1000 dated 10 March. Designated
    // initializers must name the fields in the order declared here, so moving a field breaks the
    // calls.
    struct Doc
    {
        int code = 1;  // 1 invoice (party debit), 3 receipt (party credit), 4 payment (party debit), 0 opening
        QString party = Customer;
        QDate date = march(10);
        double amount = 1000;
        QVariant due = QVariant();  // none: the voucher date; a null date: no due date
        QString dept{};
        QString ref{};
        double rate = 1;
        bool noDue = false;
    };

    // The voucher's TRAN_NO; its party's open item is the header's (invoices, openings) or the line's.
    int write(const Doc& d)
    {
        // TRAN_NO and VOUCHER_NO get the same running number, starting at 101 and shared by the
        // voucher types, so a voucher number identifies one voucher in the maps built from the
        // results.
        const int no = ++lastNo;
        // Invoices and openings carry the party on the header; receipts and payments carry cash
        // there and the party on the line. This lets the tests check that an item is found in
        // either place.
        const bool partyOnHead = d.code == 1 || d.code == 0;
        const QString head = partyOnHead ? d.party : Cash;
        // The side belongs to the header's account. A receipt debits cash, so its party line below
        // becomes a credit; a payment credits cash and debits the party.
        const char* headSide = d.code == 1 || d.code == 0 || d.code == 3 ? "D" : "C";
        // The base amount is rounded to three decimals as the books hold it: 10.01 at 3.6725 is
        // 36.761725 and is stored as 36.762.
        const double amount = RoundN(3, d.amount * d.rate);
        // noDue wins over due and binds a typed null date; with neither given the voucher falls
        // due on its own date.
        const QVariant due = d.noDue ? QVariant(QMetaType::fromType<QDate>()) : d.due.isValid() ? d.due : QVariant(d.date);
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, DUE_DATE, AC_CODE, "
             "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, "
             "DEPTCODE, REF_DOC_NO) VALUES (?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, ?, 'A', 'N', ?, ?)",
             {d.code, no, no, d.date, due, head, d.rate == 1 ? dmAccounts().AC_BaseCurrency() : QStringLiteral("USD"),
              d.rate, d.amount, amount, QLatin1String(headSide), d.dept.isEmpty() ? QVariant() : QVariant(d.dept),
              d.ref.isEmpty() ? QVariant() : QVariant(d.ref)});
        // An opening is a header alone. Other vouchers get one line for the same amount on the
        // opposite side, which balances them.
        if (d.code != 0) {
            const QString line = partyOnHead ? Sales : d.party;
            exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, "
                 "DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID) VALUES (?, ?, 1, ?, ?, ?, ?, 0, 0, 0)",
                 {d.code, no, line, QLatin1String(headSide[0] == 'D' ? "C" : "D"), d.amount, amount});
        }
        return no;
    }
    // An invoice's open item sits on the header and is addressed by serial 999; a receipt's or
    // payment's is its line, which write numbers 1.
    static int serialOf(int code) { return code == 1 ? 999 : 1; }
    // The settling voucher's item allocated to the bill.
    void allocate(int code, int no, int billCode, int billNo, double amount, const QString& party = Customer)
    {
        // The same amount is stored as base and foreign amount with a factor of 1, so this suits
        // vouchers written at rate 1. The side is that of the settling voucher, C for a receipt.
        // The tests rely on this insert alone to reduce what is left of both items.
        exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
             "AC_CODE, APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?)",
             {code, no, serialOf(code), billCode, billNo, serialOf(billCode), party, amount, amount,
              QLatin1String(code == 3 ? "C" : "D")});
    }

    void exec(const QString& sql, const QVariantList& params = {}) const
    {
        platform::db::execute(AccountsConnection(), sql, params);
    }
    double ledger(const QString& account, const QDate& upTo) const
    {
        // COALESCE turns the sum over no rows into 0, so an account without postings compares as a
        // zero balance.
        return platform::db::selectValue(
                   AccountsConnection(),
                   "SELECT COALESCE(SUM(NET_AMOUNT), 0) FROM VI_LEDGER WHERE AC_CODE = ? AND VOUCHER_DATE <= ?",
                   {account, upTo})
            .toDouble();
    }

    // The as-on rows by account (summary) from the screen's statement texts.
    std::map<QString, std::vector<double>> asOn(AsOnAgeing kind, const QDate& date, const AgeingBounds& bounds = {},
                                                bool byDueDate = false, const QStringList& codes = {Customer})
    {
        // The statement takes its accounts from the temporary list, so the list is filled before
        // the set is opened; otherwise the codes of an earlier call would still apply.
        TStatementSets::FillTempCustomers(codes);
        sets.OpenAsOn(kind, AsOnAgeingSql(kind, byDueDate), QStringLiteral("G.AC_CODE"), date, bounds, gvSuppressDecimal);
        ClientDataSet& rows = sets.AsOnSet(kind);
        const int buckets = kind == AsOnAgeing::Summary7 ? 7 : 5;
        std::map<QString, std::vector<double>> out;
        int item = 0;
        for (int row = 0; row < rows.ViewCount(); ++row) {
            // Position 0 holds the balance and the buckets follow. With five buckets those are
            // DUE_PERIOD1 to DUE_PERIOD4 and ABOVE_PERIOD4, with seven DUE_PERIOD1 to DUE_PERIOD6
            // and ABOVE_PERIOD6.
            std::vector<double> values{rows.ValueAt(row, rows.FieldByName("BAL_AMOUNT")).toDouble()};
            for (int b = 1; b <= buckets; ++b)
                values.push_back(rows.ValueAt(row, rows.FieldByName(b < buckets ? QStringLiteral("DUE_PERIOD%1").arg(b)
                                                                                : QStringLiteral("ABOVE_PERIOD%1").arg(b - 1)))
                                     .toDouble());
            // A detail list has several rows for one account, so a running number is added, as in
            // "12010021#0"; without it later items would overwrite earlier ones.
            const QString key = rows.ValueAt(row, rows.FieldByName("AC_CODE")).toString().trimmed() +
                                (kind == AsOnAgeing::Detail ? QStringLiteral("#%1").arg(item++) : QString());
            out[key] = values;
        }
        return out;
    }
    // Current-date item rows: VOUCHER_NO to the bucket amounts, unallocated and total.
    std::map<int, std::vector<double>> current(const QString& acType, const QDate& date, const AgeingBounds& bounds = {},
                                               const QStringList& codes = {Customer})
    {
        TStatementSets::FillTempCustomers(codes);
        // This run also fills cdsAgeingSummary, which tests read directly after the call and
        // before another run replaces it.
        sets.BuildAgeing(true, acType, date, bounds, gvSuppressDecimal);
        ClientDataSet& rows = sets.cdsAgeing;
        std::map<int, std::vector<double>> out;
        for (int row = 0; row < rows.ViewCount(); ++row) {
            std::vector<double> values;
            // This order fixes the expected rows: seven age buckets, then the unallocated amount,
            // then the total. With five columns the sixth and seventh stay 0.
            for (const char* f : {"AGE1AMT", "AGE2AMT", "AGE3AMT", "AGE4AMT", "AGE5AMT", "AGE6AMT", "AGE7AMT",
                                  "UNALLOCATED", "TOTAL"})
                values.push_back(rows.ValueAt(row, rows.FieldByName(QLatin1String(f))).toDouble());
            out[rows.ValueAt(row, rows.FieldByName("VOUCHER_NO")).toInt()] = values;
        }
        return out;
    }

    TStatementForm* open(int formNo)
    {
        // A message while opening fails the test, and a screen of another class gives a null
        // pointer, which callers check before using it.
        const testkit::ProgramSession::Opened opened = session.openForm("AC", formNo, QStringLiteral("Statement"));
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TStatementForm*>(opened.screen);
    }
    // Returns the messages shown during the action, so an empty list means that it ran through
    // without one.
    QStringList act(const std::function<void()>& action) { return session.runAsUserAction(action); }
    static QString pdf(const QString& file)
    {
        // The final dash sends the text to standard output. Runs of spaces and line breaks are
        // collapsed to one space, so an expected phrase matches however wide the columns are set.
        return testkit::runTool("pdftotext", {"-layout", file, "-"}).out.simplified();
    }

    // Declared before the sets so that the signed-in session exists when they are constructed and
    // outlives them when the fixture is destroyed.
    testkit::ProgramSession session;
    TAgeingSets sets;
    int lastNo = 100;
};

using Row = std::vector<double>;

// Sets the two ways of ageing against each other on one settled invoice: the as-on run goes back
// to what was open on the date, while the current-date run starts from what is left now.
TEST_F(AgeingTest, TheMarchInvoiceAndReceiptAsOnTheFifteenthAndTheTwentieth)
{
    const int invoice = write({.date = march(10)});
    const int receipt = write({.code = 3, .date = march(20)});
    allocate(3, receipt, 1, invoice, 1000);

    // As on 15 March the invoice is 5 days old and the later receipt has no part in it.
    EXPECT_EQ(asOn(AsOnAgeing::Summary, march(15)), (std::map<QString, Row>{{Customer, {1000, 1000, 0, 0, 0, 0}}}));
    // As on 20 March both are settled.
    EXPECT_TRUE(asOn(AsOnAgeing::Summary, march(20)).empty());
    // As on the current date the invoice has nothing left and the receipt is later than the date.
    EXPECT_TRUE(current("R", march(15)).empty());
    // The summary must have no row for the customer, not a row of zeros.
    EXPECT_EQ(sets.cdsAgeingSummary.RecordCount(), 0);
}

TEST_F(AgeingTest, BucketsBoundsSidesAndTheSuppressionThreshold)
{
    // The amounts are powers of two, so a wrong sum shows which items went astray. On 31 March the
    // invoices are 0, 30, 31 and 200 days old, and 1 + 2 + 4 + 8 - 16 gives the net of -1.
    const QDate day = march(31);
    const int today = write({.date = day, .amount = 1});                 // 0 days
    const int bound1 = write({.date = day.addDays(-30), .amount = 2});   // exactly bound 1
    const int past1 = write({.date = day.addDays(-31), .amount = 4});    // bound 1 + 1
    const int old = write({.date = day.addDays(-200), .amount = 8});     // above bound 4
    const int open = write({.code = 3, .date = day.addDays(-10), .amount = 16});  // an unallocated receipt

    // Current date: the receipt is not aged but unallocated; "5 Columns" puts the old one last.
    const std::map<int, Row> items = current("R", day);
    EXPECT_EQ(items.at(today), (Row{1, 0, 0, 0, 0, 0, 0, 0, 1}));
    // The upper bound belongs to its bucket: 30 days is still in the first and 31 days opens the
    // second.
    EXPECT_EQ(items.at(bound1), (Row{2, 0, 0, 0, 0, 0, 0, 0, 2}));
    EXPECT_EQ(items.at(past1), (Row{0, 4, 0, 0, 0, 0, 0, 0, 4}));
    EXPECT_EQ(items.at(old), (Row{0, 0, 0, 0, 8, 0, 0, 0, 8}));
    EXPECT_EQ(items.at(open), (Row{0, 0, 0, 0, 0, 0, 0, -16, -16}));
    ASSERT_EQ(sets.cdsAgeingSummary.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(sets.cdsAgeingSummary.FieldByName("UNALLOCATED").AsFloat(), -16);
    EXPECT_DOUBLE_EQ(sets.cdsAgeingSummary.FieldByName("TOTAL").AsFloat(), -1);
    // With seven columns the old item is above bound 6.
    AgeingBounds seven;
    seven.sevenColumns = true;
    // The 200 days exceed the sixth bound too, so the amount moves from the fifth position to the
    // seventh and the total stays 8.
    EXPECT_EQ(current("R", day, seven).at(old), (Row{0, 0, 0, 0, 0, 0, 8, 0, 8}));
    // For a supplier's account type the same debit items are the unaged side.
    EXPECT_EQ(current("P", day).at(today), (Row{0, 0, 0, 0, 0, 0, 0, 1, 1}));

    // As on any date both sides go into their buckets: the receipt is -16 in bucket 1.
    EXPECT_EQ(asOn(AsOnAgeing::Summary, day), (std::map<QString, Row>{{Customer, {-1, 3 - 16, 4, 0, 0, 8}}}));
    EXPECT_EQ(asOn(AsOnAgeing::Summary7, day, seven),
              (std::map<QString, Row>{{Customer, {-1, 3 - 16, 4, 0, 0, 0, 0, 8}}}));

    // S = 0.005 after rounding to the base decimals: 0.004 is left out of the current-date rows,
    // an as-on summary of 0.004 is filtered and one of 0.005 passes; a detail row of 0.005 not.
    const QString tiny = QStringLiteral("12010023");
    // A fresh account is needed because a summary nets an account's items, and the customer's
    // earlier amounts would hide one of 0.005.
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'Small Change', '1201')", {tiny});
    exec("UPDATE ACMASTER SET BILL_ALLOCATION = 'Y' WHERE AC_CODE = ?", {tiny});
    const QDate later(2023, 6, 30);
    write({.party = Other, .date = later, .amount = 0.004});
    write({.party = tiny, .date = later, .amount = 0.005});
    // The helpers pass this global on when they are called, so the new threshold takes effect from
    // the next line.
    gvSuppressDecimal = 0.005;
    EXPECT_TRUE(current("R", later, {}, {Other}).empty());
    EXPECT_TRUE(asOn(AsOnAgeing::Summary, later, {}, false, {Other}).empty());
    // A summary balance equal to the threshold is kept, while a detail row has to exceed it. The
    // same 0.005 therefore passes here, fails in the next check and passes as detail once the
    // threshold is 0.004.
    EXPECT_EQ(asOn(AsOnAgeing::Summary, later, {}, false, {tiny}), (std::map<QString, Row>{{tiny, {0.005, 0.005, 0, 0, 0, 0}}}));
    EXPECT_TRUE(asOn(AsOnAgeing::Detail, later, {}, false, {tiny}).empty());
    gvSuppressDecimal = 0.004;
    EXPECT_EQ(asOn(AsOnAgeing::Detail, later, {}, false, {tiny}).size(), 1u);
}

TEST_F(AgeingTest, DueDatesEqualItemsAndOpeningReferences)
{
    const QDate day = march(31);
    // The voucher is 30 days old but 16 days past due, so the day count below tells which of the
    // two dates was used.
    const int due = write({.date = march(1), .amount = 10, .due = QVariant(march(15))});
    write({.date = march(1), .amount = 20, .due = QVariant(QDate(2023, 4, 30))});  // not yet due
    write({.date = march(1), .amount = 40, .noDue = true});                        // no due date
    // By due date only the first is there, 16 days past its due date.
    const auto byDue = asOn(AsOnAgeing::Detail, day, {}, true);
    ASSERT_EQ(byDue.size(), 1u);
    EXPECT_EQ(byDue.begin()->second, (Row{10, 10, 0, 0, 0, 0}));
    // Read from the set that asOn has just filled; its single row is the current one.
    EXPECT_EQ(sets.fdqAgeingDetailEx.FieldByName("DAYS_PAST_DUE").AsInteger(), 16);
    EXPECT_EQ(sets.fdqAgeingDetailEx.FieldByName("VOUCHER_NO").AsInteger(), due);
    EXPECT_DOUBLE_EQ(sets.fdqAgeingDetailEx.FieldByName("CLIMIT").AsFloat(), 5000);

    // A debit and a credit of equal age and amount make a row of zeros, shown when S is 0.
    write({.party = Other, .date = march(5), .amount = 7.5});
    write({.code = 3, .party = Other, .date = march(5), .amount = 7.5});
    // The net of 7.5 and -7.5 is 0, which equals a threshold of 0 and is therefore kept.
    EXPECT_EQ(asOn(AsOnAgeing::Summary, day, {}, false, {Other}), (std::map<QString, Row>{{Other, {0, 0, 0, 0, 0, 0}}}));

    // Opening items name their source document in the reference.
    const int opening = write({.code = 0, .party = Supplier, .date = QDate(2023, 1, 1), .amount = 3, .ref = "INV 1234"});
    write({.code = 0, .party = Supplier, .date = QDate(2023, 1, 1), .amount = 5, .ref = "INV A12"});
    TStatementSets::FillTempCustomers({Supplier});
    sets.BuildAgeing(false, "P", day, {}, 0);
    ClientDataSet& rows = sets.cdsAgeing;
    // Keyed by balance because the voucher number is itself under test; 3 and 5 are exact as
    // doubles, so the lookup is reliable.
    std::map<double, std::tuple<QString, int, QString>> shown;
    for (int row = 0; row < rows.ViewCount(); ++row)
        shown[rows.ValueAt(row, rows.FieldByName("BAL_AMOUNT")).toDouble()] = {
            rows.ValueAt(row, rows.FieldByName("TRAN_ABBREV")).toString().trimmed(),
            rows.ValueAt(row, rows.FieldByName("VOUCHER_NO")).toInt(),
            rows.ValueAt(row, rows.FieldByName("REF_DOC_NO")).toString()};
    EXPECT_EQ(shown.at(3), std::make_tuple(QString("INV"), 1234, QString()));
    // The second opening was written directly after the first, so its number is one higher.
    EXPECT_EQ(shown.at(5), std::make_tuple(QString("INV"), opening + 1, QString()));
}

TEST_F(AgeingTest, OutstandingBillsByTheOpenItemsOwnAccount)
{
    // Each voucher settles one question: due on the date is in, due a day later or without a due
    // date is out, fully paid is out, and a foreign invoice shows its base amount.
    const QDate day(2023, 6, 30);
    const int dueToday = write({.date = march(1), .amount = 100, .due = QVariant(day), .dept = "OPS"});
    write({.date = march(1), .amount = 200, .due = QVariant(day.addDays(1)), .dept = "OPS"});  // due tomorrow
    write({.date = march(1), .amount = 300, .noDue = true});
    const int half = write({.date = march(2), .amount = 1000, .due = QVariant(day), .dept = "SEA"});
    const int paid = write({.date = march(2), .amount = 50, .due = QVariant(march(20))});
    const int usd = write({.date = march(3), .amount = 10.01, .due = QVariant(day), .dept = "SEA", .rate = 3.6725});
    // The inner call writes the receipt and hands its number to the allocation, which leaves
    // nothing of the bill or of the receipt.
    allocate(3, write({.code = 3, .date = march(5), .amount = 50}), 1, paid, 50);
    // Half of the bill is paid after the date; the present remaining amount is what shows.
    allocate(3, write({.code = 3, .date = QDate(2023, 7, 10), .amount = 500}), 1, half, 500);
    // A receipt left open, its party on the line, due on the date.
    const int receipt = write({.code = 3, .date = march(8), .amount = 25, .due = QVariant(march(8))});

    TStatementSets::FillTempCustomers({Customer});
    sets.BuildOutstandingBills(day);
    ClientDataSet& bills = sets.fdqOsBills;
    std::map<int, std::tuple<QString, double, double, double>> listed;
    for (int row = 0; row < bills.ViewCount(); ++row)
        listed[bills.ValueAt(row, bills.FieldByName("VOUCHER_NO")).toInt()] = {
            bills.ValueAt(row, bills.FieldByName("DEPTCODE")).toString().trimmed(),
            bills.ValueAt(row, bills.FieldByName("AMOUNT")).toDouble(),
            bills.ValueAt(row, bills.FieldByName("COLLECTED_AMOUNT")).toDouble(),
            bills.ValueAt(row, bills.FieldByName("BAL_AMOUNT")).toDouble()};
    // The half-paid bill shows 500 collected although the receipt is dated after the report date.
    // The open receipt is listed with a positive 25 and an empty department.
    EXPECT_EQ(listed, (std::map<int, std::tuple<QString, double, double, double>>{
                          {dueToday, {"OPS", 100, 0, 100}},
                          {half, {"SEA", 1000, 500, 500}},
                          {usd, {"SEA", 36.762, 0, 36.762}},
                          {receipt, {"", 25, 0, 25}}}));
    // The receipt has cash on its header, so this fails if the account is taken from the header
    // instead of from the open item.
    for (int row = 0; row < bills.ViewCount(); ++row)
        EXPECT_EQ(bills.ValueAt(row, bills.FieldByName("AC_CODE")).toString().trimmed(), Customer);
}

TEST_F(AgeingTest, DepartmentsAndSalesmen)
{
    // The Sea Freight voucher is written first, so the expected order cannot come from the order
    // of entry: departments sort by name and customers by name within them.
    write({.date = march(1), .amount = 10, .dept = "SEA"});
    write({.date = march(2), .amount = 20, .dept = "OPS"});
    write({.party = Other, .date = march(3), .amount = 40, .dept = "OPS"});
    TStatementSets::FillTempCustomers({Customer, Other});
    sets.BuildDeptAgeing("R", march(31), {}, 0);
    ClientDataSet& rows = sets.cdsDeptAgeing;
    QStringList order;
    for (int row = 0; row < rows.ViewCount(); ++row)
        order << rows.ValueAt(row, rows.FieldByName("DEPTNAME")).toString() + "/" +
                     rows.ValueAt(row, rows.FieldByName("AC_NAME")).toString() + "/" +
                     QString::number(rows.ValueAt(row, rows.FieldByName("AGE1AMT")).toDouble());
    EXPECT_EQ(order, (QStringList{"Operations/Gulf Traders/20", "Operations/Pearl Imports/40", "Sea Freight/Gulf Traders/10"}));

    // A customer linked to two salesmen shows its items under each; the unlinked one under none.
    sets.BuildSalesmanAgeing("R", march(31), {}, 0);
    std::map<QString, int> perSalesman;
    for (int row = 0; row < rows.ViewCount(); ++row)
        ++perSalesman[rows.ValueAt(row, rows.FieldByName("SALESMAN_NAME")).toString()];
    // Two items under two salesmen give two rows for each name, and the other customer's item
    // gives one row with an empty name.
    EXPECT_EQ(perSalesman, (std::map<QString, int>{{"", 1}, {"Ali", 2}, {"Badr", 2}}));
    // The titles end by the account type, the salesman-wise one for either.
    EXPECT_EQ(AgeingReportTitle(AgeingReport::Dept, "P"), "AGEING ANALYSIS DEPARTMENT WISE - PAYABLES");
    EXPECT_EQ(AgeingReportTitle(AgeingReport::Salesman, "R"), "AGEING - SALESMAN WISE");
    EXPECT_EQ(AgeingReportTitle(AgeingReport::Salesman, "P"), "AGEING - SALESMAN WISE");
}

// Random invoices, receipts and allocations of two customers: as on any date each account's
// ageing total is its ledger balance on that date and the buckets add up to it.
TEST_F(AgeingTest, AsOnTotalsAreTheLedgerBalancesAndTheBucketsAddUp)
{
    // A fixed seed repeats the same vouchers on each run, so a failure can be reproduced.
    QRandomGenerator random(20231);
    std::vector<std::tuple<QString, int, QDate, double>> bills;
    for (int i = 0; i < 40; ++i) {
        const QString party = random.bounded(2) ? Customer : Other;
        // Dates run from 1 January to 27 October, so of the dates checked below the last sees the
        // full set and the earlier two cut through it.
        const QDate date = QDate(2023, 1, 1).addDays(random.bounded(300));
        // Amounts lie between 1.005 and 101.004 with three decimals, so none is zero.
        const double amount = RoundN(3, 1 + random.bounded(100000) / 1000.0 + 0.005);
        // Two of the three values make an invoice; the third goes on to write a receipt and spread
        // it over the party's bills.
        if (random.bounded(3)) {
            bills.emplace_back(party, write({.party = party, .date = date, .amount = amount}), date, amount);
            continue;
        }
        const int receipt = write({.code = 3, .party = party, .date = date, .amount = amount});
        double left = amount;
        // Bills are settled in the order written, not by date, so a receipt may settle a bill
        // dated after it. The bill is held by reference, so lowering open carries over to later
        // receipts.
        for (auto& [billParty, no, billDate, open] : bills)
            if (billParty == party && left > 0 && open > 0) {
                const double part = std::min(left, open);
                allocate(3, receipt, 1, no, part, party);
                // Rounding after each subtraction brings a used-up amount to exactly 0; a residue
                // of binary fractions would pass the test for more than 0 and write a meaningless
                // allocation.
                left = RoundN(3, left - part);
                open = RoundN(3, open - part);
            }
    }
    // Stops here if the books themselves are wrong, so that this is not reported as a series of
    // ageing differences.
    ASSERT_TRUE(testkit::ledgerIsConsistent(AccountsConnection()));
    for (const QDate& date : {QDate(2023, 2, 28), QDate(2023, 6, 15), QDate(2023, 12, 31)}) {
        const auto rows = asOn(AsOnAgeing::Summary, date, {}, false, {Customer, Other});
        for (const QString& party : {Customer, Other}) {
            const double balance = ledger(party, date);
            // Under half of the third decimal a balance counts as zero. Such an account may be
            // absent or have a zero row, and the count is tested first because at would throw for
            // a missing key.
            if (std::abs(balance) < 0.0005) {
                EXPECT_TRUE(rows.count(party) == 0 || std::abs(rows.at(party)[0]) < 0.0005);
                continue;
            }
            // Fatal, since the next line needs the row. Allocations only move amounts between
            // items of one party, so they must not change the total compared with the ledger.
            ASSERT_EQ(rows.count(party), 1u) << party.toStdString() << " " << date.toString().toStdString();
            const Row& row = rows.at(party);
            EXPECT_NEAR(row[0], balance, 1e-6) << party.toStdString() << " " << date.toString().toStdString();
            EXPECT_NEAR(row[1] + row[2] + row[3] + row[4] + row[5], row[0], 1e-6);
        }
    }
}

TEST_F(AgeingTest, TheScreenPrintsTheAgeingAndTheOutstandingBillsWithoutTemplates)
{
    // No template in the reports folder: the built-in layouts print, and nothing is written there.
    const auto templates = [] { return QDir(gvACReportsPath).entryList({"*.rtm"}, QDir::Files); };
    ASSERT_TRUE(templates().isEmpty());
    // Base amounts of 10.005 and 36.762 add up to the 46.767 expected in the summaries; their due
    // dates lie on either side of 31 March for the outstanding bills.
    write({.date = march(1), .amount = 10.005, .due = QVariant(march(20)), .dept = "SEA"});
    write({.date = march(20), .amount = 10.01, .due = QVariant(QDate(2023, 4, 30)), .rate = 3.6725});
    TStatementForm* screen = open(307);
    ASSERT_NE(screen, nullptr);
    // A click is used instead of setChecked so that the radio button's click handler runs as for a
    // user.
    screen->cxRgRptType[TStatementForm::AgingSummary]->click();
    EXPECT_EQ(screen->StType, "AGS");
    EXPECT_TRUE(screen->cxPgStOpt->isTabVisible(3));
    // Puts the account list on the customer before printing; if the customer is missing the test
    // stops here.
    ASSERT_TRUE(screen->sets.fdqAcList.Locate("AC_CODE", Customer));
    screen->edtToDate->setDate(march(31));
    // The saved file is what the test reads back through lastAgeingReport.
    screen->cxCbSaveReport->setChecked(true);

    // Bound 1 from 30 to 45 spaces the others at multiples of it.
    screen->edtAg[0]->setText("45");
    // setText does not emit editingFinished, so the signal is sent by hand to make the screen
    // respace the bounds: 45 leads to 90, 135 and 180.
    emit screen->edtAg[0]->editingFinished();
    EXPECT_EQ(screen->AgeingCaptions(), (QStringList{"0  - 45", "46 - 90", "91 - 135", "136 - 180", "Above 180"}));
    // Back to 30, because the reports printed below are checked for "Above 120".
    screen->edtAg[0]->setText("30");
    emit screen->edtAg[0]->editingFinished();
    EXPECT_EQ(screen->AgeingCaptions(), (QStringList{"0  - 30", "31 - 60", "61 - 90", "91 - 120", "Above 120"}));

    const auto printed = [&](int option) {
        // Cleared before the run so that the file of an earlier print cannot pass for the result
        // of this one.
        screen->lastAgeingReport.clear();
        screen->cxRgAgRptType[size_t(option)]->setChecked(true);
        const QStringList shown = act([screen] { screen->cxbtnExecute->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(QFile::exists(screen->lastAgeingReport)) << option;
        return pdf(screen->lastAgeingReport);
    };
    // The as-on summary (landscape, five columns) and the current-date summary.
    for (const int option : {0, 2}) {
        const QString text = printed(option);
        for (const QString& expected : {QStringLiteral("AGEING ANALYSIS SUMMARY - RECEIVABLES"), QStringLiteral("As on 31/03/2023"),
                                        QStringLiteral("Above 120"), QStringLiteral("Gulf Traders"), QStringLiteral("46.767")})
            EXPECT_TRUE(text.contains(expected)) << option << ": " << expected.toStdString() << "\n" << text.toStdString();
    }
    // The as-on detail.
    screen->cxRgRptType[TStatementForm::AgingDetailed]->click();
    // The summary loop left the current-date option chosen, so the as-on option is set again.
    screen->cxRgAgRptType[0]->setChecked(true);
    screen->lastAgeingReport.clear();
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    const QString detail = pdf(screen->lastAgeingReport);
    for (const QString& expected : {QStringLiteral("AGEING ANALYSIS - RECEIVABLES"), QStringLiteral("10.005"),
                                    QStringLiteral("36.762"), QStringLiteral("Account Total")})
        EXPECT_TRUE(detail.contains(expected)) << expected.toStdString() << "\n" << detail.toStdString();
    // The current-date detail shows the second reference for "Ref#2" and for "None".
    platform::db::execute(AccountsConnection(), "UPDATE TRANHEAD SET DOC_CR_REF = 'PO-77' WHERE TRAN_CODE = 1");
    for (const int ref : {1, 2}) {
        screen->cxRgRef[size_t(ref)]->setChecked(true);
        screen->cxRgAgRptType[2]->setChecked(true);
        screen->lastAgeingReport.clear();
        EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
        const QString items = pdf(screen->lastAgeingReport);
        EXPECT_TRUE(items.contains("PO-77")) << ref << "\n" << items.toStdString();
        EXPECT_TRUE(items.contains("AGEING ANALYSIS - RECEIVABLES"));
    }
    // Returns the reference choice to its first option before the next kind of report is printed.
    screen->cxRgRef[0]->setChecked(true);
    // The outstanding bills: the bill due on 20 March, by its department.
    screen->cxRgRptType[TStatementForm::OutstandingBills]->click();
    screen->lastAgeingReport.clear();
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    const QString bills = pdf(screen->lastAgeingReport);
    for (const QString& expected : {QStringLiteral("OUTSTANDING BILLS - DUE DATE WISE"), QStringLiteral("Sea Freight"),
                                    QStringLiteral("DAY TOTAL"), QStringLiteral("GRAND TOTAL"), QStringLiteral("10.005")})
        EXPECT_TRUE(bills.contains(expected)) << expected.toStdString() << "\n" << bills.toStdString();
    EXPECT_FALSE(bills.contains("36.762")) << "due after the date";
    EXPECT_TRUE(templates().isEmpty());

    // A template of the print's name in the reports folder replaces the built-in layout while it
    // is there.
    const QString custom = QDir(gvACReportsPath).filePath("Outstanding Bills.rtm");
    // The folder may not exist yet, and writing the template would then fail.
    QDir().mkpath(gvACReportsPath);
    {
        // Starts from the built-in layout and changes the heading alone, so the printed text tells
        // which layout was used. The cast requires that components of this name are labels.
        std::unique_ptr<report::ReportLayout> layout = OutstandingBillsLayout();
        for (report::ReportComponent* c : layout->componentsNamed("lblOsBillsHeading"))
            static_cast<report::LabelComponent*>(c)->text = "BILLS OF OUR OWN LAYOUT";
        report::saveTemplate(*layout, custom);
    }
    const auto billsText = [&] {
        screen->lastAgeingReport.clear();
        EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
        return pdf(screen->lastAgeingReport);
    };
    EXPECT_TRUE(billsText().contains("BILLS OF OUR OWN LAYOUT"));
    QFile::remove(custom);
    // With the file gone the same screen prints the built-in heading again, so the template is
    // looked up at each run and not remembered.
    EXPECT_TRUE(billsText().contains("OUTSTANDING BILLS - DUE DATE WISE"));

    // A bound that is not a whole number stops the run and names the field.
    screen->cxRgRptType[TStatementForm::AgingSummary]->click();
    // The second character is the letter O, not a zero. Index 1 is reported as bound 2 because the
    // message counts from one.
    screen->edtAg[1]->setText("6O");
    EXPECT_EQ(act([screen] { screen->cxbtnExecute->click(); }),
              QStringList{"Aging bound 2 (\"6O\") is not a whole number of days."});
    screen->close();

    // Suppliers print "- PAYABLES".
    screen = open(308);
    ASSERT_NE(screen, nullptr);
    screen->cxRgRptType[TStatementForm::AgingSummary]->click();
    screen->cxCbSaveReport->setChecked(true);
    screen->edtToDate->setDate(march(31));
    screen->lastAgeingReport.clear();
    EXPECT_TRUE(act([screen] { screen->cxbtnExecute->click(); }).isEmpty());
    // No supplier voucher exists in this test, so the title alone is checked.
    EXPECT_TRUE(pdf(screen->lastAgeingReport).contains("AGEING ANALYSIS SUMMARY - PAYABLES"));
}

} // namespace
