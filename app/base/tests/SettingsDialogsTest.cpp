// The server-settings dialog and the company-list editor, worked as a user works them.
#include "app/base/CompSetup.h"
#include "app/base/ServerSettings.h"
#include "app/shared/CompanyList.h"
#include "app/shared/InstallationSettings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DialogHook.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace platform::db;

namespace {

// The four strings are both input and output: they fill the edits when the dialog opens and
// receive the values after Ok.
TEST(ServerSettingsFormTest, ConfirmedValuesComeBackTrimmed)
{
    ui::DialogAnswers answers;
    answers.handleModal([](QDialog& dialog) {
        auto& form = static_cast<TServerSettingsForm&>(dialog);
        EXPECT_EQ(form.windowTitle(), "Server Settings");
        EXPECT_EQ(form.EditDatabasePath->text(), "/srv/data");
        EXPECT_EQ(form.EditResourcePath->text(), "/share");
        EXPECT_EQ(form.cmbDateFormat->count(), 5);
        // Real key strokes are sent, so the form reacts as it does to a user. The share is built
        // from the trimmed name, even though the edit itself holds spaces.
        QTest::keyClicks(form.EditServerName, " SRV ");
        EXPECT_EQ(form.EditResourcePath->text(), "//SRV/Zentu");  // follows the server name
        form.EditDatabasePath->setText("  D:\\Data ");
        form.cmbDateFormat->setCurrentText("dd.mm.yyyy ");
        form.btnOk->click();
    });
    QString server, database = "/srv/data", shared = "/share", dateFormat = "dd/mm/yyyy";
    ASSERT_TRUE(ShowServerSettings(server, database, shared, false, dateFormat));
    EXPECT_EQ(server, "SRV");
    EXPECT_EQ(database, "D:\\Data");
    EXPECT_EQ(shared, "//SRV/Zentu");
    // Unlike the server and the path, the date format keeps its trailing space.
    EXPECT_EQ(dateFormat, "dd.mm.yyyy ");  // as typed
}

// The suggested share exists only in the edit. After a cancel the caller's string must still be
// empty, and the changed path must not reach it either.
TEST(ServerSettingsFormTest, CancelChangesNothingAndAnEmptyShareIsSuggested)
{
    ui::DialogAnswers answers;
    answers.handleModal([](QDialog& dialog) {
        auto& form = static_cast<TServerSettingsForm&>(dialog);
        EXPECT_EQ(form.EditResourcePath->text(), DefaultSharedPath(QCoreApplication::applicationDirPath()));
        form.EditDatabasePath->setText("/elsewhere");
        form.btnCancel->click();
    });
    QString server, database = "/srv/data", shared, dateFormat = "dd/mm/yyyy";
    EXPECT_FALSE(ShowServerSettings(server, database, shared, false, dateFormat));
    EXPECT_EQ(database, "/srv/data");
    EXPECT_EQ(shared, "");
}

// Starts every test with two companies, C01 and C02, held both in the data set and in a file, so
// that a test can tell a change in memory from a saved one.
class CompSetupFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(folder.path()).mkpath("System"));
        list.AddField("COMPANY_CODE", FieldType::String, 5);
        list.AddField("COMPANY_NAME", FieldType::String, 50);
        list.CreateDataSet();
        for (const char* code : {"C01", "C02"}) {
            list.Append();
            list.FieldByName("COMPANY_CODE").SetValue(code);
            list.FieldByName("COMPANY_NAME").SetValue(QString("COMPANY ") + code);
            list.Post();
        }
        SaveCompanyList(list, file);
    }

    // Gives the raw bytes of the file, or an empty array when it cannot be opened.
    QByteArray contents() const
    {
        QFile read(file);
        return read.open(QIODevice::ReadOnly) ? read.readAll() : QByteArray();
    }

    // Must be declared before the file name, whose initializer reads the folder's path; members
    // are initialized in declaration order.
    QTemporaryDir folder;
    QString file = CompanyListFile(folder.path());
    ClientDataSet list;
};

// The deletion takes the data set from two records to one, but only in memory: closing rejects the
// dialog and the file keeps its bytes.
TEST_F(CompSetupFormTest, DeletingAndClosingLeavesTheFile)
{
    const QByteArray saved = contents();
    TCompSetupForm form(list, file);
    EXPECT_EQ(form.windowTitle(), "Edit Company List");
    form.btnDeleteClick();
    EXPECT_EQ(list.RecordCount(), 1);
    form.btnClose->click();
    EXPECT_EQ(form.result(), QDialog::Rejected);
    EXPECT_EQ(contents(), saved);
}

TEST_F(CompSetupFormTest, ANewCompanyIsTypedInUpperCaseAndSaved)
{
    TCompSetupForm form(list, file);
    form.show();
    form.btnNewClick();
    QTest::keyClicks(form.edtCompanyCode, "c03");
    QTest::keyClicks(form.edtCompanyName, "third co");
    form.btnSave->click();
    EXPECT_EQ(form.result(), QDialog::Accepted);
    // The file is read into a fresh data set, so the check sees what was written and not what the
    // form still holds in memory.
    ClientDataSet read;
    ASSERT_TRUE(LoadCompanyList(read, file));
    EXPECT_EQ(read.RecordCount(), 3);
    ASSERT_TRUE(read.Locate("COMPANY_CODE", "C03"));
    EXPECT_EQ(read.FieldByName("COMPANY_NAME").AsString(), "THIRD CO");
}

TEST_F(CompSetupFormTest, AListThatCannotBeWrittenShowsTheErrorAndStays)
{
    ui::DialogAnswers answers;
    // The folder "Missing" is never created, so the write has to fail. The form must then show the
    // error and not end as accepted.
    TCompSetupForm form(list, folder.filePath("Missing/CompLib.xml"));
    form.btnSaveClick();
    ASSERT_EQ(answers.shown().size(), 1u);
    EXPECT_TRUE(answers.shown()[0].text.contains("Cannot write file"));
    EXPECT_NE(form.result(), QDialog::Accepted);
}

} // namespace
