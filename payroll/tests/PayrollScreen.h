#pragma once
// The payroll screen (form 20200201) opened in the program's main window on company TST with the
// employees of PayrollCompany.h, and what its tests read back.
#include "PayrollCompany.h"

#include "payroll/E_PayrollProcess.h"
#include "payroll/PayrollRun.h"
#include "platform/db/Query.h"
#include "testkit/ProgramSession.h"

#include <QPushButton>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace payrolltest {

inline testkit::ProgramOptions payrollCompany(std::function<void(const QSqlDatabase&)> more = {})
{
    testkit::ProgramOptions options;
    options.moreRows = [more](const QSqlDatabase& db) {
        WritePayrollCompany(db);
        if (more)
            more(db);
    };
    return options;
}

class PayrollScreen
{
public:
    explicit PayrollScreen(const testkit::ProgramOptions& options = payrollCompany()) : session(options) {}

    TE_PayrollProcessForm* open()
    {
        const testkit::ProgramSession::Opened opened = session.openForm(QStringLiteral("E"), 20200201);
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
        return qobject_cast<TE_PayrollProcessForm*>(opened.screen);
    }
    // Clicks the button, answering its question (if any) with Yes.
    QStringList clickYes(QPushButton* button)
    {
        session.answers().answer(ui::MsgButton::Yes);
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(session.database(), sql, params);
    }
    int count(const QString& sql, const QVariantList& params = {}) { return value(sql, params).toInt(); }
    // The lines of the journal of transaction code 19 with that number: account/department/side/amount.
    QString journalLines(int voucherNo)
    {
        QSqlQuery lines = platform::db::execute(
            session.database(),
            "select D.AC_CODE, coalesce(D.DEPTCODE, ''), D.DR_CR, D.AMOUNT, D.FC_AMOUNT from TRANDET D "
            "join TRANHEAD H on H.TRAN_CODE = D.TRAN_CODE and H.TRAN_NO = D.TRAN_NO "
            "where H.TRAN_CODE = 19 and H.FIN_YR_CODE = 1 and H.VOUCHER_NO = ? order by D.SERIAL_NO",
            {voucherNo});
        QStringList shown;
        while (lines.next()) {
            EXPECT_DOUBLE_EQ(lines.value(3).toDouble(), lines.value(4).toDouble());
            shown << lines.value(0).toString().trimmed() + "/" + lines.value(1).toString().trimmed() + "/" +
                         lines.value(2).toString() + "/" + QString::number(lines.value(3).toDouble(), 'f', 3);
        }
        return shown.join(" | ");
    }
    QString payslipLines()
    {
        QSqlQuery lines = platform::db::execute(session.database(),
                                                "select SLNO, AC_CODE, PAYMENTID, AMOUNT, PAYTYPE from E_PAYSLIP "
                                                "where FIN_YR_CODE = 1 and PERIOD = 1 order by SLNO");
        QStringList shown;
        while (lines.next())
            shown << lines.value(0).toString() + ":" + lines.value(1).toString().trimmed() + "/" + lines.value(2).toString() +
                         "/" + QString::number(lines.value(3).toDouble(), 'f', 4) + "/" + lines.value(4).toString();
        return shown.join(" | ");
    }

    testkit::ProgramSession session;
};

// January 2023's salary journal of the company: employees with fixed components in account
// order, the employee with monthly items only, the monthly items' accounts, the salary accounts.
inline const char* const JanuaryJournal =
    "1205A001//C/1232.226 | 1205B001//C/15.505 | 1205D001//C/766.790 | 1205C001//C/20.001 | "
    "52030001//D/766.790 | 52030001/MKT/D/20.001 | 52030001/ADM/D/1244.572 | 52030002/ADM/D/10.005 | "
    "52030004/ADM/C/6.846";

} // namespace payrolltest
