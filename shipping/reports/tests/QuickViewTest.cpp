// The shipping quick view opened from the main window's Tools "Quick View" on a scratch company
// holding a sea import job and an air export job of one key (each house with its own invoice, one
// house invoiced twice), a closed and a cancelled job, a job of a type that no job screen shows, a
// job of another year, milestones, and customer and supplier vouchers with a cancelled one among
// them. Amounts are awkward (10.01 at 3.6725, 10.005).
#include "JobVoucherRows.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "integrations/tracking/DHLApiUnit.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/reports/QuickViewSets.h"
#include "shipping/reports/S_QuickView.h"
#include "shipping/reports/S_ShowInvoiceList.h"
#include "testkit/CarrierFake.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

using platform::db::ClientDataSet;

namespace {

// Seeds a scratch company, opens the quick view through the main window's menu and drives its
// widgets as a user would, comparing the data sets, grids and front tab with fixed values. The
// fixture hands addRows to the program session as extra rows, SetUp opens the screen on them, and
// TearDown checks the ledger after each fixture test. The expected lists depend on the seeded
// keys, dates and amounts, so a changed row in addRows shifts results in several tests at once.
// Modal dialogs are answered by handlers registered before the click that opens them. The last two
// tests need no session: they call the static rules of QuickViewSets directly.
constexpr int JobKey = 5;  // the sea import and the air export job share it
const char* const Customer = "12010077";
const char* const Supplier = "21010077";

// Accounts and jobs go in first, then the vouchers, then the invoice headers and milestones that
// refer to them by number. Vouchers are written by writeVoucher, while the shipping invoices are
// plain rows that repeat the same transaction numbers and amounts, so the two must be kept in step
// by hand.
void addRows(const QSqlDatabase& db)
{
    const auto exec = [&db](const QString& sql, const QVariantList& params = {}) { platform::db::execute(db, sql, params); };
    exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES (?, 'Zeta Traders', '1201', 1)", {Customer});
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON, CITY, BANK) "
         "VALUES (?, 'Zeta Traders', '1201', 'Omar', 'DUBAI', 'GULF BANK')", {Customer});
    exec("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, ACTIVEACC) VALUES (?, 'Harbour Supplies', '2101', 1)", {Supplier});
    exec("INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) VALUES (?, 'Harbour Supplies', '2101', 'Lena')",
         {Supplier});
    exec("INSERT INTO S_JOBNO (FIN_YR_CODE, JOB_TYPE, JOB_NO, PREFIX, JOB_DESC, DEPTCODE) VALUES (1, 'LI', 0, 'LI/', 'Liquid', 'LI')");
    // Writes a header and its first house. The job type also serves as the department code, and
    // every sea job gets the same bill and consignee, so rows are told apart by job number only.
    const auto seaJob = [&](int key, const char* no, const char* type, const char* status, int year, const char* date) {
        exec("INSERT INTO S_SEAHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, CURR_CODE, "
             "EXCHRATE) VALUES (?, ?, ?, ?, ?, ?, ?, 'AED', 1)",
             {key, no, type, date, status, type, year});
        exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, CONSIGNEE, DESC_GOODS) VALUES (?, 1, 'HBL-1', 'A', "
             "'CONSIGNEE ONE', 'BOXES')",
             {key});
    };
    // This job gets a second house below. With two active invoices on house 1 and none on house 2,
    // it takes three rows of the job list: invoice 1, invoice 2 and a blank.
    seaJob(JobKey, "SI/000005", "SI", "O", 1, "2023-03-01");
    exec("INSERT INTO S_SEADET (JOB_KEY, SLNO, BL_NO, ALPHA_CODE, CONSIGNEE) VALUES (?, 2, 'HBL-2', 'B', 'CONSIGNEE TWO')",
         {JobKey});
    seaJob(8, "SE/000008", "SE", "C", 1, "2023-03-02");
    seaJob(9, "SE/000009", "SE", "U", 1, "2023-03-03");
    seaJob(10, "LI/000010", "LI", "O", 1, "2023-03-04");
    // Financial year 2 with a date inside the listed range: the job appears in the list, but
    // opening it is refused.
    seaJob(11, "SI/000011", "SI", "O", 2, "2023-03-05");
    // Has the sea import job's key on purpose. A lookup by JOB_KEY without the job type would give
    // this job the sea invoices and the sea job invoice 3.
    exec("INSERT INTO S_AIRHDR (JOB_KEY, JOB_NO, JOB_TYPE, JOB_DATE, JOB_STATUS, DEPTCODE, FIN_YR_CODE, MAWB_NO) "
         "VALUES (?, 'AE/000005', 'AE', '2023-03-06', 'O', 'AE', 1, '176-1234 5675')",
         {JobKey});
    exec("INSERT INTO S_AIRDET (JOB_KEY, SLNO, HAW_NO, CONSIGNEE, ITEM_DESC) VALUES (?, 1, 'H1', 'AIR CONSIGNEE', 'PARTS')",
         {JobKey});

    using job_vouchers::writeVoucher;
    // 10.01 at 3.6725 is 36.761725, which the tests expect as 36.762 in local currency, so
    // rounding to two decimals anywhere on the way would show.
    writeVoucher(db, 1, 901, "2023-03-10", Customer, 3.6725, {{"41010003", "C", 10.01, "SI/000005"}});
    writeVoucher(db, 1, 902, "2023-03-12", Customer, 1, {{"41010003", "C", 10.005, "SI/000005"}});
    writeVoucher(db, 1, 903, "2023-03-14", Customer, 1, {{"41010002", "C", 20.02, "AE/000005"}});
    // The closing "C" marks the voucher cancelled, in contrast to the "C" inside the braces, which
    // is the credit side of the line.
    writeVoucher(db, 1, 904, "2023-03-15", Customer, 1, {{"41010003", "C", 40, "SI/000005"}}, "C");
    // A receipt: the customer's account is credited with 4.004 and no job is named. It is the
    // payment that the allocation row below sets against invoice voucher 902.
    writeVoucher(db, 3, 905, "2023-03-20", "12030003", 1, {{Customer, "C", 4.004, nullptr}});
    // The latest voucher date of the company, 20 April 2023. The job list's starting range ends on
    // it, so a later voucher added here would move that range.
    writeVoucher(db, 2, 906, "2023-04-20", Supplier, 1, {{"51010001", "D", 7.255, "SI/000005"}});
    writeVoucher(db, 2, 907, "2023-04-02", Supplier, 1, {{"51010001", "D", 3.3, nullptr}}, "C");
    // Allocates the receipt's 4.004 to transaction 902, which leaves 10.005 - 4.004 = 6.001 open
    // on invoice 2. Without this row the invoice list would have nothing received to show.
    exec("INSERT INTO BILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO, AC_CODE, "
         "APPL_AMOUNT, APPL_FC_AMOUNT, CONV_FACTOR, DR_CR) VALUES (3, 905, 1, 1, 902, 999, ?, 4.004, 4.004, 1, 'C')",
         {Customer});
    // The shipping invoices behind the vouchers: the first house of the sea job twice, the air
    // job's house once; the cancelled one lists nowhere.
    const auto invoice = [&](int key, int tranNo, const char* type, const char* jobNo, int house, const char* currency,
                             double rate, double total, const char* status) {
        // The voucher number is the transaction number less 900, so 901 becomes voucher 1. The
        // key, customer and date are the same for all four invoices; only type, job number and
        // house tell whose invoice it is.
        exec("INSERT INTO S_INVHDR (INV_KEY, VOUCHER_NO, VOUCHER_DATE, TRAN_CODE, TRAN_NO, AC_CODE, JOB_TYPE, JOB_KEY, "
             "JOB_NO, HOUSE_KEY, CURR_CODE, EXCH_RATE, AMOUNT, TOTAL_AMOUNT, TRAN_STATUS, FIN_YR_CODE) "
             "VALUES (?, ?, '2023-03-10', 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
             {key, tranNo - 900, tranNo, Customer, type, JobKey, jobNo, house, currency, rate, total, total, status});
    };
    invoice(1, 901, "SI", "SI/000005", 1, "USD", 3.6725, 10.01, "A");
    invoice(2, 902, "SI", "SI/000005", 1, "AED", 1, 10.005, "A");
    invoice(3, 903, "AE", "AE/000005", 1, "AED", 1, 20.02, "A");
    // The only invoice of house 2, and cancelled, so that house must be listed as not invoiced.
    invoice(4, 904, "SI", "SI/000005", 2, "AED", 1, 40, "C");
    exec("INSERT INTO S_MILESTONE (ID, CODE1, DESCRIPTION) VALUES (901, 'QARR', 'Arrived')");
    exec("INSERT INTO S_MILESTONE (ID, CODE1, DESCRIPTION) VALUES (902, 'QDLV', 'Delivered')");
    int id = 0;
    // The open sea job has two milestones, so that the last one can be told from all of them. The
    // closed job SE/000008 has one, which must stay out while only open jobs are shown.
    for (const auto& [jobNo, mil, date] : {std::tuple{"SI/000005", 901, "2023-03-08"}, std::tuple{"SI/000005", 902, "2023-03-09"},
                                           std::tuple{"SE/000008", 901, "2023-03-09"}})
        exec("INSERT INTO S_JOB_MILESTONE (ID, JOB_NO, JOB_TYPE, MIL_ID, MIL_DATE, FIN_YR_CODE, JOB_KEY, USER_ID) "
             "VALUES (?, ?, 'SI', ?, ?, 1, ?, 'ADMIN')",
             {++id, jobNo, mil, date, JobKey});
}

testkit::ProgramOptions withQuickViewRows()
{
    testkit::ProgramOptions options;
    options.moreRows = addRows;
    return options;
}

// Reads one field over the rows in view, so an active filter shortens the result. A null becomes
// an empty string, which is how the expected lists write a house without an invoice.
QStringList column(const ClientDataSet& rows, const char* field)
{
    QStringList values;
    for (int row = 0; row < rows.ViewCount(); ++row) {
        const QVariant value = rows.ValueAt(row, rows.FieldByName(QLatin1String(field)));
        values << (value.isNull() ? QString() : value.toString());
    }
    return values;
}

// Starts a program session with the seeded rows for each test, so changes made by one test don't
// reach the next one's fixture.
class QuickViewTest : public ::testing::Test
{
protected:
    // A failed assertion here skips the test body, which may therefore use screen without checking
    // it. TearDown still runs.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        screen = open();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override { EXPECT_TRUE(testkit::ledgerIsConsistent(session.database())); }

    // Tools "Quick View" of the main window with the shipping package current.
    TS_QuickViewForm* open()
    {
        TMainForm& window = session.main();
        QAction* item = window.toolsAction(QStringLiteral("Quick View"));
        // An ASSERT can't be used in a function that returns a value, so the check is followed by
        // an explicit null return, which SetUp then turns into a fatal failure.
        EXPECT_NE(item, nullptr);
        if (!item)
            return nullptr;
        const QStringList shown = session.runAsUserAction([item] { item->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('|')).toStdString();
        // Gives null when the tab in front holds some other screen, so SetUp also proves that the
        // menu item opened the quick view and brought it to the front.
        return qobject_cast<TS_QuickViewForm*>(frontScreen());
    }
    QWidget* frontScreen() const
    {
        TMainForm& window = session.main();
        const int index = window.cxPgMain->currentIndex();
        // The first tab is not taken as a screen, and an index of -1 means no tab at all; both
        // give null.
        return index > 0 ? window.page(index)->screen : nullptr;
    }
    // Returns the titles or texts of what was shown during the action, so an empty list means that
    // it ran without any message or dialog.
    QStringList act(const std::function<void()>& action) { return session.runAsUserAction(action); }

    testkit::ProgramSession session{withQuickViewRows()};
    // Points at the screen found in the main window's tab; the fixture doesn't delete it.
    TS_QuickViewForm* screen = nullptr;
};

TEST_F(QuickViewTest, AnEmptyStartingRangeMovesToTheMonthsBeforeTheLatestVoucherAndListsEachHouseAndInvoice)
{
    EXPECT_EQ(screen->windowTitle(), "Quick View");
    // Every page fits the tab of a 1280 x 800 display.
    EXPECT_LE(screen->minimumSizeHint().width(), 1000);
    EXPECT_LE(screen->minimumSizeHint().height(), 650);
    // The working range ends in December: its last three months hold no job.
    EXPECT_EQ(screen->cxDtTo->value(), QDate(2023, 4, 20));
    // The end is the latest voucher's date, 20 April, and the start is the first day of the month
    // three months earlier: April back three is January.
    EXPECT_EQ(screen->cxDtFrom->value(), QDate(2023, 1, 1));
    // The milestone page has a range of its own, which does not move to the vouchers: it keeps the
    // last months of the working range, December back three to 1 September.
    EXPECT_EQ(screen->cxDtFrom1->value(), QDate(2023, 9, 1));
    EXPECT_TRUE(screen->cxPageControl1->isTabVisible(TS_QuickViewForm::MilestonePage));
    const ClientDataSet& jobs = screen->sets.cdsJobList;
    // Six jobs make eight rows, because SI/000005 takes three. The lists below are matched by
    // position, so row order matters as much as content.
    EXPECT_EQ(column(jobs, "JOB_NO"), QStringList({"SI/000005", "SI/000005", "SI/000005", "SE/000008", "SE/000009",
                                                   "LI/000010", "SI/000011", "AE/000005"}));
    EXPECT_EQ(column(jobs, "INVNO"), QStringList({"1", "2", "", "", "", "", "", "3"}));
    EXPECT_EQ(column(jobs, "AMOUNT"), QStringList({"10.01", "10.005", "", "", "", "", "", "20.02"}));
    EXPECT_EQ(screen->cxGrdJobList->columnSpec("JOB_CATEGORY")->caption, "Job Category");

    // The two filters split the full list: three invoiced rows and five without an invoice make
    // the eight. Item 0 comes last so that the checks on row numbers below see the whole list
    // again.
    const struct
    {
        int item;
        QStringList invoices;
    } filters[] = {{1, {"1", "2", "3"}}, {2, {"", "", "", "", ""}}, {0, {"1", "2", "", "", "", "", "", "3"}}};
    for (const auto& filter : filters) {
        screen->cbFilters->setCurrentIndex(filter.item);
        EXPECT_EQ(column(jobs, "INVNO"), filter.invoices) << filter.item;
    }
    // The trailing blank is part of the caption.
    EXPECT_EQ(screen->cbFilters->itemText(1), "Invoiced ");

    // The three rows of the sea job's first house and invoices show its number once.
    screen->cbMergeCells->setChecked(true);
    EXPECT_EQ(screen->cxGrdJobList->view()->rowSpan(0, screen->cxGrdJobList->columnOf("JOB_NO")), 3);
    // Invoice numbers differ from row to row (1, 2, blank), so merging leaves them in cells of
    // their own.
    EXPECT_EQ(screen->cxGrdJobList->view()->rowSpan(0, screen->cxGrdJobList->columnOf("INVNO")), 1);
    screen->cbMergeCells->setChecked(false);
    EXPECT_EQ(screen->cxGrdJobList->view()->rowSpan(0, screen->cxGrdJobList->columnOf("JOB_NO")), 1);

    // Closed jobs read blue, cancelled ones red, open ones as the grid draws them.
    QAbstractItemModel* shown = screen->cxGrdJobList->shownModel();
    // Rows 0, 3 and 4 are SI/000005 (open), SE/000008 (closed) and SE/000009 (cancelled). A
    // default QColor is what an unset foreground converts to, so it stands for no colour of the
    // screen's own.
    const int status = screen->cxGrdJobList->columnOf("STATUS");
    for (const auto& [row, colour] : {std::pair{0, QColor()}, std::pair{3, QColor(Qt::blue)}, std::pair{4, QColor(Qt::red)}})
        EXPECT_EQ(shown->index(row, status).data(Qt::ForegroundRole).value<QColor>(), colour) << row;
}

TEST_F(QuickViewTest, GroupByRelativeToTodayGroupsTheJobsByTheirDatesDistanceFromToday)
{
    ASSERT_NE(screen->rbGroupRelative, nullptr);
    // isHidden tells whether the button itself was hidden, whereas isVisible would also depend on
    // its parents being shown.
    EXPECT_FALSE(screen->rbGroupRelative->isHidden());
    screen->rbGroupRelative->setChecked(true);
    EXPECT_EQ(screen->cxGrdJobList->groupFields(), QStringList{"JOB_DATE"});
    // Every job is of 2023: older than last month.
    QAbstractItemModel* shown = screen->cxGrdJobList->shownModel();
    // The 8 counts list rows, not jobs. Only the start of the text is compared, so whatever
    // follows the count is free to change.
    EXPECT_TRUE(shown->index(0, 0).data().toString().startsWith("Job Date: Older (8)")) << shown->index(0, 0).data().toString().toStdString();
    screen->btnCollapse->click();
    // All rows fall into one group, so collapsing leaves just its heading.
    EXPECT_EQ(shown->rowCount(), 1);
    screen->rbGroupNone->setChecked(true);
    EXPECT_TRUE(screen->cxGrdJobList->groupFields().isEmpty());
}

TEST_F(QuickViewTest, TheMonthPickerListsTheYearUptoTheMonthOrTheMonthAlone)
{
    const int march = screen->cxLkpPeriod->findText("March 2023");
    // findText gives -1 for a month that is not offered, and selecting -1 would clear the picker
    // instead of choosing March.
    ASSERT_GE(march, 0);
    screen->cxLkpPeriod->setCurrentIndex(march);
    EXPECT_EQ(screen->cxDtFrom->value(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->cxDtTo->value(), QDate(2023, 3, 31));
    // Clearing the box must move the start from 1 January to 1 March at once, without the month
    // being picked again.
    screen->cxCbUpto->setChecked(false);
    EXPECT_EQ(screen->cxDtFrom->value(), QDate(2023, 3, 1));
    EXPECT_EQ(screen->cxDtTo->value(), QDate(2023, 3, 31));
    // The seeded jobs are dated 1 to 6 March, so narrowing to March alone loses none, and April,
    // which has only vouchers, lists none.
    EXPECT_EQ(screen->sets.cdsJobList.ViewCount(), 8);
    screen->cxLkpPeriod->setCurrentIndex(screen->cxLkpPeriod->findText("April 2023"));
    EXPECT_TRUE(screen->sets.cdsJobList.IsEmpty());
}

TEST_F(QuickViewTest, OpenJobCardOpensTheScreenOfTheJobTypeOnTheJob)
{
    ClientDataSet& jobs = screen->sets.cdsJobList;
    // Two jobs open their type's screen, and the header data set proves it stands on the right
    // job, also for the key that both share. The other two open nothing: the LI job without a
    // message, the job of year 2 with one.
    const struct
    {
        const char* jobNo;
        const char* screenClass;  // null: nothing opens
        ClientDataSet* header;
        QStringList messages;
    } cases[] = {
        {"SI/000005", "TS_SeaImportForm", &dmShipping().cdsSeaImpHdr, {}},
        {"AE/000005", "TS_AirExportForm", &dmShipping().cdsAirExpHdr, {}},
        {"LI/000010", nullptr, nullptr, {}},
        {"SI/000011", nullptr, nullptr, {"Selected job is not in Active financial year!"}},
    };
    for (const auto& c : cases) {
        // A job opened by the previous case is now in front. Tab 1 is the quick view, the first
        // screen opened in SetUp, and it must be back in front for the comparison of the front
        // screens to mean anything.
        session.main().cxPgMain->setCurrentWidget(session.main().cxPgMain->widget(1));
        screen->cxPageControl1->setCurrentIndex(TS_QuickViewForm::JobListPage);
        ASSERT_TRUE(jobs.Locate("JOB_NO", c.jobNo)) << c.jobNo;
        QWidget* before = frontScreen();
        EXPECT_EQ(act([this] { screen->btnOpenJob->click(); }), c.messages) << c.jobNo;
        QWidget* opened = frontScreen();
        if (c.screenClass) {
            ASSERT_NE(opened, before) << c.jobNo;
            EXPECT_STREQ(opened->metaObject()->className(), c.screenClass);
            EXPECT_EQ(c.header->FieldByName("JOB_NO").AsString(), c.jobNo);
        } else {
            EXPECT_EQ(opened, before) << c.jobNo;
        }
        // The global form tag and both Open buttons must be back in their resting state after
        // every case, including those where nothing opened.
        EXPECT_EQ(gvFormTag, 0);
        for (QPushButton* button : {screen->btnOpenJob, screen->btnOpenJob1}) {
            EXPECT_EQ(button->text(), "Open") << c.jobNo;
            EXPECT_FALSE(button->isHidden());
            EXPECT_EQ(button->property("Tag").toInt(), 0);
        }
    }
}

TEST_F(QuickViewTest, ShowInvoicesListsTheJobsActiveInvoicesWithWhatWasReceived)
{
    ASSERT_TRUE(screen->sets.cdsJobList.Locate("JOB_NO", "SI/000005"));
    QStringList rows;
    // Registered before the click, because the modal dialog keeps the click from returning until
    // it is closed. The rows are therefore read inside the handler, which ends by pressing Close.
    session.answers().handleModal([&rows](QDialog& dialog) {
        auto& list = static_cast<TS_ShowInvoiceListForm&>(dialog);
        EXPECT_EQ(list.windowTitle(), "Invoices");
        const ClientDataSet& invoices = list.qryInvoices;
        for (int row = 0; row < invoices.ViewCount(); ++row) {
            QStringList cells{invoices.ValueAt(row, invoices.FieldByName("AC_NAME")).toString()};
            for (const char* field : {"VOUCHER_NO", "TOTAL_AMOUNT", "AMOUNT", "RECEIVED", "BALANCE"})
                cells << QString::number(invoices.ValueAt(row, invoices.FieldByName(field)).toDouble(), 'f', 4);
            rows << cells.join(' ');
        }
        list.btnClose->click();
    });
    const QStringList shown = act([this] { screen->btnShowInvoices->click(); });
    EXPECT_EQ(shown, QStringList{"Invoices"});  // the dialog, and nothing else
    // Columns are invoice number, total, local amount, received and balance. Invoice 1 is 10.01 x
    // 3.6725 = 36.762 with nothing received; invoice 2 is 10.005 - 4.004 = 6.001. The air job's
    // invoice 3 and the cancelled invoice 4 are absent.
    EXPECT_EQ(rows, QStringList({"Zeta Traders 1.0000 10.0100 36.7620 0.0000 36.7620",
                                 "Zeta Traders 2.0000 10.0050 10.0050 4.0040 6.0010"}));
}

TEST_F(QuickViewTest, DhlConnectShowsTheWaybillsTrackingWithoutApplyingIt)
{
    testkit::CarrierFake carrier({.trackingNo = "17612345675"});
    carrier.fillKeyPairs(session.database());
    // The flag belongs to the shared shipping data module, so it is put back to false before the
    // form is shown again with the keys filled in.
    dmShipping().dhl_api_active = false;
    screen->FormShow();  // shown again: the carrier's keys are there now
    ASSERT_NE(screen->mApiDHL, nullptr);
    EXPECT_EQ(screen->mApiDHL->text(), "DHL Connect");
    ASSERT_TRUE(screen->sets.cdsJobList.Locate("JOB_NO", "AE/000005"));
    // Starts as true so that the test fails if the dialog never opens and the handler never runs.
    bool applyOffered = true;
    session.answers().handleModal([&applyOffered](QDialog& dialog) {
        auto& window = static_cast<TDHLApiForm&>(dialog);
        // The buttons are looked at only after the carrier's answer has arrived; earlier, their
        // being hidden would prove nothing.
        testkit::CarrierFake::waitForAnswer(window);
        applyOffered = !window.btnShipper->isHidden() || !window.btnConsignee->isHidden();
        dialog.accept();
    });
    act([this] { screen->mApiDHL->trigger(); });
    EXPECT_FALSE(applyOffered);
    ASSERT_FALSE(carrier.requests().empty());
    // The waybill is stored as "176-1234 5675"; the comparison stops before the blank, so it
    // doesn't depend on how that is encoded in the request.
    EXPECT_TRUE(carrier.requests().front().path.contains("176-1234")) << carrier.requests().front().path.toStdString();
    // Nothing of the shipment reached the job.
    EXPECT_EQ(platform::db::selectValue(session.database(), "SELECT COUNT(*) FROM S_AIRDET WHERE JOB_KEY = ? AND SHIPPER IS NULL",
                                        {JobKey}).toInt(), 1);
}

TEST_F(QuickViewTest, MilestonesShowEachOpenJobsLastOrEveryOne)
{
    // The milestones are of 8 and 9 March, outside the page's starting range, so the dates are set
    // first.
    screen->cxDtFrom1->setValue(QDate(2023, 3, 1));
    screen->cxDtTo1->setValue(QDate(2023, 3, 31));
    screen->cxPageControl1->setCurrentIndex(TS_QuickViewForm::MilestonePage);
    // The sea job has two houses: one row for each.
    EXPECT_EQ(column(screen->sets.qryMilestone, "MILESTONE"), QStringList({"Delivered", "Delivered"}));
    screen->rbAllMilestones->setChecked(true);
    screen->btnRefresh1->click();
    // Two milestones times two houses give four rows for the sea job, and the closed job adds its
    // one, since this choice is not limited to open jobs.
    EXPECT_EQ(column(screen->sets.qryMilestone, "JOB_NO"),
              QStringList({"SI/000005", "SI/000005", "SE/000008", "SI/000005", "SI/000005"}));
}

TEST_F(QuickViewTest, PartyTransactionsLeaveCancelledVouchersOutAndOpenOnTheirVoucherScreen)
{
    // Vouchers are expected newest first: 20, 14, 12 and 10 March for the customer. The cancelled
    // 4 and 7 are missing, and the receipt 5 is listed beside the invoices.
    const struct
    {
        int page;
        TS_QuickViewForm::PartyPages* party;
        const char* acCode;
        QStringList vouchers;
        QStringList amounts;
    } cases[] = {
        {TS_QuickViewForm::CustomersPage, &screen->pgCust, Customer, {"5", "3", "2", "1"}, {"4.004", "20.02", "10.005", "36.762"}},
        {TS_QuickViewForm::SuppliersPage, &screen->pgSup, Supplier, {"6"}, {"7.255"}},
    };
    for (const auto& c : cases) {
        screen->cxPageControl1->setCurrentIndex(c.page);
        ClientDataSet& list = *c.party->list->dataSet();
        // The other pages follow the list's current record, so the party is located before they
        // are turned to.
        ASSERT_TRUE(list.Locate("AC_CODE", c.acCode)) << c.acCode;
        c.party->pages->setCurrentIndex(TS_QuickViewForm::DetailsPage);
        EXPECT_EQ(c.party->pages->findChild<QLineEdit*>("AC_CODE")->text(), c.acCode);
        c.party->pages->setCurrentIndex(TS_QuickViewForm::TransactionsPage);
        const ClientDataSet& transactions = *c.party->transactions->dataSet();
        EXPECT_EQ(column(transactions, "VOUCHER_NO"), c.vouchers) << c.acCode;
        QStringList amounts;
        // Three decimals with the trailing zeros cut off: 20.020 becomes "20.02", while 4.004
        // stays whole.
        for (const QString& amount : column(transactions, "NETAMOUNT"))
            amounts << QString::number(amount.toDouble(), 'f', 3).remove(QRegularExpression("0+$"));
        EXPECT_EQ(amounts, c.amounts) << c.acCode;
        EXPECT_EQ(screen->PageTitle(), c.page == TS_QuickViewForm::CustomersPage ? "Customer Transactions" : "Supplier Transactions");
    }

    // A sales invoice of the customer opens on the invoice screen.
    screen->cxPageControl1->setCurrentIndex(TS_QuickViewForm::CustomersPage);
    screen->pgCust.pages->setCurrentIndex(TS_QuickViewForm::TransactionsPage);
    ASSERT_TRUE(screen->sets.qryCustTrans.Locate("VOUCHER_NO", 2));
    QWidget* quickView = frontScreen();
    // Emitting the grid's signal stands in for the user activating the row; the voucher opened is
    // the one located just before.
    EXPECT_TRUE(act([this] { emit screen->pgCust.transactions->rowActivated(); }).isEmpty());
    ASSERT_NE(frontScreen(), quickView);
    EXPECT_STREQ(frontScreen()->metaObject()->className(), "TSalesInvForm");

    // A voucher of another year is refused.
    session.main().cxPgMain->setCurrentWidget(session.main().cxPgMain->widget(1));
    EXPECT_EQ(act([this] { screen->OpenVoucher(1, 3, 2); }),
              QStringList{"This Transaction not in the Current Financial Year!"});
}

TEST_F(QuickViewTest, ExportAndPrintTakeThePagesTitle)
{
    QTemporaryDir folder;
    const QString path = QDir(folder.path()).filePath("jobs.xlsx");
    // The file dialog must propose the page's title as its name. The handler then chooses a path
    // in the temporary folder, which is removed together with its contents when the test ends.
    session.answers().handleModal([&path](QDialog& dialog) {
        auto& chooser = static_cast<QFileDialog&>(dialog);
        EXPECT_EQ(QFileInfo(chooser.selectedFiles().value(0)).fileName(), "Job List.xlsx");
        chooser.selectFile(path);
        dialog.accept();
    });
    QString written;
    act([&] { written = screen->btnExportClick(); });
    EXPECT_EQ(written, path);
    EXPECT_GT(QFileInfo(path).size(), 0);

    screen->cxPageControl1->setCurrentIndex(TS_QuickViewForm::CustomersPage);
    screen->pgCust.pages->setCurrentIndex(TS_QuickViewForm::CardPage);
    EXPECT_EQ(screen->PageTitle(), "Customer List");
    // Title and grid both depend on the outer tab and the party's inner page, and the print that
    // follows must use this pair.
    EXPECT_EQ(screen->PageGrid(), screen->pgCust.list);
    act([this] { screen->btnPrint->click(); });
    TMainForm& window = session.main();
    EXPECT_EQ(window.cxPgMain->tabText(window.cxPgMain->currentIndex()), "Customer List Preview");
}

TEST(QuickViewRules, TheStartingRangeIsTheWorkingRangeAtMostThreeMonthsBack)
{
    // The dates are filled in by position, so the order of the fields must match the rows below.
    const struct
    {
        QDate trStart, trEnd, today, workDate, from, to;
    } cases[] = {
        // The working range ended before today: it ends there, three months back from its end's month.
        {{2023, 1, 1}, {2023, 12, 31}, {2026, 5, 5}, {2026, 5, 5}, {2023, 9, 1}, {2023, 12, 31}},
        // Still running: up to the work date.
        {{2023, 1, 1}, {2023, 12, 31}, {2023, 2, 10}, {2023, 2, 15}, {2023, 1, 1}, {2023, 2, 15}},
        // A work date before the range's start gives a range of one day.
        {{2023, 1, 1}, {2023, 12, 31}, {2023, 2, 10}, {2022, 12, 1}, {2023, 1, 1}, {2023, 1, 1}},
        // Three whole months and some days are not more than three months.
        {{2023, 1, 1}, {2023, 12, 31}, {2023, 4, 20}, {2023, 4, 20}, {2023, 1, 1}, {2023, 4, 20}},
        {{2023, 1, 1}, {2023, 12, 31}, {2023, 5, 5}, {2023, 5, 5}, {2023, 2, 1}, {2023, 5, 5}},
    };
    for (const auto& c : cases) {
        // The first case ends on 31 December and goes back to 1 September. In the second the end
        // is the work date, 15 February, not today; three months back would be November 2022, so
        // the range's own start, 1 January, holds instead.
        const auto [from, to] = QuickViewSets::StartRange(c.trStart, c.trEnd, c.today, c.workDate);
        EXPECT_EQ(from, c.from) << c.workDate.toString().toStdString();
        EXPECT_EQ(to, c.to) << c.workDate.toString().toStdString();
    }
}

TEST(QuickViewRules, EachJobTypeOpensItsGroupsScreen)
{
    // Lower-case types are matched like upper-case ones. A type without a screen, an empty one and
    // a single letter give an empty name rather than a default screen.
    const std::pair<const char*, const char*> cases[] = {
        {"SI", "TS_SeaImportForm"}, {"s6", "TS_SeaImportForm"}, {"SF", "TS_SeaExportForm"},    {"S8", "TS_SeaExportForm"},
        {"A6", "TS_AirImportForm"}, {"ae", "TS_AirExportForm"}, {"M4", "TS_MiscellaniousForm"}, {"LA", "TS_MiscellaniousForm"},
        {"LI", ""},                 {"", ""},                  {"S", ""}};
    for (const auto& [type, screen] : cases)
        EXPECT_EQ(QuickViewSets::JobScreenFor(type), screen) << type;
}

} // namespace
