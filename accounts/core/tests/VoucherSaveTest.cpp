// Vouchers entered through the voucher sets and saved through the module's voucher save: one
// transaction that draws the number, writes the log line and the voucher, after which every
// voucher balances in its own rows and the ledger agrees.
#include "VoucherFixture.h"

#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

const QString SalesDiscount = QStringLiteral("52040006");
const QString PurchaseDiscount = QStringLiteral("42010010");
const QString Rounding = QStringLiteral("33010001");
const QString Expense = QStringLiteral("52010001");

// One line as a test types it. An empty taxCode, the default, means the line carries no tax, so
// the untaxed cases leave it out.
struct EnteredLine
{
    QString account;
    const char* side;
    double amount;
    QString taxCode{};
};

class VoucherSaveTest : public VoucherFixture
{
protected:
    // The column is put into the SQL text because a column name cannot be bound as a parameter;
    // the number is bound. The voucher is found by TRAN_NO alone, without its type or year.
    QVariant headerValue(const char* column, int tranNo) const
    {
        return value(QStringLiteral("SELECT %1 FROM TRANHEAD WHERE TRAN_NO = ?").arg(QLatin1String(column)), {tranNo});
    }
    int count(const QString& sql, const QVariantList& params = {}) const { return value(sql, params).toInt(); }
    // The generated rows of a saved voucher as "account side base amount".
    QStringList storedGeneratedLines(int tranNo) const
    {
        // The ORDER BY fixes the order by account and then side, so expected lists must be written
        // in that order to compare equal. Amounts are in base currency with two decimals, also for
        // a foreign voucher.
        QStringList found;
        for (QSqlQuery q = platform::db::execute(db(), "SELECT AC_CODE, DR_CR, AMOUNT FROM TRANDET WHERE TRAN_NO = ? "
                                                       "AND TRAN_TYPE_ID = 99 ORDER BY AC_CODE, DR_CR",
                                                 {tranNo});
             q.next();)
            found << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                    QString::number(q.value(2).toDouble(), 'f', 2));
        return found;
    }
    // Signed balance of the year under test: debits count up and credits down, so a receipt of 250
    // leaves the customer at -250. An account without a balance row gives 0 instead of null.
    double balance(const QString& account) const
    {
        return value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ? AND FIN_YR_CODE = 2", {account})
            .toDouble();
    }
    // A second workstation on the same company file.
    platform::db::ConnectionSettings workstation() const
    {
        return {platform::db::DatabaseName::embedded(db().databaseName()), testkit::testCredentials()};
    }
};

// Three voucher types go through one database one after another, so the closing ledger check
// covers their combined postings and not just each voucher alone.
TEST_F(VoucherSaveTest, SalesInvoiceReceiptAndJournalPostToAConsistentLedger)
{
    gvTaxEnabled = true;
    writeTaxCode();
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    addLine(Sales, "C", 100, QStringLiteral("VAT5"));
    addLine(Sales, "C", 200.5, QStringLiteral("VAT5"));
    const int invoice = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(headerValue("VOUCHER_NO", invoice).toInt(), 1);
    // The lines make 300.50 and their 5% tax 5 + 10.025 = 15.025, so the total of 315.525 is
    // stored as 315.53.
    EXPECT_DOUBLE_EQ(headerValue("FC_AMOUNT", invoice).toDouble(), 315.53);
    // Both lines have the same tax code and side, so their taxes share one generated row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 99", {invoice}), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ? AND TRAN_TYPE = 'Insert'", {invoice}), 1);
    // The number printed on the voucher and the type's counter for the year must agree: the first
    // invoice takes number 1 and leaves the counter at 1.
    EXPECT_EQ(count("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 1 AND FIN_YR_CODE = 2"), 1);

    // Tax is switched off here so that the receipt and the journal have no generated rows, and the
    // row count of 2 below is exact.
    gvTaxEnabled = false;
    beginVoucher(3);
    addLine(Customer, "C", 250);
    const int receipt = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    // The test sets no header account, so this shows that the receipt took its type's default.
    EXPECT_EQ(headerValue("AC_CODE", receipt).toString(), Cash);
    EXPECT_DOUBLE_EQ(headerValue("AMOUNT", receipt).toDouble(), 250);

    beginVoucher(5);
    addLine(Bank, "D", 75);
    addLine(Sales, "C", 75);
    EXPECT_EQ(headerField("JVDRTOTAL").AsFloat(), 75);
    EXPECT_EQ(headerField("JVCRTOTAL").AsFloat(), 75);
    const int journal = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    // A journal posts through its lines alone. Its header names no account and is stored with "0".
    EXPECT_EQ(headerValue("AC_CODE", journal).toString(), QStringLiteral("0"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {journal}), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Every header discount and every tax line, in each voucher type and tax mode, is a stored row,
// so each voucher balances by itself and the discount accounts hold the discounts.
TEST_F(VoucherSaveTest, EveryVoucherBalancesWithItsDiscountTaxAndRoundingLines)
{
    writeTaxCode();
    writeTaxCode(QStringLiteral("VAT10"), 10);
    struct Case
    {
        const char* what;
        int code;
        QString header;  // empty: the voucher type's default account
        const char* taxMode;  // "" tax off, "N" exclusive, "Y" inclusive
        double discountPercent;
        std::vector<EnteredLine> lines;
        // The voucher's total in its own currency, with exclusive tax added but before the
        // discount is taken off: 209 for a line of 200 at 5% with 10% discount.
        double headerFc;
        // Rows as storedGeneratedLines returns them, in account order and base currency.
        QStringList generated;
        QString currency{};
        double rate = 1;
    };
    // Tax is worked out after the discount, while an exclusive voucher's discount is taken on the
    // total with tax. For 200 less 10%, exclusive tax is 5% of 180 = 9.00 and the discount 10% of
    // 209 = 20.90. Inclusive tax is 180 * 5 / 105 = 8.57, moved out of Sales by a row on the
    // opposite side. In the dollar invoice the net 9.41 becomes 34.56 and the discount 3.86,
    // together 38.42 in debits; the credits 36.76 and 1.65 make 38.41, so 0.01 goes to Rounding.
    const Case cases[] = {
        {"invoice, tax off", 1, Customer, "", 10, {{Sales, "C", 200}}, 200, {SalesDiscount + " D 20.00"}},
        {"invoice, tax-exclusive", 1, Customer, "N", 10, {{Sales, "C", 200, "VAT5"}}, 209,
         {OutputTax + " C 9.00", SalesDiscount + " D 20.90"}},
        {"invoice, tax-inclusive", 1, Customer, "Y", 10, {{Sales, "C", 200, "VAT5"}}, 200,
         {OutputTax + " C 8.57", Sales + " D 8.57", SalesDiscount + " D 20.00"}},
        {"purchase, tax off: a credit header", 2, Bank, "", 10, {{Expense, "D", 150.05}}, 150.05,
         {PurchaseDiscount + " C 15.01"}},
        // A credit note gives back tax received: its tax goes to the tax-received account.
        {"credit note, tax-inclusive: a credit header", 11, Customer, "Y", 10, {{Sales, "D", 200, "VAT5"}}, 200,
         {OutputTax + " D 8.57", Sales + " C 8.57", PurchaseDiscount + " C 20.00"}},
        {"purchase, tax-exclusive, awkward", 2, Bank, "N", 10, {{Expense, "D", 10.05, "VAT5"}}, 10.5,
         {InputTax + " D 0.45", PurchaseDiscount + " C 1.05"}},
        {"foreign invoice at an awkward rate", 1, Customer, "N", 10, {{Sales, "C", 10.01, "VAT5"}}, 10.46,
         {OutputTax + " C 1.65", Rounding + " C 0.01", SalesDiscount + " D 3.86"}, QStringLiteral("USD"), 3.6725},
        // An amount typed finer than its currency is stored to its decimals, so the database's
        // rounding of the ledger amounts meets the voucher's own.
        {"tax-exclusive invoice typed finer than its currency", 1, Customer, "N", 0, {{Sales, "C", 10.005, "VAT10"}},
         11.01, {OutputTax + " C 1.00"}},
        {"the same in a foreign currency", 1, Customer, "N", 0, {{Sales, "C", 10.005, "VAT10"}}, 11.01,
         {OutputTax + " C 3.67"}, QStringLiteral("USD"), 3.6725},
        {"foreign purchase typed finer than its currency", 2, Bank, "", 0, {{Expense, "D", 0.335}, {Expense, "D", 4089.65}},
         4089.99, {}, QStringLiteral("USD"), 3.6725},
        {"tax-exclusive receipt", 3, {}, "N", 0, {{Customer, "C", 100, "VAT5"}}, 105, {OutputTax + " C 5.00"}},
        {"tax-exclusive journal", 5, {}, "N", 0, {{Expense, "D", 100, "VAT5"}, {Bank, "C", 105}}, 0,
         {InputTax + " D 5.00"}},
    };
    // The cases share one database and their postings add up, which the two balance checks after
    // the loop rely on. A new case with a discount must be added to those sums as well.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The session's tax settings are set before the voucher is begun, so that the whole entry
        // is made under one mode. With tax off the mode is still given a valid "N".
        gvTaxEnabled = *c.taxMode != '\0';
        gvTaxInclusive = QLatin1String(gvTaxEnabled ? c.taxMode : "N");
        beginVoucher(c.code);
        if (!c.header.isEmpty())
            headerField("AC_CODE").SetValue(c.header);
        // Cases without a currency keep what the new voucher starts with; their rate of 1 is not
        // written.
        if (!c.currency.isEmpty()) {
            headerField("CURRENCY_CODE").SetValue(c.currency);
            headerField("CONV_RATE").SetValue(c.rate);
        }
        // The discount is entered before any line exists, so the totals must pick it up as the
        // lines arrive.
        headerField("DISC_PERC").SetValue(c.discountPercent);
        for (const EnteredLine& line : c.lines)
            addLine(line.account, QLatin1String(line.side), line.amount, line.taxCode);
        const int tranNo = headerField("TRAN_NO").AsInteger();
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
        EXPECT_DOUBLE_EQ(headerValue("FC_AMOUNT", tranNo).toDouble(), c.headerFc);
        // The whole list is compared, so an extra row, such as a needless rounding row, fails the
        // case just as a missing one does.
        EXPECT_EQ(storedGeneratedLines(tranNo), c.generated);
        EXPECT_EQ(header().State(), platform::db::DataSetState::Browse) << "the saved voucher is shown again";
        // The generated rows are in the table but filtered out of the line set, so the count must
        // equal the lines typed.
        EXPECT_EQ(lines().RecordCount(), int(c.lines.size())) << "its generated lines stay hidden";
        EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
    }
    // The debit headers' discounts on the sales discount account, the credit headers' on the other.
    EXPECT_NEAR(balance(SalesDiscount), 20 + 20.90 + 20 + 3.86, 0.001);
    // Credit headers give their discount as a credit, hence the negative sum: 15.01 + 20 + 1.05 =
    // 36.06 on the credit side.
    EXPECT_NEAR(balance(PurchaseDiscount), -(15.01 + 20 + 1.05), 0.001);
}

// A voucher is saved once and then edited three times. Each save must replace the generated
// discount row; if rows were added instead, the account would collect every earlier discount.
TEST_F(VoucherSaveTest, TheDiscountLineFollowsTheHeaderAtEverySaveAndGoesWithTheDiscount)
{
    beginVoucher(1);
    headerField("AC_CODE").SetValue(Customer);
    headerField("DISC_PERC").SetValue(10.0);
    addLine(Sales, "C", 200);
    const int tranNo = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher());
    struct Step
    {
        double percent;
        QStringList generated;
    };
    // On a total of 200 the steps give 5.00, no row at all, and 14.00. The zero in the middle
    // shows that the row is deleted with the discount and created again when one returns.
    for (const Step& step : {Step{2.5, {SalesDiscount + " D 5.00"}}, Step{0, {}}, Step{7, {SalesDiscount + " D 14.00"}}}) {
        openVoucher(1, tranNo);
        // The header must be in edit state before its field is set; opening the voucher again
        // shows the stored rows and not what the last save left in memory.
        header().Edit();
        headerField("DISC_PERC").SetValue(step.percent);
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(storedGeneratedLines(tranNo), step.generated) << step.percent;
        EXPECT_TRUE(testkit::ledgerIsConsistent(db())) << step.percent;
    }
    // Only the last discount remains in the balance: the first save's 20.00 and the later 5.00
    // were taken back out.
    EXPECT_NEAR(balance(SalesDiscount), 14, 0.001);
    // The first save is logged as 'Insert', so the three edits alone count here, including the one
    // that removed the discount.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ? AND TRAN_TYPE = 'Edit'", {tranNo}), 3);
}

// Opening by number, the year limit, a cancel and a refused cancel share two receipts. The order
// matters: the second receipt is cancelled first, then the first one is tied to an invoice.
TEST_F(VoucherSaveTest, AVoucherOpensByItsNumberOfTheOpenYearAndCancelsThroughTheSave)
{
    beginVoucher(3);
    addLine(Customer, "C", 250);
    ASSERT_TRUE(saveVoucher());
    beginVoucher(3);
    addLine(Customer, "C", 75.25);
    const int second = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher());
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 2);

    // Two receipts exist, so number 3 is not found. A failed open must also empty the header, or
    // the voucher shown before could be taken for the one asked for.
    EXPECT_FALSE(module->OpenVoucherByNo(3, 3));
    EXPECT_TRUE(header().IsEmpty());
    ASSERT_TRUE(module->OpenVoucherByNo(3, 2));
    EXPECT_EQ(headerField("TRAN_NO").AsInteger(), second);
    EXPECT_EQ(headerField("AMOUNT").AsFloat(), 75.25);
    // The year is changed directly in the table, just for this one check, and put back before the
    // voucher is opened and cancelled.
    exec("UPDATE TRANHEAD SET FIN_YR_CODE = 1 WHERE TRAN_NO = ?", {second});
    EXPECT_FALSE(module->OpenVoucherByNo(3, 2)) << "a number of another year is not this year's voucher";
    exec("UPDATE TRANHEAD SET FIN_YR_CODE = 2 WHERE TRAN_NO = ?", {second});

    // The voucher is opened afresh because the failed search above does not leave it loaded.
    ASSERT_TRUE(module->OpenVoucherByNo(3, 2));
    ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(headerValue("TRAN_STATUS", second).toString(), "C");
    EXPECT_EQ(headerValue("VOUCHER_NO", second).toInt(), 2) << "a cancelled voucher keeps its number";
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ? AND TRAN_TYPE = 'Cancel'", {second}), 1);
    // The cancelled 75.25 has left the customer's balance and the first receipt's 250 is still in
    // it.
    EXPECT_NEAR(balance(Customer), -250, 0.001);
    EXPECT_FALSE(cancelVoucher()) << "a cancelled voucher cannot be cancelled again";

    // The first receipt settles an invoice: its cancel is refused and it stays active.
    writeVoucher({.code = 1, .no = 900, .voucherNo = 1, .account = Customer, .amount = 250, .lines = {{1, Sales, "C", 250}}});
    // The first receipt's TRAN_NO was not kept when it was entered, so it is looked up by type and
    // voucher number.
    const int first = value("SELECT TRAN_NO FROM TRANHEAD WHERE TRAN_CODE = 3 AND VOUCHER_NO = 1").toInt();
    allocate(3, first, 1, 1, 900, 999, 250);
    ASSERT_TRUE(module->OpenVoucherByNo(3, 1));
    // Earlier messages are cleared so that the list below holds the refusal and nothing else.
    answers.clear();
    EXPECT_FALSE(cancelVoucher());
    EXPECT_EQ(answers.texts(), QStringList{"Cannot Cancel this transaction.\rSome amount is allocated."});
    EXPECT_EQ(headerField("TRAN_STATUS").AsString(), "A");
    // The refusal must leave no pending change in the header set; otherwise a later save could
    // still write the cancelled status.
    EXPECT_EQ(header().ChangeCount(), 0);
    EXPECT_EQ(headerValue("TRAN_STATUS", first).toString(), "A");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// The currency is changed on the header after the line was stored, and the test never touches the
// line. The save must carry the new rate into it: 100 * 3.6725 = 367.25 in header and row alike.
TEST_F(VoucherSaveTest, NewRateOfASavedVoucherRepricesItsLines)
{
    beginVoucher(3);
    addLine(Customer, "C", 100);
    const int receipt = headerField("TRAN_NO").AsInteger();
    ASSERT_TRUE(saveVoucher());
    openVoucher(3, receipt);
    header().Edit();
    headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
    headerField("CONV_RATE").SetValue(3.6725);
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    EXPECT_DOUBLE_EQ(headerValue("AMOUNT", receipt).toDouble(), 367.25);
    // Without tax or discount the receipt has a single row, so the query without a type filter
    // reads the entered line.
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANDET WHERE TRAN_NO = ?", {receipt}).toDouble(), 367.25);
    // One log line for the first save and one for the edit.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_NO = ?", {receipt}), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Whatever stops a save after its number was drawn takes the number, the log line and every row
// back with it, and the entry stays as it was, to be saved again.
class VoucherSaveFailureTest : public VoucherSaveTest
{
protected:
    // A new invoice with a line and a sub-line; its previewed number.
    int enterInvoice()
    {
        // The sub-line is appended straight after its line, while that line is the current one.
        // With a 5% discount as well, the failed save has a header, a line, a generated row and a
        // sub-line to take back.
        beginVoucher(1);
        headerField("AC_CODE").SetValue(Customer);
        headerField("DISC_PERC").SetValue(5.0);
        addLine(Sales, "C", 10.05);
        module->cdsTranDetDTrans.Append();
        set(module->cdsTranDetDTrans, "DESCRIPTION", QStringLiteral("Freight"));
        set(module->cdsTranDetDTrans, "AMOUNT", 10.05);
        module->cdsTranDetDTrans.Post();
        return headerField("VOUCHER_NO").AsInteger();
    }
    // Relies on a database in which no voucher has been saved yet, since it expects empty tables
    // and not unchanged ones. Call it after exactly one refused save, with the number previewed at
    // entry.
    void expectNothingSavedAndTheEntryKept(const QString& message, int preview)
    {
        // This one is an ASSERT because the next line reads the first message, which must exist.
        ASSERT_EQ(answers.texts().size(), 1);
        EXPECT_TRUE(answers.texts().front().contains(message)) << answers.texts().front().toStdString();
        for (const char* table : {"TRANHEAD", "TRANDET", "TRANDETD", "TRANSLOG"})
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), 0) << table;
        // The counter row may not exist at all after the rollback; COALESCE lets a missing row and
        // a counter of 0 both pass.
        EXPECT_EQ(count("SELECT COALESCE(MAX(VR_NO), 0) FROM TRANNO"), 0) << "no number issued";
        // The header must still count as a new record. If the failed save had marked it as stored,
        // the next save would not insert it.
        EXPECT_EQ(header().RecordStatus(), platform::db::UpdateStatus::Inserted);
        EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), preview);
        EXPECT_EQ(lines().RecordCount(), 1);
        EXPECT_EQ(module->cdsTranDetDTrans.RecordCount(), 1);
    }
};

// The database itself refuses the sub-line through a trigger, so the failure comes from inside the
// running save and not from a check made before it.
TEST_F(VoucherSaveFailureTest, ARefusedSubLineRollsBackNumberLogAndRows)
{
    exec("CREATE EXCEPTION TEST_REFUSAL 'no sub-lines today'");
    exec("CREATE TRIGGER TEST_REFUSE FOR TRANDETD BEFORE INSERT AS BEGIN EXCEPTION TEST_REFUSAL; END");
    const int preview = enterInvoice();
    EXPECT_FALSE(saveVoucher());
    expectNothingSavedAndTheEntryKept(QStringLiteral("no sub-lines today"), preview);

    // With the trigger gone, the same entry is saved without being typed again.
    exec("DROP TRIGGER TEST_REFUSE");
    answers.clear();
    ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    // The number drawn by the failed save was given back, so the voucher gets 1 and the sequence
    // has no gap.
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANDETD"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Insert'"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Here the log table refuses. The user is shown the save's own message for a failed log line, so
// that constant is expected and not the trigger's text.
TEST_F(VoucherSaveFailureTest, ALogLineThatCannotBeWrittenRollsTheSaveBack)
{
    exec("CREATE EXCEPTION TEST_REFUSAL 'no log today'");
    exec("CREATE TRIGGER TEST_REFUSE FOR TRANSLOG BEFORE INSERT AS BEGIN EXCEPTION TEST_REFUSAL; END");
    const int preview = enterInvoice();
    EXPECT_FALSE(saveVoucher());
    expectNothingSavedAndTheEntryKept(voucher_save::LogFailed, preview);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// A save needs a transaction of its own. If one is already open on the connection, it must refuse,
// because its rows would otherwise depend on the commit or rollback of someone else's work.
TEST_F(VoucherSaveTest, ASaveWhileTheConnectionHoldsATransactionWritesNothing)
{
    beginVoucher(3);
    addLine(Customer, "C", 40);
    {
        platform::db::Transaction other(AccountsConnection());
        // The module is called directly, since the test needs the error in the result.
        const VoucherSaveResult result = module->SaveVoucher();
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.error, voucher_save::BusyConnection);
        // The cancel is refused for the same reason, even though this voucher has never been
        // saved.
        EXPECT_EQ(module->CancelVoucher().error, voucher_save::BusyConnection);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD"), 0);
    EXPECT_EQ(header().RecordStatus(), platform::db::UpdateStatus::Inserted);
    // The other transaction ended with its block, and the kept entry can now be saved.
    ASSERT_TRUE(saveVoucher());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Another workstation holds the counter of the type while this one saves: the save waits, meets
// the other's committed number, tries again and takes the next one.
TEST_F(VoucherSaveTest, TwoConnectionsSavingOneTypeGetConsecutiveNumbers)
{
    beginVoucher(3);
    addLine(Customer, "C", 60);
    ASSERT_TRUE(saveVoucher());  // number 1, the counter row exists
    beginVoucher(3);
    addLine(Customer, "C", 33.33);
    // holding tells the main thread that the counter row is locked; drawn brings back the number
    // the other workstation took, or 0 if it failed.
    std::promise<void> holding;
    std::promise<int> drawn;
    std::future<int> otherNumber = drawn.get_future();
    // The settings are read here, before the thread starts, so the thread does not touch the
    // fixture's connection.
    const platform::db::ConnectionSettings settings = workstation();
    std::thread other([&] {
        // The connection is opened inside the thread because a Qt database connection may be used
        // only by the thread that created it. It needs a name of its own beside the fixture's.
        platform::db::ScopedConnection connection(settings, "other-workstation");
        int number = 0;
        try {
            platform::db::Transaction save(connection.database());
            // The update locks the counter row until the commit. It finds a row because the first
            // save created it, and it raises the counter from 1 to 2.
            number = platform::db::selectValue(connection.database(),
                                               "UPDATE TRANNO SET VR_NO = VR_NO + 1 WHERE TRAN_CODE = 3 AND FIN_YR_CODE = 2 "
                                               "RETURNING VR_NO")
                         .toInt();
            holding.set_value();
            // The lock is held long enough for the main thread's save to run into it. With a much
            // shorter wait the save could start after the commit and the test would no longer meet
            // a conflict.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            save.commit();
        } catch (...) {
            holding.set_value();
        }
        drawn.set_value(number);
    });
    // Without this wait the save could draw number 2 before the other side has its lock.
    holding.get_future().wait();
    const VoucherSaveResult result = module->SaveVoucher();
    // The join comes before any ASSERT: a failed ASSERT returns from the test, and destroying a
    // thread that is still joinable ends the whole program.
    other.join();
    ASSERT_TRUE(result.saved) << result.error.toStdString();
    EXPECT_EQ(otherNumber.get(), 2);
    // The save must not reuse the 2 it could not see at first: after the other's commit it draws
    // 3, with no gap and no duplicate.
    EXPECT_EQ(result.voucherNo, 3);
    EXPECT_EQ(count("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 3 AND FIN_YR_CODE = 2"), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// A trigger raises the conflict at every attempt, so trying again cannot help and the save has to
// give up with its own message.
TEST_F(VoucherSaveTest, AConflictThatLastsSaysAnotherUserWasSavingAndNothingWasSaved)
{
    beginVoucher(3);
    addLine(Customer, "C", 60);
    // The text is the one Firebird gives for a real update conflict, which lets a plain exception
    // stand in for a second user.
    exec("CREATE EXCEPTION TEST_CONFLICT 'update conflicts with concurrent update'");
    // The trigger covers inserts too, because the first voucher of a type may have to create its
    // counter row.
    exec("CREATE TRIGGER TEST_BUSY FOR TRANNO BEFORE INSERT OR UPDATE AS BEGIN EXCEPTION TEST_CONFLICT; END");
    const VoucherSaveResult result = module->SaveVoucher();
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(result.error, voucher_save::OtherUserSaving);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD") + count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 3"), 0);
    EXPECT_EQ(header().RecordStatus(), platform::db::UpdateStatus::Inserted);
    exec("DROP TRIGGER TEST_BUSY");
    ASSERT_TRUE(saveVoucher());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
