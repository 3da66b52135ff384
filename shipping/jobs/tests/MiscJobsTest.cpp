// The miscellaneous job screen in the program's main window: a job made from the menu, saved,
// invoiced from its house and its job card printed; the master number check, the quantity lines,
// one miscellaneous screen at a time, the focus moves of the house, the job status button, the
// guards of a house and of the save, the customer's rates and the charges page.
#include "JobScreenFixture.h"

#include "app/MainForm.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/SearchEx.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/S_JobExt.h"
#include "shipping/jobs/S_Miscellanious.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

// Works on the job screen and on the data module's datasets side by side. The tests fill fields
// through hdr(), det() and chg(), press the screen's buttons, and compare the messages a click
// returns with the rows it left in the database.
class MiscJobsTest : public JobScreenFixture
{
protected:
    // Gives null when the opened screen is not the miscellaneous one, for example because opening
    // was refused, so callers check the result before using it.
    TS_MiscellaniousForm* openMisc(int formNo = 20500079)
    {
        return qobject_cast<TS_MiscellaniousForm*>(openScreen(formNo));
    }
    // Job "MI/000030" (AED) of two houses: "LAND-1" booked by the customer with a line of charge 2
    // ("OWN TEXT", creditor 12030002, noted "LINE NOTE"), "LAND-2" without a booking party with a
    // line the purchase voucher 77 covers; job "MI/000031" after it. Shown on the screen.
    TS_MiscellaniousForm* openWithJobs()
    {
        for (const auto& [key, number] : {std::pair{30, "MI/000030"}, std::pair{31, "MI/000031"}})
            exec("INSERT INTO S_MISCHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, CURR_CODE, "
                 "EXCHRATE) VALUES (?, ?, 'MI', '2023-03-01', 'O', 'MI', 1, 'AED', 1)",
                 {key, QString::fromLatin1(number)});
        // The booking party is set for the first house only. The guard on mandatory booking
        // parties and the customer's rates both rely on this difference.
        exec("INSERT INTO S_MISCDET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, INVOICE_TO) VALUES (30, 1, 'LAND-1', 'A', ?)", {Customer});
        exec("INSERT INTO S_MISCDET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE) VALUES (30, 2, 'LAND-2', 'B')");
        // NARRATION1 and NARRATION are separate texts: the rate test checks that the first is
        // kept, the charges page shows the second. The rates 5 and 6 differ from those of the
        // customer's rate, so a change is visible.
        exec("INSERT INTO S_MISCCHARGES (JOB_KEY, SLNO, MISCCHARGE_KEY, CHARGEKEY, NARRATION1, NARRATION, CR_AC_CODE, "
             "VOL_WT_NO, BUYRATE, SELL_QTY, SELLRATE) VALUES (30, 1, 1, 2, 'OWN TEXT', 'LINE NOTE', '12030002', 1, 5, 1, 6)");
        // SLNO 2 ties the line to "LAND-2". ALLOCATED together with the voucher number is what
        // marks it as covered and keeps that house from being deleted.
        exec("INSERT INTO S_MISCCHARGES (JOB_KEY, SLNO, MISCCHARGE_KEY, CHARGEKEY, VOL_WT_NO, BUYRATE, ALLOCATED, "
             "ALLOC_VOUCHER_NO) VALUES (30, 2, 1, 3, 1, 70, 1, 77)");
        // The rows are inserted before the screen opens and loads the job, so it reads them
        // complete.
        TS_MiscellaniousForm* job = openMisc();
        if (job) {
            // Qt reports a widget as visible only when its window is shown, and focus moves need a
            // shown window too.
            job->window()->show();
            job->LoadJob(QStringLiteral("MI/000030"));
        }
        return job;
    }
    // These three return the data module's own datasets, not copies. A value set through them is
    // therefore what the screen shows and saves.
    ClientDataSet& hdr() const { return dmShipping().cdsMiscHdr; }
    ClientDataSet& det() const { return dmShipping().cdsMiscDet; }
    ClientDataSet& chg() const { return dmShipping().cdsMiscCharges; }
};

TEST_F(MiscJobsTest, AJobGoesFromTheMenuToItsSavedInvoiceAndItsJobCardPrints)
{
    exec("UPDATE S_SETUP SET INVDET_CHARGES_DROPDOWN = 'N'");
    // The setup is held by the data module, so the changed row has to be loaded again before the
    // screens that use it are opened.
    dmShipping().LoadShippingSetup();
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->windowTitle(), "Miscellaneous");
    EXPECT_EQ(job->jobType(), "MI");

    // A click returns the messages shown while it ran. An empty list means that the step passed
    // without a complaint or a question.
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    set(hdr(), "MBL_NO", QStringLiteral("TRUCK-77"));
    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    set(det(), "BL_NO", QStringLiteral("LAND-1"));
    set(det(), "INVOICE_TO", Customer);
    set(det(), "TRUCK_NO", QStringLiteral("DXB 4455"));
    set(det(), "DESC_GOODS", QStringLiteral("STEEL PIPES"));
    // The charge line is added while the new house is the current one, so it belongs to that
    // house. The header and the house must exist before it.
    ASSERT_TRUE(click(job->btnChargesAdd).isEmpty());
    set(chg(), "CHARGEKEY", 2);
    set(chg(), "VOL_WT_NO", 1);
    set(chg(), "BUYRATE", 300);
    set(chg(), "SELL_QTY", 1);
    set(chg(), "SELLRATE", 450);
    // Completes the charge line, so that Save finds it posted and not still being edited.
    chg().Post();
    const QStringList saved = click(job->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // Number and key are read after the save, since the rows are looked up in the database under
    // them.
    const QString jobNo = hdr().FieldByName("JOB_NO").AsString();
    const int jobKey = hdr().FieldByName("JOB_KEY").AsInteger();
    EXPECT_TRUE(jobNo.startsWith("MI")) << jobNo.toStdString();
    EXPECT_EQ(value("SELECT MBL_NO FROM S_MISCHDR WHERE JOB_KEY = ?", {jobKey}).toString(), "TRUCK-77");
    EXPECT_EQ(value("SELECT TRUCK_NO FROM S_MISCDET WHERE JOB_KEY = ?", {jobKey}).toString(), "DXB 4455");
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_MISCCHARGES WHERE JOB_KEY = ?", {jobKey}).toInt(), 1);

    // Invoiced from the house: the invoice screen opens filled and is saved.
    ASSERT_TRUE(click(job->btnGenerateInvoice).isEmpty());
    // The invoice is not a dialog but a page of the main window, and it has become the current
    // page.
    TS_InvBaseForm* invoice = session.main().CurrentPage()->findChild<TS_InvBaseForm*>();
    ASSERT_NE(invoice, nullptr);
    ClientDataSet& inv = dmShipping().cdsInvHdr;
    // Insert state shows that a new invoice was begun, not an existing one opened.
    ASSERT_EQ(inv.State(), DataSetState::Insert);
    EXPECT_EQ(inv.FieldByName("JOB_NO").AsString(), jobNo);
    // HOUSE_KEY carries the house's line number within the job. With JOB_NO it points back to the
    // house the invoice came from.
    EXPECT_EQ(inv.FieldByName("HOUSE_KEY").AsInteger(), det().FieldByName("SLNO").AsInteger());
    // The account invoiced is the booking party entered as INVOICE_TO of the house.
    EXPECT_EQ(inv.FieldByName("AC_CODE").AsString(), Customer);
    // The sales account and the line are entered by hand. One unit at 450 makes the same amount as
    // the selling side of the job's charge.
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
    // Closing must not ask anything, since the invoice was just saved.
    ASSERT_TRUE(session.runAsUserAction([invoice] { invoice->close(); }).isEmpty());
    // The job's list of invoices is fetched again on request, so the invoice saved on the other
    // page is counted only after this click.
    ASSERT_TRUE(click(job->btnRefreshInvoices).isEmpty());
    EXPECT_EQ(job->cdsInvoices.RecordCount(), 1);

    // The job card of the ticked house, printed to a file and read back.
    EXPECT_EQ(click(job->btnPrintJobCard), QStringList{"No B/L's Selected"});
    // Ticks the houses. Without a ticked one the print just above ended in a message.
    click(job->btnSelectAll);
    TdmShippingRpt& reports = dmShippingRpt();
    reports.DocumentDevice = QStringLiteral("PDF");
    // Emptied first, so that a name found afterwards can only come from this print.
    reports.LastFileName.clear();
    const QStringList printed = click(job->btnPrintJobCard);
    // Put back before the checks. The report module is shared, and a failing ASSERT leaves the
    // test at once, which would keep later prints on the PDF device.
    reports.DocumentDevice = QStringLiteral("Screen");
    ASSERT_TRUE(printed.isEmpty()) << printed.join('|').toStdString();
    ASSERT_FALSE(reports.LastFileName.isEmpty());
    // The "-" sends the text to standard output. With -layout, pdftotext pads columns with blanks,
    // so runs of them are reduced to one; otherwise "JOB CARD" or "STEEL PIPES" might not match.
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
    // An earlier job already holds master number "M-1", which the new job will try to use as well.
    exec("INSERT INTO S_MISCHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, MBL_NO) "
         "VALUES (30, 'MI/000030', 'MI', '2023-03-01', 'O', 'MI', 1, 'M-1')");
    exec("UPDATE S_SETUP SET UNIQUE_AWBNO = 'N'");
    dmShippingLkp().OpenLists();
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    job->window()->show();
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    auto* master = job->editorAs<QLineEdit>("MBL_NO");
    ASSERT_NE(master, nullptr);
    // Typed over into "Master #" and entered.
    const auto validate = [this, master](const QString& number) {
        // Sends real key events, so the editor's own input handling runs as it does for a user.
        // Selecting all first makes the number replace what is there. The key code may be 0
        // because the line edit inserts the event's text, and Return then enters the number.
        return session.runAsUserAction([master, number] {
            master->setFocus();
            master->selectAll();
            for (const QChar typed : number) {
                QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(typed));
                QApplication::sendEvent(master, &key);
            }
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(master, &enter);
        });
    };
    EXPECT_TRUE(validate("M-1").isEmpty()) << "without unique numbers any master number is taken";
    exec("UPDATE S_SETUP SET UNIQUE_AWBNO = 'Y'");
    // The check reads the setting from the opened lists, so the new 'Y' takes effect only once
    // they are opened again.
    dmShippingLkp().OpenLists();
    EXPECT_EQ(validate("M-1"), QStringList{"This Master# is already used!"});
    // A refused number is not left in the header: the field is null afterwards, not "M-1".
    EXPECT_TRUE(hdr().FieldByName("MBL_NO").IsNull());
    EXPECT_TRUE(validate("M-2").isEmpty());
    EXPECT_EQ(hdr().FieldByName("MBL_NO").AsString(), "M-2");

    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    auto* packages = job->editorAs<QPlainTextEdit>("MNO_OF_PACKAGES");
    auto* volumes = job->editorAs<QPlainTextEdit>("MMEASUREMENT");
    ASSERT_NE(packages, nullptr);
    ASSERT_NE(volumes, nullptr);
    // Each line is one quantity. A line that is no number adds nothing, so "10", "abc" and "5"
    // make 15.
    packages->setPlainText("10\nabc\n5");
    volumes->setPlainText("1.5\n2");
    EXPECT_DOUBLE_EQ(det().FieldByName("NO_PACKAGES").AsFloat(), 15);
    // 1.5 and 2 make 3.5, which is kept as text with three decimals.
    EXPECT_EQ(det().FieldByName("MEASUREMENT").AsString(), "3.500");
    EXPECT_TRUE(det().FieldByName("TOTAL_VOL").IsNull()) << "no other field follows the volume";
    // The new job was never saved, and Undo discards it.
    click(job->btnUndo);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(MiscJobsTest, OnlyOneMiscellaneousScreenIsOpenAtATime)
{
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    // Form 20500078 is another face of the miscellaneous screen, the one for "Land" jobs, and is
    // refused while 20500079 is open.
    const testkit::ProgramSession::Opened land = session.openForm("SP", 20500078);
    EXPECT_EQ(land.messages, QStringList{"Please close 'Miscellaneous' job screen and then open 'Land' job"});
    const testkit::ProgramSession::Opened again = session.openForm("SP", 20500079);
    EXPECT_TRUE(again.messages.isEmpty()) << again.messages.join('|').toStdString();
    // Asking for the form that is already open brings back the same object without a message; no
    // second one is made.
    EXPECT_EQ(again.screen, job);
}

TEST_F(MiscJobsTest, DeliveryIsOfferedOnlyWithTheMobileDeliveryModule)
{
    TS_MiscellaniousForm* job = openMisc();
    ASSERT_NE(job, nullptr);
    ASSERT_NE(job->MobileDelivery1, nullptr);
    // One screen goes through both settings. After 'Y' has shown the action, 'N' must hide it
    // again, so FormShow has to set it in both directions.
    for (const char* setting : {"Y", "N"}) {
        exec(QStringLiteral("UPDATE S_SETUP SET MOBILE_DELIVERY = '%1'").arg(QLatin1String(setting)));
        // FormShow sees the changed setting only after the lists are opened again.
        dmShippingLkp().OpenLists();
        job->FormShow();
        EXPECT_EQ(job->MobileDelivery1->isVisible(), QLatin1String(setting) == QLatin1String("Y")) << setting;
    }
}

TEST_F(MiscJobsTest, TheBookingPartyHandsTheFocusToTheShipperAndTheNotesToANewHouse)
{
    TS_MiscellaniousForm* job = openWithJobs();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    QWidget* party = job->pnlHouse->editor("INVOICE_TO");
    QWidget* notes = job->editorOf("FREIGHT_DESC");
    ASSERT_TRUE(party && notes);
    // Enter moves on from a single-line editor as Tab does; in a memo it starts a new line.
    const std::tuple<QWidget*, Qt::Key, QWidget*> moves[] = {{party, Qt::Key_Tab, job->btnShipper},
                                                             {party, Qt::Key_Return, job->btnShipper},
                                                             {notes, Qt::Key_Tab, job->btnAdd},
                                                             {notes, Qt::Key_Return, notes}};
    // Each move sets the focus itself, so none depends on where the one before it ended.
    for (const auto& [from, key, to] : moves) {
        from->setFocus();
        // Return carries "\r" as its text and Tab carries none. The event goes straight to the
        // editor, whose handling decides whether the focus moves.
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QApplication::sendEvent(from, &press);
        EXPECT_EQ(job->focusWidget(), to) << to->objectName().toStdString() << " " << key;
    }
    // The focus staying on the notes is not enough: the key must also have reached the memo as a
    // line break.
    EXPECT_TRUE(static_cast<QPlainTextEdit*>(notes)->toPlainText().contains('\n'));
    click(job->btnUndo);
}

TEST_F(MiscJobsTest, WithJobStatusTrackingTheMilestoneButtonReadsJobStatusAndOpensTheJobsStatus)
{
    TS_MiscellaniousForm* job = openWithJobs();
    ASSERT_NE(job, nullptr);
    // The key is not there yet, so the button has its ordinary text. It is inserted only now, to
    // show that an open screen picks it up.
    EXPECT_EQ(job->btnMilestone->text(), "Milestone");
    exec("INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (90, 'JOB_STATUS_TRACKING', 'Y')");
    // The key was added after the screen had opened, so the screen is shown and the job loaded
    // again before the button is read.
    job->FormShow();
    job->LoadJob(QStringLiteral("MI/000030"));
    EXPECT_EQ(job->btnMilestone->text(), "Job Status");
    EXPECT_TRUE(job->btnMilestone->isVisible() && job->btnMilestone->isEnabled());
    // Set inside the handler, so a click that opens no dialog is noticed here and not only through
    // the missing row.
    bool shown = false;
    session.answers().handleModal([&shown](QDialog& dialog) {
        auto& status = dynamic_cast<TS_JobExtForm&>(dialog);
        shown = true;
        status.fdqJobExt.FieldByName("INVOICE_NO").SetValue(QStringLiteral("CI-30"));
        status.btnSave->click();
    });
    // The list is compared as a whole: the dialog accounts for its single entry, and saving adds
    // no message of its own.
    EXPECT_EQ(click(job->btnMilestone), QStringList{"Job Status"});
    EXPECT_TRUE(shown);
    // The status rows of different kinds of job share one table, so the job type belongs to the
    // lookup as much as the key.
    EXPECT_EQ(value("SELECT INVOICE_NO FROM S_JOBEXT WHERE JOB_KEY = 30 AND JOB_TYPE = 'MI'").toString(), "CI-30");
}

TEST_F(MiscJobsTest, HouseGuardsTheFirstHousesBookingPartyAndTheEndsOfTheYear)
{
    TS_MiscellaniousForm* job = openWithJobs();
    ASSERT_NE(job, nullptr);
    // A house with a line a purchase covers stays, though nothing was invoiced for it.
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    // Moves to "LAND-2", whose charge line is allocated to voucher 77. Deleting acts on the
    // current house.
    det().Last();
    ASSERT_EQ(det().FieldByName("BL_NO").AsString(), "LAND-2");
    EXPECT_EQ(click(job->btnDel), QStringList{"Cannot delete! This Job is already posted"});
    EXPECT_EQ(det().RecordCount(), 2);

    // Only the first house must name its booking party.
    exec("UPDATE S_SETUP SET BOOKINGPARTY_MANDATORY = 'Y'");
    dmShippingLkp().OpenLists();
    set(det(), "TRUCK_NO", QStringLiteral("DXB 1"));
    // "LAND-2" is the house being changed and names no booking party, but the save passes because
    // "LAND-1" has one.
    const QStringList saved = click(job->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    EXPECT_EQ(value("SELECT TRUCK_NO FROM S_MISCDET WHERE JOB_KEY = 30 AND SLNO = 2").toString(), "DXB 1");

    // Reads the header afresh at each call, so it gives the job shown after the latest move.
    const auto shown = [this] { return hdr().FieldByName("JOB_NO").AsString(); };
    // "MI/000030" is the first job of the year, so there is nothing to move back to. At either end
    // the screen keeps its job and does not go blank or wrap round.
    click(job->btnPrior);
    EXPECT_EQ(shown(), "MI/000030") << "Prior on the first job of the year stays";
    click(job->btnNext);
    EXPECT_EQ(shown(), "MI/000031");
    click(job->btnNext);
    EXPECT_EQ(shown(), "MI/000031") << "Next on the last job stays";

    // A closed job is not edited.
    exec("UPDATE S_MISCHDR SET JOB_STATUS = 'C' WHERE JOB_KEY = 31");
    // The status was changed directly in the table. The job is loaded again so that the screen
    // holds 'C' when Edit checks it.
    job->LoadJob(QStringLiteral("MI/000031"));
    EXPECT_EQ(click(job->btnEdit), QStringList{"Cannot make changes in closed jobs."});
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(MiscJobsTest, TheCustomersRateOfALineOnTheHouseSetsItsUnitsAndRatesOnly)
{
    // The charge's text and the rate's account differ on purpose from the line's "OWN TEXT" and
    // 12030002, so an overwritten field would show.
    exec("UPDATE S_CHARGE SET MITAG = 'Y', NARRATION = 'RATE TEXT' WHERE CHARGEKEY = 2");
    exec("UPDATE S_CHARGE SET MITAG = 'N' WHERE CHARGEKEY = 3");
    // Both charges get a rate for the customer, so MITAG alone decides which one is offered: 2 is,
    // 3 is not.
    for (int charge : {2, 3})
        exec("INSERT INTO S_CUSTRATE (CHARGEKEY, ORIGIN_PORTKEY, DEST_PORTKEY, COMMKEY, AC_CODE, BUYAMOUNT, SELLAMOUNT, "
             "SAC_CODE) VALUES (?, 0, 0, 0, ?, 40, 90, '12030003')",
             {charge, Customer});
    TS_MiscellaniousForm* job = openWithJobs();
    ASSERT_NE(job, nullptr);
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    int offered = 0;
    // Runs while the search dialog is open. It notes the number of rows offered, makes the first
    // the current one and confirms it with OK.
    session.answers().handleModal([&offered](QDialog& dialog) {
        ui::DataGrid& grid = *static_cast<TSearchExForm&>(dialog).cxgrdSearch;
        offered = grid.shownRowCount();
        grid.view()->selectionModel()->setCurrentIndex(grid.gridModel()->index(0, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        static_cast<TSearchExForm&>(dialog).btnOk->click();
    });
    click(job->btnCustomerRate);
    EXPECT_EQ(offered, 1) << "only charges offered for miscellaneous jobs";
    // Charge 2 is already on the house, so its line is updated and no second one is added.
    ASSERT_EQ(chg().RecordCount(), 1);
    // The rates go from 5 to 40 and from 6 to 90.
    EXPECT_DOUBLE_EQ(chg().FieldByName("BUYRATE").AsFloat(), 40);
    EXPECT_DOUBLE_EQ(chg().FieldByName("SELLRATE").AsFloat(), 90);
    // The line was inserted without units, so both are filled in when the rate is taken.
    EXPECT_EQ(chg().FieldByName("BUY_UOM_CODE").AsString(), "Nos");
    EXPECT_EQ(chg().FieldByName("SELL_UOM_CODE").AsString(), "Nos");
    // The line's own text and creditor stay, although "RATE TEXT" and 12030003 were available.
    EXPECT_EQ(chg().FieldByName("NARRATION1").AsString(), "OWN TEXT");
    EXPECT_EQ(chg().FieldByName("CR_AC_CODE").AsString(), "12030002");
    click(job->btnUndo);
}

TEST_F(MiscJobsTest, TheChargesPageShowsTheLineNarrationTheHousesDocumentsAndTheJobCurrency)
{
    TS_MiscellaniousForm* job = openWithJobs();
    ASSERT_NE(job, nullptr);
    // Found by its object name. It shows the line's NARRATION, and outside of editing it is
    // read-only.
    auto* narration = job->findChild<QPlainTextEdit*>("edNARRATION");
    ASSERT_NE(narration, nullptr);
    EXPECT_EQ(narration->toPlainText(), "LINE NOTE");
    EXPECT_TRUE(narration->isReadOnly());

    // Finds a column by its field and gives its header. A missing column gives an empty text, so
    // the comparison fails plainly and no invalid column is read.
    const auto caption = [](const ui::DataGrid& grid, const char* field) {
        const int column = grid.columnOf(QLatin1String(field));
        return column < 0 ? QString() : grid.gridModel()->headerData(column, Qt::Horizontal).toString();
    };
    EXPECT_EQ(caption(*job->grdInvoices, "VOUCHER_NO"), "Inv#");
    EXPECT_EQ(caption(*job->grdInvoices, "EXCH_RATE"), "Exch. Rate");

    const QString base = "(" + dmAccounts().AC_BaseCurrency() + ")";
    // Needed for the checks below: if the base currency were AED too, the change of caption could
    // not be seen.
    ASSERT_NE(base, "(AED)");
    // The job is in AED, yet after loading the caption still names the base currency.
    EXPECT_EQ(caption(*job->grdCharges, "BAMOUNT"), base);
    ASSERT_TRUE(click(job->btnEdit).isEmpty());
    narration->setFocus();
    narration->setPlainText("LINE NOTE, TYPED");
    auto* dept = qobject_cast<QComboBox*>(job->editorOf("DEPTCODE"));
    ASSERT_NE(dept, nullptr);
    ASSERT_GT(dept->count(), 0);
    // Qt sends activated for a user's choice, even of the entry already selected, but not when the
    // index is set by code. It is therefore emitted by hand, without changing the department.
    session.runAsUserAction([dept] { emit dept->activated(dept->currentIndex()); });
    EXPECT_EQ(caption(*job->grdCharges, "BAMOUNT"), "(AED)");
    EXPECT_EQ(caption(*job->grdCharges, "SAMOUNT"), "(AED)");
    // Only the buying and selling amounts turn to the job's currency; profit stays in the base
    // currency.
    EXPECT_EQ(caption(*job->grdCharges, "profit"), base);
    const QStringList saved = click(job->btnSave);
    ASSERT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    // The text typed into the memo reaches the charge line of the first house through Save alone,
    // without an explicit Post.
    EXPECT_EQ(value("SELECT NARRATION FROM S_MISCCHARGES WHERE JOB_KEY = 30 AND SLNO = 1").toString(), "LINE NOTE, TYPED");
    EXPECT_EQ(caption(*job->grdCharges, "BAMOUNT"), "(AED)") << "the reloaded job keeps the caption";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}
