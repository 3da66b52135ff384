// The default rows of a new company, built from the four carried scripts (and from the accounts
// scripts alone, as a company without the shipping edition gets them): the sizes of the default
// lists, the rows other code relies on by value, voucher types against the menu registry, codes that
// point at accounts and groups, the absence of balances and documents, and generators that stay
// clear of the default keys.
#include "testkit/CompanyDatabase.h"

#include <QtSql/QSqlError>
#include <QtSql/QSqlQuery>
#include <QtSql/QSqlRecord>

#include <gtest/gtest.h>

namespace {

// SP is kept while SP_DEFAULTS is left out. The shared checks below also query tables such as
// S_SETUP and S_JOBNO on this company, and a query that cannot run counts as a failure, so those
// tables must exist here even without their default rows.
const QStringList kAccountsOnly{QStringLiteral("AC"), QStringLiteral("SP"), QStringLiteral("AC_DEFAULTS")};

using Rows = std::vector<std::string>;

// Every row of a query, each as its columns joined by "|" (NULL as "<null>").
Rows rows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        // The failure has to be recorded here, because many callers expect no rows and the empty
        // list returned next would otherwise look like a pass.
        ADD_FAILURE() << sql.toStdString() << "\n" << q.lastError().text().toStdString();
        return {};
    }
    Rows out;
    while (q.next()) {
        QStringList cells;
        // A NULL has to be told apart from an empty text, since toString() gives an empty string
        // for both: "35|45||5" below has an empty third column, not a NULL one.
        for (int i = 0; i < q.record().count(); ++i)
            cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
        out.push_back(cells.join(QLatin1Char('|')).toStdString());
    }
    return out;
}

// Gives the one row a query is expected to return. With none or several it returns the row count
// in angle brackets, which matches no expected value and shows up in the failure message.
std::string single(const QSqlDatabase& db, const QString& sql)
{
    const Rows all = rows(db, sql);
    return all.size() == 1 ? all.front() : "<" + std::to_string(all.size()) + " rows>";
}

class DefaultDataTest : public ::testing::Test {
protected:
    // Must stay above db: members are initialised in this order, and db takes its connection from
    // company.
    testkit::CompanyDatabase company;
    QSqlDatabase db = company.connection();
};

TEST_F(DefaultDataTest, DefaultListsHaveTheirSizes)
{
    // The text in from is placed after SELECT COUNT(*) FROM, so it can be a table, a table with a
    // condition or a subquery. The partial counts have to agree with the totals: modules are 98 +
    // 77 + 17 = 192. The cases that expect 0 look for keys outside their range, and the DISTINCT
    // counts equal the table sizes, 531 and 385, so a port code may not occur twice.
    const struct { const char* from; int count; } cases[] = {
        {"DEFA_AC", 1}, {"CURRENCY", 36}, {"CODEFIL3", 27}, {"RPTTEMPLATES WHERE PKGCODE = 'AC'", 16},
        {"RPTTEMPLATES WHERE PKGCODE = 'SP'", 5}, {"QUORIX", 3}, {"COUNTRY", 244}, {"FINSCH", 2},
        {"FINSCHGROUP", 5}, {"FINSCHSUBGROUP", 11}, {"E_PAYMENTS", 6}, {"E_POSITIONS", 2}, {"E_DOCUMENTS", 4},
        {"ACLEVE1", 5}, {"ACLEVEL2", 11}, {"ACLEVEL3", 30},
        // 97 accounts of every company, the five job accounts and the three cost accounts of the charges
        {"ACMASTER", 105}, {"DEPT", 8}, {"TAX", 4}, {"TERMS", 7}, {"MAP_TABLES", 6}, {"TRANCTRL", 18},
        {"E_SETTINGS", 1}, {"E_WORKDAYS", 7}, {"E_LEAVEMAS", 3}, {"MODULES", 192},
        {"MODULES WHERE PKGCODE = 'AC'", 98}, {"MODULES WHERE PKGCODE = 'SP'", 77}, {"MODULES WHERE PKGCODE = 'E'", 17},
        {"S_AIRPORT", 531}, {"S_PORT", 385}, {"S_JOBNO", 6}, {"S_SETUP", 1}, {"S_UOM", 10}, {"S_JOBCATEGORY", 1},
        {"S_MILESTONE", 5}, {"S_AIRLINE", 96}, {"S_CHARGE", 146}, {"S_PACKAGE", 111}, {"S_CONTAINERMAS", 716},
        {"S_CONTAINERTYPE", 161}, {"S_INCOTERMS", 11},
        {"S_CHARGE WHERE 'Y' IN (AETAG, AITAG, SETAG, SITAG, LATAG, MITAG)", 30},
        // reference lists keep their keys inside the ranges the masters were laid out for
        {"S_AIRPORT WHERE PORTKEY NOT BETWEEN 1 AND 704", 0}, {"S_PORT WHERE PORTKEY NOT BETWEEN 1 AND 638", 0},
        {"S_AIRLINE WHERE FLIGHTKEY NOT BETWEEN 3 AND 195", 0}, {"S_CHARGE WHERE CHARGEKEY NOT BETWEEN 2 AND 197", 0},
        {"(SELECT DISTINCT PORTCODE FROM S_AIRPORT)", 531}, {"(SELECT DISTINCT PORTCODE FROM S_PORT)", 385},
    };
    for (const auto& c : cases)
        EXPECT_EQ(single(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.from))), std::to_string(c.count))
            << c.from;
}

TEST_F(DefaultDataTest, RowsThatOtherCodeReadsByValue)
{
    // Each query must return exactly one row, compared as rows() writes it. The currency case
    // therefore also proves that BH is the sole country with a currency code, and LIST over an
    // ordered subquery turns several rows into one text.
    const struct { const char* sql; const char* expected; } cases[] = {
        {"SELECT COUNTRY_NAME, NATIONALITY FROM COUNTRY WHERE COUNTRY_CODE = 'AL'", "ALBANIA|ALBANIAN"},
        {"SELECT COUNTRY_NAME, NATIONALITY FROM COUNTRY WHERE COUNTRY_CODE = 'ZW'", "ZIMBABWE|ZIMBABWEAN"},
        {"SELECT COUNTRY_CODE FROM COUNTRY WHERE CURRENCY_CODE IS NOT NULL", "BH"},
        {"SELECT PORTNAME, PORTCODE, COUNTRY_CODE FROM S_AIRPORT WHERE PORTKEY = 1", "BAHRAIN|BAH|BH"},
        {"SELECT PORTNAME, PORTCODE, COUNTRY_CODE FROM S_PORT WHERE PORTKEY = 1", "JEBEL ALI|AEJEA|AE"},
        {"SELECT IATACODE FROM S_AIRLINE WHERE AIRLINE = 'KLM'", "074"},
        {"SELECT DESCRIPTION, \"LENGTH\", HEIGHT, GROUP_CODE FROM S_CONTAINERMAS WHERE CODE = '22B0'", "Bulk|20|8.5|22B0"},
        {"SELECT SIZE_CODE, GROUP_CODE, DESCRIPTION FROM S_CONTAINERTYPE WHERE ID = 1", "20G0|20GP|GENERAL PURPOSE CONT."},
        {"SELECT LIST(PKG_DESCRIPTION, ',') FROM (SELECT PKG_DESCRIPTION FROM S_PACKAGE WHERE PKG_CODE IN ('AE', 'BA') "
         "ORDER BY PKG_CODE)",
         "Aerosol,Barrel"},
        // the mask keeps the stored text, separators included
        {"SELECT AWBNO_MASK FROM S_SETUP", "000\\-0000\\ 0000;1;_"},
        {"SELECT DEBTOR_GROUP, CREDITOR_GROUP FROM DEFA_AC", "1201|2101"},
        {"SELECT COUNT(*) FROM FINSCHACCT WHERE FINSCHKEY = 6 AND SLNO = 2 AND SUBSLNO = 1", "3"},
        {"SELECT ICONID, MENUORDER, MENUGROUP, MENUGROUPORDER FROM MODULES WHERE PKGCODE = 'AC' AND FORMNO = 101",
         "35|45||5"},
        {"SELECT ICONID, MENUORDER, MENUGROUP, MENUGROUPORDER FROM MODULES WHERE PKGCODE = 'SP' AND FORMNO = 20200070",
         "56|2|Operations|1"},
        {"SELECT MENUGROUP, MENUGROUPORDER FROM MODULES WHERE PKGCODE = 'AC' AND FORMNO = 605", "Analysis|8"},
        {"SELECT MENUGROUP, MENUGROUPORDER FROM MODULES WHERE PKGCODE = 'E' AND FORMNO = 101", "Employees|5"},
        {"SELECT LIST(PKGCODE || FORMNO, ',') FROM (SELECT PKGCODE, FORMNO FROM MODULES WHERE SHOWITEM = 0 "
         "ORDER BY PKGCODE, FORMNO)",
         "AC100,AC106,AC300,AC400,AC416,AC500,AC518,AC20000000,AC21300016,E305,SP310,SP322,SP21400085,SP21700088"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(single(db, QLatin1String(c.sql)), std::string(c.expected)) << c.sql;
}

// Every voucher type opens the screen its menu row names; a type that is switched off is not
// offered in the menu, and the opening type has no menu row at all.
void expectVoucherTypesMatchTheMenu(const QSqlDatabase& db)
{
    // Looks for types whose form number has no menu row. Type 30 is looked up among the SP modules
    // and the others among AC, because a form number can occur in several packages: 101 is in both
    // AC and E above.
    EXPECT_EQ(rows(db, QStringLiteral(
                  "SELECT t.TRAN_CODE FROM TRANCTRL t WHERE t.TRAN_CODE > 0 AND NOT EXISTS (SELECT 1 FROM MODULES m "
                  "WHERE m.FORMNO = t.FORMNO AND m.PKGCODE = IIF(t.TRAN_CODE = 30, 'SP', 'AC'))")),
              Rows{});
    // The last two digits of the form number carry the type, so type 16 needs a number ending in
    // 16. Type 30 is exempt: its form 21600090 ends in 90.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT TRAN_CODE, FORMNO FROM TRANCTRL "
                                      "WHERE TRAN_CODE > 0 AND TRAN_CODE <> 30 AND MOD(FORMNO, 100) <> TRAN_CODE")),
              Rows{});
    // Joins on the AC menu alone, so a type without an AC row drops out here and is left to the
    // first check.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT t.TRAN_CODE FROM TRANCTRL t JOIN MODULES m ON m.PKGCODE = 'AC' "
                                      "AND m.FORMNO = t.FORMNO WHERE m.SHOWITEM <> t.ENABLED")),
              Rows{});
    // Type 16 is a named case of a type switched off in both places, so the comparison above is
    // known to have met a 0.
    EXPECT_EQ(single(db, QStringLiteral("SELECT t.ENABLED, m.SHOWITEM, m.FORMDESCRIPTION FROM TRANCTRL t "
                                        "JOIN MODULES m ON m.PKGCODE = 'AC' AND m.FORMNO = t.FORMNO "
                                        "WHERE t.TRAN_CODE = 16")),
              "0|0|Cash Expense");
    // Form numbers that are 0, or above 20000000 with 00 as last digits, are refused. The bound is
    // strict, so 20000000 itself, which is among the hidden AC items, passes.
    EXPECT_EQ(rows(db, QStringLiteral("SELECT PKGCODE, FORMNO FROM MODULES "
                                      "WHERE FORMNO = 0 OR (FORMNO > 20000000 AND MOD(FORMNO, 100) = 0)")),
              Rows{});
}

TEST_F(DefaultDataTest, VoucherTypesMatchTheMenu)
{
    expectVoucherTypesMatchTheMenu(db);
    // Kept out of the shared helper, which also runs on a company built without SP_DEFAULTS.
    EXPECT_EQ(single(db, QStringLiteral("SELECT FORMNO, ENABLED FROM TRANCTRL WHERE TRAN_CODE = 30")),
              "21600090|1");
}

// Codes stored in the default rows that name an account or a level-3 group of the chart; each query
// lists the codes that name nothing.
const char* const kDanglingCodes[] = {
    "SELECT a FROM (SELECT PL_ACCODE a FROM DEFA_AC UNION SELECT EXCH_DIFF_ACCODE FROM DEFA_AC "
    "UNION SELECT SALES_DISC_ACCODE FROM DEFA_AC UNION SELECT PURCH_DISC_ACCODE FROM DEFA_AC "
    "UNION SELECT DEPR_ACCODE FROM DEFA_AC UNION SELECT ROUNDING_DIFF_ACCODE FROM DEFA_AC "
    "UNION SELECT PDC_ACCODE FROM DEFA_AC) WHERE a NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT g FROM (SELECT SALES_GROUP g FROM DEFA_AC UNION SELECT DEBTOR_GROUP FROM DEFA_AC "
    "UNION SELECT CREDITOR_GROUP FROM DEFA_AC) WHERE g IS NULL OR g NOT IN (SELECT L3_CODE FROM ACLEVEL3)",
    "SELECT a FROM (SELECT CASHAC_CODE a FROM S_SETUP UNION SELECT BANKAC_CODE FROM S_SETUP "
    "UNION SELECT AI_AC_CODE FROM S_SETUP UNION SELECT AE_AC_CODE FROM S_SETUP UNION SELECT SI_AC_CODE FROM S_SETUP "
    "UNION SELECT SE_AC_CODE FROM S_SETUP UNION SELECT LA_AC_CODE FROM S_SETUP UNION SELECT MI_AC_CODE FROM S_SETUP "
    "UNION SELECT COS_AC_CODE FROM S_SETUP UNION SELECT ACR_AC_CODE FROM S_SETUP) "
    "WHERE a IS NULL OR a NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT JOB_TYPE || ' ' || COALESCE(AC_CODE, '') || ' ' || COALESCE(COSAC_CODE, '') FROM S_JOBNO "
    "WHERE AC_CODE IS NULL OR COSAC_CODE IS NULL OR AC_CODE NOT IN (SELECT AC_CODE FROM ACMASTER) "
    "OR COSAC_CODE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT CHARGENAME FROM S_CHARGE WHERE COS_ACCODE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT TAX_CODE FROM TAX WHERE PAC_CODE NOT IN (SELECT AC_CODE FROM ACMASTER) "
    "OR RAC_CODE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT PAYMENTCODE FROM E_PAYMENTS WHERE AC_CODE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT SALARY_AC_CODE FROM E_SETTINGS WHERE SALARY_AC_CODE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT TRAN_CODE FROM TRANCTRL WHERE DEF_HEADER_ACCODE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT FIELD_VALUE FROM MAP_FIELDS WHERE FIELD_NAME IN ('AC_CODE', 'RES_AC_CODE') AND FIELD_VALUE IS NOT NULL "
    "AND FIELD_VALUE NOT IN (SELECT AC_CODE FROM ACMASTER)",
    "SELECT AC_CODE FROM ACMASTER WHERE PARENT_CODE NOT IN (SELECT L3_CODE FROM ACLEVEL3)",
    "SELECT TRAN_CODE || CTYPE || AC_CODE FROM CODEFIL3 WHERE AC_CODE NOT IN (SELECT L3_CODE FROM ACLEVEL3)",
    "SELECT PARENT_CODE FROM FINSCHACCT WHERE PARENT_CODE NOT IN (SELECT L3_CODE FROM ACLEVEL3)",
    "SELECT PARENT_CODE FROM MAP_TABLES WHERE PARENT_CODE NOT IN (SELECT L3_CODE FROM ACLEVEL3)",
};

// A code that is NULL is reported only by the queries that ask IS NULL, such as those for S_SETUP
// and S_JOBNO. In the others NULL NOT IN a filled list is unknown, so the row is not returned and
// an unset account such as PDC_ACCODE is accepted.
void expectNoDanglingCodes(const QSqlDatabase& db)
{
    for (const char* sql : kDanglingCodes)
        EXPECT_EQ(rows(db, QLatin1String(sql)), Rows{}) << sql;
}

TEST_F(DefaultDataTest, EveryNamedAccountAndGroupExists)
{
    expectNoDanglingCodes(db);
}

TEST_F(DefaultDataTest, NewCompanyHasNoBalancesPartiesVouchersOrJobs)
{
    // The shipping and employee tables have to start empty like those of the accounts; a defaults
    // script that adds a document shows up here under its table name.
    for (const char* table : {"ACBALANCE", "UNALLOC", "TRANHEAD", "TRANDET", "PARTYMAS", "S_SEAHDR", "S_AIRHDR",
                              "S_MISCHDR", "S_INVHDR", "E_EMPMAS"})
        EXPECT_EQ(single(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))), "0")
            << table;
}

TEST_F(DefaultDataTest, GeneratorsLieAboveTheDefaultKeys)
{
    // The next value a generator gives must not be a key the default rows already use.
    const struct { const char* generator; const char* table; const char* key; } cases[] = {
        {"TERMSKEY", "TERMS", "TERMSKEY"},
        {"GEN_FINSCH_ID", "FINSCH", "FINSCHKEY"},
        {"E_PAYMENTKEY", "E_PAYMENTS", "PAYMENTID"},
        {"E_POSITIONKEY", "E_POSITIONS", "POSITIONID"},
        {"E_LEAVE_ID", "E_LEAVEMAS", "LEAVE_ID"},
        {"S_AIRPORTKEY", "S_AIRPORT", "PORTKEY"},
        {"S_PORTKEY", "S_PORT", "PORTKEY"},
        {"S_FLIGHTKEY", "S_AIRLINE", "FLIGHTKEY"},
        {"S_CHARGEKEY", "S_CHARGE", "CHARGEKEY"},
        {"S_JOBCATKEY", "S_JOBCATEGORY", "JOB_CATKEY"},
        {"S_CONTAINERTYPEID", "S_CONTAINERTYPE", "ID"},
        {"GEN_MILESTONE_ID", "S_MILESTONE", "ID"},
    };
    for (const auto& c : cases) {
        // GEN_ID with a step of 0 reads the generator without moving it. Equality is enough, since
        // a step of 1 from 704 gives 705 while the highest key is 704. An empty table makes MAX
        // NULL, the text becomes NULL too and the case fails instead of passing unnoticed.
        const QString sql = QStringLiteral("SELECT IIF(GEN_ID(%1, 0) >= MAX(%3), 'clear', 'generator ' || GEN_ID(%1, 0) "
                                           "|| ' below key ' || MAX(%3)) FROM %2")
                                .arg(QLatin1String(c.generator), QLatin1String(c.table), QLatin1String(c.key));
        EXPECT_EQ(single(db, sql), "clear") << c.generator;
    }
}

// Builds its own database instead of using the fixture, whose company carries the default set of
// scripts.
TEST(DefaultDataAccountsOnlyTest, AccountsDefaultsStandWithoutTheShippingRows)
{
    testkit::CompanyDatabase company{kAccountsOnly};
    const QSqlDatabase db = company.connection();
    expectVoucherTypesMatchTheMenu(db);
    expectNoDanglingCodes(db);
    // One fewer than the 98 of the full company, so one AC menu row comes with the shipping
    // defaults.
    EXPECT_EQ(single(db, QStringLiteral("SELECT COUNT(*) FROM MODULES WHERE PKGCODE = 'AC'")), "97");
    // The full company's 105 less the five job accounts and the three cost accounts: 105 - 5 - 3 =
    // 97.
    EXPECT_EQ(single(db, QStringLiteral("SELECT COUNT(*) FROM ACMASTER")), "97");
    // The full company has a third row here.
    EXPECT_EQ(single(db, QStringLiteral("SELECT LIST(PROGCODE, ',') FROM (SELECT PROGCODE FROM QUORIX ORDER BY PROGCODE)")),
              "AC,E");
}

} // namespace
