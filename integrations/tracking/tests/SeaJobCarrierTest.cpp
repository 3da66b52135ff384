// "DHL Connect" of a sea import job in the program's main window: the carrier's shipment fills the
// job being edited (master bill, the house's shipper, consignee and goods) and is saved with it; a
// job that is only viewed stays as it is.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/jobs/S_SeaImport.h"
#include "testkit/CarrierFake.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QPushButton>

#include <gtest/gtest.h>

using platform::db::ClientDataSet;

namespace {

const QString JobNo = QStringLiteral("SI/000005");
// The key and the number above belong to the same header row; the form loads the job by number,
// while the SQL checks look it up by key.
constexpr int JobKey = 5;

// Supplies the rows the tests rely on: one open sea import job with a single house, whose goods
// are BOXES and whose master bill is not set. The two ship customers bear the names of the
// carrier's shipper and receiver, so the tests can expect keys 61 and 62 in the job.
testkit::ProgramOptions withJob()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        const auto exec = [&db](const QString& sql, const QVariantList& params = {}) { platform::db::execute(db, sql, params); };
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES ('12019901', 'Gulf Traders', '1201', 'Omar')");
        exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, CURR_CODE, EXCHRATE) "
             "VALUES (?, ?, 'SI', '2023-03-01', 'O', 'SI', 1, 'AED', 1)",
             {JobKey, JobNo});
        exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, INVOICE_TO, DESC_GOODS) "
             "VALUES (?, 1, 'HBL-1', 'A', '12019901', 'BOXES')",
             {JobKey});
        exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CITY) VALUES (61, 'GULF EXPORTS LLC', 'DUBAI')");
        exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CITY) VALUES (62, 'NORTH SEA IMPORTS', 'HAMBURG')");
    };
    return options;
}

// Each test gets its own signed-in session, a fake carrier and the sea import form with the job
// loaded but not yet in edit mode. A test that needs editing must click btnEdit itself.
class SeaJobCarrierTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        // The carrier's key pairs are stored before the form is opened, and the first test then
        // expects the DHL action to be visible.
        carrier.fillKeyPairs(session.database());
        const testkit::ProgramSession::Opened opened = session.openForm("SP", 20200070);
        ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_SeaImportForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
        screen->LoadJob(JobNo);
    }
    void TearDown() override
    {
        // Leaves edit mode when a test ends, or fails, with changes pending. The pointer is still
        // null when SetUp stopped before the form was found.
        if (screen && screen->btnUndo->isEnabled())
            click(screen->btnUndo);
    }
    // Runs the click as a user action and hands back the texts it produced; an empty list is what
    // the tests take as success.
    QStringList click(QPushButton* button) { return session.runAsUserAction([button] { button->click(); }); }
    QStringList connect() { return session.runAsUserAction([this] { screen->mApiDHL->trigger(); }); }
    // The job key is bound as the single parameter, so the statement passed in must hold exactly
    // one placeholder.
    QVariant value(const QString& sql) const { return platform::db::selectValue(session.database(), sql, {JobKey}); }
    static ClientDataSet& houses() { return dmShipping().cdsSeaImpDet; }

    // Members are built in declaration order and destroyed in reverse, so the session exists
    // before the carrier and outlives it.
    testkit::ProgramSession session{withJob()};
    testkit::CarrierFake carrier{{.trackingNo = QStringLiteral("4455667788"), .description = QStringLiteral("MACHINE PARTS")}};
    TS_SeaImportForm* screen = nullptr;
};

// Follows the values through the whole path: fetched from the carrier, shown in the data sets of
// the job under edit, then saved and read back from the database.
TEST_F(SeaJobCarrierTest, TheShipmentFillsTheJobBeingEditedAndIsSavedWithIt)
{
    ASSERT_TRUE(screen->mApiDHL->isVisible()) << "the carrier's settings are there";
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    // The answers for the tracking window are set before the action is triggered, because the
    // window is handled within that call.
    testkit::CarrierFake::answerTrackingWindow(session.answers(), QStringLiteral("4455667788"));
    ASSERT_EQ(connect(), QStringList{"Shipment Tracking"});
    // Exactly one request is expected; the assertion stops the test before the next line would
    // index an empty list.
    ASSERT_EQ(carrier.requests().size(), 1u);
    EXPECT_TRUE(carrier.requests()[0].path.startsWith("/track/v1/shipments/4455667788/tracking?"));

    EXPECT_EQ(dmShipping().cdsSeaImpHdr.FieldByName("MASTER_BL_NO").AsString(), "4455667788");
    // The key shows that the carrier's name was matched to an existing ship customer. The name
    // field holds a shortened display text, seven characters and dots, so it cannot serve as the
    // match.
    EXPECT_EQ(houses().FieldByName("SHIPPER_KEY").AsInteger(), 61);
    EXPECT_EQ(houses().FieldByName("SHIPPERNAME").AsString(), "GULF EX...");
    EXPECT_EQ(houses().FieldByName("CONS_KEY").AsInteger(), 62);
    EXPECT_TRUE(houses().FieldByName("CONSIGNEE").AsString().startsWith("NORTH SEA IMPORTS"));
    EXPECT_EQ(houses().FieldByName("DESC_GOODS").AsString(), "MACHINE PARTS");

    const QStringList saved = click(screen->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // From here the values come from the database through SQL, so they prove the save and not
    // merely the state of the data sets.
    EXPECT_EQ(value("SELECT MASTER_BL_NO FROM S_SEAHDR WHERE JOB_KEY = ?").toString(), "4455667788");
    EXPECT_EQ(value("SELECT SHIPPER_KEY FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 1").toInt(), 61);
    EXPECT_EQ(value("SELECT CONS_KEY FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 1").toInt(), 62);
    EXPECT_EQ(value("SELECT DESC_GOODS FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 1").toString(), "MACHINE PARTS");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Without a click on btnEdit the window still opens and one request still goes out, but the job
// keeps its empty master bill and its own goods text, and there is nothing to save.
TEST_F(SeaJobCarrierTest, AJobOnlyViewedStaysAsItIs)
{
    testkit::CarrierFake::answerTrackingWindow(session.answers(), QStringLiteral("4455667788"));
    ASSERT_EQ(connect(), QStringList{"Shipment Tracking"});
    EXPECT_EQ(carrier.requests().size(), 1u);
    EXPECT_TRUE(dmShipping().cdsSeaImpHdr.FieldByName("MASTER_BL_NO").IsNull());
    EXPECT_EQ(houses().FieldByName("DESC_GOODS").AsString(), "BOXES");
    EXPECT_FALSE(screen->btnSave->isEnabled());
}

// The refusal is valid JSON but holds no shipment. The job is in edit mode here, so its unchanged
// fields are due to the failed fetch and not to the form being read-only.
TEST_F(SeaJobCarrierTest, ARefusedFetchLeavesTheJobAsItWas)
{
    carrier.setAnswer({.status = "404 Not Found", .contentType = "application/json", .body = R"({"title":"No shipment"})"});
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    testkit::CarrierFake::answerTrackingWindow(session.answers(), QStringLiteral("4455667788"));
    ASSERT_EQ(connect(), QStringList{"Shipment Tracking"});
    EXPECT_TRUE(dmShipping().cdsSeaImpHdr.FieldByName("MASTER_BL_NO").IsNull());
    EXPECT_EQ(houses().FieldByName("DESC_GOODS").AsString(), "BOXES");
    // The edit is abandoned explicitly, so that the ledger check runs on the state after undoing.
    click(screen->btnUndo);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
