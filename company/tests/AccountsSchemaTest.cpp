// What the accounts layer itself enforces: generator starts, unique numbers, the payroll rows that
// go with their parent, the life of the work tables, and room for the values the program stores.
#include "company/tests/AccountsSchemaFixture.h"

#include "platform/db/Transaction.h"

#include <QByteArray>

namespace company::tests {
namespace {

using AccountsSchema = AccountsSchemaFixture;

// Each generator is drawn twice: the first value shows the start, the second that it steps by one.
// DOC_ID starts at 44 and so gives 45, then 46. Drawing changes the generator, so the test depends
// on a database where nothing has drawn before. RDB$DATABASE is Firebird's one-row system table,
// which makes the select return a single value.
TEST_F(AccountsSchema, GeneratorsGiveTheValueAfterTheirStartFirst)
{
    const std::vector<std::pair<QString, qint64>> starts = {
        {"BANKRECON_ID", 0}, {"BOQKEY", 0}, {"CCKEY", 0}, {"DOC_ID", 44}, {"EMAIL_SENTLOG_ID", 0},
        {"ENGKEY", 0}, {"E_LEAVETRAN_ID", 0}, {"E_LEAVE_ID", 5}, {"E_LOANKEY", 51}, {"E_LOC_ID", 0},
        {"E_PAYKEY", 0}, {"E_PAYMENTKEY", 51}, {"E_PAYTRANSSLNO", 429}, {"E_POSITIONKEY", 17},
        {"E_SITE_ID", 0}, {"GEN_FINSCH_ID", 6}, {"GEN_REM_ID", 376}, {"GEN_SENT_ID", 0},
        {"GEN_TEXTFILE_DATA_ID", 0}, {"PAYMTKEY", 0}, {"PM_ID", 12}, {"RECON_ID", 0}, {"SCHKEY", 45},
        {"TAG_ID", 0}, {"TERMSKEY", 44}, {"TRANNO", 2112}, {"TRANSLOGSLKEY", 2121},
        {"GEN_XLTEMPLATE_ID", 10}, {"TOKEN_ID", 0}, {"GEN_KEYPAIRS", 0}, {"GEN_SYNCLOG_ID", 0}};
    for (const auto& [name, start] : starts) {
        EXPECT_EQ(value("SELECT NEXT VALUE FOR " + name + " FROM RDB$DATABASE").toLongLong(), start + 1) << name.toStdString();
        EXPECT_EQ(value("SELECT NEXT VALUE FOR " + name + " FROM RDB$DATABASE").toLongLong(), start + 2) << name.toStdString();
    }
}

TEST_F(AccountsSchema, NumbersCalledUniqueRefuseASecondRow)
{
    // The duplicate repeats the number that must be unique but has a key of its own, so the
    // refusal is not owed to the key. Each distinct row changes something that should make it
    // acceptable.
    struct Case
    {
        const char* what;
        QString first;
        QString duplicate;
        std::vector<QString> distinct;
    };
    // For vouchers, number 5 is refused again in year 1 for type 1, but accepted in year 2 or for
    // type 3. For templates, the duplicate has another TRAN_CODE and is still refused: only
    // package and description count.
    const std::vector<Case> cases = {
        {"voucher number per year and type",
         "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO) VALUES (1, 1, 1, 5)",
         "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO) VALUES (1, 2, 1, 5)",
         {"INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO) VALUES (1, 3, 2, 5)",
          "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO) VALUES (3, 4, 1, 5)"}},
        {"payment application number",
         "INSERT INTO PAYMTAPP (PAYMTKEY, PAYMTNO) VALUES (1, 7)",
         "INSERT INTO PAYMTAPP (PAYMTKEY, PAYMTNO) VALUES (2, 7)",
         {"INSERT INTO PAYMTAPP (PAYMTKEY, PAYMTNO) VALUES (3, 8)"}},
        {"voucher template description per package",
         "INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRPTDESC) VALUES (1, 'AC', 1, 'Invoice')",
         "INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRPTDESC) VALUES (2, 'AC', 3, 'Invoice')",
         {"INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRPTDESC) VALUES (3, 'SP', 1, 'Invoice')",
          "INSERT INTO RPTTEMPLATES (RPTID, PKGCODE, TRAN_CODE, VCHRPTDESC) VALUES (4, 'AC', 1, 'Invoice 2')"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Uses run, not refused, so that a first row that cannot be stored ends the test; without
        // that row the duplicate would prove nothing.
        run(c.first);
        EXPECT_TRUE(refused(c.duplicate));
        // refused is true for any database error, a misspelt column included. Accepting these rows
        // shows that statements of this form are sound and that the rule is no wider than meant.
        for (const QString& other : c.distinct)
            EXPECT_FALSE(refused(other)) << other.toStdString();
    }
}

// Two employees and two payroll periods, so that after one is deleted the other shows whether too
// much went with it.
class PayrollCascades : public AccountsSchemaFixture
{
protected:
    void SetUp() override
    {
        for (const char* employee : {"E0000001", "E0000002"}) {
            // The employee's row goes in first, because pay elements and photographs without one
            // are refused.
            run("INSERT INTO E_EMPMAS (AC_CODE, EMPNAME) VALUES (?, 'X')", {employee});
            run("INSERT INTO E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT) VALUES (?, 1, 1000)", {employee});
            run("INSERT INTO E_EMPPAY (AC_CODE, PAYMENTID, AMOUNT) VALUES (?, 2, 200)", {employee});
            run("INSERT INTO E_EMPPHOTO (AC_CODE) VALUES (?)", {employee});
            run("INSERT INTO E_EMPDOCS (AC_CODE, SERIAL_NO, DOC_CODE) VALUES (?, 1, 'VISA')", {employee});
        }
        // Each period gets its header before its rows: two in E_PAYDET, one per employee, and one
        // each in E_PAYTRANS and E_PAYSLIP, both for the first employee.
        for (int period : {1, 2}) {
            run("INSERT INTO E_PAYHDR (FIN_YR_CODE, PERIOD) VALUES (1, ?)", {period});
            run("INSERT INTO E_PAYDET (FIN_YR_CODE, PERIOD, AC_CODE) VALUES (1, ?, 'E0000001')", {period});
            run("INSERT INTO E_PAYDET (FIN_YR_CODE, PERIOD, AC_CODE) VALUES (1, ?, 'E0000002')", {period});
            run("INSERT INTO E_PAYTRANS (FIN_YR_CODE, PERIOD, SLNO, AC_CODE) VALUES (1, ?, 1, 'E0000001')", {period});
            run("INSERT INTO E_PAYSLIP (FIN_YR_CODE, PERIOD, SLNO, AC_CODE) VALUES (1, ?, 1, 'E0000001')", {period});
        }
    }

    // The table and condition become part of the SQL text, while values are bound as parameters.
    int count(const QString& table, const QString& where, const QVariantList& params)
    {
        return value("SELECT COUNT(*) FROM " + table + " WHERE " + where, params).toInt();
    }
};

// The second employee's rows are counted as well, since a delete that emptied the tables would
// pass the first check.
TEST_F(PayrollCascades, DeletingAnEmployeeTakesOnlyItsPayElementsAndPhotograph)
{
    run("DELETE FROM E_EMPMAS WHERE AC_CODE = 'E0000001'");

    for (const char* table : {"E_EMPPAY", "E_EMPPHOTO"}) {
        EXPECT_EQ(count(table, "AC_CODE = ?", {"E0000001"}), 0) << table;
        EXPECT_GT(count(table, "AC_CODE = ?", {"E0000002"}), 0) << table;
    }
    // Documents and payroll rows outlive the employee. They do not block the delete either, or it
    // would have thrown above.
    for (const char* table : {"E_EMPDOCS", "E_PAYDET", "E_PAYTRANS", "E_PAYSLIP"})
        EXPECT_GT(count(table, "AC_CODE = ?", {"E0000001"}), 0) << table;
}

TEST_F(PayrollCascades, DeletingAPayrollRunTakesOnlyItsEmployeeRows)
{
    run("DELETE FROM E_PAYHDR WHERE FIN_YR_CODE = 1 AND PERIOD = 1");

    EXPECT_EQ(count("E_PAYDET", "PERIOD = ?", {1}), 0);
    // Both employees' rows of the other period are still there.
    EXPECT_EQ(count("E_PAYDET", "PERIOD = ?", {2}), 2);
    // Transactions and payslips of the deleted run stay, one each, although its header is gone.
    EXPECT_EQ(count("E_PAYTRANS", "PERIOD = ?", {1}), 1);
    EXPECT_EQ(count("E_PAYSLIP", "PERIOD = ?", {1}), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM E_EMPMAS").toInt(), 2);
}

TEST_F(PayrollCascades, RowsOfAMissingParentAreRefused)
{
    EXPECT_TRUE(refused("INSERT INTO E_EMPPAY (AC_CODE, PAYMENTID) VALUES ('E0000009', 1)"));
    EXPECT_TRUE(refused("INSERT INTO E_EMPPHOTO (AC_CODE) VALUES ('E0000009')"));
    // The employee exists here; it is the header of period 9 that is missing.
    EXPECT_TRUE(refused("INSERT INTO E_PAYDET (FIN_YR_CODE, PERIOD, AC_CODE) VALUES (1, 9, 'E0000001')"));
}

TEST_F(AccountsSchema, WorkTablesLoseTheirRowsAtCommitButCustomerListsLastTheConnection)
{
    {
        platform::db::Transaction transaction(db_);
        run("INSERT INTO TMPAGEING (AC_CODE, AMOUNT) VALUES ('12010001', 10)");
        run("INSERT INTO TMPBILLALLO (TRAN_CODE, TRAN_NO, SERIAL_NO, ALLOC_TRAN_CODE, ALLOC_TRAN_NO, ALLOC_SERIAL_NO) "
            "VALUES (1, 1, 1, 3, 2, 1)");
        run("INSERT INTO TMPTRANS (AC_CODE, AMOUNT) VALUES ('12010001', 10)");
        run("INSERT INTO TMPCUST (AC_CODE) VALUES ('12010001')");
        // Counted before the commit, to show that the row was there and that the zeros below come
        // from the commit.
        EXPECT_EQ(value("SELECT COUNT(*) FROM TMPAGEING").toInt(), 1);
        transaction.commit();
    }
    for (const char* table : {"TMPAGEING", "TMPBILLALLO", "TMPTRANS"})
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(), 0) << table;
    EXPECT_EQ(value("SELECT COUNT(*) FROM TMPCUST").toInt(), 1);
    // The code is still taken after the commit, so a list filled again on this connection has to
    // be cleared first.
    EXPECT_TRUE(refused("INSERT INTO TMPCUST (AC_CODE) VALUES ('12010001')"));
}

// Base64 text of an AES-GCM sealed secret: 12-byte nonce, 16-byte tag and the secret's UTF-8
// bytes, at most four per character.
QString sealedSecretOf(int characters)
{
    // Only the length matters here, not the fill byte. For 20 characters it is 12 + 16 + 80 = 108
    // bytes, which Base64 turns into 144 characters; 50 characters give 304 and 100 give 572.
    return QString::fromLatin1(QByteArray(12 + 16 + 4 * characters, '\xA5').toBase64());
}

TEST_F(AccountsSchema, ColumnsHoldTheValuesTheProgramStores)
{
    // 90 characters in all: 21 for the prefix, 24 for the 16 bytes, a separator, and 44 for the 32
    // bytes.
    const QString passwordHash = "pbkdf2-sha256$600000$" + QString::fromLatin1(QByteArray(16, '\x5A').toBase64()) + "$"
                                 + QString::fromLatin1(QByteArray(32, '\x3C').toBase64());
    const QString userId = "USER.WITH.TWENTY.CHR";
    struct Case
    {
        QString insert;
        QString select;
        QVariant stored;
    };
    // The order counts: each UPDATE works on the row that an earlier INSERT of the list put into
    // the same table. The selects have no condition, so they rely on that row being the table's
    // only one. The hours and amounts have fractions that a double holds exactly, such as 171.25,
    // so a column that rounds to whole numbers is found out.
    const std::vector<Case> cases = {
        {"INSERT INTO USERS (USERID, UPASSWORD) VALUES ('U1', ?)", "SELECT UPASSWORD FROM USERS", passwordHash},
        {"INSERT INTO PARTYMAS (AC_CODE, UPASSWORD) VALUES ('12010001', ?)", "SELECT UPASSWORD FROM PARTYMAS", passwordHash},
        {"UPDATE USERS SET LOGONPASSWORD = ?", "SELECT LOGONPASSWORD FROM USERS", sealedSecretOf(20)},
        {"INSERT INTO COMPANY (COMPANY_CODE, SMTPSERVERPASSWORD) VALUES ('C1', ?)", "SELECT SMTPSERVERPASSWORD FROM COMPANY",
         sealedSecretOf(20)},
        {"UPDATE COMPANY SET CLOUD_KEY = ?", "SELECT CLOUD_KEY FROM COMPANY", sealedSecretOf(50)},
        {"UPDATE COMPANY SET CLOUD_SECRET = ?", "SELECT CLOUD_SECRET FROM COMPANY", sealedSecretOf(50)},
        {"INSERT INTO TOKENS (ID, USERID, TOKEN, VALIDUNTIL) VALUES (1, 'U1', ?, CURRENT_TIMESTAMP)", "SELECT TOKEN FROM TOKENS",
         sealedSecretOf(50)},
        {"INSERT INTO KEYPAIRS (ID, KEY_NAME, KEY_VALUE) VALUES (1, 'PASSWORD', ?)", "SELECT KEY_VALUE FROM KEYPAIRS",
         sealedSecretOf(100)},
        {"INSERT INTO RECENT_MENUS (USERID, LDATE) VALUES (?, CURRENT_TIMESTAMP)", "SELECT USERID FROM RECENT_MENUS", userId},
        {"INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, LASTUSER) VALUES (1, 1, ?)", "SELECT LASTUSER FROM TRANHEAD", userId},
        {"INSERT INTO PDHEAD (TRAN_CODE, TRAN_NO, LASTUSER) VALUES (8, 1, ?)", "SELECT LASTUSER FROM PDHEAD", userId},
        {"INSERT INTO PJHEAD (TRAN_CODE, TRAN_NO, LASTUSER) VALUES (6, 1, ?)", "SELECT LASTUSER FROM PJHEAD", userId},
        {"INSERT INTO E_TSSUMMARY (FIN_YR_CODE, PERIOD, AC_CODE, TOTAL_HRS) VALUES (1, 1, 'E0000001', ?)",
         "SELECT TOTAL_HRS FROM E_TSSUMMARY", 171.25},
        {"UPDATE E_TSSUMMARY SET OT_HRS = ?", "SELECT OT_HRS FROM E_TSSUMMARY", 12.5},
        {"UPDATE E_TSSUMMARY SET LEAVE_HRS = ?", "SELECT LEAVE_HRS FROM E_TSSUMMARY", 7.75},
        {"UPDATE E_TSSUMMARY SET OTHER_DED_AMT = ?", "SELECT OTHER_DED_AMT FROM E_TSSUMMARY", 125.5},
        {"INSERT INTO E_LEAVETRANS (TRAN_ID, AC_CODE, LEAVE_ID, FROM_DATE, TO_DATE, POSTED) "
         "VALUES (1, 'E0000001', 1, CURRENT_DATE, CURRENT_DATE, ?)",
         "SELECT POSTED FROM E_LEAVETRANS", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select.toStdString());
        // Stops the whole test, because later cases may update the row this one should have
        // stored.
        ASSERT_FALSE(refused(c.insert, {c.stored}));
        // Doubles are compared as numbers, as their text may differ in trailing zeros. The rest is
        // compared as text, which shows a shortened value and does not depend on the integer type
        // the driver returns for POSTED.
        if (c.stored.typeId() == QMetaType::Double)
            EXPECT_DOUBLE_EQ(value(c.select).toDouble(), c.stored.toDouble());
        else
            EXPECT_EQ(value(c.select).toString(), c.stored.toString());
    }
}

} // namespace
} // namespace company::tests
