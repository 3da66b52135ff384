// Table definitions are read from the catalogue once per connection and table, and read again
// after the schema changes.
#include "DataSetTables.h"

#include "platform/db/IsqlRunner.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/TableMetadata.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

class TableDefinitionsTest : public DataSetTest {
protected:
    int nameSize()
    {
        ClientDataSet cds;
        openCustomers(cds);
        return cds.FieldByName("NAME").Size();
    }
    // A change that goes past every path of the program, so that only the cache can explain
    // an open that does not see it.
    void alterBehindTheProgramsBack(int size)
    {
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("ALTER TABLE CUSTOMER ALTER NAME TYPE VARCHAR(%1)").arg(size)));
    }
};

TEST_F(TableDefinitionsTest, AreReadOnceUntilTheSchemaChangesThroughTheProgram)
{
    EXPECT_EQ(nameSize(), 40);
    alterBehindTheProgramsBack(50);
    EXPECT_EQ(nameSize(), 40);  // the second open asked the catalogue nothing
    invalidateTableDefinitions(db);
    EXPECT_EQ(nameSize(), 50);

    ASSERT_TRUE(runScript(db, QStringLiteral("ALTER TABLE CUSTOMER ALTER NAME TYPE VARCHAR(60);\n")).succeeded());
    EXPECT_EQ(nameSize(), 60);
    execute(db, QStringLiteral("ALTER TABLE CUSTOMER ALTER NAME TYPE VARCHAR(65)"));
    EXPECT_EQ(nameSize(), 65);

    if (findIsql().isEmpty())
        GTEST_SKIP() << "isql-fb is not installed";
    QTemporaryDir folder;
    QFile script(folder.filePath(QStringLiteral("widen.sql")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ALTER TABLE CUSTOMER ALTER NAME TYPE VARCHAR(70);\nCOMMIT;\n");
    script.close();
    IsqlOptions options;
    options.database = DatabaseName::embedded(scratch.path());
    options.credentials = {QStringLiteral("SYSDBA"), QStringLiteral("any")};
    const ScriptResult result = runIsqlScript(script.fileName(), options);
    ASSERT_TRUE(result.succeeded()) << result.errors.value(0).message.toStdString();
    EXPECT_EQ(nameSize(), 70);
}

TEST_F(TableDefinitionsTest, AnUnknownTableIsNotRemembered)
{
    EXPECT_FALSE(readTableInfo(db, QStringLiteral("LATER")).exists());
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE LATER (ID INTEGER NOT NULL PRIMARY KEY)")));
    EXPECT_TRUE(readTableInfo(db, QStringLiteral("LATER")).exists());
    EXPECT_EQ(readTableInfo(db, QStringLiteral("LATER")).primaryKey, QStringList{QStringLiteral("ID")});
}

} // namespace
