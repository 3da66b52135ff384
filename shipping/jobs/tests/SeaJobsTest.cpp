// The sea import and sea export screens in the program's main window: the save checks, the
// quantity lines, the printing of the ticked houses through the shipping report module, the
// master number of export jobs, and the whole road of a job: made from the menu with a house, two
// charges and a container, saved, found again by its number, invoiced from the house and the
// invoice saved.
#include "JobScreenFixture.h"

#include "app/MainForm.h"
#include "app/base/SearchEx.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridModel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "accounts/core/dmAccounts.h"
#include "app/shared/Session.h"
#include "integrations/services/IntegrationServices.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/JobLoading.h"
#include "shipping/jobs/S_SeaExport.h"
#include "shipping/masters/nSearch.h"
#include "shipping/jobs/S_SeaImport.h"
#include "testkit/LedgerCheck.h"
#include "testkit/RecordedServices.h"
#include "testkit/MenuItems.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTextCursor>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

#include <tuple>

using testkit::menuItem;
using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The field order matters: the recorder fills this from a brace list with addrTo before jobType,
// the reverse of the order in the print methods' parameters. They are strings alike, so a swapped
// pair would compile and mix up the two.
struct PrintCall
{
    QString method, code, jobNo, addrTo, jobType;
    QList<int> houses;
};

// The report module as the screens see it, recording what it was asked to print.
class RecordingReports : public TdmShippingRpt
{
public:
    // Keeps a reference to the test's vector and does not own it. The tests therefore take the
    // recorder out with SetShippingReports(nullptr) before the vector goes out of scope.
    explicit RecordingReports(std::vector<PrintCall>& calls) : calls_(calls) {}
    // Records the call without passing it on to the base class, so no report is built. What is not
    // overridden here behaves as in TdmShippingRpt.
    void PrintSeaJob(const QString& code, const QString& jobNo, const QString& jobType, const QString& addrTo,
                     const QList<int>& houses) override
    {
        calls_.push_back({"PrintSeaJob", code, jobNo, addrTo, jobType, houses});
    }
    void PrintMBL(const QString& code, const QString& jobNo, const QString& jobType, const QString& addrTo,
                  const QList<int>& houses) override
    {
        calls_.push_back({"PrintMBL", code, jobNo, addrTo, jobType, houses});
    }

private:
    std::vector<PrintCall>& calls_;
};

} // namespace

// The base fixture's screen is the sea import one; tests that need the export screen open it
// themselves. The job and invoice datasets are reached through dmShipping(), a module the screens
// share, so a test can read them without going through the widgets.
class SeaJobsTest : public JobScreenFixture
{
protected:
    void tickAllHouses(TS_SeaJobForm& job) { click(job.btnSelectAll); }
    // Gives null when the opened screen is of another type; the callers assert on that before they
    // use it.
    TS_SeaExportForm* openExport()
    {
        return qobject_cast<TS_SeaExportForm*>(openScreen(20300072));
    }
    // The job whose number is picked in the search window.
    void search(TS_SeaJobForm& job, const QString& jobNo)
    {
        // Installed before the click, because the search window is modal and the click returns
        // only when it has closed. The handler keeps its own copy of the number. If no row
        // matches, OK takes whichever row is current, so the caller compares the job key
        // afterwards.
        session.answers().handleModal([jobNo](QDialog& dialog) {
            ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
            for (int r = 0; r < grid.shownRowCount(); ++r) {
                const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf("JOB_NO"));
                if (cell.data().toString() == jobNo)
                    grid.view()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect |
                                                                             QItemSelectionModel::Rows);
            }
            static_cast<TSearchExForm&>(dialog).btnOk->click();
        });
        click(job.btnSearch);
    }
    // The whole road of one job of the screen's family, ending with its invoice saved.
    void jobToInvoice(TS_SeaJobForm& job, ClientDataSet& hdr, ClientDataSet& det, ClientDataSet& chg, ClientDataSet& cont);
};

// Serves import and export alike. The four datasets must be those of the screen given, since its
// buttons fill them and the checks read them. A failed assertion leaves just this method, which
// does no harm as the call is the last statement in both tests.
void SeaJobsTest::jobToInvoice(TS_SeaJobForm& job, ClientDataSet& hdr, ClientDataSet& det, ClientDataSet& chg,
                               ClientDataSet& cont)
{
    ASSERT_TRUE(click(job.btnNew).isEmpty());
    set(hdr, "VOYAGE_NO", QStringLiteral("V-1"));
    ASSERT_TRUE(click(job.btnAdd).isEmpty());
    set(det, "BL_NO", QStringLiteral("HBL-9"));
    set(det, "INVOICE_TO", Customer);
    // Two charges of 1 times 250 make the 500 that is invoiced further down. Each is posted before
    // the next one is added.
    for (int key : {2, 3}) {
        ASSERT_TRUE(click(job.btnChargesAdd).isEmpty());
        set(chg, "CHARGEKEY", key);
        set(chg, "SELL_QTY", 1);
        set(chg, "SELLRATE", 250);
        chg.Post();
    }
    ASSERT_TRUE(click(job.btnContainerAdd).isEmpty());
    set(cont, "CONT_NO", QStringLiteral("MSCU1234567"));
    cont.Post();
    const QStringList saved = click(job.btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // Number and key are kept here because the load with an empty number below clears the header;
    // the search and the invoice are compared with them.
    const QString jobNo = hdr.FieldByName("JOB_NO").AsString();
    const int jobKey = hdr.FieldByName("JOB_KEY").AsInteger();

    // Found again by its number after another job was shown.
    job.LoadJob(QString());
    // The screen has to be empty first, or the values checked after the search could be left over
    // from the entry.
    EXPECT_TRUE(hdr.IsEmpty());
    search(job, jobNo);
    ASSERT_EQ(hdr.FieldByName("JOB_KEY").AsInteger(), jobKey);
    EXPECT_EQ(chg.RecordCount(), 2);
    EXPECT_EQ(cont.FieldByName("CONT_NO").AsString(), "MSCU1234567");

    // Invoiced from the house: the invoice screen opens filled.
    ASSERT_TRUE(click(job.btnGenerateInvoice).isEmpty());
    EXPECT_EQ(dmShipping().LastJobKey, jobKey);
    TS_InvBaseForm* invoice = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
    ASSERT_NE(invoice, nullptr);
    // The invoice dataset belongs to the shared module. Insert state means that a new invoice was
    // begun, and it takes over the job number, the SLNO of the current house and the booking party
    // as its account.
    ClientDataSet& inv = dmShipping().cdsInvHdr;
    ASSERT_EQ(inv.State(), DataSetState::Insert);
    EXPECT_EQ(inv.FieldByName("JOB_NO").AsString(), jobNo);
    EXPECT_EQ(inv.FieldByName("HOUSE_KEY").AsInteger(), det.FieldByName("SLNO").AsInteger());
    EXPECT_EQ(inv.FieldByName("AC_CODE").AsString(), Customer);
    inv.FieldByName("SALESAC_CODE").SetValue(QStringLiteral("41010003"));
    ClientDataSet& lines = dmShipping().cdsInvDet;
    lines.Append();
    lines.FieldByName("NARRATION").SetValue(QStringLiteral("OCEAN FREIGHT"));
    lines.FieldByName("WEIGHT").SetValue(1);
    lines.FieldByName("RATE").SetValue(500);
    lines.Post();
    const QStringList invoiced = click(invoice->btnSave);
    ASSERT_TRUE(invoiced.isEmpty()) << invoiced.join('|').toStdString();
    const int voucherNo = inv.FieldByName("VOUCHER_NO").AsInteger();
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_INVHDR WHERE JOB_NO = ? AND VOUCHER_NO = ?", {jobNo, voucherNo}).toInt(), 1);

    // With the invoice screen open a second one is refused; closed, the house's invoice opens.
    EXPECT_EQ(click(job.btnGenerateInvoice),
              QStringList{"Invoice or Cash Memo or Credit Note or Debit Note screen is already open!\nPlease close and try again"});
    // The first screen has to close before the next click, because a second one is refused while
    // it is open. Its pointer is not used after that; the reopened screen is looked up anew.
    ASSERT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
    ASSERT_TRUE(click(job.btnGenerateInvoice).isEmpty());
    EXPECT_EQ(job.cdsInvoices.RecordCount(), 1);
    TS_InvBaseForm* again = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
    ASSERT_NE(again, nullptr);
    // Browse, where the first click gave Insert: the house has an invoice by now, so that one is
    // shown and no second one is begun.
    EXPECT_EQ(inv.State(), DataSetState::Browse);
    EXPECT_EQ(inv.FieldByName("VOUCHER_NO").AsInteger(), voucherNo) << "the house's invoice opens";
    ASSERT_TRUE(session.runAsUserAction([again] { again->close(); }).isEmpty());

    // An invoiced house stays.
    ASSERT_TRUE(click(job.btnEdit).isEmpty());
    EXPECT_EQ(click(job.btnDel), QStringList{"Cannot delete! This Job is already invoiced"});
    // Ends the edit in which the refused delete was tried; the count below shows that the house is
    // still in the table.
    click(job.btnUndo);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEADET WHERE JOB_KEY = ?", {jobKey}).toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(SeaJobsTest, ASeaImportJobGoesFromTheMenuToItsSavedInvoice)
{
    // The module holds the setup in memory, so the changed row counts only after LoadShippingSetup
    // has read it again, which must happen before the invoice screen opens.
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N'");
    dmShipping().LoadShippingSetup();
    TdmShipping& dm = dmShipping();
    jobToInvoice(*screen, dm.cdsSeaImpHdr, dm.cdsSeaImpDet, dm.cdsSeaImpCharges, dm.cdsSeaImpContainer);
}

TEST_F(SeaJobsTest, ASeaExportJobGoesFromTheMenuToItsSavedInvoice)
{
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N'");
    dmShipping().LoadShippingSetup();
    TS_SeaExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    TdmShipping& dm = dmShipping();
    jobToInvoice(*job, dm.cdsSeaExpHdr, dm.cdsSeaExpDet, dm.cdsSeaExpCharges, dm.cdsSeaExpContainer);
}

TEST_F(SeaJobsTest, TheSaveChecksStopBeforeAnythingIsWritten)
{
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    // An empty department stops the save at the first check. It is filled again afterwards, as it
    // would otherwise hide the booking party check that follows.
    header().FieldByName("DEPTCODE").Clear();
    EXPECT_EQ(click(screen->btnSave), QStringList{"Select any Department"});
    set(header(), "DEPTCODE", QStringLiteral("SI"));

    exec("UPDATE S_SETUP SET BOOKINGPARTY_MANDATORY = 'Y'");
    // The lists are opened again after the setup row was changed, so that the save knows the new
    // rule. The booking party is a field of the house, hence the Add before the save.
    dmShippingLkp().OpenLists();
    ASSERT_TRUE(click(screen->btnAdd).isEmpty());
    EXPECT_EQ(click(screen->btnSave), QStringList{"Booking Party not selected!"});
    // These are the two jobs the scratch company starts with; neither refused save has added a
    // header.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEAHDR").toInt(), 2);
    EXPECT_TRUE(screen->btnSave->isEnabled());
}

TEST_F(SeaJobsTest, TheWeightLinesAddUpAndSkipWhatIsNoNumber)
{
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    ASSERT_TRUE(click(screen->btnAdd).isEmpty());
    auto* weights = screen->editorAs<QPlainTextEdit>("MGROSS_WT");
    auto* volumes = screen->editorAs<QPlainTextEdit>("MMEASUREMENT");
    ASSERT_NE(weights, nullptr);
    weights->setPlainText("10\nabc\n2.5");
    volumes->setPlainText("1.25\n2");
    EXPECT_DOUBLE_EQ(houses().FieldByName("GROSS_WT").AsFloat(), 12.5);
    EXPECT_EQ(houses().FieldByName("MEASUREMENT").AsString(), "3.250");
    EXPECT_DOUBLE_EQ(houses().FieldByName("TOTAL_VOL").AsFloat(), 3.25);

    // Typed, the quantity lines take digits and points only.
    weights->setFocus();
    // setPlainText leaves the cursor at the start, so without this the 5 would land in front of
    // the 10. Of the typed keys x is dropped and 5 follows 2.5, giving 2.55; "abc" stays because
    // it was set by code and not typed.
    weights->moveCursor(QTextCursor::End);
    for (const QString& typed : {QStringLiteral("x"), QStringLiteral("5")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, typed);
        QApplication::sendEvent(weights, &press);
    }
    EXPECT_EQ(weights->toPlainText(), "10\nabc\n2.55");

    // The house's numbers go on lines of the goods; the captions follow unit and currency.
    set(houses(), "REMARKS", QStringLiteral("PO-77"));
    // The signal is raised directly, as a click on the editor's button would do, and the handler
    // appends the number to the goods as a line ending in a carriage return.
    emit screen->editorAs<ui::DbButtonEdit>("REMARKS")->buttonClicked();
    EXPECT_TRUE(houses().FieldByName("DESC_GOODS").AsString().endsWith("PO: PO-77\r"));
    set(houses(), "WEIGHT_UNIT", QStringLiteral("Tonne"));
    bool unitShown = false;
    for (QLabel* label : screen->findChildren<QLabel*>())
        unitShown = unitShown || label->text() == "Gross wt(Tonne)";
    EXPECT_TRUE(unitShown);
    EXPECT_EQ(screen->grdCharges->bands()[2].caption, "Selling (" + header().FieldByName("CURR_CODE").AsString() + ")");
}

TEST_F(SeaJobsTest, PrintingSendsTheTickedHousesAndMasterBillsGoToTheirOwnPrint)
{
    std::vector<PrintCall> calls;
    // From here on the screens print into the vector. The first click has no house ticked, so it
    // gives a message and must leave the vector empty.
    SetShippingReports(std::make_unique<RecordingReports>(calls));
    screen->LoadJob(OpenJobNo);
    EXPECT_EQ(click(screen->btnPrintManifest), QStringList{"No B/L's Selected"});
    EXPECT_TRUE(calls.empty());
    tickAllHouses(*screen);
    EXPECT_TRUE(trigger(menuItem(screen->btnPrintCAN, "Addressed to Notify")).isEmpty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code, "CAN");
    EXPECT_EQ(calls[0].addrTo, "N");
    EXPECT_EQ(calls[0].houses, (QList<int>{1, 2}));
    EXPECT_EQ(calls[0].jobNo, OpenJobNo);

    TS_SeaExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    dmShipping().cdsSeaExpHdr.Close();
    // The job and its two houses are written straight to the tables, so the checks know its number
    // and house numbers without a save on the screen.
    exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE) "
         "VALUES (8, 'SE/000008', 'SE', '2023-03-02', 'O', 'SE', 1)");
    exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (8, 1, 'E1')");
    exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO) VALUES (8, 2, 'E2')");
    job->LoadJob("SE/000008");
    tickAllHouses(*job);
    // Drops the import screen's entry, so that the three calls below can be checked by index.
    calls.clear();
    EXPECT_TRUE(trigger(menuItem(job->btnPrintHouseBL, "Plain Paper")).isEmpty());
    EXPECT_TRUE(trigger(menuItem(job->btnPrintMasterBL, "Master B/L With Heading")).isEmpty());
    EXPECT_TRUE(trigger(menuItem(job->btnPrintFCR, "FCR - Format 2")).isEmpty());
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].method + " " + calls[0].code, "PrintSeaJob BLP");
    EXPECT_EQ(calls[0].houses, (QList<int>{1, 2}));
    // The master bill goes through PrintMBL, while the house bill and the FCR share PrintSeaJob
    // and are told apart by their code.
    EXPECT_EQ(calls[1].method + " " + calls[1].code, "PrintMBL MBLH");
    EXPECT_EQ(calls[2].method + " " + calls[2].code, "PrintSeaJob FCR-2");
    SetShippingReports(nullptr);
}

TEST_F(SeaJobsTest, ExportJobsWithoutMasterNumbersSaveAndAUsedNumberIsRefused)
{
    TS_SeaExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    ClientDataSet& hdr = dmShipping().cdsSeaExpHdr;
    // Two rounds are needed: if a missing master number were stored as empty text, the second job
    // could meet the first one's as already used. Stored as null the two do not clash, and the
    // query below counts nulls.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(click(job->btnNew).isEmpty());
        job->MasterBLValidate(QString());
        const QStringList shown = click(job->btnSave);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEAHDR WHERE JOB_TYPE = 'SE' AND MASTER_BL_NO IS NULL").toInt(), 2);

    // The number is given to a sea import job, so the refusal on the export screen shows that the
    // check looks beyond jobs of its own type.
    exec("UPDATE S_SEAHDR SET MASTER_BL_NO = 'MBL-1' WHERE JOB_KEY = ?", {OpenJobKey});
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    EXPECT_EQ(session.runAsUserAction([job] { ui::Guarded([job] { job->MasterBLValidate("MBL-1"); }); }),
              QStringList{"This Master B/L number is already used!"});
    EXPECT_TRUE(hdr.FieldByName("MASTER_BL_NO").IsNull());
    click(job->btnUndo);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(SeaJobsTest, NavigationStaysWithinTheJobsOfTheType)
{
    screen->LoadJob(OpenJobNo);
    // Gives an empty string when no job is loaded, so that a failed step shows up as a plain
    // difference in the comparison.
    const auto shown = [this] { return header().IsEmpty() ? QString() : header().FieldByName("JOB_NO").AsString(); };
    click(screen->btnPrior);
    EXPECT_EQ(shown(), OpenJobNo) << "Prior on the first job stays";
    click(screen->btnNext);
    EXPECT_EQ(shown(), PostedJobNo);
    click(screen->btnNext);
    EXPECT_EQ(shown(), PostedJobNo);
    click(screen->btnFirst);
    EXPECT_EQ(shown(), OpenJobNo);
    click(screen->btnLast);
    EXPECT_EQ(shown(), PostedJobNo);
    // There is no job of type S1, so even the step to the first one returns an empty number.
    // Loading an empty number, as done next, clears the screen.
    EXPECT_EQ(StepJobNo(JobFamily::SeaImport, "S1", QString(), JobStep::First), QString());
    screen->LoadJob(QString());
    EXPECT_TRUE(header().IsEmpty());
}

TEST_F(SeaJobsTest, TheCustomersRateFillsAChargeOrOverwritesTheOneOnTheHouse)
{
    exec("UPDATE S_CHARGE SET SITAG = 'Y' WHERE CHARGEKEY = 2");
    exec("INSERT INTO S_CUSTRATE (CHARGEKEY, ORIGIN_PORTKEY, DEST_PORTKEY, COMMKEY, AC_CODE, BUYAMOUNT, SELLAMOUNT, SAC_CODE) "
         "VALUES (2, 0, 0, 0, ?, 40, 90, '12030003')",
         {Customer});
    screen->LoadJob(OpenJobNo);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    set(houses(), "INVOICE_TO", Customer);
    // The first pick adds the charge to the house. The buying rate is then typed over with 1, and
    // the second pick must bring back 40 on the same row: the house ends with one charge, not two.
    for (int pick = 0; pick < 2; ++pick) {
        // Filled by the handler through references while the click further down is running. As the
        // count starts at 0, the check on it also fails when no window came up.
        int offered = 0;
        QString creditor;
        session.answers().handleModal([&offered, &creditor](QDialog& dialog) {
            ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
            offered = grid.shownRowCount();
            creditor = grid.gridModel()->index(0, grid.columnOf("CREDITOR")).data().toString();
            grid.view()->selectionModel()->setCurrentIndex(grid.gridModel()->index(0, 0), QItemSelectionModel::ClearAndSelect |
                                                                                             QItemSelectionModel::Rows);
            static_cast<TSearchExForm&>(dialog).btnOk->click();
        });
        click(screen->btnCustomerRate);
        EXPECT_EQ(offered, 1);
        EXPECT_EQ(creditor, value("SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = '12030003'").toString().trimmed());
        if (pick == 0)
            set(charges(), "BUYRATE", 1);  // typed over, the rate comes back with the second pick
    }
    ASSERT_EQ(charges().RecordCount(), 1);
    EXPECT_EQ(charges().FieldByName("CHARGEKEY").AsInteger(), 2);
    EXPECT_DOUBLE_EQ(charges().FieldByName("BUYRATE").AsFloat(), 40);
    EXPECT_DOUBLE_EQ(charges().FieldByName("SELLRATE").AsFloat(), 90);
    EXPECT_EQ(charges().FieldByName("SELL_UOM_CODE").AsString(), "Nos");
    EXPECT_EQ(charges().FieldByName("CR_AC_CODE").AsString(), "12030003");
}

TEST_F(SeaJobsTest, AShipperPickedFromTheCustomersFillsTheHouse)
{
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CITY) VALUES (50, 'BLUE OCEAN TRADING', 'DUBAI')");
    // The lists are held in memory, so they are opened again to take in the customer just
    // inserted.
    dmShippingLkp().OpenLists();
    screen->LoadJob(OpenJobNo);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    session.answers().handleModal([](QDialog& dialog) {
        // The search window works on this query of the lookup module, so moving the query's
        // current record chooses the customer that the Select button takes.
        ASSERT_TRUE(dmShippingLkp().qryConsigneeL.Locate("SHIPCUSTKEY", 50));
        static_cast<TnSearchForm&>(dialog).btnSelect->click();
    });
    click(screen->btnShipper);
    EXPECT_EQ(houses().FieldByName("SHIPPER_KEY").AsInteger(), 50);
    // The short name is the first seven characters and three dots, while SHIPPER holds a longer
    // text that begins with the full name.
    EXPECT_EQ(houses().FieldByName("SHIPPERNAME").AsString(), "BLUE OC...");
    EXPECT_TRUE(houses().FieldByName("SHIPPER").AsString().startsWith("BLUE OCEAN TRADING"));
}

TEST_F(SeaJobsTest, ThePrintPageNamesThePartiesAndAHouseWithoutDeliveryOrderIsOfferedOne)
{
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CITY) VALUES (50, 'BLUE OCEAN TRADING', 'DUBAI')");
    exec("UPDATE S_SEADET SET SHIPPER_KEY = 50, DO_NO = 31, DO_DATE = '2023-03-05' WHERE JOB_KEY = ? AND SLNO = 2",
         {OpenJobKey});
    dmShippingLkp().OpenLists();
    screen->LoadJob(OpenJobNo);
    ui::DataGrid& grid = *screen->grdPrintHouses;
    // Reads the text the grid shows, not the stored value: shipper key 50 appears as the
    // customer's name. Row 0 is house 1 and row 1 is house 2.
    const auto cell = [&grid](int row, const char* field) {
        return grid.gridModel()->index(row, grid.columnOf(field)).data().toString();
    };
    EXPECT_EQ(cell(1, "SHIPPER_KEY"), "BLUE OCEAN TRADING");
    EXPECT_EQ(cell(1, "DO_NO"), "31");
    EXPECT_FALSE(cell(1, "DO_DATE").isEmpty());
    EXPECT_TRUE(cell(0, "DO_NO").isEmpty());

    // The first house has no delivery order: declined, nothing prints; accepted, it is numbered.
    std::vector<PrintCall> calls;
    SetShippingReports(std::make_unique<RecordingReports>(calls));
    tickAllHouses(*screen);
    session.answers().clear();
    session.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(trigger(menuItem(screen->btnPrintDO, "Addressed to Consignee")),
              QStringList{"Do you want to Generate Delivery Order"});
    EXPECT_TRUE(calls.empty());
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(trigger(menuItem(screen->btnPrintDO, "Addressed to Consignee")),
              QStringList{"Do you want to Generate Delivery Order"});
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].code + calls[0].addrTo, "DO-1C");
    // The number is in the table as soon as the print is accepted, without a click on Save.
    EXPECT_GT(value("SELECT DO_NO FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 1", {OpenJobKey}).toInt(), 0);
    houses().Cancel();
    SetShippingReports(nullptr);

    TS_SeaExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->grdPrintHouses->columnSpec("DO_NO"), nullptr) << "export houses have no delivery orders";
    EXPECT_NE(job->grdPrintHouses->columnSpec("CONS_KEY"), nullptr);
}

TEST_F(SeaJobsTest, AttachmentsRemindersAndTheCashMemoLeaveFromTheJob)
{
    screen->LoadJob(OpenJobNo);
    QVariantList documents, reminder;
    // Puts in services that write their arguments into the two lists, so the clicks below can be
    // checked by what they were asked for.
    testkit::recordDocumentsAndReminders(documents, reminder);
    EXPECT_EQ(click(screen->btnDocuments), QStringList());
    EXPECT_EQ(documents, QVariantList({70, OpenJobKey, QString()}));
    EXPECT_EQ(trigger(screen->Reminder1), QStringList());
    EXPECT_EQ(reminder, QVariantList({"JOB# " + OpenJobNo, QString(), "SP", 0, OpenJobKey, 0, QDate(2023, 3, 1)}));
    TS_SeaExportForm* job = openExport();
    ASSERT_NE(job, nullptr);
    job->LoadJob(QString());
    // Emptied of the import job's entry, so that an empty list afterwards proves the export screen
    // asked for nothing.
    documents.clear();
    EXPECT_EQ(trigger(job->Attachments1), QStringList());
    EXPECT_TRUE(documents.isEmpty()) << "no job, nothing to attach to";
    // The program's own attachment screen: the scratch company has no document database, which
    // is said in a message, and nothing ends.
    resetIntegrationServices();
    const QStringList refused = click(screen->btnDocuments);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().contains("document database")) << refused.front().toStdString();

    // A house without a cash memo opens a new one, handed the job and the house.
    ASSERT_TRUE(click(screen->btnGenerateCashMemo).isEmpty());
    EXPECT_EQ(gvFormCaption, "Cash Memo");
    TS_InvBaseForm* memo = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
    ASSERT_NE(memo, nullptr);
    ClientDataSet& inv = dmShipping().cdsInvHdr;
    EXPECT_EQ(inv.State(), DataSetState::Insert);
    EXPECT_EQ(inv.FieldByName("TRAN_CODE").AsInteger(), 21);
    EXPECT_EQ(inv.FieldByName("JOB_NO").AsString(), OpenJobNo);
    EXPECT_EQ(inv.FieldByName("HOUSE_KEY").AsInteger(), houses().FieldByName("SLNO").AsInteger());
    EXPECT_EQ(click(screen->btnGenerateCashMemo),
              QStringList{"Invoice or Cash Memo or Credit Note or Debit Note screen is already open!\nPlease close and try again"});
    // The memo is still in Insert state. It is undone first, so that closing the screen raises no
    // message about unsaved data.
    session.runAsUserAction([memo] { memo->btnUndoClick(); });
    const QStringList closed = session.runAsUserAction([memo] { memo->close(); });
    EXPECT_TRUE(closed.isEmpty()) << closed.join('|').toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(SeaJobsTest, TheHousesAreBrowsedAndTheSaveStaysOnTheHouseThatIsInvoiced)
{
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N'");
    dmShipping().LoadShippingSetup();
    exec("UPDATE S_SEADET SET INVOICE_TO = ? WHERE JOB_KEY = ?", {Customer, OpenJobKey});
    screen->LoadJob(OpenJobNo);
    ClientDataSet& det = houses();
    ASSERT_EQ(det.RecordCount(), 2);
    ASSERT_EQ(det.FieldByName("SLNO").AsInteger(), 1);
    // The navigator has four buttons, and the third moves to the next house, here from SLNO 1 to
    // 2. Their number is asserted before the index is used.
    const QList<QToolButton*> steps = screen->houseNavigator->findChildren<QToolButton*>();
    ASSERT_EQ(steps.size(), 4);
    ASSERT_TRUE(steps[2]->isEnabled()) << "the houses move while browsing";
    ASSERT_TRUE(click(steps[2]).isEmpty());
    EXPECT_EQ(det.FieldByName("SLNO").AsInteger(), 2);

    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    set(det, "BL_NO", QStringLiteral("HBL-2B"));
    const QStringList saved = click(screen->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    EXPECT_EQ(value("SELECT BL_NO FROM S_SEADET WHERE JOB_KEY = ? AND SLNO = 2", {OpenJobKey}).toString(), "HBL-2B");
    EXPECT_EQ(det.FieldByName("SLNO").AsInteger(), 2) << "the save keeps the house";

    ASSERT_TRUE(click(screen->btnGenerateInvoice).isEmpty());
    TS_InvBaseForm* invoice = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
    ASSERT_NE(invoice, nullptr);
    ClientDataSet& inv = dmShipping().cdsInvHdr;
    // The house kept by the save is the one invoiced; had the save gone back to the first record,
    // this would be 1.
    EXPECT_EQ(inv.FieldByName("HOUSE_KEY").AsInteger(), 2);
    inv.FieldByName("SALESAC_CODE").SetValue(QStringLiteral("41010003"));
    ClientDataSet& lines = dmShipping().cdsInvDet;
    lines.Append();
    lines.FieldByName("NARRATION").SetValue(QStringLiteral("OCEAN FREIGHT"));
    // 10.005 times 3.6725 is 36.7433625, an amount with far more than two decimals, and the save
    // has to take the line without a message.
    lines.FieldByName("WEIGHT").SetValue(10.005);
    lines.FieldByName("RATE").SetValue(3.6725);
    lines.Post();
    const QStringList invoiced = click(invoice->btnSave);
    ASSERT_TRUE(invoiced.isEmpty()) << invoiced.join('|').toStdString();
    EXPECT_EQ(value("SELECT HOUSE_KEY FROM S_INVHDR WHERE JOB_NO = ?", {OpenJobNo}).toInt(), 2);
    ASSERT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(SeaJobsTest, AmountsShowTheDecimalsOfTheJobsCurrency)
{
    exec("UPDATE CURRENCY SET DECIMALS = 3 WHERE CURRENCY_CODE = 'KWD'");
    exec("UPDATE S_SEAHDR SET CURR_CODE = 'KWD' WHERE JOB_KEY = ?", {OpenJobKey});
    // The currency list is held in memory; closed, it is read again with the three decimals just
    // set for KWD.
    dmAccounts().cdsCurrencyL.Close();
    screen->LoadJob(OpenJobNo);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ASSERT_TRUE(click(screen->btnChargesAdd).isEmpty());
    set(charges(), "CHARGEKEY", 2);
    set(charges(), "VOL_WT_NO", 2);
    set(charges(), "BUYRATE", 12.5);
    charges().Post();
    // 2 times 12.5, shown with the three decimals of KWD; the invoice totals take the same number
    // of decimals.
    EXPECT_EQ(screen->grdCharges->summaryText("BUYAMOUNT"), "25.000");
    EXPECT_EQ(screen->cdsInvoices.FieldByName("TOTAL_AMOUNT").DisplayFormat(), "0.000");
    click(screen->btnUndo);
    // This job brings the format back to two decimals, so the format is set on each load and not
    // left over from the job before.
    screen->LoadJob(PostedJobNo);
    EXPECT_EQ(screen->cdsInvoices.FieldByName("TOTAL_AMOUNT").DisplayFormat(), "0.00");
}

TEST_F(SeaJobsTest, TheBookingPartyListIsReadAgainWhenItDropsDown)
{
    screen->window()->show();
    screen->LoadJob(OpenJobNo);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    auto* party = qobject_cast<ui::DbLookupCombo*>(screen->pnlHouse->editor("INVOICE_TO"));
    ASSERT_NE(party, nullptr);
    // Renamed by another user after this screen read its lists.
    exec("UPDATE ACMASTER SET AC_NAME = 'RENAMED CUSTOMER LLC' WHERE AC_CODE = ?", {Customer});
    const auto listed = [] {
        return dmShipping().cdsCustomerL.Lookup(QStringLiteral("AC_CODE"), {Customer}, QStringLiteral("AC_NAME")).toString();
    };
    // The old name is still listed here, which proves that the new one seen below comes from the
    // dropdown and not from an earlier reading.
    EXPECT_NE(listed(), "RENAMED CUSTOMER LLC");
    EXPECT_EQ(session.runAsUserAction([party] {
        party->showPopup();
        party->hidePopup();
    }), QStringList());
    EXPECT_EQ(listed(), "RENAMED CUSTOMER LLC");
}

TEST_F(SeaJobsTest, TheBookingPartyHandsTheFocusToTheShipperAndTheNotesToANewHouse)
{
    screen->window()->show();
    screen->LoadJob(OpenJobNo);
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    QWidget* party = screen->pnlHouse->editor("INVOICE_TO");
    QWidget* notes = screen->editorOf("FREIGHT_DESC");
    ASSERT_TRUE(party && notes);
    // Enter moves on from a single-line editor as Tab does; in a memo it starts a new line.
    const std::tuple<QWidget*, Qt::Key, QWidget*> moves[] = {{party, Qt::Key_Tab, screen->btnShipper},
                                                             {party, Qt::Key_Return, screen->btnShipper},
                                                             {notes, Qt::Key_Tab, screen->btnAdd},
                                                             {notes, Qt::Key_Return, notes}};
    // Each move sets the focus anew, so its result does not depend on the one before. sendEvent
    // handles the key before it returns, so the focus can be read right after it.
    for (const auto& [from, key, to] : moves) {
        from->setFocus();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(from, &press);
        // Asks the screen for its focus child, which Qt also remembers while the window is not the
        // active one, so the check does not depend on the desktop.
        EXPECT_EQ(screen->focusWidget(), to) << to->objectName().toStdString() << " " << key;
    }
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(notes)->toPlainText().contains('\n'));
}
