// Cost allocation in the program's main window on a scratch company: the charges of open jobs
// fetched for a creditor, the ticked ones posted through the details dialog as one purchase
// voucher that marks them allocated, the debit account the setup chooses, the refusals (mixed
// currencies, a closed period, a charge another user allocated since the list was read), the
// narration the dialog proposes, and vouchers that balance whatever the amounts, rates and tax.
#include "accounts/core/dmAccounts.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_CostAllocation.h"
#include "OtherWorkstation.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QSqlQuery>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <random>

namespace {

// The account the charges are credited to. SetUp creates it under parent 2101, and airCharge
// writes it as CR_AC_CODE, so a fetch for this account finds the test's charges.
const QString Creditor = QStringLiteral("21010001");
// The debit account expected when COS_POSTING is Y; with N the charge lines go to ChargeCost
// instead.
const QString JobControl = QStringLiteral("12060001");
const QString ChargeCost = QStringLiteral("51010001");

class CostAllocationTest : public ::testing::Test
{
protected:
    // Writes the creditor and one open air job and one open sea job with a house each. Both jobs
    // have JOB_KEY 1, so the key identifies a job only within its own air or sea tables.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        // Read before any charge is written, because airCharge falls back on base when no currency
        // is given.
        base = value("SELECT BC_CODE FROM COMPANY").toString().trimmed();
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES (?, 'SKY CARGO AGENTS', '2101')", {Creditor});
        exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
             "VALUES (1, 'AE/000001', 'AE', '2023-03-01', 'O', 'AE')");
        exec("INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO) VALUES (1, 1, 'HAWB-1')");
        exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE) "
             "VALUES (1, 'SI/000001', 'SI', '2023-03-02', 'O', 'SI')");
        exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (1, 1, 'BL-1')");
    }

    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        platform::db::execute(session.database(), sql, params);
    }
    // An air charge (key 1, 2, ...) of the creditor: rate x quantity, in the currency at the rate.
    void airCharge(int key, double rate, double qty, const QString& narration, const QString& currency = {},
                   double exchRate = 1)
    {
        // All air charges hang on house 1 of job 1 and share CHARGEKEY 2; only their own key tells
        // them apart. BUYAMOUNT is stored as the plain product, unrounded, so awkward amounts
        // reach the posting as they are. ALLOCATED is not written here, which is why the checks
        // read it through COALESCE.
        exec("INSERT INTO S_AIRCHARGES (JOB_KEY, SLNO, AIRCHARGE_KEY, CHARGEKEY, NARRATION1, VOL_WT_NO, BUYRATE, BUYAMOUNT, "
             "CR_AC_CODE, BUY_CURR_CODE, BUY_EXCH_RATE) VALUES (1, 1, ?, 2, ?, ?, ?, ?, ?, ?, ?)",
             {key, narration, qty, rate, rate * qty, Creditor, currency.isEmpty() ? base : currency, exchRate});
    }

    // Opens the screen with the creditor's charges already fetched. It returns a value, so it
    // cannot use the ASSERT macros, which need a void function; it returns nullptr instead and
    // each caller asserts on that.
    TS_CostAllocationForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm("SP", CostAllocation::FormNo, "Cost Allocation");
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        auto* screen = qobject_cast<TS_CostAllocationForm*>(opened.screen);
        if (!screen)
            return nullptr;
        // The creditor box and account are set before the fetch is triggered, so that the fetch
        // runs with them.
        screen->cmbCreditor->setChecked(true);
        screen->lkpCreditorAc->setCurrentIndex(screen->lkpCreditorAc->findData(Creditor));
        screen->fetchMenu->actions().first()->trigger();  // "All Jobs"
        return screen;
    }
    // Rows count from zero as on the grid, while record numbers start at 1, so row 0 is record 1.
    // The dataset's current record is left on the last row ticked.
    static void tick(TS_CostAllocationForm* screen, std::initializer_list<int> rows)
    {
        platform::db::ClientDataSet& list = screen->charges.fdqCostAlloc;
        for (const int row : rows) {
            list.SetRecNo(row + 1);
            list.Edit();
            list.FieldByName("CheckCol").SetValue(true);
            list.Post();
        }
    }
    // Post, answering the dialog with the supplier's invoice number and Yes; what the dialog
    // listed (job and narration of each row, then the footer's sum) goes to listed.
    QStringList post(TS_CostAllocationForm* screen)
    {
        // The handler has to be in place before the button is clicked, because a modal dialog
        // keeps the click from returning until it is closed. The cast is unchecked: the next modal
        // dialog must be the details dialog.
        session.answers().handleModal([this](QDialog& dialog) {
            auto& details = static_cast<TS_GetCostAllocDetailsForm&>(dialog);
            listed.clear();
            ui::DataGrid& grid = *details.grdSelected;
            for (int row = 0; row < grid.shownRowCount(); ++row)
                listed << grid.gridModel()->index(row, grid.columnOf("NARRATION1")).data().toString();
            // The sum goes in last, so listed holds one entry more than the dialog has rows: two
            // ticked charges give three entries.
            listed << grid.summaryText("BUYAMOUNT");
            details.edtInvNo->setText(QStringLiteral("SUP-77"));
            details.btnOk->click();
        });
        // Queued ahead of the click as well, for the question that follows the dialog's OK button.
        session.answers().answer(ui::MsgButton::Yes);
        // The result is the messages shown during the click; the outcome of the posting is the
        // last of them, which is why callers look at shown.last().
        return session.runAsUserAction([screen] { screen->btnPost->click(); });
    }

    testkit::ProgramSession session;
    // Filled only when the details dialog opens, so after a refusal that comes earlier it still
    // holds what an earlier posting left.
    QStringList listed;
    QString base;
    QTemporaryDir exports;
};

TEST_F(CostAllocationTest, TickedChargesBecomeOnePurchaseVoucherAndDropOutOfTheList)
{
    // One value of the COS_POSTING setup and the account the charge lines must then be debited to.
    struct Case
    {
        const char* cosPosting;
        QString debit;
    };
    for (const Case& c : {Case{"Y", JobControl}, Case{"N", ChargeCost}}) {
        SCOPED_TRACE(c.cosPosting);
        // Clearing both charge tables lets the second pass use keys 1 to 3 again. The voucher of
        // the first pass stays, so each pass looks for the highest number.
        exec("DELETE FROM S_AIRCHARGES");
        exec("DELETE FROM S_SEACHARGES");
        exec("UPDATE S_SETUP SET COS_POSTING = ?", {QString::fromLatin1(c.cosPosting)});
        // The setup is loaded again after the update so that the data module works with the new
        // COS_POSTING and not with the value it read before.
        dmShipping().LoadShippingSetup();
        // The amounts are 100 x 2 = 200, 12.5 x 4 = 50 and 7 x 1 = 7. Ticking the first two must
        // therefore give 250, and any other sum shows that the wrong rows were taken.
        airCharge(1, 100, 2, "FREIGHT");
        airCharge(2, 12.5, 4, "HANDLING");
        airCharge(3, 7, 1, "NOT TICKED");
        // The last value sets ALLOCATED to 1, so this charge must stay out of the list although it
        // belongs to the same creditor.
        exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, NARRATION1, VOL_WT_NO, BUYRATE, BUYAMOUNT, "
             "CR_AC_CODE, BUY_CURR_CODE, BUY_EXCH_RATE, ALLOCATED) VALUES (1, 1, 1, 2, 'DONE', 1, 5, 5, ?, ?, 1, 1)",
             {Creditor, base});
        TS_CostAllocationForm* screen = open();
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->charges.fdqCostAlloc.ViewCount(), 3) << "the allocated sea charge is not offered";
        tick(screen, {0, 1});
        const QStringList shown = post(screen);
        // MAX over no rows is null, which toInt turns into 0; the assertion below then stops the
        // test and prints the messages that explain why nothing was posted.
        const int voucherNo = value("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 2").toInt();
        ASSERT_GT(voucherNo, 0) << shown.join('|').toStdString();
        EXPECT_EQ(shown.last(), QStringLiteral("Posted to Voucher# %1").arg(voucherNo));
        ASSERT_EQ(listed.size(), 3) << listed.join('|').toStdString();
        EXPECT_EQ(listed.mid(0, 2), QStringList({"FREIGHT", "HANDLING"})) << "the dialog lists the ticked charges only";
        EXPECT_TRUE(listed[2].contains("250")) << listed[2].toStdString();
        // The header is the credit side of the voucher, on the creditor, and carries the invoice
        // number typed into the dialog.
        EXPECT_EQ(value("SELECT AC_CODE || '|' || DR_CR || '|' || REF_DOC_NO FROM TRANHEAD WHERE TRAN_CODE = 2 AND VOUCHER_NO = ?",
                        {voucherNo}).toString(),
                  Creditor + "|C|SUP-77");
        EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 2 AND VOUCHER_NO = ?", {voucherNo}).toDouble(), 250);
        // The lines are sorted in the inner query because LIST joins values in the order it
        // receives them. Each ticked charge keeps a debit line of its own, 200 and 50, which
        // together meet the header's 250.
        EXPECT_EQ(value("SELECT LIST(AC_CODE || ':' || DR_CR || ':' || CAST(AMOUNT AS INTEGER), ',') FROM (SELECT D.* FROM TRANDET D "
                        "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                        "WHERE H.TRAN_CODE = 2 AND H.VOUCHER_NO = ? ORDER BY D.SERIAL_NO)", {voucherNo}).toString(),
                  c.debit + ":D:200," + c.debit + ":D:50");
        // Without COALESCE an unset column would make the whole joined text null, and LIST skips
        // nulls, so the unticked charge 3 would vanish from the result instead of showing as
        // 3:0:0.
        EXPECT_EQ(value("SELECT LIST(AIRCHARGE_KEY || ':' || COALESCE(ALLOCATED, 0) || ':' || COALESCE(ALLOC_VOUCHER_NO, 0), ',') "
                        "FROM (SELECT * FROM S_AIRCHARGES ORDER BY AIRCHARGE_KEY)").toString(),
                  QStringLiteral("1:1:%1,2:1:%1,3:0:0").arg(voucherNo));
        // Of the three charges offered, two are now allocated, which leaves the one that was not
        // ticked.
        EXPECT_EQ(screen->charges.fdqCostAlloc.ViewCount(), 1) << "the list is read again";
        const QString workbook = screen->ExportTo(exports.filePath("Cost Allocation"));
        EXPECT_GT(QFileInfo(workbook).size(), 0) << workbook.toStdString();
        // One posting leaves exactly one log row for its voucher.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 2 AND VOUCHER_NO = ?", {voucherNo}).toInt(), 1);
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
        screen->close();
    }
}

// Three refusals run one after another on the same screen. Each step repairs the data that caused
// the previous refusal and fetches again, so that only the new cause is left.
TEST_F(CostAllocationTest, RefusalsWriteNothing)
{
    airCharge(1, 100, 1, "FREIGHT");
    airCharge(2, 50, 1, "HANDLING", QStringLiteral("USD"), 3.67);
    TS_CostAllocationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    tick(screen, {0, 1});
    // Clicked directly and not through post(): the mixed currencies are expected to be refused
    // before the details dialog opens, with this message as the only one.
    EXPECT_EQ(session.runAsUserAction([screen] { screen->btnPost->click(); }),
              QStringList({"Cannot post! The selected records contains multiple currency"}));

    // One currency, but another user allocated the first charge since the list was read.
    exec("DELETE FROM S_AIRCHARGES WHERE AIRCHARGE_KEY = 2");
    // Key 2 comes back in the base currency, which leaves nothing wrong with the selection itself.
    airCharge(2, 50, 1, "HANDLING");
    screen->fetchMenu->actions().first()->trigger();
    tick(screen, {0, 1});
    {
        // The update is committed after the rows were ticked, so the screen still lists charge 1
        // as open while the database has it allocated. Only a check made during posting can notice
        // the difference.
        platform::db::Transaction other(session.database());
        exec("UPDATE S_AIRCHARGES SET ALLOCATED = 1, ALLOC_VOUCHER_NO = 999 WHERE AIRCHARGE_KEY = 1");
        other.commit();
    }
    QStringList shown = post(screen);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith("Error: The charge ADDITIONAL HANDLING CHARGES of job AE/000001 has been allocated"))
        << shown.last().toStdString();
    // The other user's voucher number must survive, and charge 2, which had no conflict, must stay
    // open: one stale charge refuses the whole posting.
    EXPECT_EQ(value("SELECT ALLOC_VOUCHER_NO FROM S_AIRCHARGES WHERE AIRCHARGE_KEY = 1").toInt(), 999);
    EXPECT_EQ(value("SELECT COALESCE(ALLOCATED, 0) FROM S_AIRCHARGES WHERE AIRCHARGE_KEY = 2").toInt(), 0);

    // A closed period.
    exec("UPDATE S_AIRCHARGES SET ALLOCATED = 0 WHERE AIRCHARGE_KEY = 1");
    // Closes the periods of that financial year while the charges themselves can be allocated
    // again.
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1");
    screen->fetchMenu->actions().first()->trigger();
    tick(screen, {0});
    shown = post(screen);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith("Error: ")) << shown.last().toStdString();
    // Counts purchase vouchers after all three refusals, so a header left behind by any of them
    // fails here.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 2").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(CostAllocationTest, TwoConnectionsPostingTheSameChargeAtOnceAllocateItOnce)
{
    airCharge(1, 100, 1, "FREIGHT");
    TS_CostAllocationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    tick(screen, {0});
    // The other workstation marks the charge in its own transaction and commits a moment after
    // this one has begun its posting.
    OtherWorkstation other(session.database(),
                           "UPDATE S_AIRCHARGES SET ALLOCATED = 1, ALLOC_VOUCHER_NO = 999 WHERE AIRCHARGE_KEY = 1",
                           std::chrono::milliseconds(1500));
    const QStringList shown = post(screen);
    // Waits for the other connection's result before anything is checked. An error there would
    // mean that its update did not go through, and the refusal seen here would prove nothing about
    // the conflict.
    const QString otherError = other.finish();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith("Error: ")) << shown.last().toStdString();
    // The value 999 shows that the other connection's mark stands, and the count below shows that
    // this side's voucher was not kept.
    EXPECT_EQ(value("SELECT ALLOC_VOUCHER_NO FROM S_AIRCHARGES WHERE AIRCHARGE_KEY = 1").toInt(), 999);
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 2").toInt(), 0);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(CostAllocationTest, TaxLinesFollowTheChargeLinesAndTheHeaderCarriesTheTax)
{
    // The flag is global and outlives the test, so it is switched off straight after the posting,
    // before any assertion can leave the test early.
    gvTaxEnabled = true;
    airCharge(1, 100, 1, "FREIGHT");
    airCharge(2, 40, 1, "HANDLING");
    // Gives every charge the tax code. At 10% the amounts 100 and 40 carry 10 and 4, which is the
    // 14 expected below.
    exec("UPDATE S_AIRCHARGES SET TAX_CODEB = 'VAT'");
    TS_CostAllocationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    tick(screen, {0, 1});
    const QStringList shown = post(screen);
    gvTaxEnabled = false;
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), "Posted to Voucher# 1");
    // The charge lines take serial numbers 1 and 2, while the single tax line stands at 100, well
    // after them. Its 14 is the tax of both charges together.
    EXPECT_EQ(value("SELECT LIST(SERIAL_NO || ':' || AC_CODE || ':' || CAST(AMOUNT AS INTEGER) || ':' || "
                    "COALESCE(TRAN_TYPE_ID, 0), ',') FROM (SELECT * FROM TRANDET WHERE TRAN_CODE = 2 ORDER BY SERIAL_NO)")
                  .toString(),
              QStringLiteral("1:%1:100:0,2:%1:40:0,100:12070003:14:99").arg(JobControl));
    // The creditor is credited with charges and tax, 100 + 40 + 14 = 154, which equals the three
    // debit lines.
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 2").toDouble(), 154);
    EXPECT_DOUBLE_EQ(value("SELECT TAX_AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 2").toDouble(), 14);
    EXPECT_EQ(value("SELECT NARRATION FROM TRANDET WHERE TRAN_CODE = 2 AND SERIAL_NO = 100").toString(), "Tax posting");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The stored rows of the purchase voucher of that number: account, side and base amount of the
// header first, then of each line by serial number.
QStringList voucherRows(const QSqlDatabase& db, int voucherNo)
{
    QStringList rows;
    // The lines are sorted inside their own subquery, so the order applies to them and not to the
    // header row in front. The voucher number is passed twice, once for each half of the union.
    QSqlQuery q = platform::db::execute(
        db, "SELECT AC_CODE, DR_CR, AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 2 AND VOUCHER_NO = ? UNION ALL "
            "SELECT * FROM (SELECT D.AC_CODE, D.DR_CR, D.AMOUNT FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE "
            "AND H.TRAN_NO = D.TRAN_NO WHERE H.TRAN_CODE = 2 AND H.VOUCHER_NO = ? ORDER BY D.SERIAL_NO)",
        {voucherNo, voucherNo});
    // Amounts are written with three decimals, the smallest unit of the base currency, so a
    // difference of 0.001 shows up when the rows are compared as text.
    while (q.next())
        rows << QStringLiteral("%1:%2:%3").arg(q.value(0).toString().trimmed(), q.value(1).toString(),
                                              QString::number(q.value(2).toDouble(), 'f', 3));
    return rows;
}

TEST_F(CostAllocationTest, AwkwardAmountsGiveABalancedVoucher)
{
    // One posting: how many equal charges, their rate and currency, whether tax applies, and the
    // rows expected from voucherRows, header first.
    struct Case
    {
        const char* name;
        int charges;
        double rate;
        const char* currency;
        double exchRate;
        bool tax;
        QStringList rows;
    };
    const QString vat = QStringLiteral("12070003"), rounding = QStringLiteral("33010001");
    // Each charge's tax rounded before the tax line sums them; the foreign lines taken at the rate
    // one by one miss the header by a fils, which the rounding line takes up.
    const std::vector<Case> cases{
        {"10.005 BHD at 10% VAT", 2, 10.005, "BHD", 1, true,
         {Creditor + ":C:22.012", JobControl + ":D:10.005", JobControl + ":D:10.005", vat + ":D:2.002"}},
        {"10.01 USD at 3.6725", 3, 10.01, "USD", 3.6725, false,
         {Creditor + ":C:110.285", JobControl + ":D:36.762", JobControl + ":D:36.762", JobControl + ":D:36.762",
          rounding + ":C:0.001"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Charges of the case before are removed, so the keys can start from 1 again and the list
        // holds this case's charges only.
        exec("DELETE FROM S_AIRCHARGES");
        for (int key = 1; key <= c.charges; ++key)
            airCharge(key, c.rate, 1, "FREIGHT", QString::fromLatin1(c.currency), c.exchRate);
        if (c.tax)
            exec("UPDATE S_AIRCHARGES SET TAX_CODEB = 'VAT'");
        gvTaxEnabled = c.tax;
        TS_CostAllocationForm* screen = open();
        ASSERT_NE(screen, nullptr);
        // Ticks all the fetched charges at once, in place of tick() row by row.
        screen->cbSelect1->setChecked(true);
        const QStringList shown = post(screen);
        gvTaxEnabled = false;
        const int voucherNo = value("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 2").toInt();
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.last(), QStringLiteral("Posted to Voucher# %1").arg(voucherNo));
        EXPECT_EQ(voucherRows(session.database(), voucherNo), c.rows);
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
        screen->close();
    }
}

// Random allocations: one to eight charges of awkward amounts, in the base currency or in dollars
// at awkward rates, with tax and without, each posted voucher balanced to the last fils.
TEST_F(CostAllocationTest, RandomAllocationsAlwaysBalance)
{
    // Opened while there are no charges yet. The screen only supplies its allocation object; the
    // loop below fetches, ticks and posts on that object without the dialog.
    TS_CostAllocationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    CostAllocation& allocation = screen->charges;
    // A fixed seed repeats the same series of draws on each run with the same standard library, so
    // a failing run can be reproduced from its trace.
    std::mt19937 random{65};
    const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const double rates[] = {3.6725, 0.377, 0.37695, 2.6589};
    const double quantities[] = {1, 2, 3, 0.5, 1.25, 7};
    // Counts on through all the runs, because the charges of earlier runs stay in the table and a
    // key must not come twice.
    int key = 0;
    for (int run = 0; run < 24; ++run) {
        const bool dollars = pick(0, 1) == 1;
        const bool tax = pick(0, 1) == 1;
        const int charges = pick(1, 8);
        const double exchRate = dollars ? rates[pick(0, 3)] : 1;
        SCOPED_TRACE(QStringLiteral("run %1: %2 charges, %3 at %4, tax %5")
                         .arg(run).arg(charges).arg(dollars ? "USD" : "BHD").arg(exchRate).arg(tax)
                         .toStdString());
        for (int i = 0; i < charges; ++i) {
            // Rates of four decimals ending in a half of the currency's last unit, and more.
            const double rate = pick(1, 400000) / 10000.0 + (pick(0, 1) ? 0.0005 : 0.005);
            // A draw of 12345 gives 1.2345, and adding 0.0005 or 0.005 makes the rate 1.2350 or
            // 1.2395. The quantity then multiplies it, often to more decimals than the currency
            // has.
            airCharge(++key, rate, quantities[pick(0, 5)], "FREIGHT", dollars ? QStringLiteral("USD") : base, exchRate);
            if (tax)
                exec("UPDATE S_AIRCHARGES SET TAX_CODEB = 'VAT' WHERE AIRCHARGE_KEY = ?", {key});
        }
        allocation.FetchCharges(QString(), QDate(2023, 12, 31), Creditor);
        // Earlier charges are allocated by now, so the list must hold just those written in this
        // run. A larger count would mean that a posted charge is offered again.
        ASSERT_EQ(allocation.fdqCostAlloc.ViewCount(), charges);
        for (int row = 0; row < charges; ++row) {
            allocation.fdqCostAlloc.SetRecNo(row + 1);
            allocation.fdqCostAlloc.Edit();
            allocation.fdqCostAlloc.FieldByName("CheckCol").SetValue(true);
            allocation.fdqCostAlloc.Post();
        }
        gvTaxEnabled = tax;
        int voucherNo = 0;
        try {
            // Called directly, the posting reports a refusal as an exception and not as a message
            // on the screen.
            voucherNo = allocation.PostAllocation(Creditor, {QStringLiteral("SUP-%1").arg(run), QDateTime(QDate(2023, 3, 15), {}),
                                                             QString(), QStringLiteral("RANDOM")});
        } catch (const std::exception& error) {
            // Reset here too, since FAIL leaves the test at once and the line after the block
            // would not be reached.
            gvTaxEnabled = false;
            FAIL() << error.what();
        }
        gvTaxEnabled = false;
        // Debits and credits of the stored rows at the voucher's rate, each rounded as the ledger takes it.
        EXPECT_NEAR(value("SELECT SUM(IIF(R.DR_CR = 'D', 1, -1) * R.AMOUNT) FROM (SELECT H.DR_CR, H.AMOUNT FROM TRANHEAD H "
                               "WHERE H.TRAN_CODE = 2 AND H.VOUCHER_NO = ? UNION ALL SELECT D.DR_CR, D.AMOUNT FROM TRANDET D "
                               "JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                               "WHERE H.TRAN_CODE = 2 AND H.VOUCHER_NO = ?) R",
                               {voucherNo, voucherNo})
                        .toDouble(),
                    0, 1e-7);
        // Each charge of the run must carry the new voucher's number, so none was left out of a
        // voucher that happens to balance.
        EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRCHARGES WHERE ALLOC_VOUCHER_NO = ?", {voucherNo}).toInt(), charges);
    }
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(CostAllocationTest, TheProposedNarrationLeavesOutRepeats)
{
    for (const auto& [key, text] : std::vector<std::pair<int, const char*>>{{1, "A"}, {2, "A"}, {3, "B"}, {4, "A"}})
        airCharge(key, 10, 1, text);
    TS_CostAllocationForm* screen = open();
    ASSERT_NE(screen, nullptr);
    screen->cbSelect1->setChecked(true);
    // A narration is dropped only when it equals the one just before it: A, A, B, A becomes A, B,
    // A, and the later A is kept. Each entry ends with a carriage return, the last one included.
    EXPECT_EQ(screen->charges.ProposedNarration(), QStringLiteral("A\rB\rA\r"));
}

} // namespace
