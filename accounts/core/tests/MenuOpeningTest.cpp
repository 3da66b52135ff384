// The accounts menu opens the accounting masters in tabs of the main window by form number.
#include "AccountsFixture.h"
#include "accounts/core/AccountsCoreScreens.h"
#include "accounts/core/Country.h"
#include "accounts/core/Tags.h"
#include "accounts/core/Terms.h"
#include "app/shared/DataModules.h"
#include "app/shared/DispatchServices.h"
#include "app/shared/FormRegistry.h"
#include "app/MainForm.h"
#include "app/QuorixMenus.h"
#include "app/shared/Session.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTabWidget>

namespace {

class MenuOpeningTest : public AccountsFixture
{
protected:
    // Copied while the fixture is being built, so before SetUp changes anything.
    DispatchServices saved = dispatchServices();

    void SetUp() override
    {
        AccountsFixture::SetUp();
        // A reference to the global services, not a copy: the assignments below take effect for
        // the whole program until TearDown.
        DispatchServices& s = dispatchServices();
        s.loadGroupForPackage = [](const QString&) {};
        s.setFormAccessFlags = [](int, const QString&) {};
        // Every form may be viewed, so a tab that fails to open cannot be a matter of rights.
        s.canViewForm = [](int, const QString&) { return true; };
        gvLcModule = true;
        RegisterAccountsCoreScreens(Forms());
    }
    void TearDown() override
    {
        dispatchServices() = saved;
        AccountsFixture::TearDown();
    }
};

TEST_F(MenuOpeningTest, MastersOpenInTabsByFormNumber)
{
    EXPECT_EQ(&dmAccounts(), module.get()) << "the module of the run is not made twice";
    TMainForm main;
    struct Case { int tag; const char* caption; const char* screenClass; };
    const Case cases[] = {{-1116, "Country", "TCountryForm"}, {-1115, "Terms", "TTermsForm"}, {-1119, "Tags", "TTagsForm"}};
    for (const Case& c : cases) {
        answers.clear();
        OnMenuItemClick(main, FormSender::control(QLatin1String(c.caption), c.tag));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        const int index = main.cxPgMain->currentIndex();
        // Tab 0 is there before the first click, so an opened screen has a higher index; with
        // three screens the count ends at 4.
        ASSERT_GT(index, 0) << c.caption;
        EXPECT_EQ(main.cxPgMain->tabText(index), QLatin1String(c.caption));
        QWidget* screen = main.page(index)->screen;
        ASSERT_NE(screen, nullptr);
        EXPECT_STREQ(screen->metaObject()->className(), c.screenClass);
        EXPECT_EQ(screen->windowTitle(), QLatin1String(c.caption));
    }
    EXPECT_EQ(main.cxPgMain->count(), 4);

    // Country was opened first and therefore has tab 1.
    auto* country = qobject_cast<TCountryForm*>(main.page(1)->screen);
    ASSERT_NE(country, nullptr);
    EXPECT_TRUE(module->cdsCountry.Active());
    EXPECT_EQ(module->cdsCountry.RecordCount(), 244);
    country->CloseBtn->click();
    // The closed screen is destroyed here and not at some later turn of the event loop; the checks
    // on its set come after that.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(module->cdsCountry.Active()) << "closing the screen closes its set";
    EXPECT_TRUE(module->cdsTerms.Active()) << "the other screens keep theirs";
}

TEST(AccountsModuleOfTheRun, IsMadeByStartUpInItsPlace)
{
    DataModuleList modules;
    RegisterAccountsCoreDataModules(modules);
    const std::vector<DataModuleFactory> made = modules.Sorted();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].name, "dmAccounts");
    EXPECT_EQ(made[0].order, 3) << "after the main window and the sign-in window";
    EXPECT_EQ(made[0].progress, 15);
    // Registering makes nothing yet: asking for the module before its factory has run throws.
    EXPECT_THROW(dmAccounts(), std::logic_error);
    {
        // The block limits the module's life. Once the pointer goes at the closing brace,
        // dmAccounts() throws again.
        const std::unique_ptr<QObject> module = made[0].create();
        EXPECT_EQ(&dmAccounts(), module.get());
    }
    EXPECT_THROW(dmAccounts(), std::logic_error);
}

} // namespace
