/*
 * Checks how the main window opens, reuses, hides and frees the tabs that hold screens, and when
 * it refuses a new tab or a log-off. The fixture registers a plain widget as a screen, replaces
 * the dispatch services with stubs that record the rights asked for, and collects message texts in
 * place of showing dialogs. Tests open screens through CreateForm and then read the tab sheets,
 * where Home is index 0 and counts as a tab. The registry and the services are shared by the whole
 * process, so TearDown restores them.
 */
#include "app/shared/DispatchServices.h"
#include "app/shared/FormRegistry.h"
#include "app/MainForm.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"
#include "app/shared/BrowserAccess.h"
#include "platform/ui/DialogHook.h"

#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

class TTestScreen : public QWidget
{
public:
    using QWidget::QWidget;
};

class BrowserOn : public BrowserAccessRuntime
{
public:
    bool IsActive() const override { return true; }
    QString BrowserAddress() const override { return QStringLiteral("10.0.0.9"); }
};

class MainFormTest : public ::testing::Test
{
protected:
    DispatchServices saved = dispatchServices();
    std::vector<std::pair<int, QString>> rightsLoaded;
    ui::DialogAnswers answers;
    int restarts = 0;
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        Forms().RegisterScreen<TTestScreen>("TTestScreen");
        DispatchServices& s = dispatchServices();
        s.loadGroupForPackage = [](const QString&) {};
        s.setFormAccessFlags = [this](int tag, const QString& package) { rightsLoaded.emplace_back(tag, package); };
        s.canViewForm = [](int, const QString&) { return true; };
        gvPkgCode = "SP";
        form = std::make_unique<TMainForm>();
        // Counts restarts in place of the real action, so a confirmed log-off leaves the test
        // running.
        form->restartProgram = [this] { ++restarts; };
    }
    void TearDown() override
    {
        form.reset();
        SetBrowserAccessRuntime(nullptr);
        Forms().Unregister("TTestScreen");
        dispatchServices() = saved;
    }
    // The last argument, "SI", ends up in the screen's "Hint" property, while the tab sheet's own
    // Hint holds the class name.
    void open(const QString& caption, int tag) { form->CreateForm("TTestScreen", FormSender::control(caption, tag), "SI"); }
};

TEST_F(MainFormTest, SameCaptionAndNumberReuseTheTabOtherNumbersGetTheirOwn)
{
    open("Sea Import", -420200070);
    ASSERT_EQ(form->cxPgMain->count(), 2);
    TTabSheet* sheet = form->page(1);
    EXPECT_EQ(sheet->Tag, -420200070);
    EXPECT_EQ(sheet->Hint, "TTestScreen");
    EXPECT_EQ(sheet->HelpKeyword, "SP");
    EXPECT_EQ(sheet->screen->property("Hint").toString(), "SI");
    EXPECT_EQ(sheet->screen->property("Tag").toInt(), -420200070);
    ASSERT_FALSE(rightsLoaded.empty());
    EXPECT_EQ(rightsLoaded.back(), (std::pair<int, QString>{-420200070, "SP"}));

    // Going back to Home first shows that the second open also brings the existing tab to the
    // front.
    form->cxPgMain->setCurrentIndex(0);
    open("Sea Import", -420200070);
    EXPECT_EQ(form->cxPgMain->count(), 2);
    EXPECT_EQ(form->cxPgMain->currentIndex(), 1);
    open("Sea Import", 4101);
    EXPECT_EQ(form->cxPgMain->count(), 3);
}

TEST_F(MainFormTest, HiddenScreenIsFreedAtTheNextOpenAndReopensFresh)
{
    open("Agent", -4102);
    QPointer<QWidget> first = form->page(1)->screen;
    first->close();
    // Closing only hides the tab: its sheet stays in the control with Tag -2. The next open
    // destroys it before adding the new one, so the count below is 2, not 3.
    EXPECT_EQ(form->page(1)->Tag, -2);
    EXPECT_FALSE(form->cxPgMain->isTabVisible(1));
    EXPECT_EQ(form->cxPgMain->currentIndex(), 0);
    open("Agent", -4102);
    EXPECT_TRUE(first.isNull()) << "the hidden screen was destroyed";
    ASSERT_EQ(form->cxPgMain->count(), 2);
    EXPECT_NE(form->page(1)->screen, nullptr);
}

TEST_F(MainFormTest, UnbuiltScreenGivesAMessageNamingIt)
{
    form->CreateForm("TS_VesselForm", FormSender::control("Vessel", -4105));
    EXPECT_EQ(form->cxPgMain->count(), 1);
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts()[0].contains("TS_VesselForm"));
}

TEST_F(MainFormTest, BrowserAccessAllowsNineTabsWithHome)
{
    BrowserOn browser;
    SetBrowserAccessRuntime(&browser);
    // Home and eight screens make nine tabs, so only the ninth call is refused. Captions and
    // numbers all differ, which rules out the reuse of a tab.
    for (int i = 1; i <= 9; ++i)
        open(QStringLiteral("Screen %1").arg(i), 100 + i);
    EXPECT_EQ(form->visibleTabCount(), 9);
    EXPECT_EQ(answers.texts(), QStringList{"Reached maximum allowed tabs! (9)\n\rPlease close unused tabs to open new ones."});
}

TEST_F(MainFormTest, LogOffIsRefusedWhileScreensAreOpen)
{
    open("Agent", -4102);
    form->LogOff();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(answers.texts(), QStringList{"Please close all the open forms before logging off"});

    form->page(1)->screen->close();
    // Texts pile up across calls, so the refusal is dropped to leave only the question in the
    // list. The answer must be waiting before LogOff asks.
    answers.clear();
    answers.answer(ui::MsgButton::Yes);
    form->LogOff();
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(answers.texts(), QStringList{"Do you want to Logoff"});
}

TEST_F(MainFormTest, ToolsItemsFollowTheViewRightsOfTheirForms)
{
    // gvPkgCode is "SP" here, yet Backup shows: the Tools items ask for their rights under "AC".
    dispatchServices().canViewForm = [](int formNo, const QString& package) { return package == "AC" && formNo == 501; };
    form->SetToolsMenuRights();
    EXPECT_TRUE(form->toolsAction("Backup")->isVisible());
    EXPECT_FALSE(form->toolsAction("Restore")->isVisible());
    EXPECT_TRUE(form->toolsAction("About")->isVisible()) << "items without a form number";
    EXPECT_TRUE(form->toolsAction("Log off...")->isVisible());
}

} // namespace
