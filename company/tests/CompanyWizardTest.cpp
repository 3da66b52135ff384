// The new-company wizard walked page by page, and what a failed creation leaves behind.
#include "company/CompanyWizard.h"

#include "testkit/TestCredentials.h"

#include "app/shared/CompanyList.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/sys/PasswordHash.h"
#include "platform/ui/DialogHook.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace company;
using platform::db::selectValue;

namespace {

// Drives the new-company form through its own widgets, and calls createNewCompany directly where
// no form is needed. Each test works in a fresh temporary folder, and settings() and
// databaseFile() both build their paths from it, so the two must keep using the same "data"
// subfolder. The form tests follow progress through currentPage() and the last message captured in
// answers_, then look at what is on disk: the two database files, the rows inside the main one and
// the shared company list.
class CompanyWizardTest : public ::testing::Test
{
protected:
    // Gives the same values on each call, so a test may call it again just for a path. It creates
    // neither folder, which lets a test prove that a refusal came before anything was written.
    CompanyWizardSettings settings() const
    {
        CompanyWizardSettings s;
        s.sharedFolder = folder_.filePath("share");
        s.databaseFolder = folder_.filePath("data");
        s.administrator = testkit::testCredentials();
        s.dbaPassword = QStringLiteral("dba-pass");
        // The created company is expected to hold this as UPDATEVERSION 7012: the parts 7, 0 and
        // 12, without the final 345.
        s.programVersion = QStringLiteral("7.0.12.345");
        s.tool = ScriptTool::InProcess;
        return s;
    }

    static TRegion australia() { return {"AU", "Australia", "New South Wales", "Sydney", "AUD"}; }

    // For example, "DB_" and "ACME" give data/DB_ACME.FDB inside the temporary folder.
    QString databaseFile(const QString& prefix, const QString& code) const
    {
        return QDir(folder_.filePath("data")).filePath(prefix + code + ".FDB");
    }

    // Deleted with its contents when the fixture goes, after the forms and connections local to a
    // test body have been destroyed.
    QTemporaryDir folder_;
    // Lives as long as the fixture, so messages are captured from before a form is built. The
    // tests read texts().last(), which needs at least one captured message.
    ui::DialogAnswers answers_;
};

// Fills just the fields the walk needs; country and base currency keep the values the form took
// from its region.
void fillCompanyPage(TCompanyForm& form, const QString& code, const QString& name)
{
    form.edtCode->setText(code);
    form.edtName->setText(name);
    form.edtEmail->setText(QStringLiteral("office@acme.example"));
}

} // namespace

TEST_F(CompanyWizardTest, WalksThePagesAndCreatesTheCompany)
{
    TCompanyForm form(settings(), australia());
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Company Setup "));
    EXPECT_EQ(form.currentPage(), TCompanyForm::StartPage);
    form.btnNext->click();
    ASSERT_EQ(form.currentPage(), TCompanyForm::CompanyDetailsPage);
    EXPECT_EQ(form.cmbBaseCurrency->currentText(), QStringLiteral("AUD"));
    EXPECT_EQ(form.edtCountry->text(), QStringLiteral("Australia"));

    form.btnNext->click();  // nothing entered yet
    EXPECT_EQ(answers_.texts().last(), QStringLiteral("Enter Company code and proceed."));
    EXPECT_EQ(form.currentPage(), TCompanyForm::CompanyDetailsPage);

    fillCompanyPage(form, "ACME", "A+B (Trading)");
    form.btnNext->click();
    ASSERT_EQ(form.currentPage(), TCompanyForm::FinancialYearPage);
    // The plus sign and the brackets of "A+B (Trading)" are dropped while the space stays, and
    // this shortened name is what the summary, database and company list must carry.
    EXPECT_EQ(form.edtName->text(), QStringLiteral("AB Trading"));
    // July to August 2024 counts both end months, hence the 2 expected in PERIODS further down.
    form.edtStartMonth->setValue(7);
    form.edtStartYear->setValue(2024);
    form.edtEndMonth->setValue(8);
    form.edtEndYear->setValue(2024);
    form.btnNext->click();
    ASSERT_EQ(form.currentPage(), TCompanyForm::LoginPage);
    EXPECT_EQ(form.edtUserId->text(), QStringLiteral("ADMIN"));

    // Blanks and lower case are typed on purpose: the user is later looked up as exactly 'ADMIN'.
    form.edtUserId->setText(QStringLiteral(" admin "));
    form.edtPassword->setText(QStringLiteral("Secret1"));
    // Differs from the password in the case of one letter only, so the comparison has to be
    // case-sensitive.
    form.edtConfirmPassword->setText(QStringLiteral("secret1"));
    form.btnNext->click();
    EXPECT_EQ(answers_.texts().last(), QStringLiteral("Password and Confirm password do not match."));
    form.edtConfirmPassword->setText(QStringLiteral("Secret1"));
    form.btnNext->click();
    ASSERT_EQ(form.currentPage(), TCompanyForm::SummaryPage);
    EXPECT_EQ(form.btnNext->text(), QStringLiteral("Finish"));
    EXPECT_EQ(form.logLines(), (QStringList{"Company Code: ACME", "Company Name: AB Trading"}));

    form.btnNext->click();  // runs the whole creation
    // Stops the test here on failure, since the checks below open the new database; the wizard's
    // log is printed as the reason.
    ASSERT_TRUE(form.IsCompanyCreated()) << form.logLines().join('\n').toStdString();
    EXPECT_EQ(answers_.texts().last(), QStringLiteral("Database Created Successfully"));
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Çlose"));
    EXPECT_TRUE(form.logLines().contains("Created Database for AB Trading"));

    const QString file = databaseFile("DB_", "ACME");
    platform::db::ScopedConnection db({platform::db::DatabaseName::embedded(file), testkit::testCredentials()});
    EXPECT_EQ(selectValue(db.database(), "SELECT COMPANY_NAME FROM COMPANY").toString(), QStringLiteral("AB Trading"));
    EXPECT_EQ(selectValue(db.database(), "SELECT UPDATEVERSION FROM COMPANY").toInt(), 7012);
    EXPECT_EQ(selectValue(db.database(), "SELECT REG1CAPTION FROM COMPANY").toString(), QStringLiteral("ABN"));
    EXPECT_EQ(selectValue(db.database(), "SELECT PERIODS FROM FINYEAR").toInt(), 2);
    // The stored value is a hash, so it is checked with verifyPassword instead of being compared
    // as text.
    EXPECT_TRUE(sys::verifyPassword("Secret1", selectValue(db.database(), "SELECT UPASSWORD FROM USERS WHERE USERID = 'ADMIN'").toString()));
    // The carried upgrades ran on the new company.
    EXPECT_TRUE(selectValue(db.database(), "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'S_JOBEXT'").isValid());
    EXPECT_TRUE(QFile::exists(databaseFile("DOC_", "ACME")));

    platform::db::ClientDataSet list;
    // The test never wrote this list, so its being loadable shows that the creation made it in the
    // shared folder.
    ASSERT_TRUE(LoadCompanyList(list, CompanyListFile(settings().sharedFolder)));
    EXPECT_TRUE(list.Locate("COMPANY_CODE", "ACME"));
    EXPECT_EQ(list.FieldByName("COMPANY_NAME").AsString(), QStringLiteral("AB Trading"));
}

// Only the list knows the code MAIN, as no database exists for it, so the refusal has to come from
// the list.
TEST_F(CompanyWizardTest, ACodeInTheListIsRefusedBeforeAnyDatabase)
{
    NewCompanyRequest first;
    first.company.companyCode = "MAIN";
    const QString listFile = CompanyListFile(settings().sharedFolder);
    {
        platform::db::ClientDataSet list;
        list.AddField("COMPANY_CODE", platform::db::FieldType::String, 5);
        list.AddField("COMPANY_NAME", platform::db::FieldType::String, 100);
        list.CreateDataSet();
        list.Append();
        list.FieldByName("COMPANY_CODE").SetValue("MAIN");
        list.FieldByName("COMPANY_NAME").SetValue("Main Office");
        list.Post();
        // Nothing has created the shared folder yet, so the list's own folder is made before
        // saving.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(listFile).absolutePath()));
        SaveCompanyList(list, listFile);
    }
    TCompanyForm form(settings(), australia());
    form.btnNext->click();
    // Lower case against the stored "MAIN": the codes must match regardless of case.
    fillCompanyPage(form, "main", "Second");
    form.btnNext->click();
    EXPECT_EQ(answers_.texts().last(), QStringLiteral("Company Code already Exists!\n\rPlease use another code"));
    EXPECT_EQ(form.currentPage(), TCompanyForm::CompanyDetailsPage);
    EXPECT_FALSE(QDir(folder_.filePath("data")).exists());
}

TEST_F(CompanyWizardTest, AFailureRemovesTheDatabasesAndLeavesTheListAlone)
{
    // The shared folder cannot take the company list: "System" is a file there.
    ASSERT_TRUE(QDir().mkpath(settings().sharedFolder));
    QFile blocker(QDir(settings().sharedFolder).filePath("System"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    NewCompanyRequest request;
    request.company = newCompanyEntry("ZENTUS");
    request.company.companyCode = "FAIL";
    request.company.companyName = "Failing";
    request.year = calendarYear(2024);
    request.userId = "ADMIN";
    request.password = "pw";
    // With the folder already there, the missing files checked below cannot be explained by a
    // missing folder.
    ASSERT_TRUE(QDir().mkpath(settings().databaseFolder));
    QStringList log;
    const CompanyCreationResult result = createNewCompany(settings(), request, [&log](const QString& line) { log << line; });
    EXPECT_FALSE(result.created);
    EXPECT_FALSE(result.errors.isEmpty());
    EXPECT_TRUE(log.contains("Error:"));
    EXPECT_FALSE(QFile::exists(databaseFile("DB_", "FAIL")));
    EXPECT_FALSE(QFile::exists(databaseFile("DOC_", "FAIL")));
}

// The request is otherwise nearly empty and the log callback is null; the run must end before the
// data folder is made.
TEST_F(CompanyWizardTest, NoCompanyWithoutAPasswordForDba)
{
    CompanyWizardSettings noPassword = settings();
    noPassword.dbaPassword.clear();
    NewCompanyRequest request;
    request.company.companyCode = "NODBA";
    const CompanyCreationResult result = createNewCompany(noPassword, request, {});
    EXPECT_FALSE(result.created);
    EXPECT_FALSE(QDir(folder_.filePath("data")).exists());
}
