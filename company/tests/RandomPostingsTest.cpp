// The invariant that ties the triggers to the rebuild: after any run of voucher and allocation
// writes the books are what the vouchers say. A few hundred writes of every kind that the screens
// make, and some the database refuses, picked at random from a fixed seed. Every voucher balances
// after each save, as the voucher screens keep it; foreign vouchers carry whole multiples of four
// units, so that each of their rows comes to whole cents at either dollar rate.
#include "company/tests/PostingFixture.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QDate>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace company::tests {
namespace {

// Keeps a small model of the vouchers in memory and sends every change of it to the database as
// well. step() draws one action by weight; the helpers change the model, write the rows and call
// balance() so that the voucher adds up again. Expected balances aren't calculated here: the model
// serves to choose valid writes, and at the end the database is compared with its own ledger.
class RandomPostings : public PostingFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    struct Row
    {
        QString account;
        QString side;
        double fc = 0;
        double discFc = 0;

        // Debits count above zero and credits below, net of the discount: a credit of 100 with a
        // discount of 5 is -95.
        double signedNet() const { return (side == "D" ? 1 : -1) * (fc - discFc); }
    };

    struct Voucher
    {
        int code = 0;
        int no = 0;
        bool foreign = false;
        double rate = 1;
        bool pending = false; // written without a status, made active later
        Row head{};
        std::map<int, Row> lines{};
        // Goes up and is not lowered when a line is deleted, so a serial is never given out twice
        // within a voucher.
        int lastSerial = 0;

        bool journal() const { return code == 5 || code == 7; }
        // Whether a rate of nil is refused: some row that posts has an amount.
        bool postsAmounts() const
        {
            // Rows that don't post are left out: journal headers and the lines of opening
            // vouchers. A voucher without a status doesn't post at all, so a nil rate is not
            // expected to be refused for it.
            bool any = !journal() && (head.fc != 0 || head.discFc != 0);
            for (const auto& [serial, line] : lines)
                any = any || (code != 0 && (line.fc != 0 || line.discFc != 0));
            return any && !pending;
        }
    };

    // The vector must not be empty, as size() - 1 would wrap round. The result points into the
    // vector, so a list written in the call itself has to be copied out within the same
    // expression, as account() and foreignRate() do.
    template <typename T>
    const T& pick(const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    // Foreign amounts run from 4 to 10000 in steps of four: 4 x 3.6725 = 14.69 and 4 x 3.65 =
    // 14.60. The base amounts of the lines then add up to that of the header with no cent lost to
    // rounding.
    double amount(const Voucher& v)
    {
        return v.foreign ? 4.0 * std::uniform_int_distribution<int>(1, 2500)(random_)
                         : std::uniform_int_distribution<int>(1, 99999)(random_) / 100.0;
    }
    // A quarter of the rows get a discount; a foreign one is 4, to stay on the step of four. It
    // can exceed a small amount, so nets below zero occur too: 0.30 less 0.50 is -0.20.
    double discount(const Voucher& v, double base) { return chance(0.25) ? (v.foreign ? 4 : base) : 0; }
    QString account() { return pick<QString>({Customer, Customer, Supplier, Sales, Bank, TaxOutput}); }
    QString side() { return chance(0.5) ? "D" : "C"; }
    double foreignRate() { return pick<double>({3.6725, 3.65}); }
    QString date() { return QDate(2024, 1, 1).addDays(std::uniform_int_distribution<int>(0, 300)(random_)).toString(Qt::ISODate); }
    static double base(double fc, double rate) { return std::round(fc * rate * 100) / 100; }

    // Runs a write that the database must refuse.
    void refused(const QString& sql, const QVariantList& params = {})
    {
        EXPECT_THROW(run(sql, params), platform::db::DbError) << sql.toStdString();
        ++refusals_;
    }

    // The base amount at the voucher's rate, also for a line written before its header.
    void writeLine(const Voucher& v, int serial)
    {
        const Row& l = v.lines.at(serial);
        run("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
            "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 0)",
            {v.code, v.no, serial, l.account, l.side, l.fc, base(l.fc, v.rate), l.discFc, base(l.discFc, v.rate)});
    }

    // Writes the row as the model holds it, so the Row has to be changed before the call.
    void updateLine(const Voucher& v, int serial)
    {
        const Row& l = v.lines.at(serial);
        run("UPDATE TRANDET SET AC_CODE = ?, DR_CR = ?, FC_AMOUNT = ?, AMOUNT = ?, DISC_FC_AMOUNT = ? "
            "WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
            {l.account, l.side, l.fc, base(l.fc, v.rate), l.discFc, v.code, v.no, serial});
    }

    // What the voucher screens save: the header takes the other side of its lines; a journal,
    // whose header carries nothing, balances on its last line.
    void balance(Voucher& v, bool write)
    {
        // An opening voucher has no lines in this model, and its header keeps the amount it was
        // given.
        if (v.code == 0)
            return;
        double sum = 0;
        if (v.journal()) {
            if (v.lines.empty())
                return;
            auto last = std::prev(v.lines.end());
            for (auto it = v.lines.begin(); it != last; ++it)
                sum += it->second.signedNet();
            // The last line is replaced by the counter-entry of the others and keeps its account
            // alone. With a debit of 30 and a credit of 10 before it, it becomes a credit of 20. A
            // journal of one line ends up at nil.
            last->second = {last->second.account, sum > 0 ? "C" : "D", std::abs(sum), 0};
            if (write)
                updateLine(v, last->first);
            return;
        }
        for (const auto& [serial, l] : v.lines)
            sum += l.signedNet();
        v.head.side = sum > 0 ? "C" : "D";
        // The discount is added so that the net equals the lines again: for lines of -105 and a
        // header discount of 1.25 the header becomes a debit of 106.25, net 105.
        v.head.fc = std::abs(sum) + v.head.discFc;
        if (write)
            run("UPDATE TRANHEAD SET DR_CR = ?, FC_AMOUNT = ?, AMOUNT = ? WHERE TRAN_CODE = ? AND TRAN_NO = ?",
                {v.head.side, v.head.fc, base(v.head.fc, v.rate), v.code, v.no});
    }

    void newVoucher()
    {
        // Repeated entries are weights: types 1 and 3 come up twice as often as the others.
        const int code = pick<int>({0, 1, 1, 2, 3, 3, 4, 5, 10, 11, 21});
        Voucher v{.code = code, .no = ++lastNo_, .foreign = code != 0 && chance(0.3)};
        v.rate = v.foreign ? foreignRate() : 1;
        v.pending = chance(0.1);
        // Braces evaluate their values from left to right, so the random draws happen in a fixed
        // order. Passed as function arguments their order would be open, and one seed could lead
        // to different runs.
        v.head = {code == 5 ? QString("0") : account(), side(), amount(v), discount(v, 1.25)};
        const int lines = code == 0 ? 0 : std::uniform_int_distribution<int>(1, 3)(random_);
        for (int i = 0; i < lines; ++i)
            v.lines[++v.lastSerial] = {account(), side(), amount(v), discount(v, 0.5)};
        // Balances the model only; the rows don't exist yet and are written below in their
        // balanced form.
        balance(v, false);
        const Head h{.code = code, .no = v.no, .account = v.head.account, .side = v.head.side, .fc = v.head.fc,
                     .discFc = v.head.discFc, .rate = v.rate, .year = code == 0 ? 1 : pick<int>({1, 1, 2}),
                     .status = v.pending ? QVariant() : QVariant("A"), .date = date()};
        // Tried only where the header itself would post an amount, as a nil rate is refused just
        // for such vouchers. The attempt uses the number of the real header that follows.
        if (!v.pending && !v.journal() && v.head.fc != 0 && chance(0.04)) {
            // The same voucher at a rate of nil, as a screen without a rate would write it.
            Head zero = h;
            zero.rate = 0;
            EXPECT_THROW(head(zero), platform::db::DbError);
            ++refusals_;
        }
        // Now and then the lines arrive before their header, so the triggers also have to cope
        // with lines whose voucher doesn't exist yet.
        const bool linesFirst = lines > 0 && chance(0.05);
        if (!linesFirst)
            head(h);
        for (const auto& [serial, l] : v.lines)
            writeLine(v, serial);
        if (linesFirst)
            head(h);
        vouchers_.push_back(v);
    }

    void editHeader(Voucher& v)
    {
        const QString where = " WHERE TRAN_CODE = ? AND TRAN_NO = ?";
        switch (std::uniform_int_distribution<int>(0, 7)(random_)) {
        case 0: // an amount the save then balances again (an opening voucher keeps it)
            v.head.fc = amount(v);
            run("UPDATE TRANHEAD SET FC_AMOUNT = ?, AMOUNT = ?" + where, {v.head.fc, base(v.head.fc, v.rate), v.code, v.no});
            break;
        case 1:
            v.head.discFc = v.foreign ? 8 : 2.5;
            run("UPDATE TRANHEAD SET DISC_FC_AMOUNT = ?" + where, {v.head.discFc, v.code, v.no});
            break;
        case 2:
            v.head.account = account();
            run("UPDATE TRANHEAD SET AC_CODE = ?" + where, {v.head.account, v.code, v.no});
            break;
        case 3:
            // The model keeps the old side. For a voucher balanced through its header, balance()
            // below writes that side back, so the flip lasts for one statement; opening and
            // journal headers keep it.
            run("UPDATE TRANHEAD SET DR_CR = ?" + where, {v.head.side == "D" ? "C" : "D", v.code, v.no});
            break;
        case 4:
            if (v.postsAmounts())
                refused("UPDATE TRANHEAD SET CONV_RATE = 0" + where, {v.code, v.no});
            if (v.foreign) {
                // The rate and every base amount are saved together.
                v.rate = foreignRate();
                run("UPDATE TRANHEAD SET CONV_RATE = ?, AMOUNT = ?" + where, {v.rate, base(v.head.fc, v.rate), v.code, v.no});
                // Recalculates the lines in the database with the same rounding as base(). The
                // cast fixes the type of the parameter instead of leaving it to be inferred from
                // the column beside it.
                run("UPDATE TRANDET SET AMOUNT = ROUND(FC_AMOUNT * CAST(? AS DOUBLE PRECISION), 2)" + where, {v.rate, v.code, v.no});
            }
            break;
        case 5:
            run("UPDATE TRANHEAD SET VOUCHER_DATE = ?" + where, {QDate::fromString(date(), Qt::ISODate), v.code, v.no});
            break;
        case 6:
            // Opening vouchers stay in year 1, as newVoucher() writes them.
            run("UPDATE TRANHEAD SET FIN_YR_CODE = ?" + where, {v.code == 0 ? 1 : pick<int>({1, 2}), v.code, v.no});
            break;
        default:
            // A write without any effect on the books, which must not post the amounts again.
            run("UPDATE TRANHEAD SET PRINTCOUNT = 1" + where, {v.code, v.no});
        }
        balance(v, true);
    }

    // A header written without a status is made active.
    void activate()
    {
        // Takes the oldest voucher still waiting and stops after one. If none is waiting, the step
        // does nothing.
        for (Voucher& v : vouchers_)
            if (v.pending) {
                run("UPDATE TRANHEAD SET TRAN_STATUS = 'A' WHERE TRAN_CODE = ? AND TRAN_NO = ?", {v.code, v.no});
                v.pending = false;
                ++activations_;
                return;
            }
    }

    void editLine(Voucher& v)
    {
        // The caller has to make sure that there is a line, since size() - 1 would wrap round for
        // none.
        auto it = v.lines.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, v.lines.size() - 1)(random_));
        Row& l = it->second;
        switch (std::uniform_int_distribution<int>(0, 4)(random_)) {
        case 0: l.fc = amount(v); break;
        case 1: l.discFc = v.foreign ? 4 : 0.75; break;
        case 2: l.account = account(); break;
        case 3: l.side = l.side == "D" ? "C" : "D"; break;
        default:
            // A mark that moves no amount. It returns early because the voucher is still in
            // balance.
            run("UPDATE TRANDET SET RECONCILED = 'Y' WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
                {v.code, v.no, it->first});
            return;
        }
        updateLine(v, it->first);
        // In a journal, a new amount or side on the last line is overwritten here, as that line
        // balances the others; a new account stays.
        balance(v, true);
    }

    struct Item
    {
        int code;
        int no;
        int serial;
        QString account;
        double rate;
    };

    // The ordering matters for repeating a run: items are picked by position, and without it the
    // database could return them in another order for the same seed.
    std::vector<Item> openItems()
    {
        std::vector<Item> items;
        for (QSqlQuery q = platform::db::execute(
                 db_, "SELECT U.TRAN_CODE, U.TRAN_NO, U.SERIAL_NO, U.AC_CODE, H.CONV_RATE FROM UNALLOC U "
                      "JOIN TRANHEAD H ON H.TRAN_CODE = U.TRAN_CODE AND H.TRAN_NO = U.TRAN_NO ORDER BY 1, 2, 3");
             q.next();)
            items.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString(),
                             q.value(4).toDouble()});
        return items;
    }

    void newAllocation()
    {
        const std::vector<Item> items = openItems();
        if (items.size() < 2)
            return;
        const Item& first = pick(items);
        const Item& second = pick(items);
        // Voucher numbers are unique across all types in this test, so comparing the number is
        // enough to keep a voucher from settling itself.
        if (first.no == second.no)
            return;
        const std::tuple<int, int, int, int, int, int> key{first.code, first.no, first.serial, second.code, second.no,
                                                           second.serial};
        if (allocations_.count(key))
            return;
        // One in five applies 5000, which is more than many items hold, to reach the stop at nil.
        // The others go up to about 250 in steps of 0.0025, so fractions of a cent occur.
        const double applied = chance(0.2) ? 5000 : std::uniform_int_distribution<int>(1, 99999)(random_) / 400.0;
        // Mixes in rows a screen would hardly produce: the account may be that of the settled
        // item, the two amounts may differ, and a missing account or a nil rate is left for the
        // database to refuse.
        const Allocation a{.code = first.code, .no = first.no, .serial = first.serial, .itemCode = second.code,
                           .itemNo = second.no, .itemSerial = second.serial,
                           .account = chance(0.05) ? QVariant() : QVariant(chance(0.9) ? first.account : second.account),
                           .applied = applied, .appliedFc = chance(0.8) ? applied : applied / 3.6725,
                           .factor = chance(0.05) ? QVariant(0.0) : QVariant(pick<double>({1, 1, 3.7}))};
        if (a.account.isNull() || a.factor.toDouble() == 0) {
            EXPECT_THROW(allocate(a), platform::db::DbError);
            ++refusals_;
            return;
        }
        allocate(a);
        // Remembered after the write has succeeded, so refused rows never enter the set that
        // changeAllocation() draws from.
        allocations_.insert(key);
    }

    // A base-currency item settling a dollar item of the same account at an allocation rate whose
    // quotient is no whole cent, as the allocation screens write it.
    void crossCurrencyAllocation()
    {
        std::vector<Item> bases;
        std::vector<Item> dollars;
        for (const Item& item : openItems())
            (item.rate == 1 ? bases : dollars).push_back(item);
        for (const Item& from : bases)
            for (const Item& to : dollars) {
                const std::tuple<int, int, int, int, int, int> key{from.code, from.no, from.serial, to.code, to.no, to.serial};
                if (from.account != to.account || allocations_.count(key))
                    continue;
                // For example 1.00 / 3.7 = 0.27027 dollars, which has to be rounded before it
                // comes off the dollar item. The final check on whole cents depends on such cases.
                const double applied = std::uniform_int_distribution<int>(1, 40000)(random_) / 100.0;
                allocate({.code = from.code, .no = from.no, .serial = from.serial, .itemCode = to.code, .itemNo = to.no,
                          .itemSerial = to.serial, .account = from.account, .applied = applied, .appliedFc = applied,
                          .factor = 3.7});
                allocations_.insert(key);
                ++crossCurrency_;
                // Stops at the first suitable pair. If no account has both kinds of item open,
                // nothing is written and the counter stays.
                return;
            }
    }

    void changeAllocation()
    {
        if (allocations_.empty())
            return;
        auto it = allocations_.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, allocations_.size() - 1)(random_));
        const auto& [code, no, serial, itemCode, itemNo, itemSerial] = *it;
        // Copies the key out of the set, because the names above refer to the element itself and
        // are gone once it is erased.
        const QVariantList key{code, no, serial, itemCode, itemNo, itemSerial};
        const QString where = " WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ? AND ALLOC_TRAN_CODE = ? "
                              "AND ALLOC_TRAN_NO = ? AND ALLOC_SERIAL_NO = ?";
        const int what = std::uniform_int_distribution<int>(0, 9)(random_);
        // Half of the draws delete the allocation, four in ten change it and one in ten tries a
        // nil rate, which leaves the row and the set as they were.
        if (what < 5) {
            run("DELETE FROM BILLALLO" + where, key);
            allocations_.erase(it);
        } else if (what < 9) {
            const double applied = std::uniform_int_distribution<int>(1, 99999)(random_) / 200.0;
            run("UPDATE BILLALLO SET APPL_AMOUNT = ?, APPL_FC_AMOUNT = ?, CONV_FACTOR = ?" + where,
                QVariantList{applied, applied, pick<double>({1, 3.7})} + key);
        } else {
            refused("UPDATE BILLALLO SET CONV_FACTOR = 0" + where, key);
        }
    }

    // The bounds are percentages, so 30 in 100 steps write a new voucher. A branch whose condition
    // fails passes the draw on: an opening voucher has no lines, so a draw of 45 falls through the
    // line branches and cancels it.
    void step()
    {
        const int what = std::uniform_int_distribution<int>(0, 99)(random_);
        if (vouchers_.empty() || what < 30)
            return newVoucher();
        const size_t index = std::uniform_int_distribution<size_t>(0, vouchers_.size() - 1)(random_);
        Voucher& v = vouchers_[index];
        if (what < 33) {
            activate();
        } else if (what < 40) {
            editHeader(v);
        } else if (what < 50 && !v.lines.empty()) {
            editLine(v);
        } else if (what < 55 && v.code != 0) {
            // In a journal the new line is the last one and so becomes the balancing line straight
            // away; its drawn amount is replaced by balance().
            v.lines[++v.lastSerial] = {account(), side(), amount(v), 0};
            writeLine(v, v.lastSerial);
            balance(v, true);
        } else if (what < 60 && !v.lines.empty()) {
            auto it = v.lines.begin();
            std::advance(it, std::uniform_int_distribution<size_t>(0, v.lines.size() - 1)(random_));
            run("DELETE FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?", {v.code, v.no, it->first});
            v.lines.erase(it);
            balance(v, true);
        } else if (what < 65) {
            cancel(v.code, v.no);
            // Copied before the erase, which ends the life of v. Cancelled vouchers are kept apart
            // so that the ordinary edits no longer reach them.
            cancelled_.push_back(v);
            vouchers_.erase(vouchers_.begin() + std::ptrdiff_t(index));
        } else if (what < 67 && !cancelled_.empty()) {
            // Cancelled vouchers are never deleted by these steps, so the row still exists and the
            // UPDATE does meet the trigger.
            const Voucher& c = pick(cancelled_);
            refused("UPDATE TRANHEAD SET TRAN_STATUS = 'A' WHERE TRAN_CODE = ? AND TRAN_NO = ?", {c.code, c.no});
        } else if (what < 69) {
            run("DELETE FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?", {v.code, v.no});
            vouchers_.erase(vouchers_.begin() + std::ptrdiff_t(index));
        } else if (what < 86) {
            newAllocation();
        } else if (what < 89) {
            crossCurrencyAllocation();
        } else {
            changeAllocation();
        }
    }

    // The seed fixes the whole run, as every choice is drawn from here. The distributions are left
    // to the standard library, so another library may turn the same seed into other writes.
    std::mt19937 random_{GetParam()};
    std::vector<Voucher> vouchers_;
    std::vector<Voucher> cancelled_;
    std::set<std::tuple<int, int, int, int, int, int>> allocations_;
    int lastNo_ = 1000;
    int refusals_ = 0;
    int activations_ = 0;
    int crossCurrency_ = 0;
};

// Runs 400 steps and then checks the books from several sides. The counts come first: they show
// that enough allocations, settled items, refusals and activations took place for the checks to
// mean something.
TEST_P(RandomPostings, AfterHundredsOfWritesTheBooksAreWhatTheVouchersSay)
{
    for (int i = 0; i < 400; ++i)
        step();
    ASSERT_GT(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 20);
    ASSERT_GT(value("SELECT COUNT(*) FROM UNALLOC WHERE ALLOC_TAG = 'Y'").toInt(), 3);
    EXPECT_GT(refusals_, 5);
    EXPECT_GT(activations_, 0);
    EXPECT_GT(crossCurrency_, 0);

    // The balances are the ledger's sums, to within the rounding of each row.
    for (QSqlQuery q = platform::db::execute(
             db_, "SELECT B.FIN_YR_CODE, B.AC_CODE, B.OP_AMOUNT, B.CUR_AMOUNT, "
                  "(SELECT COALESCE(SUM(L.NET_AMOUNT), 0) FROM VI_LEDGER L WHERE L.FIN_YR_CODE = B.FIN_YR_CODE "
                  " AND L.AC_CODE = B.AC_CODE AND L.TRAN_CODE = 0), "
                  "(SELECT COALESCE(SUM(L.NET_AMOUNT), 0) FROM VI_LEDGER L WHERE L.FIN_YR_CODE = B.FIN_YR_CODE "
                  " AND L.AC_CODE = B.AC_CODE AND L.TRAN_CODE <> 0), "
                  "(SELECT COUNT(*) FROM VI_LEDGER L WHERE L.FIN_YR_CODE = B.FIN_YR_CODE AND L.AC_CODE = B.AC_CODE) "
                  "FROM ACBALANCE B");
         q.next();) {
        // Allows half a cent for each ledger row behind the balance, plus a trace for binary
        // fractions: with 10 rows the limit is 0.050001.
        const double tolerance = 0.005 * q.value(6).toInt() + 1e-6;
        EXPECT_NEAR(q.value(2).toDouble(), q.value(4).toDouble(), tolerance) << q.value(1).toString().toStdString();
        EXPECT_NEAR(q.value(3).toDouble(), q.value(5).toDouble(), tolerance) << q.value(1).toString().toStdString();
    }
    // Each ledger row on a bill-wise account must have its item, found by type, number and the
    // serial that the view gives for it; the count is of rows without one.
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_LEDGER L WHERE L.BILL_ALLOCATION = 'Y' AND NOT EXISTS (SELECT 1 FROM "
                    "UNALLOC U WHERE U.TRAN_CODE = L.TRAN_CODE AND U.TRAN_NO = L.TRAN_NO AND U.SERIAL_NO = L.UNALLOCSLNO)")
                  .toInt(),
              0);
    // Foreign balances are kept to the cents of their currency.
    EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC WHERE ABS(BAL_FC_AMOUNT * 100 - ROUND(BAL_FC_AMOUNT * 100)) > 1e-6").toInt(),
              0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

// Three seeds give three separate runs, so a failure names the seed that repeats it.
INSTANTIATE_TEST_SUITE_P(Seeds, RandomPostings, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace company::tests
