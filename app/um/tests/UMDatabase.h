#pragma once
// A company with users and groups, open on the session's named connections and signed in, as
// the user manager finds it. The fixture's own connection (db()) prepares rows and checks what
// was written, outside the session's transactions.
#include "testkit/CompanyDatabase.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QVariant>
#include <gtest/gtest.h>

namespace umtest {

// Users DBA, ADMIN, CLERK and GUEST. Package "AC": ADMINISTRATOR (DBA, ADMIN) and CLERKS
// (CLERK, with the rights of form 101 only); package "SP": ADMINISTRATOR (DBA) and DESK (GUEST).
class UMDatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs a user in for the package: the session's user, package and group.
    void signIn(const QString& userId, const QString& pkgCode = QStringLiteral("AC"));

    QSqlDatabase db() const { return database_.connection(); }
    void exec(const QString& sql, const QVariantList& params = {}) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    int count(const QString& sql, const QVariantList& params = {}) const { return value(sql, params).toInt(); }

private:
    testkit::CompanyDatabase database_;
    QTemporaryDir share_;  // the installation's shared folder, where the key of mail passwords lives
};

} // namespace umtest
