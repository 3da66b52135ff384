// The asset schedule and depreciation screen in the program's main window, opened from its
// accounts menu form number on a scratch company with assets of every kind: the schedule and the
// journal of a month, the month posted once through the voucher save, refused a second time (also
// after its narration was edited), posted again after the journal is cancelled; the assets marked
// posted only with the journal that depreciates them.
#include "accounts/core/dmAccounts.h"
#include "accounts/finrpt/dmFinRpt.h"
#include "accounts/ledgers/AssetDepreciation.h"
#include "accounts/ledgers/DepreciationSets.h"
#include "app/MainForm.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/Report.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridGroupModel.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using platform::db::ClientDataSet;

// The reserve codes are repeated as literals in the rows of withAssets(); the expected journals
// are built from these constants, so both places have to change together.
const QString Furniture = QStringLiteral("11010002");
const QString FurnitureReserve = QStringLiteral("11020002");
const QString Machinery = QStringLiteral("11010003");
const QString MachineryReserve = QStringLiteral("11020003");
// Has to be the account that DEFA_AC.DEPR_ACCODE names in the scratch company: the journal takes
// its debit line from that setting and loses the line when it is NULL.
const QString DepreciationAccount = QStringLiteral("52060003");

// Hands the session a callback that adds the asset rows to its database. The lambda captures
// nothing, so it can run long after this function has returned.
testkit::ProgramOptions withAssets()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        struct Asset
        {
            const char* account;
            const char* code;
            double cost;
            // Yearly percentage of the cost, written off in equal months: 12000 at 7 gives 840 a
            // year, 70 a month.
            double perc;
            const char* bought;
            const char* writeOff;
            // Credited with the month's depreciation. Assets that share a reserve share one credit
            // line in the journal.
            const char* reserve;
        };
        // For April 2023 the first three rows are listed. Each of the other four fails just one
        // condition, so a filter that stops working shows up as one extra code in the list.
        const Asset assets[] = {
            {"11010002", "FUR-0001", 1000.10, 10, "2022-06-28", "N", "11020002"},  // bought on the 28th
            {"11010002", "FUR-0002", 600, 10, "2023-03-15", "N", "11020002"},      // the same reserve
            {"11010003", "MAC-0001", 12000, 7, "2009-01-28", "N", "11020003"},     // its life ends in April 2023
            {"11010003", "MAC-ZERO", 5000, 0, "2022-01-01", "N", "11020003"},
            {"11010003", "MAC-GONE", 5000, 10, "2022-01-01", "Y", "11020003"},     // written off
            {"11010003", "MAC-LATE", 5000, 10, "2023-12-15", "N", "11020003"},     // bought after April
            {"11010003", "MAC-OLD", 5000, 50, "2020-01-01", "N", "11020003"},      // expired in 2021
        };
        // The opening book value equals the cost and the salvage value is 0, so an asset is
        // written down from its full cost to nothing. The assets start as not posted, which lets
        // postedAssets() show exactly what a posting marked.
        for (const Asset& a : assets)
            platform::db::execute(db,
                                  "INSERT INTO ASSET (AC_CODE, ASSET_CODE, DESCRIPTION, COST, DEPR_PERC, PCH_DATE, OP_DATE, "
                                  "OP_BOOKVALUE, WRITEOFF, RES_AC_CODE, SALVAGE_VALUE, POSTED) "
                                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 'N')",
                                  {a.account, a.code, QStringLiteral("ASSET ") + a.code, a.cost, a.perc, a.bought, a.bought,
                                   a.cost, a.writeOff, a.reserve});
    };
    return options;
}

// Drives the real screen through a signed-in session and reads the results from its datasets and
// from the database. The helpers return the messages shown during an action, and the tests judge
// success or refusal by them.
class AssetDepreciationTest : public ::testing::Test
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works with a session
    // that is not signed in.
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }
    // Runs after each test, so the ledger is also checked after refused, cancelled and competing
    // postings.
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }

    // Gives null when the opened screen is of another type, so callers check the pointer before
    // use. The expectation inside does not stop the test, as the fatal ASSERT macros cannot be
    // used in a function that returns a value.
    TAssetDepreciationForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 405);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TAssetDepreciationForm*>(opened.screen);
    }
    QStringList chooseMonth(TAssetDepreciationForm* screen, const QString& month)
    {
        QComboBox* box = screen->cxLkpPeriod;
        const int index = box->findText(month);
        EXPECT_GE(index, 0) << month.toStdString();
        return session.runAsUserAction([box, index] {
            // Setting the index in code does not make Qt emit activated, which stands for a choice
            // by the user, so it is emitted by hand. This also lets a test choose the month
            // already shown and have the screen load it again.
            box->setCurrentIndex(index);
            emit box->activated(index);
        });
    }
    QStringList post(TAssetDepreciationForm* screen)
    {
        // The answer has to be queued before the click, because the confirmation question comes up
        // while the click is being handled. That question is the first message returned: a list of
        // one means the month was posted, and a refusal follows as the second entry.
        session.answers().answer(ui::MsgButton::Yes);
        return session.runAsUserAction([screen] { screen->cxbtnPost->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    // Sorted by code, so that the result can be compared with a fixed list.
    QStringList postedAssets()
    {
        QStringList codes;
        for (QSqlQuery q = platform::db::execute(session.database(),
                                                 "SELECT ASSET_CODE FROM ASSET WHERE POSTED = 'Y' ORDER BY ASSET_CODE");
             q.next();)
            codes << q.value(0).toString();
        return codes;
    }
    // The journal preview as "account debit credit" texts.
    static QStringList journal(TAssetDepreciationForm* screen)
    {
        // This is the screen's own dataset, not a copy: the loop leaves its cursor at the end.
        // Three decimals match the base currency.
        ClientDataSet& jv = screen->Sets().cdsDeprJv;
        QStringList rows;
        for (jv.First(); !jv.Eof(); jv.Next())
            rows << QStringLiteral("%1 %2 %3")
                        .arg(jv.FieldByName("Ac_code").AsString())
                        .arg(jv.FieldByName("Debit").AsFloat(), 0, 'f', 3)
                        .arg(jv.FieldByName("Credit").AsFloat(), 0, 'f', 3);
        return rows;
    }
    // Returns the live dataset behind the grid. amount() reads whatever row is current, so a test
    // first moves to the asset with Locate or in a loop.
    static ClientDataSet& assets(TAssetDepreciationForm* screen) { return screen->Sets().cdsAssetTrans; }
    static double amount(ClientDataSet& set, const char* field) { return set.FieldByName(QLatin1String(field)).AsFloat(); }

    // GoogleTest builds a new fixture for each test, so every test has a session of its own and no
    // posting carries over. As a member it outlives TearDown, which still needs its database.
    testkit::ProgramSession session{withAssets()};
};

// Works through the figures by hand for one ordinary asset and one in its last month, then checks
// the journal, the neighbouring months, both print formats and the case without a depreciation
// account.
TEST_F(AssetDepreciationTest, ScheduleAndJournalOfAMonth)
{
    TAssetDepreciationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    // No period of the open year starts this month: the year's last month is chosen.
    EXPECT_EQ(screen->cxLkpPeriod->currentText(), QStringLiteral("December 2023"));
    EXPECT_EQ(screen->cxLkpPeriod->count(), 12);

    EXPECT_TRUE(chooseMonth(screen, "April 2023").isEmpty());
    // Choosing a month sets the date to its last day, which is also the date of posting.
    EXPECT_EQ(screen->cxdeAsOnDate->date(), QDate(2023, 4, 30));
    EXPECT_EQ(screen->lblPostingDate->text(), QStringLiteral("Date of Posting: 30/04/2023"));
    ClientDataSet& list = assets(screen);
    QStringList listed;
    for (list.First(); !list.Eof(); list.Next())
        listed << list.FieldByName("ASSET_CODE").AsString();
    // Without a percentage, written off, bought later or expired: not listed.
    EXPECT_EQ(listed, (QStringList{"FUR-0001", "FUR-0002", "MAC-0001"}));

    ASSERT_TRUE(list.Locate("ASSET_CODE", "FUR-0001"));
    // Seven months from June to December 2022 and four from January to April 2023.
    EXPECT_EQ(list.FieldByName("months_depreciated").AsInteger(), 11) << "June 2022 counts in full from the 28th";
    // 1000.10 × 10% / 12 = 8.33417, kept to four decimals here and to three in the amount that is
    // posted.
    EXPECT_DOUBLE_EQ(amount(list, "monthly_depreciation"), 8.3342);
    EXPECT_DOUBLE_EQ(amount(list, "DEPRECIATIONCURRENTMONTH"), 8.334) << "to the three decimals of the base currency";
    // 11 × 8.3342 = 91.6762, and 1000.10 less that leaves the book value of 908.4238.
    EXPECT_DOUBLE_EQ(amount(list, "totalamount"), 91.6762);
    EXPECT_DOUBLE_EQ(amount(list, "bookValue"), 908.4238);
    EXPECT_EQ(list.FieldByName("ac_name").AsString(), QStringLiteral("FURNITURE & FIXTURES"));
    // June to December 2022 went before the year began.
    EXPECT_DOUBLE_EQ(amount(list, "op_Depreciation"), 58.3392);

    ASSERT_TRUE(list.Locate("ASSET_CODE", "MAC-0001"));
    // Fourteen full years from 2009 to 2022 are 168 months, and January to April 2023 add four.
    EXPECT_EQ(list.FieldByName("months_depreciated").AsInteger(), 172);
    // 171 months at 70 make 11970, so only 30 of the 12000 remain for the 172nd. A full charge
    // would bring the total to 12040, more than the cost.
    EXPECT_DOUBLE_EQ(amount(list, "monthly_depreciation"), 30) << "the last month takes what is left of 70";
    EXPECT_DOUBLE_EQ(amount(list, "totalamount"), 12000);
    EXPECT_DOUBLE_EQ(amount(list, "bookValue"), 0);
    // Fits a life of 100 / 7 years of 365 days: 5214 whole days after 28 January 2009. The date
    // falls in May although April takes the last charge.
    EXPECT_EQ(list.FieldByName("expirydate").AsDate(), QDate(2023, 5, 9));

    // Group rows name the asset account and sum the month's depreciation.
    const QString group = screen->cxgrdAsset->groupModel()->groupText(0);
    EXPECT_TRUE(group.startsWith("FURNITURE & FIXTURES")) << group.toStdString();
    // 8.334 for FUR-0001 and 600 × 10% / 12 = 5 for FUR-0002.
    EXPECT_TRUE(group.contains("13.334")) << group.toStdString();

    // One credit per reserve account, one debit for their sum.
    EXPECT_EQ(journal(screen), (QStringList{FurnitureReserve + " 0.000 13.334", MachineryReserve + " 0.000 30.000",
                                            DepreciationAccount + " 43.334 0.000"}));

    // From its expiry month on the machine is gone; March still charged it in full.
    EXPECT_TRUE(chooseMonth(screen, "May 2023").isEmpty());
    EXPECT_FALSE(assets(screen).Locate("ASSET_CODE", "MAC-0001"));
    EXPECT_TRUE(chooseMonth(screen, "March 2023").isEmpty());
    EXPECT_EQ(journal(screen), (QStringList{FurnitureReserve + " 0.000 13.334", MachineryReserve + " 0.000 70.000",
                                            DepreciationAccount + " 83.334 0.000"}));

    // Format 1 prints the schedule grouped by asset account.
    EXPECT_TRUE(chooseMonth(screen, "April 2023").isEmpty());
    report::Report& schedule = screen->FinRpt().AssetReport;
    // Sends the print to a PDF file, whose text can then be read back.
    schedule.device = report::devices::Pdf;
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->btnPrint1->click(); }).isEmpty());
    ASSERT_TRUE(QFile::exists(schedule.fileName));
    // The layout option pads columns with spaces; simplified() reduces each run of white space to
    // one space, so the expected headings match.
    const QString text = testkit::runTool("pdftotext", {"-layout", schedule.fileName, "-"}).out.simplified();
    for (const char* expected : {"SCHEDULE OF ASSETS AND DEPRECIATION AS ON 30-APR-2023", "FURNITURE & FIXTURES",
                                 "MACHINARY & EQUIPMENTS", "FUR-0002", "MAC-0001", "43.334"})
        EXPECT_TRUE(text.contains(QLatin1String(expected), Qt::CaseInsensitive)) << expected << "\n" << text.toStdString();

    // Format 2 previews the grid itself in a tab of its own.
    TMainForm& main = session.main();
    const int tabs = main.cxPgMain->count();
    EXPECT_TRUE(session.runAsUserAction([screen] { screen->btnPrint2->click(); }).isEmpty());
    EXPECT_EQ(main.cxPgMain->count(), tabs + 1);
    // Returns to the asset screen's tab before its controls are used again.
    main.cxPgMain->setCurrentIndex(main.cxPgMain->indexOf(screen));

    // Without a depreciation account the schedule stays and the journal has its credits only;
    // such a journal is not posted.
    platform::db::execute(session.database(), "UPDATE DEFA_AC SET DEPR_ACCODE = NULL");
    // April is already the chosen month; choosing it again makes the screen read the changed
    // setting.
    EXPECT_EQ(chooseMonth(screen, "April 2023"), QStringList{DepreciationAccountMissing});
    EXPECT_EQ(assets(screen).RecordCount(), 3);
    EXPECT_EQ(journal(screen).size(), 2);
    EXPECT_EQ(post(screen).last(), QStringLiteral("Error: ") + DepreciationAccountMissing);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    EXPECT_TRUE(postedAssets().isEmpty());
}

// Follows one month through a save that cannot start, a posting, two refusals, a cancellation and
// a second posting. Each step builds on the database state left by the one before, so their order
// matters.
TEST_F(AssetDepreciationTest, AMonthIsPostedOnceAndAgainOnlyAfterItsJournalIsCancelled)
{
    TAssetDepreciationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(chooseMonth(screen, "April 2023").isEmpty());
    Money scheduleTotal;
    ClientDataSet& list = assets(screen);
    // Added up as Money because the posted debit is later compared with EXPECT_EQ, which tolerates
    // no rounding difference: 8.334 + 5 + 30 = 43.334.
    for (list.First(); !list.Eof(); list.Next())
        scheduleTotal += Money::fromDouble(amount(list, "DEPRECIATIONCURRENTMONTH"));

    // A save that cannot start (another transaction open on the connection) writes nothing and
    // marks no asset.
    {
        // The braces limit this transaction to the one failing attempt; the next post() needs the
        // connection free again.
        platform::db::Transaction other(AccountsConnection());
        const QStringList shown = post(screen);
        // Fatal, because the next line indexes the second message directly.
        ASSERT_EQ(shown.size(), 2);
        EXPECT_TRUE(shown[1].startsWith("Error: The voucher cannot be saved now")) << shown[1].toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    EXPECT_TRUE(postedAssets().isEmpty());

    QStringList shown = post(screen);
    EXPECT_EQ(shown, QStringList{"Post Depreciation Journal Voucher with date of posting as 30/04/2023. Are you sure?"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 1);
    QSqlQuery posted = platform::db::execute(session.database(),
                                             "SELECT VOUCHER_NO, TRIM(AC_CODE), CONV_RATE, CURRENCY_CODE, TRAN_TYPE, "
                                             "CAST(VOUCHER_DATE AS DATE) FROM TRANHEAD WHERE TRAN_CODE = 5");
    ASSERT_TRUE(posted.next());
    EXPECT_EQ(posted.value(0).toInt(), 1);
    // The header carries account 0; the real accounts stand in the TRANDET lines.
    EXPECT_EQ(posted.value(1).toString(), QStringLiteral("0"));
    EXPECT_EQ(posted.value(2).toDouble(), 1.0);
    EXPECT_EQ(posted.value(3).toString(), dmAccounts().AC_BaseCurrency());
    EXPECT_EQ(posted.value(4).toString(), QStringLiteral("D"));
    EXPECT_EQ(posted.value(5).toDate(), QDate(2023, 4, 30));
    EXPECT_EQ(value("SELECT NARRATION FROM TRANHEAD").toString(),
              QStringLiteral("Depreciation Posting for the month of Apr 2023"));
    EXPECT_EQ(value("SELECT AMOUNT FROM TRANDET WHERE DR_CR = 'D' AND AC_CODE = ?", {DepreciationAccount}).toDouble(),
              scheduleTotal.toDouble());
    EXPECT_DOUBLE_EQ(value("SELECT SUM(AMOUNT) FROM TRANDET WHERE DR_CR = 'C'").toDouble(), 43.334);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_TYPE = 'Insert'").toInt(), 1);
    EXPECT_EQ(postedAssets(), (QStringList{"FUR-0001", "FUR-0002", "MAC-0001"}));
    EXPECT_EQ(screen->Sets().cdsPostedJV.RecordCount(), 1);

    // The month again: refused, also when the journal's narration was changed since.
    platform::db::execute(session.database(), "UPDATE TRANHEAD SET NARRATION = 'April write-down'");
    // The second attempt shows that a refusal leaves nothing behind that would let the next one
    // through. value(1) gives an empty text if the second message is absent, so the check fails
    // instead of reading past the list.
    for (int attempt = 0; attempt < 2; ++attempt) {
        shown = post(screen);
        EXPECT_EQ(shown.value(1), DepreciationAlreadyPosted);
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 1);
    }
    EXPECT_EQ(postedAssets(), (QStringList{"FUR-0001", "FUR-0002", "MAC-0001"}));

    // Cancelled, the month can be posted again, under the next number.
    TdmAccounts& dm = dmAccounts();
    // 5 is the TRAN_CODE of the depreciation journal, 1 its voucher number as read above.
    ASSERT_TRUE(dm.OpenVoucherByNo(5, 1));
    const VoucherSaveResult cancelled = dm.CancelVoucher(QStringLiteral("Test"));
    ASSERT_TRUE(cancelled.saved) << cancelled.error.toStdString();
    // Closes the voucher datasets after the cancellation, so that the next posting does not start
    // with voucher 1 still loaded in them.
    for (ClientDataSet* set : {&dm.cdsAddlNarrTrans, &dm.cdsTranDetDTrans, &dm.cdsTranDetTrans, &dm.cdsTranHdrTrans})
        set->Close();
    shown = post(screen);
    EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    // The cancelled journal keeps number 1 and drops out of status A, so the new one gets 2.
    EXPECT_EQ(value("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_STATUS = 'A'").toInt(), 2);
    EXPECT_EQ(screen->Sets().cdsPostedJV.RecordCount(), 2) << "cancelled journals stay listed";
    // The cancellation took the first journal out of the balance; otherwise the account would
    // stand at 86.668.
    EXPECT_DOUBLE_EQ(value("SELECT SUM(CUR_AMOUNT) FROM ACBALANCE WHERE AC_CODE = ?", {DepreciationAccount}).toDouble(), 43.334);

    // Another month posts its own journal.
    EXPECT_TRUE(chooseMonth(screen, "March 2023").isEmpty());
    shown = post(screen);
    EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    // The second April journal and the one for March; the cancelled one no longer counts.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_STATUS = 'A'").toInt(), 2);
}

// Another workstation posts April while this one does: its journal and its marking of an asset
// commit while this save waits for the asset row; this save tries again, finds the month posted
// and writes nothing.
TEST_F(AssetDepreciationTest, TwoWorkstationsPostingOneMonthAtOnceLeaveOneJournal)
{
    TAssetDepreciationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(chooseMonth(screen, "April 2023").isEmpty());
    // Tells the main thread that the other transaction holds its changes. Being atomic, it also
    // makes the earlier writes of the other thread visible to the waiting one.
    std::atomic<bool> holding{false};
    QString otherError;
    const QSqlDatabase mine = session.database();
    std::thread other([&] {
        {
            // A Qt database connection may be used only in the thread that created it, so the
            // clone is made inside this thread. The enclosing block destroys the handle and its
            // query before removeDatabase(), which must not find the connection in use.
            QSqlDatabase db = QSqlDatabase::cloneDatabase(mine.connectionName(), QStringLiteral("other-workstation"));
            if (db.open() && db.transaction()) {
                QSqlQuery q(db);
                // Only a header, without detail lines, so any TRANDET row found afterwards would
                // come from this workstation's save.
                if (!q.exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, "
                            "CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, NARRATION) "
                            "VALUES (5, 9001, 1, 99, '2023-04-30', '0', 'BHD', 1, 0, 0, 'D', 'A', 'D', "
                            "'Depreciation Posting for the month of Apr 2023')") ||
                    !q.exec("UPDATE ASSET SET POSTED = 'Y' WHERE ASSET_CODE = 'FUR-0001'"))
                    otherError = q.lastError().text();
                // Set after both statements, so the row is locked before post() begins, and also
                // set when opening fails, or the main thread would wait for ever.
                holding = true;
                // Keeps the transaction open long enough for the competing save to reach the
                // locked asset row. With a much shorter wait the commit could come first and the
                // collision would not be exercised.
                std::this_thread::sleep_for(std::chrono::milliseconds(800));
                db.commit();
            } else {
                otherError = db.lastError().text();
                holding = true;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other-workstation"));
    });
    while (!holding)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const QStringList shown = post(screen);
    // Joined before any fatal check, since destroying a thread that is still joinable ends the
    // program; otherError is read only after this.
    other.join();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    EXPECT_EQ(shown.value(1), DepreciationAlreadyPosted) << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANDET").toInt(), 0);
    // Only the other workstation's mark remains. Had any of this save's marks survived, FUR-0002
    // or MAC-0001 would be listed too.
    EXPECT_EQ(postedAssets(), QStringList{"FUR-0001"});
}

} // namespace
