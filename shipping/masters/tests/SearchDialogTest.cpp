// The search dialog: the customer search prepared at sign-in and picked from through the
// program's own call, the default-column and searchable-column choosers, the title match and the
// workbook export.
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/nSearch.h"
#include "testkit/ProgramSession.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using platform::db::ClientDataSet;
using platform::db::FieldType;

namespace {

// The rows are added by a callback that the session runs on its database. The lambda captures
// nothing, so it can be called after this function has returned. The keys are fixed because the
// tests compare picks with 902 and 903, and they expect these three customers to be the whole
// list.
testkit::ProgramOptions withCustomers()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        const std::pair<int, const char*> customers[] = {{901, "ALPHA TRADING"}, {902, "BETA IMPORTS"}, {903, "GAMMA FOODS"}};
        for (const auto& [key, name] : customers)
            platform::db::execute(db, "insert into S_SHIPCUSTOMER (SHIPCUSTKEY, CUSTNAME, CONTACT_PERSON) values (?, ?, ?)",
                                  {key, QLatin1String(name), QStringLiteral("Someone")});
    };
    return options;
}

// The session starts with the three customers, and the tests fetch dialogs by title with
// FindSearchDialog. The customer dialog is there after sign-in; the others are made in the tests
// over small lists in memory. A search is modal, so what the user would do is queued with
// handleModal before ExecuteSearch is called.
class SearchDialogTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString(); }

    // A list held in memory with the fields given, in that order.
    static void makeList(ClientDataSet& list, const std::vector<std::pair<const char*, FieldType>>& fields)
    {
        // The fields have to be defined before CreateDataSet. Strings get a length of 20 and other
        // types 0.
        for (const auto& [name, type] : fields)
            list.AddField(QLatin1String(name), type, type == FieldType::String ? 20 : 0);
        list.CreateDataSet();
    }
    static QStringList items(const QComboBox* box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    testkit::ProgramSession session{withCustomers()};
};

TEST_F(SearchDialogTest, APickLeavesTheCustomerListOnThatRowWithItsFilterOff)
{
    TnSearchForm* dialog = FindSearchDialog("Customer");
    ASSERT_NE(dialog, nullptr) << "sign-in prepares the customer search";
    ClientDataSet& customers = dmShippingLkp().qryConsigneeL;
    // The addresses are compared: the dialog works on the data module's own dataset and not on a
    // copy, so a pick moves the cursor that other users of the list see.
    EXPECT_EQ(&dialog->dataSet(), &customers);
    EXPECT_FALSE(dialog->cxgrdSearch->fieldVisible("SHIPCUSTKEY")) << "the key is hidden";
    EXPECT_FALSE(dialog->FieldList1.contains("SHIPCUSTKEY"));

    session.answers().handleModal([&](QDialog&) {
        // The filter leaves BETA IMPORTS as the one visible row, so First lands on key 902 and
        // Select picks it.
        customers.SetFilter(QStringLiteral("CUSTNAME = 'BETA IMPORTS'"));
        customers.SetFiltered(true);
        customers.First();
        dialog->btnSelect->click();
    });
    QVariant key;
    EXPECT_TRUE(ExecuteSearch("Customer", key));
    EXPECT_EQ(key.toInt(), 902);
    // Taking the filter off must not move the cursor: all 3 customers are back, and the current
    // row is still the picked one.
    EXPECT_FALSE(customers.Filtered());
    EXPECT_EQ(customers.FieldByName("CUSTNAME").AsString(), "BETA IMPORTS");
    EXPECT_EQ(customers.RecordCount(), 3);

    // key still holds 902 from the pick, so the null found below shows that a cancel clears it.
    session.answers().handleModal([&](QDialog&) { dialog->btnCancel->click(); });
    EXPECT_FALSE(ExecuteSearch("Customer", key));
    EXPECT_TRUE(key.isNull()) << "a cancel leaves the key null";
}

TEST_F(SearchDialogTest, TheQuickAddButtonShowsOnlyWhileAskedForAndKeysWorkInTheFindBox)
{
    TnSearchForm* dialog = FindSearchDialog("Customer");
    ASSERT_NE(dialog, nullptr);
    int added = 0;
    bool buttonShown = false;
    session.answers().handleModal([&](QDialog&) {
        // isVisibleTo asks whether the button would show if the dialog did. A plain isVisible
        // would be false after the dialog has closed, whatever state the button was left in.
        buttonShown = dialog->btnNew->isVisibleTo(dialog);
        EXPECT_EQ(dialog->btnNew->text(), "New Customer");
        dialog->btnNew->click();
        // The dialog stays open after the quick-add button, so the handler can still move to GAMMA
        // FOODS and pick it with Enter, which gives 903.
        dmShippingLkp().qryConsigneeL.Locate("CUSTNAME", QStringLiteral("GAMMA FOODS"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(dialog->cxgrdSearch->findEdit(), &enter);
    });
    QVariant key;
    EXPECT_TRUE(ExecuteSearchWithNew("Customer", key, [&] { ++added; }));
    EXPECT_TRUE(buttonShown);
    EXPECT_EQ(added, 1);
    EXPECT_EQ(key.toInt(), 903) << "Enter in the find box picks";
    EXPECT_FALSE(dialog->btnNew->isVisibleTo(dialog)) << "hidden again after the call";

    // A plain ExecuteSearch on the same dialog must not offer the button that the previous call
    // asked for.
    session.answers().handleModal([&](QDialog&) {
        EXPECT_FALSE(dialog->btnNew->isVisibleTo(dialog));
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog->cxgrdSearch->findEdit(), &escape);
    });
    EXPECT_FALSE(ExecuteSearch("Customer", key)) << "Esc in the find box cancels";
    EXPECT_TRUE(key.isNull());
}

TEST_F(SearchDialogTest, TitlesMatchOnTheirFirstTenCharactersExactly)
{
    // The key starts at 5 so that the null result proves the call cleared it even though no dialog
    // was found.
    QVariant key = 5;
    EXPECT_FALSE(ExecuteSearch("Account", key)) << "no dialog is prepared under that title";
    EXPECT_TRUE(key.isNull());

    ClientDataSet list;
    makeList(list, {{"KEY", FieldType::Integer}, {"NAME", FieldType::String}});
    // The first ten characters are "Suppliers " with a trailing space, and trimming leaves
    // "Suppliers". The title passed to the find is compared uncut, so the full text that created
    // the dialog does not find it.
    CreateSearchDialog("Suppliers list", list, "KEY", false, false, false);
    EXPECT_NE(FindSearchDialog("Suppliers"), nullptr) << "\"Suppliers list\" cut to ten characters and trimmed";
    EXPECT_EQ(FindSearchDialog("Suppliers list"), nullptr) << "a longer title is never found";
    EXPECT_EQ(FindSearchDialog("suppliers"), nullptr) << "case-sensitive";
    EXPECT_EQ(FindSearchDialog("customer"), nullptr);
}

TEST_F(SearchDialogTest, TheDefaultColumnChooserSkipsTheHiddenKeyAndDates)
{
    ClientDataSet list;
    makeList(list, {{"KEY", FieldType::Integer}, {"NAME", FieldType::String}, {"WHEN", FieldType::Date},
                    {"STAMP", FieldType::DateTime}, {"CITY", FieldType::String}});
    // The key is given here as "key" while the field is KEY. It is still left out of the choices,
    // so the case of the key name does not matter.
    CreateSearchDialog("Places", list, "key", false, false, false);
    TnSearchForm* dialog = FindSearchDialog("Places");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(items(dialog->FieldComboBox), QStringList({"NAME", "STAMP", "CITY"})) << "date-and-time fields are offered";
    EXPECT_EQ(dialog->FieldList1, QStringList({"NAME", "STAMP", "CITY"}));

    // The choice is kept under the title; one that names no offered column selects the first.
    dialog->FieldComboBox->setCurrentIndex(2);
    // Index 2 of NAME, STAMP, CITY is CITY, which now leads the grid's columns.
    EXPECT_EQ(dialog->cxgrdSearch->shownFields().front(), "CITY") << "the default column comes first";
    QVariant key;
    // The search is opened and cancelled before the dialog is created again, so the choice of
    // column must survive a cancel. The new dialog is then fetched by title, not through the
    // earlier pointer.
    session.answers().handleModal([&](QDialog&) { dialog->btnCancel->click(); });
    ExecuteSearch("Places", key);
    CreateSearchDialog("Places", list, "KEY", false, false, false);
    EXPECT_EQ(FindSearchDialog("Places")->FieldComboBox->currentText(), "CITY");

    ClientDataSet dates;
    makeList(dates, {{"KEY", FieldType::Integer}, {"WHEN", FieldType::Date}});
    CreateSearchDialog("Dates", dates, "KEY", false, false, false);
    EXPECT_EQ(FindSearchDialog("Dates")->FieldComboBox->count(), 0) << "only dates besides the key: nothing offered";
}

TEST_F(SearchDialogTest, SearchableColumnsAreEveryRunOfVisibleColumns)
{
    ClientDataSet list;
    makeList(list, {{"KEY", FieldType::Integer}, {"A", FieldType::String}, {"B", FieldType::String},
                    {"C", FieldType::String}, {"D", FieldType::String}});
    CreateSearchDialog("Letters", list, "KEY", false, false, false);
    TnSearchForm* dialog = FindSearchDialog("Letters");
    ASSERT_NE(dialog, nullptr);
    // Four visible columns give 4 + 3 + 2 + 1 = 10 runs, and "All" makes 11 entries. They are
    // ordered by first column and then by length, so index 3 is A to C and index 10 is D alone.
    // The item data lists the same fields without the spaces.
    EXPECT_EQ(items(dialog->icbFindFilterColumns),
              QStringList({"All", "A", "A; B", "A; B; C", "A; B; C; D", "B", "B; C", "B; C; D", "C", "C; D", "D"}));
    EXPECT_EQ(dialog->icbFindFilterColumns->currentIndex(), 0);
    EXPECT_EQ(dialog->icbFindFilterColumns->itemData(3).toString(), "A;B;C");

    list.Append();
    list.FieldByName("KEY").SetValue(1);
    list.FieldByName("A").SetValue(QStringLiteral("north"));
    // The text south is in D alone, with B and C left empty. It is therefore found through "All"
    // and through D, but not through A to C.
    list.FieldByName("D").SetValue(QStringLiteral("south"));
    list.Post();
    dialog->cxgrdSearch->setFindText(QStringLiteral("south"));
    EXPECT_EQ(dialog->cxgrdSearch->shownRowCount(), 1) << "All searches every column";
    // Changing the columns applies the find text again at once; it is not typed a second time.
    dialog->icbFindFilterColumns->setCurrentIndex(3);  // A; B; C
    EXPECT_EQ(dialog->cxgrdSearch->shownRowCount(), 0);
    dialog->icbFindFilterColumns->setCurrentIndex(10);  // D
    EXPECT_EQ(dialog->cxgrdSearch->shownRowCount(), 1);
}

TEST_F(SearchDialogTest, TheListIsExportedAsAWorkbook)
{
    TnSearchForm* dialog = FindSearchDialog("Customer");
    ASSERT_NE(dialog, nullptr);
    QTemporaryDir folder;
    // The name asked for ends in .xls but the file written ends in .xlsx, so callers must use the
    // returned path. The temporary folder is removed with its contents when the test ends.
    const QString written = dialog->ExportTo(folder.filePath("Search List.xls"));
    EXPECT_EQ(QFileInfo(written).fileName(), "Search List.xlsx");
    EXPECT_GT(QFileInfo(written).size(), 0);
}

} // namespace
