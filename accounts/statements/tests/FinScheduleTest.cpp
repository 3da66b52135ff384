// The financial schedule screen in the program on the TST company: verification of the schedules
// a company comes with, lines picked twice, deletes that wait for Save and come back with Undo,
// moving lines, schedules built from the chart, new keys, and a save another user's lock refuses.
#include "accounts/statements/FinSchedule.h"
#include "accounts/statements/FinScheduleAcct.h"
#include "accounts/statements/dmFinSchedule.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/ui/FieldPanel.h"
#include "testkit/ProgramSession.h"
#include "testkit/TestCredentials.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

using platform::db::ClientDataSet;

namespace {

// Clicks the schedule screen's buttons in a signed-in program session and compares the outcome in
// three places: the screen's datasets, its tree and the database tables. Tests share the screen's
// data module, so a helper works on whichever schedule, group and sub group are current. That
// gives the usual order: open a schedule, click Edit, go to a group, then to a sub group, then
// change lines. Edits stay in the datasets until Save, which is why the tests query the tables
// separately from what the screen shows.
class FinScheduleTest : public ::testing::Test
{
protected:
    // Signs in and opens the screen by its form number. The ASSERT lines stop the test before its
    // body runs, so no test works with a null screen.
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join("\n").toStdString();
        const testkit::ProgramSession::Opened opened = session.openForm("AC", 413);
        screen = qobject_cast<TFinScheduleForm*>(opened.screen);
        ASSERT_NE(screen, nullptr) << opened.messages.join('|').toStdString();
        EXPECT_TRUE(opened.messages.isEmpty()) << opened.messages.join('|').toStdString();
    }

    TdmFinSchedule& dm() const { return screen->dm(); }
    int count(const QString& sql, const QVariantList& params = {})
    {
        // A result that can't be read as a number becomes 0, so a failed lookup of a column's
        // value looks the same as a count of none.
        return platform::db::selectValue(session.database(), sql, params).toInt();
    }
    QStringList click(QPushButton* button)
    {
        // Clicking a disabled button does nothing in Qt, so the state is checked first; otherwise
        // a test could pass on an action that never ran.
        EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
        return session.runAsUserAction([button] { button->click(); });
    }
    // Clicks and expects exactly these dialogs (none unless given).
    void clickQuietly(QPushButton* button, const QStringList& dialogs = {})
    {
        // The whole list is compared, so an extra dialog, a missing one or a different order
        // fails, with the button's caption in the message.
        EXPECT_EQ(click(button), dialogs) << button->text().toStdString();
    }
    // A failed ASSERT in this helper and the next two ends the helper, not the test: the failure
    // is recorded and the test body carries on.
    void openSchedule(int key) { ASSERT_TRUE(dm().cdsFinSch.Locate("FINSCHKEY", key)); }
    void toGroup(const QString& name) { ASSERT_TRUE(dm().cdsFinSchGroup.Locate("GROUPNAME", name)); }
    void toSubGroup(const QString& name) { ASSERT_TRUE(dm().cdsFinSchSubGroup.Locate("SUBGROUPNAME", name)); }
    // The codes of the current sub group's lines, in their order.
    QStringList lineCodes() const
    {
        // Rows are read by index instead of stepping through the dataset. The move test checks the
        // current record after calling this, so it has to leave the current line where it is.
        ClientDataSet& lines = dm().cdsFinSchAcct;
        QStringList codes;
        for (int row = 0; row < lines.ViewCount(); ++row)
            codes << lines.ValueAt(row, lines.FieldByName("PARENT_CODE")).toString();
        return codes;
    }
    int treeNodes() const
    {
        // Counts the nodes at all levels by recursion, without the invisible root: a group with
        // one sub group holding one line gives 3. The lambda is held in a std::function so that it
        // can call itself by name.
        int nodes = 0;
        const std::function<void(const QModelIndex&)> walk = [&](const QModelIndex& parent) {
            const QAbstractItemModel* model = screen->tvSchedule->model();
            for (int row = 0; row < model->rowCount(parent); ++row) {
                ++nodes;
                walk(model->index(row, 0, parent));
            }
        };
        // An empty index stands for the root in Qt's models, so the walk starts at the top-level
        // nodes.
        walk({});
        return nodes;
    }
    // One button both opens and closes the result: the first click shows the text and turns the
    // caption to "Done", the second restores the screen. The text is taken between the two clicks,
    // and the screen is left ready for the next step.
    QString verification()
    {
        clickQuietly(screen->btnVerify);
        // isVisibleTo asks whether the memo would show if the screen did, so the check doesn't
        // depend on the main window being on display.
        EXPECT_TRUE(screen->mmoVerify->isVisibleTo(screen));
        EXPECT_EQ(screen->btnVerify->text(), "Done");
        const QString text = screen->mmoVerify->toPlainText();
        click(screen->btnVerify);
        EXPECT_FALSE(screen->mmoVerify->isVisibleTo(screen));
        EXPECT_EQ(screen->btnVerify->text(), "Verify Schedule");
        return text;
    }
    // Lines left without their sub group or sub groups without their group.
    int orphans()
    {
        // A line points to its sub group by schedule, SLNO and SUBSLNO, a sub group to its group
        // by schedule and SLNO. Both counts run over all schedules. If a group went but its sub
        // groups and lines stayed, the second count would find the sub groups though the lines
        // still have their parent.
        return count("SELECT COUNT(*) FROM FINSCHACCT A WHERE NOT EXISTS (SELECT 1 FROM FINSCHSUBGROUP S "
                     "WHERE S.FINSCHKEY = A.FINSCHKEY AND S.SLNO = A.SLNO AND S.SUBSLNO = A.SUBSLNO)") +
               count("SELECT COUNT(*) FROM FINSCHSUBGROUP S WHERE NOT EXISTS (SELECT 1 FROM FINSCHGROUP G "
                     "WHERE G.FINSCHKEY = S.FINSCHKEY AND G.SLNO = S.SLNO)");
    }
    void addLinesInDialog(const QStringList& codes)
    {
        const QString caption = dm().cdsFinSchSubGroup.FieldByName("SUBGROUPNAME").AsString();
        // The handler is set before the click because the dialog is modal: the click doesn't
        // return until the dialog closes. The handler therefore runs inside clickQuietly, while
        // the captured codes are still alive.
        session.answers().handleModal([&](QDialog& dialog) {
            auto& accounts = static_cast<TFinScheduleAcctForm&>(dialog);
            for (const QString& code : codes) {
                // Add takes the account the lookup stands on, so the lookup is moved to the code
                // first. Passing a code twice picks the same account twice.
                EXPECT_TRUE(dm().cdsAclevel3Lkp.Locate("L3_CODE", code)) << code.toStdString();
                accounts.btnAddClick();
            }
            dialog.accept();
        });
        // The dialog is expected under the sub group's name, so a new sub group must be named
        // before lines are added to it.
        clickQuietly(screen->btnAccounts, {caption});
    }

    testkit::ProgramSession session;
    TFinScheduleForm* screen = nullptr;
};

// Schedule 5 is the balance sheet and 6 the profit and loss schedule. Verifying 5 must report four
// chart groups and no others, while 6 has no errors; the same screen also changes a caption and
// hides a field between the two types.
TEST_F(FinScheduleTest, TheCompanysSchedulesLeaveOutExactlyTheFourGroupsOffTheBalanceSheet)
{
    openSchedule(5);
    EXPECT_GT(treeNodes(), 20);
    const QStringList lines = verification().split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.front(), "Following error(s) found:-");
    QStringList codes;
    // Matches lines such as "1. Name (1206) not selected": a running number, a name starting with
    // a capital, then a four-digit code in brackets.
    const QRegularExpression line(R"(^(\d+)\. [A-Z][^(]*\((\d{4})\) not selected$)");
    for (int i = 1; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = line.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(match.captured(1).toInt(), i);
        codes << match.captured(2);
    }
    EXPECT_EQ(codes, QStringList({"1206", "1207", "2104", "2105"}));
    // The ampersand is doubled because a single one marks a shortcut key in a Qt caption.
    EXPECT_EQ(screen->pnlSubGroup->editorAs<QCheckBox>("PLGROUP")->text(), "P && L Group");
    EXPECT_FALSE(screen->pnlSchedule->editor("FINSCHDETAULT")->isHidden());
    openSchedule(6);
    EXPECT_EQ(verification(), "No errors found");
    EXPECT_EQ(screen->pnlSubGroup->editorAs<QCheckBox>("PLGROUP")->text(), "Direct Income/Expense");
    EXPECT_TRUE(screen->pnlSchedule->editor("FINSCHDETAULT")->isHidden()) << "shown for balance sheets only";
}

// Group 4101 already has a line in another sub group of schedule 6. Picking it twice here must add
// one line, which makes two rows in the table rather than three, and verification then reports it
// as selected 2 times.
TEST_F(FinScheduleTest, AGroupPickedTwiceInOneSubGroupIsOneLineAndInTwoSubGroupsIsReportedTwice)
{
    openSchedule(6);
    click(screen->btnEdit);
    toGroup("Income");
    toSubGroup("Other Income");
    addLinesInDialog({"4101", "4101"});
    EXPECT_EQ(lineCodes(), QStringList({"4201", "4101"}));
    clickQuietly(screen->btnSave);
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHACCT WHERE FINSCHKEY = 6 AND PARENT_CODE = '4101'"), 2);
    EXPECT_EQ(count("SELECT SUBSUBSLNO FROM FINSCHACCT WHERE FINSCHKEY = 6 AND SLNO = 1 AND SUBSLNO = 2 "
                    "AND PARENT_CODE = '4101'"),
              2);
    // The heading comes first in the text, so multiline matching is needed for ^ and $ to fit a
    // single line inside it.
    EXPECT_TRUE(verification().contains(QRegularExpression(R"(^1\. .*\(4101\) selected 2 times$)",
                                                           QRegularExpression::MultilineOption)));
}

TEST_F(FinScheduleTest, DeletingAGroupWaitsForSaveAndUndoBringsEverythingBack)
{
    openSchedule(5);
    const int nodes = treeNodes();
    // Packs three row counts into one number: 3 groups, 7 sub groups and 20 lines would give
    // 30720. The parts stay apart as long as there are fewer than 100 sub groups and 100 lines.
    // RDB$DATABASE is Firebird's one-row system table, used here to select a bare expression.
    const QString rows = "SELECT (SELECT COUNT(*) FROM FINSCHGROUP WHERE FINSCHKEY = 5) * 10000 + "
                         "(SELECT COUNT(*) FROM FINSCHSUBGROUP WHERE FINSCHKEY = 5) * 100 + "
                         "(SELECT COUNT(*) FROM FINSCHACCT WHERE FINSCHKEY = 5) FROM RDB$DATABASE";
    const int stored = count(rows);
    click(screen->btnEdit);
    toGroup("Assets");
    // Answers are set before the click, since the question is asked and must be answered while the
    // click is still running.
    session.answers().answer(ui::MsgButton::Cancel);
    click(screen->btnDeleteGroup);
    EXPECT_EQ(treeNodes(), nodes) << "Cancel deletes nothing";
    session.answers().answer(ui::MsgButton::Ok);
    click(screen->btnDeleteGroup);
    EXPECT_EQ(treeNodes(), nodes - 10) << "the group, its two sub groups and their seven lines";
    EXPECT_EQ(count(rows), stored) << "nothing is written before Save";
    click(screen->btnUndo);
    EXPECT_EQ(treeNodes(), nodes);
    EXPECT_FALSE(screen->btnSave->isEnabled());
    EXPECT_EQ(count(rows), stored);

    // Undo also ended the editing, so Edit is needed again before the second round, which is the
    // one that gets saved.
    click(screen->btnEdit);
    toGroup("Assets");
    clickQuietly(screen->btnAddSubGroup);  // not named yet: it goes with its group without a word
    session.answers().answer(ui::MsgButton::Ok);
    clickQuietly(screen->btnDeleteGroup, {"Are you sure you want to delete this group\nand all accounts selected"});
    toGroup("Liabilities");
    toSubGroup("Non Current Liabilities");
    session.answers().answer(ui::MsgButton::Ok);
    click(screen->btnDeleteSubGroup);
    clickQuietly(screen->btnSave);
    // One group is gone, three sub groups (two of Assets and Non Current Liabilities) and eight
    // lines (seven of Assets and one more). The unnamed sub group isn't subtracted because it was
    // never stored.
    EXPECT_EQ(count(rows), stored - 10000 - 3 * 100 - 8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHACCT WHERE FINSCHKEY = 5 AND PARENT_CODE IN ('1101', '1205', '2201')"), 0);
    EXPECT_EQ(orphans(), 0);
}

TEST_F(FinScheduleTest, MoveUpAndDownTradePlacesInsideTheSubGroupAndStopAtItsEnds)
{
    struct Case
    {
        int line;  // 1-based position of the current line
        int direction;
        bool moved;
        QStringList order;
    };
    const QStringList stored = {"1201", "1202", "1203", "1204", "1205"};
    const Case cases[] = {
        {1, -1, false, stored},
        {5, +1, false, stored},
        {2, -1, true, {"1202", "1201", "1203", "1204", "1205"}},
        {4, +1, true, {"1202", "1201", "1203", "1205", "1204"}},
    };
    openSchedule(5);
    click(screen->btnEdit);
    toGroup("Assets");
    toSubGroup("Current Assets");
    for (const Case& c : cases) {
        // Line times direction gives a different label for each case: -1, 5, -2 and 4.
        SCOPED_TRACE(c.line * c.direction);
        // A moved line stays current, so the position has to be set again for the next case.
        dm().cdsFinSchAcct.SetRecNo(c.line);
        EXPECT_EQ(dm().MoveLine(c.direction), c.moved);
        EXPECT_EQ(lineCodes(), c.order);
        if (c.moved) {
            EXPECT_EQ(dm().cdsFinSchAcct.RecNo(), c.line + c.direction) << "the line moved stays current";
        }
    }
    clickQuietly(screen->btnSave);
    QStringList saved;
    QSqlQuery query = platform::db::execute(
        session.database(), "SELECT SUBSUBSLNO, PARENT_CODE FROM FINSCHACCT WHERE FINSCHKEY = 5 AND SLNO = 1 AND SUBSLNO = 2 "
                            "ORDER BY SUBSUBSLNO");
    while (query.next())
        saved << query.value(0).toString() + "=" + query.value(1).toString();
    // SUBSUBSLNO must run from 1 to 5 in the new order, which shows that Save stores the moves as
    // new line numbers.
    EXPECT_EQ(saved, QStringList({"1=1202", "2=1201", "3=1203", "4=1205", "5=1204"}));
}

// Unlike the other edits, building from the chart reaches the tables without Save. The queries
// therefore follow the click directly, and Save must be disabled because nothing is pending.
TEST_F(FinScheduleTest, TheDefaultScheduleFollowsTheChartAndIsWrittenAtOnce)
{
    struct Case
    {
        int key;
        QStringList groups;  // name:position:print order
        int plGroups;
    };
    const Case cases[] = {
        {5, {"Assets:1:1", "Liabilities:1:2", "Equity:2:3"}, 1},
        {6, {"Income:1:1", "Expenditure:2:2"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        openSchedule(c.key);
        session.answers().answer(ui::MsgButton::No);
        click(screen->btnDefault);
        // The stored profit and loss schedule has a Sales sub group and the balance sheet has
        // none, so 1 and 0 are the counts before anything is rebuilt.
        EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHSUBGROUP WHERE FINSCHKEY = ? AND SUBGROUPNAME = 'Sales'", {c.key}),
                  c.key == 6 ? 1 : 0)
            << "No keeps the schedule";
        session.answers().answer(ui::MsgButton::Yes);
        clickQuietly(screen->btnDefault,
                     {"Create Schedule from Chart of Accounts\nThis will clear existing entries\nAre you sure?"});
        EXPECT_FALSE(screen->btnSave->isEnabled());
        QStringList groups;
        QSqlQuery query = platform::db::execute(
            session.database(), "SELECT GROUPNAME, PL_BS_TYPE, PRINTORDER FROM FINSCHGROUP WHERE FINSCHKEY = ? ORDER BY PRINTORDER",
            {c.key});
        while (query.next())
            groups << query.value(0).toString() + ":" + query.value(1).toString() + ":" + query.value(2).toString();
        EXPECT_EQ(groups, c.groups);
        EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHSUBGROUP WHERE FINSCHKEY = ? AND PLGROUP = 'Y'", {c.key}), c.plGroups);
        EXPECT_EQ(verification(), "No errors found") << "every group of the class on exactly one line";
    }
    // The count above shows that one sub group is marked; this shows it is the right one. The
    // first four characters of PL_ACCODE are matched with the codes of the lines in marked sub
    // groups.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHSUBGROUP S JOIN FINSCHACCT A ON A.FINSCHKEY = S.FINSCHKEY AND A.SLNO = S.SLNO "
                    "AND A.SUBSLNO = S.SUBSLNO JOIN DEFA_AC D ON A.PARENT_CODE = SUBSTRING(D.PL_ACCODE FROM 1 FOR 4) "
                    "WHERE S.FINSCHKEY = 5 AND S.PLGROUP = 'Y'"),
              1)
        << "the retained earnings' group marks its sub group";
    EXPECT_EQ(orphans(), 0);
}

TEST_F(FinScheduleTest, ANewScheduleTakesTheNextFreeKeyAndAGroupWithASubGroup)
{
    // Key 7 is stored after the screen was opened, so getting 8 shows that New takes account of
    // rows the screen didn't load at the start.
    platform::db::execute(session.database(), "INSERT INTO FINSCH (FINSCHKEY, FINSCHDESC, PL_BS) VALUES (7, 'Taken', 'P')");
    click(screen->btnNew);
    EXPECT_EQ(dm().cdsFinSch.FieldByName("FINSCHKEY").AsInteger(), 8);
    EXPECT_EQ(dm().cdsFinSch.FieldByName("PL_BS").AsString(), "B");
    const auto typeReadOnly = [&] {
        // The cast is to a reference, so an editor of another kind throws instead of being read
        // through a null pointer.
        return dynamic_cast<ui::DataAware&>(*screen->pnlSchedule->editor("PL_BS")).editorReadOnly();
    };
    EXPECT_FALSE(typeReadOnly()) << "the type is chosen for a new schedule";
    dm().cdsFinSch.FieldByName("FINSCHDESC").SetValue("Management");
    click(screen->btnAddGroup);
    dm().cdsFinSchGroup.FieldByName("GROUPNAME").SetValue("Working Capital");
    click(screen->btnAddSubGroup);
    dm().cdsFinSchSubGroup.FieldByName("SUBGROUPNAME").SetValue("Stock");
    addLinesInDialog({"1201"});
    clickQuietly(screen->btnSave);
    // The joins give one row only if the schedule, group, sub group and line all carry matching
    // keys under 8. The query also checks values the test didn't set: the numbers starting at 1,
    // PL_BS_TYPE 1 and PLGROUP N.
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHACCT A JOIN FINSCHSUBGROUP S ON S.FINSCHKEY = A.FINSCHKEY AND "
                    "S.SLNO = A.SLNO AND S.SUBSLNO = A.SUBSLNO JOIN FINSCHGROUP G ON G.FINSCHKEY = S.FINSCHKEY AND "
                    "G.SLNO = S.SLNO JOIN FINSCH F ON F.FINSCHKEY = G.FINSCHKEY WHERE F.FINSCHKEY = 8 AND "
                    "F.FINSCHDESC = 'Management' AND G.SLNO = 1 AND G.PL_BS_TYPE = '1' AND S.SUBSLNO = 1 AND "
                    "S.PLGROUP = 'N' AND A.SUBSUBSLNO = 1 AND A.PARENT_CODE = '1201'"),
              1);
    EXPECT_EQ(screen->tvSchedule->model()->rowCount(), 1);
    click(screen->btnEdit);
    EXPECT_TRUE(typeReadOnly()) << "and kept once it has lines";
    click(screen->btnUndo);
}

// Another workstation holds the group's row while this one saves: the save waits, meets the other
// user's change, rolls back and keeps what was typed; once the other is done it saves.
TEST_F(FinScheduleTest, ASaveThatMeetsAnotherUsersLockKeepsTheEditsAndSaysWhy)
{
    openSchedule(5);
    click(screen->btnEdit);
    toGroup("Equity");
    toSubGroup("Capital");
    session.answers().answer(ui::MsgButton::Ok);
    // This delete touches a different row from the one the other user locks, so it can show that a
    // refused save takes back all its changes and not just the conflicting one.
    click(screen->btnDeleteSubGroup);
    toGroup("Assets");
    dm().cdsFinSchGroup.Edit();
    dm().cdsFinSchGroup.FieldByName("GROUPNAME").SetValue("Resources");

    const platform::db::ConnectionSettings settings{
        platform::db::DatabaseName::embedded(session.database().databaseName()), testkit::testCredentials()};
    // Signals that the other transaction has done its update and holds the row. Saving before that
    // could succeed without meeting a lock.
    std::promise<void> holding;
    std::thread other([&] {
        // The thread opens a connection of its own, because a Qt database connection may be used
        // only in the thread that created it.
        platform::db::ScopedConnection connection(settings, "other-workstation");
        try {
            platform::db::Transaction save(connection.database());
            platform::db::execute(connection.database(),
                                  "UPDATE FINSCHGROUP SET PRINTORDER = 9 WHERE FINSCHKEY = 5 AND SLNO = 1");
            holding.set_value();
            // Holds the lock while Save is already waiting. The commit then turns that wait into
            // an update conflict, as the row has changed since.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            save.commit();
        } catch (...) {
            holding.set_value();
        }
    });
    holding.get_future().wait();
    const QStringList refused = click(screen->btnSave);
    // Joined before the ASSERT below: leaving the test with the thread still joinable would end
    // the whole process.
    other.join();
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.front().startsWith("The schedule was not saved: ")) << refused.front().toStdString();
    EXPECT_TRUE(refused.front().contains("update conflicts with concurrent update")) << refused.front().toStdString();
    EXPECT_TRUE(screen->btnSave->isEnabled()) << "still editing";
    EXPECT_EQ(dm().cdsFinSchGroup.FieldByName("GROUPNAME").AsString(), "Resources");
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHSUBGROUP WHERE FINSCHKEY = 5 AND SUBGROUPNAME = 'Capital'"), 1)
        << "the delete went back with the rest";
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHGROUP WHERE FINSCHKEY = 5 AND GROUPNAME = 'Resources'"), 0);

    // Nothing is typed again: the edits kept after the refusal are enough, and both the rename and
    // the delete now reach the tables.
    clickQuietly(screen->btnSave);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHGROUP WHERE FINSCHKEY = 5 AND GROUPNAME = 'Resources'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FINSCHSUBGROUP WHERE FINSCHKEY = 5 AND SUBGROUPNAME = 'Capital'"), 0);
    EXPECT_EQ(orphans(), 0);
}

} // namespace
