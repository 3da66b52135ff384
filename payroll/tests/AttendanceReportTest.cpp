// The attendance sheet (form 305) printed to PDF from the sign-in log: first and last event of a
// day per employee linked to a user, whole hours truncated, users without an employee left out,
// the day taken from the log's voucher date while the month is chosen by its time of writing.
#include "PayrollScreen.h"

#include "payroll/E_Attendance.h"
#include "platform/report/Report.h"
#include "testkit/PdfTools.h"

#include <QComboBox>

namespace {

using namespace payrolltest;
using platform::db::execute;

// Prints the attendance sheet for two months and compares the text read back from the PDF with a
// small set of sign-in events. signIns writes those events and links three employees to users; it
// is handed to payrollCompany, whose result the PayrollScreen is built on. Inside the test, one
// lambda prints the sheet for whichever month is selected, and another cuts a single employee's
// row out of the January text.
void signIns(const QSqlDatabase& db)
{
    execute(db, "update E_EMPMAS set USERID = 'ALI' where AC_CODE = '1205A001'");
    execute(db, "update E_EMPMAS set USERID = 'BADER' where AC_CODE = '1205B001'");
    execute(db, "update E_EMPMAS set USERID = 'CHARLES' where AC_CODE = '1205C001'");
    struct Event
    {
        const char* user;
        const char* written;
        const char* day;
    };
    // ALI's 12:00 event lies between two others and must not show in the row. GHOST is linked to
    // no employee above. CHARLES has two events of one voucher day written in different months, so
    // each month's sheet should take one of them.
    const Event events[] = {
        {"ALI", "2023-01-10 08:00:00", "2023-01-10"},     {"ALI", "2023-01-10 12:00:00", "2023-01-10"},
        {"ALI", "2023-01-10 15:59:00", "2023-01-10"},     {"BADER", "2023-01-11 09:15:30", "2023-01-11"},
        {"GHOST", "2023-01-10 09:00:00", "2023-01-10"},   {"CHARLES", "2023-01-31 23:50:00", "2023-01-31"},
        {"CHARLES", "2023-02-01 00:30:00", "2023-01-31"},
    };
    // The log stamps its own time of writing; the test's events are dated afterwards.
    for (const Event& event : events) {
        execute(db,
                "insert into TRANSLOG (PKGCODE, TRAN_CODE, TRAN_TYPE, VOUCHER_DATE, USERID, REMARKS) "
                "values ('E', -1, 'IN', ?, ?, 'Login!')",
                {QDate::fromString(event.day, Qt::ISODate), event.user});
        // The highest SLKEY stands for the row just inserted, so this update has to follow its own
        // insert directly, before another event is added.
        execute(db, "update TRANSLOG set TRAN_DATE = ? where SLKEY = (select max(SLKEY) from TRANSLOG)",
                {QDateTime::fromString(event.written, "yyyy-MM-dd HH:mm:ss")});
    }
}

TEST(AttendanceReportTest, FirstAndLastEventOfEachDayWithWholeHours)
{
    PayrollScreen payroll(payrollCompany(signIns));
    ASSERT_TRUE(payroll.session.signedIn());
    const testkit::ProgramSession::Opened opened = payroll.session.openForm(QStringLiteral("E"), 305);
    ASSERT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TE_AttendanceForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cxLkpMonth->currentText(), "January 2023") << "not this month's year: the first month";

    const auto print = [&] {
        // The device is set before the click, and fileName is read only after it, once the report
        // has been written.
        screen->reports.AttendanceReport().device = report::devices::Pdf;
        const QStringList shown = payroll.session.runAsUserAction([screen] { screen->btnPrint->click(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        EXPECT_TRUE(screen->btnPrint->isEnabled());
        // With -layout the columns of a row stay on one text line, which the row lookup below
        // depends on; "-" sends the text to standard output.
        return testkit::runTool("pdftotext", {"-layout", screen->reports.AttendanceReport().fileName, "-"}).out;
    };
    const QString january = print();
    const auto line = [&january](const char* start) {
        const qsizetype at = january.indexOf(QLatin1String(start));
        // simplified() shrinks the column padding to single blanks, so a row can be compared as
        // one plain string. A name that is not found gives an empty string, which fails the
        // comparison.
        return at < 0 ? std::string() : january.mid(at, january.indexOf('\n', at) - at).simplified().toStdString();
    };
    EXPECT_TRUE(january.contains("ATTENDANCE")) << january.toStdString();
    EXPECT_TRUE(january.contains("01/01/2023 - 31/01/2023"));
    EXPECT_EQ(line("ALI"), "ALI 1205A001 8:00:00 AM 3:59:00 PM 7") << "7 hours 59 minutes count as 7";
    EXPECT_EQ(line("BADER"), "BADER 1205B001 9:15:30 AM 9:15:30 AM 0") << "one event: equal times, 0 hours";
    EXPECT_EQ(line("CHARLES"), "CHARLES 1205C001 11:50:00 PM 11:50:00 PM 0")
        << "the event written in February stays out of January";
    EXPECT_FALSE(january.contains("GHOST"));
    // The positions show the order on paper: a day comes before its employees, and 10 January
    // before 11 January.
    EXPECT_LT(january.indexOf("10/01/2023"), january.indexOf("ALI"));
    EXPECT_LT(january.indexOf("ALI"), january.indexOf("11/01/2023"));

    // Index 1 is the month after January, the first entry. The lambda prints whatever month is
    // selected at that moment.
    payroll.session.runAsUserAction([screen] { screen->cxLkpMonth->setCurrentIndex(1); });
    const QString february = print();
    EXPECT_TRUE(february.contains("31/01/2023")) << "the day is the log's voucher date\n" << february.toStdString();
    // CHARLES's event written at 00:30 on 1 February prints as 12:30 AM, still under 31 January.
    EXPECT_TRUE(february.contains("12:30:00 AM"));
    EXPECT_FALSE(february.contains("ALI"));
}

} // namespace
