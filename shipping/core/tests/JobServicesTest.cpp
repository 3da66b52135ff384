/*
 * Exercises what the shipping object does around a job beyond its plain entry: cloning it, drawing
 * delivery-order numbers, finding a master number in use on another open job, checking the carrier
 * settings and opening the milestone screen. The tests seed tables with SQL, open a job into its
 * client data sets where needed, and call the service. They then compare the sets in memory with
 * the stored rows, because several services change one and not the other. Questions and modal
 * dialogs are answered through the answers object, which must be given its reply before the call
 * that asks.
 */
#include "InvoiceFixture.h"

#include "app/shared/DbNumbering.h"
#include "app/shared/FormRegistry.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"

#include <QDialog>
#include <QThread>

#include <atomic>
#include <thread>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The helpers read the stored rows directly, past the data sets, so a test can tell a value that
// was saved from one that is only being edited.
class JobServices : public InvoiceFixture
{
protected:
    // The delivery-order counter of year 1; -1 when it has no row.
    int doCounter() const
    {
        const QVariant c = value("SELECT VR_NO FROM TRANNO WHERE TRAN_CODE = 85 AND FIN_YR_CODE = 1");
        return c.isNull() ? -1 : c.toInt();
    }
    // Returned as a QVariant so that a house without a number stays distinct from one numbered 0.
    QVariant storedDoNo(int jobKey, int slNo) const
    {
        return value("SELECT DO_NO FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = ?", {jobKey, slNo});
    }
    // A saved sea import job with houses 1 and 2, open in the sea import sets on house slNo.
    void openSeaImportHouse(int jobKey, int slNo)
    {
        writeJob("S_SEAHDR", jobKey, QStringLiteral("SI/%1").arg(jobKey), "SI");
        writeHouse("S_SEADET", jobKey, 1);
        writeHouse("S_SEADET", jobKey, 2);
        openJob(JobFamily::SeaImport, jobKey);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(shipping->cdsSeaImpDet.Locate("SLNO", slNo));
    }
    // Another workstation drawing a delivery-order number in its own transaction.
    std::unique_ptr<platform::db::ScopedConnection> workstation() const
    {
        // The caller owns the connection. It should be created in the thread that uses it, as Qt
        // binds a connection to its thread.
        return std::make_unique<platform::db::ScopedConnection>(
            platform::db::ConnectionSettings{platform::db::DatabaseName::embedded(path()), testkit::testCredentials()},
            "workstation");
    }
    // Draws from the same row that doCounter() reads. The caller's transaction decides when the
    // number becomes final and visible to others.
    static int drawOn(const QSqlDatabase& db)
    {
        return DrawNextNo(db, "TRANNO", "VR_NO", " WHERE TRAN_CODE = 85 AND FIN_YR_CODE = 1", 85, "C1", 1);
    }
};

TEST_F(JobServices, ACloneHasOneHouseOnlyTheAutomaticChargesAndItsOwnKeysStatusAndStamps)
{
    // Switches off the charges already there, leaving 501 as the only automatic one and the
    // expected count at exactly 1.
    exec("UPDATE S_CHARGE SET AUTOLOAD = 'N'");
    exec("INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, NARRATION, SITAG, AUTOLOAD, SORT_ORDER, BUYAMOUNT, SELLAMOUNT, "
         "ISACTIVE) VALUES (501, 'THC', 'Terminal', 'Y', 'Y', 1, 10, 20, 1)");
    // Only the series of year 2 is set up here, with a suffix of its own, so the clone's number
    // shows which year it was drawn from.
    exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, SUFFIX, DEPTCODE) VALUES (2, 'SI', 7, 'SI/', '/24', 'SI')");
    // The source is closed, so an open clone proves that the status is set anew and not copied.
    writeJob("S_SEAHDR", 40, "SI/000040", "SI", "C");
    exec("UPDATE S_SEAHDR SET MASTER_BL_NO = 'MB-1', CURR_CODE = 'USD', EXCHRATE = 3.67, USER_ID = 'OLDUSER', "
         "CREATED_ON = '2020-01-01 10:00:00', FIN_YR_CODE = 1 WHERE JOB_KEY = 40");
    for (int slNo = 1; slNo <= 3; ++slNo)
        writeHouse("S_SEADET", 40, slNo);
    exec("UPDATE S_SEADET SET BL_NO = 'HB-' || SLNO, DO_NO = 5, WEIGHT_UNIT = 'Lb' WHERE JOB_KEY = 40");
    exec("INSERT INTO S_SEACHARGES (JOB_KEY, SLNO, SEACHARGE_KEY, CHARGEKEY, BUYAMOUNT) VALUES (40, 1, 1, 77, 5)");
    exec("INSERT INTO S_CONTAINER (JOB_KEY, SLNO, CONT_KEY, CONT_NO) VALUES (40, 1, 1, 'MSCU1234567')");

    const JobFamilySets& sets = shipping->SetsOf(JobFamily::SeaImport);
    openJob(JobFamily::SeaImport, 0);
    // The caller raises this flag before cloning; it is down again after the save further on.
    shipping->IsClonedJob = true;
    // One second early, so that a creation time stored without its fraction of a second still
    // passes the comparison.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // House 2 is the one cloned. The date belongs to year 2, so the number comes from that series,
    // 7 + 1, although the source job is of year 1.
    EXPECT_EQ(shipping->CloneJob("SI", 40, 2, QDate(2024, 2, 10)), "SI/000008/24");

    ClientDataSet& header = *sets.header;
    const auto hdr = [&](const char* name) -> platform::db::Field& { return header.FieldByName(name); };
    EXPECT_NE(hdr("JOB_KEY").AsInteger(), 40);
    EXPECT_EQ(hdr("JOB_STATUS").AsString(), "O");
    // The master number belongs to the old shipment and is emptied, while terms such as currency
    // and rate are carried over.
    EXPECT_TRUE(hdr("MASTER_BL_NO").IsNull());
    EXPECT_EQ(hdr("CURR_CODE").AsString(), "USD");
    EXPECT_DOUBLE_EQ(hdr("EXCHRATE").AsFloat(), 3.67);
    EXPECT_EQ(hdr("FIN_YR_CODE").AsInteger(), 2);
    EXPECT_EQ(hdr("JOB_DATE").AsDate(), QDate(2024, 2, 10));
    EXPECT_EQ(hdr("USER_ID").AsString(), "ADMIN");
    EXPECT_GE(hdr("CREATED_ON").AsDateTime(), before);

    ClientDataSet& houses = *sets.houses;
    EXPECT_EQ(houses.RecordCount(), 1);
    // House 2 of the source is renumbered to 1, being the only house of the clone.
    EXPECT_EQ(houses.FieldByName("SLNO").AsInteger(), 1);
    EXPECT_EQ(houses.FieldByName("WEIGHT_UNIT").AsString(), "Lb");
    EXPECT_TRUE(houses.FieldByName("BL_NO").IsNull());
    EXPECT_TRUE(houses.FieldByName("DO_NO").IsNull());
    EXPECT_EQ(houses.FieldByName("JOB_KEY").AsInteger(), hdr("JOB_KEY").AsInteger());
    ClientDataSet& charges = *sets.charges;
    ASSERT_EQ(charges.RecordCount(), 1);
    // Charge 77 of the source is left behind; the clone starts from the automatic charges instead.
    EXPECT_EQ(charges.FieldByName("CHARGEKEY").AsInteger(), 501);
    EXPECT_TRUE(sets.containers->IsEmpty());
    // Cloning only previews the number: the counter still stands at 7 until the job is saved.
    EXPECT_EQ(value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = 2 AND JOB_TYPE = 'SI'").toInt(), 7);

    // Saved like any new job: the clone is numbered in the year of its date.
    const int cloneKey = hdr("JOB_KEY").AsInteger();
    header.CheckBrowseMode();
    saveJob(sets);
    EXPECT_EQ(value("SELECT JOB_NO FROM S_SEAHDR WHERE JOB_KEY = ?", {cloneKey}).toString(), "SI/000008/24");
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEADET WHERE JOB_KEY = ?", {cloneKey}).toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEACHARGES WHERE JOB_KEY = ?", {cloneKey}).toInt(), 1);
    EXPECT_FALSE(shipping->IsClonedJob);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobServices, ACloneIntoAClosedPeriodIsRefusedAndAnUnknownTypeCopiesNothing)
{
    writeJob("S_SEAHDR", 41, "SI/000041", "SI");
    writeHouse("S_SEADET", 41, 1);
    // Closes the period of 10 February 2023 only. The second call uses March to get past the
    // period check and reach the unknown type.
    exec("UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1 AND PERIOD = 2");
    openJob(JobFamily::SeaImport, 0);
    EXPECT_EQ(refusal([&] { shipping->CloneJob("SI", 41, 1, QDate(2023, 2, 10)); }),
              "Period is Closed, Can't create/alter transaction.");
    // The refusal comes before the header set is touched, so no half-made job is left in it.
    EXPECT_EQ(shipping->cdsSeaImpHdr.State(), DataSetState::Browse);
    EXPECT_EQ(shipping->CloneJob("XX", 41, 1, QDate(2023, 3, 10)), "");
    EXPECT_EQ(shipping->cdsSeaImpHdr.State(), DataSetState::Browse);
}

TEST_F(JobServices, ADeliveryOrderNumberIsDrawnOnceAndOnlyTheHousesNumberIsStored)
{
    openSeaImportHouse(50, 2);
    ClientDataSet& house = shipping->cdsSeaImpDet;
    exec("UPDATE S_SEADET SET DO_NO = 9 WHERE JOB_KEY = 50 AND SLNO = 2");
    // The number was written behind the data set's back, so the job is opened again to load it.
    openJob(JobFamily::SeaImport, 50);
    ASSERT_TRUE(house.Locate("SLNO", 2));
    EXPECT_FALSE(shipping->GenerateDO());
    EXPECT_TRUE(answers.texts().isEmpty());  // a house with a number is not asked about

    ASSERT_TRUE(house.Locate("SLNO", 1));
    // The edit is left unposted on purpose, to see that drawing a number neither saves nor
    // discards it.
    house.Edit();
    house.FieldByName("BL_NO").SetValue("PENDING");
    answers.answer(ui::MsgButton::No);
    EXPECT_FALSE(shipping->GenerateDO());
    EXPECT_EQ(answers.texts(), QStringList{"Do you want to Generate Delivery Order"});
    // Still no row: declining the question must not start the counter.
    EXPECT_EQ(doCounter(), -1);

    answers.answer(ui::MsgButton::Yes);
    EXPECT_TRUE(shipping->GenerateDO());
    EXPECT_EQ(house.FieldByName("DO_NO").AsInteger(), 1);  // the year's first
    // The number is stored at once and also shown in the set, yet the house stays in edit with its
    // other changes pending.
    EXPECT_EQ(house.State(), DataSetState::Edit);
    EXPECT_EQ(doCounter(), 1);
    EXPECT_EQ(storedDoNo(50, 1).toInt(), 1);
    EXPECT_EQ(value("SELECT DO_DATE FROM S_SEADET WHERE JOB_KEY = 50 AND SLNO = 1").toDate(), QDate(2023, 3, 15));
    // The house's other change waits for the job's own save.
    EXPECT_TRUE(value("SELECT BL_NO FROM S_SEADET WHERE JOB_KEY = 50 AND SLNO = 1").isNull());
    EXPECT_EQ(house.FieldByName("BL_NO").AsString(), "PENDING");
    house.Cancel();

    // A house that is not saved yet gets no number, and none is used up.
    house.Append();
    answers.answer(ui::MsgButton::Yes);
    EXPECT_EQ(refusal([&] { shipping->GenerateDO(); }), "Save the job before generating its delivery order.");
    EXPECT_EQ(doCounter(), 1);
    house.Cancel();
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

// Both workstations draw at the same moment: the other one holds the counter's lock a while; this
// one waits for it and then draws the next number, or is refused and draws it when tried again.
TEST_F(JobServices, TwoWorkstationsGeneratingDeliveryOrdersGetTwoNumbers)
{
    openSeaImportHouse(51, 1);
    ClientDataSet& house = shipping->cdsSeaImpDet;
    // Tells the main thread that the other station has drawn. otherNumber needs no such
    // protection, since it is written before the flag is set and read after the join.
    std::atomic<bool> drawn = false;
    int otherNumber = 0;
    std::thread other([&] {
        const auto connection = workstation();
        platform::db::Transaction draw(connection->database());
        otherNumber = drawOn(connection->database());
        drawn = true;
        // The draw stays uncommitted for 400 ms, so GenerateDO below meets a counter that is
        // locked.
        QThread::msleep(400);
        draw.commit();
    });
    // Without this wait the main thread might draw first and take number 1.
    while (!drawn)
        QThread::msleep(5);
    answers.answer(ui::MsgButton::Yes);
    const QString refused = refusal([&] { shipping->GenerateDO(); });
    other.join();
    // Both outcomes are valid, depending on whether the database waits for the lock or reports a
    // conflict. A refusal must leave the house without a number, and the retry asks its question
    // again, hence the second answer.
    if (!refused.isEmpty()) {
        EXPECT_EQ(refused, "DO No Updation Failed");
        EXPECT_TRUE(storedDoNo(51, 1).isNull());
        answers.answer(ui::MsgButton::Yes);
        EXPECT_TRUE(shipping->GenerateDO());
    }
    // The other station drew first and has 1, this one 2, and the counter ends at 2: no number is
    // shared or lost, even after a refusal.
    EXPECT_EQ(otherNumber, 1);
    EXPECT_EQ(house.FieldByName("DO_NO").AsInteger(), 2);
    EXPECT_EQ(storedDoNo(51, 1).toInt(), 2);
    EXPECT_EQ(doCounter(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(db()));
}

TEST_F(JobServices, ACounterThatCannotBeAdvancedRefusesTheDeliveryOrder)
{
    openSeaImportHouse(52, 1);
    // The row exists but its counter is NULL, which leaves no number to advance from. That differs
    // from a missing row, where numbering simply starts at 1.
    exec("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (1, 85, 0, NULL)");
    answers.answer(ui::MsgButton::Yes);
    EXPECT_EQ(refusal([&] { shipping->GenerateDO(); }), "DO No Updation Failed");
    EXPECT_TRUE(shipping->cdsSeaImpDet.FieldByName("DO_NO").IsNull());
    EXPECT_TRUE(storedDoNo(52, 1).isNull());
}

TEST_F(JobServices, AMasterNumberCountsOnlyForAnotherOpenJob)
{
    // Each table gets three jobs with consecutive keys, all holding M-1: for sea, 60 is open, 61
    // closed and 62 cancelled.
    const std::tuple<const char*, const char*, int> jobs[] = {{"S_SEAHDR", "MASTER_BL_NO", 60},
                                                             {"S_AIRHDR", "MAWB_NO", 70},
                                                             {"S_MISCHDR", "MBL_NO", 80}};
    for (const auto& [table, column, key] : jobs) {
        int k = key;
        for (const char* status : {"O", "C", "U"}) {
            writeJob(table, k, QStringLiteral("J%1").arg(k), "SI", status);
            // Table and column names cannot be bound, so they are put into the text; the key is
            // bound as usual.
            exec(QStringLiteral("UPDATE %1 SET %2 = 'M-1' WHERE JOB_KEY = ?").arg(table, column), {k});
            ++k;
        }
    }
    // The method names mislead: HaveUsedMAWBNo looks at sea jobs and HaveUsedAWBNo at air jobs.
    // Wrapping them in one signature lets the same four checks run on each family.
    const std::tuple<const char*, std::function<bool(int, const QString&)>, int> checks[] = {
        {"sea", [&](int key, const QString& no) { return shipping->HaveUsedMAWBNo(key, no); }, 60},
        {"air", [&](int key, const QString& no) { return shipping->HaveUsedAWBNo(key, no); }, 70},
        {"misc", [&](int key, const QString& no) { return shipping->HaveUsedMasterNo(key, no); }, 80},
    };
    for (const auto& [family, used, openKey] : checks) {
        // Job 60 leaves itself out and finds only 61 and 62, which are not open, so the number
        // counts as free.
        EXPECT_FALSE(used(openKey, "M-1")) << family << ": the job itself";
        EXPECT_FALSE(used(openKey, "M-2")) << family << ": another number";
        EXPECT_TRUE(used(openKey + 1, "M-1")) << family << ": the closed job sees the open one";
        // Key 0 matches no stored job, so nothing is left out and the open job 60 is found.
        EXPECT_TRUE(used(0, "M-1")) << family << ": a new job";
    }
    exec("UPDATE S_SEAHDR SET JOB_STATUS = 'C' WHERE JOB_KEY = 60");
    EXPECT_FALSE(shipping->HaveUsedMAWBNo(0, "M-1"));  // closed and cancelled jobs do not count
}

TEST_F(JobServices, CarrierTrackingNeedsMoreThanThreeCarrierSettings)
{
    int id = 1;
    // Only three of the five names count. DHLX is there because an underscore in a LIKE pattern
    // matches any one character: a pattern that did not escape it would count four and give true
    // too early.
    for (const char* name : {"DHL_API_KEY", "DHL_API_SECRET", "DHL_URL", "DHLX", "OTHER_KEY"})
        exec("INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (?, ?, 'x')", {id++, name});
    EXPECT_FALSE(shipping->CheckDHLApiStatus());
    // The fourth setting that counts tips the result, so the limit is more than three and not
    // three.
    exec("INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (?, 'DHL_ACCOUNT_NO', 'x')", {id});
    EXPECT_TRUE(shipping->CheckDHLApiStatus());
}

TEST_F(JobServices, TheMilestoneScreenIsShownModallyForTheJob)
{
    const QString screen = QStringLiteral("TS_MilestoneEntryForm");
    // Makes sure that no screen is registered, whatever ran before, so that the first call takes
    // the path of the message.
    Forms().Unregister(screen);
    EXPECT_EQ(refusal([&] { shipping->MilestoneEntry("SI", "SI/000007", 7, 3); }),
              FormNotBuiltMessage(screen, "Milestone - SI/000007"));
    Forms().Register(screen, [](QWidget* parent) -> QWidget* { return new QDialog(parent); });
    QStringList seen;
    // A modal dialog blocks its caller, so this handler must be in place before the call. It reads
    // what the dialog was given and then accepts it, which lets MilestoneEntry return.
    answers.handleModal([&](QDialog& dialog) {
        seen << dialog.windowTitle() << dialog.property("JobNo").toString() << dialog.property("JobType").toString()
             << dialog.property("JobKey").toString() << dialog.property("Portkey").toString();
        dialog.accept();
    });
    shipping->MilestoneEntry("SI", "SI/000007", 7, 3);
    // The registry is reached through a free function and not the fixture, so the entry is taken
    // out here to keep it from other tests.
    Forms().Unregister(screen);
    EXPECT_EQ(seen, QStringList({"Milestone - SI/000007", "SI/000007", "SI", "7", "3"}));
}

} // namespace
