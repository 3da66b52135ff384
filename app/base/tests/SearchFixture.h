#pragma once
// A company database with a few departments, the session's settings in a file of the test's own,
// and the search window's last result let go after each test.
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/RegistrySettings.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "testkit/CompanyDatabase.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The main window's accounts connection, opened on a test's database for as long as it lives.
class AccountsConnectionOn {
public:
    explicit AccountsConnectionOn(const QSqlDatabase& db)
        : connection_(QSqlDatabase::cloneDatabase(db, QString::fromLatin1(platform::db::connection_names::Accounts)))
    {
        connection_.open();
    }
    ~AccountsConnectionOn()
    {
        connection_.close();
        connection_ = QSqlDatabase();
        QSqlDatabase::removeDatabase(QString::fromLatin1(platform::db::connection_names::Accounts));
    }
    AccountsConnectionOn(const AccountsConnectionOn&) = delete;
    AccountsConnectionOn& operator=(const AccountsConnectionOn&) = delete;
    bool isOpen() const { return connection_.isOpen(); }

private:
    QSqlDatabase connection_;
};

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRegistryFile(settingsDir.filePath("settings.ini"));
        gvCompanyCode = "T1";
        gvPkgCode = "AC";
        db = company.connection();
        for (const auto& [code, name] : std::vector<std::pair<QString, QString>>{
                 {"ADM", "Administration"}, {"OPS", "Operations"}, {"SAL", "Sales"}, {"ACC", "accounts"}})
            platform::db::execute(db, "insert into DEPT (DEPTCODE, DEPTNAME, JOB_NO) values (?, ?, ?)",
                                  {code, name, code.size() * 10 + name.size()});
    }
    void TearDown() override { TSearchExForm::ReleaseLastResult(); }

    testkit::CompanyDatabase company{{"AC"}};
    QSqlDatabase db;
    QTemporaryDir settingsDir;
};
