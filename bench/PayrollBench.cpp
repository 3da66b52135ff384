// A payroll generation of one month for 5,000 employees with five fixed components each, through
// the payroll screen's run in the signed-in program (salary journal through the voucher save with
// its line rules, employees and payslip lines in the same transaction), against the bare SQL that
// inserts the same journal, employee and payslip rows in one transaction.
#include "payroll/E_PayrollProcess.h"
#include "payroll/PayrollRun.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include "bench/BenchData.h"
#include "bench/RatioReporter.h"
#include "testkit/ProgramSession.h"

#include <QApplication>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kEmployees = 5000;
constexpr int kComponents = 5;
// Runs parallel to Payments: one component index picks the account here and the payment there, so
// an entry moved in one array must move in the other.
const char* const Accounts[kComponents] = {"52030001", "52030002", "52030003", "52030004", "52030005"};
const int Payments[kComponents] = {1, 2, 7, 8, 4};  // the last a deduction
// Indexed by the employee number modulo 3, so employee 3 is in ADM, 1 in MKT and 2 in none. The 3
// is written out in several places below and has to follow the number of entries.
const char* const Depts[] = {"ADM", "MKT", ""};

using bench::bind;

// Pads to four digits: employee 1 becomes 12050001 and employee 5000 becomes 12055000. Above 9999
// the code would grow by a digit.
QString employeeCode(int n)
{
    return QStringLiteral("1205%1").arg(n, 4, 10, QLatin1Char('0'));
}

// The same inputs give the same amount, so the employees' pay and the bare rows agree without
// storing anything. The remainder is taken in integers before the division by 1000.0, which leaves
// at most three decimals. Employee 1 gets 101.007 for component 0 and 141.011 for component 4.
double amountOf(int employee, int component)
{
    return 100.0 + employee % 97 + component * 10.0 + (employee * 7 + component) % 1000 / 1000.0;
}

// Handed to the program session as moreRows, so the session calls it with its database; Program
// does not call it directly.
void writeEmployees(const QSqlDatabase& db)
{
    // Payments 7 and 8 are added here because the Payments array refers to them. Codes 1, 2 and 4
    // are used without being inserted, so they have to be in the database already.
    platform::db::execute(db, QStringLiteral("INSERT INTO E_PAYMENTS (PAYMENTID, PAYMENTDESC, PAYMENTCODE, AC_CODE, "
                                             "PAYTYPE, BASICPAY) VALUES (7, 'Transport', 'TR', '52030003', '1', 0)"));
    platform::db::execute(db, QStringLiteral("INSERT INTO E_PAYMENTS (PAYMENTID, PAYMENTDESC, PAYMENTCODE, AC_CODE, "
                                             "PAYTYPE, BASICPAY) VALUES (8, 'Food', 'FD', '52030005', '1', 0)"));
    QSqlQuery account(db);
    QSqlQuery employee(db);
    QSqlQuery pay(db);
    account.prepare(QStringLiteral("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, "
                                   "ACTIVEACC) VALUES (?, ?, '1205', 'N', 'N', 1)"));
    employee.prepare(QStringLiteral("INSERT INTO E_EMPMAS (AC_CODE, EMPNAME, DEPTCODE, DOJ, PAC_CODE, ISACTIVE) "
                                    "VALUES (?, ?, ?, '2022-01-01', '12020001', 1)"));
    pay.prepare(QStringLiteral("INSERT INTO E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT, SALARY_AC_CODE) VALUES (?, ?, ?, ?)"));
    for (int n = 1; n <= kEmployees; ++n) {
        const QString code = employeeCode(n);
        const QString dept = QString::fromLatin1(Depts[n % 3]);
        bind(account, {code, QStringLiteral("EMPLOYEE %1").arg(n)});
        // A missing department is bound as a typed null, so the column holds NULL and not an empty
        // string.
        bind(employee, {code, QStringLiteral("EMPLOYEE %1").arg(n), dept.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(dept)});
        // The last component is stored negative, which makes it a deduction: employee 1 gets
        // -141.011 there. PlainRows applies the same sign rule.
        for (int c = 0; c < kComponents; ++c)
            bind(pay, {code, Payments[c], c == 4 ? -amountOf(n, c) : amountOf(n, c), Accounts[c]});
    }
}

struct Program
{
    // Either a signed-in program with the payroll screen open results, or an exception, so code
    // that holds a Program needs no null checks.
    Program()
    {
        testkit::ProgramOptions options;
        // Set before the session is constructed, because the session takes its options in the
        // constructor.
        options.moreRows = writeEmployees;
        session = std::make_unique<testkit::ProgramSession>(options);
        if (!session->signedIn())
            throw std::runtime_error("the program did not sign in");
        // The cast gives null for a screen of another class as well as for no screen, and the
        // check below turns both into an exception.
        screen = qobject_cast<TE_PayrollProcessForm*>(session->openForm(QStringLiteral("E"), 20200201).screen);
        if (!screen)
            throw std::runtime_error("the payroll screen did not open");
    }
    std::unique_ptr<testkit::ProgramSession> session;
    TE_PayrollProcessForm* screen = nullptr;
};

// Made on first use, so a benchmark can call it in any order. After main has reset the pointer,
// another call would build a whole new program.
std::unique_ptr<Program>& program()
{
    static std::unique_ptr<Program> made;
    if (!made)
        made = std::make_unique<Program>();
    return made;
}

// The month generated again each time: its journal's lines rewritten, its employees and payslip
// lines replaced.
void Generation(benchmark::State& state)
{
    TPayrollRun& run = program()->screen->Run();
    for (auto _ : state) {
        // A generation that was not saved marks the benchmark as failed with the program's own
        // message, so a run that wrote nothing does not pass for a quick one.
        const TPayrollRun::Outcome outcome = run.Generate(QStringLiteral("Bench"));
        if (!outcome.saved)
            state.SkipWithError(outcome.message.toStdString().c_str());
    }
    // Counted after the timed loop, so the query costs the measurement nothing. With one line per
    // component the month has 5,000 times 5, or 25,000 lines.
    state.counters["payslip lines"] = platform::db::selectValue(program()->session->database(),
                                                                QStringLiteral("SELECT COUNT(*) FROM E_PAYSLIP"))
                                          .toInt();
}

// The rows the bare writing left, removed (E_PAYDET goes with E_PAYHDR).
void removePlainRows(const QSqlDatabase& db)
{
    using platform::db::execute;
    // The number 900000 and period 12 are the ones PlainRows writes, and the two functions have to
    // keep them the same. Lines are deleted before their heads, so no line is left without its
    // head.
    execute(db, QStringLiteral("DELETE FROM TRANDET WHERE TRAN_CODE = 19 AND TRAN_NO = 900000"));
    execute(db, QStringLiteral("DELETE FROM TRANHEAD WHERE TRAN_CODE = 19 AND TRAN_NO = 900000"));
    execute(db, QStringLiteral("DELETE FROM E_PAYSLIP WHERE PERIOD = 12"));
    execute(db, QStringLiteral("DELETE FROM E_PAYHDR WHERE PERIOD = 12"));
}

// The same rows written bare in one transaction (the journal under another number, in another
// month) in place of those the run before wrote, as a generation replaces them.
void PlainRows(benchmark::State& state)
{
    const QSqlDatabase db = program()->session->database();
    using platform::db::execute;
    for (auto _ : state) {
        // Deleting and inserting share one transaction, so each pass replaces the old rows in a
        // single commit. The first pass finds nothing to delete.
        platform::db::Transaction save(db);
        removePlainRows(db);
        execute(db, QStringLiteral("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, VOUCHER_DATE, "
                                   "AC_CODE, CURRENCY_CODE, CONV_RATE, FC_AMOUNT, AMOUNT, DR_CR, TRAN_STATUS, TRAN_TYPE, "
                                   "NARRATION) VALUES (19, 900000, 1, 90000, '2023-01-31', '0', 'BHD', 1, 0, 0, 'C', 'A', "
                                   "'N', 'Salary Generation for January 2023')"));
        // Written before the E_PAYDET rows, which belong to it and go when it is deleted.
        execute(db, QStringLiteral("INSERT INTO E_PAYHDR (FIN_YR_CODE, PERIOD, GENJV_VOUCHER_NO, ISCLOSED) "
                                   "VALUES (1, 12, 90000, 0)"));
        QSqlQuery line(db);
        QSqlQuery employee(db);
        QSqlQuery slip(db);
        line.prepare(QStringLiteral("INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DEPTCODE, DR_CR, "
                                    "FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, TRAN_TYPE_ID, NARRATION) "
                                    "VALUES (19, 900000, ?, ?, ?, ?, ?, ?, 0, 0, 0, ?)"));
        employee.prepare(QStringLiteral("INSERT INTO E_PAYDET (FIN_YR_CODE, PERIOD, AC_CODE, ISPOSTED, ISPRINTED) "
                                        "VALUES (1, 12, ?, 0, 0)"));
        slip.prepare(QStringLiteral("INSERT INTO E_PAYSLIP (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, POSITIONID, PAYMENTID, "
                                    "NARRATION, AMOUNT, PAYTYPE, BASICPAY) VALUES (1, 12, ?, ?, NULL, ?, NULL, ?, ?, 0)"));
        // Journal lines and payslip lines are numbered separately. The journal runs to 5,015, with
        // 5,000 employee lines and 15 expense lines; the payslip numbers run to 25,000.
        int serial = 0;
        int slno = 0;
        // Totals by department index and component. Declared inside the loop, they start from zero
        // on each pass.
        double expenses[3][kComponents] = {};
        for (int n = 1; n <= kEmployees; ++n) {
            double net = 0;
            for (int c = 0; c < kComponents; ++c) {
                const double amount = c == 4 ? -amountOf(n, c) : amountOf(n, c);
                // The deduction is already negative, so plain adding gives the net pay. Employee 1
                // comes to 101.007 + 111.008 + 121.009 + 131.010 - 141.011 = 323.023.
                net += amount;
                expenses[n % 3][c] += amount;
                bind(slip, {++slno, employeeCode(n), Payments[c], amount, c == 4 ? "Deductions" : "Payments"});
            }
            bind(employee, {employeeCode(n)});
            // The employee is credited with the net pay, and the department is left null on this
            // line. The expense lines further down carry the departments.
            bind(line, {++serial, employeeCode(n), QVariant(QMetaType(QMetaType::QString)), "C", net, net,
                        QStringLiteral("Employee Salary January 2023")});
        }
        // Needs the finished totals, so it follows the employee loop. A negative total, as for the
        // deductions, becomes a credit of its absolute value. Debits less credits here equal the
        // sum of the net pays credited above, so the journal balances apart from floating-point
        // residue.
        for (int d = 0; d < 3; ++d)
            for (int c = 0; c < kComponents; ++c)
                bind(line, {++serial, Accounts[c], Depts[d], expenses[d][c] >= 0 ? "D" : "C", std::abs(expenses[d][c]),
                            std::abs(expenses[d][c]), QStringLiteral("Employee Payments & Deductions January 2023")});
        save.commit();
    }
    // Clears the rows of the last pass in a transaction of its own, after the timing has ended.
    platform::db::Transaction undo(db);
    removePlainRows(db);
    undo.commit();
}

// Generation is registered first, so in a full run its payslip count is taken before PlainRows
// adds any lines.
BENCHMARK(Generation)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PlainRows)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Set before QApplication reads it, and without a check, so it replaces a platform chosen by
    // the caller.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::RatioReporter reporter;
    reporter.run(argc, argv, [] { program(); });
    // The static pointer would outlive main's app object, so the screen and session are torn down
    // here while the application still exists.
    program().reset();
    // An empty result means there is nothing to judge, and the program returns 0. Otherwise a
    // ratio up to and including 2.0 passes.
    const std::optional<double> ratio = reporter.ratio("Generation", "PlainRows");
    if (!ratio)
        return 0;
    std::printf("Payroll generation / bare SQL for %d employees with %d components: %.2f (target: within 2)\n",
                kEmployees, kComponents, *ratio);
    return *ratio <= 2.0 ? 0 : 1;
}
