/*
 * Prepares a scratch company for tests of the sea import screen and operates that screen for them.
 * The rows from options() go in while the session is being built, before SetUp() checks the
 * sign-in and opens the screen. From then on user actions run through the session and return the
 * texts shown, while queries and statements go straight to its database. New jobs are typed into
 * the data sets shared with the screen and left unsaved, so that each test decides when and how
 * Save is pressed.
 */
#include "JobScreenFixture.h"

#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptRunner.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/jobs/S_SeaImport.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>

using platform::db::ClientDataSet;

testkit::ProgramOptions JobScreenFixture::options()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The script runs before the rows are inserted, and an unreadable or failing one throws,
        // so the tests do not go on without the table it brings.
        QFile jobExt(QStringLiteral(ZENTU_COMPANY_SCRIPTS_DIR "/upgrades/S_JOBEXT.sql"));
        if (!jobExt.open(QIODevice::ReadOnly))
            throw std::runtime_error("The job-status script cannot be read");
        if (!platform::db::runScript(db, QString::fromUtf8(jobExt.readAll())).succeeded())
            throw std::runtime_error("The job-status script failed");
        const auto exec = [&db](const QString& sql, const QVariantList& params = {}) { platform::db::execute(db, sql, params); };
        exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Gulf Traders', '1201', 'Omar')",
             {Customer});
        // Both jobs get the same header values and the same first house. They differ by the second
        // house, added below to the open job alone, and by the voucher line that names the posted
        // job.
        for (const auto& [key, number] : {std::pair{OpenJobKey, OpenJobNo}, std::pair{PostedJobKey, PostedJobNo}}) {
            exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, CURR_CODE, "
                 "EXCHRATE) VALUES (?, ?, 'SI', '2023-03-01', 'O', 'SI', 1, 'AED', 1)",
                 {key, number});
            exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, CONSIGNEE, DESC_GOODS, NO_PACKAGES, GROSS_WT) "
                 "VALUES (?, 1, 'HBL-1', 'A', 'CONSIGNEE ONE', 'BOXES', 4, 120)",
                 {key});
        }
        exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, CONSIGNEE, DESC_GOODS) VALUES (?, 2, 'HBL-2', 'B', "
             "'CONSIGNEE TWO', 'CRATES')",
             {OpenJobKey});
        exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, MAWB_NO) "
             "VALUES (?, 'AE/000007', 'AE', '2023-03-01', 'O', 'AE', 1, '176-1234 5675')",
             {AirJobKey});
        exec("INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, CONSIGNEE, ITEM_DESC) VALUES (?, 1, 'H1', 'AIR CONSIGNEE', 'PARTS')",
             {AirJobKey});
        // An active voucher whose line carries the posted job.
        exec("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, AC_CODE, CURRENCY_CODE, "
             "CONV_RATE, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, NARRATION) "
             "VALUES (1, 901, 1, 901, '2023-03-10', '12030003', 'AED', 1, 100, 100, 0, 0, 'D', 'A', 'N', 'Job work')");
        // The line belongs to the voucher through the shared 1 and 901, and to the job through
        // JOB_NO. It credits the 100 that the head debits, so the voucher balances.
        exec("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, "
             "DISC_AMOUNT, TRAN_TYPE_ID, JOB_NO) VALUES (1, 901, 1, '41010001', 'C', 100, 100, 0, 0, 0, ?)",
             {PostedJobNo});
    };
    return options;
}

void JobScreenFixture::SetUp()
{
    ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
    screen = qobject_cast<TS_SeaImportForm*>(openScreen(20200070));
    ASSERT_NE(screen, nullptr);
}

// GoogleTest calls this even when SetUp() failed, in which case the screen may still be null.
void JobScreenFixture::TearDown()
{
    // A test that left a job being edited drops it, so the screen closes with the session.
    if (screen && screen->btnUndo->isEnabled())
        click(screen->btnUndo);
}

QWidget* JobScreenFixture::openScreen(int formNo)
{
    const testkit::ProgramSession::Opened opened = session.openForm("SP", formNo);
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    return opened.screen;
}

QStringList JobScreenFixture::click(QAbstractButton* button)
{
    return session.runAsUserAction([button] { button->click(); });
}

QStringList JobScreenFixture::trigger(QAction* action)
{
    return session.runAsUserAction([action] { action->trigger(); });
}

QVariant JobScreenFixture::value(const QString& sql, const QVariantList& params) const
{
    return platform::db::selectValue(session.database(), sql, params);
}

// Runs on the database and not through the screen, so rows the screen is meant to show have to be
// changed before it loads the job.
void JobScreenFixture::exec(const QString& sql, const QVariantList& params) const
{
    platform::db::execute(session.database(), sql, params);
}

void JobScreenFixture::set(ClientDataSet& ds, const char* field, const QVariant& value)
{
    // Only a browsing set is switched to edit. A record already being inserted or edited stays in
    // that state, so several calls fill the same record, and posting is left to the caller.
    if (ds.State() == platform::db::DataSetState::Browse)
        ds.Edit();
    ds.FieldByName(QLatin1String(field)).SetValue(value);
}

// Header and house are not posted here, unlike the charges and the container. A failed ASSERT_
// ends only this helper, so the calling test would go on with a half-typed job.
void JobScreenFixture::typeNewJob(TS_SeaImportForm& job, const std::vector<int>& chargeKeys)
{
    ASSERT_TRUE(click(job.btnNew).isEmpty());
    ASSERT_TRUE(click(job.btnAdd).isEmpty());
    set(houses(), "BL_NO", QStringLiteral("HBL-NEW"));
    set(houses(), "INVOICE_TO", Customer);
    for (int key : chargeKeys) {
        // Every key gets a record of its own, added, filled and posted before the next one is
        // begun: {2, 3} leaves two charges.
        ASSERT_TRUE(click(job.btnChargesAdd).isEmpty());
        set(charges(), "CHARGEKEY", key);
        set(charges(), "VOL_WT_NO", 1);
        set(charges(), "BUYRATE", 40);
        set(charges(), "SELL_QTY", 1);
        set(charges(), "SELLRATE", 100);
        charges().Post();
    }
    ASSERT_TRUE(click(job.btnContainerAdd).isEmpty());
    set(containers(), "CONT_NO", QStringLiteral("CONT-1"));
    containers().Post();
}

// This set and the three below are the data module's own, so they follow the screen: after a save
// or a load they show the job it then stands on.
ClientDataSet& JobScreenFixture::header() const
{
    return dmShipping().cdsSeaImpHdr;
}

ClientDataSet& JobScreenFixture::houses() const
{
    return dmShipping().cdsSeaImpDet;
}

ClientDataSet& JobScreenFixture::charges() const
{
    return dmShipping().cdsSeaImpCharges;
}

ClientDataSet& JobScreenFixture::containers() const
{
    return dmShipping().cdsSeaImpContainer;
}
