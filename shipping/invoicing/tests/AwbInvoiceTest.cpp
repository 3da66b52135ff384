// Air waybill invoices in the program's main window on a scratch company: a new invoice saved
// through the screen posts one sales voucher at the invoice's rate with the last line's narration
// and logs the save; the stock numbers its lines name are issued by the save alone, and those the
// saved lines no longer name are freed by it; a cancel marks invoice and voucher cancelled, and is refused in a closed period.
// The searches fill job, party, stock number and airport; the amounts follow the currency, picked
// from the currency list; Print prints the invoice through the shipping report module.
#include "app/base/SearchEx.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridModel.h"
#include "shipping/core/S_DataModule.h"
#include "platform/report/ReportSettings.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/invoicing/S_AWBInv.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/reports/VoucherPrintModule.h"
#include "OtherWorkstation.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// The same code stands as a literal in the PARTYMAS row that withStock inserts, so the two must
// change together.
const QString Party = QStringLiteral("12010099");

// Rows added to the scratch company: a party, three free stock numbers, one airport and four jobs.
// The searches are checked against exactly these, so another row here can change what they offer.
testkit::ProgramOptions withStock()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('12010099', 'GULF TRADERS', '1201')");
        int slKey = 0;
        // PRINTED 'F' marks a number as free. The keys run 1, 2, 3 because slKey is raised before
        // it is used.
        for (const char* number : {"MAWB", "123-1", "123-9"})
            platform::db::execute(db, "INSERT INTO S_AWBSTDET (MAWBNO, SLKEY, ASTKEY, PRINTED) VALUES (?, ?, 1, 'F')",
                                  {QString::fromLatin1(number), ++slKey});
        platform::db::execute(db, "INSERT INTO S_AIRPORT (PORTKEY, PORTCODE, PORTNAME) VALUES (1, 'LHR', 'LONDON HEATHROW')");
        // Air export jobs open, closed and of the next year, and an air import job.
        for (const char* job : {"1, 'AE/000001', 'AE', 'O', 1, '2023-02-01'", "2, 'AE/000002', 'AE', 'C', 1, '2023-02-02'",
                                "3, 'AE/000003', 'AE', 'O', 2, '2024-02-03'", "4, 'AI/000004', 'AI', 'O', 1, '2023-02-04'"})
            platform::db::execute(db, QStringLiteral("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_STATUS, FIN_YR_CODE, "
                                                     "JOB_DATE) VALUES (%1)")
                                          .arg(QLatin1String(job)));
    };
    return options;
}

// Each test gets its own session and company, so voucher numbers and stock states do not carry
// over from one test to the next.
class AwbInvoiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp keeps the test body from running, so the tests can use screen
        // without checking it.
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("SP", TdmAWBInvoices::FormNo, "Airwaybill Invoice");
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_AWBInvForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // These are the data sets of the open screen, so a value set here stands in for one typed into
    // the form.
    ClientDataSet& hdr() { return screen->invoices.cdsAWBInvHdr; }
    ClientDataSet& det() { return screen->invoices.cdsAWBInvDet; }
    // The header must already be in entry, as the Add button opens the line that the values go
    // into. The final Post keeps the line in the entry; the stock number stays free until the
    // invoice is saved.
    void addLine(const QString& mawbNo, const QString& port, double weight, double rate, double bas)
    {
        click(screen->cxbtnAdd);
        det().FieldByName("MAWB_NO").SetValue(mawbNo);
        det().FieldByName("DEST_PORTCODE").SetValue(port);
        det().FieldByName("WEIGHT").SetValue(weight);
        det().FieldByName("RATE").SetValue(rate);
        det().FieldByName("BAS").SetValue(bas);
        det().Post();
    }
    // "T" is issued and "F" is free. A number that is not in the stock gives an empty string,
    // which equals neither.
    QString printed(const QString& mawbNo)
    {
        return value("SELECT PRINTED FROM S_AWBSTDET WHERE MAWBNO = ?", {mawbNo}).toString();
    }
    // A new invoice of the party at 3.5 with lines of 100 and 50, saved.
    QStringList saveInvoice()
    {
        EXPECT_TRUE(click(screen->btnNew).isEmpty());
        hdr().FieldByName("AC_CODE").SetValue(Party);
        hdr().FieldByName("CURR_CODE").SetValue(QStringLiteral("USD"));
        hdr().FieldByName("EXCH_RATE").SetValue(3.5);
        hdr().FieldByName("JOB_NO").SetValue(QStringLiteral("AE/000001"));
        addLine("123-1", "LHR", 10, 10, 0);
        // The first line is 10 * 10 = 100 and this one is 50 of BAS alone, 150 together. DEST is
        // not in the airport table, and the save is expected to succeed all the same.
        addLine("MAWB", "DEST", 0, 0, 50);
        // The messages shown by the save are returned, so an empty list means that it went through
        // silently.
        return click(screen->btnSave);
    }

    testkit::ProgramSession session{withStock()};
    TS_AWBInvForm* screen = nullptr;
};

TEST_F(AwbInvoiceTest, ASavedInvoicePostsOneSalesVoucherAtItsRate)
{
    const QStringList shown = saveInvoice();
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const int voucherNo = hdr().FieldByName("VOUCHER_NO").AsInteger();
    ASSERT_GT(voucherNo, 0);
    // The invoice keeps its own currency, 150, while the voucher header below holds the base
    // amount, 150 * 3.5 = 525.
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM S_AWBINVHDR WHERE VOUCHER_NO = ?", {voucherNo}).toDouble(), 150);
    EXPECT_EQ(value("SELECT AC_CODE || '|' || DR_CR || '|' || MODULECODE FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?",
                    {voucherNo}).toString(),
              Party + "|D|S");
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {voucherNo}).toDouble(), 525);
    // The voucher number stands on the header alone, so the line is reached by a join on the
    // transaction key.
    const QString lineOf = "FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                           "WHERE H.TRAN_CODE = 1 AND H.VOUCHER_NO = ?";
    // The two invoice lines are posted as a single voucher line for the whole 150.
    EXPECT_EQ(value("SELECT COUNT(*) " + lineOf, {voucherNo}).toInt(), 1);
    EXPECT_DOUBLE_EQ(value("SELECT D.FC_AMOUNT " + lineOf, {voucherNo}).toDouble(), 150);
    EXPECT_DOUBLE_EQ(value("SELECT D.AMOUNT " + lineOf, {voucherNo}).toDouble(), 525);
    EXPECT_EQ(value("SELECT D.NARRATION " + lineOf, {voucherNo}).toString(), "MAWB DEST @ 50");
    // The line is a credit because the header debits the party.
    EXPECT_EQ(value("SELECT D.AC_CODE || D.DR_CR " + lineOf, {voucherNo}).toString(), "41010002C");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {voucherNo}).toInt(), 1);
    EXPECT_EQ(printed("123-1"), "T");
    EXPECT_EQ(printed("MAWB"), "T");
    const std::vector<int> order = screen->cxgrdAWBinvDet->shownColumns();
    ASSERT_GE(order.size(), 2u);
    EXPECT_EQ(order[0], screen->cxgrdAWBinvDet->columnOf("MAWB_NO")) << "the line columns keep their order over the reopening";
    EXPECT_EQ(order[1], screen->cxgrdAWBinvDet->columnOf("DEST_PORTCODE"));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    // Saved again after an edit: the voucher is posted afresh in place.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    // The last line is the one of 50. Raised to 60 it makes the invoice 160, and 160 * 3.5 = 560.
    det().Last();
    det().Edit();
    det().FieldByName("BAS").SetValue(60.0);
    det().Post();
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {voucherNo}).toDouble(), 560);
    // Counts every sales voucher in the company, so a second voucher posted by the edit would show
    // here.
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 1").toInt(), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbInvoiceTest, AnAwkwardRateGivesTheLineTheBaseAmountTheLedgerTakes)
{
    // 62.71 dollars at 3.6725 are 230.302475: 230.302, not 230.303 by way of four decimals.
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    hdr().FieldByName("AC_CODE").SetValue(Party);
    hdr().FieldByName("CURR_CODE").SetValue(QStringLiteral("USD"));
    hdr().FieldByName("EXCH_RATE").SetValue(3.6725);
    // Rounding first to four decimals gives 230.3025, which then rounds up to 230.303. Rounding
    // once to three gives 230.302.
    addLine("123-1", "LHR", 1, 62.71, 0);
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int voucherNo = hdr().FieldByName("VOUCHER_NO").AsInteger();
    // LIST joins the amounts of all the voucher's lines, so an unexpected second line would show
    // up in the text and fail the comparison.
    EXPECT_EQ(value("SELECT LIST(CAST(D.AMOUNT AS NUMERIC(18, 3)), '|') FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE "
                    "AND H.TRAN_NO = D.TRAN_NO WHERE H.TRAN_CODE = 1 AND H.VOUCHER_NO = ?", {voucherNo}).toString(),
              "230.302");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbInvoiceTest, OnlyASaveIssuesOrFreesStockNumbers)
{
    // An entry undone leaves its number free.
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    hdr().FieldByName("AC_CODE").SetValue(Party);
    addLine("123-9", "LHR", 1, 1, 0);
    EXPECT_EQ(printed("123-9"), "F");
    click(screen->btnUndo);
    EXPECT_EQ(printed("123-9"), "F");

    // A line deleted and a number changed before the save: only what the saved lines name is issued.
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    hdr().FieldByName("AC_CODE").SetValue(Party);
    addLine("123-9", "LHR", 1, 1, 0);
    addLine("MAWB", "LHR", 1, 2, 0);
    // The first line, 123-9, is deleted and the remaining MAWB line is renamed to 123-1. Neither
    // of the numbers first entered may be issued by the save.
    det().First();
    // The answer is queued before the click, because the deletion asks for confirmation while the
    // click is still running.
    session.answers().answer(ui::MsgButton::Yes);
    click(screen->cxbtnDel);
    det().Last();
    det().Edit();
    det().FieldByName("MAWB_NO").SetValue(QStringLiteral("123-1"));
    det().Post();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    const int key = hdr().FieldByName("AWB_INV_KEY").AsInteger();
    EXPECT_EQ(printed("123-9"), "F");
    EXPECT_EQ(printed("MAWB"), "F");
    EXPECT_EQ(printed("123-1"), "T");

    // The saved invoice edited: its number changed, then its line deleted, each saved.
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    // One save has to do both halves of the change: free 123-1, which the stored line named, and
    // issue 123-9.
    det().First();
    det().Edit();
    det().FieldByName("MAWB_NO").SetValue(QStringLiteral("123-9"));
    det().Post();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(printed("123-1"), "F");
    EXPECT_EQ(printed("123-9"), "T");
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    // The new line is added before the old one goes, so the invoice still has a line when it is
    // saved.
    addLine("MAWB", "LHR", 1, 2, 0);
    det().First();
    session.answers().answer(ui::MsgButton::Yes);
    click(screen->cxbtnDel);
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(printed("123-9"), "F");
    EXPECT_EQ(printed("MAWB"), "T");
    // The deleted line must have left the table too, not merely have given up its number.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBINVDET WHERE AWB_INV_KEY = ?", {key}).toInt(), 1);

    // A number a job holds stays issued when an invoice lets it go.
    platform::db::execute(session.database(), "UPDATE S_AWBSTDET SET JOB_NO = 'AE/000001' WHERE MAWBNO = 'MAWB'");
    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    det().Edit();
    det().FieldByName("MAWB_NO").SetValue(QStringLiteral("123-1"));
    det().Post();
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(printed("MAWB"), "T");
    EXPECT_EQ(printed("123-1"), "T");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbInvoiceTest, AFailedSaveLeavesTheStockAsItWas)
{
    // The exception has to exist before the trigger that raises it. The trigger makes the insert
    // of the invoice header fail, which gives a save that breaks off inside the database.
    platform::db::execute(session.database(), "CREATE EXCEPTION E_NO_INVOICE 'This invoice is not taken'");
    platform::db::execute(session.database(), "CREATE TRIGGER T_NO_INVOICE FOR S_AWBINVHDR BEFORE INSERT AS BEGIN "
                                              "EXCEPTION E_NO_INVOICE; END");
    const QStringList shown = saveInvoice();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].contains("This invoice is not taken")) << shown[0].toStdString();
    // Neither the stock numbers nor a voucher may remain from the failed save.
    EXPECT_EQ(printed("123-1"), "F");
    EXPECT_EQ(printed("MAWB"), "F");
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    EXPECT_EQ(det().RecordCount(), 2) << "the entry stays on screen";
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "and can be saved again";

    // Saved once the database takes it.
    platform::db::execute(session.database(), "DROP TRIGGER T_NO_INVOICE");
    EXPECT_TRUE(click(screen->btnSave).isEmpty());
    EXPECT_EQ(printed("123-1"), "T");
    EXPECT_EQ(printed("MAWB"), "T");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbInvoiceTest, ANumberAnotherWorkstationIssuesMeanwhileRefusesTheSave)
{
    // The other workstation issues the number in its own transaction and commits a moment after
    // this save has begun.
    OtherWorkstation other(session.database(), "UPDATE S_AWBSTDET SET PRINTED = 'T' WHERE MAWBNO = '123-1'",
                           std::chrono::milliseconds(1500));
    const QStringList shown = saveInvoice();
    // Waits for the other side's result. If its update had failed there would have been no
    // conflict, and the checks below would prove nothing.
    const QString otherError = other.finish();
    ASSERT_TRUE(otherError.isEmpty()) << otherError.toStdString();
    ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_TRUE(shown[0].startsWith("Error: ") && shown[0].contains("S_AWBSTDET")) << shown[0].toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM TRANHEAD").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AWBINVHDR").toInt(), 0);
    // MAWB is the number to look at, since 123-1 has been issued by the other workstation in any
    // case.
    EXPECT_EQ(printed("MAWB"), "F") << "nothing of the refused save stays";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbInvoiceTest, CancelMarksInvoiceAndVoucherAndIsRefusedInAClosedPeriod)
{
    ASSERT_TRUE(saveInvoice().isEmpty());
    const int voucherNo = hdr().FieldByName("VOUCHER_NO").AsInteger();
    // Closed after the save, because the invoice itself has to be posted in an open period first.
    platform::db::execute(session.database(), "UPDATE PERIODS SET CLOSED = 1 WHERE FIN_YR_CODE = 1");
    session.answers().answer(ui::MsgButton::Yes);
    QStringList shown = click(screen->btnCancel);
    // Two messages are expected, the confirmation and then the error. The cancel that succeeds
    // further down shows the confirmation alone.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].startsWith("Error: ")) << shown[1].toStdString();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {voucherNo}).toString(), "A");

    platform::db::execute(session.database(), "UPDATE PERIODS SET CLOSED = 0 WHERE FIN_YR_CODE = 1");
    session.answers().answer(ui::MsgButton::Yes);
    shown = click(screen->btnCancel);
    EXPECT_EQ(shown.size(), 1) << shown.join('|').toStdString();
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM TRANHEAD WHERE TRAN_CODE = 1 AND VOUCHER_NO = ?", {voucherNo}).toString(), "C");
    // Invoice and voucher carry their own status, so both are checked.
    EXPECT_EQ(value("SELECT TRAN_STATUS FROM S_AWBINVHDR WHERE VOUCHER_NO = ?", {voucherNo}).toString(), "C");
    EXPECT_TRUE(screen->cxlblCancel->isVisibleTo(screen));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// The search window's rows by one column; the row holding pick is made current and OK pressed.
QStringList answerSearch(QDialog& dialog, const QString& field, const QString& pick)
{
    auto& search = static_cast<TSearchExForm&>(dialog);
    ui::DataGrid& grid = *search.cxgrdSearch;
    QStringList values;
    // The loop does not stop at the match, since the caller also compares the full list of rows
    // offered. Values are trimmed because codes can come padded.
    for (int r = 0; r < grid.shownRowCount(); ++r) {
        const QModelIndex cell = grid.gridModel()->index(r, grid.columnOf(field));
        values << cell.data().toString().trimmed();
        if (values.back() == pick)
            grid.view()->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    search.btnOk->click();
    return values;
}

TEST_F(AwbInvoiceTest, TheSearchesFillJobPartyStockNumberAndAirport)
{
    QStringList offered;
    // field and pick are captured by value, because the handler runs later, when the search opens.
    // offered is captured by reference, so it holds the rows of the latest search.
    const auto answering = [this, &offered](const char* field, const char* pick) {
        session.answers().handleModal([&offered, field, pick](QDialog& dialog) {
            offered = answerSearch(dialog, QLatin1String(field), QLatin1String(pick));
        });
    };
    ASSERT_TRUE(click(screen->btnNew).isEmpty());

    struct JobCase
    {
        int showClosed;
        QStringList jobs;
    };
    // With 0 only the open job of the first year is offered. With 1 the closed job and the one of
    // the next year join it. The air import job must not appear in either case.
    for (const JobCase& c : {JobCase{0, {"AE/000001"}}, JobCase{1, {"AE/000001", "AE/000002", "AE/000003"}}}) {
        SCOPED_TRACE(c.showClosed);
        platform::db::execute(session.database(), "UPDATE S_SETUP SET SHOW_CLOSEDJOB = ?", {c.showClosed});
        // The setting was changed directly in the table, so the program has to read it again
        // before the search.
        dmShipping().LoadShippingSetup();
        answering("JOB_NO", "AE/000001");
        const QStringList shown = click(screen->btnSearchJob);
        EXPECT_EQ(shown, QStringList{"Search "}) << shown.join('|').toStdString();
        EXPECT_EQ(offered, c.jobs);
        EXPECT_EQ(hdr().FieldByName("JOB_NO").AsString(), "AE/000001");
        // The date comes from the job's own row, which shows that the search fills more than the
        // number.
        EXPECT_EQ(hdr().FieldByName("JOB_DATE").AsDateTime().date(), QDate(2023, 2, 1));
    }

    answering("AC_CODE", "12010099");
    // The edit's button handler is called directly, still as a user action, so that its dialog is
    // answered and its messages are collected.
    session.runAsUserAction([this] { screen->cxDBButtonEdit1PropertiesButtonClick(); });
    // Only the presence of the party is checked, as the search may list other accounts as well.
    EXPECT_TRUE(offered.contains(Party));
    EXPECT_EQ(hdr().FieldByName("AC_CODE").AsString(), Party);
    EXPECT_EQ(hdr().FieldByName("AC_NAME").AsString().trimmed(), "GULF TRADERS");

    // Enter in the stock-number cell opens its search: only free numbers are offered.
    platform::db::execute(session.database(), "UPDATE S_AWBSTDET SET PRINTED = 'T' WHERE MAWBNO = 'MAWB'");
    click(screen->cxbtnAdd);
    answering("MAWBNO", "123-9");
    QTableView* view = screen->cxgrdAWBinvDet->view();
    // The key acts on the current cell, so the stock number cell of the new line is made current
    // first.
    view->setCurrentIndex(screen->cxgrdAWBinvDet->gridModel()->index(0, screen->cxgrdAWBinvDet->columnOf("MAWB_NO")));
    session.runAsUserAction([view] {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // sendEvent delivers the event at once and does not take ownership, so an event on the
        // stack will do. The search has been answered by the time it returns.
        QApplication::sendEvent(view, &press);
    });
    EXPECT_EQ(offered, QStringList({"123-1", "123-9"}));
    EXPECT_EQ(det().FieldByName("MAWB_NO").AsString(), "123-9");

    answering("PORTCODE", "LHR");
    session.runAsUserAction([this] { screen->DEST_PORTCODEButtonClick(); });
    EXPECT_EQ(det().FieldByName("DEST_PORTCODE").AsString(), "LHR");
    det().Post();
    // The line names the number and is posted, yet no save has run.
    EXPECT_EQ(printed("123-9"), "F") << "issued by the save only";
    click(screen->btnUndo);
}

TEST_F(AwbInvoiceTest, AmountsShowTheDecimalsOfTheInvoiceCurrencyAndSearchOpensAnInvoice)
{
    ASSERT_TRUE(saveInvoice().isEmpty());
    const int saved = hdr().FieldByName("AWB_INV_KEY").AsInteger();
    // USD shows two decimals, while BHD below shows three. The format must follow the currency as
    // soon as it is set, before any save.
    EXPECT_EQ(det().FieldByName("TOTAL").DisplayFormat(), "0.00");
    ASSERT_TRUE(click(screen->btnNew).isEmpty());
    hdr().FieldByName("CURR_CODE").SetValue(QStringLiteral("BHD"));
    for (const char* amount : {"FREIGHT", "BAS", "AGENCY", "TOTAL"})
        EXPECT_EQ(det().FieldByName(amount).DisplayFormat(), "0.000") << amount;
    EXPECT_EQ(hdr().FieldByName("AMOUNT").DisplayFormat(), "0.000");
    click(screen->btnUndo);

    // Opens key 0 in place of the saved invoice, so that what the checks below find was brought in
    // by the search.
    screen->invoices.OpenAWBInvoice(0);
    // Picks voucher number 1, the number of the one invoice saved in this fresh company.
    session.answers().handleModal([](QDialog& dialog) { answerSearch(dialog, "VOUCHER_NO", "1"); });
    EXPECT_EQ(click(screen->btnSearch), QStringList{"Search "});
    EXPECT_EQ(hdr().FieldByName("AWB_INV_KEY").AsInteger(), saved);
    // The format must return to two decimals with the USD invoice, after the three that BHD had
    // set.
    EXPECT_EQ(det().FieldByName("TOTAL").DisplayFormat(), "0.00");
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(AwbInvoiceTest, TheCurrencyIsPickedFromTheListAndPrintWritesTheInvoice)
{
    EXPECT_NE(qobject_cast<ui::DbLookupCombo*>(screen->header->editor("CURR_CODE")), nullptr) << "a drop-down of the currencies";
    // Fails only when the button is enabled while no invoice is loaded.
    EXPECT_FALSE(screen->btnPrint->isEnabled() && hdr().IsEmpty()) << "nothing to print without an invoice";
    ASSERT_TRUE(saveInvoice().isEmpty());
    const int voucherNo = hdr().FieldByName("VOUCHER_NO").AsInteger();
    ASSERT_TRUE(screen->btnPrint->isEnabled());

    // The accessor is typed for a more general module, so the cast tells whether the program has
    // put the voucher printing in place.
    auto* module = dynamic_cast<TShippingVoucherPrint*>(&dmShippingRpt());
    ASSERT_NE(module, nullptr) << "the program installs the shipping voucher printing";
    // Printing to PDF leaves a file whose text can be checked.
    module->RptAWBInvVch.device = report::devices::Pdf;
    const QStringList shown = click(screen->btnPrint);
    // Set back before the first assertion that could leave the test, because the module belongs to
    // the program and not to this screen.
    module->RptAWBInvVch.device = report::devices::Screen;
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    const QString file = module->RptAWBInvVch.fileName;
    ASSERT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    // The text is taken from the finished PDF, so party, stock number and voucher number are
    // checked as printed.
    const QString text = testkit::runTool("pdftotext", {"-layout", file, "-"}).out;
    for (const QString& expected : {QStringLiteral("GULF TRADERS"), QStringLiteral("123-1"), QString::number(voucherNo)})
        EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

    click(screen->btnEdit);
    EXPECT_FALSE(screen->btnPrint->isEnabled()) << "not while the invoice is being edited";
    // Ends the edit, so the test does not leave the screen with an open entry.
    click(screen->btnUndo);
}

} // namespace
