// The main window's skin, palette and background-colour choices, and the skin file they read.
#include "app/shared/DispatchServices.h"
#include "app/shared/FormRegistry.h"
#include "app/MainForm.h"
#include "app/shared/Session.h"
#include "app/Skins.h"
#include "app/shared/RegistrySettings.h"
#include "platform/sys/UserSettings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QStyle>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

void writeFile(const QString& path, const QByteArray& text)
{
    // ASSERT_TRUE can only return from a void function, so callers get no result and a failure
    // shows in the test's record. Truncate matters when a shorter text replaces a longer one:
    // leftovers would spoil the JSON.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QStringList items(const QComboBox* combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

class TTestScreen : public QWidget
{
public:
    using QWidget::QWidget;
};

// Gives each test an empty registry file and a copy of the shipped skin file in a temporary
// folder. The style, palette, current folder, user and dispatch services belong to the whole
// process, so TearDown must put them back or one test's look would carry over into the next.
class MainFormLookTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString savedFolder = QDir::currentPath();
    // Member initialisers run before SetUp, so this copy and savedFolder hold the state from
    // before the test's own changes.
    DispatchServices saved = dispatchServices();
    std::unique_ptr<TMainForm> form;

    void SetUp() override
    {
        SetRegistryFile(dir.filePath("Zentu.conf"));
        // The program's skin file, found in the current folder.
        QDir::setCurrent(dir.path());
        ASSERT_TRUE(QFile::copy(ZENTU_SHIPPED_SKIN_FILE, dir.filePath("ZentuSkin.skinres")));
        gvUserID = "JSMITH";
        DispatchServices& s = dispatchServices();
        s.loadGroupForPackage = [](const QString&) {};
        s.setFormAccessFlags = [](int, const QString&) {};
        s.canViewForm = [](int, const QString&) { return true; };
        form = std::make_unique<TMainForm>();
    }
    void TearDown() override
    {
        // The window goes first, while the stubs, registry file and user it worked with are still
        // in place. The current folder is left here because the temporary folder is removed with
        // the fixture's members, after TearDown.
        form.reset();
        ApplyPlainLook();
        QDir::setCurrent(savedFolder);
        SetRegistryFile(QString());
        gvUserID.clear();
        dispatchServices() = saved;
    }
    QString stored(const QString& name) const { return sys::UserSettings(RegistryFile()).value(gvUserID, name); }
    void store(const QString& name, const QString& value) { RegWriteStringEx(name, gvUserID, value); }
    void expectPlainLook(const TMainForm& window)
    {
        EXPECT_EQ(CurrentSkinName(), QString());
        EXPECT_EQ(QApplication::style()->name().toLower(), PlainStyleName().toLower());
        EXPECT_TRUE(window.barColourItem->isVisible()) << "Background Colour shows with the plain look";
        EXPECT_EQ(items(window.cmbSkinPalette), QStringList{"Default"});
        EXPECT_EQ(window.cmbSkinPalette->currentText(), "Default");
    }
};

TEST_F(MainFormLookTest, FirstSignInWritesTheDefaultsAndAppliesTheDefaultSkin)
{
    form->LoadUserLook();
    EXPECT_EQ(stored("ZentuSkin"), "WXI");
    EXPECT_EQ(stored("ZentuSkinPalette"), "Default");
    EXPECT_EQ(stored("ShowNavBar"), "Y");
    EXPECT_EQ(stored("NavBarCollapsed"), "N");

    EXPECT_EQ(CurrentSkinName(), "WXI");
    EXPECT_EQ(QApplication::style()->name().toLower(), "fusion");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#f3f3f3"));
    EXPECT_TRUE(form->skinItem->isVisible());
    EXPECT_FALSE(form->barColourItem->isVisible()) << "a skin hides Background Colour";
    EXPECT_EQ(items(form->cmbSkin), QStringList({"WXI", "Classic", "Midnight", "No Skin"}));
    EXPECT_EQ(form->cmbSkin->currentText(), "WXI");
    EXPECT_EQ(items(form->cmbSkinPalette), QStringList({"Default", "Clearness", "Darkness"}));
    // isHidden reports only the dock's own state. isVisible would also need the main window to be
    // on screen, and this test never shows it.
    EXPECT_FALSE(form->sideMenuDock->isHidden());
    EXPECT_FALSE(form->IsSideMenuCollapsed());
}

TEST_F(MainFormLookTest, NoSkinIsStoredAndTheNextSignInStartsWithoutSkin)
{
    form->LoadUserLook();
    form->SkinComboChange("No Skin");
    EXPECT_EQ(stored("ZentuSkin"), "No Skin");
    expectPlainLook(*form);

    TMainForm next;
    next.LoadUserLook();
    expectPlainLook(next);
    EXPECT_EQ(next.cmbSkin->currentText(), "No Skin");
    EXPECT_EQ(stored("ZentuSkin"), "No Skin");
}

// Four ways for a stored skin to fail, with one result: the plain look applies and the user's
// stored name stays untouched, so the choice is not lost.
TEST_F(MainFormLookTest, SkinThatDoesNotLoadKeepsThePlainLookWithBackgroundColour)
{
    struct Case
    {
        const char* what;
        QByteArray skinFile;  // empty: no skin file at all
        const char* skin;
        // Whether the skin list is still offered: only the missing file hides it, while an unknown
        // skin or an unreadable file leaves it shown.
        bool listShown;
    };
    const QByteArray noSuchStyle = R"({"format": "ZentuSkin", "version": 1,
        "skins": [{"name": "Chrome", "style": "NoSuchStyle"}]})";
    const Case cases[] = {
        {"a name the skin file does not hold", {}, "Aurora", true},
        {"no skin file", "", "WXI", false},
        {"a style this platform lacks", noSuchStyle, "Chrome", true},
        {"an unreadable skin file", "{ not json", "WXI", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A null array, from {}, leaves the shipped file in place; the empty but non-null ""
        // removes it; other contents replace it. isNull has to be asked first, because a null
        // array is empty too.
        if (c.skinFile.isNull())
            ASSERT_TRUE(QFile::exists("ZentuSkin.skinres"));
        else if (c.skinFile.isEmpty())
            QFile::remove("ZentuSkin.skinres");
        else
            writeFile("ZentuSkin.skinres", c.skinFile);
        // Puts a skin in effect before the window loads, so expectPlainLook proves that the failed
        // load took it off and did not merely find a plain look.
        ApplySkin(Skin{"Earlier", "Fusion", {{"Default", QPalette()}}});
        store("ZentuSkin", c.skin);

        TMainForm window;
        window.LoadUserLook();
        expectPlainLook(window);
        EXPECT_EQ(window.skinItem->isVisible(), c.listShown);
        EXPECT_EQ(stored("ZentuSkin"), c.skin) << "a skin that did not load is not stored";
        // QFile::copy refuses to overwrite an existing target, so whatever this case left goes
        // first. The next case then starts from the shipped file again.
        QFile::remove("ZentuSkin.skinres");
        ASSERT_TRUE(QFile::copy(ZENTU_SHIPPED_SKIN_FILE, "ZentuSkin.skinres"));
    }
}

TEST_F(MainFormLookTest, PaletteInEffectIsStoredAndRestoredAfterTheSkin)
{
    form->LoadUserLook();
    form->cmbSkinPaletteChange("Darkness");
    EXPECT_EQ(stored("ZentuSkinPalette"), "Darkness");
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#202020"));
    EXPECT_EQ(form->cmbSkinPalette->currentText(), "Darkness");

    TMainForm next;
    next.LoadUserLook();
    EXPECT_EQ(next.cmbSkinPalette->currentText(), "Darkness") << "the palette applies after the skin's Default";
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor("#202020"));

    // The palette in effect is stored, not the name asked for: WXI offers Default, Clearness and
    // Darkness, so "Sunrise" ends with "Default" being written.
    next.cmbSkinPaletteChange("Sunrise");
    EXPECT_EQ(stored("ZentuSkinPalette"), "Default") << "a palette the skin lacks leaves Default in effect";

    // Darkness is chosen again because "Sunrise" already left "Default" in the registry file, and
    // the reset made by Midnight would not show.
    next.cmbSkinPaletteChange("Darkness");
    next.SkinComboChange("Midnight");
    EXPECT_EQ(stored("ZentuSkin"), "Midnight");
    EXPECT_EQ(stored("ZentuSkinPalette"), "Default") << "a new skin starts with its Default palette";
    EXPECT_EQ(items(next.cmbSkinPalette), QStringList({"Default", "Blue"}));
}

TEST_F(MainFormLookTest, SideMenuFollowsTheUsersValues)
{
    store("ShowNavBar", "N");
    store("NavBarCollapsed", "Y");
    form->LoadUserLook();
    EXPECT_TRUE(form->sideMenuDock->isHidden());
    EXPECT_TRUE(form->IsSideMenuCollapsed());
    EXPECT_FALSE(form->navBarButton->isChecked());
    // Triggering a checkable action flips its mark by itself, so the window has to set the mark
    // back to match the hidden dock.
    form->navBarButton->trigger();
    EXPECT_FALSE(form->navBarButton->isChecked()) << "the button only shows whether the side menu shows";
    EXPECT_TRUE(form->sideMenuDock->isHidden());
}

TEST_F(MainFormLookTest, BackgroundColourColoursTheWindowAndEveryTabAndASkinRemovesIt)
{
    Forms().RegisterScreen<TTestScreen>("TTestScreen");
    form->LoadUserLook();
    form->SkinComboChange("No Skin");
    form->CreateForm("TTestScreen", FormSender::control("Agent", -4102));
    form->CreateForm("TTestScreen", FormSender::control("Vessel", -4105));
    // The tabs are Home, Agent and Vessel. With the middle one active, a recolouring that walked
    // the pages and did not return would end elsewhere and be noticed.
    form->cxPgMain->setCurrentIndex(1);

    const QColor moneyGreen("#c0dcc0");
    form->dxBarColorComboChange(moneyGreen);
    EXPECT_EQ(form->palette().color(QPalette::Window), moneyGreen);
    for (int i = 0; i < form->cxPgMain->count(); ++i)
        EXPECT_EQ(form->cxPgMain->widget(i)->palette().color(QPalette::Window), moneyGreen) << "tab " << i;
    EXPECT_EQ(form->cxPgMain->currentIndex(), 1) << "the active tab stays active";

    form->SkinComboChange("WXI");
    // A colour set on the tab itself wins over the application's palette, so the skin's colour can
    // appear here only once the green is gone.
    EXPECT_EQ(form->cxPgMain->widget(0)->palette().color(QPalette::Window), QColor("#f3f3f3"));
    EXPECT_FALSE(form->cxPgMain->widget(0)->autoFillBackground());
    Forms().Unregister("TTestScreen");
}

TEST(SkinFile, ReadsSkinsWithDefaultFirstAndRefusesFaultyFiles)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ZentuSkin.skinres");
    // "Dark" stands before "Default" in the text, so the order checked below is made by the reader
    // and not copied from the file.
    writeFile(path, R"({"format": "ZentuSkin", "version": 1, "skins": [
        {"name": "A", "style": "Fusion", "palettes": [
            {"name": "Dark", "colours": {"Window": "#101010"}},
            {"name": "Default", "colours": {"Window": "#eeeeee"}, "disabled": {"Text": "gray"}}]},
        {"name": "B", "style": "Windows"}]})");
    const SkinFile skins = ReadSkinFile(path);
    EXPECT_EQ(skins.skinNames(), QStringList({"A", "B"}));
    EXPECT_EQ(skins.skin("A")->paletteNames(), QStringList({"Default", "Dark"}));
    EXPECT_EQ(skins.skin("A")->palette("Default")->colours.color(QPalette::Disabled, QPalette::Text), QColor("gray"));
    EXPECT_EQ(skins.skin("B")->paletteNames(), QStringList{"Default"}) << "a skin without palettes has its style's";
    EXPECT_EQ(skins.skin("a"), nullptr) << "names compare exactly";

    // In order: broken JSON, a foreign format, another version, a skin without a style, the
    // reserved name "No Skin", a repeated skin, a repeated palette, an unknown colour role and a
    // colour that does not parse. Past the first, each text has a single fault, so each rule is
    // tested alone.
    const char* faulty[] = {
        "{ not json",
        R"({"format": "Other", "version": 1, "skins": []})",
        R"({"format": "ZentuSkin", "version": 2, "skins": []})",
        R"({"format": "ZentuSkin", "version": 1, "skins": [{"name": "A"}]})",
        R"({"format": "ZentuSkin", "version": 1, "skins": [{"name": "No Skin", "style": "Fusion"}]})",
        R"({"format": "ZentuSkin", "version": 1, "skins": [{"name": "A", "style": "Fusion"}, {"name": "A", "style": "Fusion"}]})",
        R"({"format": "ZentuSkin", "version": 1, "skins": [{"name": "A", "style": "Fusion",
            "palettes": [{"name": "P"}, {"name": "P"}]}]})",
        R"({"format": "ZentuSkin", "version": 1, "skins": [{"name": "A", "style": "Fusion",
            "palettes": [{"name": "P", "colours": {"Wallpaper": "#ffffff"}}]}]})",
        R"({"format": "ZentuSkin", "version": 1, "skins": [{"name": "A", "style": "Fusion",
            "palettes": [{"name": "P", "colours": {"Window": "#ggg"}}]}]})",
    };
    for (const char* text : faulty) {
        SCOPED_TRACE(text);
        writeFile(path, text);
        // EXPECT_THROW would not give access to the message, which has to name the file. An
        // exception of another type escapes and fails the test.
        try {
            ReadSkinFile(path);
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(path));
        }
    }
    // The reader throws for a missing file as well; the main window turns the same situation into
    // the plain look with the skin list hidden.
    EXPECT_THROW(ReadSkinFile(dir.filePath("missing.skinres")), std::runtime_error);
}

} // namespace
