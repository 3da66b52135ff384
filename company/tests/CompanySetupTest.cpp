// The rows a new company starts with and the checks of the wizard's pages.
#include "company/CompanySetupWriter.h"
#include "company/CompanyWizardChecks.h"

#include "testkit/CompanyDatabase.h"
#include "testkit/TestCredentials.h"

#include "platform/db/CreateDatabase.h"
#include "platform/db/DatabaseName.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/sys/PasswordHash.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace company;
using platform::db::execute;
using platform::db::selectValue;

namespace {

// Gives a complete setup that the writer and the checks accept, so each test changes just the
// value it is about. newCompanyEntry fills the remaining fields for the edition, and those set
// here replace its values.
CompanySetup sampleSetup(const QString& bcCode = QStringLiteral("BHD"))
{
    CompanySetup setup;
    setup.company = newCompanyEntry(QStringLiteral("ZENTUS"));
    setup.company.companyCode = QStringLiteral("ACME");
    setup.company.companyName = QStringLiteral("Acme Freight");
    setup.company.email = QStringLiteral("info@acme.example");
    setup.company.bcCode = bcCode;
    setup.year = calendarYear(2024);
    setup.edition = QStringLiteral("ZENTUS");
    setup.updateVersion = 4211;
    setup.adminUserId = QStringLiteral("ADMIN");
    setup.adminPasswordHash = sys::hashPassword(QStringLiteral("s3cret"), 1000);
    setup.dbaPasswordHash = sys::hashPassword(QStringLiteral("dba-pass"), 1000);
    return setup;
}

// The writer works inside a transaction that its caller opens and commits. If it throws, commit is
// not reached and nothing is kept.
void writeInTransaction(const QSqlDatabase& db, const CompanySetup& setup)
{
    platform::db::Transaction transaction(db);
    writeCompanySetup(db, setup);
    transaction.commit();
}

// Turns each row into one text such as 1|7|2024, in the order of the query. Trimming removes the
// padding of fixed-width columns. A null and an empty text both come out as nothing between the
// bars, so a test that cares about the difference has to ask separately.
QStringList rows(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery query = execute(db, sql);
    QStringList result;
    while (query.next()) {
        QStringList values;
        for (int i = 0; i < query.record().count(); ++i)
            values << query.value(i).toString().trimmed();
        result << values.join(QLatin1Char('|'));
    }
    return result;
}

} // namespace

TEST(FinancialYearPeriods, CountsMonthsFromStartToEnd)
{
    struct Case { int startMonth, startYear, endMonth, endYear, count; };
    // Both end months count: January 2024 to January 2025 is 12 + 1 = 13 periods. September to
    // March of the same year would come to 3 - 9 + 1 = -5, and the result must then be an empty
    // list.
    const Case cases[] = {
        {7, 2024, 8, 2024, 2},
        {1, 2024, 1, 2025, 13},
        {1, 2024, 12, 2024, 12},
        {9, 2024, 3, 2024, 0},
    };
    for (const Case& c : cases) {
        const FinancialYearEntry year{1, c.startMonth, c.startYear, c.endMonth, c.endYear};
        EXPECT_EQ(financialYearPeriods(year).size(), c.count) << c.startMonth << "/" << c.startYear;
    }
}

TEST(FinancialYearPeriods, EachPeriodIsOneCalendarMonth)
{
    const QList<PeriodRow> periods = financialYearPeriods({1, 7, 2024, 8, 2024});
    ASSERT_EQ(periods.size(), 2);
    EXPECT_EQ(periods[0].period, 1);
    EXPECT_EQ(periods[0].startDate, QDate(2024, 7, 1));
    EXPECT_EQ(periods[0].endDate, QDate(2024, 7, 31));
    EXPECT_EQ(periods[1].startDate, QDate(2024, 8, 1));
    EXPECT_EQ(periods[1].endDate, QDate(2024, 8, 31));
    // This year crosses the turn of the calendar year and ends in a leap February, so the last day
    // must be worked out from the month and year and cannot come from a fixed table of 28 days.
    const QList<PeriodRow> leap = financialYearPeriods({1, 12, 2023, 2, 2024});
    EXPECT_EQ(leap.last().endDate, QDate(2024, 2, 29));
}

TEST(CompanySetupWriter, WritesYearPeriodsAndCompanyRow)
{
    testkit::CompanyDatabase company;
    CompanySetup setup = sampleSetup();
    // Replaces the calendar year of the sample with July and August 2024, short enough to list
    // each period below. The 2 in the FINYEAR row is the number of these periods.
    setup.year = {1, 7, 2024, 8, 2024};
    writeInTransaction(company.connection(), setup);
    const QSqlDatabase db = company.connection();
    EXPECT_EQ(rows(db, "SELECT FIN_YR_CODE, START_MONTH, START_YEAR, END_MONTH, END_YEAR, PERIODS, STATUS FROM FINYEAR"),
              QStringList{"1|7|2024|8|2024|2|O"});
    // The casts drop the time of day, so the dates compare as plain text.
    EXPECT_EQ(rows(db, "SELECT PERIOD, CAST(START_DATE AS DATE), CAST(END_DATE AS DATE), CLOSED FROM PERIODS ORDER BY PERIOD"),
              (QStringList{"1|2024-07-01|2024-07-31|0", "2|2024-08-01|2024-08-31|0"}));
    EXPECT_EQ(rows(db, "SELECT COMPANY_CODE, COMPANY_NAME, UPDATEVERSION, DOC_DATABASE, BANKRECON_TYPE, SALESMAN_MASTER, "
                       "PDF_FONT_ENCODING, MULTIPLE_CURRENCY, ADDRESS1 FROM COMPANY"),
              QStringList{"ACME|Acme Freight|4211|Y|S|Y|A|N|"});
    // The joined row above ends in an empty field, which could be either null or an empty text.
    // This check settles that an address left blank is stored as null.
    EXPECT_TRUE(selectValue(db, "SELECT ADDRESS1 FROM COMPANY").isNull());
}

TEST(CompanySetupWriter, ChoosesRegistrationCaptionByBaseCurrency)
{
    struct Case { const char* bcCode; QVariant caption; };
    const Case cases[] = {{"AUD", "ABN"}, {"BHD", "CR.No."}, {"USD", QVariant()}};
    for (const Case& c : cases) {
        // Each case gets a database of its own, because the query reads the caption without naming
        // a company and must find a single row.
        testkit::CompanyDatabase company;
        writeInTransaction(company.connection(), sampleSetup(QString::fromLatin1(c.bcCode)));
        const QVariant caption = selectValue(company.connection(), "SELECT REG1CAPTION FROM COMPANY");
        // Null is compared apart from the text, since a null caption also turns into an empty
        // string and the USD case would otherwise pass with an empty caption.
        EXPECT_EQ(caption.isNull(), c.caption.isNull()) << c.bcCode;
        EXPECT_EQ(caption.toString(), c.caption.toString()) << c.bcCode;
    }
}

TEST(CompanySetupWriter, WritesAdministratorGroupsMembersAndUsers)
{
    testkit::CompanyDatabase company;
    writeInTransaction(company.connection(), sampleSetup());
    const QSqlDatabase db = company.connection();
    EXPECT_EQ(rows(db, "SELECT PKGCODE, GROUPID, GROUPNAME FROM GROUPMAS ORDER BY PKGCODE"),
              (QStringList{"AC|ADMINISTRATOR|ADMIN - ACCOUNTS", "E|ADMINISTRATOR|ADMIN - PAYROLL", "SP|ADMINISTRATOR|ADMIN - SP"}));
    // The three groups each take both users, which makes six rows. A user missing from one group
    // would have no administrator's membership for that package.
    EXPECT_EQ(rows(db, "SELECT PKGCODE, GROUPID, USERID FROM GROUPDET ORDER BY PKGCODE, USERID"),
              (QStringList{"AC|ADMINISTRATOR|ADMIN", "AC|ADMINISTRATOR|DBA", "E|ADMINISTRATOR|ADMIN",
                           "E|ADMINISTRATOR|DBA", "SP|ADMINISTRATOR|ADMIN", "SP|ADMINISTRATOR|DBA"}));
    EXPECT_EQ(rows(db, "SELECT USERID, USERNAME FROM USERS ORDER BY USERID"),
              (QStringList{"ADMIN|ADMIN", "DBA|Database Administrator"}));
    // The setup carries hashes, so the password cannot be read back and compared. Verifying it
    // shows that the column kept the whole hash and that the two users' hashes were not swapped.
    EXPECT_TRUE(sys::verifyPassword("s3cret", selectValue(db, "SELECT UPASSWORD FROM USERS WHERE USERID = 'ADMIN'").toString()));
    EXPECT_TRUE(sys::verifyPassword("dba-pass", selectValue(db, "SELECT UPASSWORD FROM USERS WHERE USERID = 'DBA'").toString()));
}

TEST(CompanySetupWriter, GroupsOfOtherEditions)
{
    // Lists the groups in the order the function returns them. That is why SP comes before E here,
    // while the rows read from the database above are sorted by package.
    const auto names = [](const QString& edition) {
        QStringList list;
        for (const AdministratorGroup& group : administratorGroups(edition))
            list << group.pkgCode + QLatin1Char(' ') + group.groupName;
        return list;
    };
    EXPECT_EQ(names("ZENTUSP"), (QStringList{"AC ADMIN - ACCOUNTS", "SP ADMIN - SP", "E ADMIN - PAYROLL", "IV ADMIN - IV"}));
    EXPECT_EQ(names("ZENTUA"), (QStringList{"AC ADMIN - ACCOUNTS", "E ADMIN - PAYROLL"}));
}

TEST(CompanySetupWriter, OneCounterPerVoucherType)
{
    testkit::CompanyDatabase company;
    const QSqlDatabase db = company.connection();
    const int voucherTypes = selectValue(db, "SELECT COUNT(*) FROM TRANCTRL").toInt();
    // Guards against an empty result: with no voucher types the comparisons below would hold with
    // 0 on both sides and prove nothing.
    ASSERT_GT(voucherTypes, 0);
    writeInTransaction(db, sampleSetup());
    EXPECT_EQ(selectValue(db, "SELECT COUNT(*) FROM TRANNO WHERE FIN_YR_CODE = 1 AND TRAN_NO = 0 AND VR_NO = 0").toInt(), voucherTypes);
    // The first count shows as many counters as voucher types, and this one shows that no type is
    // without a counter. Together they leave exactly one for each type; a type counted twice would
    // have to leave another without.
    EXPECT_EQ(selectValue(db, "SELECT COUNT(*) FROM TRANCTRL T WHERE NOT EXISTS "
                              "(SELECT 1 FROM TRANNO N WHERE N.TRAN_CODE = T.TRAN_CODE)").toInt(), 0);
}

TEST(CompanySetupWriter, AFailureWritesNothing)
{
    testkit::CompanyDatabase company;
    const QSqlDatabase db = company.connection();
    CompanySetup setup = sampleSetup();
    setup.company.companyCode = QStringLiteral("TOOLONGCODE");  // wider than COMPANY_CODE
    {
        // The block ends without a commit, so leaving it rolls back whatever was written before
        // the exception. The counts are taken after the block, because inside it they could still
        // see rows of the open transaction.
        platform::db::Transaction transaction(db);
        EXPECT_THROW(writeCompanySetup(db, setup), std::exception);
    }
    EXPECT_EQ(selectValue(db, "SELECT COUNT(*) FROM PERIODS").toInt(), 0);
    EXPECT_EQ(selectValue(db, "SELECT COUNT(*) FROM FINYEAR").toInt(), 0);
}

class CompanyDetailsCheck : public ::testing::Test
{
protected:
    // MAIN is the one code already taken, and the folder starts out empty. A new code is therefore
    // refused for its own form unless a test puts a database there first.
    CompanyCodeContext context() const
    {
        return {{"MAIN"}, folder_.path(), testkit::testCredentials()};
    }
    QTemporaryDir folder_;
};

TEST_F(CompanyDetailsCheck, CleansTheNameOfSymbols)
{
    CompanyEntry entry = sampleSetup().company;
    entry.companyName = QStringLiteral("A+B (Trading)");
    // An empty result means that the check has no objection. It has also changed the entry it was
    // given: the plus sign and the brackets are gone, and the caller goes on with the cleaned
    // name.
    EXPECT_FALSE(checkCompanyDetails(entry, context()));
    EXPECT_EQ(entry.companyName, QStringLiteral("AB Trading"));
}

TEST_F(CompanyDetailsCheck, RefusesWithTheFieldToPutRight)
{
    struct Case { QString code, name, email; const char* text; WizardField field; };
    // Each case spoils one value and keeps the others valid, so the refusal can have one cause.
    // The code main is refused because of MAIN, so case makes no difference. The name () passes as
    // typed text but is empty once its symbols are removed, and ABCDEF is one character over the
    // limit of five.
    const Case cases[] = {
        {" ", "Acme", "a@b.example", "Enter Company code and proceed.", WizardField::CompanyCode},
        {"A/1", "Acme", "a@b.example", "The company code may hold up to 5 letters and digits only.", WizardField::CompanyCode},
        {"..", "Acme", "a@b.example", "The company code may hold up to 5 letters and digits only.", WizardField::CompanyCode},
        {"ABCDEF", "Acme", "a@b.example", "The company code may hold up to 5 letters and digits only.", WizardField::CompanyCode},
        {"main", "Acme", "a@b.example", "Company Code already Exists!\n\rPlease use another code", WizardField::CompanyCode},
        {"NEW", "()", "a@b.example", "Enter Company Name and proceed.", WizardField::CompanyName},
        {"NEW", "Acme", " ", "Enter Email address and proceed.", WizardField::Email},
        {"NEW", "Acme", "not-an-address", "Enter a valid Email address and proceed.", WizardField::Email},
    };
    for (const Case& c : cases) {
        CompanyEntry entry;
        entry.companyCode = c.code;
        entry.companyName = c.name;
        entry.email = c.email;
        const WizardCheck refusal = checkCompanyDetails(entry, context());
        // Asserted, because the next lines read through the result and an empty one has nothing to
        // read.
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->text, QString::fromUtf8(c.text));
        EXPECT_EQ(refusal->field, c.field) << c.text;
    }
}

TEST_F(CompanyDetailsCheck, RefusesACodeWhoseDatabaseExists)
{
    // OLD is not among the codes of the context, so the refusal can come only from the database
    // found in the folder. The path is built for the same folder that context() passes on.
    const auto existing = platform::db::companyDatabase(folder_.path(), platform::db::CompanyFile::Accounts, "OLD");
    platform::db::createDatabase(existing, testkit::testCredentials());
    const WizardCheck refusal = checkCompanyCode("OLD", context());
    ASSERT_TRUE(refusal);
    EXPECT_EQ(refusal->text, QStringLiteral("Database already exists with this code!\n\rPlease use another code"));
    platform::db::dropDatabase(existing, testkit::testCredentials());
}

TEST(FinancialYearCheck, RefusesYearsThatCannotHold)
{
    EXPECT_FALSE(checkFinancialYear(calendarYear(2024)));
    // The start lies a month after the end, across the turn of the year. Comparing months alone
    // would let it through, since 1 is less than 12.
    EXPECT_EQ(checkFinancialYear({1, 1, 2025, 12, 2024})->text, QStringLiteral("Invalid Input."));
    EXPECT_EQ(checkFinancialYear({0, 1, 2024, 12, 2024})->text, QStringLiteral("Value must be greater then 0."));
    // Here the years are equal and the months run backwards, and the refusal points at the end
    // month as the field to correct.
    EXPECT_EQ(checkFinancialYear({1, 9, 2024, 3, 2024})->field, WizardField::EndMonth);
}

TEST(LoginCheck, NeedsAUserAndAConfirmedPassword)
{
    struct Case { QString user, password, confirmation; const char* text; WizardField field; };
    // The name dba is refused in any case because the setup adds a DBA user of its own, and a
    // second one would clash with it. A password of blanks counts as missing even when both
    // entries agree, and pw against pW shows that the confirmation is compared with regard to
    // case.
    const Case cases[] = {
        {" ", "pw", "pw", "Enter User ID to Logon to the Database", WizardField::UserId},
        {"dba", "pw", "pw", "DBA is the database administrator's own User ID; enter another User ID.", WizardField::UserId},
        {"ADMIN", "  ", "  ", "Enter a password for the Admin user.", WizardField::Password},
        {"ADMIN", "pw", "pW", "Password and Confirm password do not match.", WizardField::ConfirmPassword},
    };
    for (const Case& c : cases) {
        const WizardCheck refusal = checkLogin(c.user, c.password, c.confirmation);
        ASSERT_TRUE(refusal) << c.text;
        EXPECT_EQ(refusal->text, QString::fromUtf8(c.text));
        EXPECT_EQ(refusal->field, c.field);
    }
    EXPECT_FALSE(checkLogin("ADMIN", "pw", "pw"));
}
