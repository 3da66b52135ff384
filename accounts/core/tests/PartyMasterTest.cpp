// The customer screen in the program's main window on a scratch company: it opens on the debtor
// sub-group of the defaults, an alphabetic code comes from the letter typed, a name already used
// is refused, a save never joins another open save, and a deleted party leaves no account,
// party or balance rows.
#include "CustomerScreenFixture.h"
#include "accounts/core/PartyMaster.h"
#include "accounts/core/PartySets.h"
#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/LedgerCheck.h"
#include "testkit/ProgramSession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

// These options add a second debtor sub-group, 1299, with one party, so that the customer screen
// has another group to switch to. PartyMasterTest passes them to its fixture, and the tests then
// enter parties with clicks and keys, read the current row through parties() and check accounts
// and parties with SQL. A party is stored in both ACMASTER and PARTYMAS, which is why saves,
// refusals and deletes are checked in more than one table. The supplier test at the end runs its
// own session without these rows.
testkit::ProgramOptions withOverseasDebtors()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        // The rows go from parent to child: the sub-group, then the account in it, then the party
        // with the account's code.
        platform::db::execute(db, "insert into ACLEVEL3 (L3_CODE, L3_NAME, PARENT_CODE, SUBGROUP_TYPE, ALPHA_CODES) "
                                  "values ('1299', 'OVERSEAS DEBTORS', '12', 'R', 'N')");
        platform::db::execute(db, "insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, ACTIVEACC) "
                                  "values ('12990001', 'NILE SHIPPING', '1299', 'Y', 1)");
        platform::db::execute(db, "insert into PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE) "
                                  "values ('12990001', 'NILE SHIPPING', '1299')");
    };
    return options;
}

class PartyMasterTest : public CustomerScreenFixture
{
protected:
    // The options have to go in through the base's constructor, which runs before anything of this
    // class.
    PartyMasterTest() : CustomerScreenFixture(withOverseasDebtors()) {}
};

TEST_F(PartyMasterTest, OpensOnTheDebtorGroupOfTheDefaultsAndListsOnlyItsParties)
{
    EXPECT_EQ(screen->windowTitle(), "Customer");
    EXPECT_EQ(screen->cmbGroup->currentData().toString(), "1201");
    // Counted in the table instead of written as a number, so the test does not depend on how many
    // debtors the scratch company has.
    const int debtors = value("select count(*) from PARTYMAS where PARENT_CODE = '1201'").toInt();
    EXPECT_EQ(parties().RecordCount(), debtors);
    // The group is found by its code, not by its place in the list. Choosing it loads the party
    // set again, now with the one party of 1299.
    screen->cmbGroup->setCurrentIndex(screen->cmbGroup->findData("1299"));
    ASSERT_EQ(parties().RecordCount(), 1);
    EXPECT_EQ(parties().FieldByName("AC_NAME").AsString(), "NILE SHIPPING");
}

TEST_F(PartyMasterTest, ALetterTypedGivesTheAlphabeticCodeAndTheSaveWritesAccountAndParty)
{
    // Typed in small letters on purpose: the name has to arrive in capitals.
    typeNewParty("mohan trading");
    const QString code = parties().FieldByName("AC_CODE").AsString();
    ASSERT_EQ(code.size(), 8);
    // The eight places are the sub-group 1201, the letter M from the name, and three more that the
    // test leaves open.
    EXPECT_EQ(code.mid(4, 1), "M") << code.toStdString();
    EXPECT_EQ(code.left(4), "1201");
    EXPECT_EQ(editor("AC_NAME")->text(), "MOHAN TRADING");
    const QStringList shown = click(screen->btnSave);
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    // The join yields a row only if account and party were both written. The LA at the end is
    // LOCAL_OVERSEAS L followed by CRESTRICT A.
    EXPECT_EQ(value("select M.AC_NAME || '/' || P.PARENT_CODE || '/' || P.LOCAL_OVERSEAS || P.CRESTRICT from ACMASTER M "
                    "join PARTYMAS P on P.AC_CODE = M.AC_CODE where M.AC_CODE = ?", {code}).toString(),
              "MOHAN TRADING/1201/LA");

    // Has to be in place before btnFind is clicked, as the modal window holds the click until OK
    // is pressed.
    session.answers().handleModal([](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        window.cxgrdSearch->setFindText("mohan");
        ASSERT_EQ(window.cxgrdSearch->shownRowCount(), 1);
        window.btnOk->click();
    });
    // Moves the set to its first row, so that the match below comes from the search and not from
    // where the save left it.
    parties().First();
    click(screen->btnFind);
    EXPECT_EQ(parties().FieldByName("AC_CODE").AsString(), code);

    // Another non-letter first key is refused.
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    editor("AC_CODE")->setFocus();
    const QStringList refused = session.runAsUserAction([this] { typeInto(editor("AC_CODE"), "7"); });
    EXPECT_EQ(refused, QStringList{"The first letter should be an alphabet !!"});
    // The refused key leaves no trace in the code, and the entry is then undone so that it does
    // not stay open.
    EXPECT_TRUE(parties().FieldByName("AC_CODE").AsString().isEmpty());
    click(screen->btnUndo);
}

TEST_F(PartyMasterTest, ANameTypedFirstMakesTheCodeAndALetterInTheCodeKeepsTheName)
{
    EXPECT_TRUE(click(screen->btnNew).isEmpty());
    EXPECT_EQ(editor("AC_CODE")->placeholderText(), "First letter of the name");
    struct Step
    {
        const char* box;
        const char* typed;
        const char* letter;  // fifth place of the code afterwards
    };
    // The steps run on one and the same entry and build on each other. The name gives G; then m
    // and t typed into the code replace that letter with M and T, while the name stays GULF STAR.
    const Step steps[] = {{"AC_NAME", "gulf star", "G"}, {"AC_CODE", "m", "M"}, {"AC_CODE", "t", "T"}};
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.box) + " " + step.typed);
        editor(step.box)->setFocus();
        EXPECT_TRUE(session.runAsUserAction([&] { typeInto(editor(step.box), step.typed); }).isEmpty());
        // What was typed may still be in the editor alone; this passes it on to the set before the
        // fields are read.
        ui::flushEditors(screen);
        const QString code = parties().FieldByName("AC_CODE").AsString();
        // Sub-group and letter are compared as one text, such as 1201/G. The last places of the
        // code are not tested.
        EXPECT_EQ(code.left(4) + "/" + code.mid(4, 1), QString("1201/") + step.letter);
        EXPECT_EQ(parties().FieldByName("AC_NAME").AsString(), "GULF STAR") << "the name typed stays";
    }
    const QStringList saved = click(screen->btnSave);
    EXPECT_TRUE(saved.isEmpty()) << saved.join('|').toStdString();
    EXPECT_EQ(value("select AC_NAME from ACMASTER where AC_CODE = ?", {parties().FieldByName("AC_CODE").AsString()})
                  .toString(),
              "GULF STAR");
}

TEST_F(PartyMasterTest, ANameAlreadyUsedIsRefusedAndNothingIsWritten)
{
    // Takes a name from outside 1201, so the refusal must look at accounts beyond the screen's own
    // list. Capitals and blanks alone are allowed, so that the name typed in small letters turns
    // back into exactly this one, and the sorting makes the choice the same each time.
    const QString used = value("select first 1 AC_NAME from ACMASTER where PARENT_CODE <> '1201' "
                               "and AC_NAME similar to '[A-Z ]+' order by AC_CODE").toString().trimmed();
    ASSERT_FALSE(used.isEmpty());
    const int accounts = value("select count(*) from ACMASTER").toInt();
    typeNewParty(used.toLower());
    EXPECT_EQ(click(screen->btnSave), QStringList{"Account with same name already exists!"});
    // The same number of accounts as before, and no party of that name: neither half of the new
    // entry was written.
    EXPECT_EQ(value("select count(*) from ACMASTER").toInt(), accounts);
    EXPECT_EQ(value("select count(*) from PARTYMAS where AC_NAME = ?", {used}).toInt(), 0);
}

TEST_F(PartyMasterTest, ASaveWhileAnotherIsOpenIsRefusedAndKeepsTheEntry)
{
    typeNewParty("quick cargo");
    QStringList shown;
    {
        // Stands for another save under way on the connection of the accounts. It ends at the
        // closing brace, so the second click finds the connection free.
        platform::db::Transaction other(AccountsConnection());
        shown = click(screen->btnSave);
    }
    // One message must be shown; its wording is left open.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(value("select count(*) from PARTYMAS where AC_NAME = 'QUICK CARGO'").toInt(), 0);
    EXPECT_EQ(editor("AC_NAME")->text(), "QUICK CARGO") << "the entry stays";
    EXPECT_TRUE(click(screen->btnSave).isEmpty()) << "and is saved once the other save has ended";
    EXPECT_EQ(value("select count(*) from PARTYMAS where AC_NAME = 'QUICK CARGO'").toInt(), 1);
}

TEST_F(PartyMasterTest, DeletingAnUnusedPartyClearsItsAccountPartyAndBalanceRows)
{
    typeNewParty("zeta freight");
    ASSERT_TRUE(click(screen->btnSave).isEmpty());
    // Read before the delete, since afterwards the set no longer stands on this party.
    const QString code = parties().FieldByName("AC_CODE").AsString();
    // The Yes has to be waiting before the click, because the question comes up while the click is
    // still running.
    session.answers().answer(ui::MsgButton::Yes);
    EXPECT_EQ(click(screen->btnDelete), QStringList{"Are you sure you want to delete this account?"});
    // The code is looked for in each table by itself, so a leftover row is reported with the name
    // of its table.
    for (const char* table : {"ACMASTER", "PARTYMAS", "ACBALANCE"})
        EXPECT_EQ(value(QStringLiteral("select count(*) from %1 where AC_CODE = ?").arg(QLatin1String(table)), {code}).toInt(), 0)
            << table;
    // The set has lost the row too, without being opened again by the test.
    EXPECT_FALSE(parties().Locate("AC_CODE", code));
    EXPECT_TRUE(testkit::ledgerIsConsistent(session.database()));
}

} // namespace

namespace {

// Opens form 111 in a session of its own and expects the supplier screen on sub-group 2101,
// holding as many parties as the table has for that group.
TEST(SupplierScreen, OpensOnTheCreditorGroupOfTheDefaults)
{
    testkit::ProgramSession session;
    ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
    const testkit::ProgramSession::Opened opened = session.openForm("AC", 111);
    EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    auto* screen = qobject_cast<TSupplierForm*>(opened.screen);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->cmbGroup->currentData().toString(), "2101");
    EXPECT_EQ(screen->Sets().cdsParty.RecordCount(),
              platform::db::selectValue(session.database(), "select count(*) from PARTYMAS where PARENT_CODE = '2101'")
                  .toInt());
    // The panel gives null for a field it has no editor for.
    EXPECT_EQ(screen->pnlParty->editor("SALESMAN_CODE"), nullptr) << "a supplier has no salesman";
}

} // namespace
