/*
 * Fills a company database with the fixed employees, pay components, monthly items and loans that
 * the payroll tests reckon with. Two local helpers insert one employee or one fixed component; the
 * writer calls them, employees first, then inserts the monthly items and loans directly. The
 * employee's account code ties the rows together, so a code changed in one place has to change in
 * the others, and the tests' expected figures follow from the amounts here.
 */
#include "PayrollCompany.h"

#include "platform/db/Query.h"

#include <QVariant>

namespace payrolltest {

namespace {

// Writes the ledger account and the employee record under one code and derives the other
// identifiers from it: 1205A001 gets ID-1205A001 and BK-1205A001. PAC_CODE is the same for
// everyone, so a posting gathers their net pay on 12020001 unless a row is given another account.
void employee(const QSqlDatabase& db, const char* code, const char* name, const QVariant& dept, const QVariant& joined,
              int active)
{
    using platform::db::execute;
    execute(db,
            "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, PREFIX, ACTIVEACC) "
            "values (?, ?, '1205', 'N', 'N', 'Mr.', 1)",
            {code, name});
    execute(db,
            "insert into E_EMPMAS (AC_CODE, EMPNAME, ID, DEPTCODE, POSITIONID, DOJ, PAC_CODE, ISACTIVE, SALUTATION, "
            "BANKACNO, PRINT_PAYSLIP) values (?, ?, ?, ?, 1, ?, '12020001', ?, 'Mr.', ?, 1)",
            {code, name, QStringLiteral("ID-") + code, dept, joined, active, QStringLiteral("BK-") + code});
}

void component(const QSqlDatabase& db, const char* code, int payment, double amount, const char* account)
{
    platform::db::execute(db, "insert into E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT, SALARY_AC_CODE) values (?, ?, ?, ?)",
                          {code, payment, amount, account});
}

} // namespace

void WritePayrollCompany(const QSqlDatabase& db)
{
    using platform::db::execute;
    // Typed nulls, so that a missing department or joining date is bound as an SQL null and not as
    // an empty text.
    const QVariant none(QMetaType(QMetaType::QString));
    const QVariant noDate(QMetaType(QMetaType::QDate));
    // The salary list shows the house rent before the basic pay.
    execute(db, "update E_PAYMENTS set DISPLAY_ORDER = iif(PAYMENTID = 2, 0, PAYMENTID)");
    employee(db, "1205A001", "ALI", "ADM", QDate(2022, 3, 1), 1);
    employee(db, "1205B001", "BADER", "ADM", QDate(2023, 1, 1), 1);
    employee(db, "1205C001", "CHARLES", "MKT", QDate(2023, 1, 2), 1);
    employee(db, "1205D001", "DANA", none, noDate, 1);
    employee(db, "1205E001", "EMAD", "ADM", QDate(2020, 1, 1), 0);
    component(db, "1205A001", 1, 1234.567, "52030001");
    component(db, "1205A001", 2, 10.005, "52030002");
    component(db, "1205A001", 4, -12.3456, "52030004");
    component(db, "1205B001", 1, 10.005, "52030001");
    component(db, "1205B001", 4, 5.5, "52030004");
    component(db, "1205C001", 1, 500, "52030001");
    component(db, "1205D001", 1, 800.1234, "52030001");
    component(db, "1205E001", 1, 999, "52030001");
    execute(db,
            "insert into E_PAYTRANS (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, PAYMENTID, NARRATION, AMOUNT, TSPOSTING) "
            "values (1, 1, 1, '1205C001', 5, 'Sales target', 20.0006, 0)");
    // Stored positive, like the incentive above; the payslip line that comes of it is -33.3333, so
    // the sign is applied by the generation and not by this row.
    execute(db,
            "insert into E_PAYTRANS (FIN_YR_CODE, PERIOD, SLNO, AC_CODE, PAYMENTID, NARRATION, AMOUNT, TSPOSTING) "
            "values (1, 1, 2, '1205D001', 3, 'Leave 1 day', 33.3333, 0)");
    int tranNo = 900;
    // The number goes up before its first use, giving 901 to 1205D001 and 902 to 1205E001. Header
    // and instalment are joined by TRAN_CODE 40 and that number.
    for (const auto& [code, instalment] : {std::pair{"1205D001", 100.0}, std::pair{"1205E001", 50.0}}) {
        ++tranNo;
        execute(db,
                "insert into E_LOANHDR (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE, EMP_AC_CODE, "
                "LOAN_AMOUNT, OP_BALANCE, INSTALLMENTS, ISACTIVE) values (1, 40, ?, ?, '2022-12-15', ?, 1000, 1000, 10, 1)",
                {tranNo, tranNo, code});
        execute(db,
                "insert into E_LOANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, INST_DATE, INST_AMOUNT) "
                "values (40, ?, 1, '2023-01-01', ?)",
                {tranNo, instalment});
    }
}

} // namespace payrolltest
