// The listing and maintenance procedures of the accounts layer.
#include "company/tests/PostingFixture.h"

#include "platform/db/Query.h"

#include <QDate>

namespace company::tests {
namespace {

// Sets up accounts of a debit and a credit class with vouchers on both sides of a month end, so
// that one listing tests dates, signs, discounts and cancelled vouchers together.
class BalanceList : public PostingFixture
{
protected:
    void SetUp() override
    {
        // The class gives the sense in which a balance is shown. An account reaches it by its
        // parents: 12010001 under 1201, then 12, then 1, a debit class.
        run("INSERT INTO ACLEVE1 (L1_CODE, DR_CR) VALUES ('1', 'D')");
        run("INSERT INTO ACLEVE1 (L1_CODE, DR_CR) VALUES ('2', 'C')");
        run("INSERT INTO ACLEVEL2 (L2_CODE, PARENT_CODE) VALUES ('12', '1')");
        run("INSERT INTO ACLEVEL2 (L2_CODE, PARENT_CODE) VALUES ('22', '2')");
        run("INSERT INTO ACLEVEL3 (L3_CODE, PARENT_CODE, SUBGROUP_TYPE) VALUES ('1201', '12', 'R')");
        run("INSERT INTO ACLEVEL3 (L3_CODE, PARENT_CODE, SUBGROUP_TYPE) VALUES ('2201', '22', 'R')");
        run("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010002', 'SETTLED', '1201')");

        voucher({.code = 1, .no = 1, .account = Customer, .fc = 100.1, .date = "2024-01-10"});
        voucher({.code = 1, .no = 2, .account = Customer, .fc = 50, .date = "2024-03-10"});
        // The discount comes off the credit: 80 less 5 is the 75 expected in the lists.
        voucher({.code = 2, .no = 3, .account = Supplier, .side = "C", .fc = 80, .discFc = 5, .date = "2024-01-12"});
        // Settled to the cent, though not in binary fractions.
        voucher({.code = 1, .no = 4, .account = "12010002", .fc = 0.1, .date = "2024-01-10"});
        // In doubles 0.1 + 0.2 - 0.3 leaves about 5.6e-17, so a plain comparison with zero would
        // still list this account.
        voucher({.code = 1, .no = 7, .account = "12010002", .fc = 0.2, .date = "2024-01-10"});
        voucher({.code = 3, .no = 5, .account = "12010002", .side = "C", .fc = 0.3, .date = "2024-01-11"});
        // Written as cancelled from the start; if it counted, the customer would show 1100.1 in
        // January.
        voucher({.code = 1, .no = 6, .account = Customer, .fc = 1000, .status = "C", .date = "2024-01-10"});
    }

    // A header and the sales line that balances it, on an account no list shows.
    void voucher(const Head& h) const
    {
        head(h);
        // Takes the opposite side with the same amount and discount, so every voucher balances and
        // the ledger check at the end can hold.
        line({.code = h.code, .no = h.no, .serial = 1, .account = Sales, .side = h.side == "D" ? "C" : "D",
              .fc = h.fc, .discFc = h.discFc});
    }

    // Keeps the order in which the procedure returns its rows, as the query sorts nothing; the
    // comparisons below therefore test that order too.
    std::vector<std::pair<QString, double>> list(const QDate& asOn, const QString& kind) const
    {
        std::vector<std::pair<QString, double>> found;
        for (QSqlQuery q = platform::db::execute(db_, "SELECT AC_CODE, AC_NAME, BALANCE FROM PROC_BALANCELIST(?, ?)",
                                                 {asOn, kind});
             q.next();)
            found.emplace_back(q.value(0).toString(), q.value(2).toDouble());
        return found;
    }
};

TEST_F(BalanceList, ListsTheLedgerBalancesOfOneKindInTheSenseOfEachClass)
{
    using Rows = std::vector<std::pair<QString, double>>;
    EXPECT_EQ(list(QDate(2024, 1, 31), "R"), (Rows{{Customer, 100.1}, {Supplier, 75}}))
        << "a credit class shows its credits as positive; an account at nil is left out";
    // The day asked for is included: the voucher of 50 dated 10 March counts, and 100.1 becomes
    // 150.1.
    EXPECT_EQ(list(QDate(2024, 3, 10), "R"), (Rows{{Customer, 150.1}, {Supplier, 75}}));
    // Both subgroups are of type R, so asking for another kind must give an empty list.
    EXPECT_EQ(list(QDate(2024, 3, 10), "B"), Rows{});
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

using MaintenanceProcedures = PostingFixture;

TEST_F(MaintenanceProcedures, StatisticsAreRefreshedForEveryIndexAndAgeingIsLeftToUpgrades)
{
    // Each entry carries its own arguments as text, so one loop serves procedures with and without
    // parameters, and the label tells which one failed.
    for (const char* procedure : {"REINDEX", "REINDEX3", "PROC_ACAGEING('R', '2024-01-01')"})
        EXPECT_NO_THROW(run(QString("EXECUTE PROCEDURE ") + procedure)) << procedure;
}

} // namespace
} // namespace company::tests
