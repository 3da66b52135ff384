/*
 * Creates the test company on disk and points the session's registry file, credentials and globals
 * at it, so that session code opens it by its usual path. TearDown undoes the connections and the
 * registry setting.
 */
#include "TstCompany.h"

#include "app/CompanySession.h"
#include "app/shared/CompanyDbProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/RegistrySettings.h"
#include "testkit/TestCredentials.h"
#include "testkit/TstCompany.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace apptest {

void TstCompanyTest::openTstCompany(int updateVersion, const std::function<void(const QSqlDatabase&)>& moreRows)
{
    // Redirected first, so that settings written later land in the temporary folder.
    SetRegistryFile(registry.filePath("registry.ini"));
    SetDbAdminCredentialsSource(testkit::testCredentials);
    testkit::WriteTstCompany(database.connection(), updateVersion, moreRows);
    // The session opens the company by its file name in the database folder.
    const QString folder = QFileInfo(database.path()).absolutePath();
    ASSERT_TRUE(QFile::link(database.path(), folder + "/DB_TST.FDB"));
    gvDBPath = folder;
    gvShareName = share.path();
    gvCompanyCode = "TST";
    gvDateFormat = "dd/mm/yyyy";
    testkit::WriteTstCompanyList(share.path());
}

void TstCompanyTest::TearDown()
{
    // TearDown runs before the fixture's members are destroyed, so the session lets go of the
    // database while its files still exist.
    CloseDatabases();
    SetRegistryFile({});
}

} // namespace apptest
