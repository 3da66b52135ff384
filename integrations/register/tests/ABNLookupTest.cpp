// The party master's "Lookup" against the business register's loopback fake, in the program's
// main window on a scratch company: the register's entry taken into the party, the window's
// "&Close", a number the register does not hold, a fault, and GUIDs and addresses refused before
// anything is sent.
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartyScreenExtras.h"
#include "accounts/core/PartySets.h"
#include "app/shared/SystemProcs.h"
#include "integrations/register/ABNLookup.h"
#include "integrations/register/AbrXmlSearch.h"
#include "platform/db/Query.h"
#include "platform/sys/IniFile.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/TagRule.h"
#include "testkit/ProgramSession.h"
#include "testkit/Typing.h"
#include "testkit/RegisterFake.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs before the session exists, so the update is wrapped in a callback that receives the
// database as its argument.
testkit::ProgramOptions companyWithAbnCaption()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) { platform::db::execute(db, "update COMPANY set REG1CAPTION = 'ABN'"); };
    return options;
}

// Starts each test from a new party named HARBOUR PENDING, with a register number, the state VIC
// and no post code. These values differ from the register's entry, so both a taken and a refused
// lookup show up in the party.
class ABNLookupTest : public ::testing::Test
{
protected:
    ABNLookupTest() : session(companyWithAbnCaption()) {}

    void SetUp() override
    {
        // A fatal failure in SetUp makes the framework skip the test body, so the tests can use
        // the screen without checking it again.
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        register_.fillSettings();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 110);
        screen = qobject_cast<TCustomerForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
        ASSERT_TRUE(click(screen->btnNew).isEmpty());
        type("AC_CODE", "h");
        type("AC_NAME", "arbour pending");
        ui::flushEditors(screen);
        party().FieldByName("REGNO1").SetValue(QString("51824753556"));
        party().FieldByName("STATE").SetValue(QString("VIC"));
    }
    void type(const char* field, const QString& text) { testkit::typeText(screen->pnlParty->editor(field), text); }
    // Returns what was shown while the click was handled: the lookup tests get the window's title
    // or the error text, and an empty list means that nothing appeared.
    QStringList click(QPushButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    platform::db::ClientDataSet& party() { return screen->Sets().cdsParty; }
    // Joins the three fields a lookup may change, so that one comparison also catches a partial
    // update. An empty post code leaves the closing slash, as in "HARBOUR PENDING/VIC/".
    QString nameStatePostcode()
    {
        return party().FieldByName("AC_NAME").AsString() + "/" + party().FieldByName("STATE").AsString() + "/" +
               party().FieldByName("POSTAL_CODE").AsString();
    }
    // Answers the lookup window with the function and keeps what it showed.
    void answerLookup(const std::function<void(TABNLookupForm&)>& work)
    {
        // Has to be set up before the click, which does not return until the modal window is
        // closed. The work is captured by value because it runs after this method has returned.
        session.answers().handleModal([this, work](QDialog& dialog) {
            auto* form = qobject_cast<TABNLookupForm*>(&dialog);
            ASSERT_NE(form, nullptr);
            // Copied before the work runs, because the work may edit the boxes: in the first test
            // this list keeps the register's NSW although the box is then changed to ACT.
            shown = {form->windowTitle(),         form->edtOrganisationName->text(), form->edtEntityDescription->text(),
                     form->edtASICNumber->text(), form->edtState->text(),           form->edtStatus->text(),
                     form->edtPostCode->text(),   form->edtEffectiveFrom->text(),   form->memUsageStatement->toPlainText()};
            work(*form);
        });
    }

    // Members are built in this order and destroyed in reverse, so the session is there before the
    // fake and outlives it.
    testkit::ProgramSession session;
    testkit::RegisterFake register_;
    TCustomerForm* screen = nullptr;
    QStringList shown;
};

// Changing the state to ACT proves that the party takes the text of the boxes and not the
// register's answer, which said NSW.
TEST_F(ABNLookupTest, TheRegistersEntryAsEditedInTheWindowFillsTheParty)
{
    answerLookup([](TABNLookupForm& form) {
        form.edtState->setText("ACT");
        form.btnUpdateMaster->click();
    });
    EXPECT_EQ(click(screen->extras->btnLookup), QStringList{"ABN Lookup"}) << "the window and no message";
    EXPECT_EQ(shown, (QStringList{"ABN Lookup", "HARBOUR FREIGHT & CO PTY LTD", "Australian Private Company", "824753556",
                                  "NSW", "Active", "2000", "15/07/2001", testkit::RegisterFake::UsageStatement}));
    EXPECT_EQ(nameStatePostcode(), "HARBOUR FREIGHT & CO PTY LTD/ACT/2000");

    // Fatal on purpose: front() on an empty list would be undefined behaviour.
    ASSERT_EQ(register_.requests().size(), 1u);
    const testkit::HttpRequest& request = register_.requests().front();
    EXPECT_EQ(request.headers.value("soapaction"), "\"http://abr.example.test/ABRXMLSearch/SearchByABNv201205\"");
    // The elements are looked for one by one, so the test does not fix their order or the envelope
    // around them. Finding the GUID in plain form shows that the sealed setting was opened before
    // sending.
    for (const char* element : {"<searchString>51824753556</searchString>", "<includeHistoricalDetails>Y</includeHistoricalDetails>",
                                "<authenticationGuid>0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d</authenticationGuid>"})
        EXPECT_TRUE(request.body.contains(element)) << element;
}

TEST_F(ABNLookupTest, CloseAfterAFoundEntryLeavesThePartyAsItWas)
{
    answerLookup([](TABNLookupForm& form) { form.CloseBtn->click(); });
    EXPECT_EQ(click(screen->extras->btnLookup), QStringList{"ABN Lookup"});
    // Shows that an entry really was found, so the unchanged party below is due to the button and
    // not to an empty answer. Index 1 is the organisation name, after the window title.
    EXPECT_EQ(shown.value(1), "HARBOUR FREIGHT & CO PTY LTD");
    EXPECT_EQ(nameStatePostcode(), "HARBOUR PENDING/VIC/");
}

TEST_F(ABNLookupTest, FailuresSayWhyAndChangeNothing)
{
    // The request count separates the two kinds of failure: 1 means that the register was asked
    // and its answer was refused, 0 that ABRXMLSearchSettings::read stopped the lookup before
    // anything was sent.
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        QString message;
        size_t requests;
    };
    // Each arrange step spoils one thing in an otherwise working setup, so the expected message
    // can only come from that change.
    const Case cases[] = {
        {"a number the register does not hold", [this] { party().FieldByName("REGNO1").SetValue(QString("99999999999")); },
         "The business register holds no entry for 99999999999: Search text is not a valid ABN or ACN", 1},
        {"a fault", [this] { register_.answerFault("Server was unable to process request."); },
         "The business register refused: Server was unable to process request.", 1},
        {"a GUID of another form", [this] { register_.fillSettings("0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d"); },
         "The business register's GUID of this installation is not valid; store it again.", 0},
        {"a GUID stored in the clear",
         [] {
             // The GUID is well formed, so the missing seal alone is what gets it refused.
             sys::IniFile(InstallationIniFile()).writeString("BusinessRegister", "Guid", testkit::RegisterFake::Guid);
         },
         "The business register's GUID of this installation is not valid; store it again.", 0},
        {"an address that is not https",
         [] {
             // The host is neither localhost nor a loopback address, so plain http is not accepted
             // for it.
             sys::IniFile(InstallationIniFile()).writeString("BusinessRegister", "Address", "http://register.example.test/search");
         },
         "The business register's address must be an https address.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes what the previous case left in the settings, the fake and the party; the new
        // case's change has to come after this.
        register_.fillSettings();
        register_.answerFault({});
        party().FieldByName("REGNO1").SetValue(QString("51824753556"));
        // Requests add up over the cases, so the difference from this count is compared and not
        // the total.
        const size_t before = register_.requests().size();
        c.arrange();
        // The list holds the message alone, without "ABN Lookup": the window is not opened after a
        // failure.
        EXPECT_EQ(click(screen->extras->btnLookup), QStringList{c.message});
        EXPECT_EQ(register_.requests().size() - before, c.requests);
        EXPECT_EQ(nameStatePostcode(), "HARBOUR PENDING/VIC/");
    }
    EXPECT_EQ(session.answers().unusedAnswers(), 0);
}

TEST(ABRGuidTest, OnlyAGuidIsStoredAndItIsStoredSealed)
{
    testkit::ProgramSession session;  // the installation's key
    ASSERT_TRUE(session.signedIn());
    sys::IniFile ini(InstallationIniFile());
    // In turn: empty, one digit short, in braces, a last character that is not hexadecimal, and no
    // hyphens.
    for (const char* bad : {"", "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5", "{0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5d}",
                            "0a1b2c3d-4e5f-6a7b-8c9d-0e1f2a3b4c5g", "0a1b2c3d4e5f6a7b8c9d0e1f2a3b4c5d"}) {
        EXPECT_THROW(StoreABRGuid(ini, bad), std::invalid_argument) << bad;
        // Guards the order inside StoreABRGuid: a write before the check would leave a value here
        // despite the exception.
        EXPECT_TRUE(ini.readString("BusinessRegister", "Guid").isEmpty()) << bad;
    }
    // Upper case on purpose: the last expectation shows that the GUID comes back as it was given,
    // not lowered.
    StoreABRGuid(ini, "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
    const QString stored = ini.readString("BusinessRegister", "Guid");
    EXPECT_FALSE(stored.contains("0A1B2C3D"));
    // read refuses a missing address before it looks at the GUID, so one is needed here although
    // nothing is sent.
    ini.writeString("BusinessRegister", "Address", "https://register.example.test/search");
    EXPECT_EQ(ABRXMLSearchSettings::read(ini).authenticationGuid, "0A1B2C3D-4E5F-6A7B-8C9D-0E1F2A3B4C5D");
}

} // namespace
