// Quotations in the program's main window on a scratch company: the line amounts and defaults,
// the numbering of the year, the save, the print, the clone, and the job made from a quotation in
// one transaction, opened through the shipping menu's dispatcher.
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/invoicing/S_VchPrnDlg.h"
#include "shipping/invoicing/ShippingVoucherReports.h"
#include "shipping/jobs/S_Quote.h"
#include "shipping/jobs/S_SeaImport.h"
#include "testkit/LedgerCheck.h"
#include "testkit/PdfTools.h"
#include "testkit/ProgramSession.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <gtest/gtest.h>

// Googletest finds this printer by argument-dependent lookup in the namespace of QString, the
// global one, so it must stand outside the unnamed namespace below. With it a failed comparison
// shows readable text in quotes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using platform::db::ClientDataSet;
using platform::db::Field;

// The keys and amounts are fixed because the tests name them: charge 901 costs 12.5 with 5 % tax,
// charge 902 costs 40 without tax. Key 9001 is a port in S_PORT and also a customer in
// S_SHIPCUSTOMER, so an expected 9001 has to be read by the column it is compared with.
testkit::ProgramOptions quoteRows()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The statements run in this order, so the tax rows exist before the charges that name
        // them. The last one copies the job types of year 1 to year 3 with the counter at 0: the
        // tests read the counters of year 1, while the year 3 rows decide what the list shows.
        for (const char* sql : {
                 "INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC) VALUES ('Q5', 'QUOTE TAX', 5)",
                 "INSERT INTO TAX (TAX_CODE, TAX_NAME, TAX_PERC) VALUES ('Q0', 'NO TAX', 0)",
                 "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, NARRATION, SELLAMOUNT, TAX_CODE) "
                 "VALUES (901, 'QUOTE FREIGHT', 'Ocean freight', 12.5, 'Q5')",
                 "INSERT INTO S_CHARGE (CHARGEKEY, CHARGENAME, NARRATION, SELLAMOUNT, TAX_CODE) "
                 "VALUES (902, 'QUOTE HANDLING', 'Handling', 40, 'Q0')",
                 "INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE) VALUES (9001, 'JEBEL ALI QT', 'XQJEA')",
                 "INSERT INTO S_PORT (PORTKEY, PORTNAME, PORTCODE) VALUES (9002, 'HAMBURG QT', 'XQHAM')",
                 "INSERT INTO S_AIRPORT (PORTKEY, PORTNAME, PORTCODE) VALUES (9101, 'DUBAI QT', 'XQDXB')",
                 "INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, ADDRESS1) VALUES (9001, 'ACME TRADING LLC', 'PO BOX 1')",
                 "INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, ADDRESS1) VALUES (9002, 'NORD SHIPPERS', 'HAFEN 2')",
                 // The list shows the job types the latest year still has.
                 "INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, JOB_DESC, DEPTCODE, FORMNO) "
                 "SELECT 3, JOB_TYPE, 0, PREFIX, JOB_DESC, DEPTCODE, FORMNO FROM S_JOBNO WHERE FIN_YR_CODE = 1",
             })
            platform::db::execute(db, QLatin1String(sql));
    };
    return options;
}

// Googletest builds a new fixture for each test, so each has its own session. Some helpers work
// through the screen and others go round it to the tables, so a test can compare what is shown
// with what was written.
class QuoteTest : public ::testing::Test
{
protected:
    // A fatal assertion here keeps googletest from running the test body, so the tests can use the
    // screen pointer without checking it for null. A message shown while the screen opens is
    // reported but does not stop the test.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        // Shown as on a desktop, so that the screen's show handler runs when it opens.
        session.main().resize(1280, 800);
        session.main().show();
        const testkit::ProgramSession::Opened opened = session.openForm("SP", TQuoteData::FormNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        screen = qobject_cast<TS_QuoteForm*>(opened.screen);
        ASSERT_NE(screen, nullptr);
    }
    // The captions are program-wide variables that outlast the fixture. A sea import caption left
    // filled would make the next test's job screen stay closed. TearDown also runs after a failed
    // SetUp, so it must not touch the screen pointer.
    void TearDown() override
    {
        gvSP_SeaImpCaption.clear();
        gvSP_MiscCaption.clear();
    }
    // Returns the messages shown while the click was handled. An empty list does not prove that
    // something happened, since QPushButton::click does nothing on a disabled button, so the tests
    // check the effect separately.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    // Reads the tables and not the screen's datasets, so an expectation tells what was written. An
    // SQL null becomes 0 through toInt; where the difference matters the tests ask isNull.
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    void exec(const QString& sql) { platform::db::execute(session.database(), sql); }
    // Schema changes go through the program's own connection, which sees them at once.
    void ddl(const QString& sql) { platform::db::execute(AccountsConnection(), sql); }
    ClientDataSet& hdr() { return screen->data.fdqQuoteHdr; }
    ClientDataSet& lines() { return screen->data.fdqQuoteCharges; }
    Field& h(const char* name) { return hdr().FieldByName(QLatin1String(name)); }
    Field& l(const char* name) { return lines().FieldByName(QLatin1String(name)); }
    // The price and the tax code come with the charge, so 901 with quantity 3 gives 37.5 plus
    // 1.875 tax. A failed assertion leaves just this helper; the calling test goes on with its
    // next statement.
    void addLine(int chargeKey, double qty)
    {
        ASSERT_EQ(click(screen->cxbtnAdd), QStringList());
        l("CHARGEKEY").SetValue(chargeKey);
        l("QTY").SetValue(qty);
        lines().Post();
    }
    // A new quotation of the job type on screen, consignee and shipper chosen, with lines.
    void newQuote(const QString& jobType, const QString& consignee, int lineCount)
    {
        ASSERT_EQ(click(screen->btnNew), QStringList());
        h("JOB_TYPE").SetValue(jobType);
        h("CONSIGNEE").SetValue(consignee);
        h("SHIPCUSTKEY").SetValue(9001);
        h("SHIPPERKEY").SetValue(9002);
        h("ORIGIN_CODE").SetValue(QStringLiteral("XQJEA"));
        h("DEST_CODE").SetValue(QStringLiteral("XQHAM"));
        h("GROSS_WT").SetValue(1250.5);
        h("ITEM_DESC").SetValue(QStringLiteral("MACHINE PARTS"));
        // The charges alternate from 901, so three lines are 901, 902, 901 with amounts 37.5, 120
        // and 37.5. The sea job test expects its charges in this order.
        for (int n = 0; n < lineCount; ++n)
            addLine(n % 2 == 0 ? 901 : 902, 3);
    }
    // The answer is set before the click because the question comes up while the click is being
    // handled. The returned list begins with that question; a second entry tells why the job was
    // refused, or why its screen did not open although the job was made.
    QStringList createJob()
    {
        session.answers().answer(ui::MsgButton::Yes);
        return click(screen->btnCreateJob);
    }
    // Holds the last number drawn for the job type in year 1, so 0 after an attempt means that no
    // number was used up or that the rollback gave it back.
    int jobCounter(const char* jobType)
    {
        return value("SELECT JOB_NO FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = ?", {QLatin1String(jobType)}).toInt();
    }
    // The screen the main window opened for that job type, captioned after the job type.
    QWidget* jobScreen(const QString& jobType, const QString& caption)
    {
        for (QWidget* w : session.main().findChildren<QWidget*>())
            if (w->property("Hint").toString() == jobType && w->windowTitle() == caption)
                return w;
        return nullptr;
    }

    testkit::ProgramSession session{quoteRows()};
    TS_QuoteForm* screen = nullptr;
};

TEST_F(QuoteTest, LineAmountsDefaultsAndTheJobTypeGuard)
{
    // "Edit" on an empty list loads nothing.
    EXPECT_EQ(click(screen->btnEdit), QStringList());
    EXPECT_EQ(screen->pcMain->currentWidget(), screen->tsList);
    EXPECT_FALSE(hdr().Active() && !hdr().IsEmpty());

    // The work date is a program-wide variable. It is changed for the click on New and put back
    // right after, so that the rest of the test works with the session's own date.
    const QDate workDate = gvWorkDate;
    gvWorkDate = QDate(2024, 5, 1);  // after the year: the year's last day
    ASSERT_EQ(click(screen->btnNew), QStringList());
    gvWorkDate = workDate;
    EXPECT_EQ(h("QUOTE_DATE").AsDate(), QDate(2023, 12, 31));
    // Thirty days after the quotation date, not after the work date: 31 December plus 30 days is
    // 30 January.
    EXPECT_EQ(h("VALIDITY_DATE").AsDate(), QDate(2024, 1, 30));
    EXPECT_EQ(h("QUOTE_NO").AsInteger(), 1);
    EXPECT_EQ(h("TRAN_STATUS").AsString(), "A");
    EXPECT_EQ(h("EXCH_RATE").AsFloat(), 1);
    EXPECT_EQ(screen->pcMain->currentWidget(), screen->tsDetails);
    h("JOB_TYPE").SetValue(QStringLiteral("SI"));

    // Price 12.5 from the charge, quantity 3, tax 5 %; the narration typed first is kept.
    ASSERT_EQ(click(screen->cxbtnAdd), QStringList());
    EXPECT_EQ(l("SLNO").AsInteger(), 1);
    EXPECT_EQ(l("QTY").AsFloat(), 1);
    l("NARRATION").SetValue(QStringLiteral("Sea freight Jebel Ali - Hamburg"));
    l("CHARGEKEY").SetValue(901);
    l("QTY").SetValue(3);
    h("EXCH_RATE").SetValue(0.5);
    lines().Post();
    EXPECT_EQ(l("NARRATION").AsString(), "Sea freight Jebel Ali - Hamburg");
    EXPECT_EQ(l("chargename").AsString(), "QUOTE FREIGHT");
    EXPECT_EQ(l("PRICE").AsFloat(), 12.5);
    EXPECT_EQ(l("TAX_CODE").AsString(), "Q5");
    // 12.5 times 3 is 37.5 and 5 % of it is 1.875, together 39.375. At the header's rate of 0.5
    // the local total is 19.6875.
    EXPECT_DOUBLE_EQ(l("amount").AsFloat(), 37.5);
    EXPECT_DOUBLE_EQ(l("tax_amount").AsFloat(), 1.875);
    EXPECT_DOUBLE_EQ(l("total").AsFloat(), 39.375);
    EXPECT_DOUBLE_EQ(l("total_local").AsFloat(), 19.6875);

    // No tax, or a code the tax list does not know: the total is the amount.
    for (const char* taxCode : {"Q0", "", "ZZ"}) {
        // A posted line must be put into edit again before a field is set. The loop ends with the
        // unknown code ZZ, so the line goes into the save below without tax.
        lines().Edit();
        l("TAX_CODE").SetValue(QLatin1String(taxCode));
        lines().Post();
        EXPECT_EQ(l("tax_amount").AsFloat(), 0) << taxCode;
        EXPECT_DOUBLE_EQ(l("total").AsFloat(), 37.5) << taxCode;
    }
    ASSERT_EQ(click(screen->cxbtnAdd), QStringList());
    EXPECT_EQ(l("SLNO").AsInteger(), 2);
    l("CHARGEKEY").SetValue(901);
    lines().Post();

    // The save numbers the first quotation of the year 1 and totals the lines with their tax.
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(screen->pcMain->currentWidget(), screen->tsList);
    EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 30").toInt(), 1);
    EXPECT_EQ(value("SELECT QUOTE_NO FROM S_QUOTEHDR").toInt(), 1);
    // The first line lost its tax in the loop above and counts 37.5. The second has the default
    // quantity 1, so 12.5 plus 0.625 tax gives 13.125, and the header holds 50.625.
    EXPECT_DOUBLE_EQ(value("SELECT AMOUNT FROM S_QUOTEHDR").toDouble(), 37.5 + 13.125);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTECHARGES").toInt(), 2);
    EXPECT_EQ(screen->data.fdqQuoteList.RecordCount(), 1);
    EXPECT_EQ(screen->data.fdqQuoteList.FieldByName("STATUS").AsString(), "Created");
    // The list finds its quotations through the job types of year 3. With SI renamed there, the
    // saved quotation drops out of the list but stays in its table.
    exec("UPDATE S_JOBNO SET JOB_TYPE = 'SX' WHERE FIN_YR_CODE = 3 AND JOB_TYPE = 'SI'");
    EXPECT_EQ(click(screen->btnRefresh), QStringList());
    EXPECT_EQ(screen->data.fdqQuoteList.RecordCount(), 0);
    // Renamed back, because the edit below starts from the quotation shown in the list.
    exec("UPDATE S_JOBNO SET JOB_TYPE = 'SI' WHERE FIN_YR_CODE = 3 AND JOB_TYPE = 'SX'");
    EXPECT_EQ(click(screen->btnRefresh), QStringList());

    // A quotation with a job keeps its job type.
    exec("UPDATE S_QUOTEHDR SET JOB_NO = 'SE/000077'");
    // JOB_NO was set in the table after the list was last read, so the guard below can work only
    // if Edit reads the header from the database.
    ASSERT_EQ(click(screen->btnEdit), QStringList());
    const QStringList refused = session.runAsUserAction([this] { h("JOB_TYPE").SetValue(QStringLiteral("AI")); });
    EXPECT_EQ(refused, QStringList({"Cannot change job type as job no is already assigned for this quotation!"}));
    EXPECT_EQ(h("JOB_TYPE").AsString().trimmed(), "SI");
    auto* jobType = screen->pnlHeader->editorAs<ui::DbLookupCombo>("JOB_TYPE");
    ASSERT_NE(jobType, nullptr);
    EXPECT_TRUE(jobType->editorReadOnly());
    // Leaving the details page during an edit is refused.
    session.answers().clear();
    EXPECT_EQ(click(screen->btnClose), QStringList({"Click Save/Undo button"}));
    // Stops the test before back() is called, which is undefined on an empty container.
    ASSERT_FALSE(session.answers().shown().empty());
    const QString caption = session.answers().shown().back().caption;
    EXPECT_EQ(caption.toStdString(), "Data not saved!");
    EXPECT_EQ(click(screen->btnUndo), QStringList());
    EXPECT_EQ(screen->pcMain->currentWidget(), screen->tsList);
}

// The added constraint uses IS DISTINCT FROM, which is true for a null narration, so it refuses
// the one text and lets lines without narration pass. The refusal comes late in the save, so the
// test shows that number, header and lines are taken back together.
TEST_F(QuoteTest, ARefusedSaveWritesNothingAndKeepsTheEntry)
{
    // The database refuses the second line, after the number was drawn and the header written.
    ddl("ALTER TABLE S_QUOTECHARGES ADD CONSTRAINT CK_QUOTE_TEST CHECK (NARRATION IS DISTINCT FROM 'REFUSE ME')");
    newQuote(QStringLiteral("SI"), QStringLiteral("ACME"), 2);
    // The line added last is still the current one, so this edit spoils the second line and leaves
    // the first acceptable.
    lines().Edit();
    l("NARRATION").SetValue(QStringLiteral("REFUSE ME"));
    lines().Post();
    const QStringList refused = click(screen->btnSave);
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused[0].contains("CK_QUOTE_TEST")) << refused[0].toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTEHDR").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTECHARGES").toInt(), 0);
    EXPECT_EQ(value("SELECT COALESCE(MAX(VR_NO), 0) FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 30").toInt(), 0);
    EXPECT_EQ(screen->pcMain->currentWidget(), screen->tsDetails);
    EXPECT_EQ(hdr().State(), platform::db::DataSetState::Edit);
    EXPECT_TRUE(screen->btnSave->isEnabled());
    EXPECT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(h("CONSIGNEE").AsString(), "ACME");

    // Corrected, the same entry saves, numbered 1.
    ASSERT_TRUE(lines().Locate("NARRATION", QStringLiteral("REFUSE ME")));
    lines().Edit();
    l("NARRATION").SetValue(QStringLiteral("Handling at origin"));
    lines().Post();
    EXPECT_EQ(click(screen->btnSave), QStringList());

    // The number drawn by the refused save was given back with the rest, so the quotation gets 1
    // and the year has no gap.
    EXPECT_EQ(value("SELECT QUOTE_NO FROM S_QUOTEHDR").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTECHARGES").toInt(), 2);
}

TEST_F(QuoteTest, ThePartyPickersReadTheirListsAgainWhenDroppedDown)
{
    ASSERT_EQ(click(screen->btnNew), QStringList());
    auto* shipper = screen->pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("SHIPPERKEY"));
    ASSERT_NE(shipper, nullptr);
    // Entered by another screen or user after the quotation screen read its lists.
    exec("INSERT INTO S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, ADDRESS1) VALUES (9003, 'LATE SHIPPER CO', 'QUAY 3')");
    // The new customer is not in the list the combo holds in memory. The failed pick shows that
    // the later success comes from the dropdown reading the list again.
    EXPECT_FALSE(shipper->pickKey(9003));
    EXPECT_EQ(session.runAsUserAction([shipper] {
        shipper->showPopup();
        shipper->hidePopup();
    }), QStringList());
    EXPECT_TRUE(shipper->pickKey(9003));
    EXPECT_EQ(h("SHIPPERKEY").AsInteger(), 9003);
    EXPECT_EQ(shipper->currentText(), "LATE SHIPPER CO");
}

TEST_F(QuoteTest, SavedPrintedAndTurnedIntoASeaJobThatOpensWithItsCharges)
{
    newQuote(QStringLiteral("SI"), QStringLiteral("ACME TRADING LLC\rPO BOX 1"), 3);
    h("HEADER_NARRATION").SetValue(QStringLiteral("<p>  Dear Sir,</p><p><b>Handle with care</b></p>"));
    h("FOOTER_NARRATION").SetValue(QStringLiteral("<p>Terms: payment within 30 days.</p><p>Rates exclude duties.</p>"
                                                  "<p>Subject to space.</p><p>Valid for one shipment.</p>"));
    EXPECT_EQ(click(screen->btnSave), QStringList());
    const int quoteKey = value("SELECT QUOTE_KEY FROM S_QUOTEHDR").toInt();
    EXPECT_TRUE(value("SELECT HEADER_NARRATION FROM S_QUOTEHDR").toString().contains("<b>Handle with care</b>"));

    // Printed from the list to a PDF through the print dialog.
    session.answers().handleModal([](QDialog& dialog) {
        // The cast to a reference throws std::bad_cast if another dialog comes up, so the handler
        // cannot press buttons on the wrong window. Index 3, the fourth option, is the one that
        // writes the PDF.
        auto& print = dynamic_cast<TS_VchPrnDlgForm&>(dialog);
        print.rgPrintOption[3]->click();
        print.cxbtnPrint->click();
    });
    EXPECT_EQ(click(screen->btnPrint), QStringList({"Print"}));
    const QString pdf = dmShippingRpt().LastFileName;
    ASSERT_FALSE(pdf.isEmpty());
    // The -layout option keeps the text on the lines where the page has it, which the order check
    // below needs, and the final dash sends the result to standard output.
    const QString text = testkit::runTool("pdftotext", {"-layout", pdf, "-"}).out;
    for (const char* expected : {"QUOTATION", "Quote No.:        1", "Ocean freight", "Handling", "Handle with care"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("<b>")) << "the formatted text prints as text, not as its markup";
    // The opening text between the parties and the lines, the closing text between the totals
    // and the signatures, each on lines of its own.
    const QStringList printed = text.split(u'\n');
    // Gives the first line that starts with the text, or -1 when there is none. A text missing on
    // the right-hand side of the comparison below makes it fail, since no line number is less than
    // -1.
    auto lineOf = [&printed](const char* start) {
        for (int n = 0; n < printed.size(); ++n)
            if (printed[n].trimmed().startsWith(QLatin1String(start)))
                return n;
        return -1;
    };
    const char* order[] = {"Consignee:", "Dear Sir,", "Handle with care", "#", "1 ", "In base currency",
                           "Terms: payment within 30 days.", "Valid for one shipment.", "Prepared by:"};
    for (size_t n = 1; n < std::size(order); ++n)
        EXPECT_LT(lineOf(order[n - 1]), lineOf(order[n])) << order[n - 1] << " / " << order[n] << "\n" << text.toStdString();

    ASSERT_EQ(click(screen->btnEdit), QStringList());
    const QStringList shown = createJob();
    EXPECT_EQ(shown, QStringList({"Generate Job Card? Are you sure?"}));
    const QString jobNo = value("SELECT JOB_NO FROM S_QUOTEHDR WHERE QUOTE_KEY = ?", {quoteKey}).toString();
    // The job type, a slash and the counter filled up to six digits; the first sea import job of
    // the year takes counter 1.
    EXPECT_EQ(jobNo, "SI/000001");
    EXPECT_EQ(h("JOB_NO").AsString(), jobNo);
    EXPECT_EQ(hdr().State(), platform::db::DataSetState::Edit);
    const int jobKey = value("SELECT JOB_KEY FROM S_SEAHDR WHERE JOB_NO = ?", {jobNo}).toInt();
    ASSERT_GT(jobKey, 0);
    EXPECT_EQ(value("SELECT JOB_STATUS FROM S_SEAHDR WHERE JOB_KEY = ?", {jobKey}).toString(), "O");
    EXPECT_EQ(value("SELECT LOADING_PORTKEY FROM S_SEAHDR WHERE JOB_KEY = ?", {jobKey}).toInt(), 9001);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = ?", {jobNo}).toInt(), 1);
    QSqlQuery house = platform::db::execute(
        session.database(),
        "SELECT SLNO, ALPHA_CODE, CONSIGNEENAME, SHIPPERNAME, CONS_KEY, SHIPPER_KEY, DISCHARGE_PORTKEY, FREIGHT_DESC "
        "FROM S_SEADET WHERE JOB_KEY = ?",
        {jobKey});
    ASSERT_TRUE(house.next());
    EXPECT_EQ(house.value(0).toInt(), 1);
    EXPECT_EQ(house.value(1).toString(), "A");
    // The short name is the first seven characters and three dots, so "NORD SHIPPERS" becomes
    // "NORD SH..." in the next check.
    EXPECT_EQ(house.value(2).toString(), "ACME TR...");
    EXPECT_EQ(house.value(3).toString(), "NORD SH...");
    EXPECT_EQ(house.value(4).toInt(), 9001);
    EXPECT_EQ(house.value(5).toInt(), 9002);
    // The destination XQHAM, port 9002; the shipper's 9002 just above is a customer key from
    // another table.
    EXPECT_EQ(house.value(6).toInt(), 9002);
    EXPECT_EQ(house.value(7).toString(), "MACHINE PARTS");
    EXPECT_FALSE(house.next());
    QSqlQuery charges = platform::db::execute(
        session.database(), "SELECT SLNO, SEACHARGE_KEY, CHARGEKEY, SELLRATE, SELL_QTY, SELLAMOUNT, NARRATION1 FROM S_SEACHARGES "
                            "WHERE JOB_KEY = ? ORDER BY SEACHARGE_KEY", {jobKey});
    const double prices[] = {12.5, 40, 12.5};
    // SLNO is the house's number, 1 for the three charges, while SEACHARGE_KEY runs from 1 to 3 in
    // the order of the quotation's lines. The amounts are 37.5, 120 and 37.5.
    for (int n = 1; n <= 3; ++n) {
        ASSERT_TRUE(charges.next());
        EXPECT_EQ(charges.value(0).toInt(), 1);
        EXPECT_EQ(charges.value(1).toInt(), n);
        EXPECT_EQ(charges.value(3).toDouble(), prices[n - 1]);
        EXPECT_EQ(charges.value(5).toDouble(), prices[n - 1] * 3);
    }
    EXPECT_FALSE(charges.next());

    // The sea import screen opened through the shipping menu, captioned after the job type,
    // showing the new job with its house and its charges.
    auto* sea = qobject_cast<TS_SeaImportForm*>(jobScreen("SI", "Sea Import"));
    ASSERT_NE(sea, nullptr);
    EXPECT_EQ(sea->ActiveSource()->FieldByName(QStringLiteral("JOB_NO")).AsString(), jobNo);
    EXPECT_EQ(sea->DetSource()->RecordCount(), 1);
    EXPECT_EQ(sea->DetSource()->FieldByName(QStringLiteral("CONSIGNEENAME")).AsString(), "ACME TR...");
    ASSERT_EQ(sea->SubDetSource()->RecordCount(), 3);
    EXPECT_EQ(sea->grdCharges->view()->model()->rowCount(), 3);
    double shownTotal = 0;
    for (int row = 0; row < sea->SubDetSource()->ViewCount(); ++row)
        shownTotal += sea->SubDetSource()->ValueAt(row, sea->SubDetSource()->FieldByName(QStringLiteral("SELLAMOUNT"))).toDouble();
    EXPECT_DOUBLE_EQ(shownTotal, 12.5 * 3 + 40 * 3 + 12.5 * 3);
    EXPECT_FALSE(screen->btnCreateJob->isHidden());

    // Again: only the job screen; nothing is written and no number drawn.
    EXPECT_EQ(createJob(), QStringList({"Generate Job Card? Are you sure?"}));
    // The quotation already carries a job number and leads to that job. A second draw would show
    // here as 2, a second job in the counts below.
    EXPECT_EQ(jobCounter("SI"), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEAHDR").toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEACHARGES").toInt(), 3);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Creating a job also saves the quotation, since the job number is stamped on its row. The clone
// made later from the stamped quotation must not carry that number along.
TEST_F(QuoteTest, AQuotationNeverSavedIsNumberedBeforeItIsStampedAndClonesWithoutItsJob)
{
    // One quotation saved already: the new one draws number 2, not the preview of someone else's.
    newQuote(QStringLiteral("SI"), QStringLiteral("ABCD"), 1);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    newQuote(QStringLiteral("LA"), QStringLiteral("ABCD"), 2);
    // Moves the counter on behind the open entry, as if others had saved up to number 4. The
    // number shown on screen is out of date by then, and the save has to draw 5.
    exec("UPDATE TRANNO SET VR_NO = 4 WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 30");
    EXPECT_EQ(createJob(), QStringList({"Generate Job Card? Are you sure?"}));
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTEHDR").toInt(), 2);
    EXPECT_EQ(value("SELECT QUOTE_NO FROM S_QUOTEHDR WHERE JOB_NO = 'LA/000001'").toInt(), 5);
    EXPECT_EQ(value("SELECT VR_NO FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_CODE = 30").toInt(), 5);
    // A land job: the miscellaneous tables, the gross weight as the job's weight.
    const int jobKey = value("SELECT JOB_KEY FROM S_MISCHDR WHERE JOB_NO = 'LA/000001'").toInt();
    ASSERT_GT(jobKey, 0);
    EXPECT_EQ(value("SELECT WEIGHT FROM S_MISCHDR WHERE JOB_KEY = ?", {jobKey}).toDouble(), 1250.5);
    EXPECT_EQ(value("SELECT CONSIGNEENAME FROM S_MISCDET WHERE JOB_KEY = ?", {jobKey}).toString(), "ABCD...");
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_MISCCHARGES WHERE JOB_KEY = ?", {jobKey}).toInt(), 2);
    EXPECT_NE(jobScreen("LA", "Land"), nullptr);

    // The clone: parties, route and lines; no job, the default job type, the base currency.
    hdr().Cancel();
    screen->data.fdqQuoteList.Locate("JOB_NO", QStringLiteral("LA/000001"));
    ASSERT_EQ(click(screen->btnEdit), QStringList());
    ASSERT_EQ(click(screen->btnClone), QStringList());
    EXPECT_EQ(hdr().State(), platform::db::DataSetState::Insert);
    EXPECT_TRUE(h("JOB_NO").IsNull());
    EXPECT_EQ(h("JOB_TYPE").AsString().trimmed(),
              value("SELECT FIRST 1 JOB_TYPE FROM S_JOBNO WHERE FIN_YR_CODE = 1 ORDER BY JOB_TYPE").toString().trimmed());
    EXPECT_EQ(h("CURR_CODE").AsString().trimmed(), value("SELECT BC_CODE FROM COMPANY").toString().trimmed());
    EXPECT_EQ(h("CONSIGNEE").AsString(), "ABCD");
    // The source quotation has no volume. The clone reads the text as a number and writes an empty
    // one as 0.
    EXPECT_EQ(h("TOTAL_VOL").AsString(), "0");
    EXPECT_EQ(lines().RecordCount(), 2);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTEHDR").toInt(), 3);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTECHARGES WHERE QUOTE_KEY = (SELECT MAX(QUOTE_KEY) FROM S_QUOTEHDR)").toInt(), 2);

    // A volume that is no number stops the clone: nothing new.
    exec("UPDATE S_QUOTEHDR SET TOTAL_VOL = '12 CBM'");
    screen->data.RefreshList();
    ASSERT_EQ(click(screen->btnEdit), QStringList());
    // The conversion that made an empty volume 0 refuses '12 CBM'. The source quotation is still
    // the one being edited afterwards, so the failed clone leaves no half-filled new entry behind.
    EXPECT_EQ(click(screen->btnClone), QStringList({"'12 CBM' is not a valid floating point value"}));
    EXPECT_EQ(hdr().State(), platform::db::DataSetState::Edit);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(QuoteTest, AnAirJobTakesAirportsTheHeaderTextAndLeavesWhatIsEmptyEmpty)
{
    ASSERT_EQ(click(screen->btnNew), QStringList());
    h("JOB_TYPE").SetValue(QStringLiteral("AI"));
    // The accessor returns a different list by job type. Comparing addresses proves that it hands
    // out the airport list itself and not one with equal contents.
    EXPECT_EQ(&screen->data.fdqPorts(), &screen->data.fdqAirPort);
    h("ORIGIN_CODE").SetValue(QStringLiteral("XQDXB"));
    h("DEST_CODE").SetValue(QStringLiteral("NOPE"));
    h("HEADER_NARRATION").SetValue(QStringLiteral("<p>\n  Keep <i>dry</i> \t</p><p></p>"));
    h("ITEM_DESC").SetValue(QString(600, u'p'));  // longer than the Part's old cut, within the column

    // A closed period refuses before anything is drawn.
    const QDate jobDate = TQuoteData::WorkingDateInRange();
    // Each arg call fills the lowest marker left, wherever it occurs: the first sets CLOSED, the
    // second puts the date in both places of %2. The casts drop the time of day, so a period's
    // first and last days count as inside it.
    const QString closePeriod = QStringLiteral("UPDATE PERIODS SET CLOSED = %1 WHERE CAST(START_DATE AS DATE) <= '%2' "
                                               "AND CAST(END_DATE AS DATE) >= '%2'");
    exec(closePeriod.arg(1).arg(jobDate.toString(Qt::ISODate)));
    EXPECT_EQ(createJob(), QStringList({"Generate Job Card? Are you sure?", "Period is Closed, Can't create/alter transaction."}));
    EXPECT_EQ(jobCounter("AI"), 0);
    exec(closePeriod.arg(0).arg(jobDate.toString(Qt::ISODate)));

    // Declined: nothing.
    session.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(click(screen->btnCreateJob), QStringList({"Generate Job Card? Are you sure?"}));
    EXPECT_EQ(jobCounter("AI"), 0);

    EXPECT_EQ(createJob(), QStringList({"Generate Job Card? Are you sure?"}));
    const int jobKey = value("SELECT JOB_KEY FROM S_AIRHDR WHERE JOB_NO = 'AI/000001'").toInt();
    ASSERT_GT(jobKey, 0);
    QSqlQuery job = platform::db::execute(
        session.database(),
        "SELECT H.CONSIGNEENAME, H.SHIPPERNAME, H.CONS_KEY, H.SHIPPER_KEY, H.ORIGIN_PORTKEY, H.DEST_PORTKEY, H.GROSS_WT, "
        "H.NO_OF_PACKAGES, D.HANDLING_INFO, D.ITEM_DESC, D.CHARGABLE_WT, H.JOB_DATE FROM S_AIRHDR H "
        "JOIN S_AIRDET D ON D.JOB_KEY = H.JOB_KEY AND D.SLNO = 1 WHERE H.JOB_KEY = ?",
        {jobKey});
    ASSERT_TRUE(job.next());
    // With no name the short form is just the dots. Missing parties and the unknown port code NOPE
    // are stored as key 0, while weight and packages stay null and cannot be mistaken for a
    // measured zero.
    EXPECT_EQ(job.value(0).toString(), "...");
    EXPECT_EQ(job.value(1).toString(), "...");
    EXPECT_EQ(job.value(2).toInt(), 0);
    EXPECT_EQ(job.value(3).toInt(), 0);
    EXPECT_EQ(job.value(4).toInt(), 9101);
    EXPECT_EQ(job.value(5).toInt(), 0);
    EXPECT_TRUE(job.value(6).isNull());
    EXPECT_TRUE(job.value(7).isNull());
    EXPECT_EQ(job.value(8).toString(), "Keep dry");
    EXPECT_EQ(job.value(9).toString(), QString(600, u'p'));
    EXPECT_TRUE(job.value(10).isNull());
    EXPECT_EQ(job.value(11).toDate(), jobDate);
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_AIRCHARGES WHERE JOB_KEY = ?", {jobKey}).toInt(), 0);
    // Save is not clicked in this test: creating the job stored the quotation and stamped it.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_QUOTEHDR WHERE JOB_NO = 'AI/000001'").toInt(), 1);
    EXPECT_NE(jobScreen("AI", "Air Import"), nullptr);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

// Two refusals at different depths: the length check stops before a number is drawn, the trigger
// strikes inside the transaction. After both, the same open quotation must still get job number 1.
TEST_F(QuoteTest, AFailureAfterTheJobHeaderLeavesNeitherJobNorStamp)
{
    newQuote(QStringLiteral("SI"), QStringLiteral("ACME"), 2);
    EXPECT_EQ(click(screen->btnSave), QStringList());
    ASSERT_EQ(click(screen->btnEdit), QStringList());

    // An item description longer than the sea house's freight description: refused before any
    // number is drawn.
    h("ITEM_DESC").SetValue(QString(750, u'x'));
    // The limit depends on the column the text goes to: the air job above took 600 characters, the
    // sea house's FREIGHT_DESC holds 250.
    const QStringList tooLong = createJob();
    ASSERT_EQ(tooLong.size(), 2);
    EXPECT_EQ(tooLong[1], "Item Description is 750 characters long, but the job's FREIGHT_DESC holds only 250. Shorten it "
                          "and try again; no job was created.");
    EXPECT_EQ(jobCounter("SI"), 0);
    h("ITEM_DESC").SetValue(QStringLiteral("MACHINE PARTS"));

    // The house is refused by the database after the header was written.
    ddl("CREATE EXCEPTION E_QUOTE_TEST 'house refused'");
    // The trigger fires before the house row goes in, when the job header is already written, so
    // the empty S_SEAHDR below proves a rollback. The exception is created first because the
    // trigger names it.
    ddl("CREATE TRIGGER T_QUOTE_TEST FOR S_SEADET BEFORE INSERT AS BEGIN EXCEPTION E_QUOTE_TEST; END");
    const QStringList failed = createJob();
    ASSERT_EQ(failed.size(), 2);
    EXPECT_TRUE(failed[1].contains("house refused")) << failed[1].toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEAHDR").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM JOB_DEPT WHERE JOB_NO = 'SI/000001'").toInt(), 0);
    EXPECT_TRUE(value("SELECT JOB_NO FROM S_QUOTEHDR").isNull());
    // The header on screen must be without the number too, because a quotation that has one is
    // taken to its existing job instead of getting a new one.
    EXPECT_TRUE(h("JOB_NO").IsNull());
    EXPECT_EQ(jobScreen("SI", "Sea Import"), nullptr);
    EXPECT_EQ(jobCounter("SI"), 0);  // the failed job gave its number back

    // Once the house is accepted the job is made with that number.
    ddl("DROP TRIGGER T_QUOTE_TEST");
    ddl("DROP EXCEPTION E_QUOTE_TEST");
    EXPECT_EQ(createJob(), QStringList({"Generate Job Card? Are you sure?"}));
    EXPECT_EQ(value("SELECT JOB_NO FROM S_QUOTEHDR").toString(), "SI/000001");
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEACHARGES").toInt(), 2);
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(QuoteTest, TheJobScreenOpensOnlyWhenNoOtherScreenOfItsFamilyIsOpen)
{
    // Stands for a sea import screen open under another caption. No such screen exists here; the
    // variable alone blocks the opening, and TearDown clears it.
    gvSP_SeaImpCaption = QStringLiteral("Sea Import LCL");
    newQuote(QStringLiteral("SI"), QStringLiteral("ACME"), 1);
    const QStringList shown = createJob();
    // The question, then the request to close the other screen. Here the second message is no
    // refusal of the job, which is in the database.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], "Please close 'Sea Import LCL' job screen and then open 'Sea Import' job");
    // The job is made all the same; its screen waits until the other one is closed.
    EXPECT_EQ(value("SELECT COUNT(*) FROM S_SEAHDR WHERE JOB_NO = 'SI/000001'").toInt(), 1);
    EXPECT_EQ(jobScreen("SI", "Sea Import"), nullptr);
    EXPECT_FALSE(screen->btnCreateJob->isHidden());
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace
