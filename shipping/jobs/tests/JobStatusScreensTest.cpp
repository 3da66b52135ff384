// The screens the job screens open for a job: the job status with its attachments, the
// deliveries of the houses and the milestones with their reminders, each reached from a job in
// the program's main window.
#include "JobScreenFixture.h"

#include "integrations/services/IntegrationServices.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/jobs/S_Delivery.h"
#include "shipping/jobs/S_JobExt.h"
#include "shipping/jobs/S_MilestoneEntry.h"
#include "shipping/jobs/S_SeaImport.h"
#include "testkit/LedgerCheck.h"

#include <QAction>
#include <QPushButton>
#include <QTemporaryDir>

using platform::db::ClientDataSet;

// Runs the three screens a job opens against the fixture's seeded jobs. A modal screen is driven
// by a handler registered before the click that opens it, because the click does not return until
// the dialog is closed. The results are then read back from the database, not from the dialog.
class JobStatusScreensTest : public JobScreenFixture
{
protected:
    // Makes a file of exactly the given number of bytes, named after its size, so files of
    // different sizes do not overwrite each other. The QFile is closed as the function returns,
    // which flushes it, so the path handed back names a complete file.
    QString fileOf(qint64 size)
    {
        const QString path = folder.filePath(QStringLiteral("att-%1.pdf").arg(size));
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(size, 'x'));
        return path;
    }
    // Holds the attachment files and removes them together with the fixture object.
    QTemporaryDir folder;
};

TEST_F(JobStatusScreensTest, AttachmentsUpToTwoMegabytesAreKeptWithTheJobStatus)
{
    exec("INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (90, 'JOB_STATUS_TRACKING', 'Y')");
    screen->FormShow();
    screen->LoadJob(OpenJobNo);
    EXPECT_EQ(screen->btnMilestone->text(), "Job Status");
    session.answers().handleModal([this](QDialog& dialog) {
        auto& status = dynamic_cast<TS_JobExtForm&>(dialog);
        // One byte above the limit is refused and leaves the field null, while the file below of
        // exactly the limit is taken: the bound is inclusive.
        status.AttachFile("INVOICE_ATTACH", fileOf(TS_JobExtForm::MaxAttachment + 1));
        EXPECT_TRUE(status.fdqJobExt.FieldByName("INVOICE_ATTACH").IsNull());
        status.AttachFile("DOC_ATTACH", fileOf(TS_JobExtForm::MaxAttachment));
        status.fdqJobExt.FieldByName("INVOICE_NO").SetValue(QStringLiteral("CI-1"));
        status.btnSave->click();
    });
    const QStringList shown = click(screen->btnMilestone);
    EXPECT_TRUE(shown.contains("Filesize more than 2 MB not allowed as attachment")) << shown.join('|').toStdString();
    // The length is measured in the stored row, which shows that the whole file was written and
    // not only held in the dataset.
    EXPECT_EQ(value("SELECT OCTET_LENGTH(DOC_ATTACH) FROM S_JOBEXT WHERE JOB_KEY = ? AND JOB_TYPE = 'SI'", {OpenJobKey}).toInt(),
              TS_JobExtForm::MaxAttachment);
    EXPECT_TRUE(value("SELECT INVOICE_ATTACH FROM S_JOBEXT WHERE JOB_KEY = ?", {OpenJobKey}).isNull());

    // Opened again, the same row is edited; Undo writes nothing.
    session.answers().handleModal([](QDialog& dialog) {
        auto& status = dynamic_cast<TS_JobExtForm&>(dialog);
        EXPECT_EQ(status.fdqJobExt.FieldByName("INVOICE_NO").AsString(), "CI-1");
        status.fdqJobExt.FieldByName("INVOICE_NO").SetValue(QStringLiteral("CI-2"));
        status.btnUndo->click();
    });
    click(screen->btnMilestone);
    EXPECT_EQ(value("SELECT INVOICE_NO FROM S_JOBEXT WHERE JOB_KEY = ?", {OpenJobKey}).toString(), "CI-1");
    // Still one row after two openings, so the second one found the saved row and did not insert
    // another.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_JOBEXT").toInt(), 1);
}

TEST_F(JobStatusScreensTest, DeliveriesArePreparedPerHouseAndDeliveredRowsStayAsTheyAre)
{
    exec("UPDATE S_SETUP SET MOBILE_DELIVERY = 'Y'");
    // The setting was changed in the table, so the lists are opened again before the screen is
    // shown and reads them.
    dmShippingLkp().OpenLists();
    screen->FormShow();
    screen->LoadJob(OpenJobNo);
    ASSERT_TRUE(screen->MobileDelivery1->isVisible());
    // Closing without Save writes nothing.
    session.answers().handleModal([](QDialog& dialog) {
        auto& delivery = dynamic_cast<TS_DeliveryForm&>(dialog);
        // The two rows are made ready for the job's houses when the screen opens. They exist only
        // in the dataset, as the empty table after closing shows.
        EXPECT_EQ(delivery.fdqDelivery.RecordCount(), 2);
        EXPECT_EQ(delivery.fdqDelivery.FieldByName("HBL").AsString(), "HBL-1");
        EXPECT_EQ(delivery.fdqDelivery.FieldByName("DELIVERED").AsString(), "N");
        EXPECT_FALSE(delivery.btnSave->isEnabled());
        delivery.CloseBtn->click();
    });
    trigger(screen->MobileDelivery1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_DELIVERY").toInt(), 0);

    session.answers().handleModal([](QDialog& dialog) {
        auto& delivery = dynamic_cast<TS_DeliveryForm&>(dialog);
        // Only the current row is edited, which is enough to enable Save, yet Save writes the
        // prepared rows of both houses: two are counted below.
        delivery.fdqDelivery.Edit();
        delivery.fdqDelivery.FieldByName("LOCATION").SetValue(QStringLiteral("JEBEL ALI"));
        EXPECT_TRUE(delivery.btnSave->isEnabled());
        delivery.btnSave->click();
        delivery.CloseBtn->click();
    });
    trigger(screen->MobileDelivery1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_DELIVERY WHERE JOB_KEY = ?", {OpenJobKey}).toInt(), 2);

    // Delivered by the mobile side: kept as it was, and not changed here.
    exec("UPDATE S_DELIVERY SET DELIVERED = 'Y' WHERE SLNO = 1");
    // Both houses get a new consignee after only row 1 was marked delivered. Preparing the rows
    // again must therefore leave "CONSIGNEE ONE" in row 1 and bring "NEW CONSIGNEE" into row 2.
    exec("UPDATE S_SEADET SET CONSIGNEE = 'NEW CONSIGNEE' WHERE JOB_KEY = ?", {OpenJobKey});
    TS_DeliveryForm delivery;
    delivery.PrepareRows(OpenJobKey, QStringLiteral("SI"));
    ASSERT_TRUE(delivery.fdqDelivery.Locate("SLNO", 1));
    EXPECT_EQ(delivery.fdqDelivery.FieldByName("DELIVERY_ADDRESS").AsString(), "CONSIGNEE ONE");
    delivery.fdqDelivery.Edit();
    delivery.fdqDelivery.FieldByName("LOCATION").SetValue(QStringLiteral("ELSEWHERE"));
    // Post is where the change is refused, by an exception. Reaching the line after it means the
    // change was accepted, which is reported as a failure.
    try {
        delivery.fdqDelivery.Post();
        ADD_FAILURE() << "a delivered row was changed";
    } catch (const std::exception& refused) {
        EXPECT_STREQ(refused.what(), "Cannot make changes to already delivered jobs!");
    }
    // Drops the refused edit, so that the move to row 2 does not start from a changed row.
    delivery.fdqDelivery.Cancel();
    ASSERT_TRUE(delivery.fdqDelivery.Locate("SLNO", 2));
    EXPECT_EQ(delivery.fdqDelivery.FieldByName("DELIVERY_ADDRESS").AsString(), "NEW CONSIGNEE");

    // An air job's rows carry its master airway bill.
    TS_DeliveryForm air;
    air.PrepareRows(AirJobKey, QStringLiteral("AE"));
    ASSERT_EQ(air.fdqDelivery.RecordCount(), 1);
    EXPECT_EQ(air.fdqDelivery.FieldByName("HBL").AsString(), "176-1234 5675");
    // The same column serves both kinds of job: HBL holds the airway bill here, and its caption
    // follows the job type.
    EXPECT_EQ(air.grdDelivery->columnSpec("HBL")->caption, "AWB");
}

TEST_F(JobStatusScreensTest, MilestonesAreWrittenWhenPostedAndTheirRemindersNameThem)
{
    screen->LoadJob(OpenJobNo);
    // Without the JOB_STATUS_TRACKING key this button opens the milestones instead of the job
    // status.
    ASSERT_TRUE(screen->btnMilestone->isEnabled());
    QString reminder;
    // Stands in for the reminder service and keeps only the description. It refers to a local
    // variable, so the services must be reset before the test ends.
    integrationServices().ShowQuickReminder = [&reminder](const QString& description, const QString&, const QString&, int,
                                                          int, int, const QDate&) { reminder = description; };
    session.answers().handleModal([this](QDialog& frame) {
        auto* milestones = frame.findChild<TS_MilestoneEntryForm*>();
        ASSERT_NE(milestones, nullptr);
        EXPECT_EQ(milestones->JobNo, OpenJobNo);
        // Compares addresses: the column must use this very list, not one with equal contents.
        EXPECT_EQ(milestones->cxGrid2DBTableView1->columnSpec("MIL_PORTKEY")->lookup, &dmShippingLkp().cdsPortL2);
        milestones->btnNew->click();
        milestones->cdsJobMilestone.FieldByName("MIL_ID").SetValue(1);
        milestones->btnSave->click();
        milestones->AddReminder1->trigger();
        frame.accept();
    });
    click(screen->btnMilestone);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_JOB_MILESTONE WHERE JOB_NO = ? AND JOB_KEY = ? AND MIL_ID = 1",
                    {OpenJobNo, OpenJobKey})
                  .toInt(),
              1);
    // Compared in full, so the semicolon and the two blanks at the end count as well.
    EXPECT_EQ(reminder, "JOB# SI/000005: SHIPMENT CLEARED CUSTOMS;  ");
    resetIntegrationServices();

    // Air jobs place their milestones at airports.
    TS_MilestoneEntryForm air;
    // The job is set before the form is shown, and the lookup is read after it. Type "AE" leads to
    // the airports where the "SI" job above got the ports.
    air.JobNo = QStringLiteral("AE/000007");
    air.JobType = QStringLiteral("AE");
    air.show();
    EXPECT_EQ(air.cxGrid2DBTableView1->columnSpec("MIL_PORTKEY")->lookup, &dmShippingLkp().cdsAirportL2);
    air.hide();
}
