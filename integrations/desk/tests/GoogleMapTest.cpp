// The party master's "Location Map" in the program's main window: the map service's place page of
// the party's address in a tab of its own, the address percent-encoded into one place, the tab
// reused for the same party, and no tab without an address or without a map service.
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartyScreenExtras.h"
#include "accounts/core/PartySets.h"
#include "app/MainForm.h"
#include "app/shared/SystemProcs.h"
#include "integrations/desk/GoogleMap.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"
#include "testkit/Typing.h"
#include "testkit/UpdateServerFake.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTabWidget>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

// Both tests work on form 110 of the AC package in a signed-in session, against a fake map service
// that records the paths it is asked for. The fake lets a test check the page request itself as
// well as the address the browser tab holds.
class GoogleMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        // The map settings are filled before the party screen opens, so both tests start from an
        // installation with a map service. The second test blanks the address again later.
        map.fillSettings();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 110);
        // The cast gives null when the form did not open or another screen came up. The assertion
        // after it then fails in SetUp, and the test body does not run on a null screen.
        screen = qobject_cast<TCustomerForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
    }
    // A new party saved through the screen with these address lines.
    void saveParty(const QString& firstLetter, const QString& rest, const QString& address2, const QString& city)
    {
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        // The code field gets just the first letter and the name field the rest: "d" and "une
        // traders" come out as DUNE TRADERS in the caption the first test expects.
        type("AC_CODE", firstLetter);
        type("AC_NAME", rest);
        // Typed text is flushed out of the editors first, because the two address fields are then
        // written straight into the dataset, bypassing the screen's editors.
        ui::flushEditors(screen);
        screen->Sets().cdsParty.FieldByName("ADDRESS2").SetValue(address2);
        screen->Sets().cdsParty.FieldByName("CITY").SetValue(city);
        ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    }
    void type(const char* field, const QString& text) { testkit::typeText(screen->pnlParty->editor(field), text); }
    // Returns the messages shown while the click was handled, so an empty list means the action
    // ran without any.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    int tabs() const { return session.main().cxPgMain->count(); }
    bool mapAsked(const QByteArray& path) const
    {
        // The web view loads its page asynchronously, so the event loop has to run while waiting.
        // The wait ends as soon as the path is recorded, or after 15 seconds.
        QElapsedTimer waited;
        waited.start();
        while (std::find(map.paths().begin(), map.paths().end(), path) == map.paths().end() && waited.elapsed() < 15000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Searched once more because the loop also ends on the timeout.
        return std::find(map.paths().begin(), map.paths().end(), path) != map.paths().end();
    }

    testkit::ProgramSession session;
    testkit::MapServiceFake map;
    TCustomerForm* screen = nullptr;
};

TEST_F(GoogleMapTest, TheAddressIsAskedAsOneEncodedPlaceInATabOfItsOwn)
{
    saveParty("d", "une traders", "Quay Road & Sons #4", QString::fromUtf8("Düsseldorf"));
    // Counted after the party is saved, so the difference of one can come only from the map.
    const int before = tabs();
    EXPECT_TRUE(click(screen->extras->btnLocationMap).isEmpty()) << session.messages().join('|').toStdString();
    auto* form = qobject_cast<TGoogleMapForm*>(session.main().CurrentPage()->findChild<TGoogleMapForm*>());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(tabs(), before + 1);
    const QString caption = QString::fromUtf8("Company: DUNE TRADERS Address: Quay Road & Sons #4, Düsseldorf");
    // The tab shows the "&" as a letter, as every tab caption does.
    EXPECT_EQ(session.main().cxPgMain->tabText(session.main().cxPgMain->currentIndex()),
              QString(caption).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The space becomes %20, "&" %26, "#" %23, the comma %2C and "ü" its two UTF-8 bytes %C3%BC.
    // An unescaped "#" would begin the URL's fragment and cut the address off after "Sons".
    const QByteArray place = "/maps/place/Quay%20Road%20%26%20Sons%20%234%2C%20D%C3%BCsseldorf";
    EXPECT_EQ(form->WebBrowser1->url().toString(QUrl::FullyEncoded).toUtf8(), map.address().toString().toUtf8() + place);
    EXPECT_TRUE(mapAsked(place)) << "the page the map service was asked for";

    // A second click for the same party must leave the count at before + 1, not raise it to before
    // + 2.
    EXPECT_TRUE(click(screen->extras->btnLocationMap).isEmpty());
    EXPECT_EQ(tabs(), before + 1) << "the same party's tab comes forward";
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

TEST_F(GoogleMapTest, NoTabWithoutAnAddressOrWithoutAMapService)
{
    // Both address fields are saved empty, so the click has nothing to look up. It opens no tab
    // and shows no message either.
    saveParty("n", "owhere ltd", "", "");
    const int before = tabs();
    EXPECT_TRUE(click(screen->extras->btnLocationMap).isEmpty());
    EXPECT_EQ(tabs(), before);
    // Called directly, past the button, to show that an address of spaces counts as no address.
    OpenGoogleMapTab("NOWHERE LTD", "  ", nullptr);
    EXPECT_EQ(tabs(), before);

    // A city alone is enough of an address. With "Dubai" saved, the map service's missing setting
    // is the one reason left for opening no tab, and this time the user is told so.
    screen->Sets().cdsParty.Edit();
    screen->Sets().cdsParty.FieldByName("CITY").SetValue(QString("Dubai"));
    ASSERT_TRUE(click(screen->btnSave).isEmpty()) << session.messages().join('|').toStdString();
    sys::IniFile(InstallationIniFile()).writeString("WebMap", "Address", "");
    EXPECT_EQ(click(screen->extras->btnLocationMap), QStringList{"The web map's address is not set in this installation."});
    EXPECT_EQ(tabs(), before);
}

} // namespace
