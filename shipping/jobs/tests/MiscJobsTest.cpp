// The miscellaneous job screen in the program's main window: a job made from the menu, saved,
// invoiced from its house and its job card printed; the master number check, the quantity lines,
// and one miscellaneous screen at a time.
#include "JobScreenFixture.h"

#include "app/MainForm.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/S_Miscellanious.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

class MiscJobsTest : public JobScreenFixture
{
protected:
    TS_MiscellaniousForm* openMisc(int formNo = 20500079)
    {
        return qobject_cast<TS_MiscellaniousForm*>(openScreen(formNo));
    }
    ClientDataSet& hdr() const { return dmShipping().cdsMiscHdr; }
    ClientDataSet& det() const { return dmShipping().cdsMiscDet; }
    ClientDataSet& chg() const { return dmShipping().cdsMiscCharges; }
};

TEST_F(MiscJobsTest, AJobGoesFromTheMenuToItsSavedInvoiceAndItsJobCardPrints)
{
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N'");
    dmShipping().LoadShippingSetup();
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->windowTitle(), "Miscellaneous");
    EXPECT_EQ(job->jobType(), "MI");

    ASSERT_TRUE(click(job->btnNew).isEmpty());
    set(hdr(), "MBL_NO", QStringLiteral("TRUCK-77"));
    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    set(det(), "BL_NO", QStringLiteral("LAND-1"));
    set(det(), "INVOICE_TO", Customer);
    set(det(), "TRUCK_NO", QStringLiteral("DXB 4455"));
    set(det(), "DESC_GOODS", QStringLiteral("STEEL PIPES"));
    ASSERT_TRUE(click(job->btnChargesAdd).isEmpty());
    set(chg(), "CHARGEKEY", 2);
    set(chg(), "VOL_WT_NO", 1);
    set(chg(), "BUYRATE", 300);
    set(chg(), "SELL_QTY", 1);
    set(chg(), "SELLRATE", 450);
    chg().Post();
    const QStringList saved = click(job->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    const QString jobNo = hdr().FieldByName("JOB_NO").AsString();
    const int jobKey = hdr().FieldByName("JOB_KEY").AsInteger();
    EXPECT_TRUE(jobNo.startsWith("MI")) << jobNo.toStdString();
    EXPECT_EQ(value("SELECT MBL_NO FROM S_MISCHDR WHERE JOB_KEY = ?", {jobKey}).toString(), "TRUCK-77");
    EXPECT_EQ(value("SELECT TRUCK_NO FROM S_MISCDET WHERE JOB_KEY = ?", {jobKey}).toString(), "DXB 4455");
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_MISCCHARGES WHERE JOB_KEY = ?", {jobKey}).toInt(), 1);

    // Invoiced from the house: the invoice screen opens filled and is saved.
    ASSERT_TRUE(click(job->btnGenerateInvoice).isEmpty());
    TS_InvBaseForm* invoice = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
    ASSERT_NE(invoice, nullptr);
    ClientDataSet& inv = dmShipping().cdsInvHdr;
    ASSERT_EQ(inv.State(), DataSetState::Insert);
    EXPECT_EQ(inv.FieldByName("JOB_NO").AsString(), jobNo);
    EXPECT_EQ(inv.FieldByName("HOUSE_KEY").AsInteger(), det().FieldByName("SLNO").AsInteger());
    EXPECT_EQ(inv.FieldByName("AC_CODE").AsString(), Customer);
    inv.FieldByName("SALESAC_CODE").SetValue(QStringLiteral("41010003"));
    ClientDataSet& lines = dmShipping().cdsInvDet;
    lines.Append();
    lines.FieldByName("NARRATION").SetValue(QStringLiteral("LAND FREIGHT"));
    lines.FieldByName("WEIGHT").SetValue(1);
    lines.FieldByName("RATE").SetValue(450);
    lines.Post();
    const QStringList invoiced = click(invoice->btnSave);
    ASSERT_TRUE(invoiced.isEmpty()) << invoiced.join('|').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_INVHDR WHERE JOB_NO = ?", {jobNo}).toInt(), 1);
    ASSERT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
    ASSERT_TRUE(click(job->btnRefreshInvoices).isEmpty());
    EXPECT_EQ(job->cdsInvoices.RecordCount(), 1);

    // The job card of the ticked house, printed to a file and read back.
    EXPECT_EQ(click(job->btnPrintJobCard), QStringList{"No B/L's Selected"});
    click(job->btnSelectAll);
    TdmShippingRpt& reports = dmShippingRpt();
    reports.DocumentDevice = QStringLiteral("PDF");
    reports.LastFileName.clear();
    const QStringList printed = click(job->btnPrintJobCard);
    reports.DocumentDevice = QStringLiteral("Screen");
    ASSERT_TRUE(printed.isEmpty()) << printed.join('|').toStdString();
    ASSERT_FALSE(reports.LastFileName.isEmpty());
    const QString text = testkit::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), reports.LastFileName,
                                                                        QStringLiteral("-")})
                             .out.replace(QRegularExpression(QStringLiteral(" {2,}")), QStringLiteral(" "));
    EXPECT_TRUE(text.contains("JOB CARD")) << text.toStdString();
    EXPECT_TRUE(text.contains(jobNo)) << text.toStdString();
    EXPECT_TRUE(text.contains("STEEL PIPES")) << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(MiscJobsTest, TheMasterNumberIsCheckedAndTheQuantityLinesAddUp)
{
    exec("INSERT INTO S_MISCHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, MBL_NO) "
         "VALUES (30, 'MI/000030', 'MI', '2023-03-01', 'O', 'MI', 1, 'M-1')");
    exec("UPDATE S_SETUP SET UNIQUE_AWBNO = 'N'");
    dmShippingLkp().OpenLists();
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    const auto validate = [this, job](const QString& number) {
        return session.runAsUserAction([job, number] { ui::Guarded([job, number] { job->MasterNoValidate(number); }); });
    };
    EXPECT_TRUE(validate("M-1").isEmpty()) << "without unique numbers any master number is taken";
    exec("UPDATE S_SETUP SET UNIQUE_AWBNO = 'Y'");
    dmShippingLkp().OpenLists();
    set(hdr(), "MBL_NO", QStringLiteral("M-1"));
    EXPECT_EQ(validate("M-1"), QStringList{"This Master# is already used!"});
    EXPECT_TRUE(hdr().FieldByName("MBL_NO").IsNull());
    EXPECT_TRUE(validate("M-2").isEmpty());

    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    auto* packages = job->editorAs<QPlainTextEdit>("MNO_OF_PACKAGES");
    auto* volumes = job->editorAs<QPlainTextEdit>("MMEASUREMENT");
    ASSERT_NE(packages, nullptr);
    ASSERT_NE(volumes, nullptr);
    packages->setPlainText("10\nabc\n5");
    volumes->setPlainText("1.5\n2");
    EXPECT_DOUBLE_EQ(det().FieldByName("NO_PACKAGES").AsFloat(), 15);
    EXPECT_EQ(det().FieldByName("MEASUREMENT").AsString(), "3.500");
    EXPECT_TRUE(det().FieldByName("TOTAL_VOL").IsNull()) << "no other field follows the volume";
    click(job->btnUndo);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(MiscJobsTest, OnlyOneMiscellaneousScreenIsOpenAtATime)
{
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    const testkit::ProgramSession::Opened land = session.openForm("SP", 20500078);
    EXPECT_EQ(land.messages, QStringList{"Please close 'Miscellaneous' job screen and then open 'Land' job"});
    const testkit::ProgramSession::Opened again = session.openForm("SP", 20500079);
    EXPECT_TRUE(again.messages.isEmpty()) << again.messages.join('|').toStdString();
    EXPECT_EQ(again.screen, job);
}

TEST_F(MiscJobsTest, DeliveryIsOfferedOnlyWithTheMobileDeliveryModule)
{
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->MobileDelivery1, nullptr);
    for (const char* setting : {"Y", "N"}) {
        exec(QStringLiteral("UPDATE S_SETUP SET MOBILE_DELIVERY = '%1'").arg(QLatin1String(setting)));
        dmShippingLkp().OpenLists();
        job->FormShow();
        EXPECT_EQ(job->MobileDelivery1->isVisible(), QLatin1String(setting) == QLatin1String("Y")) << setting;
    }
}
