/*
 * Tests the way from program start to an open company: choosing the financial year, making the
 * global objects behind the splash, signing in, opening the year and upgrading the company
 * database. The fixture tests work on a real company database and answer the modal sign-in dialog
 * with a handler registered before the call that shows it. Much of the outcome lands in session
 * globals, the registry file and database rows, so the tests prepare those first and read them
 * back afterwards.
 */
#include "TstCompany.h"

#include "app/CompanySession.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "app/SplashForm.h"
#include "app/StartUp.h"
#include "app/UMPassword.h"
#include "app/base/Exceptions.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "company/UpgradeStore.h"
#include "company/Upgrades.h"
#include "platform/db/Query.h"
#include "platform/ui/DialogHook.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::execute;

// A company "TST" made as the new-company wizard makes it, with the years 1 and 2 and a year 3
// that has no periods, in a database folder and a shared folder of its own.
class SignedInCompany : public apptest::TstCompanyTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT inside the helper returns from the helper alone; this macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(openTstCompany(100));
        // Tests that open a year without the sign-in dialog still need a user, because the chosen
        // year is remembered under the user's ID.
        gvUserID = "ADMIN";
    }
    // The sign-in dialog answered with a user and password; each pair is one press of "Sign in".
    void signInWith(std::vector<std::pair<QString, QString>> attempts, bool remember = false)
    {
        // The handler runs after this function has returned, while the dialog is open, so it holds
        // the attempts and the flag by value.
        answers.handleModal([attempts, remember](QDialog& dialog) {
            // The cast is unchecked, so the next modal dialog after signInWith has to be the
            // sign-in form.
            auto& form = static_cast<TPasswordForm&>(dialog);
            form.chkRememberMe->setChecked(remember);
            for (const auto& [user, password] : attempts) {
                // Once a press has closed the form, the remaining pairs are dropped instead of
                // being typed into a finished dialog.
                if (!form.isVisible())
                    return;
                form.edtUserID->setText(user);
                form.edtPassword->setText(password);
                form.OKBBtn->click();
            }
        });
    }
};

TEST(FinancialYearChoiceTest, RememberedYearOnlyForTheSameCompanyLatestOtherwise)
{
    const QList<int> years{1, 2, 3};
    struct Case { const char* userCompany; const char* userYear; int expected; const char* why; };
    // The remembered year counts when its company matches, its text is a number and that number is
    // still in the list; otherwise the latest year, 3, is taken.
    const Case cases[] = {
        {"TST", "2", 2, "the year remembered for this company"},
        {"OTH", "2", 3, "the last sign-in was to another company"},
        {"TST", "", 3, "nothing remembered"},
        {"TST", "7", 3, "the remembered year was deleted"},
        {"TST", "two", 3, "a remembered text that is no number"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseFinancialYear(years, "TST", c.userCompany, c.userYear), c.expected) << c.why;
    // With no years at all the answer is 0, even though a year is remembered for this very
    // company.
    EXPECT_EQ(ChooseFinancialYear({}, "TST", "TST", "1"), 0);
}

TEST(StartUpTest, GlobalObjectsComeInOrderAndMoveTheSplashOn)
{
    ProgramObjects objects;
    QStringList names;
    QList<int> steps;
    // The loop reads the names and progress values and runs none of the steps' actions.
    for (const StartUpStep& step : StartUpSteps(objects)) {
        names << step.name;
        steps << step.progress;
    }
    EXPECT_EQ(names, (QStringList{"MainForm", "PasswordForm", "LoginDataMod"}));
    EXPECT_EQ(steps, (QList<int>{5, 5, 5}));

    TSplashForm splash;
    QStringList made;
    QList<int> seen;
    // Builds a step that notes its name and the bar's value at the moment it runs. The name and
    // result are copied because the parameters are gone by then; the lists and the splash are
    // shared by reference.
    const auto step = [&](const QString& name, int progress, bool goOn) {
        return StartUpStep{name, progress, [&, name, goOn] {
                               made << name;
                               seen << splash.progressBar->value();
                               return goOn;
                           }};
    };
    EXPECT_TRUE(CreateGlobalObjects(splash, {step("a", 5, true), step("b", 15, true), step("c", 90, true)}));
    EXPECT_EQ(made, (QStringList{"a", "b", "c"}));
    // The bar moves after a step has finished: a still sees 0, b sees 5, and c sees 5 + 15 = 20.
    EXPECT_EQ(seen, (QList<int>{0, 5, 20}));
    // 20 + 90 would be 110, which is held at 100.
    EXPECT_EQ(splash.progressBar->value(), 100) << "the bar stops at its maximum";

    // The first run left the bar at 100; starting from 0 again lets the last check show that a
    // step returning false adds no progress.
    splash.SetProgress(0);
    made.clear();
    EXPECT_FALSE(CreateGlobalObjects(splash, {step("main window", 5, false), step("sign-in", 5, true)}));
    EXPECT_EQ(made, QStringList{"main window"}) << "nothing is made after a step that ends the program";
    EXPECT_EQ(splash.progressBar->value(), 0);
}

TEST_F(SignedInCompany, OpeningAYearWithoutPeriodOneFails)
{
    SetDatabase();
    TLoginDataMod login;
    login.cdsFinYr.Open();
    // OpenCompanyPeriod is given the module and no year, so the row located here decides which
    // year is opened. Year 3 exists but has no period 1.
    ASSERT_TRUE(login.cdsFinYr.Locate("FIN_YR_CODE", 3));
    try {
        OpenCompanyPeriod(login);
        FAIL() << "no error";
    } catch (const InitError& error) {
        EXPECT_EQ(error.message(), "Cannot Locate Period");
    }

    // The same module is used again, so a failed opening must leave it fit for opening another
    // year.
    ASSERT_TRUE(login.cdsFinYr.Locate("FIN_YR_CODE", 2));
    OpenCompanyPeriod(login);
    EXPECT_EQ(gvFinYrCode, 2);
    EXPECT_EQ(gvOpenPeriod.trStDate, QDate(2024, 1, 1));
    EXPECT_EQ(gvOpenPeriod.trEnDate, QDate(2024, 12, 31));
    EXPECT_EQ(gvOpenPeriod.finYrStartDate, "01/01/2024");
    EXPECT_EQ(gvOpenPeriod.baseCurrency, "BHD");
    // The year is remembered per user, while the company is also kept under a key without a user.
    EXPECT_EQ(RegReadStringEx("FinancialYear", "ADMIN", ""), "2");
    EXPECT_EQ(RegReadString("Company", ""), "TST");
}

TEST_F(SignedInCompany, EmptyRecordedVersionReadsAs5000AndAFailedUpgradeRecordsNothing)
{
    SetDatabase();
    execute(database.connection(), "UPDATE COMPANY SET UPDATEVERSION = NULL");
    EXPECT_EQ(company::GetUpdateVersion(database.connection()), "5000");
    EXPECT_FALSE(UpgradeCompanyIfDue("1.0.0.0").due);
    // 7.0.12.345 records as 7012, above 5000; an upgrade store that cannot be read fails the run.
    const QString store = QDir(company::updatesFolder(gvShareName)).filePath(QLatin1String(company::UpgradeStoreFileName));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).path()));
    QFile junk(store);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a store");
    // Closing writes the bytes out before the upgrade tries to read the store.
    junk.close();
    database.release();  // the program holds the company alone while it upgrades
    company::UpgradeOutcome outcome = UpgradeCompanyIfDue("7.0.12.345");
    EXPECT_TRUE(outcome.due);
    EXPECT_FALSE(outcome.succeeded());
    // The version is recorded after success alone, so a failed run stays due and can be repeated.
    EXPECT_EQ(company::GetUpdateVersion(database.connection()), "5000");
    EXPECT_TRUE(AccountsConnection().isOpen()) << "the session's connections are back";

    // Without a store the carried scripts alone bring the database up.
    ASSERT_TRUE(QFile::remove(store));
    // The version check above used the fixture's connection again, so it has to be released a
    // second time.
    database.release();
    outcome = UpgradeCompanyIfDue("7.0.12.345");
    EXPECT_TRUE(outcome.succeeded()) << outcome.failures.join('\n').toStdString();
    EXPECT_EQ(company::GetUpdateVersion(database.connection()), "7012");
}

TEST_F(SignedInCompany, FourFailuresEndTheSignInWithTheirTexts)
{
    TPasswordForm form;
    // Four different ways to fail: a wrong password, an unknown user with a password valid for
    // ADMIN, an empty password and the right password in the wrong case.
    signInWith({{"ADMIN", "wrong"}, {"NOBODY", "Secret"}, {"ADMIN", ""}, {"ADMIN", "secret"}});
    EXPECT_FALSE(form.UserEntry("SP"));
    EXPECT_EQ(form.failureCount(), 4);
    const QString failed = "The User ID or Password is incorrect.";
    QStringList texts;
    for (const ui::ShownDialog& shown : answers.shown())
        if (shown.kind == ui::ShownDialog::Kind::Message)
            texts << shown.text;
    // Unknown user and wrong password give the same text, so the message does not tell which part
    // was wrong. The fourth failure adds the closing message, which makes five texts.
    EXPECT_EQ(texts, (QStringList{failed, failed, failed, failed, "You have failed to enter this application."}));
}

TEST_F(SignedInCompany, TypedUserIsTrimmedAndUpperCasedAndGetsItsGroup)
{
    TPasswordForm form;
    signInWith({{"ADMIN", "wrong"}, {"  admin ", "Secret"}});
    ASSERT_TRUE(form.UserEntry("SP"));
    EXPECT_EQ(form.failureCount(), 1);
    EXPECT_EQ(gvUserID, "ADMIN");
    // The name is remembered exactly as typed, blanks included; the trimmed, upper-case form goes
    // into gvUserID.
    EXPECT_EQ(RegReadString("LastUser", ""), "  admin ");
}

TEST_F(SignedInCompany, RememberMeKeepsEvenAWrongPasswordForTheNextStart)
{
    {
        // The inner scope destroys the first form, so the password can reach the second form
        // through storage alone.
        TPasswordForm form;
        signInWith({{"ADMIN", "Secre"}}, true);
        EXPECT_FALSE(form.UserEntry("SP"));
    }
    TPasswordForm next;
    QString shown;
    // This handler reads the prefilled field and presses nothing, so the value seen is the one the
    // form loaded itself.
    answers.handleModal([&shown](QDialog& dialog) { shown = static_cast<TPasswordForm&>(dialog).edtPassword->text(); });
    next.UserEntry("SP");
    EXPECT_EQ(shown, "Secre");
}

TEST_F(SignedInCompany, SignInOpensTheRememberedYearBuildsTheMenusAndLogsTheSignIn)
{
    RegWriteStringEx("Company", "ADMIN", "TST");
    // Year 1 is not the latest, so ending up in it proves that the remembered year was used.
    RegWriteStringEx("FinancialYear", "ADMIN", "1");
    TLoginDataMod login;
    TMainForm main;
    TPasswordForm form;
    // Has to come before FormShow, which brings up the sign-in. The lower-case name also shows
    // that the registry entries above are looked up under the upper-case ID.
    signInWith({{"admin", "Secret"}});
    ASSERT_TRUE(main.FormShow());
    EXPECT_EQ(gvFinYrCode, 1);
    EXPECT_TRUE(gvModules.startsWith("ACSP")) << gvModules.toStdString();
    // An ASSERT, because the next line dereferences the menu.
    ASSERT_NE(main.packageMenu("SP"), nullptr);
    EXPECT_TRUE(main.packageMenu("SP")->menuAction()->isVisible());
    EXPECT_EQ(gvCompanyName, "Test Freight");
    const QVariant logged = platform::db::selectValue(
        database.connection(), "SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -1 AND TRAN_TYPE = 'IN' AND USERID = 'ADMIN'");
    // Exactly one row: the sign-in is logged, and not twice.
    EXPECT_EQ(logged.toInt(), 1);
}

} // namespace
