#pragma once
// A private company database holding the accounts layer only, with the few statement helpers its
// tests share.
#include "testkit/CompanyDatabase.h"

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <vector>

namespace company::tests {

class AccountsSchemaFixture : public ::testing::Test
{
protected:
    void run(const QString& sql, const QVariantList& params = {}) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    std::vector<QSqlRecord> rows(const QString& sql, const QVariantList& params = {}) const;
    // True when the database refuses the statement.
    bool refused(const QString& sql, const QVariantList& params = {}) const;

    testkit::CompanyDatabase company_{{QStringLiteral("AC")}};
    QSqlDatabase db_ = company_.connection();
};

} // namespace company::tests
