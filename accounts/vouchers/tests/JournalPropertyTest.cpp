// Random journals of two types, in the base currency and in a foreign one at random rates, made,
// edited and cancelled through the journal's rules and the module's save: after every step each
// saved header is the net of its lines, the numbers of each type and year run from 1 without a
// gap or a repeat, and the ledger check holds.
#include "JournalFixture.h"

#include "platform/db/Query.h"
#include "platform/money/Money.h"
#include "testkit/LedgerCheck.h"

#include <random>

namespace {

constexpr int Steps = 150;

class JournalPropertyTest : public JournalFixture
{
protected:
    // One draw in three takes an awkward amount, the others a whole number of hundredths from 0.01
    // to 5000.00. No amount is zero, so every entered line carries something.
    double amount()
    {
        static const double awkward[] = {10.005, 10.01, 0.01, 104.5, 999.99};
        if (std::uniform_int_distribution<int>(0, 2)(random_) == 0)
            return awkward[std::uniform_int_distribution<size_t>(0, std::size(awkward) - 1)(random_)];
        return std::uniform_int_distribution<int>(1, 500000)(random_) / 100.0;
    }
    bool chance(int percent) { return std::uniform_int_distribution<int>(1, 100)(random_) <= percent; }
    const QString& account()
    {
        static const std::vector<QString> accounts = {Expense, Sales, Cash, Bank};
        return accounts[std::uniform_int_distribution<size_t>(0, accounts.size() - 1)(random_)];
    }

    // One to eight lines and one that takes up what they leave, on the side that needs it.
    void enterLines()
    {
        const int count = std::uniform_int_distribution<int>(1, 8)(random_);
        for (int i = 0; i < count; ++i)
            addLine(account(), chance(50) ? QStringLiteral("D") : QStringLiteral("C"), amount());
        // The totals cover all lines in the set, so after an edit the last line also makes up for
        // the line that was deleted.
        const journal::Totals totals = rules->LineTotals();
        // The difference is taken in Money, so binary residue of the double sums is not mistaken
        // for an amount. Debits of 104.50 against credits of 99.99 leave 4.51, which goes in as a
        // credit; a negative remainder goes in as a debit of its absolute value.
        const Money left = Money::fromDouble(totals.debit) - Money::fromDouble(totals.credit);
        if (!left.isZero())
            addLine(account(), left > Money() ? QStringLiteral("C") : QStringLiteral("D"), left.abs().toDouble());
    }
    void newJournal()
    {
        const int type = chance(50) ? 5 : 7;
        beginJournal(type);
        // Four journals in ten are in dollars, at a rate from 1.0000 to 9.9999. The rate is set
        // after the currency, since choosing the currency brings in its own stored rate, and both
        // are in place before any line is entered.
        if (chance(40)) {
            headerField("CURRENCY_CODE").SetValue(QStringLiteral("USD"));
            headerField("CONV_RATE").SetValue(std::uniform_int_distribution<int>(10000, 99999)(random_) / 10000.0);
        }
        enterLines();
        // A failed assertion returns from here, so a journal that did not save is never remembered
        // for later steps.
        ASSERT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
        saved_.push_back({type, headerField("TRAN_NO").AsInteger()});
    }
    // Needs at least one saved journal: with none, size() - 1 would wrap round to a huge index.
    // The test's loop makes a new journal while the list is empty.
    std::pair<int, int> pickSaved()
    {
        return saved_[std::uniform_int_distribution<size_t>(0, saved_.size() - 1)(random_)];
    }
    void editJournal()
    {
        const auto [type, tranNo] = pickSaved();
        openJournal(type, tranNo);
        // Cancelled journals stay in the list and can be drawn again. They no longer accept
        // changes, so such a step changes nothing and only the checks after it run.
        if (headerField("TRAN_STATUS").AsString() == QLatin1String("C"))
            return;
        lines().First();
        lines().Delete();
        enterLines();
        ASSERT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
    }
    void cancelJournal()
    {
        const auto [type, tranNo] = pickSaved();
        openJournal(type, tranNo);
        if (headerField("TRAN_STATUS").AsString() == QLatin1String("C"))
            return;
        ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
    }

    // Every saved header's foreign amount and side against the net of its entered lines.
    ::testing::AssertionResult headersAreTheirLinesNet() const
    {
        // A saved journal balances, so the header's two amounts and the net of its lines must each
        // be near zero; they are not compared with one another. Lines of type 99, which the save
        // generates for rounding, are left out of the net. Cancelled journals are checked too.
        for (QSqlQuery q = platform::db::execute(
                 db(), "SELECT H.TRAN_NO, H.FC_AMOUNT, H.AMOUNT, "
                       "(SELECT COALESCE(SUM(IIF(D.DR_CR = 'D', D.FC_AMOUNT, -D.FC_AMOUNT)), 0) FROM TRANDET D "
                       "WHERE D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO AND D.TRAN_TYPE_ID <> 99) "
                       "FROM TRANHEAD H");
             q.next();)
            if (std::abs(q.value(1).toDouble()) > 0.0001 || std::abs(q.value(2).toDouble()) > 0.0001 ||
                std::abs(q.value(3).toDouble()) > 0.00005)
                return ::testing::AssertionFailure() << "journal " << q.value(0).toInt() << " header "
                                                     << q.value(1).toDouble() << ", lines net " << q.value(3).toDouble();
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult numbersRunWithoutGaps() const
    {
        // Numbers 1, 2, 2 fail because three rows have two distinct values, and 1, 2, 4 fail
        // because the highest exceeds the count of three. Cancelled journals keep their numbers
        // and so count as well.
        for (QSqlQuery q = platform::db::execute(db(), "SELECT TRAN_CODE, COUNT(*), COUNT(DISTINCT VOUCHER_NO), "
                                                       "MIN(VOUCHER_NO), MAX(VOUCHER_NO) FROM TRANHEAD "
                                                       "WHERE FIN_YR_CODE = 2 GROUP BY TRAN_CODE");
             q.next();)
            if (q.value(1) != q.value(2) || q.value(3).toInt() != 1 || q.value(4).toInt() != q.value(1).toInt())
                return ::testing::AssertionFailure() << "type " << q.value(0).toInt() << ": " << q.value(1).toInt()
                                                     << " journals numbered " << q.value(3).toInt() << " to "
                                                     << q.value(4).toInt();
        return ::testing::AssertionSuccess();
    }

    // The fixed seed repeats the same sequence on each run with the same standard library, so a
    // failing step can be reproduced.
    std::mt19937 random_{20241217};
    // Type and TRAN_NO of each journal saved so far, cancelled ones included.
    std::vector<std::pair<int, int>> saved_;
};

TEST_F(JournalPropertyTest, RandomJournalsKeepTheirHeadersNumbersAndLedgerInStep)
{
    // Type 7 and the dollar must exist before the loop, because the first step may already draw
    // them.
    addJournalType(7);
    writeCurrency(QStringLiteral("USD"), 3.6725);
    for (int step = 0; step < Steps; ++step) {
        SCOPED_TRACE(step);
        answers.clear();
        // Rolls 0 to 4 make a journal, 5 to 7 edit one and 8 or 9 cancel one: half, three tenths
        // and two tenths of the steps once something is saved.
        const int roll = std::uniform_int_distribution<int>(0, 9)(random_);
        if (saved_.empty() || roll < 5)
            newJournal();
        else if (roll < 8)
            editJournal();
        else
            cancelJournal();
        // A fatal assertion inside a helper ends only that helper. Without this test the loop
        // would carry on from a failed step.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(headersAreTheirLinesNet());
        ASSERT_TRUE(numbersRunWithoutGaps());
        ASSERT_TRUE(testkit::ledgerIsConsistent(db()));
    }
}

} // namespace
