#pragma once
// The payroll company of PayrollCompany.h with timesheets in use: ALI, BADER and EMAD (inactive)
// of ADMINISTRATION, CHARLES of SALES AND MARKETING and DANA without a department are all on
// timesheets; ALI works 08:00-17:00 with a break 12:00-13:00 at site 1 (location 1), BADER
// 08:00-16:00 and is on annual leave (unpaid) on 3 January 2023; the overtime component is
// "Overtime Pay" (6) and the leave component "Leave Deduction" (3). The company's timesheet
// database is made once the session is signed in.
#include "PayrollCompany.h"

#include "payroll/TimesheetDatabase.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "testkit/ProgramSession.h"
#include "testkit/TestCredentials.h"

#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace payrolltest {

// CLERK is a payroll clerk who may enter timesheets (20200204), no administrator.
inline testkit::ProgramOptions timesheetCompany(const QString& user = QStringLiteral("ADMIN"))
{
    testkit::ProgramOptions options;
    options.userId = user;
    options.moreRows = [](const QSqlDatabase& db) {
        using platform::db::execute;
        WritePayrollCompany(db);
        execute(db, "update E_SETTINGS set TIMESHEET_ENABLED = 1, OT_PAYMENTID = 6, LEAVE_PAYMENTID = 3");
        execute(db, "update E_EMPMAS set HAS_TIMESHEET = 1");
        execute(db, "insert into E_WORKLOCATION (LOC_ID, LOC_NAME, ISACTIVE) values (1, 'NORTH YARD', 1)");
        execute(db, "insert into E_WORKSITE (SITE_ID, SITE_NAME, ISACTIVE, LOC_ID) values (1, 'DOCK 4', 1, 1)");
        execute(db, "update E_EMPMAS set START_TIME = '08:00', END_TIME = '17:00', BREAK1_FROMTIME = '12:00', "
                    "BREAK1_TOTIME = '13:00', SITE_ID = 1, LOC_ID = 1, OT_PERCENT = 1.25 where AC_CODE = '1205A001'");
        execute(db, "update E_EMPMAS set START_TIME = '08:00', END_TIME = '16:00' where AC_CODE = '1205B001'");
        execute(db, "insert into E_LEAVETRANS (TRAN_ID, AC_CODE, LEAVE_ID, FROM_DATE, TO_DATE) "
                    "values (1, '1205B001', 1, '2023-01-03', '2023-01-03')");
        execute(db, "insert into USERS (USERID, USERNAME, UPASSWORD, MODIFIEDON) select 'CLERK', 'Clerk', UPASSWORD, "
                    "current_timestamp from USERS where USERID = 'ADMIN'");
        for (const char* package : {"AC", "E"})
            execute(db, "insert into GROUPDET (PKGCODE, GROUPID, USERID) values (?, 'CLERKS', 'CLERK')",
                    {QString::fromLatin1(package)});
        execute(db, "insert into RIGHTS (PKGCODE, GROUPID, FORMNO, CANADD, CANEDIT, CANDELETE, CANPRINT, CANVIEW) "
                    "values ('E', 'CLERKS', 20200204, 1, 1, 1, 1, 1)");
    };
    return options;
}

class TimesheetSession
{
public:
    explicit TimesheetSession(const QString& user = QStringLiteral("ADMIN")) : session(timesheetCompany(user)) {}

    // Signed in and the timesheet database made.
    bool ready()
    {
        if (!session.signedIn())
            return false;
        CreateTimesheetDatabase(QStringLiteral("TST"));
        return true;
    }
    platform::db::ConnectionSettings timesheets() const
    {
        return {TimesheetDatabaseName(QStringLiteral("TST")), testkit::testCredentials()};
    }
    // The stored timesheet rows, by date and employee: date/employee/department/in-out/hours.
    QString storedRows()
    {
        platform::db::ScopedConnection connection(timesheets());
        QSqlQuery rows = platform::db::execute(
            connection.database(),
            "select TS_DATE, AC_CODE, DEPTCODE, TIME_IN1, TIME_OUT1, TOTAL_HRS, OT_HRS, LEAVE_HRS, LEAVE_DAYS "
            "from E_TIMESHEET order by TS_DATE, AC_CODE");
        QStringList shown;
        const auto time = [&rows](int column) {
            return rows.value(column).isNull() ? QStringLiteral("-") : rows.value(column).toTime().toString("hh:mm");
        };
        while (rows.next())
            shown << rows.value(0).toDate().toString("dd") + "/" + rows.value(1).toString().trimmed() + "/" +
                         rows.value(2).toString().trimmed() + "/" + time(3) + "-" + time(4) + "/" + time(5) + "," +
                         time(6) + "," + time(7) + "/" +
                         (rows.value(8).isNull() ? QStringLiteral("-") : QString::number(rows.value(8).toDouble()));
        return shown.join(" | ");
    }
    void timesheetSql(const QString& sql)
    {
        platform::db::ScopedConnection connection(timesheets());
        platform::db::execute(connection.database(), sql);
    }
    int count(const QString& sql) { return platform::db::selectValue(session.database(), sql).toInt(); }
    QStringList click(QPushButton* button) { return session.runAsUserAction([button] { button->click(); }); }
    QStringList clickYes(QPushButton* button)
    {
        session.answers().answer(ui::MsgButton::Yes);
        return click(button);
    }

    testkit::ProgramSession session;
};

} // namespace payrolltest
