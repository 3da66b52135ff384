#pragma once
// What the benchmarks that fill a company database share: numbered account codes, inserts run
// with their values bound, and the seconds a step took.
#include "platform/db/Query.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <chrono>
#include <stdexcept>

namespace bench {

// The code of account i of count under parent: parent followed by i modulo count, padded with
// zeros to eight characters.
inline QString accountCode(const QString& parent, int i, int count)
{
    return parent + QStringLiteral("%1").arg(i % count, 8 - int(parent.size()), 10, QLatin1Char('0'));
}

// Runs a prepared statement with values bound in order; a failure throws.
inline void bind(QSqlQuery& query, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values[i]);
    if (!query.exec())
        throw std::runtime_error(query.lastQuery().toStdString());
}

// The company row in base currency BHD and its open calendar year 2024 of twelve periods.
inline void writeCompanyYear(const QSqlDatabase& db, const QString& companyCode)
{
    platform::db::execute(db, QStringLiteral("INSERT INTO COMPANY (COMPANY_CODE, BC_CODE) VALUES (?, 'BHD')"),
                          {companyCode});
    platform::db::execute(db, QStringLiteral("INSERT INTO FINYEAR (FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, "
                                             "END_YEAR, PERIODS, STATUS) VALUES (1, 1, 2024, 12, 2024, 12, 'O')"));
}

// Accounts 0 to count - 1 under parent, coded as accountCode(codePrefix, i, count) and named
// namePrefix and their number.
inline void writeAccounts(const QSqlDatabase& db, const QString& parent, const QString& codePrefix, int count,
                          const QString& namePrefix, const QString& billAllocation)
{
    for (int i = 0; i < count; ++i)
        platform::db::execute(db, QStringLiteral("INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION) "
                                                 "VALUES (?, ?, ?, ?)"),
                              {accountCode(codePrefix, i, count), QStringLiteral("%1 %2").arg(namePrefix).arg(i), parent,
                               billAllocation});
}

inline double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
