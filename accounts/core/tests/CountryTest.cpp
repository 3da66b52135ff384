// The country screen over the company's 244 countries: the required code and name, a new
// country and an edit written to the database, a refused write kept on screen, the focus rules
// and the search window.
#include "AccountsFixture.h"
#include "accounts/core/Country.h"
#include "app/base/SearchEx.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

namespace {

// Drives the country form through its own buttons and editors and compares what it shows with what
// reaches the COUNTRY table. Typed text goes into the field editors, from there into the module's
// cdsCountry set, and on Save into the database, where value() reads it back by SQL. Messages
// raised on the way collect in answers, so a test clears that list before a save whose messages it
// counts. Each test builds its own form, and its lifetime also governs whether the set is open.
class CountryTest : public AccountsFixture
{
protected:
    // Counts rows in the table itself, so an entry still pending in cdsCountry does not raise the
    // number.
    int countries() const { return value("select count(*) from COUNTRY").toInt(); }
    ui::DbTextEdit* edit(TCountryForm& form, const char* field)
    {
        return form.panel->editorAs<ui::DbTextEdit>(QLatin1String(field));
    }
};

TEST_F(CountryTest, CodeAndNameAreRequiredAndNothingIsWrittenWithoutThem)
{
    TCountryForm form;
    form.show();
    ASSERT_TRUE(module->cdsCountry.Active()) << "opening the screen opens the set";
    EXPECT_EQ(module->cdsCountry.RecordCount(), 244);
    EXPECT_EQ(form.windowTitle(), "Country");

    struct Case { const char* code; const char* name; const char* shown; };
    // The last case has a blank code and an empty name: a single space counts as empty, and both
    // complaints arrive in one message with the code first.
    const Case cases[] = {
        {"", "Zedland", "Country Code cannot be empty.\n"},
        {"ZZ", "   ", "Country Name cannot be empty.\n"},
        {" ", "", "Country Code cannot be empty.\nCountry Name cannot be empty.\n"},
    };
    for (const Case& c : cases) {
        form.btnNew->click();
        EXPECT_EQ(form.focusWidget(), edit(form, "COUNTRY_CODE")) << "New focuses the first editor";
        typeInto(edit(form, "COUNTRY_CODE"), QLatin1String(c.code));
        typeInto(edit(form, "COUNTRY_NAME"), QLatin1String(c.name));
        // Emptied just before Save so that the size of 1 checked below counts only what this save
        // showed.
        answers.clear();
        form.btnSave->click();
        ASSERT_EQ(answers.shown().size(), 1u) << c.shown;
        EXPECT_EQ(answers.shown()[0].text, QLatin1String(c.shown));
        EXPECT_EQ(answers.shown()[0].type, ui::MsgType::Information);
        EXPECT_TRUE(form.btnSave->isEnabled()) << "the entry stays for correction";
        EXPECT_EQ(countries(), 244);
        // Ends the rejected entry, so the next round's New starts from a clean record and the
        // counts after the loop come back to 244 and 0.
        form.btnUndo->click();
    }
    EXPECT_EQ(module->cdsCountry.RecordCount(), 244);
    EXPECT_EQ(module->cdsCountry.ChangeCount(), 0);
}

TEST_F(CountryTest, NewCountryAndAnEditAreWrittenAndReadBack)
{
    TCountryForm form;
    form.show();
    form.btnNew->click();
    // Typed in lower case on purpose: the row is looked up as ZZ below, so the code must be raised
    // to capitals on its way in.
    typeInto(edit(form, "COUNTRY_CODE"), "zz");
    typeInto(edit(form, "COUNTRY_NAME"), "Zedland");
    typeInto(edit(form, "NATIONALITY"), "Zedish");
    ASSERT_TRUE(form.panel->editorAs<ui::DbLookupCombo>("CURRENCY_CODE")->pickKey("AED"));
    typeInto(edit(form, "LANGUAGE"), "Zed");
    answers.clear();
    form.btnSave->click();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_FALSE(form.btnSave->isEnabled());
    // Joins four columns so one comparison covers them all. In standard SQL a null part makes the
    // whole result null, so a field that was not saved fails the check too.
    EXPECT_EQ(value("select COUNTRY_NAME || '/' || NATIONALITY || '/' || CURRENCY_CODE || '/' || LANGUAGE "
                    "from COUNTRY where COUNTRY_CODE = 'ZZ'").toString(), "Zedland/Zedish/AED/Zed");
    EXPECT_EQ(module->cdsCountry.FieldByName("COUNTRY_CODE").AsString(), "ZZ") << "the saved row stays current";

    form.btnEdit->click();
    // Selects the old name so that the typed one replaces it instead of being added to it.
    edit(form, "COUNTRY_NAME")->selectAll();
    typeInto(edit(form, "COUNTRY_NAME"), "Zedland Republic");
    form.btnSave->click();
    EXPECT_EQ(value("select COUNTRY_NAME from COUNTRY where COUNTRY_CODE = 'ZZ'").toString(), "Zedland Republic");
    // 244 plus the one new row: the edit changed ZZ in place and added nothing.
    EXPECT_EQ(countries(), 245);
    EXPECT_EQ(module->cdsCountry.ChangeCount(), 0);
}

TEST_F(CountryTest, ARefusedWriteKeepsTheEntryOnScreenUntilCorrectedOrUndone)
{
    TCountryForm form;
    form.show();
    form.btnNew->click();
    typeInto(edit(form, "COUNTRY_CODE"), "AF");  // already there
    typeInto(edit(form, "COUNTRY_NAME"), "Second Afghanistan");
    answers.clear();
    form.btnSave->click();
    ASSERT_EQ(answers.shown().size(), 1u);
    // An Error, where an empty field gives Information, tells a write the database refused from an
    // entry stopped by the form's own check.
    EXPECT_EQ(answers.shown()[0].type, ui::MsgType::Error);
    EXPECT_EQ(value("select COUNTRY_NAME from COUNTRY where COUNTRY_CODE = 'AF'").toString(), "AFGHANISTAN");
    EXPECT_TRUE(form.btnSave->isEnabled()) << "editing again, so Save and Undo stay available";
    EXPECT_TRUE(form.btnUndo->isEnabled());

    // Only the code is typed again. The name must have survived the refusal, which the A2 query
    // below confirms.
    edit(form, "COUNTRY_CODE")->selectAll();
    typeInto(edit(form, "COUNTRY_CODE"), "A2");
    answers.clear();
    form.btnSave->click();
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(value("select COUNTRY_NAME from COUNTRY where COUNTRY_CODE = 'A2'").toString(), "Second Afghanistan");
    EXPECT_EQ(countries(), 245);

    form.btnNew->click();
    typeInto(edit(form, "COUNTRY_CODE"), "AL");
    typeInto(edit(form, "COUNTRY_NAME"), "Duplicate");
    form.btnSave->click();
    form.btnUndo->click();
    EXPECT_EQ(module->cdsCountry.ChangeCount(), 0) << "Undo drops what the refused save left pending";
    // 245 is the original 244 plus A2, so the refused AL row is gone from the set as well as from
    // the table.
    EXPECT_EQ(module->cdsCountry.RecordCount(), 245);
    EXPECT_EQ(countries(), 245);
}

TEST_F(CountryTest, LeavingTheLastEditorGoesToSave)
{
    TCountryForm form;
    form.show();
    form.btnEdit->click();
    QWidget* language = form.panel->editor("LANGUAGE");
    language->setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(language, &enter);
    // Asks the form, not the application, for the focus widget, which works even when the test
    // window is not the active one.
    EXPECT_EQ(form.focusWidget(), form.btnSave);
    form.btnUndo->click();
}

TEST_F(CountryTest, SearchFindsACountryByNameAndClosingClosesTheSet)
{
    {
        // The inner block destroys the form at its closing brace, so the check after it sees the
        // set as the closed screen left it.
        TCountryForm form;
        form.show();
        // The handler has to be in place before Find is clicked, because the modal search window
        // runs inside that click.
        answers.handleModal([](QDialog& dialog) {
            auto& window = static_cast<TSearchExForm&>(dialog);
            // Lower case here against ALBANIA in the table: the search ignores case.
            window.cxgrdSearch->setFindText("albania");
            ASSERT_EQ(window.cxgrdSearch->shownRowCount(), 1);
            window.btnOk->click();
        });
        form.btnFind->click();
        EXPECT_EQ(module->cdsCountry.FieldByName("COUNTRY_CODE").AsString(), "AL");
        EXPECT_EQ(edit(form, "COUNTRY_NAME")->text(), "ALBANIA");
    }
    EXPECT_FALSE(module->cdsCountry.Active());
}

} // namespace
