#pragma once
// The salary journal of a payroll period worked out from the period's salary items, without the
// database: one credit line per employee (the month's pay), and the expense lines by account and
// department that carry the same amounts to the debit side. Amounts are summed exactly in four
// decimals and each line is then rounded to the base currency's decimals, as the ledger keeps
// them; what that rounding leaves between the two sides goes to the largest expense line, so the
// journal balances to the last decimal while every employee is credited his own pay.
#include "platform/money/Money.h"

#include <QDate>
#include <QString>

#include <vector>

namespace payroll {

// One amount of a period's pay, as the salary query reads it: a fixed component of an employee
// who is paid in the period, or a monthly item of an active employee.
struct SalaryItem
{
    QString acCode;       // the employee's account
    QString deptCode;     // the employee's department; empty without one
    QString expenseCode;  // the component's salary account (fixed) or the component's account (monthly)
    bool fixed = true;    // from E_EMPPAY; else a monthly item of E_PAYTRANS
    Money amount;         // signed as it counts: credited to the employee when positive
};

struct JournalLine
{
    QString acCode;
    QString deptCode;  // empty: no department
    QString narration;
    QString drCr;      // "D" or "C"
    Money amount;      // never negative, rounded to the base decimals
    bool employee = false;  // a line on an employee's account
};

// The lines in the order they are written: the employees' lines (those with fixed components in
// account order, then those paid monthly items only), the monthly items' accounts by account and
// department, then the salary accounts of the fixed components as the employees come.
std::vector<JournalLine> BuildSalaryJournal(const std::vector<SalaryItem>& items, int baseDecimals,
                                            const QString& monthYear);

// The period's start as the narrations and titles show it ("January 2023").
QString MonthYearText(const QDate& start);

} // namespace payroll
