// A database made by the first released company scripts, once upgraded, has the catalogue of a
// company made today: the same tables and columns, indexes, triggers, procedures, functions and
// views, each with the same definition.
#include "company/CarriedUpgrades.h"
#include "company/Upgrades.h"
#include "app/shared/AppVersion.h"
#include "app/shared/SystemProcs.h"
#include "platform/db/Connection.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/Query.h"
#include "platform/db/ScriptAssembly.h"
#include "platform/db/ScriptRunner.h"
#include "testkit/CompanyDatabase.h"
#include "testkit/LedgerCheck.h"
#include "testkit/TestCredentials.h"
#include "testkit/TemporaryDatabase.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// One line per object: what it is, its name and its definition as the engine keeps it.
QSet<QString> catalogue(const QSqlDatabase& db)
{
    // Each query gives one row per object, with the kind, name and short facts joined in the first
    // column. A nullable INTEGER column X of table T, for instance, starts "column T.X
    // 8/0/4/0/0/". COALESCE guards the facts that may be null, because in SQL one null operand
    // turns a whole || chain into null. Source texts are separate columns for the same reason.
    // Column positions are not selected, so a column that an upgrade adds at the end still
    // matches. Indexes named RDB$ are left out, since the engine numbers those names itself in
    // order of creation.
    const char* queries[] = {
        "SELECT 'column ' || TRIM(RF.RDB$RELATION_NAME) || '.' || TRIM(RF.RDB$FIELD_NAME) || ' ' || F.RDB$FIELD_TYPE "
        "|| '/' || COALESCE(F.RDB$FIELD_SUB_TYPE, 0) || '/' || COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) "
        "|| '/' || COALESCE(F.RDB$FIELD_SCALE, 0) || '/' || COALESCE(RF.RDB$NULL_FLAG, 0) || '/' "
        ", RF.RDB$DEFAULT_SOURCE "
        ", F.RDB$COMPUTED_SOURCE "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0",
        "SELECT 'view ' || TRIM(RDB$RELATION_NAME), RDB$VIEW_SOURCE FROM RDB$RELATIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 AND RDB$VIEW_SOURCE IS NOT NULL",
        "SELECT 'index ' || TRIM(I.RDB$INDEX_NAME) || ' ' || TRIM(I.RDB$RELATION_NAME) || ' ' "
        "|| COALESCE(I.RDB$UNIQUE_FLAG, 0) || '/' || COALESCE(I.RDB$INDEX_TYPE, 0) || ' ' "
        "|| (SELECT LIST(TRIM(S.RDB$FIELD_NAME), ',') FROM (SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
        "    WHERE RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY RDB$FIELD_POSITION) S) "
        "FROM RDB$INDICES I WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 AND I.RDB$INDEX_NAME NOT STARTING WITH 'RDB$'",
        "SELECT 'trigger ' || TRIM(RDB$TRIGGER_NAME) || ' ' || COALESCE(TRIM(RDB$RELATION_NAME), '') || ' ' "
        "|| RDB$TRIGGER_TYPE || '/' || RDB$TRIGGER_SEQUENCE || '/' || COALESCE(RDB$TRIGGER_INACTIVE, 0)"
        ", RDB$TRIGGER_SOURCE FROM RDB$TRIGGERS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
        "SELECT 'procedure ' || TRIM(RDB$PROCEDURE_NAME), RDB$PROCEDURE_SOURCE "
        "FROM RDB$PROCEDURES WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
        "SELECT 'parameter ' || TRIM(P.RDB$PROCEDURE_NAME) || '.' || TRIM(P.RDB$PARAMETER_NAME) || ' ' "
        "|| P.RDB$PARAMETER_TYPE || '/' || P.RDB$PARAMETER_NUMBER || '/' || F.RDB$FIELD_TYPE || '/' "
        "|| COALESCE(F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_LENGTH) || '/' || COALESCE(F.RDB$FIELD_SCALE, 0) "
        "FROM RDB$PROCEDURE_PARAMETERS P JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = P.RDB$FIELD_SOURCE "
        "WHERE COALESCE(P.RDB$SYSTEM_FLAG, 0) = 0",
        "SELECT 'function ' || TRIM(RDB$FUNCTION_NAME), RDB$FUNCTION_SOURCE "
        "FROM RDB$FUNCTIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
        "SELECT 'sequence ' || TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
        "SELECT 'exception ' || TRIM(RDB$EXCEPTION_NAME) || ' ' || RDB$MESSAGE FROM RDB$EXCEPTIONS "
        "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
    };
    // A set makes the comparison independent of the order in which the engine returns its rows,
    // which differs between a database that was upgraded and one made in one go.
    QSet<QString> lines;
    for (const char* sql : queries) {
        QSqlQuery query = execute(db, QString::fromLatin1(sql));
        while (query.next()) {
            QString line = query.value(0).toString();
            // Column 0 is already in the line, so the loop starts at 1. A null source becomes an
            // empty string, which adds one space on both sides alike. Trimming ignores blanks and
            // line ends around a definition, but a difference inside it still counts.
            for (int i = 1; i < query.record().count(); ++i)
                line += QLatin1Char(' ') + query.value(i).toString().trimmed();
            lines.insert(line);
        }
    }
    return lines;
}

// Takes the lines of one catalogue that the other lacks. They are sorted because a QSet has no
// stable order, and cut to 300 characters to keep procedure sources from flooding the failure
// message. The cut comes after the subtraction, so a difference beyond that length is still found,
// though the two printed lines may then look the same.
QStringList only(const QSet<QString>& here, const QSet<QString>& there)
{
    QStringList lines = (here - there).values();
    lines.sort();
    for (QString& line : lines)
        line = line.left(300);
    return lines;
}

// Builds the old database, upgrades it, builds a new one beside it and compares the two catalogues
// in both directions. The ledger is checked in between, because equal definitions say nothing
// about the data the upgrade passed over.
TEST(UpgradedSchema, AFirstReleaseDatabaseUpgradedEqualsANewCompany)
{
    // The first release: its scripts made the database, which recorded no version of its own.
    testkit::TemporaryDatabase old([](const QString& path) {
        ScriptAssembly assembly;
        assembly.appendFiles(QStringLiteral(ZENTU_FIRST_RELEASE_DIR), {"AC", "SP"});
        createDatabase(DatabaseName::embedded(path), testkit::testCredentials());
        ScopedConnection connection({DatabaseName::embedded(path), testkit::testCredentials()}, "first-release");
        const ScriptResult result = runScript(connection.database(), assembly.text());
        // ASSERT_TRUE needs a function returning void and on failure leaves just this lambda, not
        // the test. The message is built on failure alone, so errors.first() is not called on the
        // empty list of a successful run.
        ASSERT_TRUE(result.succeeded()) << assembly.describe(result.errors.first()).toStdString();
        const QSqlDatabase db = connection.database();
        // The null version stands for a release that recorded none. GetUpdateVersion reads it as
        // 5000, so the program's own number has to lie above that for the upgrade to be due.
        execute(db, "INSERT INTO COMPANY (COMPANY_CODE, UPDATEVERSION) VALUES ('OLD', NULL)");
        // A voucher the release posted: the routines made again must leave its balances as they are.
        execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, VOUCHER_NO, FIN_YR_CODE, VOUCHER_DATE, AC_CODE, DR_CR, "
                    "FC_AMOUNT, AMOUNT, CONV_RATE, TRAN_STATUS) VALUES (1, 1, 1, 1, '2024-03-10', '12020001', 'D', "
                    "110.01, 110.01, 1, 'A')");
        // The credit of 110.01 meets the header's debit of 110.01, so the voucher balances before
        // the upgrade and the ledger check below can expect it to balance afterwards.
        execute(db, "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT) "
                    "VALUES (1, 1, 1, '41010001', 'C', 110.01, 110.01)");
    });
    company::UpgradeRequest request;
    request.database = {DatabaseName::embedded(old.path()), testkit::testCredentials()};
    request.appVersion = QString::number(UpdateVersionNumber(GetAppVersion()));
    request.edition = QStringLiteral("ZENTUS");
    request.carried = company::carriedUpgradeScripts();
    // The upgrade needs the database to itself, so the test lets go of it first. The path was
    // copied into the request above.
    old.release();
    const company::UpgradeOutcome upgraded = company::UpgradeCompanyDatabase(request);
    ASSERT_TRUE(upgraded.succeeded()) << upgraded.failures.join('\n').toStdString();
    {
        // The braces end this connection's life before the catalogues are read. The check shows
        // that the routines made again by the upgrade kept the posted balances.
        ScopedConnection upgradedConnection(request.database, "upgraded-ledger");
        EXPECT_TRUE(testkit::ledgerIsConsistent(upgradedConnection.database()));
    }

    // A new company: today's scripts and then every carried upgrade, as company creation runs them.
    testkit::CompanyDatabase made;
    // The same scripts, version and edition go to both databases, so a difference in the
    // catalogues comes from the scripts and not from the way they were chosen.
    const company::UpgradeOutcome fresh = company::RunCarriedUpgrades(
        {DatabaseName::embedded(made.path()), testkit::testCredentials()}, request.carried, request.appVersion,
        request.edition);
    ASSERT_TRUE(fresh.succeeded()) << fresh.failures.join('\n').toStdString();

    ScopedConnection oldConnection(request.database, "upgraded");
    const QSet<QString> upgradedCatalogue = catalogue(oldConnection.database());
    const QSet<QString> newCatalogue = catalogue(made.connection());
    // An object that one side lacks shows up in one list. An object defined differently shows up
    // in both, once with each definition.
    const QStringList upgradedOnly = only(upgradedCatalogue, newCatalogue);
    const QStringList newOnly = only(newCatalogue, upgradedCatalogue);
    // EXPECT rather than ASSERT lets both lists be printed in one run, which is needed to see the
    // two versions of a changed object.
    EXPECT_TRUE(upgradedOnly.isEmpty()) << "Only in the upgraded database:\n" << upgradedOnly.join('\n').toStdString();
    EXPECT_TRUE(newOnly.isEmpty()) << "Only in a new company:\n" << newOnly.join('\n').toStdString();
}

} // namespace
