// The salesman screen's print in the program's main window: the report "SALESMAN - CUSTOMER"
// lists every salesman with his customers, or the current salesman alone.
#include "accounts/core/MasterSets.h"
#include "accounts/core/Salesman.h"
#include "accounts/core/SalesmanCustomerReport.h"
#include "platform/db/Query.h"
#include "platform/report/Report.h"
#include "testkit/ProgramSession.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

// Two salesmen with one customer each make the grouping visible: SAM has ALPHA IMPEX and TARIQ has
// BETA MARINE. The report is first read as text, for all and for one, and then printed through the
// screen's two actions.
TEST(SalesmanPrint, ListsEachSalesmansCustomersForAllOrTheSelectedOne)
{
    testkit::ProgramOptions options;
    QStringList customers;
    // The callback fills customers through the reference, so the list is empty until the session
    // has run it and must outlive that run. The checks below reuse the same names.
    options.moreRows = [&customers](const QSqlDatabase& db) {
        for (const char* row : {"('S1', 'SAM', 'Y')", "('S2', 'TARIQ', 'Y')"})
            platform::db::execute(db, QStringLiteral("insert into SALESMAN (SALESMAN_CODE, SALESMAN_NAME, ISACTIVE) values ") +
                                          QLatin1String(row));
        const QStringList codes = {"12010001", "12010002"};
        customers = QStringList{"ALPHA IMPEX", "BETA MARINE"};
        for (int i = 0; i < 2; ++i) {
            platform::db::execute(db, "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, ACTIVEACC) "
                                      "values (?, ?, '1201', 'Y', 1)", {codes[i], customers[i]});
            platform::db::execute(db, "insert into PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) values (?, ?, '1201')",
                                  {codes[i], customers[i]});
        }
        platform::db::execute(db, "insert into SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) values ('S1', ?)", {codes[0]});
        platform::db::execute(db, "insert into SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) values ('S2', ?)", {codes[1]});
    };
    testkit::ProgramSession session(options);
    ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 108);
    // The cast gives null if the form did not open or is of another class; the messages then tell
    // why.
    auto* screen = qobject_cast<TSalesmanForm*>(opened.screen);
    ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();

    TSalesmanCustomerReport report;
    const QStringList all = report.Prepare().render().pageTexts(0);
    for (const QString& expected : {QStringLiteral("SALESMAN - CUSTOMER"), QStringLiteral("SAM"), QStringLiteral("TARIQ"),
                                    customers[0], customers[1]})
        EXPECT_TRUE(all.contains(expected)) << expected.toStdString() << " in " << all.join('|').toStdString();
    // The order SAM, ALPHA IMPEX, TARIQ shows that a customer is printed under his own salesman.
    // indexOf gives -1 for a missing text, which would pass here, so the contains checks have to
    // come first.
    EXPECT_LT(all.indexOf("SAM"), all.indexOf(customers[0]));
    EXPECT_LT(all.indexOf(customers[0]), all.indexOf("TARIQ"));

    // Prepare is given its code directly; moving the set to S2 gives the screen a current salesman
    // for actPrintSelected below.
    ASSERT_TRUE(Masters().cdsSalesMan.Locate("SALESMAN_CODE", "S2"));
    const QStringList one = report.Prepare("S2").render().pageTexts(0);
    EXPECT_TRUE(one.contains("TARIQ"));
    EXPECT_TRUE(one.contains(customers[1]));
    EXPECT_FALSE(one.contains("SAM"));
    EXPECT_FALSE(one.contains(customers[0]));

    // Both actions must run through without showing a message.
    for (QAction* print : {screen->actPrintSelected, screen->actPrintAll}) {
        const QStringList shown = session.runAsUserAction([print] { print->trigger(); });
        EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    }
}

} // namespace
