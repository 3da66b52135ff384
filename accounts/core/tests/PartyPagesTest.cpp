// The customer screen's pages and its modal pick: the first page comes back on save and on
// undo, and the pick gives the code of the party chosen or saved in it.
#include "CustomerScreenFixture.h"
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartySets.h"
#include "platform/ui/FieldPanel.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using PartyPagesTest = CustomerScreenFixture;

// Each half leaves another page open before the click, page 2 before the save and page 1 before
// the undo, so index 0 afterwards can only come from the screen turning back.
TEST_F(PartyPagesTest, TheFirstPageComesBackOnSaveAndOnUndo)
{
    QTabWidget* pages = screen->pgParty;
    ASSERT_EQ(pages->count(), 3);
    EXPECT_EQ(pages->tabText(0), "Address");
    EXPECT_EQ(pages->tabText(1), "Alternate Address");
    EXPECT_EQ(pages->tabText(2), "Other Details");
    EXPECT_EQ(pages->currentIndex(), 0) << "the screen opens on the address";
    EXPECT_NE(screen->pnlAddress->editor("COUNTRY"), nullptr);
    EXPECT_NE(screen->pnlRemarks->editor("AC_NAME11"), nullptr);
    EXPECT_EQ(screen->findChild<QLabel*>("lblCR_PERIODUnit")->text(), "days");

    // The name is typed in small letters and expected in capitals in the table, since the screen
    // starts with upper case on.
    const QString code = typeNewParty("pages trading");
    pages->setCurrentIndex(2);
    const QStringList shown = click(screen->btnSave);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    EXPECT_EQ(value("select AC_NAME from PARTYMAS where AC_CODE = ?", {code}).toString(), "PAGES TRADING");
    EXPECT_EQ(pages->currentIndex(), 0) << "after save";

    EXPECT_TRUE(click(screen->btnEdit).isEmpty());
    pages->setCurrentIndex(1);
    EXPECT_TRUE(click(screen->btnUndo).isEmpty());
    EXPECT_EQ(pages->currentIndex(), 0) << "after undo";
}

// The cases run in order on one screen. The first two share the party saved here, and the last
// adds its own, which the query after the loop looks for.
TEST_F(PartyPagesTest, ThePickGivesThePartyChosenOrSavedAndNothingWhenCancelled)
{
    const QString existing = typeNewParty("existing party");
    ASSERT_TRUE(click(screen->btnSave).isEmpty());

    struct Case {
        const char* what;
        std::function<QString(TPartyMasterForm&, QDialogButtonBox&)> work;  // the code expected back
    };
    const Case cases[] = {
        {"OK on a listed party",
         [&](TPartyMasterForm& pick, QDialogButtonBox& buttons) {
             EXPECT_TRUE(pick.Sets().cdsParty.Locate("AC_CODE", existing));
             buttons.button(QDialogButtonBox::Ok)->click();
             return existing;
         }},
        {"Cancel",
         [&](TPartyMasterForm& pick, QDialogButtonBox& buttons) {
             EXPECT_TRUE(pick.Sets().cdsParty.Locate("AC_CODE", existing));
             buttons.button(QDialogButtonBox::Cancel)->click();
             // An empty code stands for a cancelled pick. Enter must then empty the caller's
             // string and return false.
             return QString();
         }},
        {"a new party saved in the pick",
         [&](TPartyMasterForm& pick, QDialogButtonBox&) {
             EXPECT_TRUE(click(pick.btnNew).isEmpty());
             auto* code = pick.pnlParty->editorAs<QLineEdit>("AC_CODE");
             code->setFocus();
             typeInto(code, "p");
             // The "p" typed into the code field is also the first letter of the name: "p" and
             // "icked party" together are stored as PICKED PARTY.
             typeInto(pick.pnlParty->editor("AC_NAME"), "icked party");
             EXPECT_TRUE(click(pick.btnSave).isEmpty());
             return pick.Sets().cdsParty.FieldByName("AC_CODE").AsString().trimmed();
         }},
    };
    for (const Case& c : cases) {
        // If the handler never runs or stops at a failed assertion, this text stays and the
        // comparison with the code fails.
        QString expected = QStringLiteral("unset");
        bool closeHidden = false;
        // The answer is set up before Enter, because Enter runs the dialog modally and returns
        // only once it is closed.
        session.answers().handleModal([&](QDialog& dialog) {
            auto* pick = dialog.findChild<TPartyMasterForm*>();
            auto* buttons = dialog.findChild<QDialogButtonBox*>();
            ASSERT_NE(pick, nullptr);
            ASSERT_NE(buttons, nullptr);
            // Noted while the dialog is still open and checked after Enter has returned.
            closeHidden = pick->CloseBtn->isHidden();
            expected = c.work(*pick, *buttons);
            EXPECT_FALSE(dialog.isVisible()) << "the pick closed itself";
        });
        // Starting from a text that is no case's answer shows that Enter sets the code itself,
        // also on Cancel.
        QString code = QStringLiteral("stale");
        const bool picked = TPartyMasterForm::Enter("D", code, screen);
        EXPECT_TRUE(closeHidden) << c.what;
        EXPECT_EQ(code, expected) << c.what;
        EXPECT_EQ(picked, !expected.isEmpty()) << c.what;
    }
    EXPECT_EQ(value("select AC_NAME from PARTYMAS where AC_NAME = 'PICKED PARTY'").toString(), "PICKED PARTY");
}

} // namespace
