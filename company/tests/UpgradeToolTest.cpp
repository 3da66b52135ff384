// The upgrade tool: its store editing, and moving attachments into the document database.
#include "company/CompanySetupWriter.h"
#include "company/DocumentDatabase.h"
#include "company/DocumentMove.h"
#include "company/UpgradeScriptForm.h"
#include "company/UpgradeStore.h"

#include "testkit/CompanyDatabase.h"
#include "testkit/TestCredentials.h"

#include "app/shared/LoginDataMod.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace company;
using platform::db::ConnectionSettings;
using platform::db::DatabaseName;
using platform::db::execute;
using platform::db::selectValue;

namespace {

// Sets up the two databases a move needs: a company whose DOC_DATABASE switch is 'N', and an empty
// document database in a temporary folder. The tests add attachments on either side, run the move,
// then look at the counts it returns and at what both databases hold afterwards.
class DocumentMoveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        createDocumentDatabase(documents_.database, testkit::testCredentials());
        execute(company_.connection(), "INSERT INTO COMPANY (COMPANY_CODE, DOC_DATABASE) VALUES ('ACME', 'N')");
    }

    // Takes the connection as a parameter so that either database can be filled. The content is
    // simply the name as bytes, which is enough to give every row a blob.
    static void addDocument(const QSqlDatabase& db, int id, const QString& name)
    {
        execute(db, "INSERT INTO DOCUMENTS (DOC_ID, ATTACH_NAME, ATTACH_DOC) VALUES (?, ?, ?)", {id, name, name.toUtf8()});
    }

    // Runs the move with a handler that gives the same answer to every error. The errors are
    // collected when a list is passed, and a null pointer means the caller does not need them.
    DocumentMoveResult move(MoveErrorAction onError, QStringList* errors = nullptr)
    {
        return moveDocumentsToDocDatabase(companySettings(), documents_, QDir(folder_.path()).filePath("DocMoveLog.txt"),
                                          [onError, errors](const QString& error) {
                                              if (errors)
                                                  *errors << error;
                                              return onError;
                                          });
    }

    ConnectionSettings companySettings() const { return {DatabaseName::embedded(company_.path()), testkit::testCredentials()}; }

    testkit::CompanyDatabase company_;
    QTemporaryDir folder_;
    // Has to stay below folder_: members are initialised in the order of their declaration, and
    // this path is built from the folder's.
    ConnectionSettings documents_{DatabaseName::embedded(QDir(folder_.path()).filePath("DOC_ACME.FDB")), testkit::testCredentials()};
};

} // namespace

TEST_F(DocumentMoveTest, MovesEveryRowAndSwitchesTheCompanyOver)
{
    addDocument(company_.connection(), 1, "invoice.pdf");
    addDocument(company_.connection(), 2, "bl.pdf");
    // Abort stops at the first error, so a full count also shows that no row gave trouble.
    const DocumentMoveResult result = move(MoveErrorAction::Abort);
    EXPECT_EQ(result.read, 2);
    EXPECT_EQ(result.inserted, 2);
    EXPECT_TRUE(result.switchedOver);
    // The rows are moved, not copied: the company's table ends up empty and its switch is set to
    // 'Y'.
    EXPECT_EQ(selectValue(company_.connection(), "SELECT COUNT(*) FROM DOCUMENTS").toInt(), 0);
    EXPECT_EQ(selectValue(company_.connection(), "SELECT DOC_DATABASE FROM COMPANY").toString(), QStringLiteral("Y"));
    platform::db::ScopedConnection documents(documents_);
    EXPECT_EQ(selectValue(documents.database(), "SELECT ATTACH_NAME FROM DOCUMENTS WHERE DOC_ID = 2").toString(), QStringLiteral("bl.pdf"));
    // GEN_ID with a step of 0 reads the generator without advancing it. It has to be past 2, the
    // highest ID moved, or a new attachment could be given a number already in use.
    EXPECT_GT(selectValue(documents.database(), "SELECT GEN_ID(DOC_ID, 0) FROM RDB$DATABASE").toInt(), 2);
}

TEST_F(DocumentMoveTest, NeverOverwritesAnAttachmentOfTheDocumentDatabase)
{
    addDocument(company_.connection(), 1, "invoice.pdf");
    addDocument(company_.connection(), 2, "bl.pdf");
    {
        // The inner block closes this connection before the move opens its own.
        platform::db::ScopedConnection documents(documents_);
        addDocument(documents.database(), 2, "already-there.pdf");
    }
    QStringList errors;
    // Ignore lets the move go on after the clash on ID 2, so both rows are read but only ID 1 is
    // inserted.
    const DocumentMoveResult result = move(MoveErrorAction::Ignore, &errors);
    EXPECT_EQ(result.read, 2);
    EXPECT_EQ(result.inserted, 1);
    // One row left behind is enough to prevent the switch, since the company would otherwise look
    // for that attachment in a database that holds a different one under its number.
    EXPECT_FALSE(result.switchedOver);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("not overwritten"));
    platform::db::ScopedConnection documents(documents_);
    EXPECT_EQ(selectValue(documents.database(), "SELECT ATTACH_NAME FROM DOCUMENTS WHERE DOC_ID = 2").toString(),
              QStringLiteral("already-there.pdf"));
    // The company keeps all its attachments and its switch.
    EXPECT_EQ(selectValue(company_.connection(), "SELECT COUNT(*) FROM DOCUMENTS").toInt(), 2);
    EXPECT_EQ(selectValue(company_.connection(), "SELECT DOC_DATABASE FROM COMPANY").toString(), QStringLiteral("N"));
}

// An empty table is not an error, but neither is it a reason to switch over: the counts are 0 and
// the company stays on 'N'.
TEST_F(DocumentMoveTest, NothingToMoveChangesNothing)
{
    const DocumentMoveResult result = move(MoveErrorAction::Abort);
    EXPECT_EQ(result.read, 0);
    EXPECT_EQ(result.inserted, 0);
    EXPECT_FALSE(result.switchedOver);
    EXPECT_EQ(selectValue(company_.connection(), "SELECT DOC_DATABASE FROM COMPANY").toString(), QStringLiteral("N"));
}

TEST(UpgradeScriptForm, AddsNumberedRowsAndSavesAVouchedStore)
{
    testkit::CompanyDatabase company;
    // The form reads this version from the company's database and shows it in edtVersion, which is
    // checked below.
    execute(company.connection(), "INSERT INTO COMPANY (COMPANY_CODE, UPDATEVERSION) VALUES ('ACME', 4210)");
    QTemporaryDir updates;
    UpgradeToolSettings settings;
    settings.companyCode = "ACME";
    settings.database = {DatabaseName::embedded(company.path()), testkit::testCredentials()};
    settings.updatesFolder = updates.path();
    settings.programVersion = "4.2.1.1";
    settings.edition = "ZENTUS";
    // Owns the data set that the form edits, so it is declared first and destroyed after the form.
    TLoginDataMod login;
    TUpgradeScriptForm form(settings, login.cdsUpgradeScript);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Active Company: ACME"));
    EXPECT_EQ(form.edtVersion->text(), QStringLiteral("4210"));
    EXPECT_FALSE(form.btnSave->isEnabled());

    // Add opens a new row and disables itself until that row is saved, so there is one unsaved row
    // at a time. Save works the other way round.
    form.btnAdd->click();
    EXPECT_TRUE(form.btnSave->isEnabled());
    EXPECT_FALSE(form.btnAdd->isEnabled());
    // The values go straight into the shared data set in place of typing. No call to Edit is
    // needed, because Add has left the new row open.
    login.cdsUpgradeScript.FieldByName("PkgCode").SetValue("AC");
    login.cdsUpgradeScript.FieldByName("Version").SetValue("4211");
    login.cdsUpgradeScript.FieldByName("UpgradeScript").SetValue("CREATE TABLE T1 (X INTEGER);");
    form.btnSave->click();
    EXPECT_TRUE(form.btnAdd->isEnabled());

    // Read back from the folder and not from the data set, which shows that the click wrote the
    // store to disk and that its verification succeeds.
    const UpgradeStoreContents store = readUpgradeStore(updates.path());
    EXPECT_EQ(store.status, StoreStatus::Verified);
    ASSERT_EQ(store.rows.size(), 1);
    // The test sets no ID, so the 1 comes from the form, which numbered the first row of an empty
    // store.
    EXPECT_EQ(store.rows[0].id, 1);
    EXPECT_EQ(store.rows[0].version, QStringLiteral("4211"));
}
