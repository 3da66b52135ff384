// The figures of the balance sheet and the profit and loss statement over vouchers saved by the
// voucher save: rounded rows, header discounts, opening and cancelled vouchers, departments,
// budgets and the previous year's ranges; and random vouchers after which the balance sheet
// balances without correction and its period result is the statement's net profit.
#include "VoucherFixture.h"

#include "accounts/statements/BalanceSheetData.h"
#include "accounts/statements/ProfitLossData.h"
#include "app/shared/Session.h"
#include "testkit/LedgerCheck.h"

#include <random>

namespace {

// Services shares group 4101 with Sales, while Expense falls under 5201 and OtherIncome under
// 4201. The tests look lines up by these four-digit parent codes, so a figure for "4101" adds both
// accounts together.
const QString Services = QStringLiteral("41010002");
const QString Expense = QStringLiteral("52010001");
const QString OtherIncome = QStringLiteral("42010001");
const QDate YearStart(2024, 1, 1);
const QDate YearEnd(2024, 12, 31);

Money money(double value)
{
    return Money::fromDouble(value);
}

class FinStatementsTest : public VoucherFixture
{
protected:
    // Both builders get the same year code 2 and year start, so their results can be compared.
    // Only the as-on date varies here, which lets a test ask for a day before the year begins.
    BalanceSheet balanceSheet(const QDate& asOn) const
    {
        return BuildBalanceSheet(db(), {.finSchKey = 5, .finYrCode = 2, .yearStart = YearStart, .asOn = asOn,
                                        .baseDecimals = 2, .suppressDecimal = 0});
    }
    // A null variant means all departments. A variant holding an empty string must not count as
    // null: it selects the ledger rows of an empty department code, which the "emptied" case below
    // expects to come to zero.
    ProfitLoss profitLoss(const QDate& from, const QDate& to, ProfitLossShow show = ProfitLossShow::Period,
                          const QVariant& dept = {}) const
    {
        return BuildProfitLoss(db(), {.finSchKey = 6, .finYrCode = 2, .yearStart = YearStart, .from = from, .to = to,
                                      .allDepartments = dept.isNull(), .deptCode = dept.toString(), .show = show});
    }
    // Returns the first line of the group, or nullptr when the statement has none. The pointer
    // refers into the caller's vector, so the statement has to be kept in a variable while the
    // pointer is in use.
    static const StatementLine* line(const std::vector<StatementLine>& lines, const QString& parentCode)
    {
        for (const StatementLine& l : lines)
            if (l.parentCode == parentCode)
                return &l;
        return nullptr;
    }
    // A missing line and a line of zero both give zero here. Where the presence of the line
    // matters, the tests use line() with ASSERT_NE instead. Returning by value makes it usable on
    // a temporary statement.
    static Money amountOf(const std::vector<StatementLine>& lines, const QString& parentCode)
    {
        const StatementLine* found = line(lines, parentCode);
        return found ? found->curbal : Money();
    }
    // Debits are positive and credits negative, so a balance sheet that balances nets to zero and
    // a profit comes out negative.
    static Money net(const std::vector<StatementLine>& lines)
    {
        Money sum;
        for (const StatementLine& l : lines)
            sum += l.curbal;
        return sum;
    }
    struct Line {
        QString account;
        double amount;
        QString dept{};
    };
    // A sales invoice of the customer through the voucher save; its TRAN_NO.
    int invoice(const std::vector<Line>& lines, double discountPercent = 0, const QDate& date = QDate(2024, 3, 10))
    {
        // The voucher has to be begun before its header is filled in, and each line is appended,
        // filled and posted before the next one.
        beginVoucher(1);
        headerField("AC_CODE").SetValue(Customer);
        headerField("VOUCHER_DATE").SetValue(date.startOfDay());
        // A zero percentage leaves the field untouched instead of writing 0 to it.
        if (discountPercent != 0)
            headerField("DISC_PERC").SetValue(discountPercent);
        for (const Line& l : lines) {
            // The parameter hides the fixture's lines(), so the data set is reachable only through
            // this->.
            this->lines().Append();
            lineField("AC_CODE").SetValue(l.account);
            lineField("DR_CR").SetValue(QStringLiteral("C"));
            lineField("FC_AMOUNT").SetValue(l.amount);
            if (!l.dept.isEmpty())
                lineField("DEPTCODE").SetValue(l.dept);
            this->lines().Post();
        }
        const int tranNo = headerField("TRAN_NO").AsInteger();
        // An ASSERT would not compile in a function that returns a value. A failed save is
        // therefore recorded with the answers shown, and the number is still returned.
        EXPECT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
        return tranNo;
    }
};

TEST_F(FinStatementsTest, RoundedRowsAndHeaderDiscountsCountOnceAndCancelledVouchersNotAtAll)
{
    // Rounded row by row the three lines make 3 x 0.34 = 1.02, whereas their plain sum is 1.005.
    // With the 100 of the next invoice the group comes to 101.02, and a wrong order of rounding
    // shows up in the last cent.
    invoice({{Sales, 0.335}, {Sales, 0.335}, {Sales, 0.335}});
    invoice({{Sales, 100}}, 10);
    const int cancelled = invoice({{Sales, 500}});
    // Cancelling works on the voucher that is open, so it is opened again by type and number. Its
    // 500 would stand out in group 4101 if it were still counted.
    openVoucher(1, cancelled);
    ASSERT_TRUE(cancelVoucher());

    // Each 0.335 rounds to 0.34 on its own; the discount is its generated line on the sales
    // discount account (group 5204), whatever the header's tax mode says.
    for (const QVariant& taxInclusive : {QVariant(QStringLiteral("N")), QVariant()}) {
        exec("UPDATE TRANHEAD SET TAX_INCLUSIVE = ?", {taxInclusive});
        const ProfitLoss statement = profitLoss(YearStart, YearEnd);
        EXPECT_EQ(amountOf(statement.lines, "4101"), money(-101.02));
        EXPECT_EQ(amountOf(statement.lines, "5204"), money(10));
        EXPECT_EQ(net(statement.lines), money(-91.02));
        // The profit of 101.02 - 10 = 91.02 appears as a credit on line "9" and is met by the
        // customer's debit of 91.02 under 1201. The sheet thus nets to zero with no correction.
        const BalanceSheet sheet = balanceSheet(YearEnd);
        EXPECT_EQ(net(sheet.lines), Money());
        EXPECT_EQ(sheet.correction, Money());
        EXPECT_EQ(sheet.periodResult, money(-91.02));
        EXPECT_EQ(amountOf(sheet.lines, "9"), money(-91.02));
        EXPECT_EQ(amountOf(sheet.lines, "1201"), money(91.02));
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(FinStatementsTest, OpeningVouchersCountInTheBalancesAndOnlyInThePeriodResult)
{
    // Opening vouchers stand for one account's balance each, as the opening balances write them.
    writeVoucher({.code = 0, .no = 1, .voucherNo = 1, .date = YearStart, .account = Bank, .amount = 200, .lines = {}});
    // Nothing is booked against these two debits, so the ledger opens 250 out of balance: 200 on a
    // balance-sheet account and 50 on an expense. The two parts are handled differently, as the
    // cases below show.
    writeVoucher({.code = 0, .no = 2, .voucherNo = 2, .date = YearStart, .account = Expense, .amount = 50, .lines = {}});
    invoice({{Sales, 10.005}});

    const ProfitLoss statement = profitLoss(YearStart, YearEnd);
    EXPECT_EQ(amountOf(statement.lines, "5201"), Money()) << "no opening voucher in the statement";
    // The invoice of 10.005 rounds to 10.01 and is all that the statement holds.
    EXPECT_EQ(net(statement.lines), money(-10.01));

    struct Case {
        QDate asOn;
        double bank, retained, periodResult, correction;
    } cases[] = {
        {YearEnd, 200, -250, 40 - 0.01, -50},  // the expense brought in is no balance of a balance-sheet account
        {QDate(2023, 12, 31), 200, -200, 0, 0},  // before the year: no movement, no result
    };
    for (const Case& c : cases) {
        const BalanceSheet sheet = balanceSheet(c.asOn);
        SCOPED_TRACE(c.asOn.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(amountOf(sheet.lines, "1203"), money(c.bank));
        EXPECT_EQ(sheet.retainedEarnings, money(-200));
        EXPECT_EQ(sheet.periodResult, money(c.periodResult));
        EXPECT_EQ(sheet.correction, money(c.correction));
        const StatementLine* retained = line(sheet.lines, "3301");
        ASSERT_NE(retained, nullptr);
        EXPECT_EQ(retained->l3Name, "Retained Earnings");
        EXPECT_EQ(retained->curbal, money(c.retained));
        EXPECT_EQ(net(sheet.lines), Money());
        // The accounts listed under 3301 must explain the whole line, including the correction of
        // -50, so their opening balances are summed and compared with the line's balance.
        Money drillDown;
        for (const StatementAccount& a : sheet.accounts)
            if (a.parentCode == "3301")
                drillDown += a.opbal;
        EXPECT_EQ(drillDown, retained->curbal) << "the drill-down adds up to its line";
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(FinStatementsTest, WithoutAProfitAndLossGroupTheResultGoesUnderEquity)
{
    // With no group marked for profit and loss, the schedule has no place of its own for the
    // result. The builder then has to add the lines itself, and they are recognised by their print
    // order of 99.
    exec("UPDATE FINSCHSUBGROUP SET PLGROUP = 'N' WHERE FINSCHKEY = 5");
    writeVoucher({.code = 0, .no = 1, .voucherNo = 1, .date = YearStart, .account = Bank, .amount = 75.5, .lines = {}});
    invoice({{Sales, 10.005}});
    const BalanceSheet sheet = balanceSheet(YearEnd);
    std::vector<const StatementLine*> added;
    for (const StatementLine& l : sheet.lines)
        if (l.printOrder1 == 99)
            added.push_back(&l);
    // The size is asserted first because the entries are indexed below. Order counts as well:
    // retained earnings come before the current period's result.
    ASSERT_EQ(added.size(), 2u);
    for (const StatementLine* l : added) {
        EXPECT_EQ(l->groupName, "Equity");
        EXPECT_EQ(l->subGroupName, "(Profit) / Loss");
        EXPECT_EQ(l->plBsType, "1");
    }
    EXPECT_EQ(added[0]->l3Name, "Retained Earnings");
    EXPECT_EQ(added[0]->parentCode, "3101");
    // The bank's 75.5 and the customer's 10.01 are the debits that these two lines offset.
    EXPECT_EQ(added[0]->curbal, money(-75.5));
    EXPECT_EQ(added[1]->l3Name, "Current Period (Profit) / Loss");
    EXPECT_EQ(added[1]->curbal, money(-10.01));
    EXPECT_EQ(net(sheet.lines), Money());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(FinStatementsTest, DepartmentsFilterTheLedgerAndBudgetsCoverThePeriodsMonths)
{
    exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('D1', 'FREIGHT')");
    exec("INSERT INTO DEPT (DEPTCODE, DEPTNAME) VALUES ('D2', 'CUSTOMS')");
    // One invoice carries both departments, so the filter has to work on ledger rows and not on
    // whole vouchers: D1 keeps 100.01 of the 140.01.
    invoice({{Sales, 100.01, "D1"}, {Services, 40, "D2"}});
    // The month is written to PERIOD and CMONTH alike, and the year is fixed at 2024. The side
    // decides the sign, so a budget on "C" comes back negative.
    const auto budget = [this](const QString& account, int month, double amount, const char* side) {
        exec("INSERT INTO BUDGET (AC_CODE, CYEAR, PERIOD, CMONTH, AMOUNT, DR_CR) VALUES (?, 2024, ?, ?, ?, ?)",
             {account, month, month, amount, QLatin1String(side)});
    };
    budget(Sales, 1, 80, "C");
    budget(Sales, 3, 30.005, "C");
    budget(Sales, 6, 999, "C");  // after the period
    budget(OtherIncome, 2, 5, "C");

    struct Case {
        const char* name;
        QVariant dept;
        double sales;
    } cases[] = {{"all", {}, -140.01}, {"D1", QStringLiteral("D1"), -100.01}, {"emptied", QString(), 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(amountOf(profitLoss(YearStart, YearEnd, ProfitLossShow::Period, c.dept).lines, "4101"), money(c.sales));
    }

    // January to March takes in 80 + 30.005 = 110.005 for Sales and leaves June's 999 out. The
    // variance is actual less budget: -140.01 + 110.005 = -30.005.
    const QDate march(2024, 3, 31);
    const ProfitLoss withBudget = profitLoss(YearStart, march, ProfitLossShow::WithBudget);
    const StatementLine* sales = line(withBudget.lines, "4101");
    ASSERT_NE(sales, nullptr);
    EXPECT_EQ(sales->budgeted, money(-110.005));
    EXPECT_EQ(sales->variance, money(-140.01 + 110.005));
    // Returns an iterator into the statement passed in, or its end when the account is not listed.
    // The statement must outlive it, so pass a named variable and not the result of a call.
    const auto account = [](const ProfitLoss& s, const QString& code) {
        return std::find_if(s.accounts.begin(), s.accounts.end(), [&](const StatementAccount& a) { return a.acCode == code; });
    };
    ASSERT_NE(account(withBudget, OtherIncome), withBudget.accounts.end()) << "a budget without movement is listed";
    EXPECT_EQ(account(withBudget, OtherIncome)->budgeted, money(-5));
    const ProfitLoss plain = profitLoss(YearStart, march);
    EXPECT_EQ(account(plain, OtherIncome), plain.accounts.end()) << "without a budget column it is not";
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(FinStatementsTest, ThePreviousYearRangeEndsAtTheSameMonthEnd)
{
    // The start keeps its day where it exists, so 29 February 2024 becomes 28 February 2023. The
    // end maps month end to month end: 28 February 2025 becomes 29 February 2024, not the 28th.
    struct Case {
        QDate from, to, start, end;
    } cases[] = {
        {QDate(2024, 1, 1), QDate(2024, 1, 31), QDate(2023, 1, 1), QDate(2023, 1, 31)},
        {QDate(2024, 2, 29), QDate(2024, 2, 29), QDate(2023, 2, 28), QDate(2023, 2, 28)},
        {QDate(2025, 2, 1), QDate(2025, 2, 28), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {QDate(2024, 12, 1), QDate(2024, 12, 31), QDate(2023, 12, 1), QDate(2023, 12, 31)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviousYearStart(c.from), c.start) << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(PreviousYearEnd(c.to), c.end) << c.to.toString(Qt::ISODate).toStdString();
    }
    // These two vouchers of year 1 lie on either side of the range's end. Only the one of 31
    // January may count, so the comparison gives 70.5; 79.5 would mean that 1 February had slipped
    // in.
    writeVoucher({.code = 1, .no = 90, .voucherNo = 90, .year = 1, .date = QDate(2023, 1, 31), .account = Customer,
                  .amount = 70.5, .lines = {{.serial = 1, .account = Sales, .side = "C", .amount = 70.5}}});
    writeVoucher({.code = 1, .no = 91, .voucherNo = 91, .year = 1, .date = QDate(2023, 2, 1), .account = Customer,
                  .amount = 9, .lines = {{.serial = 1, .account = Sales, .side = "C", .amount = 9}}});
    invoice({{Sales, 12.345}}, 0, QDate(2024, 1, 20));
    const ProfitLoss compared = profitLoss(YearStart, QDate(2024, 1, 31), ProfitLossShow::PreviousYear);
    EXPECT_EQ(compared.toDateFrom, QDate(2023, 1, 1));
    EXPECT_EQ(compared.toDateTo, QDate(2023, 1, 31));
    const StatementLine* sales = line(compared.lines, "4101");
    ASSERT_NE(sales, nullptr);
    // curbal holds the current range, with 12.345 rounded to 12.35, and uptobal the same range a
    // year earlier.
    EXPECT_EQ(sales->curbal, money(-12.35));
    EXPECT_EQ(sales->uptobal, money(-70.5));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(FinStatementsTest, RandomVouchersLeaveABalanceSheetThatBalancesOnItsOwn)
{
    // Every level-3 group of the chart on a line of the schedule.
    for (const auto& [sub, serial, group] : std::vector<std::tuple<int, int, const char*>>{
             {2, 6, "1206"}, {2, 7, "1207"}})
        exec("INSERT INTO FINSCHACCT (FINSCHKEY, SLNO, SUBSLNO, SUBSUBSLNO, PARENT_CODE) VALUES (5, 1, ?, ?, ?)",
             {sub, serial, QLatin1String(group)});
    for (const auto& [serial, group] : std::vector<std::pair<int, const char*>>{{4, "2104"}, {5, "2105"}})
        exec("INSERT INTO FINSCHACCT (FINSCHKEY, SLNO, SUBSLNO, SUBSUBSLNO, PARENT_CODE) VALUES (5, 2, 1, ?, ?)",
             {serial, QLatin1String(group)});

    // The fixed seed repeats the same vouchers on each run with the same standard library. Every
    // draw advances the one generator, so adding or moving a pick changes all vouchers after it.
    std::mt19937 random(20241231);
    const auto pick = [&random](int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); };
    // Foreign amounts keep to their currency's two decimals; base ones may carry a third.
    bool foreign = false;
    // About one amount in three is an awkward one, the others run from 0.01 to 5000.00. The flag
    // is captured by reference: when it is set, only the last two entries, 10.01 and 0.01, can be
    // drawn.
    const auto amount = [&]() {
        static const double awkward[] = {10.005, 0.335, 999.995, 10.01, 0.01};
        return pick(3) == 0 ? awkward[foreign ? 3 + pick(2) : pick(5)]
                            : std::uniform_int_distribution<int>(1, 500000)(random) / 100.0;
    };
    struct Type {
        int code;
        QString header;
        std::vector<QString> accounts;
    };
    const std::vector<Type> types = {{1, Customer, {Sales, Services}},
                                     {3, {}, {Customer, Sales}},
                                     {5, {}, {Expense, Sales, Bank, Cash}},
                                     {11, Customer, {Sales, Services}}};
    std::vector<std::pair<int, int>> saved;
    for (int n = 0; n < 240; ++n) {
        const Type& type = types[size_t(pick(int(types.size())))];
        beginVoucher(type.code);
        if (!type.header.isEmpty())
            headerField("AC_CODE").SetValue(type.header);
        // 2024 is a leap year, so offsets 0 to 365 reach from 1 January to 31 December and never
        // leave the year.
        headerField("VOUCHER_DATE").SetValue(YearStart.addDays(pick(366)).startOfDay());
        foreign = pick(3) == 0;
        if (foreign) {
            headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            headerField("CONV_RATE").SetValue(3.6725);
        }
        if (type.code != 5 && pick(3) == 0)
            headerField("DISC_PERC").SetValue(std::vector<double>{2.5, 5, 10}[size_t(pick(3))]);
        // Lines go on the side opposite to the header's, which is read from the voucher just begun
        // because it depends on the type.
        const QString usual = headerField("DR_CR").AsString() == QLatin1String("D") ? QStringLiteral("C") : QStringLiteral("D");
        for (int i = 0, count = 1 + pick(5); i < count; ++i)
            addLine(type.accounts[size_t(pick(int(type.accounts.size())))], usual, amount());
        // Type 5 has no header account to take the total. Whatever its lines leave in the header
        // amount is booked to the bank on the header's side, so that the two sides meet before the
        // save.
        if (type.code == 5 && headerField("FC_AMOUNT").AsFloat() != 0)
            addLine(Bank, headerField("DR_CR").AsString(), headerField("FC_AMOUNT").AsFloat());
        saved.emplace_back(type.code, headerField("TRAN_NO").AsInteger());
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
        // Roughly one voucher in twelve is cancelled straight away, so the statements must leave
        // it out among many live ones.
        if (pick(12) == 0) {
            openVoucher(saved.back().first, saved.back().second);
            ASSERT_TRUE(cancelVoucher());
        }
    }
    // Balances brought forward, on balance-sheet accounts only; they need not balance.
    foreign = false;
    for (int n = 1; n <= 6; ++n)
        writeVoucher({.code = 0, .no = n, .voucherNo = n, .date = YearStart, .account = n % 2 ? Bank : Cash,
                      .side = n % 3 ? QStringLiteral("D") : QStringLiteral("C"), .amount = amount(), .lines = {}});

    for (const QDate& asOn : {QDate(2024, 3, 31), QDate(2024, 8, 15), YearEnd}) {
        SCOPED_TRACE(asOn.toString(Qt::ISODate).toStdString());
        // The two statements are built by separate calls, so agreement of the period result with
        // the net of the profit and loss lines ties them together at each date, the middle of a
        // month included.
        const BalanceSheet sheet = balanceSheet(asOn);
        EXPECT_EQ(net(sheet.lines), Money());
        EXPECT_EQ(sheet.correction, Money());
        EXPECT_EQ(sheet.periodResult, net(profitLoss(YearStart, asOn).lines));
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
