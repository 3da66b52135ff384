// Random invoices and receipts in two currencies, allocated, changed and removed through the
// working set of either screen and UpdateBillAllocation, while another workstation now and then
// allocates one of the same bills and holds it as the save runs. After every save: each open item's
// balance is its amount less what its allocations settle (nothing settles more than an item holds,
// no balance is below 0), and the ledger check holds.
#include "AllocationFixture.h"

#include "accounts/vouchers/BillAllocation.h"
#include "app/base/Exceptions.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <chrono>
#include <future>
#include <map>
#include <random>
#include <thread>
#include <tuple>

namespace {

using allocation::Screen;
// The final check asks for more than a third of these steps to save, so 45 needs at least 16 saved
// steps.
constexpr int Steps = 45;
constexpr int Receipts = 5;
constexpr int RivalReceipt = 90;  // the other workstation allocates from receipts 90 and up

class AllocationPropertyTest : public AllocationFixture
{
protected:
    // The fixed seed repeats the same draws on each run with one standard library. The moves can
    // still differ between runs, because the ranges drawn from depend on the rows and bills left
    // by the race.
    std::mt19937 random_{20261218};

    // Both ends are included, and low must not exceed high, so callers check for empty rows and
    // bills before drawing an index.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    // A quarter of the draws come from the awkward list, and the rest are whole hundredths from
    // 0.01 to 900.00.
    double amount()
    {
        static const double awkward[] = {10.01, 10.05, 0.01, 999.99, 104.5};
        return chance(25) ? awkward[between(0, 4)] : between(1, 90000) / 100.0;
    }

    void writeVouchers()
    {
        for (int no = 1; no <= 8; ++no) {
            const bool usd = chance(40);
            // USD invoices carry one of two entry rates while USD receipts use only 3.6725, so a
            // receipt meets bills of its own currency both at its own rate and at another.
            invoice(no, amount(), usd ? Usd : QStringLiteral("AED"), usd ? (chance(50) ? 3.6725 : 3.65) : 1,
                    QDate(2024, 2, no));
        }
        for (int no = 1; no <= Receipts; ++no) {
            const bool usd = chance(30);
            receipt(100 + no, amount() * 2, usd ? Usd : QStringLiteral("AED"), usd ? 3.6725 : 1, QDate(2024, 3, no));
        }
        // Receipts 90 to 93 are never opened in a working set here, so what the rival allocates
        // can be told from the users' work by TRAN_NO below or above 100.
        for (int no = RivalReceipt; no < RivalReceipt + 4; ++no)
            receipt(no, 5000, QStringLiteral("AED"), 1, QDate(2024, 3, 20));
    }

    // A few random moves of the user on the working set; refusals leave the row as it was.
    void workOn(TAllocationWorkingSet& set)
    {
        platform::db::ClientDataSet& rows = set.cdsUnalloc;
        // With no rows the draw of a record number would be between 1 and 0, which the
        // distribution does not allow.
        if (rows.IsEmpty())
            return;
        for (int move = between(1, 4); move > 0; --move) {
            rows.SetRecNo(between(1, rows.RecordCount()));
            try {
                switch (between(0, 6)) {
                case 0: case 1:
                    set.AllocButtonClick();
                    break;
                case 2: {
                    rows.Edit();
                    const double balance = rows.FieldByName("BAL_FC_AMOUNT").AsFloat();
                    // The balance is in the bill's currency but the applied amount is in the
                    // receipt's. For an AED bill of 50.00 and an AED receipt the draw reaches
                    // 60.00 and must be refused; for a USD bill the same figure is far below what
                    // the bill holds.
                    rows.FieldByName("APPLIED_FC_AMOUNT").SetValue(RoundN(2, balance * between(1, 120) / 100.0));
                    rows.Post();
                    break;
                }
                case 3:
                    set.ClearRowAllocation();
                    break;
                case 4:
                    set.AutoAllocate();
                    break;
                case 5:
                    // Clearing everything is kept rare, about 4 moves in 100, so that most working
                    // sets still have something to save.
                    if (chance(30))
                        set.ClearAllAllocations();
                    break;
                default:
                    rows.Edit();
                    rows.FieldByName("CURRENT_RATE").SetValue(chance(50) ? 3.7 : 3.6);
                    rows.Post();
                }
            } catch (const EZnException&) {
                // The refusal can come from SetValue or from Post, with the row still being
                // edited. Cancelling drops the typed value and lets the next move start from a row
                // in browse state.
                if (rows.State() != platform::db::DataSetState::Browse)
                    rows.Cancel();
            }
        }
    }

    // The bills the working set is about to change, for the other workstation to take one of.
    static std::vector<int> changedInvoices(TAllocationWorkingSet& set)
    {
        std::vector<int> invoices;
        // Walking cdsClone moves its cursor and leaves it at the end. Only invoices are collected,
        // because the rival allocates against code 1 items.
        for (set.cdsClone.First(); !set.cdsClone.Eof(); set.cdsClone.Next())
            if (set.cdsClone.FieldByName("data_modified").AsString() == "Y" &&
                set.cdsClone.FieldByName("TRAN_CODE").AsInteger() == 1)
                invoices.push_back(set.cdsClone.FieldByName("TRAN_NO").AsInteger());
        return invoices;
    }

    // Every open item against what its allocations settle, computed here from BILLALLO alone.
    void expectBalancesFollowTheAllocations(int step)
    {
        std::map<std::tuple<int, int, int>, std::pair<double, double>> settled;  // base, own currency
        for (QSqlQuery q = platform::db::execute(
                 db(), "SELECT B.TRAN_CODE, B.TRAN_NO, B.SERIAL_NO, B.ALLOC_TRAN_CODE, B.ALLOC_TRAN_NO, "
                       "B.ALLOC_SERIAL_NO, B.APPL_AMOUNT, B.APPL_FC_AMOUNT, B.CONV_FACTOR, H.CONV_RATE FROM BILLALLO B "
                       "JOIN TRANHEAD H ON H.TRAN_CODE = B.TRAN_CODE AND H.TRAN_NO = B.TRAN_NO "
                       "WHERE H.TRAN_STATUS = 'A'");
             q.next();) {
            const double applied = q.value(6).toDouble(), appliedFc = q.value(7).toDouble();
            // One BILLALLO row settles two open items: the allocating one here and the allocated
            // one below. References into a std::map stay valid when the second lookup inserts a
            // key.
            auto& allocating = settled[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}];
            allocating.first += applied;
            allocating.second += appliedFc;
            auto& item = settled[{q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()}];
            item.first += applied;
            // The applied amount is in the allocating voucher's currency, so it goes to base at
            // that voucher's rate and then to the item's currency by the allocation's factor: 370
            // AED at rate 1 with factor 3.7 settles 100.0000 USD.
            item.second += RoundN(4, appliedFc * q.value(9).toDouble() / q.value(8).toDouble());
        }
        for (QSqlQuery q = platform::db::execute(
                 db(), "SELECT U.TRAN_CODE, U.TRAN_NO, U.SERIAL_NO, U.AMOUNT, U.FC_AMOUNT, U.BAL_AMOUNT, "
                       "U.BAL_FC_AMOUNT, C.DECIMALS FROM UNALLOC U JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE "
                       "AND H.TRAN_NO = U.TRAN_NO JOIN CURRENCY C ON C.CURRENCY_CODE = H.CURRENCY_CODE");
             q.next();) {
            const auto key = std::tuple{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
            // An item nobody allocated gets a pair of zeros here, so its balance has to equal its
            // full amount.
            const auto [base, own] = settled[key];
            const double leftFc = RoundN(q.value(7).toInt(), q.value(4).toDouble() - own);
            // The base side may be settled for more than its amount when the allocation rate is
            // above the entry rate: 100 USD entered at 3.65 is 365.00, settled at 3.70 it is
            // 370.00, and the -5.00 left counts as 0. The own-currency side is not clamped, so
            // settling too much shows there.
            const double left = std::clamp(RoundN(2, q.value(3).toDouble() - base), 0.0, q.value(3).toDouble());
            const QString item = QStringLiteral("step %1 item %2/%3/%4").arg(step).arg(std::get<0>(key)).arg(
                std::get<1>(key)).arg(std::get<2>(key));
            EXPECT_GE(leftFc, 0) << item.toStdString() << " settled beyond its amount";
            EXPECT_NEAR(q.value(6).toDouble(), leftFc, 1e-9) << item.toStdString();
            EXPECT_NEAR(q.value(5).toDouble(), left, 1e-9) << item.toStdString();
        }
    }
};

// The order within a step matters: the working set is loaded and changed first, then the rival
// takes one of its bills, so the save meets balances that changed after loading. The balances are
// checked after refused saves too, since a refusal must leave nothing behind.
TEST_F(AllocationPropertyTest, BalancesAlwaysFollowTheAllocationsWhileTwoWorkstationsAllocate)
{
    writeVouchers();
    const platform::db::ConnectionSettings settings{platform::db::DatabaseName::embedded(db().databaseName()),
                                                    testkit::testCredentials()};
    int saved = 0, refused = 0, raced = 0;
    for (int step = 1; step <= Steps; ++step) {
        const int receiptNo = 100 + between(1, Receipts);
        auto set = workingSet(receiptNo, chance(50) ? Screen::Allocation : Screen::Receipt);
        workOn(*set);
        const std::vector<int> bills = changedInvoices(*set);
        std::thread rival;
        if (!bills.empty() && chance(40)) {
            ++raced;
            const int bill = bills[size_t(between(0, int(bills.size()) - 1))];
            const int rivalReceipt = RivalReceipt + between(0, 3);
            const double rate = value("SELECT CONV_RATE FROM TRANHEAD WHERE TRAN_CODE = 1 AND TRAN_NO = ?", {bill}).toDouble();
            // Up to 110 percent of the stored balance is tried: a bill with 200.00 left gets
            // between 20.00 and 220.00, so some rival allocations ask for more than the bill
            // holds.
            const double applied = RoundN(2, item(1, bill, 999).balance * between(10, 110) / 100.0);
            // A promise cannot be copied, so the lambda, which captures by value, shares it
            // through a pointer.
            auto holding = std::make_shared<std::promise<void>>();
            std::future<void> held = holding->get_future();
            rival = std::thread([=] {
                // A Qt database connection may be used only in the thread that created it, so the
                // rival opens its own to the same database.
                platform::db::ScopedConnection connection(settings, "other-workstation");
                bool signalled = false;
                try {
                    platform::db::Transaction save(connection.database());
                    // The rival's receipts are in AED at rate 1, so the base amount and the
                    // receipt's own amount are the same figure.
                    allocation::UpdateBillAllocation(connection.database(), 3, rivalReceipt, 1, 1, bill, 999, Customer,
                                                     Money::fromDouble(applied), Money::fromDouble(applied), "D", rate);
                    // Signalled after the allocation is written but before the commit, so the main
                    // thread's save starts while this transaction is still open.
                    holding->set_value();
                    signalled = true;
                    std::this_thread::sleep_for(std::chrono::milliseconds(150));
                    save.commit();
                } catch (...) {
                    // Refused (the bill no longer holds the amount): nothing of it stays.
                }
                // Without this a refused rival would leave held.wait() blocked for good, as the
                // main thread's own pointer keeps the promise alive. The flag prevents a second
                // set_value, which would throw out of the thread when the commit itself fails.
                if (!signalled)
                    holding->set_value();
            });
            held.wait();
        }
        const QString result = save(*set);
        // Joined before anything is checked, so the rival's commit or rollback is finished when
        // the balances are read.
        if (rival.joinable())
            rival.join();
        if (result.isEmpty())
            ++saved;
        else {
            ++refused;
            EXPECT_TRUE(result == allocation::ItemsChanged || result == allocation::InvalidBalance)
                << "step " << step << ": " << result.toStdString();
        }
        expectBalancesFollowTheAllocations(step);
        ASSERT_TRUE(testkit::ledgerIsConsistent(db())) << "step " << step;
    }
    // These minimums keep the test from passing on empty work, such as a run in which nearly every
    // save is refused or hardly any step is raced.
    EXPECT_GT(saved, Steps / 3);
    EXPECT_GT(raced, 3);
    EXPECT_GT(value("SELECT COUNT(*) FROM BILLALLO WHERE TRAN_NO > 100").toInt(), 5) << "the users' allocations";
    EXPECT_GT(value("SELECT COUNT(*) FROM BILLALLO WHERE TRAN_NO < 100").toInt(), 0) << "the other workstation's";
    RecordProperty("saved", saved);
    RecordProperty("refused", refused);
}

} // namespace
