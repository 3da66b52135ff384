/*
 * Puts tagged controls on a form, flips the read-only switch and checks which controls follow it.
 * Both tests build the controls over a sample dataset first, then apply the rule for browsing,
 * editing and browsing again. The default rule and the job rule can treat one tag in opposite
 * ways: a button tagged -1 follows the switch under the first and is left alone under the second,
 * while an untagged button does the reverse.
 */
#include "GridFixtures.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbListEdits.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/TagRule.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace ui;

// The tag matrix: what the read-only switch does to each kind of control for each tag.
TEST(TagRule, AppliesToEachControlKindByItsTag)
{
    platform::db::ClientDataSet ds;
    uitest::fillSample(ds);
    // Declared after the dataset so that it is destroyed first, taking its child controls with it
    // while the dataset they are bound to still exists.
    QWidget form;
    auto* followsScreen = new DbTextEdit(&form);
    followsScreen->bind(&ds, "NAME");
    auto* exempt = new DbTextEdit(&form);
    exempt->bind(&ds, "CODE");
    setTag(exempt, 5);
    // Set by hand before the rule runs. The editing pass is the telling one: a rule that touched
    // this editor would make it writable there.
    exempt->setEditorReadOnly(true);  // as designed
    auto* buttonEdit = new DbButtonEdit(&form);
    buttonEdit->bind(&ds, "CODE");
    // Left unbound on purpose: it turns read-only like the bound one but stays enabled.
    auto* plainButtonEdit = new DbButtonEdit(&form);
    auto* editButton = new QPushButton(&form);
    setTag(editButton, -1);
    auto* highButton = new QPushButton(&form);
    setTag(highButton, 101);
    auto* tag5Button = new QPushButton(&form);
    setTag(tag5Button, 5);
    auto* plainButton = new QPushButton(&form);
    auto* navigator = new DbNavigator(&form);
    setTag(navigator, -1);
    auto* grid = new DataGrid(&form);
    grid->setDataSet(&ds);
    setTag(grid, 7);
    // Starts disabled so that the editing pass would reveal a rule that enables it.
    tag5Button->setEnabled(false);

    // The third pass checks that controls return to browsing after having been opened for editing,
    // not just that they start out right.
    for (const bool readOnly : {true, false, true}) {
        SCOPED_TRACE(readOnly ? "browsing" : "editing");
        applyTagRule(&form, readOnly);
        EXPECT_EQ(followsScreen->isReadOnly(), readOnly);
        EXPECT_TRUE(exempt->isReadOnly());
        EXPECT_EQ(buttonEdit->isReadOnly(), readOnly);
        EXPECT_EQ(buttonEdit->isEnabled(), !readOnly);
        EXPECT_EQ(plainButtonEdit->isReadOnly(), readOnly);
        EXPECT_TRUE(plainButtonEdit->isEnabled());
        EXPECT_EQ(editButton->isEnabled(), !readOnly);
        EXPECT_EQ(highButton->isEnabled(), !readOnly);
        EXPECT_FALSE(tag5Button->isEnabled());  // kept as designed
        EXPECT_TRUE(plainButton->isEnabled());
        EXPECT_EQ(navigator->isEnabled(), !readOnly);
        // Tag 7 does not exempt a grid, although tag 5 exempts the editor and the button above.
        EXPECT_EQ(grid->editingAllowed(), !readOnly);
    }
}

// The job screens' rule: tag 0 decides, buttons too; any other tag stays out, the toolbar's -1
// included.
TEST(TagRule, JobRuleSwitchesTagZeroButtonsAndLeavesOtherTagsAlone)
{
    platform::db::ClientDataSet ds;
    uitest::fillSample(ds);
    QWidget form;
    auto* editor = new DbTextEdit(&form);
    editor->bind(&ds, "NAME");
    auto* toolbarButton = new QPushButton(&form);
    setTag(toolbarButton, -1);
    auto* plainButton = new QPushButton(&form);
    auto* unboundCheck = new QCheckBox(&form);
    auto* boundButtonEdit = new DbButtonEdit(&form);
    boundButtonEdit->bind(&ds, "CODE");
    auto* plainButtonEdit = new DbButtonEdit(&form);
    auto* exemptEditor = new DbTextEdit(&form);
    exemptEditor->bind(&ds, "CODE");
    setTag(exemptEditor, -1);
    auto* radio = new DbRadioGroup("Freight", &form);
    radio->setItems({{"Prepaid", "P"}, {"Collect", "C"}});
    radio->bind(&ds, "CODE");
    auto* grid = new DataGrid(&form);
    grid->setDataSet(&ds);
    auto* exemptGrid = new DataGrid(&form);
    exemptGrid->setDataSet(&ds);
    setTag(exemptGrid, -1);
    // A navigator over the rows moves while browsing too: its buttons follow the navigator.
    ds.First();
    auto* navigator = new DbNavigator(&form);
    navigator->setDataSet(&ds);
    // A tag other than 0 keeps the job rule away from the navigator.
    setTag(navigator, 1);
    // The indexes used below rely on the order in which the navigator creates its buttons; the
    // count check stops the test before a bad index is used.
    const QList<QToolButton*> steps = navigator->findChildren<QToolButton*>();
    ASSERT_EQ(steps.size(), 4);

    for (const bool readOnly : {true, false, true}) {
        SCOPED_TRACE(readOnly ? "browsing" : "editing");
        applyTagRule(&form, readOnly, TagRules::Job);
        // Disabled in both modes because of the row position, not the switch; the button at index
        // 2 stays enabled because there are rows ahead.
        EXPECT_FALSE(steps[0]->isEnabled()) << "on the first row";
        EXPECT_TRUE(steps[2]->isEnabled());
        EXPECT_EQ(editor->isReadOnly(), readOnly);
        EXPECT_TRUE(toolbarButton->isEnabled());
        EXPECT_EQ(plainButton->isEnabled(), !readOnly);
        EXPECT_EQ(unboundCheck->isEnabled(), !readOnly);
        EXPECT_EQ(boundButtonEdit->isReadOnly(), readOnly);
        // The reverse of the default rule: here the bound button edit stays enabled and only turns
        // read-only, while the unbound one is disabled with the buttons.
        EXPECT_TRUE(boundButtonEdit->isEnabled());
        EXPECT_EQ(plainButtonEdit->isEnabled(), !readOnly);
        EXPECT_FALSE(exemptEditor->isReadOnly());
        EXPECT_EQ(radio->editorReadOnly(), readOnly);
        EXPECT_TRUE(radio->button(0)->isEnabled());  // the group's own buttons follow the group
        EXPECT_EQ(grid->editingAllowed(), !readOnly);
        EXPECT_TRUE(exemptGrid->editingAllowed());
    }
}
