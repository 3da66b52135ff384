// A dataset reads its statement again without preparing it again: the rows come back as the
// driver gives them, fresh at each open, inside a caller's transaction as that transaction sees
// them, and the prepared statement never stands in the way of a schema change.
#include "DataSetTables.h"

#include "platform/db/Connection.h"
#include "platform/db/DirectSelect.h"
#include "platform/db/ScriptRunner.h"
#include "platform/db/Transaction.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace platform::db;
using datasettest::DataSetTest;

namespace {

// Offers the same rows by two routes, through the Qt driver and through DirectSelect, so that
// tests can compare them value by value.
class DirectSelectTest : public DataSetTest {
protected:
    // Row 1 fills each column and row 2 has only its ID, so each type is read both with a value
    // and as null.
    void createEveryKind()
    {
        execute(db, QStringLiteral(
            "CREATE TABLE KINDS (ID INTEGER NOT NULL PRIMARY KEY, S SMALLINT, I INTEGER, B BIGINT, "
            "N42 NUMERIC(4,2), N92 NUMERIC(9,2), N152 NUMERIC(15,2), N184 NUMERIC(18,4), D DOUBLE PRECISION, "
            "F FLOAT, V VARCHAR(20), C CHAR(5), DT DATE, T TIME, TS TIMESTAMP, MEMO BLOB SUB_TYPE TEXT, "
            "BIN BLOB SUB_TYPE 0, FLAG BOOLEAN)"));
        // Several values are picked to break a careless conversion. 9007199254740993 is one more
        // than 2 to the power 53 and loses its last digit in a double; the memo is longer than the
        // 65535 bytes of one blob segment; the binary value holds a zero byte, so its length is
        // given.
        execute(db, QStringLiteral("INSERT INTO KINDS VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                {1, -7, 123456, qlonglong(9007199254740993LL), 12.34, -1234567.89, 1234567890123.45, 104.5123,
                 0.1, 2.5, QStringLiteral("Zürich"), QStringLiteral("ab"), QDate(2024, 2, 29), QTime(23, 59, 58, 120),
                 QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1, 5)), QString(QStringLiteral("x").repeated(70000)),
                 QByteArray("\0\1\2\xff", 4), true});
        execute(db, QStringLiteral("INSERT INTO KINDS (ID) VALUES (2)"));
    }

    // Expects a query that has just been executed and reads it to its end, so the query cannot
    // supply its rows a second time.
    static std::vector<std::vector<QVariant>> throughTheDriver(QSqlQuery& q)
    {
        std::vector<std::vector<QVariant>> rows;
        while (q.next()) {
            rows.emplace_back();
            for (int i = 0; i < q.record().count(); ++i)
                rows.back().push_back(q.value(i));
        }
        return rows;
    }

    // The row arrives by reference and is copied here, so the result does not depend on what
    // happens to it after the callback returns.
    static std::vector<std::vector<QVariant>> directly(DirectSelect& select, const std::vector<QVariant>& values = {})
    {
        std::vector<std::vector<QVariant>> rows;
        select.run(values, [] {}, [&](std::vector<QVariant>& row) { rows.push_back(row); });
        return rows;
    }

    // Each call closes the set, changes only the parameter and opens it again, which is the
    // repeated read these tests are about. No row gives an empty string.
    QString name(ClientDataSet& cds, int id)
    {
        cds.Close();
        cds.SetParam(QStringLiteral("ID"), id);
        cds.Open();
        return cds.IsEmpty() ? QString() : cds.FieldByName(QStringLiteral("NAME")).AsString();
    }
};

TEST_F(DirectSelectTest, GivesEveryKindOfValueAsTheDriverDoes)
{
    createEveryKind();
    const QString sql = QStringLiteral("SELECT * FROM KINDS ORDER BY ID");
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(sql));
    const auto expected = throughTheDriver(q);
    const auto select = DirectSelect::create(db, sql);
    ASSERT_TRUE(select);
    const auto rows = directly(*select);
    // Stops the test if the counts differ, because the loops below index both results by the same
    // row.
    ASSERT_EQ(rows.size(), expected.size());
    const QSqlRecord record = q.record();
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c) {
            SCOPED_TRACE(record.fieldName(int(c)).toStdString() + " of row " + std::to_string(r + 1));
            // The type is compared on its own, since QVariant can treat an integer and a double of
            // the same value as equal.
            EXPECT_EQ(rows[r][c].metaType(), expected[r][c].metaType());
            EXPECT_EQ(rows[r][c].isNull(), expected[r][c].isNull());
            EXPECT_EQ(rows[r][c], expected[r][c]);
        }
}

TEST_F(DirectSelectTest, BindsParametersAsTheDriverDoes)
{
    createEveryKind();
    const QString sql = QStringLiteral(
        "SELECT ID FROM KINDS WHERE I = :I AND B = :B AND N92 = :N AND V = :V AND C = :C AND DT = :DT "
        "AND T = :T AND TS = :TS AND FLAG = :FLAG AND (:MISSING IS NULL) AND I = :I");
    const auto select = DirectSelect::create(db, sql);
    ASSERT_TRUE(select);
    EXPECT_EQ(select->parameterOrder(), (QStringList{"I", "B", "N", "V", "C", "DT", "T", "TS", "FLAG", "MISSING", "I"}));
    // The null string is for MISSING, whose condition holds only if a null is really bound.
    const std::vector<QVariant> values{123456, qlonglong(9007199254740993LL), -1234567.89, QStringLiteral("Zürich"),
                                       QStringLiteral("ab"), QDate(2024, 2, 29), QTime(23, 59, 58, 120),
                                       QDateTime(QDate(1999, 12, 31), QTime(12, 0, 1, 5)), true, QString(), 123456};
    const auto rows = directly(*select, values);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][0].toInt(), 1);
    auto other = values;
    // Only this value changes, so an empty result shows that the bound text takes part in the
    // search and that ü is not read as u.
    other[3] = QStringLiteral("Zurich");
    EXPECT_TRUE(directly(*select, other).empty());
}

TEST_F(DirectSelectTest, AReopenReadsWhatWasCommittedSinceAndInsideASaveWhatTheSaveWrote)
{
    ClientDataSet cds;
    cds.SetConnection(db);
    cds.SetCommandText(QStringLiteral("SELECT ID, NAME FROM CUSTOMER WHERE ID = :ID"));
    EXPECT_EQ(name(cds, 1), "Alpha");
    EXPECT_EQ(name(cds, 1), "Alpha");
    // The statement and the parameter are the same as before, so only a fresh read can return the
    // new name.
    execute(db, QStringLiteral("UPDATE CUSTOMER SET NAME = 'Alpha Trading' WHERE ID = 1"));
    EXPECT_EQ(name(cds, 1), "Alpha Trading");
    EXPECT_EQ(name(cds, 50), "");
    {
        Transaction save(db);
        execute(db, QStringLiteral("INSERT INTO CUSTOMER (ID, NAME) VALUES (50, 'Gamma')"));
        // Row 50 is not committed yet. It is visible only if the read runs inside the transaction
        // that inserted it.
        EXPECT_EQ(name(cds, 50), "Gamma");
        save.rollback();
    }
    // After the rollback the row is gone, so nothing of the read inside the save may be left over.
    EXPECT_EQ(name(cds, 50), "");

    // A refresh and the detail rows of a master read the same way.
    cds.Close();
    cds.SetParam(QStringLiteral("ID"), 2);
    cds.Open();
    execute(db, QStringLiteral("UPDATE CUSTOMER SET NAME = 'Beta Lines' WHERE ID = 2"));
    cds.Refresh();
    EXPECT_EQ(cds.FieldByName(QStringLiteral("NAME")).AsString(), "Beta Lines");
}

TEST_F(DirectSelectTest, APreparedReadNeverHoldsUpASchemaChange)
{
    ClientDataSet lines;
    lines.SetConnection(db);
    lines.SetCommandText(QStringLiteral("SELECT * FROM JOBDET WHERE JOB_KEY = :JOB_KEY"));
    // Opens twice, because the first read goes through the driver and the prepared select takes
    // over from the second.
    for (int key : {10, 20}) {
        lines.Close();
        lines.SetParam(QStringLiteral("JOB_KEY"), key);
        lines.Open();
    }
    EXPECT_EQ(lines.RecordCount(), 1);
    lines.Close();
    // Dropped through another attachment, as the upgrade tool or a second user's program does.
    const ScopedConnection other({DatabaseName::embedded(scratch.path()), {QStringLiteral("SYSDBA"), QStringLiteral("any")}});
    // Firebird refuses to drop a table that is in use, so the drop succeeds only if the closed
    // dataset holds nothing on JOBDET.
    const ScriptResult dropped = runScript(other.database(), QStringLiteral("DROP TABLE JOBDET;\n"));
    ASSERT_TRUE(dropped.succeeded()) << dropped.errors.value(0).message.toStdString();

    ClientDataSet customers;
    customers.SetConnection(db);
    customers.SetCommandText(QStringLiteral("SELECT * FROM CUSTOMER WHERE ID = :ID"));
    for (int id : {1, 2}) {
        customers.Close();
        customers.SetParam(QStringLiteral("ID"), id);
        customers.Open();
    }
    customers.Close();
    // This time the change comes through the dataset's own connection, after its statement has
    // been read twice.
    execute(db, QStringLiteral("ALTER TABLE CUSTOMER ADD REGION VARCHAR(10)"));
    execute(db, QStringLiteral("UPDATE CUSTOMER SET REGION = 'North' WHERE ID = 2"));
    // The parameter is still 2 from the loop. The statement text has not changed either, yet the
    // new column must appear, so a column list from before the change cannot be used.
    customers.Open();
    EXPECT_EQ(customers.FieldByName(QStringLiteral("REGION")).AsString(), "North");
}

} // namespace

// Both spellings, :id and :Id, must take the value that the helper sets under ID. If a route
// matched names by case, the placeholder would stay unset and the customer would not be found.
TEST_F(DirectSelectTest, APlaceholderInSmallLettersTakesItsParameterOnEveryPath)
{
    ClientDataSet cds;
    cds.SetConnection(db);
    cds.SetCommandText(QStringLiteral("SELECT ID, NAME FROM CUSTOMER WHERE ID = :id OR ID = :Id"));
    EXPECT_EQ(name(cds, 1), "Alpha");  // first open: through the driver
    EXPECT_EQ(name(cds, 2), "Beta");   // then the prepared select
    Transaction save(db);
    EXPECT_EQ(name(cds, 1), "Alpha");  // inside a save: through the driver again
}
