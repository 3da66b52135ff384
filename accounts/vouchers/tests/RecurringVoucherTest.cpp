// Recurring vouchers without a window: a saved journal or invoice copied into its template (and
// refreshed when copied again), and the posting run turning ticked templates into vouchers through
// the module's voucher save, one template never posted more often than its count allows, also when
// two workstations post the same templates at once.
#include "JournalFixture.h"

#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/vouchers/RecurringVoucherCopy.h"
#include "accounts/vouchers/RecurringVoucherPosting.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <QRandomGenerator>
#include <atomic>
#include <thread>

namespace {

using platform::db::ClientDataSet;
using recurring::CopyLayout;

// The templates written by writeTemplate are dated 2024-03-01, so a voucher or a LASTPOSTEDON
// carrying this date can only have taken it from the posting run.
const QDate PostingDate(2024, 4, 15);

// One line of a hand-written template. The amount goes into FC_AMOUNT while the line's AMOUNT
// stays 0, and side is a bare pointer, so pass string literals, which outlive the row.
struct TemplateLineRow
{
    QString account;
    const char* side;
    double amount;
};

class RecurringVoucherTest : public JournalFixture
{
protected:
    void SetUp() override
    {
        JournalFixture::SetUp();
        openCompany();
    }
    void TearDown() override
    {
        // The tax flag is a global that the invoice test switches on. Without this reset the tests
        // that run after it in the same process would start with tax enabled.
        gvTaxEnabled = false;
        JournalFixture::TearDown();
    }
    // A saved journal of the type: debit the expense, credit cash, both 10.005 and 10.01.
    int saveJournal(int tranCode)
    {
        beginJournal(tranCode);
        set(header(), "NARRATION", QStringLiteral("Monthly rent"));
        set(header(), "DOC_CR_REF", QStringLiteral("R-1"));
        // The debits 10.005 and 10.01 add up to 20.015, which the cash line credits in one amount.
        // The half at the third decimal makes any rounding done on the way into the template
        // visible.
        addLine(Expense, QStringLiteral("D"), 10.005);
        addLine(Expense, QStringLiteral("D"), 10.01);
        addLine(Cash, QStringLiteral("C"), 20.015);
        // The qualification is needed: this class's saveJournal(int) hides the fixture's
        // saveJournal() of the same name.
        EXPECT_TRUE(JournalFixture::saveJournal());
        // Returns the internal TRAN_NO, not the voucher number. The copy and the line queries all
        // look vouchers up by it.
        return header().FieldByName(QStringLiteral("TRAN_NO")).AsInteger();
    }
    // The result is the template's number, which the tests expect to be 1 for the first template.
    // The template's own TRAN_NO has to be looked up through PJHEAD.LTRAN_NO, which holds the
    // source voucher's TRAN_NO.
    int copy(int tranNo, CopyLayout layout = CopyLayout::Journal)
    {
        return recurring::AddToRecurringVoucher(db(), tranNo, layout, module->AC_ActiveFinYrCode(), gvUserID);
    }
    QString templateLines(int templateTranNo)
    {
        return lineText("SELECT TRIM(AC_CODE), DR_CR, FC_AMOUNT FROM PJDET WHERE TRAN_CODE = 6 "
                        "AND TRAN_NO = ? ORDER BY SERIAL_NO",
                        templateTranNo);
    }
    // The voucher's own lines as the template should hold them.
    QString voucherLines(int tranNo)
    {
        // Lines of type 99 are left out because the template must not contain them. The COALESCE
        // matters: ordinary lines may have a null type, and NULL <> 99 is not true in SQL, so they
        // would vanish from the comparison.
        return lineText("SELECT TRIM(AC_CODE), DR_CR, FC_AMOUNT FROM TRANDET WHERE TRAN_NO = ? "
                        "AND COALESCE(TRAN_TYPE_ID, 0) <> 99 ORDER BY SERIAL_NO",
                        tranNo);
    }
    // Renders rows as "account side amount" joined by commas, so a template and its voucher
    // compare as one string and a failure shows both. QString::number keeps six significant digits
    // by default: 10.005 and 20.015 come out in full, but an amount such as 1234.567 would show as
    // 1234.57.
    QString lineText(const char* sql, int tranNo)
    {
        QStringList shown;
        for (QSqlQuery q = platform::db::execute(db(), QLatin1String(sql), {tranNo});
             q.next();)
            shown << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                    QString::number(q.value(2).toDouble()));
        return shown.join(QStringLiteral(", "));
    }
    // A template of the year written as the template screen saves it.
    int writeTemplate(int voucherNo, int type, const QVariant& remaining, const std::vector<TemplateLineRow>& rows,
                      const QString& currency = QStringLiteral("AED"), double rate = 1, int year = 2)
    {
        // Voucher 1 of year 2 becomes 9201 and voucher 1 of year 1 becomes 9101, so the same
        // voucher number can exist in two years. The numbers stay distinct as long as voucherNo is
        // below 100.
        const int tranNo = 9000 + voucherNo + 100 * year;
        // The remaining count is a QVariant so that a test can store NULL as well as 0. Head
        // amounts are written as 0, which means a posted voucher's amounts have to come from the
        // lines.
        exec("INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, TRAN_TYPE, TRAN_TYPE_ID, "
             "CURRENCY_CODE, CONV_RATE, AMOUNT, FC_AMOUNT, DR_CR, TRAN_STATUS, NARRATION, REMAINING) "
             "VALUES (6, ?, ?, ?, '2024-03-01', 'N', ?, ?, ?, 0, 0, 'D', 'A', ?, ?)",
             {tranNo, year, voucherNo, type, currency, rate, QStringLiteral("Template %1").arg(voucherNo), remaining});
        int serial = 0;
        for (const TemplateLineRow& row : rows)
            exec("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, NARRATION) "
                 "VALUES (6, ?, ?, ?, 0, ?, ?, 'line')",
                 {tranNo, ++serial, row.account, row.amount, QLatin1String(row.side)});
        return tranNo;
    }
    // One debit and one credit of the same amount, so that the template balances whatever amount
    // is passed.
    std::vector<TemplateLineRow> journalLines(double amount) const
    {
        return {{Expense, "D", amount}, {Cash, "C", amount}};
    }
    // This is the module's own dataset, not a copy. PostTickedTemplates receives the same module,
    // which is how ticks set here reach the run.
    ClientDataSet& list() { return module->PeriodicJournals().cdsPJHdrL; }
    void openList(int type) { module->PeriodicJournals().OpenPostingList(module->AC_ActiveFinYrCode(), type); }
    void tick(int value)
    {
        // The tick is an ordinary field edit and has to be posted to the row before the cursor
        // moves on or the run reads it.
        list().Edit();
        set(list(), "checkcol", value);
        list().Post();
    }
    void tickAll()
    {
        for (list().First(); !list().Eof(); list().Next())
            tick(1);
    }
    // With single set, the ticked templates go into one voucher; otherwise each gets its own. The
    // list must have been opened for the same type beforehand, because the run works from its
    // ticks.
    recurring::PostingRun post(int type, bool single = false)
    {
        return recurring::PostTickedTemplates(*module, type, PostingDate, single, QStringLiteral("Recurring"));
    }
    // A NULL count also reads as 0 here, so a test that must tell unset from used up has to query
    // the column itself.
    int remaining(int templateTranNo)
    {
        return value("SELECT REMAINING FROM PJHEAD WHERE TRAN_CODE = 6 AND TRAN_NO = ?", {templateTranNo}).toInt();
    }
};

// Copies one journal twice and damages the template in between. The second copy has to find the
// existing template through the source voucher, restore its count and replace its lines rather
// than add to them.
TEST_F(RecurringVoucherTest, AJournalBecomesOneTemplateThatASecondCopyRefreshes)
{
    addJournalType(7);
    const int tranNo = saveJournal(7);
    const int number = copy(tranNo);
    EXPECT_EQ(number, 1);
    const int templateNo = value("SELECT TRAN_NO FROM PJHEAD WHERE LTRAN_NO = ?", {tranNo}).toInt();
    // The columns are joined into one string to check them together. In SQL a NULL in any of them
    // makes the whole result NULL, so a column the copy left out also fails the comparison. A
    // fresh template starts with 12 postings.
    EXPECT_EQ(value("SELECT TRAN_TYPE_ID || '/' || REMAINING || '/' || TRIM(DOC_CR_REF) || '/' || NARRATION "
                    "FROM PJHEAD WHERE TRAN_NO = ?", {templateNo}).toString(),
              QStringLiteral("7/12/R-1/Monthly rent"));
    EXPECT_EQ(templateLines(templateNo), voucherLines(tranNo));
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO, ',') FROM PJDET WHERE TRAN_NO = ?", {templateNo}).toString(),
              QStringLiteral("1,2,3"));

    // Used up and changed by hand: the second copy rebuilds it under the same number, twelve to go.
    exec("UPDATE PJHEAD SET REMAINING = 3 WHERE TRAN_NO = ?", {templateNo});
    // Serial 9 lies outside the 1 to 3 the copy writes. A copy that merely overwrote lines by
    // serial number would leave this one behind, and the line comparison below would show it.
    exec("INSERT INTO PJDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, FC_AMOUNT, DR_CR) VALUES (6, ?, 9, ?, 1, 'D')",
         {templateNo, Expense});
    EXPECT_EQ(copy(tranNo), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PJHEAD").toInt(), 1);
    EXPECT_EQ(remaining(templateNo), 12);
    EXPECT_EQ(templateLines(templateNo), voucherLines(tranNo));
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO, ',') FROM PJDET WHERE TRAN_NO = ?", {templateNo}).toString(),
              QStringLiteral("1,2,3"));

    // Type 7 is not one the posting offers: the journal list of type 5 does not show it.
    openList(5);
    EXPECT_EQ(list().RecordCount(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(RecurringVoucherTest, ATooLongNarrationLineRefusesTheCopyNamingTheLine)
{
    const int tranNo = saveJournal(5);
    exec("UPDATE OR INSERT INTO ADDLNARR (TRAN_CODE, TRAN_NO, LINE_1, LINE_2) VALUES (5, ?, 'fits', ?) "
         "MATCHING (TRAN_CODE, TRAN_NO)",
         {tranNo, QString(41, QLatin1Char('x'))});
    // A try block rather than EXPECT_THROW, because the message must name the offending line. An
    // exception of another type is not caught here and fails the test.
    try {
        copy(tranNo);
        FAIL() << "a 41-character line was copied";
    } catch (const EZnException& e) {
        EXPECT_NE(QString::fromUtf8(e.what()).indexOf(QStringLiteral("Narration line 2")), -1) << e.what();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM PJHEAD").toInt(), 0);
    // The refused copy must not use up a template number either. The COALESCE gives 0 whether the
    // counter row is missing or the table has none for type 6.
    EXPECT_EQ(value("SELECT COALESCE(MAX(VR_NO), 0) FROM TRANNO WHERE TRAN_CODE = 6").toInt(), 0);

    // Exactly 40 characters is the longest line accepted, so 41 and 40 test both sides of the
    // limit.
    exec("UPDATE ADDLNARR SET LINE_2 = ? WHERE TRAN_CODE = 5 AND TRAN_NO = ?", {QString(40, QLatin1Char('y')), tranNo});
    copy(tranNo);
    EXPECT_EQ(value("SELECT LINE_1 || '/' || CHAR_LENGTH(LINE_2) FROM PJADNARR").toString(), QStringLiteral("fits/40"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(RecurringVoucherTest, AnInvoiceBecomesATemplateWithItsHeaderAsLineTwoAndNoTaxLines)
{
    // Tax is switched on before the voucher is begun so that the lines entered with VAT10 produce
    // tax lines.
    gvTaxEnabled = true;
    writeTaxCode(QStringLiteral("VAT10"), 10);
    beginVoucher(1);
    set(header(), "AC_CODE", Customer);
    addLine(Sales, QStringLiteral("C"), 10.005, QStringLiteral("VAT10"));
    addLine(Sales, QStringLiteral("C"), 10.01, QStringLiteral("VAT10"));
    ASSERT_TRUE(saveVoucher());
    const int tranNo = header().FieldByName(QStringLiteral("TRAN_NO")).AsInteger();
    // Makes sure the invoice really has lines of type 99. Without them the check that the template
    // leaves them out would pass without testing anything.
    ASSERT_GT(value("SELECT COUNT(*) FROM TRANDET WHERE TRAN_NO = ? AND TRAN_TYPE_ID = 99", {tranNo}).toInt(), 0);

    EXPECT_EQ(copy(tranNo, CopyLayout::Invoice), 1);
    EXPECT_EQ(copy(tranNo, CopyLayout::Invoice), 1) << "copied again: the same template";
    const int templateNo = value("SELECT TRAN_NO FROM PJHEAD WHERE LTRAN_NO = ?", {tranNo}).toInt();
    EXPECT_EQ(value("SELECT TRAN_TYPE_ID || '/' || REMAINING || '/' || CAST(FC_AMOUNT AS INTEGER) FROM PJHEAD "
                    "WHERE TRAN_NO = ?", {templateNo}).toString(),
              QStringLiteral("1/12/0"));
    // An invoice keeps its party in the head, so the template gets an extra line for it. That line
    // takes serial 2 and the two sales lines follow as 3 and 4, unlike a journal, whose lines
    // start at 1.
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO, ',') FROM PJDET WHERE TRAN_NO = ?", {templateNo}).toString(),
              QStringLiteral("2,3,4"));
    // The party line is expected to carry the invoice's stored head amount as a debit, ahead of
    // the sales lines. The template's own head amount stays 0, as checked above.
    const double total = value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_NO = ?", {tranNo}).toDouble();
    EXPECT_EQ(templateLines(templateNo),
              QStringLiteral("%1 D %2, ").arg(Customer, QString::number(total)) + voucherLines(tranNo));
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(RecurringVoucherTest, TickedJournalsPostAsConsecutiveVouchersOrAsOne)
{
    // Five templates cover the cases of the list: two postings left, one left in a foreign
    // currency, one left in the earlier year, a count of 0 and a count of NULL. The first three
    // are to be offered.
    const int first = writeTemplate(1, 5, 2, journalLines(10.005));
    const int second = writeTemplate(2, 5, 1, journalLines(10.01), QStringLiteral("USD"), 3.6725);
    const int earlier = writeTemplate(1, 5, 1, journalLines(7), QStringLiteral("AED"), 1, 1);
    const int used = writeTemplate(3, 5, 0, journalLines(5));
    const int unset = writeTemplate(4, 5, QVariant(), journalLines(5));
    writeCurrency(QStringLiteral("USD"), 3.6725);

    openList(5);
    EXPECT_EQ(list().RecordCount(), 3) << "used up and unset counts are not offered; the earlier year is";
    tickAll();
    recurring::PostingRun run = post(5);
    EXPECT_TRUE(run.errors.isEmpty()) << run.errors.join('|').toStdString();
    // One run posts a template once, even if more postings are left: three ticks give vouchers 1
    // to 3, and the first template goes from 2 to 1.
    EXPECT_EQ(run.postedNumbers.join(QStringLiteral(", ")), QStringLiteral("1, 2, 3"));
    EXPECT_EQ(remaining(first), 1);
    EXPECT_EQ(remaining(second), 0);
    EXPECT_EQ(remaining(earlier), 0);
    EXPECT_EQ(remaining(used), 0);
    EXPECT_TRUE(value("SELECT REMAINING FROM PJHEAD WHERE TRAN_NO = ?", {unset}).isNull());
    // All three vouchers land in year 2, including the one whose template belongs to year 1: the
    // posting run decides the year and date, not the template.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 5 AND FIN_YR_CODE = 2 "
                    "AND CAST(VOUCHER_DATE AS DATE) = '2024-04-15'").toInt(), 3);
    EXPECT_EQ(value("SELECT CAST(LASTPOSTEDON AS DATE) FROM PJHEAD WHERE TRAN_NO = ?", {first}).toDate(), PostingDate);
    // The list shows the new counts; a second run over the same ticks posts what is left only.
    run = post(5);
    // The list is not reopened and keeps its three ticks. Only the first template still has a
    // posting left, so the run yields voucher 4 alone.
    EXPECT_EQ(run.postedNumbers, QStringList{QStringLiteral("4")});
    EXPECT_EQ(remaining(first), 0);

    // Mixed currencies in one voucher are refused before anything is built.
    exec("UPDATE PJHEAD SET REMAINING = 1");
    openList(5);
    tickAll();
    EXPECT_THROW(post(5, true), EZnException);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 4);

    // The same currency: one journal with the lines of all, each count lowered.
    exec("UPDATE PJHEAD SET CURRENCY_CODE = 'AED', CONV_RATE = 1");
    openList(5);
    tickAll();
    run = post(5, true);
    // Number 5 follows directly on 4, so the refused mixed-currency run used up no voucher number.
    // All five templates take part, because the update above also gave the used-up and the unset
    // one a count of 1.
    EXPECT_EQ(run.postedNumbers, QStringList{QStringLiteral("5")});
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_NO = D.TRAN_NO "
                    "WHERE H.VOUCHER_NO = 5 AND H.TRAN_CODE = 5 AND COALESCE(D.TRAN_TYPE_ID, 0) <> 99").toInt(), 10)
        << "two lines of each of the five templates";
    EXPECT_EQ(value("SELECT SUM(REMAINING) FROM PJHEAD").toInt(), 0);

    // Clear All: nothing is posted and nothing is reported.
    exec("UPDATE PJHEAD SET REMAINING = 1");
    openList(5);
    run = post(5);
    EXPECT_TRUE(run.postedNumbers.isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(RecurringVoucherTest, AReceiptTemplatePostsWithItsFirstLineAsTheBank)
{
    // In a receipt template the bank is simply the first line. Posting has to lift it into the
    // voucher head, leaving the customer as the one entered line.
    const int receipt = writeTemplate(1, 3, 1, {{Bank, "D", 10.005}, {Customer, "C", 10.005}});
    openList(3);
    tickAll();
    const recurring::PostingRun run = post(3);
    ASSERT_EQ(run.postedNumbers, QStringList{QStringLiteral("1")}) << run.errors.join('|').toStdString();
    EXPECT_EQ(value("SELECT TRIM(AC_CODE) FROM TRANHEAD WHERE TRAN_CODE = 3").toString(), Bank);
    // The template holds 10.005 and the saved head 10.01, so the amount is rounded to two decimals
    // on the way into the voucher.
    EXPECT_DOUBLE_EQ(value("SELECT FC_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 3").toDouble(), 10.01);
    EXPECT_EQ(value("SELECT LIST(TRIM(D.AC_CODE)) FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_NO = D.TRAN_NO "
                    "WHERE H.TRAN_CODE = 3 AND COALESCE(D.TRAN_TYPE_ID, 0) <> 99").toString(),
              Customer);
    EXPECT_EQ(remaining(receipt), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Another workstation posted the template after this list was read: the voucher is not saved and
// the count is lowered once only.
TEST_F(RecurringVoucherTest, ATemplatePostedMeanwhileElsewhereIsNotPostedAgain)
{
    const int templateNo = writeTemplate(1, 5, 1, journalLines(10.01));
    openList(5);
    tickAll();
    {
        // Stands in for the other workstation. It commits after the list was read with a count of
        // 1 and before the run starts, so the run works from a stale count.
        platform::db::Transaction other(db());
        recurring::ClaimPosting(db(), templateNo, 1, PostingDate);
        other.commit();
    }
    const recurring::PostingRun run = post(5);
    EXPECT_TRUE(run.postedNumbers.isEmpty());
    ASSERT_EQ(run.errors.size(), 1);
    EXPECT_EQ(run.errors.front(), QStringLiteral("Error: ") + recurring::PostedMeanwhile.arg(1));
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    // The voucher number counter is still at 0: a refused posting leaves no gap in the numbering.
    EXPECT_EQ(value("SELECT COALESCE(MAX(VR_NO), 0) FROM TRANNO WHERE TRAN_CODE = 5").toInt(), 0);
    EXPECT_EQ(remaining(templateNo), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Two workstations claim the same templates at once, each on its own connection: every posting a
// count allows is taken by exactly one of them.
TEST_F(RecurringVoucherTest, TwoConnectionsPostingTheSameTemplatesNeverPostOneTwice)
{
    std::vector<int> templates;
    // Four templates with three postings each allow 12 claims in total, the figure checked at the
    // end.
    for (int n = 1; n <= 4; ++n)
        templates.push_back(writeTemplate(n, 5, 3, journalLines(10.005)));
    const QString path = db().databaseName();
    std::atomic<int> claimed{0};
    // The lambda captures the templates, the path and the counter by reference, so both threads
    // must be joined before the test returns. Each call opens its own connection, because a Qt
    // database connection may only be used from the thread that created it.
    const auto workstation = [&](const char* name) {
        platform::db::ScopedConnection connection(
            {platform::db::DatabaseName::embedded(path), testkit::testCredentials()}, name);
        // Six rounds are twice the three postings a template has, which leaves room for rounds
        // lost to a conflict with the other thread.
        for (int round = 0; round < 6; ++round)
            for (int tranNo : templates) {
                // Losing a claim is expected here and must be caught inside the lambda: an
                // exception that leaves a std::thread's function ends the whole program.
                try {
                    // The count is read before the transaction starts and can be out of date by
                    // the time of the claim. ClaimPosting is given the value seen, so a claim
                    // based on an old count can be refused.
                    const int seen = platform::db::selectValue(connection.database(),
                                                               "SELECT REMAINING FROM PJHEAD WHERE TRAN_NO = ?",
                                                               {tranNo})
                                         .toInt();
                    if (seen <= 0)
                        continue;
                    platform::db::Transaction save(connection.database());
                    recurring::ClaimPosting(connection.database(), tranNo, seen, PostingDate);
                    save.commit();
                    // Counted only after the commit. A claim or commit that throws skips this
                    // line, so the total covers completed postings alone.
                    ++claimed;
                } catch (const EZnException&) {
                    // The other workstation posted it first.
                } catch (const platform::db::DbError&) {
                    // The other workstation held the row: its save decides.
                }
            }
    };
    std::thread first(workstation, "first");
    std::thread second(workstation, "second");
    first.join();
    second.join();
    EXPECT_EQ(claimed.load(), 12);
    EXPECT_EQ(value("SELECT SUM(REMAINING) FROM PJHEAD").toInt(), 0);
    // A sum of 0 could hide a count of -1 next to one of 1. With the minimum also 0, every count
    // must be exactly 0.
    EXPECT_EQ(value("SELECT MIN(REMAINING) FROM PJHEAD").toInt(), 0);
}

// Random templates posted over several runs: none more often than its count, each voucher
// balancing in its ledger amounts (the ledger check).
TEST_F(RecurringVoucherTest, RandomTemplatesOverSeveralRunsStayWithinTheirCounts)
{
    // The fixed seed gives the same templates and ticks in each run, so a failure can be repeated.
    QRandomGenerator random(84);
    const double awkward[] = {10.005, 10.01, 0.015, 3.6725, 999.995};
    std::map<int, int> counts;
    for (int n = 1; n <= 8; ++n) {
        const double a = awkward[random.bounded(5)];
        const double b = awkward[random.bounded(5)];
        const int count = random.bounded(4);
        // Two debits stand against one credit of their sum. Rounded separately to two decimals,
        // 10.005 and 0.015 become 10.01 and 0.02, a cent more than their sum of 10.02; such
        // templates show whether the posted voucher still balances.
        counts[writeTemplate(n, 5, count, {{Expense, "D", a}, {Sales, "D", b}, {Cash, "C", a + b}})] = count;
    }
    // Counts range from 0 to 3, so five runs can exhaust a template and go on after that. Runs 1
    // and 3 post everything ticked as one voucher, which is possible because all templates share
    // one currency.
    for (int run = 0; run < 5; ++run) {
        openList(5);
        for (list().First(); !list().Eof(); list().Next())
            tick(random.bounded(2));
        const recurring::PostingRun done = post(5, run % 2 == 1);
        EXPECT_TRUE(done.errors.isEmpty()) << done.errors.join('|').toStdString();
    }
    // Which templates were ticked is random, so the exact count left is not checked, only that it
    // never went below 0 or above the start.
    for (const auto& [tranNo, count] : counts) {
        EXPECT_GE(remaining(tranNo), 0);
        EXPECT_LE(remaining(tranNo), count);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

} // namespace
