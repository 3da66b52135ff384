// The air export and air import screens in the program's main window: the master number from the
// air waybill stock and its mask, the stock line issued by the pre-printed master waybill, the
// numbered check of the mandatory fields, the master number's rule against the open air jobs, the
// arrival line, the blank-paper master's copies and the courier baggage voucher, the master's own
// page and parties, the house's currency in the amounts, the carrier's shipment, and an air job
// from the menu to its saved invoice.
#include "JobScreenFixture.h"

#include "accounts/core/dmAccounts.h"
#include "app/MainForm.h"
#include "app/base/PreviewRBForm.h"
#include "app/base/SearchEx.h"
#include "platform/db/ClientDataSet.h"
#include "platform/report/RenderedDocument.h"
#include "platform/report/Report.h"
#include "platform/report/ReportLayout.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/TextComponents.h"
#include "platform/ui/DbDateTimeEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/S_AirExport.h"
#include "shipping/jobs/S_AWBPrintDialog.h"
#include "shipping/jobs/S_AirImport.h"
#include "shipping/masters/nSearch.h"
#include "testkit/CarrierFake.h"
#include "testkit/LedgerCheck.h"
#include "testkit/MenuItems.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

using testkit::menuItem;
using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The report module as the screens see it, recording the master waybills asked for.
class RecordingReports : public TdmShippingRpt
{
public:
    // The list belongs to the test and is held by reference, so it must outlive this object,
    // although SetShippingReports takes over the object itself.
    explicit RecordingReports(QStringList& calls) : calls_(calls) {}
    void ShowMAWB(int jobKey, int formatIndex) override { calls_ << QStringLiteral("MAWB %1 %2").arg(jobKey).arg(formatIndex); }
    void PrintAirJob(const QString& code, const QString& jobNo, const QString&, const QString& addrTo,
                     const QList<int>& houses) override
    {
        // The houses are recorded as their count, not their numbers, and the unnamed argument is
        // dropped. One ticked house with "1" as the third argument therefore ends the entry in "1
        // 1".
        calls_ << QStringLiteral("%1 %2 %3 %4").arg(code, jobNo, addrTo).arg(houses.size());
    }

private:
    QStringList& calls_;
};

} // namespace

// Each test starts with one airline, one stock number that is not yet printed and the stock switch
// on. Tests that need other settings change S_SETUP and call reloadSetup afterwards.
class AirJobsTest : public JobScreenFixture
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the rows below are added to the database it
        // prepares.
        JobScreenFixture::SetUp();
        exec("INSERT INTO S_AIRLINE (FLIGHTKEY, SHORTNAME, AIRLINE, IATACODE) VALUES (9001, 'TA', 'TEST AIR', '123')");
        exec("INSERT INTO S_AWBSTHDR (ASTKEY, FLIGHTKEY, IATACODE, MNO, RNO, CDIGIT, NOOFAWB, ASTDATE, AWBTYPE) "
             "VALUES (1, 9001, '123', '4567', '998', '3', 2, '2023-02-01', 1)");
        // One line is enough although the header above counts two waybills. PRINTED 'F' marks the
        // number as not issued; the pre-printed master waybill turns it to 'T'.
        exec("INSERT INTO S_AWBSTDET (ASTKEY, SLKEY, MAWBNO, PRINTED, FLIGHTKEY, ASTDATE) VALUES "
             "(1, 1, '123-4567 9983', 'F', 9001, '2023-02-01')");
        // The mask is cleared here so that the master number has no input mask until the mask test
        // sets one.
        exec("UPDATE S_SETUP SET AIRWAYBILL_STOCK = 1, INVDET_CHARGES_DROPDOWN = 'N', AWBNO_MASK = NULL");
        reloadSetup();
    }
    // The setup and the lookup lists are held in memory by the two modules, so a direct UPDATE of
    // S_SETUP has to be followed by this before the screens can be expected to follow it.
    void reloadSetup()
    {
        dmShipping().LoadShippingSetup();
        dmShippingLkp().OpenLists();
    }
    TS_AirExportForm* openExport() { return qobject_cast<TS_AirExportForm*>(openScreen(20500077)); }
    // Picks the stock number from the picker's window.
    void pickFromStock(TS_AirExportForm& job, const QString& number)
    {
        // The picker is modal and the click below returns after it has closed, so the handler that
        // works the window has to be registered before the click.
        session.answers().handleModal([number](QDialog& dialog) {
            ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
            for (int r = 0; r < grid.shownRowCount(); ++r) {
                const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf("MAWBNO"));
                // A number that is not listed leaves the current row as it was and OK is still
                // pressed, so the calling test has to check which number reached the job.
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
        // click returns the messages that were shown, so an empty list means that nothing was
        // refused or asked. An ASSERT that fails in this helper leaves the helper, not the test
        // that called it.
        ASSERT_TRUE(click(job.btnAdd).isEmpty());
        set(det, "HAW_NO", QStringLiteral("HAWB-9"));
        set(det, "INVOICE_TO", Customer);
        // The charge goes under the house added above, so the house has to be there first.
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
        // Expects a saved house with Customer as its invoice party, as houseWithCharge leaves it.
        // The invoice screen must open on a new invoice that already carries the job number and
        // that customer.
        ASSERT_TRUE(click(job.btnGenerateInvoice).isEmpty());
        TS_InvBaseForm* invoice = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
        ASSERT_NE(invoice, nullptr);
        ClientDataSet& inv = dmShipping().cdsInvHdr;
        ASSERT_EQ(inv.State(), DataSetState::Insert);
        EXPECT_EQ(inv.FieldByName("JOB_NO").AsString(), job.ActiveSource()->FieldByName("JOB_NO").AsString());
        EXPECT_EQ(inv.FieldByName("AC_CODE").AsString(), Customer);
        inv.FieldByName("SALESAC_CODE").SetValue(QStringLiteral("41010003"));
        ClientDataSet& lines = dmShipping().cdsInvDet;
        // The line is entered by hand as 1 at 250, the same amount as the charge sold in
        // houseWithCharge.
        lines.Append();
        lines.FieldByName("NARRATION").SetValue(QStringLiteral("AIR FREIGHT"));
        lines.FieldByName("WEIGHT").SetValue(1);
        lines.FieldByName("RATE").SetValue(250);
        lines.Post();
        const QStringList invoiced = click(invoice->btnSave);
        ASSERT_TRUE(invoiced.isEmpty()) << invoiced.join('|').toStdString();
        ASSERT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
        // The invoice was saved on another screen, so the job's list is read again before it is
        // counted.
        job.RefreshInvoiceList();
        EXPECT_EQ(job.cdsInvoices.RecordCount(), 1);
    }
};

TEST_F(AirJobsTest, AnAirExportJobTakesItsMasterNumberFromStockIsInvoicedAndIssuesTheStockLine)
{
    QStringList calls;
    // The recorder is in place before the screen opens, so the print steps below end up in calls
    // and not in a real report.
    SetShippingReports(std::make_unique<RecordingReports>(calls));
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    TdmShipping& dm = dmShipping();
    ClientDataSet& hdr = dm.cdsAirExpHdr;
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    // The picker's button is open on a new job and closed again once the job is saved with its
    // number, as checked further down.
    EXPECT_TRUE(job->btnAWBSearch->isEnabled());
    pickFromStock(*job, "123-4567 9983");
    EXPECT_EQ(hdr.FieldByName("MAWB_NO").AsString(), "123-4567 9983");
    set(hdr, "DEPTCODE", QStringLiteral("AE"));
    houseWithCharge(*job, dm.cdsAirExpDet, dm.cdsAirExpCharges);
    // Read after houseWithCharge has saved the job; the stock line and the recorded calls are
    // compared with this number below.
    const QString jobNo = hdr.FieldByName("JOB_NO").AsString();
    ASSERT_FALSE(jobNo.isEmpty());
    EXPECT_EQ(hdr.FieldByName("MAWB_NO").AsString(), "123-4567 9983");
    EXPECT_FALSE(job->btnAWBSearch->isEnabled());

    // The pre-printed master waybill asks once and issues the stock line to the job.
    session.answers().clear();
    // One answer is queued for one question. The second print below gets no answer, because it
    // must not ask.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(trigger(menuItem(job->btnPrintMAWB, "Pre-printed Paper")), QStringList{"Update Airwaybill Stock?"});
    // Both columns are compared in one text. A line that was marked printed but not given to the
    // job would not match, since joining a NULL gives NULL.
    EXPECT_EQ(value("SELECT PRINTED || '|' || JOB_NO FROM S_AWBSTDET WHERE MAWBNO = '123-4567 9983'").toString(),
              "T|" + jobNo);
    // Now that PRINTED is 'T' the same menu item prints straight away.
    EXPECT_TRUE(trigger(job->PreprintedPaper1).isEmpty()) << "an issued line is not asked about again";
    const QString mawb = QStringLiteral("MAWB %1 1").arg(hdr.FieldByName("JOB_KEY").AsInteger());
    // Two equal entries: the second print went through as well, so skipping the question does not
    // skip the waybill.
    EXPECT_EQ(calls, (QStringList{mawb, mawb}));
    // The house waybill goes to the job print with its paper, for the ticked houses only.
    calls.clear();
    // With no house ticked the print stops at the message. The exact list compared below also
    // proves that nothing was recorded for this attempt.
    EXPECT_EQ(trigger(menuItem(job->btnPrintHAWB, "Plain Paper")), QStringList{"No AWB's Selected"});
    click(job->btnSelectAll);
    EXPECT_TRUE(trigger(menuItem(job->btnPrintHAWB, "Pre-printed Paper")).isEmpty());
    // The first 1 is the chosen paper, handed over in the place of the addressee; the second is
    // the number of ticked houses.
    EXPECT_EQ(calls, QStringList{"AWB " + jobNo + " 1 1"});
    // The recorder refers to calls, so it is taken out while that list still exists.
    SetShippingReports(nullptr);

    invoiceHouse(*job);
    // Saving the invoice must leave the issued stock line as it is.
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
    // Undo ends the new job, so that the next one starts under the changed settings.
    click(job->btnUndo);

    exec("UPDATE S_SETUP SET AIRWAYBILL_STOCK = 0, UNIQUE_AWBNO = 'Y'");
    reloadSetup();
    // A closed job, JOB_STATUS 'C', with a number of its own. The rule looks at open jobs, so this
    // number must stay free for others.
    exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, MAWB_NO) "
         "VALUES (21, 'AE/000021', 'AE', '2023-03-01', 'C', 'AE', 1, '176-0000 0001')");
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    EXPECT_FALSE(master->isReadOnly());
    // Calls the check directly, without typing into the editor, and returns the messages it
    // raised; an empty list means the number was accepted.
    const auto validate = [this, job](const QString& number) {
        return session.runAsUserAction([job, number] { ui::Guarded([job, number] { job->MAWBValidate(number); }); });
    };
    EXPECT_EQ(validate("176-1234 5675"), QStringList{"This Airwaybill number is already used!"}) << "the open job's";
    EXPECT_TRUE(validate("176-0000 0001").isEmpty()) << "a closed job's number is free";
    // A blank number is not compared, or two jobs still waiting for their number would block each
    // other.
    EXPECT_TRUE(validate("").isEmpty());
    click(job->btnUndo);
    // The open job's own number, when it is edited again.
    job->LoadJob("AE/000007");
    // Makes sure the loaded job is the fixture's own, which holds the number refused above.
    // Otherwise the next check would pass for the wrong reason.
    ASSERT_EQ(hdr.FieldByName("JOB_KEY").AsInteger(), AirJobKey);
    // The number that was refused on a new job is accepted here, because the job that holds it is
    // the loaded one.
    EXPECT_TRUE(validate("176-1234 5675").isEmpty());
    exec("UPDATE S_SETUP SET UNIQUE_AWBNO = 'N'");
    reloadSetup();
    // A new job again, so the acceptance comes from the setting and not from the exception for a
    // job's own number.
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
    // Counted before the first attempt, so that each refused save can be shown to have left the
    // table alone.
    const int before = value("SELECT COUNT(*) FROM S_AIRHDR").toInt();
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    // Cleared explicitly, so that the first message does not depend on what a new job starts with.
    dm.cdsAirExpHdr.FieldByName("DEPTCODE").Clear();
    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    set(dm.cdsAirExpDet, "NO_OF_PACKAGES", 0.4);
    // A quantity of 0.4 is above zero and still reported as not entered. The errors of the header
    // and the house come together in one message, in a fixed order.
    EXPECT_EQ(click(job->btnSave),
              QStringList{"1. Department not selected\n2. Quantity not entered\n3. BOE not entered\n"
                          "4. BOE Date not entered\n\nPlease fix the above error(s), then save"});
    set(dm.cdsAirExpHdr, "DEPTCODE", QStringLiteral("AE"));
    set(dm.cdsAirExpDet, "NO_OF_PACKAGES", 2);
    set(dm.cdsAirExpDet, "BILL_OF_ENTRY1", QStringLiteral("BOE-1"));
    // The numbers count the errors found, not the fields: the BOE date was number 4 before and is
    // number 1 now that the other three are filled.
    EXPECT_EQ(click(job->btnSave), QStringList{"1. BOE Date not entered\n\nPlease fix the above error(s), then save"});
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRHDR").toInt(), before);
    EXPECT_TRUE(job->btnSave->isEnabled()) << "the job stays in edit";
    set(dm.cdsAirExpDet, "BOE_DATE", QDate(2023, 3, 5));
    const QStringList saved = click(job->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // Exactly one more than at the start, so the two refused attempts left no job behind.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRHDR").toInt(), before + 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AirJobsTest, TheCourierBaggageVoucherPutsCBVInThePlaceOfTheOriginCode)
{
    // An airport code made up for this test, so that finding it in the waybill number can come
    // from nothing but the origin port set below.
    exec("INSERT INTO S_AIRPORT (PORTKEY, PORTCODE, PORTNAME) VALUES (95001, 'QQZ', 'TEST AIRPORT')");
    exec("UPDATE S_AIRHDR SET ORIGIN_PORTKEY = 95001, FLIGHT_KEY = 9001 WHERE JOB_KEY = ?", {AirJobKey});
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    job->LoadJob("AE/000007");
    // The module's one blank-paper waybill, as the screen fills it.
    report::Report& report = dmShippingRpt().RptMAWB1(AirJobKey);
    // Kept before the voucher is printed, as the number to compare the changed label with.
    const QString plain = dmShippingRpt().cdsMAWB.FieldByName("MAWB_NO1").AsString();
    // Without the origin code in the number the replacement below would change nothing, and the
    // comparison could pass without proving anything.
    ASSERT_TRUE(plain.contains("QQZ")) << plain.toStdString();
    const QStringList shown = session.runAsUserAction([job] { job->CBV1Click(); });
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // Reads the module's own report, so it sees what the voucher wrote into the layout. A label
    // that is not found gives an empty text and fails the comparison instead of crashing the test.
    const auto label = [&report](const char* name) {
        const auto found = report.layout().componentsNamedAs<report::LabelComponent>(QLatin1String(name));
        return found.empty() ? QString() : found.front()->text;
    };
    // The expected text is built from a copy, because replace changes the string it is called on.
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

    // The save above ended the editing, so the job is opened again before the house is changed.
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    set(dm.cdsAirImpDet, "FLIGHT_NO", QStringLiteral("TA101"));
    set(dm.cdsAirImpDet, "NO_OF_PACKAGES", 3);
    ASSERT_TRUE(click(job->btnAddArrival).isEmpty());
    const QString line = dm.cdsAirImpDet.FieldByName("ARRIVAL_DETAILS").AsString();
    // The first column is 8 wide and stays as blanks when it has no value, so the columns after it
    // keep their places.
    EXPECT_EQ(line.left(8), QString(8, ' ')) << "a house without airline";
    EXPECT_EQ(line.mid(8, 14), QStringLiteral("TA101").leftJustified(14));
    // The pieces begin after the airline, flight and date columns: 8 + 14 + 14 = 36. They fill 22
    // characters, here "3" and 21 blanks.
    EXPECT_EQ(line.mid(36, 22), QStringLiteral("3").leftJustified(22));
    const QStringList saved = click(job->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();

    invoiceHouse(*job);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST(ArrivalLine, ColumnsArePaddedToTheirWidthsAndLongerTextsAreKept)
{
    const QString line = ArrivalLine({"TA", "TA101", "05/03/2023", "3", "120", "06/03/2023"});
    // The six widths added up: 8 + 14 + 14 + 22 + 18 + 14 = 90.
    EXPECT_EQ(line.size(), 90);
    int at = 0;
    const QStringList values = {"TA", "TA101", "05/03/2023", "3", "120", "06/03/2023"};
    const int widths[] = {8, 14, 14, 22, 18, 14};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(line.mid(at, widths[i]), values[i].leftJustified(widths[i])) << i;
        // The columns start at 0, 8, 22, 36, 58 and 76.
        at += widths[i];
    }
    // Eleven letters in a column of eight: the text is kept whole, so whatever follows moves to
    // the right.
    EXPECT_EQ(ArrivalLine({"LONGAIRLINE"}).left(11), "LONGAIRLINE") << "never cut";
}

TEST_F(AirJobsTest, TheMasterTheHouseAndThePrintOptionsHaveTheirPagesAndTheTotalsAreOnlyShown)
{
    // The same three pages in the same order for both screens, but the import screen names the
    // first two in full.
    const std::pair<int, QStringList> screens[] = {{20400075, {"Master Airway Bill", "House Airway Bill", "Print Options"}},
                                                   {20500077, {"Master", "House", "Print Options"}}};
    for (const auto& [formNo, captions] : screens) {
        auto* job = qobject_cast<TS_AirJobForm*>(openScreen(formNo));
        ASSERT_NE(job, nullptr) << formNo;
        ASSERT_NE(job->jobPageControl, nullptr);
        QStringList pages;
        for (int i = 0; i < job->jobPageControl->count(); ++i)
            pages << job->jobPageControl->tabText(i);
        EXPECT_EQ(pages, captions);
        EXPECT_NE(job->pnlHouse->editor("HAW_NO"), nullptr) << "the house number the documents print";
        ASSERT_TRUE(click(job->btnNew).isEmpty());
        for (const char* total : {"TOTAL_CHARGE", "TOTAL_PREPAID", "TOTAL_COLLECT"}) {
            // The header's set is passed because the master and the house can have fields of one
            // name; without it the house's editor might be the one tested.
            auto* shown = dynamic_cast<ui::DataAware*>(job->editorOf(total, job->ActiveSource()));
            ASSERT_NE(shown, nullptr) << total;
            EXPECT_TRUE(shown->editorReadOnly()) << total;
        }
        // The counterpart to the loop above: RATE can be typed in the same new job, so the totals
        // are not read-only merely because the whole screen is.
        EXPECT_FALSE(dynamic_cast<ui::DataAware*>(job->editorOf("RATE", job->ActiveSource()))->editorReadOnly());
        click(job->btnUndo);
    }
}

TEST_F(AirJobsTest, MasterPartiesGoOnTheHeaderOnlyWhileTheJobIsEdited)
{
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CITY) VALUES (50, 'BLUE OCEAN TRADING', 'DUBAI')");
    // The customer was inserted straight into the table, so the lists are opened again for the
    // search to find it.
    dmShippingLkp().OpenLists();
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    job->LoadJob("AE/000007");
    ClientDataSet& hdr = dmShipping().cdsAirExpHdr;
    int searches = 0;
    // One handler serves both attempts below, and its counter tells whether the search window
    // opened at all.
    session.answers().handleModal([&searches](QDialog& dialog) {
        ++searches;
        // Puts the search on customer 50; the button then takes the row that is current.
        EXPECT_TRUE(dmShippingLkp().qryConsigneeL.Locate("SHIPCUSTKEY", 50));
        static_cast<TnSearchForm&>(dialog).btnSelect->click();
    });
    // Called directly and not through its button, so the refusal of a browsed job is tested in
    // PickParty itself.
    session.runAsUserAction([job] { job->PickParty(*job->ActiveSource(), "CONSIGNEE", "CONS_KEY", "CONSIGNEENAME"); });
    EXPECT_EQ(searches, 0) << "a browsed job takes no party";
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    click(job->btnMasterConsignee);
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(hdr.FieldByName("CONS_KEY").AsInteger(), 50);
    // The short name keeps the first seven characters and adds three dots, while the address memo
    // checked next begins with the full name.
    EXPECT_EQ(hdr.FieldByName("CONSIGNEENAME").AsString(), "BLUE OC...");
    EXPECT_TRUE(hdr.FieldByName("CONSIGNEE").AsString().startsWith("BLUE OCEAN TRADING"));
    EXPECT_TRUE(dmShipping().cdsAirExpDet.FieldByName("CONSIGNEE").AsString().startsWith("AIR CONSIGNEE"))
        << "the house keeps its own";
    const QStringList saved = click(job->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // Read back from the table, so the party is known to be saved and not just shown.
    EXPECT_EQ(value("SELECT CONS_KEY FROM S_AIRHDR WHERE JOB_KEY = ?", {AirJobKey}).toInt(), 50);
}

TEST_F(AirJobsTest, ImportAmountsAndTheSellingBandFollowTheCurrentHousesCurrency)
{
    // Three decimals and none, so that the two houses give amount formats that cannot be confused.
    exec("UPDATE CURRENCY SET DECIMALS = 3 WHERE CURRENCY_CODE = 'KWD'");
    exec("UPDATE CURRENCY SET DECIMALS = 0 WHERE CURRENCY_CODE = 'JPY'");
    // Closed so that the decimals changed above are not taken from currency rows loaded earlier.
    dmAccounts().cdsCurrencyL.Close();
    // The header is in AED, which neither house uses, so amounts that followed the header would be
    // noticed.
    exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, CURR_CODE, MAWB_NO) "
         "VALUES (31, 'AI/000031', 'AI', '2023-03-01', 'O', 'AI', 1, 'AED', '123-0000 0011')");
    exec("INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, ALPHA_CODE, CURR_CODE, METHOD_OF_PACKING) VALUES "
         "(31, 1, 'H-KWD', 'A', 'KWD', 'Pallet')");
    exec("INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, ALPHA_CODE, CURR_CODE, METHOD_OF_PACKING) VALUES "
         "(31, 2, 'H-JPY', 'B', 'JPY', 'Box')");
    auto* job = qobject_cast<TS_AirImportForm*>(openScreen(20400075));
    ASSERT_NE(job, nullptr);
    job->LoadJob("AI/000031");
    ClientDataSet& houses = dmShipping().cdsAirImpDet;
    ClientDataSet& charges = dmShipping().cdsAirImpCharges;
    // The caption of the first band that begins with "Selling", or an empty text when there is
    // none.
    const auto band = [job] {
        for (const ui::GridBand& b : job->grdCharges->bands())
            if (b.caption.startsWith("Selling"))
                return b.caption;
        return QString();
    };
    QWidget* pallets = job->editorOf("PIECES_ON_PALLET", &houses);
    ASSERT_NE(pallets, nullptr);
    // Moving to another house is all that happens here; formats, band and pallet field have to
    // follow by themselves, without an edit or a reload.
    ASSERT_TRUE(houses.Locate("SLNO", 1));
    EXPECT_EQ(charges.FieldByName("SELLAMOUNT").DisplayFormat(), "0.000");
    EXPECT_EQ(job->cdsInvoices.FieldByName("TOTAL_AMOUNT").DisplayFormat(), "0.000");
    EXPECT_EQ(band(), "Selling (KWD)");
    // isHidden tells whether the editor itself was hidden. isVisible would also be false while its
    // page is not the one shown.
    EXPECT_FALSE(pallets->isHidden()) << "packed on pallets";
    ASSERT_TRUE(houses.Locate("SLNO", 2));
    EXPECT_EQ(charges.FieldByName("SELLAMOUNT").DisplayFormat(), "") << "no decimals, no format";
    EXPECT_EQ(band(), "Selling (JPY)");
    EXPECT_TRUE(pallets->isHidden());
}

TEST_F(AirJobsTest, TheCarriersShipmentFillsTheMasterAndTheHousesNumber)
{
    // The shipper's name matches a customer and the receiver's does not, so one shipment covers
    // both outcomes.
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CITY) VALUES (51, 'NORTH WIND GMBH', 'BREMEN')");
    dmShippingLkp().OpenLists();
    testkit::CarrierFake carrier({.trackingNo = "4455667788", .description = "SPARE PARTS", .shipperName = "NORTH WIND GMBH",
                                  .receiverName = "NOBODY KNOWN", .pieces = 3, .totalWeight = 2.6, .value = "150"});
    carrier.fillKeyPairs(session.database());
    auto* job = qobject_cast<TS_AirImportForm*>(openScreen(20400075));
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    // The tracking window is modal, so its answer is prepared before the menu item is triggered.
    testkit::CarrierFake::answerTrackingWindow(session.answers(), "4455667788");
    EXPECT_EQ(trigger(job->mApiDHL), QStringList{"Shipment Tracking"});
    ASSERT_EQ(carrier.requests().size(), 1u);
    ClientDataSet& hdr = dmShipping().cdsAirImpHdr;
    EXPECT_EQ(hdr.FieldByName("MAWB_NO").AsString(), "4455667788");
    EXPECT_EQ(hdr.FieldByName("SHIPPER_KEY").AsInteger(), 51);
    EXPECT_TRUE(hdr.FieldByName("SHIPPER").AsString().startsWith("NORTH WIND GMBH"));
    EXPECT_EQ(hdr.FieldByName("SHIPPERNAME").AsString(), "NORTH W...");
    // Without a match the key stays 0, but the carrier's name is still taken over in its short
    // form.
    EXPECT_EQ(hdr.FieldByName("CONS_KEY").AsInteger(), 0) << "no customer of that name";
    EXPECT_EQ(hdr.FieldByName("CONSIGNEENAME").AsString(), "NOBODY ...");
    EXPECT_EQ(hdr.FieldByName("ITEM_DESC").AsString(), "SPARE PARTS");
    EXPECT_EQ(hdr.FieldByName("NO_OF_PACKAGES").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(hdr.FieldByName("GROSS_WT").AsFloat(), 2.6);
    EXPECT_DOUBLE_EQ(hdr.FieldByName("REPORTED_WT").AsFloat(), 2.6);
    // Half kilos are counted upwards: 2.6 is more than 5 halves, so it becomes 6 halves, which is
    // 3.0. The gross and reported weights above keep 2.6.
    EXPECT_DOUBLE_EQ(hdr.FieldByName("CHARGABLE_WT").AsFloat(), 3) << "rounded up to the half";
    EXPECT_EQ(hdr.FieldByName("CARRIAGE_VALUE").AsString(), "150");
    ClientDataSet& houses = dmShipping().cdsAirImpDet;
    EXPECT_EQ(houses.FieldByName("HAW_NO").AsString(), "4455667788");
    // Posted before counting, so that the row the shipment filled is settled as the job's one
    // house.
    houses.Post();
    EXPECT_EQ(houses.RecordCount(), 1) << "a job without houses gets one";
    set(hdr, "DEPTCODE", QStringLiteral("AI"));
    const QStringList saved = click(job->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // Joined through the job key, so the count is 1 only if the master and its house were both
    // saved with the tracking number and belong together.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRDET D JOIN S_AIRHDR H ON H.JOB_KEY = D.JOB_KEY "
                    "WHERE H.MAWB_NO = '4455667788' AND D.HAW_NO = '4455667788'")
                  .toInt(),
              1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AirJobsTest, TheExportMasterNumberTakesTheCompanysMaskAndTheRouteDatesTheirTimes)
{
    // The setup's mask has three parts divided by semicolons: the mask, a flag and the blank
    // character.
    exec("UPDATE S_SETUP SET AIRWAYBILL_STOCK = 0, AWBNO_MASK = ?", {QStringLiteral("000\\-0000\\ 0000;1;_")});
    reloadSetup();
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    auto* master = job->editorAs<QLineEdit>("MAWB_NO");
    ASSERT_NE(master, nullptr);
    // Qt's input mask knows two parts, the mask and the blank character, so the flag in the middle
    // has to be dropped.
    EXPECT_EQ(master->inputMask(), "000\\-0000\\ 0000;_");
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    master->setFocus();
    // The cursor goes to the first place of the mask; from anywhere else the digits would land in
    // the wrong places.
    master->home(false);
    for (const QChar digit : QStringLiteral("12345678901")) {
        // The line edit inserts the text of the event, so the key code can stay 0. The eleven
        // digits fill the 3 + 4 + 4 places.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(digit));
        QApplication::sendEvent(master, &press);
    }
    EXPECT_EQ(master->text(), "123-4567 8901") << "the literals stay with the number";
    auto* departure = job->editorAs<ui::DbDateTimeEdit>("FLIGHT_DATE2");
    ASSERT_NE(departure, nullptr);
    EXPECT_TRUE(departure->displayFormat().endsWith(" hh:mm"));
    click(job->btnUndo);
    // The screen is closed before the mask is emptied, and the last check runs on one opened
    // afterwards.
    ASSERT_TRUE(session.runAsUserAction([job] { job->close(); }).isEmpty());

    exec("UPDATE S_SETUP SET AWBNO_MASK = ''");
    reloadSetup();
    job = openExport();
    ASSERT_NE(job, nullptr);
    EXPECT_TRUE(job->editorAs<QLineEdit>("MAWB_NO")->inputMask().isEmpty()) << "no mask, no mask";
}

TEST_F(AirJobsTest, TheBlankPaperMasterPrintsEachChosenCopyAndNothingWhenTheCopiesAreCancelled)
{
    TS_AirExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    job->LoadJob("AE/000007");
    // Counts the previews anywhere under the main window, so one that opened on another page would
    // be noticed too.
    const auto previews = [this] { return session.main().findChildren<TPreviewRBForm*>().size(); };
    const auto before = previews();
    // Closes the window without its print button, which must count as cancelling.
    session.answers().handleModal([](QDialog& dialog) { static_cast<TS_AWBPrintDialogForm&>(dialog).close(); });
    EXPECT_EQ(trigger(job->PlainPaper1), QStringList{"Print Airway bill"});
    EXPECT_EQ(previews(), before) << "no copies, no print";
    TPrintCopies chosen;
    // The chosen copies are read before the print button is pressed, because the dialog does not
    // outlast its handler.
    session.answers().handleModal([&chosen](QDialog& dialog) {
        auto& copies = static_cast<TS_AWBPrintDialogForm&>(dialog);
        copies.cbAll->click();
        copies.cb[0]->setChecked(true);
        copies.cb[2]->setChecked(true);
        chosen = copies.Copies();
        copies.btnPrint->click();
    });
    EXPECT_EQ(trigger(job->PlainPaper1), QStringList{"Print Airway bill"});
    // The first entry is the number of copies as text; the entries after it hold the texts that
    // mark each copy, which the pages are compared with below.
    ASSERT_EQ(chosen[0], "2");
    TPreviewRBForm* preview = session.main().CurrentPage()->findChild<TPreviewRBForm*>();
    // The preview may be the page itself, which findChild does not return because it looks among
    // the children.
    if (!preview)
        preview = qobject_cast<TPreviewRBForm*>(session.main().CurrentPage());
    ASSERT_NE(preview, nullptr);
    const report::RenderedDocument& printed = preview->preview->document();
    // One page for each chosen copy. The test has to stop here otherwise, since both pages are
    // read below.
    ASSERT_EQ(printed.pages.size(), 2u);
    EXPECT_TRUE(printed.pageTexts(0).contains(chosen[1])) << chosen[1].toStdString();
    EXPECT_TRUE(printed.pageTexts(1).contains(chosen[2])) << chosen[2].toStdString();
    EXPECT_TRUE(printed.pageTexts(0).join(' ').contains("176")) << "the master number";
    // Unlike the pre-printed paper, printing on blank paper must leave the stock line at 'F'.
    EXPECT_EQ(value("SELECT PRINTED FROM S_AWBSTDET WHERE MAWBNO = '123-4567 9983'").toString(), "F")
        << "the blank paper issues no stock";
}
