#pragma once
// What the new-company wizard collects before any database exists, and the rules that turn it into
// the first rows of a company: its financial year and periods and the registration caption.
#include "app/shared/AdministratorGroups.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace company {

// The COMPANY columns the wizard's pages show, with the switches a new company starts with.
struct CompanyEntry
{
    QString companyCode;
    QString companyName;
    QString address1;
    QString address2;
    QString address3;
    QString city;
    QString state;
    QString country;
    QString postalCode;
    QString telephone1;
    QString facsimile;
    QString email;
    QString website;
    QString bcCode = QStringLiteral("BHD");
    QString salesmanMaster = QStringLiteral("Y");
    QString taxInclusive = QStringLiteral("N");
    QString autoJobNo = QStringLiteral("N");
    QString lcModule = QStringLiteral("N");
    QString jobAllocation = QStringLiteral("N");
    QString multipleCurrency = QStringLiteral("N");
};

// A new company record for the edition ("ZENTUIS" keeps job allocation and several currencies).
CompanyEntry newCompanyEntry(const QString& edition);

struct FinancialYearEntry
{
    int finYrCode = 1;
    int startMonth = 1;
    int startYear = 0;
    int endMonth = 12;
    int endYear = 0;
};

// January to December of the year.
FinancialYearEntry calendarYear(int year);

struct PeriodRow
{
    int period = 0;  // from 1
    QDate startDate;
    QDate endDate;   // the day before the next period starts
};

// One period per calendar month from the starting month to the ending month; none when the end
// lies before the start.
QList<PeriodRow> financialYearPeriods(const FinancialYearEntry& year);

// The first registration caption for a base currency: "ABN" for "AUD", "CR.No." for "BHD", the
// current caption otherwise.
QString registrationCaption(const QString& bcCode, const QString& currentCaption);

} // namespace company
