// The job-header triggers of the shipping layer and the procedures that re-post shipping
// invoices and list jobs.
#include "company/tests/PostingFixture.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QSqlRecord>

#include <map>
#include <tuple>

namespace company::tests {
namespace {

// ChargeSales and ChargeCost belong to charge 1 alone. JobTypeCost, like Sales, hangs on the job
// type and is expected wherever a charge names no account of its own. JobControl takes the
// counter-entry of the costs. Because the four accounts differ, a line posted to the wrong one
// shows up as a different key in the comparisons.
const QString ChargeSales = QStringLiteral("41010002");
const QString ChargeCost = QStringLiteral("51010002");
const QString JobTypeCost = QStringLiteral("51010001");
const QString JobControl = QStringLiteral("13010001");

class ShippingPosting : public PostingFixture
{
protected:
    ShippingPosting()
    {
        run("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('SEA', 'SEA FREIGHT')");
        // The row gives job type SI its fallback accounts, Sales for income and JobTypeCost for
        // cost, and ties it to department SEA.
        run("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, DEPTCODE, AC_CODE, COSAC_CODE) VALUES (1, 'SI', 1, 'SEA', ?, ?)",
            {Sales, JobTypeCost});
        run("INSERT INTO S_SETUP (CHARGES_SALES_LINK, COS_POSTING, ACR_AC_CODE) VALUES ('Y', 'Y', ?)", {JobControl});
        run("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, SALES_ACCODE, COS_ACCODE) VALUES (1, 'FREIGHT', ?, ?)",
            {ChargeSales, ChargeCost});
        // Charge 2 is stored without accounts on purpose: its income of 50 and cost of 5 must land
        // on the job type's accounts, which the recalculation test checks.
        run("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME) VALUES (2, 'HANDLING')");
        run("INSERT INTO TAX (TAX_CODE, TAX_PERC, RAC_CODE, PAC_CODE) VALUES ('VAT75', 7.5, ?, '22020002')", {TaxOutput});
        // Each account gets its master row before any test posts to it, with bill allocation off.
        for (const QString& account : {ChargeSales, ChargeCost, JobTypeCost, JobControl})
            run("INSERT INTO ACMASTER (AC_CODE, BILL_ALLOCATION) VALUES (?, 'N')", {account});
    }

    // A sea job with one house whose charges cost 30 (freight) and 10 (handling), invoiced by
    // one document with a voucher in dollars at rate 2.
    void invoicedJob(int tranCode) const
    {
        // The job, its house, its invoice and the voucher are tied by plain values that have to
        // agree: job number SI-001, house 1, transaction number 900 and voucher number 7. Changing
        // one of them here means changing the procedure calls and the queries in the tests as
        // well.
        run("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, FIN_YR_CODE, DEPTCODE) "
            "VALUES (1, 'SI-001', 'SI', '2024-02-01', 'O', 1, 'SEA')");
        run("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (1, 1, 'BL-1')");
        run("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT) VALUES (1, 1, 1, 1, 30)");
        run("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT) VALUES (1, 1, 2, 2, 10)");
        // The invoice amount of 170 is the sum of its three lines, 100 + 50 + 20, before tax. The
        // voucher header further down holds 177.5, which adds the 7.5 of tax on the first line.
        run("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, FIN_YR_CODE, JOB_TYPE, JOB_NO, "
            "HOUSE_KEY, CURR_CODE, EXCH_RATE, AMOUNT, TRAN_STATUS, AC_CODE) VALUES (1, 7, '2024-02-05', ?, 900, 1, 'SI', "
            "'SI-001', 1, 'USD', 2, 170, 'A', ?)",
            {tranCode, Customer});
        // The lines carry their costs in the document's currency and their tax rates.
        const std::vector<std::tuple<int, double, int, QString, double, double>> lines = {
            {1, 100, 1, "VAT75", 7.5, 15}, {2, 50, 2, "", 0, 5}, {3, 20, 1, "NONE", 5, 0}};
        for (const auto& [sl, total, charge, tax, percent, buy] : lines)
            run("INSERT INTO S_INVDET (INV_KEY, SL_KEY, TOTAL, CHARGEKEY, TAX_CODE, TAX_PERC, BUYAMOUNT) "
                "VALUES (1, ?, ?, ?, ?, ?, ?)",
                {sl, total, charge, tax, percent, buy});
        // Type 11 mirrors type 1: the customer is credited instead of debited, and the stale bank
        // line below changes sides with it.
        head({.code = tranCode, .no = 900, .account = Customer, .side = tranCode == 11 ? "C" : "D", .fc = 177.5, .rate = 2});
        // The procedures are called with voucher number 7 and not with transaction number 900, so
        // the header has to carry that number too.
        run("UPDATE TRANHEAD SET VOUCHER_NO = 7 WHERE TRAN_NO = 900");
        // A stale line, which leaves the voucher short of the 85 that the tests add or not.
        line({.code = tranCode, .no = 900, .serial = 1, .account = Bank, .side = tranCode == 11 ? "D" : "C", .fc = 92.5});
    }

    // account, side, type id -> foreign amount, base amount (of all such lines)
    std::map<std::tuple<QString, QString, int>, std::pair<double, double>> lines() const
    {
        // Lines with the same account, side and type id are added together, since a new map entry
        // starts at zero for both amounts. Two freight lines of 100 and 20 therefore compare equal
        // to one merged line of 120; a test that cares about the number of lines has to count them
        // itself.
        std::map<std::tuple<QString, QString, int>, std::pair<double, double>> found;
        for (QSqlQuery q = platform::db::execute(
                 db_, "SELECT AC_CODE, DR_CR, TRAN_TYPE_ID, FC_AMOUNT, AMOUNT FROM TRANDET WHERE TRAN_NO = 900");
             q.next();)
        {
            auto& amounts = found[{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()}];
            amounts.first += q.value(3).toDouble();
            amounts.second += q.value(4).toDouble();
        }
        return found;
    }
};

TEST_F(ShippingPosting, JobHeadersKeepTheirJobsRegisterRow)
{
    // The three header tables differ here only in their name and in the name of the salesman
    // column, which is SMAN_CODE for air.
    struct Mode
    {
        const char* table;
        const char* salesman;
    };
    int key = 0;
    for (const Mode& m : std::vector<Mode>{{"S_SEAHDR", "SMANCODE"}, {"S_AIRHDR", "SMAN_CODE"}, {"S_MISCHDR", "SMANCODE"}}) {
        SCOPED_TRACE(m.table);
        // Each mode registers its own job number, J-1 to J-3, so the counts of one pass cannot
        // pick up a row of another.
        ++key;
        const QString no = QString("J-%1").arg(key);
        // Table and column names cannot be bound as parameters, so they are put into the text,
        // while the values stay bound.
        run(QString("INSERT INTO %1 (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, DEPTCODE, %2) VALUES (?, ?, 'SI', '2024-03-01', "
                    "'SEA', 'S1')")
                .arg(m.table, m.salesman),
            {key, no});
        QSqlQuery row = platform::db::execute(
            db_, "SELECT JOB_DATE, STARTDATE, JOB_DESCRIPTION, SALESMAN_CODE, STATUS FROM JOB_DEPT WHERE DEPTCODE = 'SEA' "
                 "AND JOB_NO = ?",
            {no});
        ASSERT_TRUE(row.next());
        EXPECT_EQ(row.value(0).toDate(), QDate(2024, 3, 1));
        EXPECT_EQ(row.value(1).toDate(), QDate(2024, 3, 1));
        // The description is the name of department SEA and not anything typed on the job. The
        // status O and the start date are likewise filled in without being named in the insert.
        EXPECT_EQ(row.value(2).toString(), "SEA FREIGHT");
        EXPECT_EQ(row.value(3).toString(), "S1");
        EXPECT_EQ(row.value(4).toString(), "O");

        // Renaming the job must move its register row: the old number disappears and the new one
        // is there exactly once.
        run(QString("UPDATE %1 SET JOB_NO = ? WHERE JOB_KEY = ?").arg(m.table), {no + "R", key});
        EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = ?", {no}).toInt(), 0);
        EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = ?", {no + "R"}).toInt(), 1) << "renamed";

        // With the register row removed first, renaming the job back has nothing to move. Both
        // numbers are counted, so a row created under either of them would be noticed.
        run("DELETE FROM JOB_DEPT WHERE JOB_NO = ?", {no + "R"});
        run(QString("UPDATE %1 SET JOB_NO = ? WHERE JOB_KEY = ?").arg(m.table), {no, key});
        EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO IN (?, ?)", {no, no + "R"}).toInt(), 0)
            << "an update makes no row";
    }
    // A job without a department is stored but gets no register row.
    run("INSERT INTO S_MISCHDR (JOB_KEY, JOB_NO, JOB_TYPE) VALUES (9, 'NO-DEPT', 'SI')");
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = 'NO-DEPT'").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(ShippingPosting, AnAirJobMarksTheAirWaybillOfItsMasterNumber)
{
    run("INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY) VALUES ('176-1', 1, 1)");
    run("INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY) VALUES ('176-2', 2, 1)");
    run("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, MAWB_NO, AGENTKEY, USER_ID) "
        "VALUES (1, 'AE-1', 'AE', '2024-04-02', '176-1', 12, 'ANNA')");
    // The job moves to the second waybill and changes its user in one statement. The loop below
    // then expects BEN on 176-2 and still ANNA on 176-1, so the waybill the job has left keeps its
    // earlier mark.
    run("UPDATE S_AIRHDR SET MAWB_NO = '176-2', USER_ID = 'BEN' WHERE JOB_KEY = 1");

    for (const auto& [mawb, user] : std::vector<std::pair<QString, QString>>{{"176-1", "ANNA"}, {"176-2", "BEN"}}) {
        QSqlQuery stock = platform::db::execute(
            db_, "SELECT AGENTKEY, JOB_NO, ISSUE_DATE, USER_ID FROM S_AWBSTDET WHERE MAWBNO = ?", {mawb});
        ASSERT_TRUE(stock.next());
        EXPECT_EQ(stock.value(0).toInt(), 12);
        EXPECT_EQ(stock.value(1).toString(), "AE-1");
        EXPECT_EQ(stock.value(2).toDate(), QDate(2024, 4, 2));
        EXPECT_EQ(stock.value(3).toString(), user);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(ShippingPosting, AnInvoiceRecalculationRebuildsItsVoucherLinesOnTheSidesOfItsType)
{
    struct Case
    {
        int tranCode;
        QString sales; // side of sales and tax lines
        QString cost;  // side of cost lines; the job-control line takes the other
    };
    for (const Case& c : std::vector<Case>{{1, "C", "D"}, {11, "D", "C"}}) {
        SCOPED_TRACE(c.tranCode);
        // The second pass reuses the same keys and numbers, so the first pass is cleared away.
        // Detail tables are emptied before their headers, and JOB_DEPT goes too because inserting
        // the job header registers SI-001 again.
        run("DELETE FROM TRANHEAD");
        for (const char* table : {"S_INVDET", "S_INVHDR", "S_SEACHARGES", "S_SEADET", "S_SEAHDR", "JOB_DEPT"})
            run(QString("DELETE FROM %1").arg(table));
        invoicedJob(c.tranCode);
        run("UPDATE CURRENCY SET TAX_ENABLED = 'Y' WHERE CURRENCY_CODE = 'AED'");
        // The arguments match the invoice's financial year 1, its transaction type and its voucher
        // number 7.
        run("EXECUTE PROCEDURE PROC_SP_INV_RECALC(?, ?, ?)", {1, c.tranCode, 7});

        const QString control = c.cost == "D" ? "C" : "D";
        using Key = std::tuple<QString, QString, int>;
        // The amounts are foreign first, then base at rate 2. Freight is 100 + 20 = 120, or 240 in
        // base; the costs 15 and 5 make the control line of 20, or 40 in base, on the opposite
        // side, so cost posting balances in itself. The sales and tax lines add up to 120 + 50 +
        // 7.5 = 177.5, the amount of the customer's header.
        const std::map<Key, std::pair<double, double>> expected = {
            {{ChargeSales, c.sales, 0}, {120, 240}},  // freight lines (merged but on a credit note)
            {{Sales, c.sales, 0}, {50, 100}},         // a charge without its own account
            {{ChargeCost, c.cost, 0}, {15, 30}},      // the lines' costs, in the document's currency
            {{JobTypeCost, c.cost, 0}, {5, 10}},
            {{JobControl, control, 0}, {20, 40}},
            {{TaxOutput, c.sales, 99}, {7.5, 15}},    // 7.5 per cent of the first line only
        };
        EXPECT_EQ(lines(), expected);
        EXPECT_EQ(value("SELECT NARRATION FROM TRANDET WHERE TRAN_NO = 900 AND TRAN_TYPE_ID = 99").toString().toStdString(),
                  ("Tax Posting: Ref# SI-001 Customer: " +
                   value("SELECT TRIM(AC_NAME) FROM ACMASTER WHERE AC_CODE = ?", {Customer}).toString())
                      .toStdString());
        // lines() hides merging, so the rows are counted here. Type 1 has six, one for each
        // expected key; type 11 keeps the freight lines of 100 and 20 apart and has seven.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = 900").toInt(), c.tranCode == 11 ? 7 : 6);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = 900 AND RECONCILED = 'A'").toInt(), 3);
        EXPECT_DOUBLE_EQ(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_NO = 900").toDouble(), 177.5)
            << "the header follows its lines";
        EXPECT_EQ(current(Bank), 0) << "the stale line left the balances";
        // Balances count debits as positive and credits as negative, so the tax of 7.5 at rate 2
        // shows as -15 on an invoice and 15 on a credit note.
        EXPECT_DOUBLE_EQ(current(TaxOutput), c.sales == "C" ? -15 : 15) << "the new lines posted";
        EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
    }
}

TEST_F(ShippingPosting, ARecalculationOfAnInvoiceThatIsNotActiveDoesNothing)
{
    invoicedJob(1);
    // Nothing will be rebuilt in this test, so the voucher is completed by hand: 92.5 + 85 =
    // 177.5. Without this line the closing ledger check would meet an unbalanced voucher.
    line({.code = 1, .no = 900, .serial = 2, .account = Sales, .side = "C", .fc = 85});
    run("UPDATE S_INVHDR SET TRAN_STATUS = 'C'");
    run("EXECUTE PROCEDURE PROC_SP_INV_RECALC(?, ?, ?)", {1, 1, 7});
    // Both handmade lines, Bank and Sales, are still there and no others have joined them.
    EXPECT_EQ(lines().size(), 2u);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(ShippingPosting, AccruedCostRepostsOnlyTheCostSideOfEachVoucher)
{
    invoicedJob(11);
    line({.code = 11, .no = 900, .serial = 2, .account = Sales, .side = "D", .fc = 85});
    // These two stale cost lines of 1 cancel each other, so the voucher balances before the call.
    // They must be replaced and not added to: the result is 15 on ChargeCost, where keeping the
    // old line would give 16.
    line({.code = 11, .no = 900, .serial = 3, .account = ChargeCost, .side = "C", .fc = 1});
    line({.code = 11, .no = 900, .serial = 4, .account = JobControl, .side = "D", .fc = 1});

    run("EXECUTE PROCEDURE PROC_UPDATE_ACRUED_BYINVOICE(?)", {7});
    using Key = std::tuple<QString, QString, int>;
    std::map<Key, std::pair<double, double>> expected = {
        {{Bank, "D", 0}, {92.5, 185}}, {{Sales, "D", 0}, {85, 170}}, // not costs of a credit note: kept
        {{ChargeCost, "C", 0}, {15, 30}}, {{JobTypeCost, "C", 0}, {5, 10}}, {{JobControl, "D", 0}, {20, 40}}};
    EXPECT_EQ(lines(), expected);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));

    run("UPDATE S_SETUP SET COS_POSTING = 'N'");
    // The later date comes first in this call, unlike in PROC_JOBLIST. The invoice's voucher date,
    // 5 February, lies between the two.
    run("EXECUTE PROCEDURE PROC_UPDATE_ACCRUED(?, ?)", {QDate(2024, 2, 28), QDate(2024, 2, 1)});
    expected.erase({ChargeCost, "C", 0});
    expected.erase({JobTypeCost, "C", 0});
    expected.erase({JobControl, "D", 0});
    EXPECT_EQ(lines(), expected) << "without cost posting the costs are only taken off";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

TEST_F(ShippingPosting, TheJobListHasEveryHouseOncePerActiveInvoice)
{
    invoicedJob(1);
    // This line completes the voucher to 177.5, since listing jobs does not rebuild it and the
    // ledger is checked at the end.
    line({.code = 1, .no = 900, .serial = 2, .account = Sales, .side = "C", .fc = 85});
    // House 1 gets a second active invoice, number 8, and a cancelled one, number 9. Only the
    // first two may produce rows.
    run("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, TRAN_CODE, TRAN_NO, FIN_YR_CODE, JOB_NO, HOUSE_KEY, CURR_CODE, AMOUNT, "
        "TRAN_STATUS) VALUES (2, 8, 1, 901, 1, 'SI-001', 1, 'USD', 60, 'A')");
    run("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, TRAN_CODE, TRAN_NO, FIN_YR_CODE, JOB_NO, HOUSE_KEY, CURR_CODE, AMOUNT, "
        "TRAN_STATUS) VALUES (3, 9, 1, 902, 1, 'SI-001', 1, 'USD', 80, 'C')");
    run("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, DESC_GOODS) VALUES (1, 2, 'BL-2', '  BOXES  ')");
    // Two jobs must stay out of the list: XX-001 lies within the dates but has a type without a
    // series row in S_JOBNO, and SI-002 is dated 1 March, one day after the range ends.
    run("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, FIN_YR_CODE) VALUES (2, 'XX-001', 'XX', '2024-02-01', 1)");
    run("INSERT INTO S_SEADET (JOB_KEY, SLNO) VALUES (2, 1)");
    run("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, FIN_YR_CODE) VALUES (3, 'SI-002', 'SI', '2024-03-01', 1)");
    run("INSERT INTO S_SEADET (JOB_KEY, SLNO) VALUES (3, 1)");

    // The invoice number is kept as a QVariant so that a house without an invoice can be told from
    // one with number 0.
    std::vector<std::tuple<QString, int, QVariant, QString, QString>> found;
    for (QSqlQuery q = platform::db::execute(db_, "SELECT JOB_NO, SLNO, INVNO, DEPTCODE, DESC_GOODS FROM PROC_JOBLIST(?, ?)",
                                             {QDate(2024, 2, 1), QDate(2024, 2, 29)});
         q.next();)
        found.emplace_back(q.value(0).toString(), q.value(1).toInt(), q.value(2), q.value(3).toString(), q.value(4).toString());
    // Rows are compared by position, so their order is part of the expectation: by house, then by
    // invoice. House 2 has no invoice yet is still listed once, with its goods text trimmed.
    const std::vector<std::tuple<QString, int, QVariant, QString, QString>> expected = {
        {"SI-001", 1, 7, "SEA", ""}, {"SI-001", 1, 8, "SEA", ""}, {"SI-001", 2, QVariant(), "SEA", "BOXES"}};
    ASSERT_EQ(found.size(), expected.size());
    for (size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(std::get<0>(found[i]), std::get<0>(expected[i]));
        EXPECT_EQ(std::get<1>(found[i]), std::get<1>(expected[i]));
        // A null turns into 0 in toInt, so the null state is compared separately from the number.
        EXPECT_EQ(std::get<2>(found[i]).isNull(), std::get<2>(expected[i]).isNull());
        EXPECT_EQ(std::get<2>(found[i]).toInt(), std::get<2>(expected[i]).toInt());
        EXPECT_EQ(std::get<3>(found[i]), std::get<3>(expected[i]));
        EXPECT_EQ(std::get<4>(found[i]), std::get<4>(expected[i]));
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
}

} // namespace
} // namespace company::tests
