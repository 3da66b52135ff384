#pragma once
// The employees the payroll-run tests pay in January 2023 (year 1, period 1) of company TST,
// whose base currency has three decimals:
//  - 1205A001 ALI (ADM, joined 2022): Basic 1234.567, HRA 10.005 on 52030002, Insurance -12.3456
//    on 52030004 (a fixed deduction stored negative);
//  - 1205B001 BADER (ADM, joined on the period's first day): Basic 10.005, Insurance +5.5 (a
//    positive "Deduction", paid);
//  - 1205C001 CHARLES (MKT, joined on the second day): Basic 500 (not paid this month), an
//    incentive of 20.0006 (credited all the same);
//  - 1205D001 DANA (no department, no joining date): Basic 800.1234, a leave deduction of
//    33.3333, a loan instalment of 100 dated the period's start;
//  - 1205E001 EMAD (inactive): Basic 999 and a loan instalment of 50.
// The house rent comes first in the components' display order.
#include <QSqlDatabase>

namespace payrolltest {

void WritePayrollCompany(const QSqlDatabase& db);

} // namespace payrolltest
