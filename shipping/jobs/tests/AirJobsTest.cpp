// The air export and air import screens in the program's main window: the master number from the
// air waybill stock, the stock line issued by the pre-printed master waybill, the numbered check
// of the mandatory fields, the master number's rule against the open air jobs, the arrival line,
// the courier baggage voucher, and an air job from the menu to its saved invoice.
#include "JobScreenFixture.h"

#include "app/MainForm.h"
#include "app/base/SearchEx.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/S_AirExport.h"
#include "shipping/jobs/S_AirImport.h"
#include "testkit/LedgerCheck.h"
#include "testkit/MenuItems.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>

using testkit::menuItem;
using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The report module as the screens see it, recording the master waybills asked for.
class RecordingReports : public TdmShippingRpt
{
public:
    explicit RecordingReports(QStringList& calls) : calls_(calls) {}
    void ShowMAWB(int jobKey, int formatIndex) override { calls_ << QStringLiteral("MAWB %1 %2").arg(jobKey).arg(formatIndex); }
    void PrintAirJob(const QString& code, const QString& jobNo, const QString&, const QString& addrTo,
                     const QList<int>& houses) override
    {
        calls_ << QStringLiteral("%1 %2 %3 %4").arg(code, jobNo, addrTo).arg(houses.size());
    }

private:
    QStringList& calls_;
};

} // namespace

class AirJobsTest : public JobScreenFixture
{
protected:
    void SetUp() override
    {
        JobScreenFixture::SetUp();
        exec("INSERT INTO S_AIRLINE (FLIGHTKEY, SHORTNAME, AIRLINE, IATACODE) VALUES (9001, 'TA', 'TEST AIR', '123')");
        exec("INSERT INTO S_AWBSTHDR (ASTKEY, FLIGHTKEY, IATACODE, MNO, RNO, CDIGIT, NOOFAWB, ASTDATE, AWBTYPE) "
             "VALUES (1, 9001, '123', '4567', '998', '3', 2, '2023-02-01', 1)");
        exec("INSERT INTO S_AWBSTDET (ASTKEY, SLKEY, MAWBNO, PRINTED, FLIGHTKEY, ASTDATE) VALUES "
             "(1, 1, '123-4567 9983', 'F', 9001, '2023-02-01')");
        exec("UPDATE S_SETUP SET AIRWAYBILL_STOCK = 1, INVDET_CHARGES_DROPDOWN = 'N', AWBNO_MASK = NULL");
        reloadSetup();
    }
    void reloadSetup()
    {
        dmShipping().LoadShippingSetup();
        dmShippingLkp().OpenLists();
    }
    TS_AirExportForm* openExport() { return qobject_cast<TS_AirExportForm*>(openScreen(20500077)); }
    // Picks the stock number from the picker's window.
    void pickFromStock(TS_AirExportForm& job, const QString& number)
    {
        session.answers().handleModal([number](QDialog& dialog) {
            ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
            for (int r = 0; r < grid.shownRowCount(); ++r) {
                const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf("MAWBNO"));
                if (cell.data().toString() == number)
                    grid.view()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
            }
            static_cast<TSearchExForm&>(dialog).btnOk->click();
        });
        click(job.btnAWBSearch);
    }
    // A house billed to the customer with one charge sold at 250, and the job saved.
    void houseWithCharge(TS_AirJobForm& job, ClientDataSet& det, ClientDataSet& chg)
    {
        ASSERT_TRUE(click(job.btnAdd).isEmpty());
        set(det, "HAWB_NO", QStringLiteral("HAWB-9"));
        set(det, "INVOICE_TO", Customer);
        ASSERT_TRUE(click(job.btnChargesAdd).isEmpty());
        set(chg, "CHARGEKEY", 2);
        set(chg, "SELL_QTY", 1);
        set(chg, "SELLRATE", 250);
        chg.Post();
        const QStringList saved = click(job.btnSave);
        ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    }
    // Invoices the current house through the invoice screen and saves the invoice.
    void invoiceHouse(TS_AirJobForm& job)
    {
        ASSERT_TRUE(click(job.btnGenerateInvoice).isEmpty());
        TS_InvBaseForm* invoice = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
        ASSERT_NE(invoice, nullptr);
        ClientDataSet& inv = dmShipping().cdsInvHdr;
        ASSERT_EQ(inv.State(), DataSetState::Insert);
        EXPECT_EQ(inv.FieldByName("JOB_NO").AsString(), job.ActiveSource()->FieldByName("JOB_NO").AsString());
        EXPECT_EQ(inv.FieldByName("AC_CODE").AsString(), Customer);
        inv.FieldByName("SALESAC_CODE").SetValue(QStringLiteral("41010003"));
        ClientDataSet& lines = dmShipping().cdsInvDet;
        lines.Append();
        lines.FieldByName("NARRATION").SetValue(QStringLiteral("AIR FREIGHT"));
        lines.FieldByName("WEIGHT").SetValue(1);
        lines.FieldByName("RATE").SetValue(250);
        lines.Post();
        const QStringList invoiced = click(invoice->btnSave);
        ASSERT_TRUE(invoiced.isEmpty()) << invoiced.join('|').toStdString();
        ASSERT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
        job.RefreshInvoiceList();
        EXPECT_EQ(job.cdsInvoices.RecordCount(), 1);
    }
};

TEST_F(AirJobsTest, AnAirExportJobTakesItsMasterNumberFromStockIsInvoicedAndIssuesTheStockLine)
{
    QStringList calls;
    SetShippingReports(std::make_unique<RecordingReports>(calls));
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    TdmShipping& dm = dmShipping();
    ClientDataSet& hdr = dm.cdsAirExpHdr;
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    EXPECT_TRUE(job->btnAWBSearch->isEnabled());
    pickFromStock(*job, "123-4567 9983");
    EXPECT_EQ(hdr.FieldByName("MAWB_NO").AsString(), "123-4567 9983");
    set(hdr, "DEPTCODE", QStringLiteral("AE"));
    houseWithCharge(*job, dm.cdsAirExpDet, dm.cdsAirExpCharges);
    const QString jobNo = hdr.FieldByName("JOB_NO").AsString();
    ASSERT_FALSE(jobNo.isEmpty());
    EXPECT_EQ(hdr.FieldByName("MAWB_NO").AsString(), "123-4567 9983");
    EXPECT_FALSE(job->btnAWBSearch->isEnabled());

    // The pre-printed master waybill asks once and issues the stock line to the job.
    session.answers().clear();
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(trigger(menuItem(job->btnPrintMAWB, "Pre-printed Paper")), QStringList{"Update Airwaybill Stock?"});
    EXPECT_EQ(value("SELECT PRINTED || '|' || JOB_NO FROM S_AWBSTDET WHERE MAWBNO = '123-4567 9983'").toString(),
              "T|" + jobNo);
    EXPECT_TRUE(trigger(job->PreprintedPaper1).isEmpty()) << "an issued line is not asked about again";
    const QString mawb = QStringLiteral("MAWB %1 1").arg(hdr.FieldByName("JOB_KEY").AsInteger());
    EXPECT_EQ(calls, (QStringList{mawb, mawb}));
    // The house waybill goes to the job print with its paper, for the ticked houses only.
    calls.clear();
    EXPECT_EQ(trigger(menuItem(job->btnPrintHAWB, "Plain Paper")), QStringList{"No AWB's Selected"});
    click(job->btnSelectAll);
    EXPECT_TRUE(trigger(menuItem(job->btnPrintHAWB, "Pre-printed Paper")).isEmpty());
    EXPECT_EQ(calls, QStringList{"AWB " + jobNo + " 1 1"});
    SetShippingReports(nullptr);

    invoiceHouse(*job);
    EXPECT_EQ(value("SELECT PRINTED FROM S_AWBSTDET WHERE MAWBNO = '123-4567 9983'").toString(), "T");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AirJobsTest, TheMasterNumberIsTypedOnlyWithoutStockAndIsRefusedWhenAnotherOpenJobHasIt)
{
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    ClientDataSet& hdr = dmShipping().cdsAirExpHdr;
    auto* master = job->editorAs<QLineEdit>("MAWB_NO");
    ASSERT_NE(master, nullptr);
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    EXPECT_TRUE(master->isReadOnly()) << "with the stock switch on the number comes from the picker";
    click(job->btnUndo);

    exec("UPDATE S_SETUP SET AIRWAYBILL_STOCK = 0, UNIQUE_AWBNO = 'Y'");
    reloadSetup();
    exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, MAWB_NO) "
         "VALUES (21, 'AE/000021', 'AE', '2023-03-01', 'C', 'AE', 1, '176-0000 0001')");
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    EXPECT_FALSE(master->isReadOnly());
    const auto validate = [this, job](const QString& number) {
        return session.runAsUserAction([job, number] { ui::Guarded([job, number] { job->MAWBValidate(number); }); });
    };
    EXPECT_EQ(validate("176-1234 5675"), QStringList{"This Airwaybill number is already used!"}) << "the open job's";
    EXPECT_TRUE(validate("176-0000 0001").isEmpty()) << "a closed job's number is free";
    EXPECT_TRUE(validate("").isEmpty());
    click(job->btnUndo);
    // The open job's own number, when it is edited again.
    job->LoadJob("AE/000007");
    ASSERT_EQ(hdr.FieldByName("JOB_KEY").AsInteger(), AirJobKey);
    EXPECT_TRUE(validate("176-1234 5675").isEmpty());
    exec("UPDATE S_SETUP SET UNIQUE_AWBNO = 'N'");
    reloadSetup();
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    EXPECT_TRUE(validate("176-1234 5675").isEmpty()) << "without the setting any number goes";
    click(job->btnUndo);
}

TEST_F(AirJobsTest, TheMandatoryFieldsAreListedNumberedAndNothingIsSaved)
{
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    TdmShipping& dm = dmShipping();
    exec("UPDATE S_SETUP SET JOB_QUANTITY_MANDATORY = 'Y', BOE_MANDATORY = 'Y'");
    reloadSetup();
    const int before = value("SELECT COUNT(*) FROM S_AIRHDR").toInt();
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    dm.cdsAirExpHdr.FieldByName("DEPTCODE").Clear();
    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    set(dm.cdsAirExpDet, "NO_OF_PACKAGES", 0.4);
    EXPECT_EQ(click(job->btnSave),
              QStringList{"1. Department not selected\n2. Quantity not entered\n3. BOE not entered\n"
                          "4. BOE Date not entered\n\nPlease fix the above error(s), then save"});
    set(dm.cdsAirExpHdr, "DEPTCODE", QStringLiteral("AE"));
    set(dm.cdsAirExpDet, "NO_OF_PACKAGES", 2);
    set(dm.cdsAirExpDet, "BILL_OF_ENTRY1", QStringLiteral("BOE-1"));
    EXPECT_EQ(click(job->btnSave), QStringList{"1. BOE Date not entered\n\nPlease fix the above error(s), then save"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRHDR").toInt(), before);
    EXPECT_TRUE(job->btnSave->isEnabled()) << "the job stays in edit";
    set(dm.cdsAirExpDet, "BOE_DATE", QDate(2023, 3, 5));
    const QStringList saved = click(job->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRHDR").toInt(), before + 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AirJobsTest, TheCourierBaggageVoucherPutsCBVInThePlaceOfTheOriginCode)
{
    exec("INSERT INTO S_AIRPORT (PORTKEY, PORTCODE, PORTNAME) VALUES (95001, 'QQZ', 'TEST AIRPORT')");
    exec("UPDATE S_AIRHDR SET ORIGIN_PORTKEY = 95001, FLIGHT_KEY = 9001 WHERE JOB_KEY = ?", {AirJobKey});
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    job->LoadJob("AE/000007");
    // The module's one blank-paper waybill, as the screen fills it.
    report::Report& report = dmShippingRpt().RptMAWB1(AirJobKey);
    const QString plain = dmShippingRpt().cdsMAWB.FieldByName("MAWB_NO1").AsString();
    ASSERT_TRUE(plain.contains("QQZ")) << plain.toStdString();
    const QStringList shown = session.runAsUserAction([job] { job->CBV1Click(); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const auto label = [&report](const char* name) {
        const auto found = report.layout().componentsNamedAs<report::LabelComponent>(QLatin1String(name));
        return found.empty() ? QString() : found.front()->text;
    };
    EXPECT_EQ(label("AWBNo"), QString(plain).replace("QQZ", "CBV"));
    EXPECT_EQ(label("AWBhdg2"), "COURIER BAGGAGE VOUCHER");
    EXPECT_EQ(report.documentName, "CBV");
}

TEST_F(AirJobsTest, AnAirImportJobIsSavedInvoicedAndItsArrivalLineKeepsItsColumns)
{
    TS_AirImportForm* job = qobject_cast<TS_AirImportForm*>(openScreen(20400075));
    ASSERT_NE(job, nullptr);
    TdmShipping& dm = dmShipping();
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    set(dm.cdsAirImpHdr, "DEPTCODE", QStringLiteral("AI"));
    set(dm.cdsAirImpHdr, "MAWB_NO", QStringLiteral("123-4567 9983"));
    houseWithCharge(*job, dm.cdsAirImpDet, dm.cdsAirImpCharges);
    EXPECT_FALSE(dm.cdsAirImpHdr.FieldByName("JOB_NO").AsString().isEmpty());

    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    set(dm.cdsAirImpDet, "FLIGHT_NO", QStringLiteral("TA101"));
    set(dm.cdsAirImpDet, "NO_OF_PACKAGES", 3);
    ASSERT_TRUE(click(job->btnAddArrival).isEmpty());
    const QString line = dm.cdsAirImpDet.FieldByName("ARRIVAL_DETAILS").AsString();
    EXPECT_EQ(line.left(8), QString(8, ' ')) << "a house without airline";
    EXPECT_EQ(line.mid(8, 14), QStringLiteral("TA101").leftJustified(14));
    EXPECT_EQ(line.mid(36, 22), QStringLiteral("3").leftJustified(22));
    const QStringList saved = click(job->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();

    invoiceHouse(*job);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST(ArrivalLine, ColumnsArePaddedToTheirWidthsAndLongerTextsAreKept)
{
    const QString line = ArrivalLine({"TA", "TA101", "05/03/2023", "3", "120", "06/03/2023"});
    EXPECT_EQ(line.size(), 90);
    int at = 0;
    const QStringList values = {"TA", "TA101", "05/03/2023", "3", "120", "06/03/2023"};
    const int widths[] = {8, 14, 14, 22, 18, 14};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(line.mid(at, widths[i]), values[i].leftJustified(widths[i])) << i;
        at += widths[i];
    }
    EXPECT_EQ(ArrivalLine({"LONGAIRLINE"}).left(11), "LONGAIRLINE") << "never cut";
}
