// The user manager's windows: the messages of its table, what a non-administrator may use, the
// user editor's password fields, and the rights editor's pages, Cancel and OK.
#include "UMDatabase.h"

#include "app/um/UM.h"
#include "app/um/UMDataModule.h"
#include "app/um/UMGrant.h"
#include "app/um/UMUser.h"
#include "platform/db/ClientDataSet.h"
#include "platform/sys/PasswordHash.h"
#include "app/um/UMGrantPages.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DialogHook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QTabBar>
#include <QLineEdit>
#include <QPushButton>

using namespace umtest;

namespace {

// Runs the user manager's windows without a person at them: DialogAnswers supplies the replies to
// message boxes and the handlers for modal dialogs, and records the texts shown. Replies and
// handlers are queued before the click that needs them, because the click returns only after its
// dialog has closed. A test first places the cursor of the form's own data module on a user or
// group, then calls the click method and checks widgets, messages or tables. The two locate
// helpers and rightsGranted serve these steps.
class UMScreensTest : public UMDatabaseTest
{
protected:
    static bool locateUser(TUMForm& form, const char* userId)
    {
        return form.dataModule().cdsUsers->Locate("USERID", QLatin1String(userId));
    }
    static bool locateGroup(TUMForm& form, const char* groupId)
    {
        return form.dataModule().cdsGroupMas->Locate("GROUPID", QLatin1String(groupId));
    }
    int rightsGranted() const { return count("SELECT COUNT(*) FROM RIGHTS WHERE GROUPID = 'CLERKS' AND CANVIEW = 1"); }
};

TEST_F(UMScreensTest, TheWindowsRefusalsAndQuestionsInTheirKinds)
{
    // ADMIN is an administrator but not DBA, so editing DBA must be refused while the other
    // commands stay open to try.
    signIn("ADMIN");
    TUMForm form;
    ui::DialogAnswers answers;
    ASSERT_TRUE(locateUser(form, "DBA"));
    form.EditUserClick();
    ASSERT_TRUE(locateGroup(form, "ADMINISTRATOR"));
    form.DeleteGroupClick();
    form.GroupPermissionClick();
    ASSERT_TRUE(locateUser(form, "CLERK"));
    // The answer confirms the deletion, but CLERK is still a member of CLERKS. Hence this click
    // gives two texts, first the question and then the refusal, and five clicks give six texts.
    answers.answer(ui::MsgButton::Ok);
    form.DeleteUserClick();
    ASSERT_TRUE(locateGroup(form, "CLERKS"));
    answers.answer(ui::MsgButton::Cancel);
    form.DeleteGroupClick();

    EXPECT_EQ(answers.texts(), (QStringList{"You are not permitted to edit this user data.",
                                            "You cannot remove this group.",
                                            "ADMINISTRATOR has full rights.",
                                            "Delete the User!!!  Are you sure?",
                                            "Group CLERKS contains this user.",
                                            "Delete this group!!!  Are you sure?"}));
    const auto& shown = answers.shown();
    EXPECT_EQ(shown[0].type, ui::MsgType::Warning);
    EXPECT_EQ(shown[1].type, ui::MsgType::Warning);
    EXPECT_EQ(shown[2].type, ui::MsgType::Information);
    // The group stays because its question was cancelled, the user because the deletion was
    // refused after being confirmed.
    EXPECT_EQ(count("SELECT COUNT(*) FROM GROUPMAS WHERE GROUPID = 'CLERKS'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM USERS WHERE USERID = 'CLERK'"), 1);
}

TEST_F(UMScreensTest, AnOrdinaryUserSeesNeitherGroupCommandsNorThePrint)
{
    signIn("CLERK");
    TUMForm ordinary;
    EXPECT_TRUE(ordinary.btnGroupPermission->isHidden());
    for (QWidget* w : std::initializer_list<QWidget*>{ordinary.btnNewUser, ordinary.btnNewGroup, ordinary.btnEditGroup,
                                                       ordinary.btnDeleteUser, ordinary.btnDeleteGroup})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(ordinary.btnPrint->isHidden());
    // Editing stays enabled for an ordinary user, who may still change their own entry.
    EXPECT_TRUE(ordinary.btnEditUser->isEnabled());

    signIn("ADMIN");
    TUMForm admin;
    EXPECT_FALSE(admin.btnGroupPermission->isHidden());
    EXPECT_FALSE(admin.btnPrint->isHidden());
}

TEST_F(UMScreensTest, TheUserEditorKeepsThePasswordBehindThePlaceholderAndStaysOpenAfterARefusal)
{
    TUMForm form;
    ui::DialogAnswers answers;
    const QString before = value("SELECT UPASSWORD FROM USERS WHERE USERID = 'CLERK'").toString();
    ASSERT_TRUE(locateUser(form, "CLERK"));
    answers.handleModal([](QDialog& dialog) {
        // The cast to a reference throws if some other dialog opens, so the handler cannot go on
        // with the wrong window.
        auto& editor = dynamic_cast<TUserForm&>(dialog);
        EXPECT_EQ(editor.edtPassword->text(), "****************");
        EXPECT_EQ(editor.edtConfirmPassword->text(), "****************");
        EXPECT_FALSE(editor.edtUserID->isEnabled());
        // Both fields still hold the placeholder, which means that the password is to be kept. The
        // stored value is compared after the dialog has closed.
        editor.btnOk->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    form.EditUserClick();
    EXPECT_EQ(value("SELECT UPASSWORD FROM USERS WHERE USERID = 'CLERK'").toString(), before);

    answers.handleModal([&form](QDialog& dialog) {
        auto& editor = dynamic_cast<TUserForm&>(dialog);
        form.dataModule().cdsUsers->FieldByName("USERID").SetValue("newbie");
        // At 31 characters this is over the limit of 18. The confirmation does not match either,
        // so the expected message also shows that length is checked first.
        editor.edtPassword->setText("this-is-far-too-long-a-password");
        editor.btnOk->click();
        editor.edtPassword->setText("short-pw");
        editor.btnOk->click();  // no confirmation yet
        EXPECT_TRUE(dialog.isVisible());
        editor.edtConfirmPassword->setText("short-pw");
        editor.btnOk->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
    });
    form.NewUserClick();
    // Only the last two messages are compared, one for each refused click; the third click on OK
    // must add none.
    EXPECT_EQ(answers.texts().mid(answers.texts().size() - 2),
              (QStringList{"Only Maximum of 18 characters allowed.", "Password mismatch. Please enter again."}));
    // The name typed as newbie is looked up as NEWBIE, since user IDs are stored in upper case.
    EXPECT_TRUE(sys::verifyPassword("short-pw", value("SELECT UPASSWORD FROM USERS WHERE USERID = 'NEWBIE'").toString()));
}

TEST_F(UMScreensTest, TheRightsEditorsPagesOfferTheirBoxes)
{
    TUMForm form;
    ui::DialogAnswers answers;
    ASSERT_TRUE(locateGroup(form, "CLERKS"));
    answers.handleModal([](QDialog& dialog) {
        auto& editor = dynamic_cast<TGrantForm&>(dialog);
        EXPECT_EQ(editor.lblGroup->text(), "Group : CLERKS");
        EXPECT_EQ(editor.CurrentPage().caption, "Masters");
        // Masters offers no print box, although granting view there gives the print right as well.
        EXPECT_TRUE(editor.chkPrint->isHidden());
        EXPECT_EQ(editor.chkDelete->text(), "Delete");
        editor.ShowPage("Transactions");
        EXPECT_EQ(editor.chkDelete->text(), "Cancel");
        EXPECT_EQ(editor.chkPrint->text(), "Preview");
        EXPECT_TRUE(editor.btnLedgerFilter->isHidden());
        editor.ShowPage("Reports");
        EXPECT_TRUE(editor.chkNew->isHidden());
        EXPECT_TRUE(editor.chkEdit->isHidden());
        // The box is hidden but checked, so that "Grant to all" on Reports carries the edit right
        // without offering it.
        EXPECT_TRUE(editor.chkEdit->isChecked());
        EXPECT_TRUE(editor.chkDelete->isHidden());
        EXPECT_EQ(editor.chkPrint->text(), "Print");
        EXPECT_FALSE(editor.btnLedgerFilter->isHidden());
        editor.ShowPage("Others");
        EXPECT_EQ(editor.chkNew->text(), "Post");
        EXPECT_TRUE(editor.chkPrint->isHidden());
        EXPECT_TRUE(editor.tabPages->isTabVisible(4));  // "Tools", an accounts group
        // The handler must close the dialog itself, otherwise GroupPermissionClick would not
        // return.
        dialog.reject();
    });
    form.GroupPermissionClick();

    // DESK belongs to the package SP, so the module has to be switched before the group can be
    // located. The same editor must then hide the Tools page and the ledger filter button.
    form.cbModuleName->setCurrentIndex(form.cbModuleName->findData("SP"));
    ASSERT_TRUE(locateGroup(form, "DESK"));
    answers.handleModal([](QDialog& dialog) {
        auto& editor = dynamic_cast<TGrantForm&>(dialog);
        EXPECT_FALSE(editor.tabPages->isTabVisible(4));
        editor.ShowPage("Reports");
        EXPECT_TRUE(editor.btnLedgerFilter->isHidden());
        dialog.reject();
    });
    form.GroupPermissionClick();
}

TEST_F(UMScreensTest, CancelInTheRightsEditorChangesNothingAndOkSavesWithOneLogLine)
{
    TUMForm form;
    ui::DialogAnswers answers;
    ASSERT_TRUE(locateGroup(form, "CLERKS"));
    // One full visit to the editor: print and view are granted to all reports, then the dialog is
    // closed with the button named by closeWith. The Yes is meant for the question that "Grant to
    // all" asks, and is queued together with the handler before the dialog opens. Text other than
    // "OK" cancels.
    const auto grantReports = [&](const char* closeWith) {
        answers.answer(ui::MsgButton::Yes);
        answers.handleModal([closeWith](QDialog& dialog) {
            auto& editor = dynamic_cast<TGrantForm&>(dialog);
            editor.ShowPage("Reports");
            editor.chkPrint->setChecked(true);
            editor.chkView->setChecked(true);
            editor.btnGrantToAll->click();
            (QLatin1String(closeWith) == QLatin1String("OK") ? editor.btnOk : editor.btnCancel)->click();
        });
        form.GroupPermissionClick();
    };
    form.GroupPermissionClick();  // the first opening writes the group's missing rows
    // The starting number is read after that first opening, so rows it writes cannot be mistaken
    // for an effect of the grant.
    const int before = rightsGranted();
    grantReports("Cancel");
    EXPECT_EQ(rightsGranted(), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -8"), 0);
    EXPECT_EQ(form.dataModule().cdsRights->ChangeCount(), 0);

    grantReports("OK");
    EXPECT_GT(rightsGranted(), before + 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TRANSLOG WHERE TRAN_CODE = -8"), 1);
    // Both queued replies must have been used up, which proves that the question came up in the
    // cancelled visit as well as in the saved one.
    EXPECT_EQ(answers.unusedAnswers(), 0);
}

} // namespace

#include "app/shared/FormRegistry.h"
#include "app/um/UMRegistration.h"

namespace {

TEST_F(UMScreensTest, TheMainWindowOpensTheUserManagerInATab)
{
    RegisterUserManagerScreens(Forms());
    QWidget page;
    // The screen has two owners, this pointer and the parent page. Declared after the page, it is
    // destroyed first and takes itself off the page's list of children; the other way round it
    // would be deleted twice.
    std::unique_ptr<QWidget> screen(Forms().Create("TUMForm", &page));
    ASSERT_NE(dynamic_cast<TUMForm*>(screen.get()), nullptr);
    // With a parent the form must be a plain child widget, as a tab needs, and not a window of its
    // own.
    EXPECT_FALSE(screen->isWindow());
}

} // namespace
