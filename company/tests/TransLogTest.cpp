// The transaction log viewer, opened from the Tools menu of the real main window.
#include "app/MainForm.h"
#include "app/base/PrintPreviewForm.h"
#include "company/TransLog.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <QDateEdit>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace company::tests {
namespace {

using platform::db::execute;
using testkit::ProgramSession;

// Up to and including the last day of the working range, the proposal is the calendar month of
// today. From the day after, it is the whole working range, since the current month would then lie
// outside it.
TEST(TransactionLog, TheRangeIsTheMonthOfTodayUntilTheWorkingRangeHasEnded)
{
    const QDate start(2023, 1, 1);
    const QDate end(2023, 12, 31);
    struct Case
    {
        QDate today;
        QDate from;
        QDate to;
    };
    // The range runs from 2023-01-01 to 2023-12-31. Its last day still gives December, and
    // 2024-01-01 gives the full year. February 2022 lies before the start and is still returned as
    // a month, 1 to 28, so the start date does not limit the result.
    for (const Case& c : std::vector<Case>{{{2023, 5, 17}, {2023, 5, 1}, {2023, 5, 31}},
                                           {{2023, 12, 31}, {2023, 12, 1}, {2023, 12, 31}},
                                           {{2022, 2, 3}, {2022, 2, 1}, {2022, 2, 28}},
                                           {{2024, 1, 1}, start, end}}) {
        SCOPED_TRACE(c.today.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(transLogRange(c.today, start, end), std::make_pair(c.from, c.to));
    }
}

TEST(TransactionLog, OneDaysEntriesAreListedNewestFirstWithTheirNamesAndPrinted)
{
    ProgramSession program;
    ASSERT_TRUE(program.signedIn());
    const QSqlDatabase db = program.database();
    execute(db, "INSERT INTO ACMASTER (AC_CODE, AC_NAME, BILL_ALLOCATION) VALUES ('99120001', 'HARBOUR CO', 'N')");
    // The log numbers its rows itself, in the order they are written.
    struct Row
    {
        const char* logged;
        int tranCode;
        const char* account;
        const char* previous;
    };
    // Three entries fall on 4 May. The other two sit just outside it, at midnight on the 5th and
    // one second before midnight on the 3rd. The entry at 23:59 shows that the end date covers its
    // whole day, not just its first moment.
    for (const Row& r : std::vector<Row>{{"2023-05-04 09:00:00", -1, nullptr, nullptr},
                                         {"2023-05-04 10:30:00", 1, "99120001", "99999999"},
                                         {"2023-05-04 23:59:00", -9, nullptr, nullptr},
                                         {"2023-05-05 00:00:00", -2, nullptr, nullptr},
                                         {"2023-05-03 23:59:59", -5, nullptr, nullptr}}) {
        // SLKEY is passed as 0 and TRAN_DATE as null because the log fills in both. The update
        // that follows finds the new row as the one with the highest SLKEY, so it has to run
        // before the next insert. A null pointer is bound as SQL NULL, not as empty text.
        execute(db,
                "INSERT INTO TRANSLOG (SLKEY, PKGCODE, TRAN_CODE, TRAN_NO, TRAN_DATE, TRAN_TYPE, VOUCHER_NO, "
                "VOUCHER_DATE, HAC_CODE, PREV_HAC_CODE, NET_AMOUNT, PREV_NET_AMOUNT, USERID, REMARKS) "
                "VALUES (0, 'AC', ?, 1, NULL, 'Edit', 1, '2023-05-01', ?, ?, 12.5, 10, 'ADMIN', 'PC: test')",
                {r.tranCode,
                 r.account ? QVariant(r.account) : QVariant(), r.previous ? QVariant(r.previous) : QVariant()});
        // The log stamps its rows with the database's time: these are dated afterwards.
        execute(db, "UPDATE TRANSLOG SET TRAN_DATE = ? WHERE SLKEY = (SELECT MAX(SLKEY) FROM TRANSLOG)",
                {QDateTime::fromString(r.logged, "yyyy-MM-dd HH:mm:ss")});
    }
    // Read from the table and not written out, so the test does not depend on how this voucher
    // type is named in the database.
    const QString voucherType =
        platform::db::selectValue(db, "SELECT TRAN_NAME_AC FROM TRANCTRL WHERE TRAN_CODE = 1").toString();

    TMainForm& main = program.main();
    // runAsUserAction hands back the messages shown during the action, so an empty list means the
    // screen opened without complaint.
    const QStringList opening = program.runAsUserAction([&main] { main.toolsAction("Transaction Log")->trigger(); });
    EXPECT_TRUE(opening.isEmpty()) << opening.join('|').toStdString();
    auto* screen = qobject_cast<TTransLogForm*>(main.page(main.cxPgMain->currentIndex())->screen.data());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(main.page(main.cxPgMain->currentIndex())->Tag, 504);
    // The session's year has ended: its whole range, listed at once.
    EXPECT_EQ(screen->dtpFrom->date(), QDate(2023, 1, 1));
    EXPECT_EQ(screen->dtpTo->date(), QDate(2023, 12, 31));
    // All five entries lie in 2023 thanks to their new dates. With the database's own time stamps
    // they would fall outside the range.
    EXPECT_EQ(screen->cdsTransLog.RecordCount(), 5);

    screen->dtpFrom->setDate(QDate(2023, 5, 4));
    screen->dtpTo->setDate(QDate(2023, 5, 4));
    // The new dates take effect when the list is generated again, which is why the button is
    // pressed before counting.
    EXPECT_EQ(program.runAsUserAction([screen] { screen->btnGenerate->click(); }), QStringList());
    platform::db::ClientDataSet& log = screen->cdsTransLog;
    ASSERT_EQ(log.RecordCount(), 3);
    QStringList names;
    // The walk follows the data set's own order: 23:59, 10:30, 09:00. That is the reverse of the
    // order in which these three were written.
    for (log.First(); !log.Eof(); log.Next())
        names << log.FieldByName("TRAN_DESC").AsString();
    EXPECT_EQ(names, QStringList({"Job Card", voucherType, "Login-Logout"})) << "newest first";
    ASSERT_TRUE(log.Locate("TRAN_CODE", 1));
    EXPECT_EQ(log.FieldByName("AC_NAME").AsString(), "HARBOUR CO");
    EXPECT_EQ(log.FieldByName("HAC_CODE").AsString(), "99120001");
    // 99999999 has no row in ACMASTER. The entry must still be listed, so the name lookup may not
    // drop log rows whose account is not found.
    EXPECT_TRUE(log.FieldByName("PREV_AC_NAME").IsNull()) << "an account that is gone shows no name";
    // The footer under the date column counts the listed rows, and it is compared as text.
    EXPECT_EQ(screen->grdLog->summaryText("TRAN_DATE"), "3");

    const QStringList printing = program.runAsUserAction([screen] { screen->btnPrint->click(); });
    EXPECT_TRUE(printing.isEmpty()) << printing.join('|').toStdString();
    // Printing opens the preview in a tab of its own, so the current index has to be read again
    // after the click.
    const int index = main.cxPgMain->currentIndex();
    EXPECT_EQ(main.cxPgMain->tabText(index), "Transaction Log Preview");
    auto* preview = qobject_cast<TdxPrintPreviewForm*>(main.page(index)->screen.data());
    ASSERT_NE(preview, nullptr);
    // The first page is read below, so an empty document has to stop the test here.
    ASSERT_FALSE(preview->document().pages.empty());
    const QString printed = preview->document().pageTexts(0).join('\n');
    EXPECT_TRUE(printed.contains("Transaction Log"));
    EXPECT_TRUE(printed.contains("HARBOUR CO"));
    EXPECT_TRUE(printed.contains("Job Card"));
    EXPECT_FALSE(printed.contains("Database Restore")) << "only the day listed";
}

} // namespace
} // namespace company::tests
