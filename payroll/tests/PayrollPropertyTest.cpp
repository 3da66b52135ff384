// Random employees, fixed components and monthly items of four decimals over three months, each
// month generated, cleared, generated again and posted through the screen: the salary journal
// balances to the last decimal, every employee is credited and then paid his payments less his
// deductions rounded to the base decimals, and the ledger check holds after every step.
#include "PayrollScreen.h"

#include "payroll/E_PostPayroll.h"
#include "platform/money/Rounding.h"
#include "testkit/LedgerCheck.h"

#include <QComboBox>

#include <map>
#include <random>

namespace {

using platform::db::execute;

struct Employee
{
    QString code;
    // Empty stands for no department and goes into E_EMPMAS as null.
    QString dept;
    QDate joined;  // invalid: none
    bool active = true;
};

// write() puts the rows in the database and derives the two maps from the same draws, so the rows
// and the expectations cannot drift apart.
struct RandomPayroll
{
    std::vector<Employee> employees;
    // Signed amounts as they count for the employee, by month and employee.
    std::map<int, std::map<QString, Money>> paid;      // on the payslip: joined by the month's start
    std::map<int, std::map<QString, Money>> credited;  // in the journal: every active employee's items

    void write(const QSqlDatabase& db)
    {
        // The seed is fixed, so a failing draw comes back on the next run with the same standard
        // library. Adding or removing a pick() shifts every draw after it.
        std::mt19937 random(20230101);
        const auto pick = [&random](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
        const char* depts[] = {"", "ADM", "MKT"};
        const char* accounts[] = {"52030001", "52030002", "52030005"};
        int slno = 0;
        for (int e = 1; e <= 14; ++e) {
            // Codes run from 1205P001 to 1205P014. About one employee in four has no joining date,
            // the others join on day 1 to 3 of January, February or March, and about one in seven
            // is inactive.
            Employee employee{QStringLiteral("1205P%1").arg(e, 3, 10, QLatin1Char('0')), depts[pick(0, 2)],
                              pick(0, 3) == 0 ? QDate() : QDate(2023, pick(1, 3), pick(1, 3)), pick(0, 6) != 0};
            execute(db,
                    "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, ACTIVEACC) "
                    "values (?, ?, '1205', 'N', 'N', 1)",
                    {employee.code, "EMPLOYEE " + employee.code});
            execute(db,
                    "insert into E_EMPMAS (AC_CODE, EMPNAME, DEPTCODE, DOJ, PAC_CODE, ISACTIVE) "
                    "values (?, ?, ?, ?, '12020001', ?)",
                    {employee.code, "EMPLOYEE " + employee.code,
                     employee.dept.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(employee.dept),
                     employee.joined.isValid() ? QVariant(employee.joined) : QVariant(QMetaType(QMetaType::QDate)),
                     employee.active ? 1 : 0});
            Money fixed;
            // Payment 1 is given to everybody; 2 and 4 are each left out about half the time.
            for (int payment : {1, 2, 4}) {
                if (payment != 1 && pick(0, 1) == 0)
                    continue;
                // Deductions stored negative mostly, now and then positive (paid).
                const int sign = payment == 4 && pick(0, 3) != 0 ? -1 : 1;
                // The raw integer is a count of the fourth decimal, so a draw of 123456 is
                // 12.3456. The sums stay in Money and are exact; only the value bound to the
                // insert is a double.
                const Money amount = Money::fromRaw(sign * std::int64_t(pick(1, 30000000)));
                execute(db, "insert into E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT, SALARY_AC_CODE) values (?, ?, ?, ?)",
                        {employee.code, payment, amount.toDouble(), accounts[pick(0, 2)]});
                fixed += amount;
            }
            for (int month = 2; month <= 4; ++month) {
                const QDate start(2023, month, 1);
                // Joining on the first day still counts: 1 March is paid for March, 2 March only
                // from April.
                const bool joined = !employee.joined.isValid() || employee.joined <= start;
                Money items;
                // The draw is made once, as the loop starts, and gives none, one or two items.
                // slno runs on across months and employees, so no two items share a number.
                for (int n = pick(0, 2); n > 0; --n) {
                    const int payment = pick(0, 1) == 0 ? 5 : 3;  // an incentive or a leave deduction
                    const Money amount = Money::fromRaw(pick(1, 2000000));
                    execute(db,
                            "insert into E_PAYTRANS (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, PAYMENTID, NARRATION, AMOUNT) "
                            "values (1, ?, ?, ?, ?, 'item', ?)",
                            {month, ++slno, employee.code, payment, amount.toDouble()});
                    // A leave deduction is stored positive and subtracted here, unlike payment 4,
                    // whose sign is already in the stored amount.
                    items += payment == 5 ? amount : -amount;
                }
                // The rows of an inactive employee are in the database but he gets no expectation,
                // so a journal line on him fails the comparison of the maps.
                if (!employee.active)
                    continue;
                if (joined) {
                    paid[month][employee.code] = fixed + items;
                    credited[month][employee.code] = fixed + items;
                } else if (!(items == Money())) {
                    // Before he has joined, only the month's items are credited and nothing is
                    // paid out. Items that cancel out, or no items, leave no entry, because no
                    // journal line is expected.
                    credited[month][employee.code] = items;
                }
            }
            employees.push_back(employee);
        }
    }
};

// The rows are written by a callback handed to the base class constructor, before the fixture's
// own members exist. A function static gives that callback and the test body the same object.
RandomPayroll& payroll()
{
    static RandomPayroll made;
    return made;
}

// Rounding comes before the choice of side: -12.3456 gives "D/12.346", while -0.0001 rounds to
// zero and gives "C/0.000".
QString sideAmount(const Money& signedCredit)
{
    const double rounded = RoundN(3, signedCredit.toDouble());
    return (rounded >= 0 ? QStringLiteral("C/") : QStringLiteral("D/")) + QString::number(std::abs(rounded), 'f', 3);
}

class PayrollPropertyTest : public ::testing::Test, public payrolltest::PayrollScreen
{
protected:
    // The options are built here and not by payrollCompany(), so the fixed employees of that
    // company are not written. The lambda is called on the spot because the base class needs the
    // finished options.
    PayrollPropertyTest()
        : PayrollScreen([] {
              testkit::ProgramOptions options;
              options.moreRows = [](const QSqlDatabase& db) {
                  // The static outlives a fixture, so it is emptied first; otherwise a second
                  // construction would add to the old maps.
                  payroll() = RandomPayroll{};
                  payroll().write(db);
              };
              return options;
          }())
    {
    }
    // account -> side/amount of the journal's lines on employees
    std::map<QString, QString> employeeLines(int voucherNo)
    {
        std::map<QString, QString> lines;
        // "1205P001//C/12.300" splits into account, empty department, side and amount. The inner
        // split keeps empty parts, which holds side and amount at 2 and 3; the outer one drops
        // them, so an empty journal gives no lines.
        for (const QString& line : journalLines(voucherNo).split(" | ", Qt::SkipEmptyParts)) {
            const QStringList parts = line.split('/');
            if (parts[0].startsWith("1205"))
                lines[parts[0]] = parts[2] + "/" + parts[3];
        }
        return lines;
    }
    // Debits less credits, summed in Money so that no binary fraction builds up; zero means
    // balanced.
    Money balance(int voucherNo)
    {
        Money sum;
        for (const QString& line : journalLines(voucherNo).split(" | ", Qt::SkipEmptyParts)) {
            const QStringList parts = line.split('/');
            const Money amount = Money::fromDouble(parts[3].toDouble());
            sum += parts[2] == "D" ? amount : -amount;
        }
        return sum;
    }
};

TEST_F(PayrollPropertyTest, EveryMonthBalancesAndPaysEachEmployeeHisNetPay)
{
    ASSERT_TRUE(session.signedIn());
    TE_PayrollProcessForm* screen = open();
    ASSERT_NE(screen, nullptr);
    for (int month = 2; month <= 4; ++month) {
        SCOPED_TRACE(month);
        // The period list counts from zero, so February is index 1; the next assertion confirms
        // the month before anything is generated.
        session.runAsUserAction([screen, month] { screen->cxLkpPeriod->setCurrentIndex(month - 1); });
        ASSERT_EQ(screen->Run().Current().period, month);
        clickYes(screen->cxBtnGenerate);
        const int journal =
            value("select GENJV_VOUCHER_NO from E_PAYHDR where FIN_YR_CODE = 1 and PERIOD = ?", {month}).toInt();
        ASSERT_GT(journal, 0);
        EXPECT_EQ(balance(journal), Money());
        ASSERT_GE(payroll().paid[month].size(), 5u) << "the draw pays most employees";
        std::map<QString, QString> expected;
        for (const auto& [code, amount] : payroll().credited[month])
            expected[code] = sideAmount(amount);
        // Comparing whole maps also catches an employee too many or one missing.
        EXPECT_EQ(employeeLines(journal), expected);
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));

        clickYes(screen->cxBtnClearPayroll);
        EXPECT_EQ(journalLines(journal), "");
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
        // Clearing took the payroll away, so it is generated again to have something to post.
        clickYes(screen->cxBtnGenerate);
        EXPECT_EQ(balance(journal), Money());

        // The handler is set before the click, because the click returns only once the modal
        // dialog has closed.
        session.answers().handleModal([this](QDialog& dialog) {
            session.answers().answer(ui::MsgButton::Yes);
            qobject_cast<TE_PostPayrollForm*>(&dialog)->cxBtnPost->click();
        });
        session.runAsUserAction([screen] { screen->cxBtnPostPayroll->click(); });
        // The posting is taken to be the highest number of code 19; if nothing had been posted,
        // this would still be the salary journal.
        const int posting = value("select max(VOUCHER_NO) from TRANHEAD where TRAN_CODE = 19").toInt();
        ASSERT_NE(posting, journal);
        EXPECT_EQ(balance(posting), Money());
        std::map<QString, QString> paidOut;
        // Taken from paid and not from credited: an employee who has not joined yet may have a
        // credit but gets no payout.
        for (const auto& [code, amount] : payroll().paid[month])
            paidOut[code] = sideAmount(-amount);  // the posting debits what the journal credited
        EXPECT_EQ(employeeLines(posting), paidOut);
        EXPECT_EQ(count("select count(*) from E_PAYDET where PERIOD = ? and ISPOSTED = 1", {month}),
                  int(payroll().paid[month].size()));
        EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
    }
}

} // namespace
