// The consolidation wizard through the program's Tools menu: two more companies beside the
// signed-in one (one of them in a folder of its own, as the company list says), added up into the
// consolidation database of the session's year, and the switch of the program to it and back.
#include "accounts/core/dmAccounts.h"
#include "app/MainForm.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/AppVersion.h"
#include "app/shared/CompanyList.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "company/ConsolidationForm.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Connection.h"
#include "platform/db/CreateDatabase.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "testkit/CompanyDatabase.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"
#include "testkit/TestCredentials.h"
#include "testkit/TstCompany.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

namespace {

using platform::db::execute;
using platform::db::selectValue;
using testkit::ProgramSession;

// Builds small companies with known vouchers, consolidates them and compares the result with the
// sources account by account. SourceCompany writes its data through writeVoucher, the fixture's
// SetUp adds both companies to the shared list, and openWizard() and consolidate() then work the
// form as a user would. trialBalance() brings source and consolidated balances to the same account
// codes so that they can be compared. The last two tests go without the program session and call
// company::consolidate with a request of their own, one for discounts over two years and one for a
// failing script.
struct Line
{
    // Not owned: the text has to live until writeVoucher returns, which holds for literals and for
    // a temporary made within the call.
    const char* account;
    const char* drCr;
    // Given without a sign, since drCr carries the side. In the balances read back, debits are
    // positive and credits negative.
    double amount;
};

// A voucher as the voucher screens write it: the header (the ledger line of its account, except
// for journals) and its lines, posted by the triggers.
void writeVoucher(const QSqlDatabase& db, int tranCode, int tranNo, const QDate& date, const Line& header,
                  const std::vector<Line>& lines)
{
    // The header goes in before its lines, which refer to it by TRAN_CODE and TRAN_NO. The rate is
    // fixed at 1, so the foreign and base amounts are the same figure, and the voucher number
    // simply repeats the transaction number.
    execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, VOUCHER_NO, FIN_YR_CODE, VOUCHER_DATE, AC_CODE, DR_CR, "
                "FC_AMOUNT, AMOUNT, CONV_RATE, CURRENCY_CODE, TRAN_STATUS) VALUES (?, ?, ?, 1, ?, ?, ?, ?, ?, 1, 'BHD', 'A')",
            {tranCode, tranNo, tranNo, QDateTime(date, QTime(0, 0)), header.account, header.drCr, header.amount,
             header.amount});
    int serial = 0;
    // Lines are numbered from 1. An empty list is valid and leaves the header as the whole
    // voucher, as with the opening balances.
    for (const Line& line : lines)
        execute(db, "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {tranCode, tranNo, ++serial, line.account, line.drCr, line.amount, line.amount});
}

// A company of the installation with a customer, a supplier, opening balances and vouchers in
// January and March of 2023 (none in February).
struct SourceCompany
{
    // The amounts grow with scale, apart from the cancelled voucher. With scale 1 the closing
    // balances are 470 on 12030003, 10.125 for the customer and -20 for the supplier.
    SourceCompany(const QString& folder, const QString& code, double scale) : file(folder + "/DB_" + code + ".FDB")
    {
        const QSqlDatabase db = database.connection();
        testkit::WriteTstCompany(db, UpdateVersionNumber(GetAppVersion()));
        // Makes the database reachable under the DB_<code>.FDB name in the given folder, while the
        // data stay in the file that CompanyDatabase made.
        QFile::link(database.path(), file);
        // Both source companies use the same customer and supplier codes, so their party accounts
        // can only be told apart by company.
        execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('1201A001', 'A CUSTOMER', '1201')");
        execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('2101S001', 'A SUPPLIER', '2101')");
        // Gives each company an account the other lacks: code "CA" makes 5201CA01 and "CB" makes
        // 5201CB01.
        execute(db, "INSERT INTO ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, MAX_LIMIT, ACTIVEACC, TAX_CODE) "
                    "VALUES (?, 'OWN EXPENSE', '5201', 'N', 'N', 1, 'N/A')", {"5201" + code.left(2) + "01"});
        // The three opening entries balance: 500 debit against 400 and 100 credit. The customer
        // therefore starts with a credit of 100.
        writeVoucher(db, 0, 1, {2023, 1, 1}, {"12030003", "D", 500 * scale}, {});
        writeVoucher(db, 0, 2, {2023, 1, 1}, {"31010001", "C", 400 * scale}, {});
        writeVoucher(db, 0, 3, {2023, 1, 1}, {"1201A001", "C", 100 * scale}, {});
        // Takes the customer from -100 to 10.125; the three decimals would show up any rounding to
        // two places.
        writeVoucher(db, 1, 4, {2023, 1, 10}, {"1201A001", "D", 110.125 * scale}, {{"41010001", "C", 110.125 * scale}});
        // A journal: its header names account "0" with no amount, so the ledger moves through the
        // lines alone. It takes 12030003 from 500 to 470.
        writeVoucher(db, 5, 5, {2023, 1, 20}, {"0", "D", 0}, {{"52010001", "D", 30 * scale}, {"12030003", "C", 30 * scale}});
        // The text from qPrintable lives until the end of this whole statement, so the pointer
        // stays valid during the call. Moving the Line into a variable first would leave it
        // dangling.
        writeVoucher(db, 5, 6, {2023, 3, 31}, {"0", "D", 0},
                     {{qPrintable("5201" + code.left(2) + "01"), "D", 20 * scale}, {"2101S001", "C", 20 * scale}});
        // Cancelled: counts nowhere.
        writeVoucher(db, 1, 7, {2023, 3, 5}, {"1201A001", "D", 999}, {{"41010001", "C", 999}});
        // The voucher is written as active first and cancelled afterwards, so its 999 has to be
        // taken out of the balances again.
        execute(db, "UPDATE TRANHEAD SET TRAN_STATUS = 'C' WHERE TRAN_CODE = 1 AND TRAN_NO = 7");
    }

    // Owns the database and its connection; the tests read the expected figures through it after
    // the consolidation has run.
    testkit::CompanyDatabase database;
    QString file;
};

// Each account's closing balance of year 1, customers and suppliers on the control accounts.
std::map<QString, double> trialBalance(const QSqlDatabase& db)
{
    // Accounts under 1201 and 2101 are folded into 12019999 and 21019999. In a consolidation those
    // control accounts have the same parents and map to themselves, so one query serves both kinds
    // of database. The left join keeps balances whose account has no master row.
    QSqlQuery query = execute(db,
        "SELECT CASE WHEN M.PARENT_CODE = '1201' THEN '12019999' WHEN M.PARENT_CODE = '2101' THEN '21019999' "
        "ELSE TRIM(B.AC_CODE) END, SUM(COALESCE(B.OP_AMOUNT, 0) + COALESCE(B.CUR_AMOUNT, 0)) "
        "FROM ACBALANCE B LEFT JOIN ACMASTER M ON M.AC_CODE = B.AC_CODE WHERE B.FIN_YR_CODE = 1 GROUP BY 1");
    std::map<QString, double> balances;
    // Balances within 0.00005 of zero are left out, so an account with an empty balance row equals
    // one with no row at all.
    while (query.next())
        if (std::abs(query.value(1).toDouble()) > 0.00005)
            balances[query.value(0).toString()] += query.value(1).toDouble();
    return balances;
}

// Equal sizes together with each expected account being found mean that neither side has an extra
// account. The presence check must come before at(), which throws on a missing key.
void expectSameBalances(const std::map<QString, double>& actual, const std::map<QString, double>& expected)
{
    EXPECT_EQ(actual.size(), expected.size());
    for (const auto& [account, amount] : expected) {
        ASSERT_TRUE(actual.count(account)) << account.toStdString();
        EXPECT_NEAR(actual.at(account), amount, 0.00005) << account.toStdString();
    }
}

class ConsolidationTest : public ::testing::Test
{
protected:
    // Runs after the members are built, so the session is signed in and both source databases are
    // filled by now. The two companies are appended to the existing list, which keeps the
    // signed-in one.
    void SetUp() override
    {
        ASSERT_TRUE(session_.signedIn()) << session_.messages().join("\n").toStdString();
        platform::db::ClientDataSet list;
        ASSERT_TRUE(LoadCompanyList(list, CompanyListFile(session_.shareFolder())));
        const auto add = [&list](const char* code, const char* name, const QString& folder) {
            list.Append();
            list.FieldByName("COMPANY_CODE").SetValue(code);
            list.FieldByName("COMPANY_NAME").SetValue(name);
            list.FieldByName("IBDBFILE_PATH").SetValue(folder);
            list.Post();
        };
        // An empty folder means the installation's own database folder, where alpha_ was linked.
        add("CA", "Alpha Cargo", QString());
        // The apostrophe in the name checks that it survives the way into the department table.
        add("CB", "Beta O'Lines", ownFolder_.path());
        SaveCompanyList(list, CompanyListFile(session_.shareFolder()));
    }

    // Returns null when the menu action opened no page or the current page is some other screen.
    // Index 0 is the page shown when no tool is open.
    company::TConsolidationForm* openWizard()
    {
        session_.runAsUserAction([this] { session_.main().toolsAction("Consolidation")->trigger(); });
        TMainForm& main = session_.main();
        return main.cxPgMain->currentIndex() > 0
                   ? dynamic_cast<company::TConsolidationForm*>(main.page(main.cxPgMain->currentIndex())->screen.data())
                   : nullptr;
    }

    // Checks the companies and runs the wizard to its end; what it showed.
    QStringList consolidate(company::TConsolidationForm& form, const QStringList& codes)
    {
        return session_.runAsUserAction([&form, codes] {
            // All three companies are set explicitly, so ticks from an earlier run cannot carry
            // over into a rerun. The form must be on its company page, which is why tests click
            // btnBack before calling this again.
            for (const char* code : {"TST", "CA", "CB"})
                form.checkCompany(code, codes.contains(code));
            form.btnNext->click();
            form.btnFinish->click();
        });
    }

    int count(const QSqlDatabase& db, const char* sql) { return selectValue(db, sql).toInt(); }

    // The order of these members matters: the session and ownFolder_ supply the folders used to
    // build the companies below. They are destroyed in reverse, so the source databases go before
    // the folders.
    ProgramSession session_;
    QTemporaryDir ownFolder_;
    SourceCompany alpha_{session_.databaseFolder(), "CA", 1};
    // Twice alpha's amounts, so a sum of both is three times alpha's and a company left out or
    // counted twice gives a different figure.
    SourceCompany beta_{ownFolder_.path(), "CB", 2};
};

TEST_F(ConsolidationTest, OnlyAnAdministratorOpensIt)
{
    const QString signedIn = gvUserID;
    gvUserID = QStringLiteral("CLERK");  // a user of no administrator group
    const QStringList refused =
        session_.runAsUserAction([this] { session_.main().toolsAction("Consolidation")->trigger(); });
    // Put back before the checks, so a failed expectation cannot leave the global user changed for
    // the rest of the test.
    gvUserID = signedIn;
    EXPECT_EQ(refused, QStringList{"Only an administrator can open this tool."});
    EXPECT_EQ(session_.main().cxPgMain->currentIndex(), 0);
    EXPECT_NE(openWizard(), nullptr) << "the signed-in administrator opens it";
}

TEST_F(ConsolidationTest, CompaniesAddUpAccountByAccountAndARerunStartsAfresh)
{
    company::TConsolidationForm* form = openWizard();
    ASSERT_NE(form, nullptr) << session_.messages().join("\n").toStdString();
    // The name is built from the month and two-digit year in which the year starts: January 2023
    // gives 0123.
    EXPECT_EQ(QFileInfo(form->consolidationDatabase().path).fileName(), "CXD0123.FDB");

    // Nothing checked: the prepared database with its two control accounts only.
    QStringList shown = consolidate(*form, {});
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    EXPECT_EQ(form->btnCancel->text(), "Close");
    EXPECT_TRUE(form->btnSwitchBack->isChecked());
    // Stays open over the reruns below, and their results are read through this same connection.
    platform::db::ScopedConnection consolidation({form->consolidationDatabase(), testkit::testCredentials()});
    const QSqlDatabase cx = consolidation.database();
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM ACMASTER WHERE PARENT_CODE IN ('1201', '2101')"), 2);
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM ACMASTER WHERE AC_CODE IN ('12019999', '21019999') AND TAX_CODE = 'N/A' "
                        "AND BILL_ALLOCATION = 'Y'"), 2);
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM PARTYMAS"), 2);
    // RDB$DATABASE has exactly one row, so the three counts come back as a single sum, which is 0
    // only if all three tables are empty.
    EXPECT_EQ(count(cx, "SELECT (SELECT COUNT(*) FROM DEPT) + (SELECT COUNT(*) FROM ACBALANCE) + "
                        "(SELECT COUNT(*) FROM TRANHEAD) FROM RDB$DATABASE"), 0);

    // Both companies, one of them read from its own folder.
    form->btnBack->click();
    EXPECT_EQ(form->btnCancel->text(), "Cancel");
    shown = consolidate(*form, {"CA", "CB"});
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    std::map<QString, double> expected = trialBalance(alpha_.database.connection());
    // An account missing from alpha's balances starts at 0 in the map, so beta's own account is
    // added without a special case.
    for (const auto& [account, amount] : trialBalance(beta_.database.connection()))
        expected[account] += amount;
    const std::map<QString, double> consolidated = trialBalance(cx);
    expectSameBalances(consolidated, expected);
    // Alpha's customer closes at -100 + 110.125 = 10.125 and beta's at twice that, together
    // 30.375.
    EXPECT_NEAR(consolidated.at("12019999"), 10.125 * 3, 0.00005);
    EXPECT_NEAR(consolidated.at("21019999"), -20 * 3, 0.00005);
    // Opening balances come in as balances, the year's movements as the departments' journals.
    EXPECT_NEAR(selectValue(cx, "SELECT OP_AMOUNT FROM ACBALANCE WHERE AC_CODE = '12019999'").toDouble(), -300, 0.00005);
    // The movement is 110.125 + 220.25 = 330.375; with the opening -300 it leaves the 30.375
    // checked above.
    EXPECT_NEAR(selectValue(cx, "SELECT CUR_AMOUNT FROM ACBALANCE WHERE AC_CODE = '12019999'").toDouble(), 330.375, 0.00005);
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM DEPT WHERE (DEPTCODE = 'CA' AND DEPTNAME = 'Alpha Cargo') "
                        "OR (DEPTCODE = 'CB' AND DEPTNAME = 'Beta O''Lines')"), 2);
    // January and March, not February, for each company; headers post nothing.
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM TRANHEAD WHERE TRAN_CODE = 5 AND AC_CODE = '0' AND AMOUNT = 0 "
                        "AND DEPTCODE IN ('CA', 'CB') AND CAST(VOUCHER_DATE AS DATE) IN ('2023-01-31', '2023-03-31')"), 4);
    // Two companies with two months each make four journals, and no two may share a voucher
    // number.
    EXPECT_EQ(count(cx, "SELECT COUNT(DISTINCT VOUCHER_NO) FROM TRANHEAD"), 4);
    // IS DISTINCT FROM also counts a line whose department is null while its header has one; a
    // plain <> would pass over it.
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE "
                        "AND H.TRAN_NO = D.TRAN_NO WHERE D.DEPTCODE IS DISTINCT FROM H.DEPTCODE"), 0);
    // Party accounts stay on the control accounts; each company's own account joins the chart.
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM ACMASTER WHERE AC_CODE IN ('1201A001', '2101S001')"), 0);
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM ACMASTER WHERE AC_CODE IN ('5201CA01', '5201CB01')"), 2);
    // Both companies post to this account, yet the consolidation must hold one balance row for it,
    // not one per company.
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM ACBALANCE WHERE AC_CODE = '52010001'"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(cx));

    // A rerun with one company: the other's vouchers, balances and department go, its account stays.
    form->btnBack->click();
    shown = consolidate(*form, {"CB"});
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    // The comparison holds although 5201CA01 remains in the chart, because an account without a
    // balance does not appear in trialBalance().
    expectSameBalances(trialBalance(cx), trialBalance(beta_.database.connection()));
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM DEPT"), 1);
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM TRANHEAD WHERE DEPTCODE = 'CA'"), 0);
    EXPECT_EQ(count(cx, "SELECT COUNT(*) FROM ACMASTER WHERE AC_CODE = '5201CA01'"), 1);
    EXPECT_TRUE(testkit::ledgerIsConsistent(cx));
    // The sources are checked too: reading them for the consolidation must leave their ledgers
    // consistent.
    EXPECT_TRUE(testkit::ledgerIsConsistent(alpha_.database.connection()));
    EXPECT_TRUE(testkit::ledgerIsConsistent(beta_.database.connection()));
}

TEST_F(ConsolidationTest, TheProgramSwitchesOnlyWhileNoOtherScreenIsOpen)
{
    company::TConsolidationForm* form = openWizard();
    ASSERT_NE(form, nullptr);
    // With alpha alone, the balances expected after the switch are its own, unscaled.
    ASSERT_TRUE(consolidate(*form, {"CA"}).isEmpty());
    // The connection, year and bank balance are noted before the switch, to be compared once the
    // program is back in its company.
    const QString company = AccountsConnection().databaseName();
    const QString cx = form->consolidationDatabase().toString();
    const int companyYear = gvFinYrCode;
    const double companyBank = dmAccounts().GetCurrentBalance("12030003");

    session_.runAsUserAction([this] { session_.main().toolsAction("System Maintenance...")->trigger(); });
    // The wizard counts as an open screen itself, so two means one too many for the switch and one
    // is allowed.
    ASSERT_EQ(session_.main().OpenScreenCount(), 2);
    QStringList shown = session_.runAsUserAction([form] { form->btnSwitchTo->click(); });
    EXPECT_EQ(shown, QStringList{"Please close all the other open forms before switching to the consolidated company"});
    EXPECT_EQ(AccountsConnection().databaseName(), company);
    // A refused switch must also return the choice to btnSwitchBack, or the form would show a
    // database the program is not using.
    EXPECT_TRUE(form->btnSwitchBack->isChecked());

    // The screen opened last is the current tab, so this closes the maintenance screen and leaves
    // the wizard open.
    session_.main().CloseScreenWithCaption(session_.main().cxPgMain->tabText(session_.main().cxPgMain->currentIndex()));
    ASSERT_EQ(session_.main().OpenScreenCount(), 1);
    shown = session_.runAsUserAction([form] { form->btnSwitchTo->click(); });
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    EXPECT_EQ(AccountsConnection().databaseName(), cx);
    // Both connections have to move together; otherwise parts of the program would read from
    // different companies.
    EXPECT_EQ(SecondConnection().databaseName(), cx);
    // The Tools menu is hidden for as long as the program works on the consolidation.
    EXPECT_FALSE(session_.main().toolsMenu->menuAction()->isVisible());
    EXPECT_EQ(count(AccountsConnection(), "SELECT COUNT(*) FROM DEPT WHERE DEPTCODE = 'CA'"), 1);
    // The consolidation is the session's company now: its row, its one year, its lookups and balances.
    const TdmAccounts& accounts = dmAccounts();
    EXPECT_EQ(accounts.AC_ActiveCompCode(), "CXD");
    EXPECT_EQ(accounts.AC_ActiveFinYrCode(), 1);
    EXPECT_EQ(accounts.AC_TrStDate(), QDate(2023, 1, 1));
    EXPECT_EQ(accounts.AC_TrEnDate(), QDate(2023, 12, 31));
    EXPECT_EQ(gvFinYrCode, 1);
    EXPECT_EQ(LoginDataMod->cdsCompany.FieldByName("COMPANY_NAME").AsString(), "Consolidated Company");
    // Opened after the switch, so the lookup must come from the consolidation: it knows alpha's
    // own account but not its customer, who is folded into the control account.
    dmAccounts().cdsAcmasterL.Open();
    EXPECT_TRUE(dmAccounts().cdsAcmasterL.Locate("AC_CODE", QVariant("5201CA01")));
    EXPECT_FALSE(dmAccounts().cdsAcmasterL.Locate("AC_CODE", QVariant("1201A001")));
    EXPECT_NEAR(dmAccounts().GetCurrentBalance("12019999"), 10.125, 0.00005);
    // Opening 500 less the 30 paid in January.
    EXPECT_NEAR(dmAccounts().GetCurrentBalance("12030003"), 470, 0.00005);
    EXPECT_EQ(count(AccountsConnection(), "SELECT COUNT(*) FROM PERIODS WHERE FIN_YR_CODE = 1"), 12);

    // The form has to survive the switch, since the way back goes through the same pointer.
    shown = session_.runAsUserAction([form] { form->btnSwitchBack->click(); });
    ASSERT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
    EXPECT_EQ(AccountsConnection().databaseName(), company);
    EXPECT_EQ(SecondConnection().databaseName(), company);
    EXPECT_TRUE(session_.main().toolsMenu->menuAction()->isVisible());
    EXPECT_TRUE(session_.main().toolsAction("Year End Process")->isVisible());
    // And the company's own year again, read anew.
    EXPECT_EQ(dmAccounts().AC_ActiveCompCode(), "TST");
    EXPECT_EQ(gvFinYrCode, companyYear);
    EXPECT_EQ(LoginDataMod->cdsCompany.FieldByName("COMPANY_CODE").AsString().trimmed(), "TST");
    // The lookup was last open on the consolidation, so finding 5201CA01 here would mean that old
    // rows were kept.
    dmAccounts().cdsAcmasterL.Open();
    EXPECT_FALSE(dmAccounts().cdsAcmasterL.Locate("AC_CODE", QVariant("5201CA01")));
    EXPECT_NEAR(dmAccounts().GetCurrentBalance("12030003"), companyBank, 0.00005);
}

// Header discounts are posted as lines on the discount accounts: a company with discounts in the
// year before the consolidated one and in it brings each discount in once, the earlier year's
// closed into the profit-and-loss account with the rest of that year's result.
TEST(ConsolidationDiscountTest, DiscountsOfTwoYearsComeInOnceThroughTheirLines)
{
    testkit::CompanyDatabase source;
    const QSqlDatabase db = source.connection();
    testkit::WriteTstCompany(db, UpdateVersionNumber(GetAppVersion()));
    // Unlike writeVoucher, this takes the year and a discount. The last line of the list is the
    // one marked as TRAN_TYPE_ID 99, so the discount line must come last. The percentage is fixed
    // at 10, which the amounts have to match: 20 of 200, 15 of 150 and 10 of 100.
    const auto voucher = [&db](int code, int no, int year, const QDate& date, const Line& header, double discount,
                               const std::vector<Line>& lines) {
        execute(db, "INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, VOUCHER_NO, FIN_YR_CODE, VOUCHER_DATE, AC_CODE, DR_CR, "
                    "FC_AMOUNT, AMOUNT, DISC_PERC, DISC_FC_AMOUNT, DISC_AMOUNT, CONV_RATE, CURRENCY_CODE, TRAN_STATUS) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 10, ?, ?, 1, 'BHD', 'A')",
                {code, no, no, year, QDateTime(date, QTime(0, 0)), header.account, header.drCr, header.amount,
                 header.amount, discount, discount});
        int serial = 0;
        for (const Line& line : lines)
            execute(db, "INSERT INTO TRANDET (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, DR_CR, FC_AMOUNT, AMOUNT, TRAN_TYPE_ID) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {code, no, ++serial, line.account, line.drCr, line.amount, line.amount,
                     serial == int(lines.size()) ? 99 : 0});
    };
    execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) VALUES ('1201A001', 'A CUSTOMER', '1201')");
    // The last line of each is its generated discount line, on the header's side.
    voucher(1, 1, 1, {2023, 5, 10}, {"1201A001", "D", 200}, 20, {{"41010001", "C", 200}, {"52040006", "D", 20}});
    // A discount on the credit side: 12030003 moves by -150 + 15 = -135, against 150 debit and 15
    // credit on the lines.
    voucher(2, 2, 1, {2023, 6, 10}, {"12030003", "C", 150}, 15, {{"52010001", "D", 150}, {"42010010", "C", 15}});
    // The only voucher in year 2, so the movements of the consolidated year come from it alone.
    voucher(1, 3, 2, {2024, 2, 10}, {"1201A001", "D", 100}, 10, {{"41010001", "C", 100}, {"52040006", "D", 10}});
    // Proves the source sound beforehand, so a wrong figure later points to the consolidation.
    ASSERT_TRUE(testkit::ledgerIsConsistent(db));

    QTemporaryDir folder;
    company::ConsolidationRequest request;
    request.target = company::consolidationDatabase(folder.path(), QDate(2024, 1, 1));
    request.administrator = testkit::testCredentials();
    request.tool = company::ScriptTool::InProcess;
    request.yearStart = QDate(2024, 1, 1);
    request.yearEnd = QDate(2024, 12, 31);
    request.baseCurrency = "BHD";
    request.userId = "ADMIN";
    // The source is named by its file directly, so neither a company list nor a signed-in session
    // is involved.
    request.companies = {{"CA", "Alpha Cargo", platform::db::DatabaseName::embedded(source.path())}};
    company::consolidate(request);

    platform::db::ScopedConnection consolidation({request.target, testkit::testCredentials()});
    const QSqlDatabase cx = consolidation.database();
    struct Expected
    {
        const char* account;
        double opening;
        double movement;
    };
    // The customer opens at 200 - 20 = 180 and moves by 100 - 10 = 90. Income and expense accounts
    // open at zero, because the earlier year's result of -200 + 20 + 150 - 15 = -45 is closed into
    // 33010001. Openings of 180, -135 and -45 add up to zero, as do movements of 90, -100 and 10.
    // A discount taken from both header and line would break these figures.
    for (const Expected& e : {Expected{"12019999", 180, 90}, Expected{"12030003", -135, 0}, Expected{"41010001", 0, -100},
                              Expected{"52040006", 0, 10}, Expected{"42010010", 0, 0},
                              Expected{"33010001", -200 + 20 + 150 - 15, 0}}) {
        // An aggregate without GROUP BY returns one row even when the account has no balance, and
        // COALESCE turns its nulls into 0, so 42010010 needs no special handling.
        QSqlQuery row = execute(cx, "SELECT COALESCE(SUM(OP_AMOUNT), 0), COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE "
                                    "WHERE AC_CODE = ?", {e.account});
        ASSERT_TRUE(row.next());
        EXPECT_NEAR(row.value(0).toDouble(), e.opening, 0.00005) << e.account;
        EXPECT_NEAR(row.value(1).toDouble(), e.movement, 0.00005) << e.account;
    }
    EXPECT_NEAR(selectValue(cx, "SELECT SUM(COALESCE(OP_AMOUNT, 0) + COALESCE(CUR_AMOUNT, 0)) FROM ACBALANCE").toDouble(),
                0, 0.00005);
    EXPECT_TRUE(testkit::ledgerIsConsistent(cx));
}

TEST(ConsolidationCreationTest, AFailedStatementOfTheScriptsFailsTheRunAndLeavesNoDatabase)
{
    QTemporaryDir scripts;
    QTemporaryDir folder;
    // The file is flushed and closed when the QFile goes out of scope, so each script is complete
    // before the run reads it.
    const auto write = [&scripts](const char* name, const char* text) {
        QFile file(scripts.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    write("AC.sql", "CREATE TABLE T1 (A INTEGER);\nCREATE TABLE T1 (A INTEGER);\n");
    write("AC_DEFAULTS.sql", "INSERT INTO T1 VALUES (1);\n");
    company::ConsolidationRequest request;
    request.target = company::consolidationDatabase(folder.path(), QDate(2024, 4, 1));
    // A year that starts in April gives 0424, so the name follows the start month and not just the
    // year.
    EXPECT_EQ(QFileInfo(request.target.path).fileName(), "CXD0424.FDB");
    request.administrator = testkit::testCredentials();
    request.scriptsFolder = scripts.path();
    request.tool = company::ScriptTool::InProcess;
    // Caught by hand so that the message can be examined; it has to name the script and the line.
    try {
        company::consolidate(request);
        ADD_FAILURE() << "the run reported success";
    } catch (const platform::db::DbError& error) {
        EXPECT_TRUE(error.message().contains("AC.sql line 2")) << error.message().toStdString();
    }
    // The first statement had already run in the new database, so the failed run has to remove
    // what it created.
    EXPECT_FALSE(platform::db::databaseExists(request.target, request.administrator));
}

} // namespace
