// The salary journal worked out from a period's items: the order of its lines, the sides, the
// accumulation by account and department, and the rounding to the base decimals with what it
// leaves taken up by the largest expense line.
#include "payroll/PayrollJournal.h"

#include <gtest/gtest.h>

namespace {

using payroll::BuildSalaryJournal;
using payroll::JournalLine;
using payroll::SalaryItem;

Money m(double value)
{
    return Money::fromDouble(value);
}

// Writes each line as account/department/side/amount, so a line without a department shows two
// slashes together, as in E1//C/1232.226. The amount is formatted to the given decimals, which
// would hide a finer remainder; the balance check works on the exact amounts instead.
std::string shown(const std::vector<JournalLine>& lines, int decimals)
{
    QStringList texts;
    for (const JournalLine& line : lines)
        texts << line.acCode + "/" + line.deptCode + "/" + line.drCr + "/" + QString::number(line.amount.toDouble(), 'f', decimals);
    return texts.join(" | ").toStdString();
}

// Counts debits as positive and the rest as negative, so a journal whose sides agree sums to
// exactly zero.
Money balance(const std::vector<JournalLine>& lines)
{
    Money sum;
    for (const JournalLine& line : lines)
        sum += line.drCr == "D" ? line.amount : -line.amount;
    return sum;
}

TEST(PayrollJournal, LinesBySideAccountAndDepartmentRoundedToTheBaseDecimals)
{
    struct Case
    {
        const char* name;
        std::vector<SalaryItem> items;
        int decimals;
        const char* expected;
    };
    // The flag is true for a fixed component and false for a monthly item. In the first case INS
    // is -12.3456 + 5.5 = -6.8456, hence a credit of 6.846. In the fourth, 20.0008 would round to
    // 20.001 against credits of 20.000, so SAL/A gives up 0.001. In the last, 1244.5721 rounds to
    // 1244.57 while the credits make 1234.57 + 10.01 = 1244.58, so SAL takes 0.01 more.
    const Case cases[] = {
        {"three decimals, a positive deduction paid, a fixed deduction stored negative",
         {{"E1", "ADM", "SAL", true, m(1234.567)}, {"E1", "ADM", "HRA", true, m(10.005)},
          {"E1", "ADM", "INS", true, m(-12.3456)}, {"E2", "ADM", "SAL", true, m(10.005)},
          {"E2", "ADM", "INS", true, m(5.5)}},
         3, "E1//C/1232.226 | E2//C/15.505 | SAL/ADM/D/1244.572 | HRA/ADM/D/10.005 | INS/ADM/C/6.846"},
        {"monthly items first by account and department; a fixed component of the same account and "
         "department accumulates into that line; an employee with monthly items only comes last",
         {{"E2", "", "SAL", true, m(800.1234)}, {"E2", "", "SAL", false, m(-33.3333)},
          {"E3", "MKT", "SAL", false, m(20.0006)}},
         3, "E2//C/766.790 | E3//C/20.001 | SAL//D/766.790 | SAL/MKT/D/20.001"},
        {"a monthly deduction above the pay makes the employee a debit",
         {{"E1", "", "SAL", true, m(100)}, {"E1", "", "LD", false, m(-150.25)}},
         2, "E1//D/50.25 | LD//C/150.25 | SAL//D/100.00"},
        {"what the rounding of the lines leaves goes to the largest expense line",
         {{"E1", "A", "SAL", true, m(10.0004)}, {"E2", "A", "SAL", true, m(10.0004)},
          {"E3", "B", "SAL", true, m(0.0004)}},
         3, "E1//C/10.000 | E2//C/10.000 | E3//C/0.000 | SAL/A/D/20.000 | SAL/B/D/0.000"},
        {"two decimals: 10.005 and 1234.567 as the ledger keeps them",
         {{"E1", "", "SAL", true, m(1234.567)}, {"E2", "", "SAL", true, m(10.0051)}},
         2, "E1//C/1234.57 | E2//C/10.01 | SAL//D/1244.58"},
    };
    for (const Case& c : cases) {
        const std::vector<JournalLine> lines = BuildSalaryJournal(c.items, c.decimals, "January 2023");
        EXPECT_EQ(shown(lines, c.decimals), c.expected) << c.name;
        EXPECT_EQ(balance(lines), Money()) << c.name;
    }
}

// One employee with a fixed and a monthly item gives the shortest journal holding all three
// narrations: the employee's line, the monthly line, then the fixed one.
TEST(PayrollJournal, NarrationsNameTheMonth)
{
    const std::vector<JournalLine> lines = BuildSalaryJournal(
        {{"E1", "", "SAL", true, m(1)}, {"E1", "", "INC", false, m(2)}}, 3, payroll::MonthYearText(QDate(2023, 1, 1)));
    // Has to stop the test on a mismatch, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].narration, "Employee Salary January 2023");
    EXPECT_EQ(lines[1].narration, "Employee Monthly Additions & Deductions January 2023");
    EXPECT_EQ(lines[2].narration, "Employee Payments & Deductions January 2023");
}

} // namespace
