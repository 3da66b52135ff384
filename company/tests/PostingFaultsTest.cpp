// Faults that fixtures written against the posting rules found, one case each: vouchers that
// became active without posting or were taken off twice, amounts posted at a rate of nil,
// allocations that settle nothing, foreign balances kept to four decimals, an upgrade that failed
// for want of a store, and discounts that went missing in the ledger view.
#include "company/CarriedUpgrades.h"
#include "company/UpgradeStore.h"
#include "company/Upgrades.h"
#include "company/tests/PostingFixture.h"

#include "app/shared/AppVersion.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "testkit/TestCredentials.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>

namespace company::tests {
namespace {

// Declared ahead because the two types need each other: Fault holds a function taking a
// PostingFaults&, and PostingFaults derives from WithParamInterface<Fault>.
class PostingFaults;

// The name becomes the last part of the test's name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct Fault
{
    const char* name;
    std::function<void(PostingFaults&)> check;
};

// googletest finds this by the namespace of its argument, so it must stay beside Fault; without it
// a failure would print the bytes of the struct.
void PrintTo(const Fault& fault, std::ostream* os)
{
    *os << fault.name;
}

class PostingFaults : public PostingFixture, public ::testing::WithParamInterface<Fault>
{
public:
    // Static because the suite is instantiated before any fixture object exists. As a member it
    // also lets the lambdas reach the protected helpers and fields through their PostingFaults&.
    static std::vector<Fault> faults();

protected:
    // An invoice of the customer and its sales line.
    void invoice(int no, double fc, double rate = 1, const QVariant& status = QStringLiteral("A"))
    {
        // The header goes in first because line() reads the rate from it. Head defaults to debit
        // and Line to credit, so the two sides balance.
        head({.code = 1, .no = no, .account = Customer, .fc = fc, .rate = rate, .status = status});
        line({.code = 1, .no = no, .serial = 1, .account = Sales, .fc = fc});
    }

    // The message is matched as well as the exception, so that a statement refused for another
    // reason, such as a broken constraint, does not pass as the refusal under test.
    void expectRefused(const QString& sql, const QString& why, const QVariantList& params = {})
    {
        try {
            run(sql, params);
            ADD_FAILURE() << "accepted: " << sql.toStdString();
        } catch (const platform::db::DbError& error) {
            EXPECT_TRUE(error.message().contains(why)) << error.message().toStdString();
        }
    }
};

std::vector<Fault> PostingFaults::faults()
{
    return {
        {"AHeaderWrittenWithoutAStatusPostsOnceMadeActive",
         [](PostingFaults& t) {
             t.invoice(1, 100, 1, QVariant());
             // Tests that there is no ACBALANCE row at all, which is stricter than a balance of
             // nil; current() would give 0 for both.
             EXPECT_FALSE(t.balance(Customer));
             t.run("UPDATE TRANHEAD SET TRAN_STATUS = 'A' WHERE TRAN_NO = 1");
             EXPECT_DOUBLE_EQ(t.current(Customer), 100);
             EXPECT_DOUBLE_EQ(t.current(Sales), -100);
             // The header's own open item is kept under serial 999, apart from the line's serial
             // 1. The assertion ends the case before an empty optional could be dereferenced.
             ASSERT_TRUE(t.item(1, 1, 999));
             EXPECT_DOUBLE_EQ(t.item(1, 1, 999)->balance, 100);
         }},
        {"ACancelledVoucherCannotBeMadeActiveAgainSoItIsTakenOffOnce",
         [](PostingFaults& t) {
             t.invoice(2, 100);
             t.cancel(1, 2);
             t.expectRefused("UPDATE TRANHEAD SET TRAN_STATUS = 'A' WHERE TRAN_NO = 2", "cannot be made active again");
             // Cancelling again writes 'C' over 'C'. If that took the voucher off a second time,
             // the customer would stand at -100 instead of 0.
             t.cancel(1, 2);
             EXPECT_EQ(t.current(Customer), 0);
             EXPECT_EQ(t.current(Sales), 0);
         }},
        {"AmountsWithoutARateAreRefusedByTheTriggersAndTheInvoiceProcedures",
         [](PostingFaults& t) {
             const QString why = "no exchange rate";
             // Nil and null are tried separately. The statement is written out because Head::rate
             // is a double and cannot carry a null. Neither insert succeeds, so number 3 is still
             // free for the invoice that follows.
             for (const QVariant& rate : {QVariant(0.0), QVariant()})
                 t.expectRefused("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, AC_CODE, CONV_RATE, FC_AMOUNT, "
                                 "DR_CR, TRAN_STATUS) VALUES (1, 3, 1, ?, ?, 100, 'D', 'A')",
                                 why, {Customer, rate});
             t.invoice(3, 100, 3.65);
             // The same rule on the update path: a voucher accepted at 3.65 may not lose its rate
             // afterwards.
             t.expectRefused("UPDATE TRANHEAD SET CONV_RATE = 0 WHERE TRAN_NO = 3", why);
             // A shipping invoice's voucher without a rate yet: nothing to convert, so it is written.
             t.head({.code = 1, .no = 4, .account = Customer, .fc = 0, .rate = 0});
             // The header was accepted only because its amount is nil; a line of 5 would need
             // converting, so it must be refused.
             t.expectRefused("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT) "
                             "VALUES (1, 4, 1, ?, 'C', 5)",
                             why, {Sales});
             // Rows for the two invoice procedures: a job, a charge and an invoice tied to voucher
             // 4, with EXCH_RATE 0 and a charge of 100, so there is an amount to convert and no
             // rate for it.
             t.run("INSERT INTO S_SETUP (COS_POSTING, ACR_AC_CODE) VALUES ('Y', ?)", {Bank});
             t.run("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, AC_CODE, COSAC_CODE) VALUES (1, 'SI', 1, ?, ?)",
                   {Sales, TaxOutput});
             t.run("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (1, 'FREIGHT')");
             t.run("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, FIN_YR_CODE) VALUES (1, 'SI-001', 'SI', 1)");
             t.run("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT) VALUES (1, 1, 1, 1, 30)");
             t.run("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, TRAN_CODE, TRAN_NO, FIN_YR_CODE, JOB_TYPE, JOB_NO, HOUSE_KEY, "
                   "CURR_CODE, EXCH_RATE, TRAN_STATUS) VALUES (1, 4, 1, 4, 1, 'SI', 'SI-001', 1, 'USD', 0, 'A')");
             t.run("INSERT INTO S_INVDET (INV_KEY, SL_KEY, TOTAL, CHARGEKEY) VALUES (1, 1, 100, 1)");
             t.expectRefused("EXECUTE PROCEDURE PROC_SP_INV_RECALC(1, 1, 4)", why);
             t.expectRefused("EXECUTE PROCEDURE PROC_UPDATE_ACRUED_BYINVOICE(4)", why);
             // Covers the line refused by the trigger and both procedures: none of them may leave
             // a line behind on voucher 4.
             EXPECT_EQ(t.value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = 4").toInt(), 0);
         }},
        {"AnAllocationWithoutAnAccountOrARateIsRefused",
         [](PostingFaults& t) {
             // Both vouchers are in order and could settle each other, which leaves the
             // allocation's own values as the reason for a refusal.
             t.invoice(5, 100);
             t.head({.code = 3, .no = 6, .account = Bank, .fc = 100});
             t.line({.code = 3, .no = 6, .serial = 1, .account = Customer, .side = "C", .fc = 100});
             // Each pair spoils one value and keeps the other good: no account, a factor of nil,
             // then a null factor.
             for (const auto& [account, factor] : std::vector<std::pair<QVariant, QVariant>>{
                      {QVariant(), 1.0}, {Customer, 0.0}, {Customer, QVariant()}})
                 EXPECT_THROW(t.allocate({.code = 3, .no = 6, .serial = 1, .itemCode = 1, .itemNo = 5, .itemSerial = 999,
                                          .account = account, .applied = 40, .appliedFc = 40, .factor = factor}),
                              platform::db::DbError);
             EXPECT_EQ(t.value("SELECT COUNT(*) FROM BILLALLO").toInt(), 0);
         }},
        {"AForeignBalanceIsRoundedToTheDecimalsOfItsOwnCurrency",
         [](PostingFaults& t) {
             // A currency of three decimals, to set against the dollar's two; the fixture itself
             // has only currencies of two.
             t.run("INSERT INTO CURRENCY (CURRENCY_CODE, CONV_FACTOR, DECIMALS) VALUES ('KWD', 12, 3)");
             struct Case
             {
                 int no;
                 QString currency;
                 double balanceFc; // 100 less 200.00 at 3.70
             };
             // The invoice is 100 at 3.65, or 365.00 in base currency. Taking off 200.00 leaves
             // 165.00. In foreign currency 200 / 3.7 is 54.054..., which leaves 45.94594...: 45.95
             // for USD and 45.946 for KWD.
             for (const Case& c : std::vector<Case>{{7, "USD", 45.95}, {8, "KWD", 45.946}}) {
                 SCOPED_TRACE(c.currency.toStdString());
                 t.invoice(c.no, 100, 3.65);
                 // head() picks only AED or USD from the rate, so the currency is set afterwards.
                 t.run("UPDATE TRANHEAD SET CURRENCY_CODE = ? WHERE TRAN_NO = ?", {c.currency, c.no});
                 // Adding 10 keeps the settling vouchers, 17 and 18, clear of the invoices, 7 and
                 // 8. At the default rate of 1 this one is in base currency.
                 t.head({.code = 3, .no = c.no + 10, .account = Bank, .fc = 200});
                 t.line({.code = 3, .no = c.no + 10, .serial = 1, .account = Customer, .side = "C", .fc = 200});
                 t.allocate({.code = 3, .no = c.no + 10, .serial = 1, .itemCode = 1, .itemNo = c.no, .itemSerial = 999,
                             .applied = 200, .appliedFc = 200, .factor = 3.7});
                 // The allocation, the rebuild and the allocation fix each get the same check, so
                 // a path that rounds differently from the others shows up by its label.
                 const auto expectBalances = [&](const char* after) {
                     EXPECT_DOUBLE_EQ(t.item(1, c.no, 999)->balance, 165) << after;
                     EXPECT_DOUBLE_EQ(t.item(1, c.no, 999)->fcBalance, c.balanceFc) << after;
                 };
                 expectBalances("allocated");
                 t.rebuild("Y");
                 expectBalances("rebuilt");
                 t.run("EXECUTE PROCEDURE PROC_BILLALLOC_FIX(?, ?)", {Customer, QDate(2024, 12, 31)});
                 expectBalances("allocations fixed");
             }
         }},
        {"WithoutAnUpgradeStoreTheCarriedScriptsBringTheDatabaseUp",
         [](PostingFaults& t) {
             // The folder starts empty, so there is no upgrade store in it until the case writes
             // one.
             QTemporaryDir updates;
             UpgradeRequest request;
             request.database = {platform::db::DatabaseName::embedded(t.company_.path()), testkit::testCredentials()};
             request.updatesFolder = updates.path();
             request.appVersion = QString::number(UpdateVersionNumber(GetAppVersion()));
             request.edition = QStringLiteral("ZENTUS");
             request.carried = carriedUpgradeScripts();

             // A store that is there must still verify.
             QFile junk(QDir(updates.path()).filePath(QLatin1String(UpgradeStoreFileName)));
             ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
             junk.write("not a store");
             junk.close();
             t.company_.release();
             EXPECT_FALSE(UpgradeCompanyDatabase(request).succeeded());
             EXPECT_EQ(GetUpdateVersion(t.company_.connection()), "5000");

             // Only the junk file has changed since the failed attempt. The same request must now
             // succeed on the carried scripts and bring the version to the application's.
             ASSERT_TRUE(junk.remove());
             t.company_.release();
             const UpgradeOutcome outcome = UpgradeCompanyDatabase(request);
             EXPECT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
             EXPECT_EQ(GetUpdateVersion(t.company_.connection()), request.appVersion);
         }},
        {"AMissingDiscountCountsAsNoneInTheLedgerView",
         [](PostingFaults& t) {
             t.invoice(9, 100);
             // The nulls need an update because head() and line() always write a number for the
             // discounts, 0 by default.
             t.run("UPDATE TRANHEAD SET DISC_FC_AMOUNT = NULL, DISC_AMOUNT = NULL WHERE TRAN_NO = 9");
             t.run("UPDATE TRANDET SET DISC_FC_AMOUNT = NULL, DISC_AMOUNT = NULL WHERE TRAN_NO = 9");
             // In SQL a null operand makes the whole result null, so a discount not turned into 0
             // would spoil the net amount too. The net is compared without its sign, as header and
             // line lie on opposite sides.
             for (QSqlQuery q = platform::db::execute(t.db_, "SELECT SERIAL_NO, DISC_AMOUNT, NET_AMOUNT FROM VI_LEDGER "
                                                             "WHERE TRAN_NO = 9");
                  q.next();) {
                 EXPECT_FALSE(q.value(1).isNull()) << q.value(0).toInt();
                 EXPECT_EQ(q.value(1).toDouble(), 0);
                 EXPECT_EQ(std::abs(q.value(2).toDouble()), 100);
             }
             // The loop above would pass on an empty result; the count makes sure that both the
             // header and its line were seen.
             EXPECT_EQ(t.value("SELECT COUNT(*) FROM VI_LEDGER WHERE TRAN_NO = 9").toInt(), 2);
         }},
    };
}

// Each case runs on a fixture, and so a company database, of its own; voucher numbers need not
// differ between cases. A failed ASSERT leaves only the lambda, so the ledger is still checked
// afterwards.
TEST_P(PostingFaults, AreMended)
{
    GetParam().check(*this);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Names each test after its fault instead of its index, so a case can be picked by filter and
// keeps its name when others are added before it.
INSTANTIATE_TEST_SUITE_P(Found, PostingFaults, ::testing::ValuesIn(PostingFaults::faults()),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

} // namespace
} // namespace company::tests
