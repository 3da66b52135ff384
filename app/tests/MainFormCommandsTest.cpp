// The main window's commands: clearing the window settings, the system-settings screen behind
// "Preferences...", the bar's buttons for screens of their own, and the Enter key.
#include "RecordingHost.h"

#include "app/shared/DispatchServices.h"
#include "app/EnterKeyNavigation.h"
#include "app/shared/FormRegistry.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "app/SystemSettingsForm.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SystemProcs.h"
#include "platform/sys/UserSettings.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DialogHook.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Builds a main window whose effects outside itself are caught: settings go to a temporary file,
// restart and end only count, and requests for the view right are logged and answered by mayView.
class CommandsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    DispatchServices saved = dispatchServices();
    ui::DialogAnswers answers;
    std::unique_ptr<TMainForm> form;
    int restarts = 0;
    int ends = 0;
    std::vector<std::pair<int, QString>> viewAsked;
    bool mayView = true;

    void SetUp() override
    {
        // Set before the window is built, so nothing it reads or writes can touch the user's own
        // settings.
        SetRegistryFile(dir.filePath("Zentu.conf"));
        gvUserID = "JSMITH";
        DispatchServices& s = dispatchServices();
        s.loadGroupForPackage = [](const QString&) {};
        s.setFormAccessFlags = [](int, const QString&) {};
        s.canViewForm = [this](int formNo, const QString& package) {
            viewAsked.emplace_back(formNo, package);
            return mayView;
        };
        form = std::make_unique<TMainForm>();
        // The real actions would restart or end the test program.
        form->restartProgram = [this] { ++restarts; };
        form->endProgram = [this] { ++ends; };
    }
    void TearDown() override
    {
        // The window goes first, while the services and the settings file it was built with are
        // still in place. The globals and the services are reset after it.
        form.reset();
        SetRegistryFile(QString());
        gvUserID.clear();
        gvWebMode = false;
        gvTimesheetEnabled = false;
        dispatchServices() = saved;
    }
    QAction* barButton(const QString& caption) const
    {
        // Finds a button by its exact caption and gives null if there is none, so check the result
        // before using it.
        for (QAction* action : form->barMain->actions())
            if (action->text() == caption)
                return action;
        return nullptr;
    }
};

TEST_F(CommandsTest, ClearWindowSettingsRestartsOnTheDesktopAndOnlyEndsUnderBrowserAccess)
{
    struct Case
    {
        const char* what;
        ui::MsgButton answer;
        bool browser;
        int restarts;
        int ends;
        bool cleared;
    };
    // Yes clears the settings in both modes, but the desktop then restarts (1, 0) and browser
    // access only ends (0, 1). No changes nothing.
    const Case cases[] = {
        {"desktop", ui::MsgButton::Yes, false, 1, 0, true},
        {"browser access", ui::MsgButton::Yes, true, 0, 1, true},
        {"declined", ui::MsgButton::No, false, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        restarts = ends = 0;
        answers.clear();
        gvWebMode = c.browser;
        // Written anew in each round, since the rounds answered with Yes remove it.
        RegWriteStringEx("ZentuSkin", gvUserID, "Classic");
        answers.answer(c.answer);
        form->toolsAction("Clear Window Settings")->trigger();
        EXPECT_EQ(answers.texts(), QStringList{"Restart Zentu to clear settings?"});
        EXPECT_EQ(restarts, c.restarts);
        EXPECT_EQ(ends, c.ends);
        // Read from the file through a fresh object, so it is the stored value that counts. In the
        // declined round it must still be there.
        EXPECT_EQ(sys::UserSettings(RegistryFile()).value(gvUserID, "ZentuSkin").isEmpty(), c.cleared);
    }
}

TEST_F(CommandsTest, PreferencesOpensSystemSettingsOnlyWithTheViewRight)
{
    RegisterSystemSettingsScreen(Forms());
    mayView = false;
    form->toolsAction("Preferences...")->trigger();
    // One page is the window's own; a screen that opened would make it two.
    EXPECT_EQ(form->cxPgMain->count(), 1);
    ASSERT_FALSE(viewAsked.empty());
    EXPECT_EQ(viewAsked.back().first, 508);

    mayView = true;
    form->toolsAction("Preferences...")->trigger();
    ASSERT_EQ(form->cxPgMain->count(), 2);
    EXPECT_EQ(form->page(1)->Hint, "TSystemSettingsForm");
    EXPECT_EQ(form->cxPgMain->tabText(1), "Preferences...");
    // Forms() is shared by the whole program, so the registration is taken back for the other
    // tests.
    Forms().Unregister("TSystemSettingsForm");
}

using apptest::RecordingHost;

TEST_F(CommandsTest, SystemSettingsButtonsCallTheSettingsLauncherPerPackage)
{
    RecordingHost host;
    for (const bool timesheets : {false, true}) {
        SCOPED_TRACE(timesheets);
        gvTimesheetEnabled = timesheets;
        TSystemSettingsForm settings(nullptr, host);
        EXPECT_EQ(settings.windowTitle(), "System Settings");
        // isHidden tells whether the button itself was hidden. isVisible would be false for every
        // button here, because the settings screen is never shown.
        EXPECT_EQ(settings.btnPayrollSettings->isHidden(), !timesheets);
        EXPECT_TRUE(settings.btnInventorySettings->isHidden());
        EXPECT_TRUE(settings.btnRealestateSettings->isHidden());
        EXPECT_EQ(settings.btnClose->text(), "&Close");
    }
    // The loop ended with timesheets switched on, so this screen has its payroll button too.
    TSystemSettingsForm settings(nullptr, host);
    // The list may already hold requests from the building of the main window; only those of the
    // three clicks are to be compared.
    viewAsked.clear();
    settings.btnSystemSettings->click();
    settings.btnShippingSettings->click();
    settings.btnPayrollSettings->click();
    QStringList opened;
    for (const apptest::Opened& o : host.opened)
        opened << QStringLiteral("%1 %2 %3").arg(o.frmClass, o.caption).arg(o.tag);
    EXPECT_EQ(opened, QStringList({"TSetupForm System Settings 508", "TS_SetupForm Shipping Settings 508",
                                        "TE_SettingsForm Payroll Settings 508"}));
    // All three buttons ask for the same form number, 508; only the package tells the settings
    // screens apart, so it must be part of each request.
    EXPECT_EQ(viewAsked, (std::vector<std::pair<int, QString>>{{508, "AC"}, {508, "SP"}, {508, "E"}}));

    mayView = false;
    host.opened.clear();
    settings.btnShippingSettings->click();
    EXPECT_TRUE(host.opened.empty()) << "no view right, no screen and no message";
}

TEST_F(CommandsTest, CalendarAndSupportNameTheirScreensUntilTheyAreBuilt)
{
    ASSERT_NE(barButton("Calendar"), nullptr);
    EXPECT_FALSE(barButton("Calendar")->isVisible()) << "sign-in shows it to those who may view form 518";
    barButton("Calendar")->trigger();
    barButton("Support")->trigger();
    // Stops here if a message is missing, before the two texts are read by position.
    ASSERT_EQ(answers.texts().size(), 2);
    EXPECT_TRUE(answers.texts()[0].contains("TRCalendarForm"));
    EXPECT_TRUE(answers.texts()[1].contains("TSupportTicketForm"));
    EXPECT_EQ(form->cxPgMain->count(), 1);
}

TEST(EnterKey, MovesOnExceptInTextBoxesMemosAndGrids)
{
    QWidget window;
    auto* dataEdit = new ui::DbTextEdit(&window);
    auto* combo = new QComboBox(&window);
    auto* editableCombo = new QComboBox(&window);
    // A combo box has a line edit only while it is editable; otherwise lineEdit() below would give
    // null.
    editableCombo->setEditable(true);
    auto* date = new QDateEdit(&window);
    auto* plainText = new QLineEdit(&window);
    auto* memo = new QPlainTextEdit(&window);
    auto* grid = new QTableWidget(2, 2, &window);
    // Placed in the grid's viewport, where Qt puts its cell editors. By its class alone it could
    // not be told from the plain text box.
    auto* cellEditor = new QLineEdit(grid->viewport());
    auto* button = new QPushButton(&window);

    struct Case
    {
        const char* what;
        const QWidget* focused;
        bool moves;
    };
    // A line edit is judged by what it sits in: inside a combo box or date editor Enter moves on,
    // on its own or in a grid it does not. Null and a widget without a parent must be handled as
    // well.
    const Case cases[] = {
        {"no control", nullptr, false},
        {"a control without a parent", &window, false},
        {"an editor bound to data", dataEdit, true},
        {"a combo box", combo, true},
        {"the text of an editable combo box", editableCombo->lineEdit(), true},
        {"the text of a date editor", date->findChild<QLineEdit*>(), true},
        {"a button", button, true},
        {"a plain text box", plainText, false},
        {"a memo", memo, false},
        {"a memo's page", memo->viewport(), false},
        {"a grid", grid, false},
        {"a grid's cell editor", cellEditor, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EnterMovesFocus(c.focused), c.moves) << c.what;
}

TEST_F(CommandsTest, EnterInTheMainWindowMovesTheFocusButAMemoKeepsIt)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Qt takes the order of creation as the tab order, so the combo box follows the data editor
    // and the memo comes last.
    auto* first = new ui::DbTextEdit(page);
    auto* second = new QComboBox(page);
    auto* memo = new QPlainTextEdit(page);
    layout->addWidget(first);
    layout->addWidget(second);
    layout->addWidget(memo);
    // The tab widget becomes the owner of the page and deletes it along with the window.
    form->cxPgMain->addTab(page, "Entry");
    form->cxPgMain->setCurrentWidget(page);
    // Focus reaches a widget only in a shown and active window, and the events have to be
    // processed first. The assertion below stops the test if that did not work.
    form->show();
    form->activateWindow();
    first->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), first);

    PressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), second);

    memo->setFocus();
    PressKey(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), memo);
    // The one line break proves that the key reached the memo and was not merely swallowed.
    EXPECT_EQ(memo->toPlainText(), "\n") << "Enter keeps its own meaning in a memo";
}

} // namespace
