// The balance rebuild and the allocation repairs, and the invariant that ties them to the
// triggers: after any run of voucher and allocation writes the rebuild changes nothing.
#include "company/tests/PostingFixture.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QSqlRecord>

#include <cmath>
#include <random>
#include <set>
#include <tuple>

namespace company::tests {
namespace {

class RebuildOfASmallCompany : public PostingFixture
{
protected:
    void SetUp() override
    {
        head({.code = 0, .no = 1, .account = Customer, .fc = 1000, .date = "2023-12-31"});
        head({.code = 0, .no = 2, .account = Customer, .side = "C", .fc = 300, .date = "2023-12-31"});
        head({.code = 1, .no = 3, .account = Customer, .fc = 100});
        line({.code = 1, .no = 3, .serial = 1, .account = Sales, .fc = 100});
        head({.code = 3, .no = 4, .account = Bank, .fc = 60});
        line({.code = 3, .no = 4, .serial = 1, .account = Customer, .side = "C", .fc = 60});
        allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 3, .itemSerial = 999, .applied = 60,
                  .appliedFc = 60});
        head({.code = 1, .no = 5, .account = Customer, .fc = 40, .year = 2});
        line({.code = 1, .no = 5, .serial = 1, .account = Sales, .fc = 40});
        // Opening amounts that the opening-balance screen and the year end write themselves.
        run("UPDATE ACBALANCE SET OP_AMOUNT = 500 WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {Bank});
        run("UPDATE ACBALANCE SET OP_AMOUNT = 740 WHERE FIN_YR_CODE = 2 AND AC_CODE = ?", {Customer});
        balances_ = balanceRows();
        items_ = openItemRows();
    }

    void spoil() const
    {
        run("UPDATE ACBALANCE SET CUR_AMOUNT = CUR_AMOUNT - 7 WHERE AC_CODE IN (?, ?)", {Customer, Sales});
        run("UPDATE ACBALANCE SET OP_AMOUNT = OP_AMOUNT + 1 WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {Customer});
        run("DELETE FROM UNALLOC WHERE TRAN_NO = 4");
        run("UPDATE UNALLOC SET BAL_AMOUNT = 3, TRAN_DATE = NULL WHERE TRAN_NO = 3");
        run("INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, "
            "BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG) VALUES (1, 99, 999, ?, 5, 5, 'D', 5, 5, 'D', 'N')",
            {Customer});
        run("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, "
            "APPL_AMOUNT) VALUES (1, 5, 999, 0, 2, 1, 9)");
    }

    std::vector<QVariantList> balances_;
    std::vector<QVariantList> items_;
};

TEST_F(RebuildOfASmallCompany, TheTriggersLeaveNothingToRebuild)
{
    EXPECT_DOUBLE_EQ(balance(Customer)->opening, 700);
    EXPECT_DOUBLE_EQ(balance(Customer)->current, 40);
    for (const QString verify : {"N", "Y", "Y"}) {
        rebuild(verify);
        EXPECT_EQ(balanceRows(), balances_) << verify.toStdString();
        EXPECT_EQ(openItemRows(), items_) << verify.toStdString();
    }
}

TEST_F(RebuildOfASmallCompany, WithoutVerificationBalancesAreRebuiltAndOpenItemsOnlyGetTheirDates)
{
    spoil();
    rebuild("N");
    EXPECT_EQ(balanceRows(), balances_);
    EXPECT_EQ(value("SELECT COUNT(*) FROM UNALLOC").toInt(), 5) << "items stay as they were";
    EXPECT_FALSE(item(3, 4, 1));
    EXPECT_DOUBLE_EQ(item(1, 3, 999)->balance, 3);
    EXPECT_EQ(item(1, 3, 999)->date, QDateTime(QDate(2024, 2, 10), QTime(0, 0))) << "a missing date is the voucher's";
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE AC_CODE IS NULL").toInt(), 1);
}

TEST_F(RebuildOfASmallCompany, WithVerificationOpenItemsAreRebuiltFromTheLedgerAndTheAllocations)
{
    spoil();
    cancel(0, 2);
    run("UPDATE ACBALANCE SET OP_AMOUNT = 700 WHERE FIN_YR_CODE = 1 AND AC_CODE = ?", {Customer});
    run("INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, BAL_AMOUNT, "
        "BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG) VALUES (0, 2, 1, ?, 300, 300, 'C', 300, 300, 'C', 'N')",
        {Customer});
    rebuild("Y");

    EXPECT_DOUBLE_EQ(balance(Customer)->opening, 1000) << "the cancelled opening bill is out";
    EXPECT_DOUBLE_EQ(balance(Customer)->current, 40);
    EXPECT_DOUBLE_EQ(balance(Bank)->opening, 500) << "an account without opening vouchers keeps its opening";
    EXPECT_DOUBLE_EQ(balance(Customer, 2)->opening, 740) << "later years keep what the year end wrote";
    EXPECT_FALSE(item(0, 2, 1)) << "the cancelled voucher's item";
    EXPECT_FALSE(item(1, 99, 999)) << "an item without a voucher";
    EXPECT_DOUBLE_EQ(item(1, 3, 999)->balance, 40);
    EXPECT_EQ(item(3, 4, 1)->tag, "Y");
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO WHERE AC_CODE IS NULL").toInt(), 0);
}

TEST_F(RebuildOfASmallCompany, TheAllocationRepairLetsTheAllocationsOfExistingVouchersSettleAgain)
{
    allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 77, .itemSerial = 999, .applied = 5, .appliedFc = 5});
    run("UPDATE UNALLOC SET BAL_AMOUNT = 1, BAL_FC_AMOUNT = 1");
    run("EXECUTE PROCEDURE PROC_FIX_ALLOC");

    EXPECT_EQ(openItemRows(), items_);
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 1) << "the allocation against a missing voucher is dropped";
    EXPECT_EQ(value("SELECT COUNT(*) FROM TMPBILLALLO").toInt(), 0);
}

TEST_F(RebuildOfASmallCompany, TheAllocationFixDropsAllocationsOfItemsThatAreNoLedgerRows)
{
    allocate({.code = 1, .no = 5, .serial = 7, .itemCode = 1, .itemNo = 3, .itemSerial = 999, .applied = 1, .appliedFc = 1});
    allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 5, .itemSerial = 6, .applied = 1, .appliedFc = 1});
    allocate({.code = 3, .no = 4, .serial = 1, .itemCode = 1, .itemNo = 5, .itemSerial = 999, .applied = 1, .appliedFc = 1});

    run("EXECUTE PROCEDURE PROC_BILLALLOC_FIX(?, ?)", {Customer, QDate(2024, 1, 31)});
    EXPECT_EQ(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 4) << "vouchers after the date are left alone";

    run("EXECUTE PROCEDURE PROC_BILLALLOC_FIX(?, ?)", {Customer, QDate(2024, 12, 31)});
    std::set<std::tuple<int, int, int, int>> left;
    for (QSqlQuery q = platform::db::execute(db_, "SELECT TRAN_NO, SERIAL_NO, ALLOC_TRAN_NO, ALLOC_SERIAL_NO FROM BILLALLO");
         q.next();)
        left.insert({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    const std::set<std::tuple<int, int, int, int>> expected = {{4, 1, 3, 999}, {4, 1, 5, 999}};
    EXPECT_EQ(left, expected);
}

// A few hundred writes of every kind that the screens make (and some they would refuse), picked
// at random from a fixed seed.
class RandomPostings : public PostingFixture, public ::testing::WithParamInterface<unsigned>
{
protected:
    struct Voucher
    {
        int code;
        int no;
        int lastSerial = 0;
        std::vector<int> lines;
    };

    template <typename T>
    const T& pick(const std::vector<T>& from)
    {
        return from[std::uniform_int_distribution<size_t>(0, from.size() - 1)(random_)];
    }
    double amount() { return std::uniform_int_distribution<int>(1, 99999)(random_) / 100.0; }
    bool chance(double p) { return std::bernoulli_distribution(p)(random_); }
    QString account() { return pick<QString>({Customer, Customer, Supplier, Sales, Bank, TaxOutput}); }
    QString side() { return chance(0.5) ? "D" : "C"; }
    double rate() { return pick<double>({1, 1, 3.6725, 3.65}); }
    QString date() { return QDate(2024, 1, 1).addDays(std::uniform_int_distribution<int>(0, 300)(random_)).toString(Qt::ISODate); }

    void newVoucher()
    {
        const int code = pick<int>({0, 1, 1, 2, 3, 3, 4, 5, 10, 11, 21});
        Voucher v{code, ++lastNo_, 0, {}};
        const int lines = code == 0 ? 0 : std::uniform_int_distribution<int>(0, 3)(random_);
        const bool linesFirst = lines > 0 && chance(0.05);
        auto writeHead = [&] {
            head({.code = code, .no = v.no, .account = code == 5 ? QString("0") : account(), .side = side(), .fc = amount(),
                  .discFc = chance(0.3) ? 1.25 : 0, .rate = rate(), .year = code == 0 ? 1 : pick<int>({1, 1, 2}),
                  .date = date()});
        };
        if (!linesFirst)
            writeHead();
        for (int i = 0; i < lines; ++i) {
            v.lines.push_back(++v.lastSerial);
            line({.code = code, .no = v.no, .serial = v.lastSerial, .account = account(), .side = side(), .fc = amount(),
                  .discFc = chance(0.2) ? 0.5 : 0});
        }
        if (linesFirst)
            writeHead();
        vouchers_.push_back(v);
    }

    void editHeader(const Voucher& v)
    {
        const std::vector<std::pair<QString, QVariant>> edits = {
            {"FC_AMOUNT", amount()}, {"DISC_FC_AMOUNT", 2.5}, {"AC_CODE", account()}, {"DR_CR", side()},
            {"CONV_RATE", rate()}, {"VOUCHER_DATE", QDate::fromString(date(), Qt::ISODate)},
            {"FIN_YR_CODE", v.code == 0 ? 1 : pick<int>({1, 2})}, {"PRINTCOUNT", 1}};
        const auto& [column, newValue] = pick(edits);
        run("UPDATE TRANHEAD SET " + column + " = ? WHERE TRAN_CODE = ? AND TRAN_NO = ?", {newValue, v.code, v.no});
    }

    void editLine(const Voucher& v)
    {
        const std::vector<std::pair<QString, QVariant>> edits = {
            {"FC_AMOUNT", amount()}, {"DISC_FC_AMOUNT", 0.75}, {"AC_CODE", account()}, {"DR_CR", side()}, {"RECONCILED", "Y"}};
        const auto& [column, newValue] = pick(edits);
        run("UPDATE TRANDET SET " + column + " = ? WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?",
            {newValue, v.code, v.no, pick(v.lines)});
    }

    void newAllocation()
    {
        std::vector<std::tuple<int, int, int, QString>> items;
        for (QSqlQuery q = platform::db::execute(db_, "SELECT TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE FROM UNALLOC"); q.next();)
            items.emplace_back(q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toString());
        if (items.size() < 2)
            return;
        const auto& [code, no, serial, ac] = pick(items);
        const auto& [itemCode, itemNo, itemSerial, itemAc] = pick(items);
        if (no == itemNo)
            return;
        const std::tuple<int, int, int, int, int, int> key{code, no, serial, itemCode, itemNo, itemSerial};
        if (!allocations_.insert(key).second)
            return;
        const double applied = chance(0.2) ? 5000 : amount() / 4;
        allocate({.code = code, .no = no, .serial = serial, .itemCode = itemCode, .itemNo = itemNo, .itemSerial = itemSerial,
                  .account = chance(0.05) ? QVariant() : QVariant(chance(0.9) ? ac : itemAc), .applied = applied,
                  .appliedFc = chance(0.8) ? applied : applied / 3.6725,
                  .factor = chance(0.05) ? QVariant(0.0) : QVariant(pick<double>({1, 1, 3.7}))});
    }

    void changeAllocation()
    {
        if (allocations_.empty())
            return;
        auto it = allocations_.begin();
        std::advance(it, std::uniform_int_distribution<size_t>(0, allocations_.size() - 1)(random_));
        const auto& [code, no, serial, itemCode, itemNo, itemSerial] = *it;
        const QVariantList key{code, no, serial, itemCode, itemNo, itemSerial};
        const QString where = " WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ? AND ALLOC_TRAN_CODE = ? "
                              "AND ALLOC_TRAN_NO = ? AND ALLOC_SERIAL_NO = ?";
        if (chance(0.5)) {
            run("DELETE FROM BILLALLO" + where, key);
            allocations_.erase(it);
        } else {
            const double applied = amount() / 2;
            run("UPDATE BILLALLO SET APPL_AMOUNT = ?, APPL_FC_AMOUNT = ?, CONV_FACTOR = ?" + where,
                QVariantList{applied, applied, pick<double>({1, 3.7})} + key);
        }
    }

    void step()
    {
        const int what = std::uniform_int_distribution<int>(0, 99)(random_);
        if (vouchers_.empty() || what < 30)
            return newVoucher();
        const size_t index = std::uniform_int_distribution<size_t>(0, vouchers_.size() - 1)(random_);
        Voucher& v = vouchers_[index];
        if (what < 40) {
            editHeader(v);
        } else if (what < 50 && !v.lines.empty()) {
            editLine(v);
        } else if (what < 55 && v.code != 0) {
            v.lines.push_back(++v.lastSerial);
            line({.code = v.code, .no = v.no, .serial = v.lastSerial, .account = account(), .side = side(), .fc = amount()});
        } else if (what < 60 && !v.lines.empty()) {
            const int serial = pick(v.lines);
            run("DELETE FROM TRANDET WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ?", {v.code, v.no, serial});
            std::erase(v.lines, serial);
        } else if (what < 65) {
            cancel(v.code, v.no);
            vouchers_.erase(vouchers_.begin() + std::ptrdiff_t(index)); // a cancelled voucher is never active again
        } else if (what < 68) {
            run("DELETE FROM TRANHEAD WHERE TRAN_CODE = ? AND TRAN_NO = ?", {v.code, v.no});
            vouchers_.erase(vouchers_.begin() + std::ptrdiff_t(index));
        } else if (what < 88) {
            newAllocation();
        } else {
            changeAllocation();
        }
    }

    std::mt19937 random_{GetParam()};
    std::vector<Voucher> vouchers_;
    std::set<std::tuple<int, int, int, int, int, int>> allocations_;
    int lastNo_ = 1000;
};

TEST_P(RandomPostings, AfterHundredsOfWritesTheRebuildChangesNothing)
{
    for (int i = 0; i < 400; ++i)
        step();
    ASSERT_GT(value("SELECT COUNT(*) FROM BILLALLO").toInt(), 20);
    ASSERT_GT(value("SELECT COUNT(*) FROM UNALLOC WHERE ALLOC_TAG = 'Y'").toInt(), 3);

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
        const double tolerance = 0.005 * q.value(6).toInt() + 1e-6;
        EXPECT_NEAR(q.value(2).toDouble(), q.value(4).toDouble(), tolerance) << q.value(1).toString().toStdString();
        EXPECT_NEAR(q.value(3).toDouble(), q.value(5).toDouble(), tolerance) << q.value(1).toString().toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM VI_LEDGER L WHERE L.BILL_ALLOCATION = 'Y' AND NOT EXISTS (SELECT 1 FROM "
                    "UNALLOC U WHERE U.TRAN_CODE = L.TRAN_CODE AND U.TRAN_NO = L.TRAN_NO AND U.SERIAL_NO = L.UNALLOCSLNO)")
                  .toInt(),
              0);

    const std::vector<QVariantList> balances = balanceRows();
    const std::vector<QVariantList> items = openItemRows();
    rebuild("Y");
    EXPECT_EQ(balanceRows(), balances);
    const std::vector<QVariantList> rebuilt = openItemRows();
    EXPECT_EQ(rebuilt.size(), items.size());
    for (size_t i = 0; i < std::min(rebuilt.size(), items.size()); ++i)
        EXPECT_EQ(rebuilt[i], items[i]) << "open item " << i;
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPostings, ::testing::Values(1u, 2u, 3u));

} // namespace
} // namespace company::tests
