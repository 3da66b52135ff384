/*
 * Turns salary items into balanced journal lines. The items are split into fixed and monthly ones
 * and sorted, then summed into one LineList for the employees and one for the expenses, and last
 * rounded and given their debit or credit side. Each amount goes once into each list, so the two
 * sides agree until they are rounded. Lines keep the order in which their keys were first added,
 * so the order of the summing loops is the order of the journal.
 */
#include "payroll/PayrollJournal.h"

#include "platform/money/Rounding.h"

#include <QLocale>

#include <algorithm>
#include <map>

namespace payroll {

namespace {

struct Accumulated
{
    QString acCode;
    QString deptCode;
    QString narration;
    Money sum;  // the side's own sign: credit positive on employees, debit positive on expenses
};

// Lines found by their key, kept in the order they were first made.
class LineList
{
public:
    // The narration is not part of the key: a key met again keeps the text it was first made with.
    // The reference points into the vector, which the next new key may move, so use it at once.
    Accumulated& at(const QString& acCode, const QString& deptCode, const QString& narration)
    {
        const auto key = std::make_pair(acCode, deptCode);
        const auto found = index_.find(key);
        if (found != index_.end())
            return lines_[found->second];
        index_.emplace(key, lines_.size());
        lines_.push_back({acCode, deptCode, narration, Money()});
        return lines_.back();
    }
    std::vector<Accumulated>& lines() { return lines_; }

private:
    std::vector<Accumulated> lines_;
    std::map<std::pair<QString, QString>, size_t> index_;
};

Money roundedTo(int decimals, Money amount)
{
    return Money::fromDouble(RoundN(decimals, amount.toDouble()));
}

// Employees' lines count credit positive, expense lines debit positive.
JournalLine lineOf(const Accumulated& line, bool employee)
{
    // A zero sum counts as positive. An employee's sum of -50 becomes a debit of 50, an expense
    // sum of -50 a credit of 50.
    const bool positiveSide = line.sum >= Money();
    const QString side = (positiveSide == employee) ? QStringLiteral("C") : QStringLiteral("D");
    return {line.acCode, line.deptCode, line.narration, side, line.sum.abs(), employee};
}

} // namespace

QString MonthYearText(const QDate& start)
{
    // The C locale gives English month names whatever the machine's settings.
    return QLocale::c().toString(start, QStringLiteral("MMMM yyyy"));
}

std::vector<JournalLine> BuildSalaryJournal(const std::vector<SalaryItem>& items, int baseDecimals,
                                            const QString& monthYear)
{
    const QString employeeText = QStringLiteral("Employee Salary ") + monthYear;
    const QString monthlyText = QStringLiteral("Employee Monthly Additions & Deductions ") + monthYear;
    const QString fixedText = QStringLiteral("Employee Payments & Deductions ") + monthYear;

    std::vector<const SalaryItem*> fixed;
    std::vector<const SalaryItem*> monthly;
    for (const SalaryItem& item : items)
        (item.fixed ? fixed : monthly).push_back(&item);
    const auto byEmployee = [](const SalaryItem* a, const SalaryItem* b) {
        return std::tie(a->acCode, a->deptCode) < std::tie(b->acCode, b->deptCode);
    };
    std::stable_sort(fixed.begin(), fixed.end(), byEmployee);
    std::stable_sort(monthly.begin(), monthly.end(), byEmployee);

    LineList employees;
    LineList expenses;
    for (const SalaryItem* item : fixed)
        employees.at(item->acCode, QString(), employeeText).sum += item->amount;
    for (const SalaryItem* item : monthly)
        employees.at(item->acCode, QString(), employeeText).sum += item->amount;
    std::vector<const SalaryItem*> byAccount = monthly;
    std::stable_sort(byAccount.begin(), byAccount.end(), [](const SalaryItem* a, const SalaryItem* b) {
        return std::tie(a->expenseCode, a->deptCode) < std::tie(b->expenseCode, b->deptCode);
    });
    for (const SalaryItem* item : byAccount)
        expenses.at(item->expenseCode, item->deptCode, monthlyText).sum += item->amount;
    for (const SalaryItem* item : fixed)
        expenses.at(item->expenseCode, item->deptCode, fixedText).sum += item->amount;

    // Each line as the ledger keeps it; the employees' lines are what they are paid.
    Money credited;
    for (Accumulated& line : employees.lines()) {
        line.sum = roundedTo(baseDecimals, line.sum);
        credited += line.sum;
    }
    Money debited;
    Accumulated* largest = nullptr;
    for (Accumulated& line : expenses.lines()) {
        line.sum = roundedTo(baseDecimals, line.sum);
        debited += line.sum;
        if (!largest || line.sum.abs() > largest->sum.abs())
            largest = &line;
    }
    // With two decimals, two employees paid 10.004 each from one expense account are credited
    // 10.00 + 10.00 = 20.00, while the account's 20.008 rounds to 20.01; the line takes the -0.01
    // and ends at 20.00. Both totals are sums of rounded amounts, so the line stays rounded.
    // Without items there is no line to adjust.
    if (largest)
        largest->sum += credited - debited;

    std::vector<JournalLine> lines;
    lines.reserve(employees.lines().size() + expenses.lines().size());
    for (const Accumulated& line : employees.lines())
        lines.push_back(lineOf(line, true));
    for (const Accumulated& line : expenses.lines())
        lines.push_back(lineOf(line, false));
    return lines;
}

} // namespace payroll
