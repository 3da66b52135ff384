/*
 * Plain rules for a new company, with no widget or database involved: the switches an edition
 * starts with, the monthly periods of a financial year and the registration caption that goes with
 * a base currency.
 */
#include "company/CompanySetup.h"

#include <QStringList>

namespace company {

CompanyEntry newCompanyEntry(const QString& edition)
{
    CompanyEntry entry;
    const QString both = edition == QLatin1String("ZENTUIS") ? QStringLiteral("Y") : QStringLiteral("N");
    entry.jobAllocation = both;
    entry.multipleCurrency = both;
    return entry;
}

FinancialYearEntry calendarYear(int year)
{
    FinancialYearEntry entry;
    entry.startYear = year;
    entry.endYear = year;
    return entry;
}

QList<PeriodRow> financialYearPeriods(const FinancialYearEntry& year)
{
    // April 2024 to March 2025 gives 12 * 1 + 3 - 4 + 1 = 12. A count of zero or less skips the
    // loop, so the list stays empty.
    const int count = 12 * (year.endYear - year.startYear) + year.endMonth - year.startMonth + 1;
    QList<PeriodRow> periods;
    const QDate first(year.startYear, year.startMonth, 1);
    if (!first.isValid())
        return periods;
    for (int k = 1; k <= count; ++k) {
        const QDate start = first.addMonths(k - 1);
        periods.append({k, start, start.addMonths(1).addDays(-1)});
    }
    return periods;
}

QString registrationCaption(const QString& bcCode, const QString& currentCaption)
{
    if (bcCode == QLatin1String("AUD"))
        return QStringLiteral("ABN");
    if (bcCode == QLatin1String("BHD"))
        return QStringLiteral("CR.No.");
    return currentCaption;
}

} // namespace company
