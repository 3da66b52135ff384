// The desk tools' stored data on a scratch company in the program: expiry events of a document
// for every member of its group, the synchronisation log and switch, the holiday calendar, and the
// document view writing attachments only into its own folder.
#include "accounts/core/DeskSets.h"
#include "accounts/core/DocumentView.h"
#include "app/MainForm.h"
#include "app/base/PdfScreen.h"
#include "app/base/PdfViewer.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/Session.h"
#include "platform/db/Query.h"
#include "testkit/ProgramSession.h"

#include <QDir>
#include <QFile>
#include <QBuffer>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Exercises the Desk() routines and the document view against the scratch company's database. A
// test usually prepares rows with exec(), calls the routine, and reads the outcome back with
// value(), so the stored data is checked and not just return values. Some state lies outside the
// tables: the globals gvDocDatabase and gvSyncFolder, and the holiday file on disk. Tests that
// store attachments set both COMPANY.DOC_DATABASE and gvDocDatabase so that the two agree.
class DeskSetsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString(); }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        platform::db::execute(session.database(), sql, params);
    }

    testkit::ProgramSession session;
};

TEST_F(DeskSetsTest, AnExpiringDocumentWarnsEveryMemberOfItsGroupOnce)
{
    // The company keeps its attachments in its own database.
    exec("update COMPANY set DOC_DATABASE = 'N'");
    gvDocDatabase = false;
    exec("insert into DOCUMENTS (DOC_ID, ATTACH_NAME, EXPIRY_DATE, REMIND_DAYS, GROUPID) "
         "values (900, 'Trade licence', '2025-03-10', 7, 'ADMINISTRATOR')");
    // Counts distinct users, so a user listed twice in the group still stands for one expected
    // event.
    const int members = value("select count(distinct USERID) from GROUPDET where GROUPID = 'ADMINISTRATOR'").toInt();
    // With a single member the test could not tell one event per member from one event per
    // document.
    ASSERT_GE(members, 2);
    Desk().CheckDocExpiry(900);
    // The repeated call must add nothing. Total rows and distinct users both equal to the member
    // count then prove exactly one event each.
    Desk().CheckDocExpiry(900);
    EXPECT_EQ(value("select count(*) from SCHEDULER where DOC_ID = 900").toInt(), members);
    EXPECT_EQ(value("select count(distinct USERID) from SCHEDULER where DOC_ID = 900").toInt(), members);
    const QString query = "select %1 from SCHEDULER where DOC_ID = 900 and USERID = 'ADMIN'";
    // With 7 reminder days and expiry on 10 March the reminder falls late on 4 March: counted with
    // both ends, 4 to 10 March are the seven days.
    EXPECT_EQ(value(query.arg("REMINDERDATE")).toDateTime(), QDateTime(QDate(2025, 3, 4), QTime(23, 45)));
    EXPECT_EQ(value(query.arg("SSTART")).toDateTime(), QDateTime(QDate(2025, 3, 10), QTime(0, 0)));
    // The event covers the whole expiry day, so it finishes at midnight at the start of the next.
    EXPECT_EQ(value(query.arg("FINISH")).toDateTime(), QDateTime(QDate(2025, 3, 11), QTime(0, 0)));
    // These two columns hold day numbers counted from 30 December 1899, so 10 March 2025 is 45726
    // and the expected text begins "45726/45727/".
    EXPECT_EQ(value(query.arg("ACTUALSTART || '/' || ACTUALFINISH || '/' || CAPTION")).toString(),
              QString::number(QDate(1899, 12, 30).daysTo(QDate(2025, 3, 10))) + "/" +
                  QString::number(QDate(1899, 12, 30).daysTo(QDate(2025, 3, 11))) + "/Trade licence");
}

TEST_F(DeskSetsTest, SavingTheSameRowTwiceKeepsOneLogRowWhoseTimesAdvance)
{
    // The location code selects the column that gets the time: UPD_TIME_02 is filled and
    // UPD_TIME_01 stays null.
    exec("update COMPANY set LOCATION_CODE = '02'");
    Desk().InsertSyncLog("PARTYMAS", "AC_CODE", "12010001");
    const QDateTime first = value("select LOG_TIME from SYNCLOG").toDateTime();
    // Without a pause both saves could get the same time, and the strict comparisons below would
    // fail.
    QThread::msleep(20);
    Desk().InsertSyncLog("PARTYMAS", "AC_CODE", "12010001");
    EXPECT_EQ(value("select count(*) from SYNCLOG").toInt(), 1);
    EXPECT_GT(value("select LOG_TIME from SYNCLOG").toDateTime(), first);
    EXPECT_GT(value("select UPD_TIME_02 from SYNCLOG").toDateTime(), first);
    EXPECT_TRUE(value("select UPD_TIME_01 from SYNCLOG").isNull());
    // A different key value makes a second row. It comes last because the queries above have no
    // where clause and rely on there being just one.
    Desk().InsertSyncLog("PARTYMAS", "AC_CODE", "12010002");
    EXPECT_EQ(value("select count(*) from SYNCLOG").toInt(), 2);
}

TEST_F(DeskSetsTest, SynchronisationFollowsTheCompanySwitch)
{
    exec("update COMPANY set SYNC_ENABLED = 'Y', SYNC_FOLDER = 'branch-sync'");
    EXPECT_TRUE(Desk().IsSyncEnabled());
    // The folder was set only in the table, so asking for the switch also loads it into the
    // global.
    EXPECT_EQ(gvSyncFolder, "branch-sync");
    // The next call must see this at once, so the switch is read from the table each time and not
    // remembered.
    exec("update COMPANY set SYNC_ENABLED = 'N'");
    EXPECT_FALSE(Desk().IsSyncEnabled());
}

TEST_F(DeskSetsTest, TheHolidayFileShowsOnlyItsVisibleLocationsAndHolidays)
{
    QFile file(HolidayFileName());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // UAE and National Day have no "visible" entry, and an absent entry counts as visible.
    file.write(R"({"locations": [
        {"name": "UAE", "holidays": [{"name": "National Day", "date": "2024-12-02"},
                                     {"name": "New Year", "date": "2024-01-01", "visible": false}]},
        {"name": "Oman", "visible": false, "holidays": []}]})");
    file.close();
    HolidaySet& holidays = Desk().cxSchedulerHolidays1;
    // The flags start out opposite to the expected result, so one left untouched shows up. India
    // and Eid are missing from the file and must become hidden; New Year is hidden by its own
    // entry.
    holidays.locations = {{"UAE", false, {{"National Day", QDate(2024, 12, 2), false}, {"New Year", QDate(2024, 1, 1), true},
                                          {"Eid", QDate(2024, 4, 10), true}}},
                          {"India", true, {}}};
    Desk().LoadHolidays();
    EXPECT_TRUE(holidays.location("UAE")->visible);
    EXPECT_FALSE(holidays.location("India")->visible);
    std::vector<bool> shown;
    for (const Holiday& day : holidays.location("UAE")->holidays)
        shown.push_back(day.visible);
    EXPECT_EQ(shown, (std::vector<bool>{true, false, false}));

    // Opening for writing empties the file first, so none of the valid content remains.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a holiday file");
    file.close();
    EXPECT_THROW(Desk().LoadHolidays(), std::runtime_error);
    Desk().OpenEvents();  // a damaged file does not stop the events
    EXPECT_TRUE(Desk().cdsScheduler.Active());
}

TEST_F(DeskSetsTest, TheDocumentViewWritesAttachmentsOnlyIntoItsOwnFolder)
{
    QTemporaryDir folder;
    // The stored name tries to climb two folders up; only its last part may be used.
    const QString written = WriteAttachment(folder.path(), "../../x.pdf", "%PDF-1.4");
    EXPECT_EQ(QFileInfo(written).absolutePath(), QDir(folder.path()).absolutePath());
    EXPECT_EQ(QFileInfo(written).fileName(), "x.pdf");
    // A backslash is not a path separator on every platform, so the name has to be cut there
    // explicitly.
    EXPECT_EQ(QFileInfo(WriteAttachment(folder.path(), "C:\\Users\\a\\Scan.docx", "doc")).fileName(), "Scan.docx");
    // Nothing usable is left of "..", so a fixed name takes its place.
    EXPECT_EQ(QFileInfo(WriteAttachment(folder.path(), "..", "x")).fileName(), "Attachment");

    // This company keeps its attachments in its own database.
    exec("update COMPANY set DOC_DATABASE = 'N'");
    gvDocDatabase = false;
    exec("insert into DOCUMENTS (DOC_ID, ATTACH_NAME, ATTACH_FILENAME) values (901, 'No file', null)");
    exec("insert into DOCUMENTS (DOC_ID, ATTACH_NAME, ATTACH_FILENAME, ATTACH_DOC) values (902, 'Scan', '../../x.pdf', ?)",
         {QByteArray("%PDF-1.4 scan")});
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 415);
    auto* screen = qobject_cast<TDocumentViewForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    EXPECT_EQ(screen->windowTitle(), "Document View");
    ASSERT_TRUE(screen->cdsDocuments.Locate("DOC_ID", 901));
    EXPECT_TRUE(screen->btnViewClick().isEmpty()) << "a row without a file does nothing";
    ASSERT_TRUE(screen->cdsDocuments.Locate("DOC_ID", 902));
    QString file;
    session.runAsUserAction([&] { file = screen->btnViewClick(); });
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(QFileInfo(file).fileName(), "x.pdf");
    EXPECT_FALSE(QFileInfo(file).absolutePath().contains(".."));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(out.readAll(), QByteArray("%PDF-1.4 scan"));
    // Deleted by hand so the clean-up can be checked while the test still holds the file's path.
    delete screen;
    EXPECT_FALSE(QFileInfo::exists(file)) << "the folder goes with the screen";
}

TEST_F(DeskSetsTest, AStoredPdfOpensInTheViewerTab)
{
    // The inner block ends the painter first, then the writer and the buffer. The PDF is complete
    // only after that, so the bytes must not be stored earlier.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        painter.drawText(100, 100, "Bill of lading scan");
        writer.newPage();
        painter.drawText(100, 100, "Page two");
    }
    exec("update COMPANY set DOC_DATABASE = 'N'");
    gvDocDatabase = false;
    exec("insert into DOCUMENTS (DOC_ID, ATTACH_NAME, ATTACH_FILENAME, ATTACH_DOC) values (903, 'BL', 'bl.pdf', ?)", {pdf});
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 415);
    auto* screen = qobject_cast<TDocumentViewForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    ASSERT_TRUE(screen->cdsDocuments.Locate("DOC_ID", 903));
    const QStringList messages = session.runAsUserAction([&] { screen->btnViewClick(); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    auto* viewer = session.main().findChild<TPDFViewerForm*>();
    ASSERT_NE(viewer, nullptr);
    // Two pages match the newPage() call above, which shows that the whole document came back from
    // the database.
    EXPECT_EQ(viewer->viewer().document().pageCount(), 2);
}

} // namespace
