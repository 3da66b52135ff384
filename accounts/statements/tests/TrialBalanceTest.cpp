// The figures of the trial balance against a small company whose vouchers are written as the
// voucher screens save them: openings, period lines, foreign vouchers whose rows round apart,
// header discounts, cancelled vouchers, earlier years, the rounding residual and a base currency
// of four decimals; and random vouchers whose trial balance must balance and agree with the
// balances the posting keeps.
#include "VoucherFixture.h"

#include "accounts/statements/TrialBalance.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

#include <map>
#include <random>

namespace {

const QString Services = QStringLiteral("41010002");
const QString Expense = QStringLiteral("52010001");
const QString SalesDiscount = QStringLiteral("52040006");
const QString Retained = QStringLiteral("33010001");

struct Figures {
    double opDebit = 0, opCredit = 0, curDebit = 0, curCredit = 0, clDebit = 0, clCredit = 0;
};

class TrialBalanceTest : public VoucherFixture
{
protected:
    void SetUp() override
    {
        VoucherFixture::SetUp();
        TrialBalance::DefineRows(rows);
    }
    void TearDown() override
    {
        rows.Close();
        VoucherFixture::TearDown();
    }

    TrialBalanceTotals run(const QDate& from, const QDate& to, int year = 2, bool suppressZero = true)
    {
        return TrialBalance::Fill(db(), {from, to, year, module->AC_BaseCurrencyDecimals(), suppressZero}, rows);
    }
    // The account's row (or its residual line); nothing when the run left it out.
    std::optional<Figures> row(const QString& account, int residual = 0)
    {
        if (!rows.Locate(QStringLiteral("AC_CODE;RESIDUAL"), {account, residual}))
            return std::nullopt;
        auto v = [this](const char* name) { return rows.FieldByName(QLatin1String(name)).AsFloat(); };
        return Figures{v("OP_DEBIT"), v("OP_CREDIT"), v("CUR_DEBIT"), v("CUR_CREDIT"), v("CL_DEBIT"), v("CL_CREDIT")};
    }

    // A voucher through the module's voucher save; the header's side is the type's.
    void save(int code, const QDate& date, const QString& account, std::vector<VoucherLine> lines,
              double discountPercent = 0, double rate = 1)
    {
        beginVoucher(code);
        headerField("VOUCHER_DATE").SetValue(date.startOfDay());
        headerField("AC_CODE").SetValue(account);
        if (rate != 1) {
            headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            headerField("CONV_RATE").SetValue(rate);
        }
        if (discountPercent != 0)
            headerField("DISC_PERC").SetValue(discountPercent);
        for (const VoucherLine& l : lines)
            addLine(l.account, l.side, l.amount);
        lastTranNo = headerField("TRAN_NO").AsInteger();
        ASSERT_TRUE(saveVoucher()) << answers.texts().join('|').toStdString();
    }

    // An opening voucher of year 1: one account's balance brought forward.
    void writeOpening(int no, const QString& account, const char* side, double amount) const
    {
        Voucher opening;
        opening.code = 0;
        opening.no = opening.voucherNo = no;
        opening.year = 1;
        opening.date = {2023, 1, 1};
        opening.account = account;
        opening.side = QLatin1String(side);
        opening.amount = amount;
        writeVoucher(opening);
    }

    platform::db::ClientDataSet rows;
    int lastTranNo = 0;
};

void expectFigures(const std::optional<Figures>& found, const Figures& want)
{
    ASSERT_TRUE(found.has_value());
    EXPECT_NEAR(found->opDebit, want.opDebit, 1e-9);
    EXPECT_NEAR(found->opCredit, want.opCredit, 1e-9);
    EXPECT_NEAR(found->curDebit, want.curDebit, 1e-9);
    EXPECT_NEAR(found->curCredit, want.curCredit, 1e-9);
    EXPECT_NEAR(found->clDebit, want.clDebit, 1e-9);
    EXPECT_NEAR(found->clCredit, want.clCredit, 1e-9);
}

TEST_F(TrialBalanceTest, EachAccountShowsItsOpeningItsPeriodAndItsClosing)
{
    // Year 1: opening balances, and a sale whose income goes to retained earnings in year 2.
    writeOpening(1, Bank, "D", 1000);
    writeOpening(2, Retained, "C", 1000);
    Voucher sale;
    sale.no = 3;
    sale.voucherNo = 1;
    sale.year = 1;
    sale.date = {2023, 6, 1};
    sale.account = Customer;
    sale.amount = 500;
    sale.lines = {{1, Sales, "C", 500}};
    writeVoucher(sale);
    // Year 2, before the range: a receipt and an invoice with a header discount.
    ASSERT_NO_FATAL_FAILURE(save(3, {2024, 2, 10}, Bank, {{1, Customer, "C", 200}}));
    ASSERT_NO_FATAL_FAILURE(save(1, {2024, 2, 15}, Customer, {{1, Sales, "C", 200}}, 10));
    // In the range: a payment, a foreign invoice whose rows round apart (3 x 36.76 against
    // 110.29, the save's rounding line takes the cent), an invoice with a discount, and a
    // payment that is cancelled.
    ASSERT_NO_FATAL_FAILURE(save(4, {2024, 3, 5}, Bank, {{1, Expense, "D", 120}}));
    ASSERT_NO_FATAL_FAILURE(save(1, {2024, 3, 10}, Customer,
                                 {{1, Sales, "C", 10.01}, {2, Services, "C", 10.01}, {3, Sales, "C", 10.01}}, 0, 3.6725));
    ASSERT_NO_FATAL_FAILURE(save(1, {2024, 3, 20}, Customer, {{1, Sales, "C", 250}}, 10));
    ASSERT_NO_FATAL_FAILURE(save(4, {2024, 3, 25}, Bank, {{1, Expense, "D", 77}}));
    openVoucher(4, lastTranNo);
    ASSERT_TRUE(cancelVoucher());
    // After the range.
    ASSERT_NO_FATAL_FAILURE(save(4, {2024, 4, 2}, Bank, {{1, Expense, "D", 5}}));

    const TrialBalanceTotals totals = run({2024, 3, 1}, {2024, 3, 31});
    const struct {
        QString account;
        Figures want;
    } cases[] = {
        // Only an opening before the year, movements in both columns.
        {Bank, {1200, 0, 0, 120, 1080, 0}},
        {Customer, {480, 0, 335.29, 0, 815.29, 0}},
        // Income: the year's movement before the range only; earlier years are retained earnings.
        {Sales, {0, 200, 0, 323.52, 0, 523.52}},
        // Only period lines; the cancelled payment and the one after the range are out.
        {Services, {0, 0, 0, 36.76, 0, 36.76}},
        {Expense, {0, 0, 120, 0, 120, 0}},
        // The discount lines, each counted once, before and in the range.
        {SalesDiscount, {20, 0, 25, 0, 45, 0}},
        // Its opening, last year's income, and the rounding line of the foreign invoice.
        {Retained, {0, 1500, 0, 0.01, 0, 1500.01}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.account.toStdString());
        expectFigures(row(c.account), c.want);
    }
    EXPECT_EQ(rows.RecordCount(), int(std::size(cases))) << "accounts without figures are suppressed";
    EXPECT_DOUBLE_EQ(totals.opDebit, 1700);
    EXPECT_DOUBLE_EQ(totals.opCredit, 1700);
    EXPECT_DOUBLE_EQ(totals.curDebit, 480.29);
    EXPECT_DOUBLE_EQ(totals.curCredit, 480.29);
    EXPECT_DOUBLE_EQ(totals.clDebit, totals.clCredit);
    EXPECT_EQ(totals.opResidual, 0);
    EXPECT_EQ(row(Retained, 1), std::nullopt) << "no residual, no residual line";

    // "From" at the year's start: openings of earlier years and of the year only; the accounts
    // close the same.
    run({2024, 1, 1}, {2024, 3, 31});
    expectFigures(row(Bank), {1000, 0, 200, 120, 1080, 0});
    expectFigures(row(Sales), {0, 0, 0, 523.52, 0, 523.52});
    // "To" past the range takes in the later voucher; unsuppressed, every account has its row.
    run({2024, 3, 1}, {2024, 12, 31}, 2, false);
    expectFigures(row(Expense), {0, 0, 125, 0, 125, 0});
    EXPECT_EQ(rows.RecordCount(),
              platform::db::selectValue(db(), QStringLiteral("SELECT COUNT(*) FROM ACMASTER")).toInt());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TrialBalanceTest, ADifferenceUnderTwoGoesOnALineOfItsOwnUnderTheRoundingAccount)
{
    const struct {
        const char* name;
        double retained;     // the opening credit against 1000.00 of debit
        bool roundingAccount;
        std::optional<double> residualDebit;  // on the residual line; none: no line
    } cases[] = {
        {"1.99 short of the debits", 998.01, true, -1.99},
        {"1.99 over the debits", 1001.99, true, 1.99},
        {"2.00 stays an unequal total", 998.00, true, std::nullopt},
        {"no rounding account", 998.01, false, std::nullopt},
    };
    int no = 1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("UPDATE DEFA_AC SET ROUNDING_DIFF_ACCODE = ?", {c.roundingAccount ? QVariant(Retained) : QVariant()});
        writeOpening(no, Bank, "D", 1000);
        writeOpening(no + 1, Retained, "C", c.retained);
        const TrialBalanceTotals totals = run({2023, 1, 1}, {2023, 12, 31}, 1);
        // The account's own row still shows its balance.
        expectFigures(row(Retained), {0, c.retained, 0, 0, 0, c.retained});
        if (c.residualDebit) {
            const double d = *c.residualDebit;
            expectFigures(row(Retained, 1), {std::max(d, 0.0), std::max(-d, 0.0), 0, 0, std::max(d, 0.0),
                                             std::max(-d, 0.0)});
            EXPECT_DOUBLE_EQ(totals.opDebit, totals.opCredit);
            EXPECT_DOUBLE_EQ(totals.clDebit, totals.clCredit);
            EXPECT_DOUBLE_EQ(totals.opResidual, d);
        } else {
            EXPECT_EQ(row(Retained, 1), std::nullopt);
            EXPECT_NEAR(totals.opDebit - totals.opCredit, 1000 - c.retained, 1e-9);
        }
        exec("UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = 0 AND TRAN_NO IN (?, ?)", {no, no + 1});
        no += 2;
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(TrialBalanceTest, AFourDecimalBaseCurrencyKeepsItsFourthDecimal)
{
    exec("UPDATE CURRENCY SET DECIMALS = 4 WHERE CURRENCY_CODE = 'AED'");
    module->SetAC_BaseCurrencyDecimals(4);
    // Written as a voucher screen of such a company writes it: every amount to four decimals.
    exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
         "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS) "
         "VALUES (4, 1, 2, 1, '2024-03-05', ?, 'AED', 1, 10.0009, 10.0009, 0, 0, 'C', 'A')",
         {Bank});
    for (const auto& [serial, amount] : {std::pair{1, 10.0005}, std::pair{2, 0.0004}})
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID) VALUES (4, 1, ?, ?, 'D', ?, ?, 0, 0, 0)",
             {serial, Expense, amount, amount});
    const TrialBalanceTotals totals = run({2024, 3, 1}, {2024, 3, 31});
    expectFigures(row(Expense), {0, 0, 10.0009, 0, 10.0009, 0});
    expectFigures(row(Bank), {0, 0, 0, 10.0009, 0, 10.0009});
    EXPECT_DOUBLE_EQ(totals.curDebit, 10.0009);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Random vouchers of the main types, a third foreign at an awkward rate, some with header
// discounts and some cancelled, spread over the year.
TEST_F(TrialBalanceTest, RandomBalancedVouchersGiveABalancedTrialBalanceThatAgreesWithTheBalances)
{
    std::mt19937 random(89);
    auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const double awkward[] = {10.01, 10.05, 0.01, 104.5, 999.99};
    const struct {
        int code;
        QString header;
        std::vector<QString> accounts;
    } types[] = {{1, Customer, {Sales, Services}}, {2, Bank, {Expense}},
                 {3, Bank, {Customer, Sales}},     {4, Bank, {Expense, Customer}},
                 {11, Customer, {Sales}},          {21, Cash, {Sales, Services}}};
    std::vector<std::pair<int, int>> saved;
    for (int n = 0; n < 60; ++n) {
        const auto& type = types[pick(0, int(std::size(types)) - 1)];
        std::vector<VoucherLine> lines;
        for (int i = 1, count = pick(1, 4); i <= count; ++i) {
            const double amount = pick(0, 2) == 0 ? awkward[pick(0, 4)] : pick(1, 500000) / 100.0;
            lines.push_back({i, type.accounts[size_t(pick(0, int(type.accounts.size()) - 1))],
                             type.code == 1 || type.code == 21 || type.code == 3 ? "C" : "D", amount});
        }
        ASSERT_NO_FATAL_FAILURE(save(type.code, QDate(2024, 1, 1).addDays(pick(0, 365)), type.header, lines,
                                     pick(0, 3) == 0 ? 2.5 : 0, pick(0, 2) == 0 ? 3.6725 : 1));
        saved.emplace_back(type.code, lastTranNo);
    }
    for (int n = 0; n < 6; ++n) {
        const auto& [code, tranNo] = saved[size_t(pick(0, int(saved.size()) - 1))];
        openVoucher(code, tranNo);
        if (headerField("TRAN_STATUS").AsString() == QLatin1String("A")) {
            ASSERT_TRUE(cancelVoucher());
        }
    }

    std::map<QString, double> balances;
    for (QSqlQuery q = platform::db::execute(db(), "SELECT TRIM(AC_CODE), OP_AMOUNT + CUR_AMOUNT FROM ACBALANCE "
                                                   "WHERE FIN_YR_CODE = 2");
         q.next();)
        balances[q.value(0).toString()] = q.value(1).toDouble();
    for (const QDate& from : {QDate(2024, 1, 1), QDate(2024, 5, 1), QDate(2024, 9, 15)}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
        const TrialBalanceTotals totals = run(from, {2024, 12, 31});
        EXPECT_NEAR(totals.opDebit, totals.opCredit, 1e-6);
        EXPECT_NEAR(totals.curDebit, totals.curCredit, 1e-6);
        EXPECT_NEAR(totals.clDebit, totals.clCredit, 1e-6);
        EXPECT_EQ(totals.opResidual, 0);
        EXPECT_EQ(totals.curResidual, 0);
        int accounts = 0;
        for (rows.First(); !rows.Eof(); rows.Next(), ++accounts) {
            const QString account = rows.FieldByName(QStringLiteral("AC_CODE")).AsString();
            SCOPED_TRACE(account.toStdString());
            EXPECT_EQ(rows.FieldByName(QStringLiteral("RESIDUAL")).AsInteger(), 0);
            const double closing = rows.FieldByName(QStringLiteral("CL_DEBIT")).AsFloat() -
                                   rows.FieldByName(QStringLiteral("CL_CREDIT")).AsFloat();
            EXPECT_NEAR(closing, balances[account], 1e-6);
        }
        EXPECT_GT(accounts, 5);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
