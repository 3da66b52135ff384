// The post-dated cheque and periodic-journal sets of the accounting data module on a scratch
// company: defaults, totals and base amounts, posted cheque lines, the rights and closed periods
// of the cheque header, the amount formats and a cheque voucher written and cancelled.
#include "VoucherFixture.h"
#include "accounts/core/PeriodicJournalSets.h"
#include "accounts/core/PostDatedSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "testkit/LedgerCheck.h"

using namespace platform::db;

namespace {

// A voucher is built in the order beginCheque, addCheque, saveCheque. The lines need an appended
// header to belong to, and the header's totals are read back once a line has been posted. The
// rights, the working date and the voucher code are globals, so a test sets them before the call
// that reads them.
class PostDatedChequesTest : public VoucherFixture
{
protected:
    TPostDatedSets& pd() const { return module->PostDated(); }
    ClientDataSet& header() const { return pd().cdsPdHdrTrans; }
    ClientDataSet& lines() const { return pd().cdsPdDetTrans; }
    Field& hf(const char* name) const { return header().FieldByName(QLatin1String(name)); }
    Field& lf(const char* name) const { return lines().FieldByName(QLatin1String(name)); }

    // Tests here switch the rights off, and they are process-wide globals. Giving them back in
    // TearDown covers a test that ends early on a failed ASSERT, so the next test does not start
    // without rights.
    void TearDown() override
    {
        gvCanAdd = gvCanEdit = gvCanDelete = true;
        VoucherFixture::TearDown();
    }
    // Leaves the header in insert state with the bank as its account. The code and its defaults
    // are set before the sets are opened and the header appended, because the new header takes its
    // starting values then. Number 0 stands for a voucher not yet saved; a saved one is opened by
    // its TRAN_NO.
    void beginCheque(int tranCode = 8)
    {
        gvPdTranCode = tranCode;
        module->GetTranControlDefaults(tranCode);
        pd().Open(tranCode, 0);
        header().Append();
        hf("AC_CODE").SetValue(Bank);
    }
    // Posts the line before returning, so the caller can read the header's new net amount and side
    // at once. The side is "D" or "C", and the cheque date is fixed at 20 May 2024, which the
    // EFFECT_DATE check relies on.
    void addCheque(const QString& side, double amount, const QString& chequeNo = QStringLiteral("100001"))
    {
        lines().Append();
        lf("AC_CODE").SetValue(Customer);
        lf("DR_CR").SetValue(side);
        lf("CHEQUE_NO").SetValue(chequeNo);
        lf("CHEQUE_DATE").SetValue(QDateTime(QDate(2024, 5, 20), QTime(0, 0)));
        lf("FC_AMOUNT").SetValue(amount);
        lines().Post();
    }
    // The cheque screen's save: the header posted, the three sets written in one transaction.
    void saveCheque()
    {
        // A header still being edited has to be posted first, or its last values would not be
        // among the changes that Apply writes. ASSERT_EQ returns from this helper alone: a set
        // that fails stops the save before either commit, but the calling test goes on. The error
        // list is read just in that failing case, so front() is not reached on an empty list.
        header().CheckBrowseMode();
        Transaction save(AccountsConnection());
        UpdateBatch batch;
        for (ClientDataSet* set : {&pd().cdsPdHdrTrans, &pd().cdsPdDetTrans, &pd().cdsPdAddlNarrTrans})
            ASSERT_EQ(batch.Apply(*set, 0), 0) << set->LastApplyErrors().front().Message().toStdString();
        save.commit();
        batch.Commit();
    }
};

// The open year ends on 31 December 2024. A working date of 1 February 2025 is pulled back to that
// day, while 5 November 2023, before the year, is kept as it is, and so is 10 March 2024 inside
// it.
TEST_F(PostDatedChequesTest, ANewChequeIsDatedInTheYearOnlyWhenTheWorkingDateIsAfterIt)
{
    struct Case { QDate workDate; QDate expected; };
    for (const Case c : {Case{QDate(2025, 2, 1), QDate(2024, 12, 31)}, Case{QDate(2023, 11, 5), QDate(2023, 11, 5)},
                         Case{QDate(2024, 3, 10), QDate(2024, 3, 10)}}) {
        // Set before beginCheque, because the new header's date is filled there.
        gvWorkDate = c.workDate;
        beginCheque();
        EXPECT_EQ(hf("VOUCHER_DATE").AsDate(), c.expected) << c.workDate.toString().toStdString();
        EXPECT_EQ(hf("TRAN_CODE").AsInteger(), 8);
        EXPECT_EQ(hf("DR_CR").AsString(), "D");
        EXPECT_EQ(hf("TRAN_STATUS").AsString(), "A");
        // Drops the unposted header, so the next case begins with a new one.
        header().Cancel();
    }
}

// The header carries the balancing side. Credits of 300 less a debit of 50 leave 250 on the
// header's debit side. A further debit of 400 makes the debits 450 against 300, so the header
// shows the difference of 150 and turns to credit; the amount itself stays positive.
TEST_F(PostDatedChequesTest, TheHeaderNetsItsLinesAndTurnsItsSideWhenTheyOutweighIt)
{
    beginCheque();
    addCheque("C", 300);
    addCheque("D", 50, "100002");
    EXPECT_DOUBLE_EQ(hf("FC_AMOUNT").AsFloat(), 250);
    EXPECT_EQ(hf("DR_CR").AsString(), "D");
    EXPECT_EQ(lf("EFFECT_DATE").AsDate(), QDate(2024, 5, 20)) << "a cheque takes effect on its date";
    addCheque("D", 400, "100003");
    EXPECT_DOUBLE_EQ(hf("FC_AMOUNT").AsFloat(), 150);
    EXPECT_EQ(hf("DR_CR").AsString(), "C");
    EXPECT_DOUBLE_EQ(hf("total").AsFloat(), 150);
    // The voucher is in the base currency, so its foreign total stays zero, unlike that of the USD
    // cheque in the next test.
    EXPECT_DOUBLE_EQ(hf("totalfc").AsFloat(), 0);
}

// The rate goes into the header before the line is added, as the line's base amount is worked out
// from it: 10.01 x 3.6725 = 36.761725, stored as 36.76 in both the line and the header.
TEST_F(PostDatedChequesTest, AForeignChequeRoundsItsBaseAmountsToTheBaseDecimals)
{
    beginCheque();
    hf("CURRENCY_CODE").SetValue("USD");
    hf("CONV_RATE").SetValue(3.6725);
    addCheque("C", 10.01);
    EXPECT_DOUBLE_EQ(lf("AMOUNT").AsFloat(), 36.76);  // 36.761725
    EXPECT_DOUBLE_EQ(hf("AMOUNT").AsFloat(), 36.76);
    EXPECT_DOUBLE_EQ(hf("totalfc").AsFloat(), 10.01);
    // The total keeps four decimals where AMOUNT keeps two. The tolerance is narrow enough to tell
    // 36.7617 from the unrounded 36.761725.
    EXPECT_NEAR(hf("total").AsFloat(), 36.7617, 1e-9);
}

TEST_F(PostDatedChequesTest, APostedChequeCanBeNeitherEditedNorDeletedWhateverTheRights)
{
    beginCheque();
    addCheque("C", 300);
    saveCheque();
    // The posted mark is written straight to the table, so the sets must be reopened before they
    // can see it. The header's TRAN_NO is read as an argument, before Open replaces the rows.
    exec("UPDATE PDDET SET POSTED = 'Y', POSTED_TR_CODE = 3, POSTED_TR_NO = 77");
    pd().Open(8, hf("TRAN_NO").AsInteger());
    ASSERT_EQ(lines().RecordCount(), 1);
    EXPECT_THROW(lines().Edit(), SilentAbort);
    EXPECT_THROW(lines().Delete(), SilentAbort);
    // A refusal both shows its text and throws SilentAbort, so the two texts appear in the order
    // of the attempts. The row count below then shows that the refused delete left the line in the
    // table.
    EXPECT_EQ(answers.texts(), (QStringList{"Cannot Edit !Already Posted.", "Cannot Delete !Already Posted."}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM PDDET").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// The three rights are taken away one at a time: add for Append, edit for Edit and for the cancel,
// delete for Delete. With the rights back, the voucher is reopened by its number and cancelled.
TEST_F(PostDatedChequesTest, TheChequeHeaderAsksTheRightsOfTheOtherVoucherHeaders)
{
    gvCanAdd = false;
    gvPdTranCode = 8;
    module->GetTranControlDefaults(8);
    pd().Open(8, 0);
    // Caught by hand instead of with EXPECT_THROW because the text of the exception is checked
    // too.
    try {
        header().Append();
        FAIL() << "a cheque voucher was begun without the add right";
    } catch (const UMAccessError& e) {
        EXPECT_STREQ(e.what(), "New access denied.");
    }
    gvCanAdd = true;
    beginCheque();
    addCheque("C", 300);
    saveCheque();
    const int tranNo = hf("TRAN_NO").AsInteger();
    gvCanEdit = false;
    EXPECT_THROW(header().Edit(), UMAccessError);
    EXPECT_THROW(pd().PDHdrCancel(), UMAccessError) << "cancelling is an edit";
    gvCanDelete = false;
    EXPECT_THROW(header().Delete(), UMAccessError);
    gvCanEdit = gvCanDelete = true;
    pd().Open(8, tranNo);
    pd().PDHdrCancel();
    // The cancelled status reaches PDHEAD through the same save as any other change, turning "A"
    // into "C".
    saveCheque();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM PDHEAD WHERE TRAN_NO = ?", {tranNo}).toString(), "C");
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Two refusals are covered: moving a new cheque into a closed period, and editing a saved cheque
// whose own period was closed afterwards. February is period 2 and March period 3 of this year.
TEST_F(PostDatedChequesTest, AClosedPeriodRefusesTheChequeDateAndItsEdits)
{
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 2 AND PERIOD = 2");
    beginCheque();
    try {
        hf("VOUCHER_DATE").SetValue(QDateTime(QDate(2024, 2, 15), QTime(0, 0)));
        FAIL() << "a date in a closed period was taken";
    } catch (const EZnException& e) {
        EXPECT_EQ(e.message(), "Period is Closed, Can't create/alter transaction.");
    }
    // The refused assignment leaves the earlier date in place, so the voucher can still be saved
    // in March.
    EXPECT_EQ(hf("VOUCHER_DATE").AsDate(), QDate(2024, 3, 10));
    addCheque("C", 300);
    saveCheque();
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 2 AND PERIOD = 3");
    EXPECT_THROW(header().Edit(), EZnException);
}

TEST_F(PostDatedChequesTest, TheChequeAmountsShowTheDecimalsOfTheirCurrency)
{
    beginCheque();
    struct Case { const char* currency; const char* format; };
    // The second currency also shows that formats already set are replaced: the fields go from
    // three decimals to two, for display and for editing alike.
    for (const Case c : {Case{"BHD", "0.000"}, Case{"AED", "0.00"}}) {
        pd().SetPDTransDecimalFormat(QLatin1String(c.currency));
        for (Field* f : {&hf("FC_AMOUNT"), &hf("totalfc"), &lf("FC_AMOUNT")}) {
            EXPECT_EQ(f->DisplayFormat(), QLatin1String(c.format)) << c.currency;
            EXPECT_EQ(f->EditFormat(), QLatin1String(c.format)) << c.currency;
        }
    }
}

// These tests stay in the client sets and do not save a journal. Lines are added after
// beginJournal, since the totals they check are kept on the header.
class PeriodicJournalsTest : public VoucherFixture
{
protected:
    TPeriodicJournalSets& pj() const { return module->PeriodicJournals(); }
    Field& hf(const char* name) const { return pj().cdsPJHdrTrans.FieldByName(QLatin1String(name)); }
    Field& lf(const char* name) const { return pj().cdsPJDetTrans.FieldByName(QLatin1String(name)); }

    void beginJournal()
    {
        // Open takes no code here, so the global is set before it.
        gvPjTranCode = 6;
        module->GetTranControlDefaults(6);
        pj().Open();
        pj().cdsPJHdrTrans.Append();
    }
    void addLine(const QString& account, const QString& side, double amount)
    {
        pj().cdsPJDetTrans.Append();
        lf("AC_CODE").SetValue(account);
        lf("DR_CR").SetValue(side);
        lf("FC_AMOUNT").SetValue(amount);
        pj().cdsPJDetTrans.Post();
    }
};

// The day is cut to the length of today's month and then to that of the month after. With a
// voucher of the 31st and today 12 April, April gives the 30th and the result is 30 May, although
// May has 31 days. No database is needed, hence a plain TEST.
TEST(NextPostingDate, AJournalOnTheThirtyFirstFallsBackToTheMonthsLastDay)
{
    struct Case { QDate voucherDate; QDate today; QDate expected; };
    const Case cases[] = {
        {QDate(2024, 1, 31), QDate(2024, 4, 12), QDate(2024, 5, 30)},   // the 30th
        {QDate(2024, 1, 31), QDate(2024, 2, 3), QDate(2024, 3, 29)},    // the 29th of a leap February
        {QDate(2023, 1, 31), QDate(2023, 2, 3), QDate(2023, 3, 28)},    // the 28th
        {QDate(2024, 1, 30), QDate(2024, 1, 5), QDate(2024, 2, 29)},    // a month short of the day
        {QDate(2024, 3, 15), QDate(2024, 7, 1), QDate(2024, 8, 15)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NextPostingDate(c.voucherDate, c.today), c.expected) << c.today.toString().toStdString();
}

// 10 x 3.6725 = 36.725 is kept whole, where the cheque header would round to two decimals. The
// debit and credit totals are in the voucher's currency, so they read 4 and 10.
TEST_F(PeriodicJournalsTest, AForeignJournalKeepsFourDecimalsInItsBaseAmount)
{
    beginJournal();
    EXPECT_EQ(hf("TRAN_TYPE_ID").AsInteger(), 5);
    hf("CURRENCY_CODE").SetValue("USD");
    hf("CONV_RATE").SetValue(3.6725);
    addLine(Sales, "C", 10);
    EXPECT_DOUBLE_EQ(hf("FC_AMOUNT").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(hf("AMOUNT").AsFloat(), 36.725);
    addLine(Cash, "D", 4);
    EXPECT_DOUBLE_EQ(hf("PJvDrTotal").AsFloat(), 4);
    EXPECT_DOUBLE_EQ(hf("PJvCrTotal").AsFloat(), 10);
    // The cash line was posted last and is still the current record, so the delete removes the
    // debit of 4 and the debit total falls back to 0.
    pj().cdsPJDetTrans.Delete();
    EXPECT_DOUBLE_EQ(hf("PJvDrTotal").AsFloat(), 0);
    pj().cdsPJDetTrans.Append();
    // A negative amount is refused when it is assigned, before any Post.
    EXPECT_THROW(lf("FC_AMOUNT").SetValue(-1), EZnException);
}

TEST_F(PeriodicJournalsTest, TheJournalHeaderAsksForRights)
{
    gvCanAdd = false;
    gvPjTranCode = 6;
    pj().Open();
    EXPECT_THROW(pj().cdsPJHdrTrans.Append(), UMAccessError);
    // This fixture has no TearDown of its own to restore the right, so it is given back here.
    // EXPECT_THROW does not end the test on failure, so this line is still reached.
    gvCanAdd = true;
}

} // namespace
