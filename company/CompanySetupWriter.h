#pragma once
// The first rows of a new company: its periods, financial year, company row, administrator groups,
// their members, the two administrator users and a voucher counter for every voucher type.
#include "company/CompanySetup.h"

#include <QSqlDatabase>

namespace company {

struct CompanySetup
{
    CompanyEntry company;
    FinancialYearEntry year;
    QString edition;
    int updateVersion = 0;          // the program's version as the company records it
    QString adminUserId;            // trimmed and upper case, as sign-in looks users up
    QString adminPasswordHash;      // stored forms (sys::hashPassword)
    QString dbaPasswordHash;
};

// Writes the rows in the caller's transaction, in the order periods, financial year, company,
// groups, members, users, counters. Groups, members and users are added only where missing; an
// existing company row is updated. Throws DbError.
void writeCompanySetup(const QSqlDatabase& db, const CompanySetup& setup);

} // namespace company
