// The posting triggers: what writing, changing, cancelling and deleting vouchers and allocations
// does to balances and open items.
#include "company/tests/PostingFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QDate>

namespace company::tests {
namespace {

using PostingTriggers = PostingFixture;

// Four header types post to the same bill-wise account and each must open its own item. The serial
// follows from the type: an opening voucher (0) takes 1, the others 1000 less the type, so type 21
// gives 979. Nothing is deleted between the cases, so the customer's balance grows from case to
// case.
TEST_F(PostingTriggers, AHeaderOnABillWiseAccountOpensAnItemUnderItsTypeSerial)
{
    struct Case
    {
        int type;
        int serial;
        const char* cell; // which balance column the header feeds
    };
    const std::vector<Case> cases = {{0, 1, "OP_AMOUNT"}, {1, 999, "CUR_AMOUNT"}, {3, 997, "CUR_AMOUNT"},
                                     {21, 979, "CUR_AMOUNT"}};
    int no = 100;
    std::map<std::string, double> cells;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        head({.code = c.type, .no = ++no, .account = Customer, .fc = 250, .date = "2024-03-04"});
        // The opening header stands alone; the other types get a Sales line of the same 250 as
        // their counter-entry. No side is given, so the fixture's defaults apply: a debit for the
        // header, a credit for the line.
        if (c.type != 0)
            line({.code = c.type, .no = no, .serial = 1, .account = Sales, .fc = 250});
        const std::optional<OpenItem> found = item(c.type, no, c.serial);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->account, Customer);
        EXPECT_DOUBLE_EQ(found->amount, 250);
        EXPECT_DOUBLE_EQ(found->balance, 250);
        EXPECT_DOUBLE_EQ(found->fcBalance, 250);
        EXPECT_EQ(found->side, "D");
        EXPECT_EQ(found->balanceSide, "D");
        EXPECT_EQ(found->tag, "N");
        EXPECT_EQ(found->date, QDateTime(QDate(2024, 3, 4), QTime(0, 0)));
        // The cases share one balance row, so the expected sum is kept per column: OP_AMOUNT stays
        // at 250 while CUR_AMOUNT goes 250, 500, 750. The addition happens inside the check, so
        // repeating or dropping this line shifts the later expectations.
        EXPECT_EQ(value(QString("SELECT %1 FROM ACBALANCE WHERE AC_CODE = ?").arg(c.cell), {Customer}).toDouble(),
                  cells[c.cell] += 250);
    }
    // One item per header. A higher count would mean that the Sales lines had opened items as
    // well.
    EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC").toInt(), int(cases.size()));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// A row posts its amount less its discount, debits above zero and credits below: 100 less 5 on the
// credit side gives -95. In the dollar case 10 at 3.6725 is 36.725, posted as 36.73, while the
// item keeps 10 in the voucher currency.
TEST_F(PostingTriggers, RowsPostTheirAmountNetOfDiscountAndDeletingTakesExactlyThatOff)
{
    struct Case
    {
        const char* what;
        bool onLine;
        QString side;
        double fc;
        double discFc;
        double rate;
        double posted;   // signed base amount on the customer
        double itemFc;   // the item's amount in the voucher currency
    };
    const std::vector<Case> cases = {
        {"credit header", false, "C", 100, 5, 1, -95, 95},
        {"debit header", false, "D", 100, 5, 1, 95, 95},
        {"credit line", true, "C", 100, 5, 1, -95, 95},
        {"debit line", true, "D", 100, 5, 1, 95, 95},
        {"dollar line rounded to the base decimals", true, "D", 10, 0, 3.6725, 36.73, 10},
    };
    int no = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ++no;
        if (c.onLine) {
            // The header goes to Bank on the opposite side, so that the customer is moved by the
            // line alone. The rate is given to the header and not to the line, so the line's 36.73
            // depends on the header being written first.
            head({.code = 3, .no = no, .account = Bank, .side = c.side == "D" ? "C" : "D", .fc = c.fc, .rate = c.rate});
            line({.code = 3, .no = no, .serial = 1, .account = Customer, .side = c.side, .fc = c.fc, .discFc = c.discFc});
        } else {
            head({.code = 1, .no = no, .account = Customer, .side = c.side, .fc = c.fc, .discFc = c.discFc, .rate = c.rate});
        }
        EXPECT_DOUBLE_EQ(current(Customer), c.posted);
        // An item opened by a line carries the line's own serial, here 1; the type 1 header's item
        // is found under 999.
        const std::optional<OpenItem> found = item(c.onLine ? 3 : 1, no, c.onLine ? 1 : 999);
        ASSERT_TRUE(found);
        EXPECT_DOUBLE_EQ(found->amount, std::abs(c.posted));
        EXPECT_DOUBLE_EQ(found->fcAmount, c.itemFc);

        // Only the header is deleted by hand. Its lines, their postings and the items must follow,
        // which also leaves the tables empty for the next case.
        run("DELETE FROM TRANHEAD WHERE TRAN_NO = ?", {no});
        // The comparison with zero is exact on purpose in its effect: taking off a differently
        // rounded amount, say 36.725 after posting 36.73, would leave a remainder and fail here.
        EXPECT_EQ(current(Customer), 0);
        EXPECT_EQ(current(Bank), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC").toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET").toInt(), 0) << "the lines go with their header";
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Two rows that stay out of the books: the header of a type 5 voucher, whose lines carry the
// amounts, and the lines of an opening voucher, whose header carries it. Customer is used for both
// silent rows, so any posting from either shows up in its balance.
TEST_F(PostingTriggers, JournalHeadersAndOpeningLinesPostNothing)
{
    head({.code = 5, .no = 301, .account = Customer, .fc = 40});
    line({.code = 5, .no = 301, .serial = 1, .account = Sales, .side = "D", .fc = 40});
    line({.code = 5, .no = 301, .serial = 2, .account = Bank, .side = "C", .fc = 40});
    head({.code = 0, .no = 302, .account = Supplier, .side = "C", .fc = 70});
    line({.code = 0, .no = 302, .serial = 1, .account = Customer, .side = "D", .fc = 70});

    EXPECT_EQ(current(Customer), 0);
    // 995 is the serial a type 5 header would use by the rule of 1000 less the type.
    EXPECT_FALSE(item(5, 301, 995));
    // Serial 1 could stand for the opening header or for its first line, so finding the item isn't
    // enough; its account tells which of the two rows opened it.
    ASSERT_TRUE(item(0, 302, 1));
    EXPECT_EQ(item(0, 302, 1)->account, Supplier) << "the opening header's item, not its line's";
    EXPECT_DOUBLE_EQ(current(Sales), 40);
    EXPECT_DOUBLE_EQ(balance(Supplier)->opening, -70);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Starts each test with a posted, balanced voucher: 105 on the customer against 100 for sales and
// 5 for tax. The tests then cancel it in different ways and use one shared check that nothing of
// it is left.
class CancelledVoucher : public PostingFixture
{
protected:
    void SetUp() override
    {
        head({.code = 1, .no = 401, .account = Customer, .fc = 105});
        line({.code = 1, .no = 401, .serial = 1, .account = Sales, .fc = 100});
        line({.code = 1, .no = 401, .serial = 2, .account = TaxOutput, .fc = 5});
        // A line of nil on an account that can have open items. It doesn't disturb the balance of
        // the voucher, but the item count after cancelling covers it too.
        line({.code = 1, .no = 401, .serial = 3, .account = Supplier, .side = "D", .fc = 0});
    }

    // Looks at the movement of all four accounts and at the whole UNALLOC table. The count works
    // because the fixture's voucher is the only one written; a test that adds another voucher
    // can't use this check unchanged. The text names the step that failed.
    void expectOutOfTheBooks(const std::string& after)
    {
        for (const QString& account : {Customer, Sales, TaxOutput, Supplier})
            EXPECT_EQ(current(account), 0) << after << ": " << account.toStdString();
        EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC").toInt(), 0) << after;
    }
};

TEST_F(CancelledVoucher, CancellingTakesTheVoucherOutOnceAndLaterWritesChangeNothing)
{
    // These two checks make sure that the voucher had posted at all. Without them the zeros after
    // cancelling would prove nothing.
    EXPECT_DOUBLE_EQ(current(Customer), 105);
    EXPECT_DOUBLE_EQ(current(Sales), -100);
    cancel(1, 401);
    expectOutOfTheBooks("cancelled");

    // The writes run one after another on the same voucher, so their order matters: the lines are
    // changed, added and deleted while the header still exists, and the voucher itself goes last.
    // A trigger that ignored the cancelled status would post a difference or take an amount off a
    // second time, leaving a balance other than zero.
    const std::vector<std::pair<const char*, QString>> laterWrites = {
        {"printed", "UPDATE TRANHEAD SET PRINTCOUNT = 1 WHERE TRAN_NO = 401"},
        {"cancelled again", "UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_NO = 401"},
        {"amount and account changed", "UPDATE TRANHEAD SET FC_AMOUNT = 999, AC_CODE = '22010001' WHERE TRAN_NO = 401"},
        {"line changed", "UPDATE TRANDET SET FC_AMOUNT = 77, AC_CODE = '12010001' WHERE TRAN_NO = 401 AND SERIAL_NO = 1"},
        {"line added", "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT) "
                       "VALUES (1, 401, 4, '12010001', 'D', 12)"},
        {"line deleted", "DELETE FROM TRANDET WHERE TRAN_NO = 401 AND SERIAL_NO = 2"},
        {"voucher deleted", "DELETE FROM TRANHEAD WHERE TRAN_NO = 401"},
    };
    for (const auto& [what, sql] : laterWrites) {
        run(sql);
        expectOutOfTheBooks(what);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Status, account and amount change in a single UPDATE, so the trigger sees both versions of the
// row. It has to take the old 105 off Customer. Working from the new values would leave 105 there
// and put -300 on Supplier.
TEST_F(CancelledVoucher, CancellingWhileTheAccountAndAmountChangeTakesTheOldAmountOffTheOldAccount)
{
    run("UPDATE TRANHEAD SET TRAN_STATUS = 'C', AC_CODE = ?, FC_AMOUNT = 300, AMOUNT = 300 WHERE TRAN_NO = 401",
        {Supplier});
    expectOutOfTheBooks("cancelled with a new account and amount");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(CancelledVoucher, MakingItActiveAgainIsRefusedAndAddsNothingBack)
{
    cancel(1, 401);
    // The exception is caught by hand because its message is checked as well: any other database
    // error would also be a DbError, but for the wrong reason.
    try {
        run("UPDATE TRANHEAD SET TRAN_STATUS = 'A', PRINTCOUNT = 2 WHERE TRAN_NO = 401");
        ADD_FAILURE() << "a cancelled voucher was made active again";
    } catch (const platform::db::DbError& error) {
        EXPECT_TRUE(error.message().contains("cannot be made active again")) << error.message().toStdString();
    }
    // The refused UPDATE also set PRINTCOUNT. The joined value C0 shows that the status is still C
    // and that the count was not kept either, so the statement failed as a whole.
    EXPECT_EQ(value("SELECT TRAN_STATUS || COALESCE(PRINTCOUNT, 0) FROM TRANHEAD WHERE TRAN_NO = 401").toString(), "C0");
    expectOutOfTheBooks("refused");

    // Cancelling again after the refusal must not take the amounts off a second time; a status
    // half changed by the refused write would show here.
    cancel(1, 401);
    expectOutOfTheBooks("cancelled once more");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Each case begins with a fresh voucher of 20, customer against sales, applies the writes of one
// save and compares the movements by account and year. A moved account or year has to lose the old
// amount and gain the new one, so the tables also list the places that must return to 0.
TEST_F(PostingTriggers, EditingAnActiveVoucherMovesItsAmounts)
{
    struct Case
    {
        const char* what;
        std::vector<QString> sql; // the writes of one save, each of the voucher
        std::vector<std::tuple<QString, int, double>> expected; // account, year, movement
    };
    // Between two writes of one save the voucher is out of balance, so checks come after the last
    // one. Header and line take turns in going first. Worked amounts: a discount of 2 leaves 20 -
    // 2 = 18, and 20 at the rate 3.6725 becomes 73.45.
    const std::vector<Case> cases = {
        {"header account", {"UPDATE TRANHEAD SET AC_CODE = '22010001'"}, {{Customer, 1, 0}, {Supplier, 1, 20}, {Sales, 1, -20}}},
        {"sides and amounts",
         {"UPDATE TRANHEAD SET DR_CR = 'C', FC_AMOUNT = 30, AMOUNT = 30", "UPDATE TRANDET SET DR_CR = 'D', FC_AMOUNT = 30, AMOUNT = 30"},
         {{Customer, 1, -30}, {Sales, 1, 30}}},
        {"discounts", {"UPDATE TRANHEAD SET DISC_FC_AMOUNT = 2", "UPDATE TRANDET SET DISC_FC_AMOUNT = 2"},
         {{Customer, 1, 18}, {Sales, 1, -18}}},
        {"line amount", {"UPDATE TRANDET SET FC_AMOUNT = 25, AMOUNT = 25", "UPDATE TRANHEAD SET FC_AMOUNT = 25, AMOUNT = 25"},
         {{Sales, 1, -25}, {Customer, 1, 25}}},
        {"line account", {"UPDATE TRANDET SET AC_CODE = '22020001'"}, {{Sales, 1, 0}, {TaxOutput, 1, -20}}},
        {"rate of the voucher",
         {"UPDATE TRANHEAD SET CONV_RATE = 3.6725, AMOUNT = 73.45", "UPDATE TRANDET SET AMOUNT = 73.45"},
         {{Customer, 1, 73.45}, {Sales, 1, -73.45}}},
        {"year of the voucher", {"UPDATE TRANHEAD SET FIN_YR_CODE = 2"},
         {{Customer, 1, 0}, {Sales, 1, 0}, {Customer, 2, 20}, {Sales, 2, -20}}},
    };
    int no = 500;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The vouchers go first, since deleting them still posts to the balances. The balance rows
        // are dropped afterwards, so no case inherits anything from the one before.
        run("DELETE FROM TRANHEAD");
        run("DELETE FROM ACBALANCE");
        head({.code = 1, .no = ++no, .account = Customer, .fc = 20});
        line({.code = 1, .no = no, .serial = 1, .account = Sales, .fc = 20});
        // The statements in the table have no condition of their own; the voucher number is added
        // here, and therefore a statement in the table must not end in a WHERE clause.
        for (const QString& sql : c.sql)
            run(sql + " WHERE TRAN_NO = ?", {no});
        for (const auto& [account, year, movement] : c.expected)
            EXPECT_DOUBLE_EQ(current(account, year), movement) << account.toStdString() << " year " << year;
        EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
    }
}

// Provides an invoice of 100 and a receipt of 150 for the same customer, both open. The difference
// in size lets a test settle one of them fully while the other keeps a rest, and lets an
// allocation exceed one or both.
class Allocations : public PostingFixture
{
protected:
    void SetUp() override
    {
        head({.code = 1, .no = 601, .account = Customer, .fc = 100});   // invoice: item 999
        line({.code = 1, .no = 601, .serial = 1, .account = Sales, .fc = 100});
        head({.code = 3, .no = 602, .account = Bank, .fc = 150});       // receipt: line item 1
        line({.code = 3, .no = 602, .serial = 1, .account = Customer, .side = "C", .fc = 150});
    }

    // The first three numbers name the allocating row, the item fields the row it settles. Both
    // amounts are the same because both vouchers are in the base currency; account and factor are
    // left to the fixture's defaults.
    Allocation receiptAgainstInvoice(double applied) const
    {
        return {.code = 3, .no = 602, .serial = 1, .itemCode = 1, .itemNo = 601, .itemSerial = 999,
                .applied = applied, .appliedFc = applied};
    }

    // Compares the base and the currency balance with one number, so it suits base currency items
    // and items settled to nil. A failed ASSERT leaves this helper only; the calling test carries
    // on.
    void expectItem(int code, int no, int serial, double balance, const QString& tag)
    {
        const std::optional<OpenItem> found = item(code, no, serial);
        ASSERT_TRUE(found);
        EXPECT_DOUBLE_EQ(found->balance, balance);
        EXPECT_DOUBLE_EQ(found->fcBalance, balance);
        EXPECT_EQ(found->tag, tag);
    }
};

// Applying 40 leaves 60 and 110. Applying 150 uses up the receipt and would take the invoice to
// -50, but it stops at 0; 180 stops both. The tag turns to Y when nothing is left and is N while a
// rest remains.
TEST_F(Allocations, BothItemsLoseTheAppliedAmountNeverBelowNothing)
{
    struct Case
    {
        double applied;
        double invoiceLeft;
        QString invoiceTag;
        double receiptLeft;
        QString receiptTag;
    };
    for (const Case& c : std::vector<Case>{{40, 60, "N", 110, "N"}, {100, 0, "Y", 50, "N"}, {150, 0, "Y", 0, "Y"},
                                           {180, 0, "Y", 0, "Y"}}) {
        SCOPED_TRACE(c.applied);
        allocate(receiptAgainstInvoice(c.applied));
        expectItem(1, 601, 999, c.invoiceLeft, c.invoiceTag);
        expectItem(3, 602, 1, c.receiptLeft, c.receiptTag);
        // Neither voucher gives a date, so this can't show whose date the item takes. The test
        // with the foreign item uses two different dates for that.
        EXPECT_EQ(item(1, 601, 999)->date, QDateTime(QDate(2024, 2, 10), QTime(0, 0)));

        EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
        // Deleting must bring back the full amounts even after an excess: for 180 the invoice
        // returns to 100, not to 0 + 180. It also resets both items for the next case.
        run("DELETE FROM BILLALLO");
        expectItem(1, 601, 999, 100, "N");
        expectItem(3, 602, 1, 150, "N");
    }
    // The invoice's 100 less the receipt's 150, the same figure as before the first allocation.
    EXPECT_DOUBLE_EQ(current(Customer), -50) << "allocations never touch the balances";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Two receipts apply 80 + 50 = 130 to an invoice of 100. Once the 80 is withdrawn the balance must
// be 100 - 50 = 50; adding the 80 back to the balance of 0 would give 80. So the excess has to be
// taken into account when an allocation goes.
TEST_F(Allocations, AnItemSettledBeyondItsAmountRecoversOnlyWhatTheRemainingAllocationsLeave)
{
    head({.code = 3, .no = 603, .account = Bank, .fc = 80});
    line({.code = 3, .no = 603, .serial = 1, .account = Customer, .side = "C", .fc = 80});
    allocate({.code = 3, .no = 603, .serial = 1, .itemCode = 1, .itemNo = 601, .itemSerial = 999, .applied = 80, .appliedFc = 80});
    allocate(receiptAgainstInvoice(50));
    expectItem(1, 601, 999, 0, "Y");

    run("DELETE FROM BILLALLO WHERE TRAN_NO = 603");
    expectItem(1, 601, 999, 50, "N");
    // Needs no condition, as one allocation is left. The invoice goes to 100 - 30 = 70 and the
    // receipt to 150 - 30 = 120.
    run("UPDATE BILLALLO SET APPL_AMOUNT = 30, APPL_FC_AMOUNT = 30");
    expectItem(1, 601, 999, 70, "N");
    expectItem(3, 602, 1, 120, "N");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// The receipt is in base currency, the invoice in dollars. 370 at the allocation rate 3.7 settles
// 370 / 3.7 = 100 dollars, the whole invoice, although it was booked at 3.65 as 365. The 5 between
// the two rates must not stay on the item.
TEST_F(Allocations, AForeignItemIsSettledInItsOwnCurrencyAtTheAllocationRate)
{
    head({.code = 1, .no = 604, .account = Customer, .fc = 100, .rate = 3.65, .date = "2024-02-01"});
    line({.code = 1, .no = 604, .serial = 1, .account = Sales, .fc = 100});
    head({.code = 3, .no = 605, .account = Bank, .fc = 370, .date = "2024-02-20"});
    line({.code = 3, .no = 605, .serial = 1, .account = Customer, .side = "C", .fc = 370});
    allocate({.code = 3, .no = 605, .serial = 1, .itemCode = 1, .itemNo = 604, .itemSerial = 999, .applied = 370,
              .appliedFc = 370, .factor = 3.7});

    const std::optional<OpenItem> invoice = item(1, 604, 999);
    ASSERT_TRUE(invoice);
    EXPECT_DOUBLE_EQ(invoice->amount, 365);
    EXPECT_DOUBLE_EQ(invoice->balance, 0) << "not -5";
    EXPECT_DOUBLE_EQ(invoice->fcBalance, 0);
    EXPECT_EQ(invoice->date, QDateTime(QDate(2024, 2, 20), QTime(0, 0))) << "the allocating voucher's date";
    expectItem(3, 605, 1, 0, "Y");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Each unusable account or rate is tried in a new allocation and in a change to an existing one.
// Both must be refused and leave the items at 100 - 40 = 60 and 150 - 40 = 110, the state after
// the first, valid allocation.
TEST_F(Allocations, AllocationsThatCannotSettleAreRefusedAndThoseOfCancelledVouchersSettleNothing)
{
    struct Case
    {
        const char* what;
        QVariant account;
        QVariant factor;
    };
    allocate(receiptAgainstInvoice(40));
    for (const Case& c : std::vector<Case>{{"without an account", QVariant(), 1.0}, {"at a rate of nil", Customer, 0.0},
                                           {"at a rate below nil", Customer, -3.7}, {"without a rate", Customer, QVariant()}}) {
        SCOPED_TRACE(c.what);
        // The direction is turned round, invoice against receipt, so that this row differs from
        // the stored allocation and a refusal can't come from writing the same row twice.
        Allocation a = receiptAgainstInvoice(30);
        a.code = 1;
        a.no = 601;
        a.serial = 999;
        a.itemCode = 3;
        a.itemNo = 602;
        a.itemSerial = 1;
        a.account = c.account;
        a.factor = c.factor;
        EXPECT_THROW(allocate(a), platform::db::DbError);
        // Without a condition this reaches the one allocation that is stored. Were it accepted,
        // the 40 already settled would hang on a row without a usable account or rate.
        EXPECT_THROW(run("UPDATE BILLALLO SET AC_CODE = ?, CONV_FACTOR = ?", {c.account, c.factor}), platform::db::DbError);
        expectItem(1, 601, 999, 60, "N");
        expectItem(3, 602, 1, 110, "N");
    }
    // Cancelling the allocating voucher gives the invoice its 40 back, from 60 to 100, without the
    // test deleting the allocation itself.
    cancel(3, 602);
    expectItem(1, 601, 999, 100, "N");
    EXPECT_FALSE(item(3, 602, 1)) << "a cancelled voucher has no open items";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// The line grows from 150 to 170 less 5, a net 165. That is 15 more, so the open 110 becomes 125
// and the 40 already applied stays applied. The header is set to 165 to keep the voucher in
// balance.
TEST_F(Allocations, ChangingAnAllocatedLineMovesItsItemByTheChangeOfItsNetAmount)
{
    allocate(receiptAgainstInvoice(40));
    run("UPDATE TRANDET SET FC_AMOUNT = 170, AMOUNT = 170, DISC_FC_AMOUNT = 5 WHERE TRAN_NO = 602");
    run("UPDATE TRANHEAD SET FC_AMOUNT = 165, AMOUNT = 165 WHERE TRAN_NO = 602");
    const std::optional<OpenItem> receipt = item(3, 602, 1);
    ASSERT_TRUE(receipt);
    EXPECT_DOUBLE_EQ(receipt->amount, 165);
    EXPECT_DOUBLE_EQ(receipt->balance, 125);
    EXPECT_DOUBLE_EQ(receipt->fcBalance, 125);

    // Moving the line to an account without open items must remove the item, even though an
    // allocation still refers to that line.
    run("UPDATE TRANDET SET AC_CODE = ? WHERE TRAN_NO = 602", {Sales});
    EXPECT_FALSE(item(3, 602, 1)) << "an account kept without open items";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Writing a party keeps its row in ACMASTER in step. The test spoils several columns of that row
// behind the party's back and expects the next write of the party to restore them.
TEST_F(PostingTriggers, APartyKeepsItsAccountRowBillWiseAndActive)
{
    run("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, PREFIX) VALUES ('12010009', 'NEW PARTY', '1201', 'NP')");
    run("UPDATE ACMASTER SET ACTIVEACC = 0, TAX_CODE = 'VAT5', CURRENCY_CODE = 'USD', ACNO = '7', BILL_ALLOCATION = 'N' "
        "WHERE AC_CODE = '12010009'");
    struct Case
    {
        const char* what;
        QString sql;
        QString name;
    };
    // The first write assigns the name to itself: the party doesn't change, yet the update fires
    // the trigger and must repair the account row. The second also carries a new name across.
    for (const Case& c : std::vector<Case>{
             {"inserted", "UPDATE PARTYMAS SET AC_NAME = AC_NAME WHERE AC_CODE = '12010009'", "NEW PARTY"},
             {"renamed", "UPDATE PARTYMAS SET AC_NAME = 'RENAMED' WHERE AC_CODE = '12010009'", "RENAMED"}}) {
        SCOPED_TRACE(c.what);
        run(c.sql);
        QSqlQuery account = platform::db::execute(
            db_, "SELECT AC_NAME, PARENT_CODE, PREFIX, BILL_ALLOCATION, MAX_LIMIT, ACNO, ACTIVEACC, TAX_CODE, "
                 "CURRENCY_CODE, MODIFIEDON FROM ACMASTER WHERE AC_CODE = '12010009'");
        ASSERT_TRUE(account.next());
        EXPECT_EQ(account.value(0).toString(), c.name);
        EXPECT_EQ(account.value(1).toString(), "1201");
        EXPECT_EQ(account.value(2).toString(), "NP");
        EXPECT_EQ(account.value(3).toString(), "Y");
        EXPECT_EQ(account.value(4).toString(), "N");
        EXPECT_EQ(account.value(5).toString(), "");
        EXPECT_EQ(account.value(6).toInt(), 1);
        EXPECT_EQ(account.value(7).toString(), "");
        EXPECT_EQ(account.value(8).toString(), "");
        // The trigger stamps the row with the time of the write, which can't be known exactly, so
        // a minute either way is allowed.
        EXPECT_LE(qAbs(account.value(9).toDateTime().secsTo(QDateTime::currentDateTime())), 60);
        // Spoils the row again, otherwise the second case would pass on what the first one had
        // restored.
        run("UPDATE ACMASTER SET ACTIVEACC = 0, TAX_CODE = 'VAT5', CURRENCY_CODE = 'USD' WHERE AC_CODE = '12010009'");
    }
}

TEST_F(PostingTriggers, LogRowsAndFilesTakeTheirKeysFromTheDatabase)
{
    run("EXECUTE PROCEDURE UPDATETRANSLOG(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {"AC", 1, 601, "Insert", 7, QDate(2024, 2, 10), QVariant(), Customer, QVariant(), 105.0, 0.0, 105.0, 0.0, "DBA",
         "Opening"});
    // The row asks for key 5 and a date in 2001. The trigger replaces both, so the key follows the
    // procedure's row and the date is the current time.
    run("INSERT INTO TRANSLOG (SLKEY, TRAN_DATE, REMARKS) VALUES (5, '2001-01-01', 'second')");
    QSqlQuery log = platform::db::execute(db_, "SELECT SLKEY, TRAN_DATE, REMARKS, HAC_CODE, NET_AMOUNT FROM TRANSLOG ORDER BY SLKEY");
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 2123) << "one above the first value drawn from 2121";
    EXPECT_EQ(log.value(2).toString(), "Opening");
    EXPECT_EQ(log.value(3).toString(), Customer);
    EXPECT_DOUBLE_EQ(log.value(4).toDouble(), 105);
    ASSERT_TRUE(log.next());
    EXPECT_EQ(log.value(0).toInt(), 2124);
    EXPECT_LE(qAbs(log.value(1).toDateTime().secsTo(QDateTime::currentDateTime())), 60) << "not the writer's time";

    // Unlike the log, these tables keep a key that the writer supplies: b.txt stays at 50, while
    // a.txt, written without one, gets the first number, 1. The first number of XLTEMPLATE is 11.
    run("INSERT INTO TEXTFILE_DATA (FILE_NAME) VALUES ('a.txt')");
    run("INSERT INTO TEXTFILE_DATA (ID, FILE_NAME) VALUES (50, 'b.txt')");
    run("INSERT INTO XLTEMPLATE (XLFILENAME) VALUES ('a.xlsx')");
    EXPECT_EQ(value("SELECT ID FROM TEXTFILE_DATA WHERE FILE_NAME = 'a.txt'").toInt(), 1);
    EXPECT_EQ(value("SELECT ID FROM TEXTFILE_DATA WHERE FILE_NAME = 'b.txt'").toInt(), 50);
    EXPECT_EQ(value("SELECT ID FROM XLTEMPLATE").toInt(), 11);
}

TEST_F(PostingTriggers, ATransactionWithPostingSwitchedOffWritesVouchersWithoutPostingThem)
{
    {
        // Groups the switch and all four writes into one transaction. The switch lives in
        // Firebird's USER_TRANSACTION context, which ends with the transaction, so writes made
        // outside it would post as usual.
        platform::db::Transaction save(db_);
        value("SELECT RDB$SET_CONTEXT('USER_TRANSACTION', 'POSTING_TRIGGERS_OFF', 'Y') FROM RDB$DATABASE");
        head({.code = 0, .no = 701, .account = Customer, .fc = 800});
        head({.code = 3, .no = 702, .account = Bank, .fc = 50});
        line({.code = 3, .no = 702, .serial = 1, .account = Customer, .side = "C", .fc = 50});
        // Refers to the item the opening header would have had. No such item exists while posting
        // is off, and the allocation must still be stored, because the rebuild needs it later.
        allocate({.code = 3, .no = 702, .serial = 1, .itemCode = 0, .itemNo = 701, .itemSerial = 1, .applied = 50,
                  .appliedFc = 50});
        save.commit();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM ACBALANCE").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC").toInt(), 0);

    head({.code = 1, .no = 703, .account = Customer, .fc = 10});
    line({.code = 1, .no = 703, .serial = 1, .account = Sales, .fc = 10});
    // Exactly 10 also shows that nothing of the earlier vouchers is made up for here: the
    // receipt's 50 is still absent from the balance.
    EXPECT_DOUBLE_EQ(current(Customer), 10) << "the next transaction posts again";

    // The rebuild works from the stored vouchers and allocations: the opening 800 less the 50
    // applied gives 750.
    rebuild("Y"); // what the writer without posting leaves to the rebuild
    EXPECT_DOUBLE_EQ(item(0, 701, 1)->balance, 750);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Reads the Firebird system tables, so that a trigger that was renamed, left inactive or bound to
// another event is found even if no other test relies on it.
TEST_F(PostingTriggers, TheObjectsExistUnderTheirNamesEventsAndPositions)
{
    struct Trigger
    {
        const char* name;
        const char* table;
        int type; // RDB$TRIGGER_TYPE
    };
    enum { BeforeInsert = 1, BeforeUpdate = 3, BeforeDelete = 5, BeforeInsertOrUpdate = 17, AfterInsertOrUpdate = 18 };
    // The event can't be read off the name: TRIG_UNALLOC_UPDATE and TRIG_PARTYMAS_UPDATE also fire
    // on insert. Before or after matters too, since a before trigger can still change the row
    // being written.
    const std::vector<Trigger> triggers = {
        {"TRIG_TRANHEAD_INSERT", "TRANHEAD", BeforeInsert}, {"TRIG_TRANHEAD_UPDATE", "TRANHEAD", BeforeUpdate},
        {"TRIG_TRANHEAD_DELETE", "TRANHEAD", BeforeDelete}, {"TRIG_TRANDET_INSERT", "TRANDET", BeforeInsert},
        {"TRIG_TRANDET_UPDATE", "TRANDET", BeforeUpdate},   {"TRIG_TRANDET_DELETE", "TRANDET", BeforeDelete},
        {"TRIG_BILLALLO_INSERT", "BILLALLO", BeforeInsert}, {"TRIG_BILLALLO_UPDATE", "BILLALLO", BeforeUpdate},
        {"TRIG_BILLALLO_DELETE", "BILLALLO", BeforeDelete}, {"TRIG_UNALLOC_UPDATE", "UNALLOC", BeforeInsertOrUpdate},
        {"TRIG_PARTYMAS_UPDATE", "PARTYMAS", AfterInsertOrUpdate}, {"TRANSLOG_INS", "TRANSLOG", BeforeInsert},
        {"TEXTFILE_DATA_BI", "TEXTFILE_DATA", BeforeInsert},  {"XLTEMPLATE_BI", "XLTEMPLATE", BeforeInsert},
        {"TRIG_SEAHDR", "S_SEAHDR", AfterInsertOrUpdate},   {"TRIG_AIRHDR", "S_AIRHDR", AfterInsertOrUpdate},
        {"TRIG_MISCHDR", "S_MISCHDR", AfterInsertOrUpdate}};
    for (const Trigger& t : triggers) {
        SCOPED_TRACE(t.name);
        // System names are padded with blanks, hence the TRIM. An inactive flag of null counts as
        // active and is read as 0.
        QSqlQuery found = platform::db::execute(
            db_, "SELECT TRIM(RDB$RELATION_NAME), RDB$TRIGGER_TYPE, RDB$TRIGGER_SEQUENCE, COALESCE(RDB$TRIGGER_INACTIVE, 0) "
                 "FROM RDB$TRIGGERS WHERE RDB$TRIGGER_NAME = ?",
            {t.name});
        ASSERT_TRUE(found.next());
        EXPECT_EQ(found.value(0).toString(), t.table);
        EXPECT_EQ(found.value(1).toInt(), t.type);
        EXPECT_EQ(found.value(2).toInt(), 0);
        EXPECT_EQ(found.value(3).toInt(), 0);
    }
    for (const char* procedure : {"PROC_ACBALANCE_UPDATE", "REINDEX", "REINDEX3", "UPDATETRANSLOG", "PROC_BALANCELIST",
                                  "PROC_ACAGEING", "PROC_FIX_ALLOC", "PROC_BILLALLOC_FIX", "PROC_JOBLIST",
                                  "PROC_SP_INV_RECALC", "PROC_UPDATE_ACCRUED", "PROC_UPDATE_ACRUED_BYINVOICE"})
        EXPECT_EQ(value("SELECT COUNT(*) FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = ?", {procedure}).toInt(), 1)
            << procedure;
}

} // namespace
} // namespace company::tests
