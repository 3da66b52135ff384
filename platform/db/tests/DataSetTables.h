/*
 * Gives each test a database of its own, with a customer table and a master-detail pair of job
 * tables filled with a few fixed rows. The scratch database supplies the connection, and SetUp
 * creates the tables over it before the test body runs. A derived fixture that overrides SetUp
 * must call this one first. Tests count on the exact rows and values, so a change to the data here
 * changes their expected results.
 */
#pragma once
// A scratch database with the small tables the dataset tests work on.
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"

#include "testkit/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace datasettest {

class DataSetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using platform::db::execute;
        execute(db, QStringLiteral(
            "CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40) NOT NULL, "
            "CITY VARCHAR(20), CREDIT DOUBLE PRECISION, TRAN_TYPE_ID INTEGER, JOINED DATE, NOTES BLOB SUB_TYPE TEXT, "
            "ACTIVE BOOLEAN, OPENS TIME)"));
        execute(db, QStringLiteral("CREATE GENERATOR GEN_CUSTOMER"));
        execute(db, QStringLiteral("SET GENERATOR GEN_CUSTOMER TO 100"));
        // An insert without an ID gets one from the generator. It starts at 100, so the first such
        // row becomes 101, clear of the fixed customers.
        execute(db, QStringLiteral(
            "CREATE TRIGGER CUSTOMER_BI FOR CUSTOMER BEFORE INSERT AS BEGIN "
            "IF (NEW.ID IS NULL) THEN NEW.ID = GEN_ID(GEN_CUSTOMER, 1); END"));
        execute(db, QStringLiteral(
            "CREATE TABLE JOBHDR (JOB_KEY INTEGER NOT NULL PRIMARY KEY, JOB_NO VARCHAR(15) NOT NULL)"));
        // The key covers both columns, so line numbers start again under each job. No foreign key
        // ties a line to its header.
        execute(db, QStringLiteral(
            "CREATE TABLE JOBDET (JOB_KEY INTEGER NOT NULL, SLNO INTEGER NOT NULL, "
            "DESCRIPTION VARCHAR(40) NOT NULL, AMOUNT DOUBLE PRECISION, PRIMARY KEY (JOB_KEY, SLNO))"));
        // NOTES is not listed, so it is null in all four rows. The rows mix null and zero on
        // purpose of comparison: TRAN_TYPE_ID is null for customer 1 and 0 for customer 2.
        const QString customer = QStringLiteral(
            "INSERT INTO CUSTOMER (ID, NAME, CITY, CREDIT, TRAN_TYPE_ID, JOINED, ACTIVE, OPENS) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        execute(db, customer, {1, QStringLiteral("Alpha"), QStringLiteral("Dubai"), 100.0, QVariant(), QDate(2023, 1, 5),
                               true, QTime(10, 0)});
        execute(db, customer, {2, QStringLiteral("Beta"), QStringLiteral("Sharjah"), 250.5, 0, QDate(2023, 6, 1),
                               false, QTime(8, 30)});
        execute(db, customer, {3, QStringLiteral("O'Hara"), QStringLiteral("Dubai"), 0.0, 99, QDate(2024, 2, 29),
                               true, QVariant()});
        execute(db, customer, {4, QStringLiteral("Delta"), QVariant(), QVariant(), 5, QVariant(), QVariant(),
                               QTime(10, 0)});
        // Job 30 gets no lines below, which gives the tests a master with an empty detail.
        for (const auto& [key, no] : {std::pair{10, "SI/1"}, std::pair{20, "SI/2"}, std::pair{30, "SI/3"}})
            execute(db, QStringLiteral("INSERT INTO JOBHDR VALUES (?, ?)"), {key, QString::fromLatin1(no)});
        const QString line = QStringLiteral("INSERT INTO JOBDET VALUES (?, ?, ?, ?)");
        execute(db, line, {10, 1, QStringLiteral("Freight"), 500.0});
        execute(db, line, {10, 2, QStringLiteral("Handling"), 50.0});
        execute(db, line, {20, 1, QStringLiteral("Customs"), 75.0});
    }

    // Fields and handlers set on the dataset beforehand are left alone. The order by ID makes
    // positions predictable.
    void openCustomers(platform::db::ClientDataSet& cds)
    {
        cds.SetConnection(db);
        cds.SetCommandText(QStringLiteral("SELECT * FROM CUSTOMER ORDER BY ID"));
        cds.Open();
    }

    QVariant value(const QString& sql, const QVariantList& params = {})
    {
        return platform::db::selectValue(db, sql, params);
    }

    // Must stay above the connection: members are initialised in the order of declaration, and the
    // connection is taken from this object.
    testkit::ScratchDatabase scratch;
    QSqlDatabase db = scratch.connection();
};

} // namespace datasettest
