// Reconnecting the company database and creating its document database.
#include "QStringPrinter.h"
#include "SessionDatabase.h"

#include "app/shared/CompanyDbProcs.h"
#include "company/DocumentDatabase.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogHook.h"
#include "testkit/TestCredentials.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// A company folder holding the fixture's database under the company's file name.
class CompanyDbProcsTest : public ::testing::Test
{
protected:
    // ReconnectCompanyDb finds its file from gvDBPath and gvCompanyCode, so the copy must bear the
    // name DB_C01.FDB and both globals must point to it.
    void SetUp() override
    {
        ASSERT_TRUE(QFile::copy(database.path(), folder.filePath("DB_C01.FDB")));
        gvDBPath = folder.path();
        gvCompanyCode = "C01";
    }

    // The credentials source outlives the fixture, so it is reset for the tests that expect none.
    void TearDown() override { SetDbAdminCredentialsSource({}); }

    SessionDatabase database;
    QTemporaryDir folder;
    ui::DialogAnswers dialogs;
};

TEST_F(CompanyDbProcsTest, ReconnectingKeepsDatasetsAttached)
{
    // The dataset takes its connection before the reconnect and is opened after it, which shows
    // that the connection it holds remains usable.
    platform::db::ClientDataSet users;
    users.SetConnection(AccountsConnection());
    users.SetCommandText("SELECT USERID FROM USERS");
    ASSERT_TRUE(ReconnectCompanyDb());
    EXPECT_EQ(QFileInfo(AccountsConnection().databaseName()).fileName(), "DB_C01.FDB");
    EXPECT_NO_THROW(users.Open());
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(CompanyDbProcsTest, AFailedReconnectIsReportedToTheCaller)
{
    // The folder holds no database for this code, so connecting fails; the caller gets false and
    // the user one error dialog.
    gvCompanyCode = "NONE";
    EXPECT_FALSE(ReconnectCompanyDb());
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].type, ui::MsgType::Error);
    EXPECT_TRUE(dialogs.shown()[0].text.startsWith("Error: "));
    gvCompanyCode = "../C01";  // never a path
    EXPECT_FALSE(ReconnectCompanyDb());
}

TEST_F(CompanyDbProcsTest, TheDocumentDatabaseGoesBesideTheCompanyDatabase)
{
    // This call has to come before the credentials source is set, since it tests the state without
    // one.
    EXPECT_THROW(CreateDocDatabase("C02"), platform::db::DbError);  // no administrator's credentials set up
    SetDbAdminCredentialsSource([] { return testkit::testCredentials(); });
    ASSERT_TRUE(ReconnectCompanyDb());
    ASSERT_TRUE(CreateDocDatabase("C02"));
    const QString documents = folder.filePath("DOC_C02.FDB");
    ASSERT_TRUE(QFileInfo::exists(documents));
    // A connection of its own proves that the new file opens with these credentials and that its
    // DOCUMENTS table exists and is empty.
    platform::db::ScopedConnection connection(
        {platform::db::DatabaseName::embedded(documents), testkit::testCredentials()}, "documents");
    EXPECT_EQ(platform::db::selectValue(connection.database(), "SELECT COUNT(*) FROM DOCUMENTS").toInt(), 0);
    EXPECT_THROW(CreateDocDatabase("C02"), platform::db::DbError);  // an existing file is never overwritten

    // The connection is never opened; only the user name put into it is checked.
    QSqlDatabase other = QSqlDatabase::addDatabase("QIBASE", "credentials-test");
    ApplyDbAdminCredentials(other);
    EXPECT_EQ(other.userName(), testkit::testCredentials().user);
    // Qt wants no QSqlDatabase object to refer to a connection when it is removed, so the handle
    // is let go first.
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase("credentials-test");
}

} // namespace
