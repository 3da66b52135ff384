#pragma once
// A private copy of a company database built from the carried scripts in company/scripts. The
// template is built once per test binary for each distinct list of scripts; each object copies it,
// so a test starts from a complete company in milliseconds and may write what it likes. A script
// that fails makes the constructor throw with the statement and the database's error text, which
// fails the test.
#include "testkit/TemporaryDatabase.h"

#include <QStringList>

namespace testkit {

class CompanyDatabase
{
public:
    explicit CompanyDatabase(const QStringList& scripts = {QStringLiteral("AC"), QStringLiteral("SP"),
                                                           QStringLiteral("AC_DEFAULTS"), QStringLiteral("SP_DEFAULTS")});

    QString path() const { return database_.path(); }
    QSqlDatabase connection() const { return database_.connection(); }
    void release() const { database_.release(); }

private:
    TemporaryDatabase database_;
};

} // namespace testkit
