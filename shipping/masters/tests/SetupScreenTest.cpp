// The shipping setup in the program's main window on a scratch company: it opens from the
// settings of the Tools menu, a switch changed on screen is saved by its own Save and read back
// through the data module's setup row, declining the cost-of-sales question writes nothing, and
// a job type picked from the catalogue becomes a series with a menu entry of its own.
#include "app/MainForm.h"
#include "app/SystemSettingsForm.h"
#include "platform/db/Query.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/FieldPanel.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/masters/S_NewJobType.h"
#include "shipping/masters/S_Setup.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

// The fixture reaches the setup screen as a user would, from Preferences through the system
// settings to the shipping settings button. The tests then change fields through the screen's own
// editors and check the result in the database with value().
class SetupScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        TMainForm& window = session.main();
        QStringList shown = session.runAsUserAction([&window] { window.toolsAction("Preferences...")->trigger(); });
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        // A newly opened screen becomes the current tab, so it is read from the current page after
        // each step. The order matters, as the shipping button sits on the settings screen opened
        // just before.
        auto* settings = qobject_cast<TSystemSettingsForm*>(window.page(window.cxPgMain->currentIndex())->screen);
        ASSERT_NE(settings, nullptr);
        shown = click(settings->btnShippingSettings);
        ASSERT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
        screen = qobject_cast<TS_SetupForm*>(window.page(window.cxPgMain->currentIndex())->screen);
        ASSERT_NE(screen, nullptr);
    }
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    QVariant value(const QString& sql)
    {
        return platform::db::selectValue(session.database(), sql);
    }
    ui::DbCheckBox* checkBox(const QString& field)
    {
        // Looks through the field panels at all depths, so a field is found on whichever tab it
        // lies, and returns the first check box bound to it. The result is null when no panel
        // edits the field that way.
        for (ui::FieldPanel* panel : screen->findChildren<ui::FieldPanel*>())
            if (auto* box = panel->editorAs<ui::DbCheckBox>(field))
                return box;
        return nullptr;
    }

    testkit::ProgramSession session;
    TS_SetupForm* screen = nullptr;
};

TEST_F(SetupScreenTest, ASwitchChangedOnScreenIsSavedAndReadBackThroughTheSetupRow)
{
    EXPECT_EQ(screen->pcSetup->tabText(0), "General");
    EXPECT_EQ(screen->pcSetup->currentIndex(), 0);
    EXPECT_FALSE(screen->btnSave->isEnabled());
    ui::DbCheckBox* sclink = checkBox("SCLINK");
    ASSERT_NE(sclink, nullptr);
    EXPECT_FALSE(sclink->isChecked());

    // Edit comes before the check box is clicked. The box starts unchecked, so one click has to
    // end as Y in the row.
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    EXPECT_TRUE(screen->btnSave->isEnabled());
    sclink->click();
    const QStringList shown = click(screen->btnSave);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_FALSE(screen->btnSave->isEnabled());
    // The setup row is checked in the data module as well as in the table, because other code
    // reads the loaded row and would otherwise go on with the old switch.
    EXPECT_EQ(dmShipping().cdsSetup.FieldByName("SCLINK").AsString(), "Y");
    EXPECT_EQ(value("SELECT SCLINK FROM S_SETUP").toString(), "Y");
}

TEST_F(SetupScreenTest, DecliningTheCostOfSalesQuestionKeepsTheEntryAndWritesNothing)
{
    ASSERT_TRUE(click(screen->btnEdit).isEmpty());
    ui::DbCheckBox* posting = checkBox("COS_POSTING");
    ASSERT_NE(posting, nullptr);
    ASSERT_TRUE(posting->isChecked());
    posting->click();
    // A second, unrelated switch is changed too, to show that No holds back the whole save and not
    // just the posting switch.
    checkBox("SCLINK")->click();
    session.answers().answer(ui::MsgButton::No);
    EXPECT_EQ(click(screen->btnSave), QStringList{"Are you sure you want to change Accrued Expense Posting settings?"});
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still in edit";
    EXPECT_FALSE(posting->isChecked());
    // Joining a null to a text gives null in SQL, so COALESCE turns an unset SCLINK into "-". "Y-"
    // means that posting is still on and SCLINK was never written.
    EXPECT_EQ(value("SELECT COS_POSTING || COALESCE(SCLINK, '-') FROM S_SETUP").toString(), "Y-");

    // Undo brings the box back to the stored value, so it is checked again.
    ASSERT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_TRUE(posting->isChecked());
}

TEST_F(SetupScreenTest, APickedJobTypeBecomesASeriesWithItsMenuEntry)
{
    QStringList offered;
    session.answers().handleModal([&offered](QDialog& dialog) {
        // The cast to a reference throws if some other dialog comes up, so the handler never works
        // on the wrong one.
        auto& picker = dynamic_cast<TS_NewJobTypeForm&>(dialog);
        EXPECT_EQ(picker.windowTitle(), "New Job Type");
        for (int i = 0; i < picker.cbAvailableJobs->count(); ++i)
            offered << picker.cbAvailableJobs->itemData(i).toString();
        // findData looks for the job type's code, not its caption. It gives -1 if M1 is not
        // offered, which would leave nothing selected.
        picker.cbAvailableJobs->setCurrentIndex(picker.cbAvailableJobs->findData("M1"));
        picker.btnSave1->click();
    });
    const QStringList shown = click(screen->btnJobNew);
    // The messages include the title of the dialog that was shown, so the list is not empty even
    // when all goes well.
    EXPECT_TRUE(shown.contains("New Job Type")) << shown.join('|').toStdString();
    EXPECT_EQ(offered.size(), 22);
    EXPECT_FALSE(offered.contains("SI"));
    EXPECT_FALSE(offered.contains("LI"));
    EXPECT_EQ(value("SELECT JOB_DESC || '|' || FORMNO FROM S_JOBNO WHERE FIN_YR_CODE = 1 AND JOB_TYPE = 'M1'").toString(),
              "Miscellaneous Job 1|20500088");
    // The series and its menu entry are tied by the form number: 20500088 stored in S_JOBNO must
    // be found in MODULES under SP, with the same description.
    EXPECT_EQ(value("SELECT FORMDESCRIPTION || '|' || ICONID FROM MODULES WHERE PKGCODE = 'SP' AND FORMNO = 20500088")
                  .toString(),
              "Miscellaneous Job 1|16");
}

} // namespace
