// What a user meets on a laptop's 1280 x 800 display: the main window stays on it whatever screen
// is open and the large screens show every control without it scrolling, the party lists keep rows
// in sight under their entry, grids head their columns with names a user reads, make room for
// their values and show names and check boxes, menu captions show their "&", and the keys typed
// after opening a screen, New or Add reach a field.
#include "app/MainForm.h"
#include "accounts/core/Currency.h"
#include "accounts/vouchers/SalesInv.h"
#include "app/base/BaseMaster.h"
#include "app/base/SearchEx.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/S_InvBase.h"
#include "shipping/jobs/S_Quote.h"
#include "shipping/jobs/S_SeaImport.h"
#include "accounts/core/SmallMaster.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/ScreenFit.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridModel.h"
#include "testkit/CellImage.h"
#include "testkit/ProgramSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using testkit::ProgramSession;

// One screen to open. The package and form number go to the session, while name only labels
// failures and traces, so it can be any text that tells the reader which screen failed.
struct Form {
    const char* package;
    int formNo;
    const char* name;
};

// The two commodities differ in ISACTIVE, 1 for FROZEN FISH and 0 for OLD MACHINERY, so the check
// box test has a ticked and an unticked row to compare. That test finds them by COMMDESC, so a
// change of name here must be made there too.
testkit::ProgramOptions withCustomer()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) "
                                  "VALUES ('12010009', 'Gulf Traders', '1201', 'Omar')");
        platform::db::execute(db, "INSERT INTO S_COMMODITY (COMMKEY, COMMDESC, HS_CODE, HS_DESC, ISACTIVE) "
                                  "VALUES (901, 'FROZEN FISH', '0303', 'Fish, frozen', 1)");
        platform::db::execute(db, "INSERT INTO S_COMMODITY (COMMKEY, COMMDESC, HS_CODE, HS_DESC, ISACTIVE) "
                                  "VALUES (902, 'OLD MACHINERY', '8479', 'Machines', 0)");
    };
    return options;
}

// googletest builds a new fixture for each test, so each one starts with its own session and main
// window, and screens or edits left by one test don't reach the next.
class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running, and the session's messages are
        // printed to tell why the sign-in failed.
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        main().resize(1280, 800);
        main().show();
        // Layout and show events are handled now, so the sizes the tests measure are those of the
        // laid out window.
        QApplication::processEvents();
    }
    TMainForm& main() { return session.main(); }
    // Opens a screen and expects no message on the way. The check is an EXPECT because an ASSERT
    // can't be used in a function that returns a value. The returned pointer may therefore be
    // null, and callers check it before use.
    QWidget* open(const Form& form)
    {
        const ProgramSession::Opened opened = session.openForm(form.package, form.formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << form.name << ": " << opened.messages.join('|').toStdString();
        QApplication::processEvents();
        return opened.screen;
    }
    void closeAll()
    {
        // Goes from the last tab down, so a tab that goes away doesn't shift the index of those
        // still to visit. The loop ends before index 0, which leaves the first tab open. Tabs
        // without a page or a screen are skipped.
        for (int i = main().cxPgMain->count() - 1; i > 0; --i)
            if (main().page(i) && main().page(i)->screen)
                main().page(i)->screen->close();
        QApplication::processEvents();
    }
    // Presses the button through the session and returns the messages that came up meanwhile. An
    // empty list means the action went through without one, which is what several tests assert.
    QStringList click(QAbstractButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    static void set(platform::db::ClientDataSet& set, const char* field, const QVariant& value)
    {
        // Only a data set in Browse is switched to Edit. After New or Add it is already on its new
        // row, and the value must go there. Nothing is posted here, so a caller that needs the row
        // stored calls Post itself.
        if (set.State() == platform::db::DataSetState::Browse)
            set.Edit();
        set.FieldByName(QLatin1String(field)).SetValue(value);
    }
    // What the grid shows in the field's cell of the row that holds the key there.
    static QString shownText(const ui::DataGrid& grid, const char* field, const QVariant& key)
    {
        // The row is found by the stored value (EditRole) and answered with the drawn one
        // (DisplayRole), so a lookup column holding 2 gives the charge's name. With duplicates the
        // first row wins. If no row matches, the returned text names the key and shows up in the
        // failed comparison.
        const int column = grid.columnOf(QLatin1String(field));
        for (int r = 0; r < grid.gridModel()->rowCount(); ++r)
            if (grid.gridModel()->index(r, column).data(Qt::EditRole).toString().trimmed() == key.toString())
                return grid.gridModel()->index(r, column).data(Qt::DisplayRole).toString().trimmed();
        return QStringLiteral("(no row holds %1)").arg(key.toString());
    }
    ProgramSession session{withCustomer()};
};

} // namespace

TEST_F(ScreenFit, TheMainWindowStaysOnTheDisplayAndTheSideMenuKeepsItsWidthWithEachLargeScreenOpen)
{
    // Measured before any screen opens, as the width the menu must still have with each screen
    // open.
    const int menuWidth = main().sideMenuDock->width();
    // Without this a menu that was squeezed from the start would still equal itself in the loop
    // and pass.
    ASSERT_GT(menuWidth, 75);
    const Form large[] = {{"SP", 20200070, "sea import job"}, {"SP", 20300072, "sea export job"},
                          {"SP", 21600090, "quotation"},      {"SP", 21700089, "cost allocation"},
                          {"SP", 303, "air waybill report"},  {"SP", 21000001, "invoice"},
                          {"AC", 1001, "sales invoice"}};
    // The screens are not closed between rounds, so each one is measured with the earlier ones
    // still open behind it.
    for (const Form& form : large) {
        SCOPED_TRACE(form.name);
        QWidget* screen = open(form);
        ASSERT_NE(screen, nullptr);
        EXPECT_LE(main().width(), 1280);
        EXPECT_LE(main().height(), 800);
        // The size hint is checked besides the size: it is what the layout demands, and a demand
        // above 1280 x 800 would push the window off the display sooner or later.
        EXPECT_LE(main().minimumSizeHint().width(), 1280);
        EXPECT_LE(main().minimumSizeHint().height(), 800);
        EXPECT_EQ(main().sideMenuDock->width(), menuWidth);
        // Larger than its tab, the screen scrolls inside it: every control stays reachable.
        EXPECT_GE(screen->width(), screen->minimumSizeHint().width());
        EXPECT_GE(screen->height(), screen->minimumSizeHint().height());
    }
    closeAll();
    // Exact equality, so a window that shrank or grew while the screens were open or closing fails
    // as well.
    EXPECT_EQ(main().size(), QSize(1280, 800));
}

TEST_F(ScreenFit, GridsHeadTheirColumnsWithNamesAndHoldTheirLongestValues)
{
    const Form masters[] = {{"AC", 101, "chart of accounts"}, {"AC", 102, "currencies"}, {"AC", 110, "customers"},
                            {"SP", 101, "shipping customers"}, {"SP", 107, "charges"},   {"SP", 114, "containers"}};
    // Counts the headings that were checked. Hidden grids and grids without data are skipped, so
    // without the count the test could pass having looked at nothing.
    int headings = 0;
    for (const Form& form : masters) {
        SCOPED_TRACE(form.name);
        QWidget* screen = open(form);
        ASSERT_NE(screen, nullptr);
        for (ui::DataGrid* grid : screen->findChildren<ui::DataGrid*>()) {
            if (!grid->isVisible() || !grid->dataModel())
                continue;
            const QHeaderView* header = grid->view()->horizontalHeader();
            const QFontMetrics metrics(grid->view()->font());
            for (int c : grid->shownColumns()) {
                const QString field = grid->dataModel()->fieldAt(c)->FieldName();
                const QString heading = grid->gridModel()->headerData(c, Qt::Horizontal).toString();
                SCOPED_TRACE(field.toStdString());
                EXPECT_FALSE(heading.contains('_')) << heading.toStdString();
                // A field name of up to three letters may serve as its own heading. From four
                // letters on, the heading must differ from the field name.
                if (field.size() > 3) {
                    EXPECT_NE(heading, field);
                }
                ++headings;
                const int width = header->sectionSize(c);
                for (int r = 0; r < qMin(grid->gridModel()->rowCount(), 50); ++r) {
                    const QString text = grid->gridModel()->index(r, c).data().toString();
                    // A column is held only to texts more than 20 pixels narrower than
                    // kFittedColumnMax. Longer texts may be cut, since fitting a column stops at a
                    // greatest width. The first 50 rows are enough for the check.
                    if (metrics.horizontalAdvance(text) < ui::DataGrid::kFittedColumnMax - 20) {
                        EXPECT_GE(width, metrics.horizontalAdvance(text)) << text.toStdString();
                    }
                }
            }
        }
    }
    EXPECT_GT(headings, 10);
    closeAll();
}

TEST_F(ScreenFit, TheSearchWindowListsColumnsByTheirCaptions)
{
    auto* screen = qobject_cast<TBaseMasterForm*>(open({"AC", 110, "customers"}));
    ASSERT_NE(screen, nullptr);
    QPushButton* search = screen->btnFind;
    QStringList listed;
    // The handler must be in place before the click, because the modal window holds up the click
    // until it is closed. It collects the entries of both column lists and then cancels, which
    // lets the click return.
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        for (QComboBox* box : {window.SelectCBox, window.icbFindFilterColumns})
            for (int i = 0; i < box->count(); ++i)
                listed << box->itemText(i);
        window.btnCancel->click();
    });
    const QStringList shown = click(search);
    // An empty list would pass the loop below without a check, so some entries are required first.
    ASSERT_GT(listed.size(), 3) << shown.join('|').toStdString();
    for (const QString& entry : listed)
        EXPECT_FALSE(entry.contains('_')) << entry.toStdString();
    EXPECT_TRUE(listed.contains("Ac Name")) << listed.join('|').toStdString();
}

TEST_F(ScreenFit, AMenuCaptionShowsItsAmpersand)
{
    QAction* found = nullptr;
    // Looks through the menu bar's own actions and then those of each menu. The last match is
    // kept, and any caption with "&" will do.
    for (QAction* action : main().menuBar()->findChildren<QAction*>())
        if (action->property("Caption").toString().contains('&'))
            found = action;
    for (QMenu* menu : main().findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->property("Caption").toString().contains('&'))
                found = action;
    ASSERT_NE(found, nullptr) << "the menus hold a caption with \"&\"";
    // Qt takes a single "&" in an action's text as the mark of a shortcut letter and doesn't draw
    // it, while "&&" draws one. A caption "Profit & Loss" must therefore be set as "Profit &&
    // Loss". The replace works on a copy, so the property keeps its plain caption.
    EXPECT_EQ(found->text(), found->property("Caption").toString().replace("&", "&&"));
    // The screen's tab shows it the same way, and the menu finds that tab again.
    QWidget* statement = open({"AC", 323, "profit and loss statement"});
    ASSERT_NE(statement, nullptr);
    const int tab = main().cxPgMain->currentIndex();
    EXPECT_EQ(main().cxPgMain->tabText(tab), "Profit && Loss Statement");
    // Opening the same form again must lead back to the tab already there, with the same screen
    // object in it, and not to a second copy.
    open({"AC", 323, "profit and loss statement again"});
    EXPECT_EQ(main().cxPgMain->currentIndex(), tab);
    EXPECT_EQ(main().page(tab)->screen, statement);
    closeAll();
}

TEST_F(ScreenFit, TheKeysTypedAfterOpeningNewAndAddReachAField)
{
    // Gives the focused widget if typed keys would land in the screen, else null. Focus on a
    // button doesn't count, nor on the screen itself, as a widget is not its own ancestor. The
    // main window is asked for its focus widget because that answer holds even when the window is
    // not the active one.
    const auto typedInto = [this](QWidget* screen) {
        QWidget* focused = main().focusWidget();
        const bool inside = focused && screen->isAncestorOf(focused) && !qobject_cast<QAbstractButton*>(focused);
        return inside ? focused : nullptr;
    };
    // The job screen puts the focus on New itself; a screen that names no control starts in its
    // first field.
    QWidget* customers = open({"SP", 101, "shipping customers"});
    ASSERT_NE(customers, nullptr);
    EXPECT_NE(typedInto(customers), nullptr) << "after open";

    auto* invoice = qobject_cast<TBaseMasterForm*>(open({"SP", 21000001, "invoice"}));
    ASSERT_NE(invoice, nullptr);
    click(invoice->btnNew);
    QWidget* field = typedInto(invoice);
    ASSERT_NE(field, nullptr) << "after New";
    // An editor made of several widgets may give the focus to an inner one, so the parent is
    // accepted as the data-aware control too.
    EXPECT_TRUE(dynamic_cast<ui::DataAware*>(field) || dynamic_cast<ui::DataAware*>(field->parentWidget()));
    click(invoice->btnUndo);

    auto* currencies = qobject_cast<TCurrencyForm*>(open({"AC", 102, "currencies"}));
    ASSERT_NE(currencies, nullptr);
    click(currencies->btnEdit);
    click(currencies->btnAddRate);
    // In a grid the keys go to its view, and the valid current index shows that a cell is ready to
    // take them.
    EXPECT_EQ(main().focusWidget(), currencies->grdRates->view()) << "after Add";
    EXPECT_TRUE(currencies->grdRates->view()->currentIndex().isValid());
    // The added rate row is dropped before the currency's own edit is undone, from the inner data
    // set outwards.
    currencies->grdRates->dataSet()->Cancel();
    click(currencies->btnUndo);
}

TEST_F(ScreenFit, TheLargeScreensShowEveryControlWithoutTheMainWindowScrolling)
{
    const Form screens[] = {{"SP", 20200070, "sea import job"}, {"SP", 21000001, "invoice"},
                            {"SP", 21600090, "quotation"},      {"AC", 110, "customers"},
                            {"SP", 101, "consignees"},          {"AC", 111, "suppliers"},
                            {"AC", 1001, "sales invoice"}};
    for (const Form& form : screens) {
        SCOPED_TRACE(form.name);
        QWidget* screen = open(form);
        ASSERT_NE(screen, nullptr);
        // The quotation's entry is its details page, shown for a new quotation.
        auto* quote = qobject_cast<TS_QuoteForm*>(screen);
        if (quote)
            click(quote->btnNew);
        QApplication::processEvents();
        // A scroll area puts its content in a viewport, so the scroll area is the screen's
        // grandparent, not its parent.
        auto* scroller = qobject_cast<QScrollArea*>(screen->parentWidget()->parentWidget());
        ASSERT_NE(scroller, nullptr);
        // A scroll bar whose maximum is 0 has nowhere to go, which means the whole screen fits
        // into its tab.
        EXPECT_EQ(scroller->verticalScrollBar()->maximum(), 0);
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
        // A page may scroll down inside its tab, never sideways: nothing is cut on the right.
        for (QScrollArea* inner : screen->findChildren<QScrollArea*>())
            if (inner->isVisible()) {
                EXPECT_EQ(inner->horizontalScrollBar()->maximum(), 0) << inner->objectName().toStdString();
            }
        for (QWidget* control : screen->findChildren<QWidget*>()) {
            // Controls on tab pages that are not in front are hidden and have no settled size to
            // judge.
            if (!control->isVisible())
                continue;
            const bool captioned = qobject_cast<QLabel*>(control) || qobject_cast<QRadioButton*>(control) ||
                                   qobject_cast<QCheckBox*>(control);
            if (captioned) {
                // A label, radio button or check box narrower than its size hint would have its
                // text cut.
                EXPECT_GE(control->width(), control->sizeHint().width()) << control->property("text").toString().toStdString();
            }
            // An address block keeps room for a line of the address.
            if (qobject_cast<QPlainTextEdit*>(control)) {
                EXPECT_GE(control->width(), 150) << control->objectName().toStdString();
            }
        }
        // The party lists keep their rows in sight under the entry.
        if (auto* split = screen->findChild<QSplitter*>(QStringLiteral("EntryListSplitter"))) {
            // The splitter's second pane holds the list, and the first the entry above it.
            auto* list = qobject_cast<ui::DataGrid*>(split->widget(1));
            ASSERT_NE(list, nullptr);
            EXPECT_GE(list->height(), ui::listHeightForRows(list, list->view(), TBaseMasterForm::kLeastListRows));
        } else {
            // A screen without the splitter must be one of the kinds that have no party list. A
            // party screen that lost its splitter thus fails here instead of skipping the height
            // check.
            EXPECT_TRUE(quote || qobject_cast<TS_SeaJobForm*>(screen) || qobject_cast<TS_InvBaseForm*>(screen) ||
                        qobject_cast<TSalesInvForm*>(screen));
        }
        // Ends the quotation begun above, so closeAll doesn't meet a screen in the middle of an
        // entry.
        if (quote)
            click(quote->btnUndo);
    }
    closeAll();
    EXPECT_EQ(main().size(), QSize(1280, 800));
}

TEST_F(ScreenFit, TheJobAndInvoiceGridsShowChargeNamesAndTheCommodityFlagsShowCheckBoxes)
{
    // The expected name is read from the database, so the test doesn't depend on its wording. It
    // is trimmed like the grid's text it is compared with.
    const QString chargeName =
        platform::db::selectValue(session.database(), "SELECT CHARGENAME FROM S_CHARGE WHERE CHARGEKEY = 2").toString().trimmed();
    ASSERT_FALSE(chargeName.isEmpty());
    TdmShipping& dm = dmShipping();

    auto* job = qobject_cast<TS_SeaImportForm*>(open({"SP", 20200070, "sea import job"}));
    ASSERT_NE(job, nullptr);
    // The steps follow the levels of the job: New starts the job, the first Add its detail row,
    // which gets a bill number, and the second Add a charge under that row.
    ASSERT_TRUE(click(job->btnNew).isEmpty());
    ASSERT_TRUE(click(job->btnAdd).isEmpty());
    set(dm.cdsSeaImpDet, "BL_NO", QStringLiteral("HBL-NAMES"));
    ASSERT_TRUE(click(job->btnChargesAdd).isEmpty());
    set(dm.cdsSeaImpCharges, "CHARGEKEY", 2);
    dm.cdsSeaImpCharges.Post();
    EXPECT_EQ(shownText(*job->grdCharges, "CHARGEKEY", 2), chargeName);
    click(job->btnUndo);

    auto* invoice = qobject_cast<TS_InvBaseForm*>(open({"SP", 21000001, "invoice"}));
    ASSERT_NE(invoice, nullptr);
    ASSERT_TRUE(click(invoice->btnNew).isEmpty());
    // The sales account shows by its name; its code stays in the list beside it.
    const QString account = QStringLiteral("41010003");
    const QString accountName = platform::db::selectValue(session.database(), "SELECT AC_NAME FROM ACMASTER WHERE AC_CODE = ?",
                                                          {account})
                                    .toString()
                                    .trimmed();
    set(dm.cdsInvHdr, "SALESAC_CODE", account);
    auto* box = invoice->pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("SALESAC_CODE"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText().trimmed(), accountName);
    // Checked apart from the name, so that an account whose name equals its code can't make the
    // test pass.
    EXPECT_NE(box->currentText().trimmed(), account);
    ASSERT_TRUE(click(invoice->cxbtnAdd).isEmpty());
    set(dm.cdsInvDet, "CHARGEKEY", 2);
    dm.cdsInvDet.Post();
    EXPECT_EQ(shownText(*invoice->cxGrdInvDet, "CHARGEKEY", 2), chargeName);
    click(invoice->btnUndo);

    // A flag draws a box, ticked or not, never its stored 1 or 0.
    auto* commodities = qobject_cast<TSmallMasterForm*>(open({"SP", 111, "commodities"}));
    ASSERT_NE(commodities, nullptr);
    ui::DataGrid& grid = *commodities->grid;
    const int flag = grid.columnOf(QStringLiteral("ISACTIVE"));
    // Gives the row whose COMMDESC shows the name, or -1 if there is none, which the assertions
    // below catch before the row is used for painting.
    const auto rowOf = [&grid](const char* name) {
        for (int r = 0; r < grid.gridModel()->rowCount(); ++r)
            if (grid.gridModel()->index(r, grid.columnOf(QStringLiteral("COMMDESC"))).data().toString().trimmed() == name)
                return r;
        return -1;
    };
    const auto painted = [&grid, flag](int row, const QAbstractItemDelegate& delegate) {
        // The flag is a column number of the grid's model, so shownIndex turns row and column into
        // the index the view paints.
        return testkit::paintedCell(*grid.view(), grid.shownIndex(row, flag), delegate);
    };
    const int active = rowOf("FROZEN FISH");
    const int inactive = rowOf("OLD MACHINERY");
    ASSERT_GE(active, 0);
    ASSERT_GE(inactive, 0);
    // A plain delegate paints the cell as text, to compare with what the grid's own delegate
    // paints.
    const QStyledItemDelegate asText;
    // All three comparisons are needed. A grid drawing "1" and "0" would pass this one but fail
    // the two against plain text, and one drawing the same box for both rows would pass those but
    // fail here.
    EXPECT_NE(painted(active, *grid.view()->itemDelegate()), painted(inactive, *grid.view()->itemDelegate()));
    EXPECT_NE(painted(active, *grid.view()->itemDelegate()), painted(active, asText));
    EXPECT_NE(painted(inactive, *grid.view()->itemDelegate()), painted(inactive, asText));
    closeAll();
}
