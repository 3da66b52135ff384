// The journal's rules over the module's voucher sets: the header as the net of the lines, the
// balance test of the save, numbering, serial numbers, cancelling and the system journal.
#include "JournalFixture.h"

#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "platform/db/Query.h"
#include "testkit/LedgerCheck.h"

namespace {

struct EnteredLine
{
    QString account;
    const char* side;
    double amount;
};

class JournalRulesTest : public JournalFixture
{
protected:
    int count(const QString& sql, const QVariantList& params = {}) const { return value(sql, params).toInt(); }
    void enter(const std::vector<EnteredLine>& entered)
    {
        for (const EnteredLine& line : entered)
            addLine(line.account, QLatin1String(line.side), line.amount);
    }
    // The account's balance over the year, debits positive and credits negative. An account with
    // no balance rows gives 0 instead of null.
    double balance(const QString& account) const
    {
        return value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ? AND FIN_YR_CODE = 2", {account})
            .toDouble();
    }
    // A balanced journal of the type, saved; its TRAN_NO.
    int savedJournal(int tranCode, const std::vector<EnteredLine>& entered)
    {
        beginJournal(tranCode);
        enter(entered);
        // A fatal assertion needs a function returning void, so a refused save is only recorded
        // here and the caller still gets a number.
        EXPECT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
        return headerField("TRAN_NO").AsInteger();
    }
};

TEST_F(JournalRulesTest, TheHeaderIsTheNetOfTheLinesAndOnlyABalancedJournalSaves)
{
    writeCurrency(QStringLiteral("USD"), 3.6725);
    struct Case
    {
        const char* name;
        QString currency;
        std::vector<EnteredLine> lines;
        // The header's amount is unsigned and its side is the one that would balance the lines:
        // 100 debit against 60 credit gives 40 on the credit side. The side is null where the net
        // is zero, and is then not checked.
        double headerFc;
        const char* headerSide;
        bool saves;
        QStringList generated;  // stored as "account side base amount"
        double firstLineBase;
    };
    const QString aed = QStringLiteral("AED");
    const QString usd = QStringLiteral("USD");
    // At 3.6725 a line of 10 dollars is 36.725, kept as 36.73, while each line of 5 is 18.3625,
    // kept as 18.36. The credits come to 36.72, so the save adds a rounding line of 0.01 on the
    // credit side. With 10.01 on both sides each line becomes 36.76 and nothing is added. In the
    // base currency even a difference of 0.01 is refused.
    const Case cases[] = {
        {"100 debit, 60 credit", aed, {{Expense, "D", 100}, {Cash, "C", 60}}, 40, "C", false, {}, 100},
        {"60 debit, 100 credit", aed, {{Expense, "D", 60}, {Cash, "C", 100}}, 40, "D", false, {}, 60},
        {"100.00 debit, 99.99 credit", aed, {{Expense, "D", 100}, {Cash, "C", 99.99}}, 0.01, "C", false, {}, 100},
        {"equal sides of awkward amounts", aed, {{Expense, "D", 10.01}, {Sales, "D", 10.05}, {Cash, "C", 20.06}}, 0,
         nullptr, true, {}, 10.01},
        {"balanced in dollars, apart in dirhams", usd, {{Expense, "D", 10}, {Cash, "C", 5}, {Sales, "C", 5}}, 0,
         nullptr, true, {Rounding + QStringLiteral(" C 0.01")}, 36.73},
        {"balanced in dollars and in dirhams", usd, {{Expense, "D", 10.01}, {Cash, "C", 10.01}}, 0, nullptr, true, {},
         36.76},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        const int before = count("SELECT COUNT(*) FROM TRANHEAD");
        beginJournal(5);
        EXPECT_EQ(headerField("AC_CODE").AsString(), QStringLiteral("0"));
        EXPECT_TRUE(headerField("MODULECODE").AsString().isEmpty());
        // The currency goes in before the lines, so that their base amounts are worked out at its
        // rate. The base currency is what a new journal starts with and is left alone.
        if (c.currency != aed)
            headerField("CURRENCY_CODE").SetValue(c.currency);
        enter(c.lines);
        EXPECT_NEAR(headerField("FC_AMOUNT").AsFloat(), c.headerFc, 1e-9);
        if (c.headerSide) {
            EXPECT_EQ(headerField("DR_CR").AsString(), QLatin1String(c.headerSide));
        }
        // Entering leaves the set on a later line, so it moves back before the first line's base
        // amount is read.
        lines().First();
        EXPECT_NEAR(lineField("AMOUNT").AsFloat(), c.firstLineBase, 1e-9);
        const int tranNo = headerField("TRAN_NO").AsInteger();
        EXPECT_EQ(saveJournal(), c.saves);
        // A refusal must give the mismatch message and nothing else, and must leave the number of
        // stored headers as it was.
        if (!c.saves) {
            EXPECT_EQ(answers.texts(), QStringList{journal::Mismatch});
            EXPECT_EQ(count("SELECT COUNT(*) FROM TRANHEAD"), before);
            continue;
        }
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        // Lines of type 99 are the ones the save generated. Two fixed decimals make the text
        // comparable with the expected list, which is empty when no rounding line is due.
        QStringList stored;
        for (QSqlQuery q = platform::db::execute(db(), "SELECT TRIM(AC_CODE), DR_CR, AMOUNT FROM TRANDET "
                                                       "WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 99", {tranNo});
             q.next();)
            stored << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                     QString::number(q.value(2).toDouble(), 'f', 2));
        EXPECT_EQ(stored, c.generated);
        EXPECT_LE(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble(), 0.0001);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JournalRulesTest, NumbersRunPerTypeFromOneAndFollowARivalsNumber)
{
    addJournalType(7);
    // The type has no number row for the year yet; the first save has to produce it with 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANNO WHERE TRAN_CODE = 5 AND FIN_YR_CODE = 2"), 0);
    savedJournal(5, {{Expense, "D", 10.05}, {Cash, "C", 10.05}});
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 1);
    EXPECT_EQ(count("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 5 AND FIN_YR_CODE = 2"), 1);

    beginJournal(5);
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 2) << "the preview";
    enter({{Expense, "D", 104.5}, {Cash, "C", 104.5}});
    // The number shown on opening is only a preview. The counter moves to 15 while the journal is
    // open, so the save must take 16 and not the 2 it showed.
    exec("UPDATE TRANNO SET VR_NO = 15 WHERE TRAN_CODE = 5 AND FIN_YR_CODE = 2");  // another user took 15
    ASSERT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 16);

    savedJournal(7, {{Expense, "D", 0.01}, {Cash, "C", 0.01}});
    EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 1) << "a type of its own";
    // Three journals were saved, two of type 5 and one of type 7, and each leaves one insert entry
    // in the log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Insert'"), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JournalRulesTest, TypesOfTheCompanyBalanceLikeJournals)
{
    // Types 20 and 41 total nothing into their header: their lines alone must balance.
    for (int type : {20, 41}) {
        SCOPED_TRACE(type);
        addJournalType(type);
        // The header gets a real account that none of the lines use. Any amount posted through the
        // header would then show up in the balance of Cash, which is checked at the end.
        exec("UPDATE TRANCTRL SET DEF_HEADER_ACCODE = ? WHERE TRAN_CODE = ?", {Cash, type});
        answers.clear();
        beginJournal(type);
        enter({{Expense, "D", 100}, {Sales, "C", 60}});
        EXPECT_FALSE(saveJournal());
        EXPECT_EQ(answers.texts(), QStringList{journal::Mismatch});
        // The refused journal is still open, so a credit of 40 beside the 60 balances the 100
        // debit and the same journal saves. It gets number 1, so the refusal used up no number.
        addLine(Sales, QStringLiteral("C"), 40);
        ASSERT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
        EXPECT_EQ(headerField("VOUCHER_NO").AsInteger(), 1);
    }
    EXPECT_EQ(balance(Cash), 0.0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JournalRulesTest, SerialNumbersOfDeletedLinesAreNotReused)
{
    const int tranNo = savedJournal(5, {{Expense, "D", 30}, {Cash, "C", 10}, {Sales, "C", 20}});
    openJournal(5, tranNo);
    ASSERT_TRUE(lines().Locate(QStringLiteral("SERIAL_NO"), 2));
    lines().Delete();
    // Replaces the deleted credit of 10, so the debit of 30 is balanced again and the save is not
    // refused for another reason.
    addLine(Bank, QStringLiteral("C"), 10);
    ASSERT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
    QStringList serials;
    for (QSqlQuery q = platform::db::execute(db(), "SELECT SERIAL_NO FROM TRANDET WHERE TRAN_NO = ? ORDER BY SERIAL_NO",
                                             {tranNo});
         q.next();)
        serials << q.value(0).toString();
    EXPECT_EQ(serials, (QStringList{"1", "3", "4"}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Edit'"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JournalRulesTest, CancellingKeepsTheJournalButNotAnAllocatedOne)
{
    const int tranNo = savedJournal(5, {{Expense, "D", 10.05}, {Cash, "C", 10.05}});
    EXPECT_NEAR(balance(Expense), 10.05, 1e-9);
    openJournal(5, tranNo);
    ASSERT_TRUE(cancelVoucher()) << answers.texts().join('|').toStdString();
    // Cancelling changes the status but keeps the voucher number and both lines, which leaves no
    // gap in the numbering. Only the effect on the balances is undone, so Expense goes from 10.05
    // back to 0.
    EXPECT_EQ(value("SELECT TRAN_STATUS || '/' || VOUCHER_NO FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toString(),
              QStringLiteral("C/1"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ?", {tranNo}), 2);
    EXPECT_EQ(balance(Expense), 0.0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Cancel' AND TRAN_NO = ?", {tranNo}), 1);
    EXPECT_THROW(header().Edit(), EZnException) << "a cancelled journal stays as it is";

    // A journal line that settles an invoice keeps its journal.
    writeVoucher({.code = 1, .no = 900, .voucherNo = 1, .account = Customer, .amount = 50,
                  .lines = {{1, Sales, "C", 50}}});
    // The customer is credited with 50, the full amount of the invoice written above, and the
    // allocation then ties the two together.
    const int settling = savedJournal(5, {{Customer, "C", 50}, {Cash, "D", 50}});
    allocate(5, settling, 1, 1, 900, 999, 50);
    openJournal(5, settling);
    answers.clear();
    // The allocation blocks the cancelling: one message explains it and the stored status remains
    // A.
    EXPECT_FALSE(cancelVoucher());
    EXPECT_EQ(answers.texts(), QStringList{"Cannot Cancel this transaction.\rSome amount is allocated."});
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_NO = ?", {settling}).toString(), QStringLiteral("A"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JournalRulesTest, SystemJournalIsMadeByNoOneAndChangedOnlyByDba)
{
    // The inner handler checks the message and throws again, because EXPECT_THROW has to see the
    // exception itself. If opening a new journal of type 19 did not throw, the outer check would
    // fail.
    EXPECT_THROW(
        {
            try {
                beginJournal(19);
            } catch (const EZnException& refusal) {
                EXPECT_EQ(refusal.message(), journal::NoNewSystemJournal);
                throw;
            }
        },
        EZnException);
    // The rules refuse a new journal of this type, so the one to be opened is written by the
    // fixture instead of through beginJournal.
    writeVoucher({.code = 19, .no = 901, .voucherNo = 1, .account = QStringLiteral("0"), .amount = 0,
                  .lines = {{1, Expense, "D", 10.01}, {2, Cash, "C", 10.01}}});
    struct Case
    {
        const char* user;
        bool changes;
    };
    // The refused user comes first, so the narration found at the end can only come from the
    // second pass. In both passes the answer of MayChange must agree with what Edit really does.
    for (const Case& c : {Case{"ADMIN", false}, Case{"DBA", true}}) {
        SCOPED_TRACE(c.user);
        // The user is set before the journal is opened, so the rules are built and asked under
        // that user.
        gvUserID = QLatin1String(c.user);
        openJournal(19, 901);
        EXPECT_EQ(rules->MayChange(), c.changes);
        if (c.changes) {
            header().Edit();
            headerField("NARRATION").SetValue(QStringLiteral("checked"));
            ASSERT_TRUE(saveJournal()) << answers.texts().join('|').toStdString();
        } else {
            try {
                header().Edit();
                // Reached only if Edit did not throw, which would otherwise pass unnoticed.
                ADD_FAILURE() << "edited";
            } catch (const EZnException& refusal) {
                EXPECT_EQ(refusal.message(), journal::SystemJournalLocked);
            }
        }
    }
    EXPECT_EQ(value("SELECT NARRATION FROM TRANHEAD WHERE TRAN_NO = 901").toString(), QStringLiteral("checked"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JournalRulesTest, AJournalOfAClosedPeriodIsRefusedBeforeAnyChange)
{
    const int tranNo = savedJournal(5, {{Expense, "D", 10.05}, {Cash, "C", 10.05}});
    // The period is closed only after the journal is saved, since the refusal covers creating as
    // well as altering.
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 2 AND ? BETWEEN START_DATE AND END_DATE",
         {QDate(2024, 3, 10)});
    openJournal(5, tranNo);
    // Header and lines are separate ways into an edit, so both go through the same checks and must
    // give the same message.
    for (const auto& change : std::vector<std::function<void()>>{[&] { header().Edit(); }, [&] { lines().Edit(); }}) {
        try {
            change();
            ADD_FAILURE() << "changed";
        } catch (const EZnException& refusal) {
            EXPECT_EQ(refusal.message(), QStringLiteral("Period is Closed, Can't create/alter transaction."));
        }
        // The refusal has to come before the set changes state. A header left in edit after the
        // exception would mean that the change had already begun, also when the attempt was made
        // on the lines.
        EXPECT_EQ(header().State(), platform::db::DataSetState::Browse);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
