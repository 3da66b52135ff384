// Terms and tags: new keys from their generators, the required description, the cash and
// end-of-month exclusion, and the lookups that other screens read reopened after a save.
#include "AccountsFixture.h"
#include "accounts/core/Tags.h"
#include "accounts/core/Terms.h"
#include "platform/ui/DbChoiceEdits.h"

#include <QPushButton>

namespace {

using TermsTest = AccountsFixture;
using TagsTest = AccountsFixture;

// A refused save must leave the new record open with its key. After the description is corrected,
// the same record is saved as 45.
TEST_F(TermsTest, NewTermTakesTheNextGeneratorKeyAndNeedsADescription)
{
    TTermsForm form;
    form.show();
    const int count = value("select count(*) from TERMS").toInt();
    form.btnNew->click();
    EXPECT_EQ(module->cdsTerms.FieldByName("TERMSKEY").AsInteger(), 45) << "the generator stands at 44";
    EXPECT_EQ(module->cdsTerms.FieldByName("TERMSTYPE").AsInteger(), 0);
    auto* description = form.panel->editorAs<ui::DbTextEdit>("TERMSDESC");
    EXPECT_EQ(form.focusWidget(), description);
    // Blanks alone count as an empty description. The refusal shows its message and writes
    // nothing, so the row count stays the same.
    typeInto(description, "  ");
    form.btnSave->click();
    EXPECT_EQ(answers.texts(), QStringList{"Description cannot be empty."});
    EXPECT_EQ(value("select count(*) from TERMS").toInt(), count);

    // The two blanks are still in the editor; selecting them makes the typed text replace them.
    description->selectAll();
    typeInto(description, "90 Days");
    typeInto(form.panel->editorAs<ui::DbNumberEdit>("NOOFDAYS"), "90");
    form.btnSave->click();
    EXPECT_EQ(value("select TERMSDESC || '/' || TERMSTYPE || '/' || NOOFDAYS from TERMS where TERMSKEY = 45").toString(),
              "90 Days/0/90");
    // The lookup is a set of its own beside cdsTerms, so it has to be active again and already
    // hold term 45.
    ASSERT_TRUE(module->cdsTermsL.Active()) << "the lookup is reopened";
    EXPECT_TRUE(module->cdsTermsL.Locate("TERMSKEY", 45));
}

// Cash is stored as TERMSTYPE 1 and End of Month as ENDOFMONTH 'Y'. Term 3 starts as "0Y", becomes
// "1N" when Cash is ticked and "0Y" again when End of Month is.
TEST_F(TermsTest, CashAndEndOfMonthExcludeEachOther)
{
    // Written before the form is shown, so that the check boxes start from this state.
    exec("update TERMS set TERMSTYPE = 0, ENDOFMONTH = 'Y' where TERMSKEY = 3");
    TTermsForm form;
    form.show();
    ASSERT_TRUE(module->cdsTerms.Locate("TERMSKEY", 3));
    auto* cash = form.panel->editorAs<ui::DbCheckBox>("TERMSTYPE");
    auto* endOfMonth = form.panel->editorAs<ui::DbCheckBox>("ENDOFMONTH");
    ASSERT_TRUE(endOfMonth->isChecked());

    form.btnEdit->click();
    cash->click();
    EXPECT_TRUE(cash->isChecked());
    EXPECT_FALSE(endOfMonth->isChecked()) << "ticking Cash leaves only Cash";
    form.btnSave->click();
    EXPECT_EQ(value("select TERMSTYPE || ENDOFMONTH from TERMS where TERMSKEY = 3").toString(), "1N");

    form.btnEdit->click();
    endOfMonth->click();
    EXPECT_FALSE(cash->isChecked()) << "and ticking End of Month leaves only End of Month";
    EXPECT_TRUE(endOfMonth->isChecked());
    form.btnSave->click();
    EXPECT_EQ(value("select TERMSTYPE || ENDOFMONTH from TERMS where TERMSKEY = 3").toString(), "0Y");

    // Just End of Month is ticked here. Taking the tick away leaves both off, so the rule acts on
    // ticking and does not force one of the two.
    form.btnEdit->click();
    endOfMonth->click();
    EXPECT_FALSE(cash->isChecked()) << "unticking touches nothing else";
    // Ends the open edit without saving before the form goes away.
    form.btnUndo->click();
}

TEST_F(TagsTest, NewTagTakesItsKeyFromTheGeneratorAndIsListedAfterTheSave)
{
    TTagsForm form;
    form.show();
    form.btnNew->click();
    EXPECT_EQ(module->cdsTags.FieldByName("TAG_ID").AsInteger(), 1);
    // The description has not been entered yet, so this save is refused and TAGS stays empty. The
    // record keeps key 1 for the second try.
    form.btnSave->click();
    EXPECT_EQ(answers.texts(), QStringList{"Description cannot be empty."});
    EXPECT_EQ(value("select count(*) from TAGS").toInt(), 0);

    typeInto(form.panel->editorAs<ui::DbTextEdit>("TAG_DESCRIPTION"), "Key account");
    form.btnSave->click();
    EXPECT_EQ(value("select TAG_DESCRIPTION from TAGS where TAG_ID = 1").toString(), "Key account");
    ASSERT_TRUE(module->cdsTagsL.Active());
    // Lookup reads the description by key from the reopened set, as another screen would to show a
    // tag's name.
    EXPECT_EQ(module->cdsTagsL.Lookup("TAG_ID", {1}, "TAG_DESCRIPTION").toString(), "Key account");

    // The next key is 2 and not 3, so the refused save did not use up a number. The new record is
    // then undone.
    form.btnNew->click();
    EXPECT_EQ(module->cdsTags.FieldByName("TAG_ID").AsInteger(), 2);
    form.btnUndo->click();
}

} // namespace
