// What a user meets on a laptop's 1280 x 800 display: the main window stays on it whatever screen
// is open, grids head their columns with names a user reads and make room for their values, menu
// captions show their "&", and the keys typed after opening a screen, New or Add reach a field.
#include "app/MainForm.h"
#include "accounts/core/Currency.h"
#include "app/base/BaseMaster.h"
#include "app/base/SearchEx.h"
#include "platform/db/DataSetModel.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/GridModel.h"
#include "testkit/ProgramSession.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <gtest/gtest.h>

namespace {

using testkit::ProgramSession;

struct Form {
    const char* package;
    int formNo;
    const char* name;
};

testkit::ProgramOptions withCustomer()
{
    testkit::ProgramOptions options;
    options.moreRows = [](const QSqlDatabase& db) {
        platform::db::execute(db, "INSERT INTO PARTYMAS (AC_CODE, AC_NAME, PARENT_CODE, CONTACT_PERSON) "
                                  "VALUES ('12010009', 'Gulf Traders', '1201', 'Omar')");
    };
    return options;
}

class ScreenFit : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(session.signedIn()) << session.messages().join('\n').toStdString();
        main().resize(1280, 800);
        main().show();
        QApplication::processEvents();
    }
    TMainForm& main() { return session.main(); }
    QWidget* open(const Form& form)
    {
        const ProgramSession::Opened opened = session.openForm(form.package, form.formNo);
        EXPECT_TRUE(opened.messages.isEmpty()) << form.name << ": " << opened.messages.join('|').toStdString();
        QApplication::processEvents();
        return opened.screen;
    }
    void closeAll()
    {
        for (int i = main().cxPgMain->count() - 1; i > 0; --i)
            if (main().page(i) && main().page(i)->screen)
                main().page(i)->screen->close();
        QApplication::processEvents();
    }
    QStringList click(QAbstractButton* button)
    {
        return session.runAsUserAction([button] { button->click(); });
    }
    ProgramSession session{withCustomer()};
};

} // namespace

TEST_F(ScreenFit, TheMainWindowStaysOnTheDisplayAndTheSideMenuKeepsItsWidthWithEachLargeScreenOpen)
{
    const int menuWidth = main().sideMenuDock->width();
    ASSERT_GT(menuWidth, 75);
    const Form large[] = {{"SP", 20200070, "sea import job"}, {"SP", 20300072, "sea export job"},
                          {"SP", 21600090, "quotation"},      {"SP", 21700089, "cost allocation"},
                          {"SP", 303, "air waybill report"},  {"SP", 21000001, "invoice"}};
    for (const Form& form : large) {
        SCOPED_TRACE(form.name);
        QWidget* screen = open(form);
        ASSERT_NE(screen, nullptr);
        EXPECT_LE(main().width(), 1280);
        EXPECT_LE(main().height(), 800);
        EXPECT_LE(main().minimumSizeHint().width(), 1280);
        EXPECT_LE(main().minimumSizeHint().height(), 800);
        EXPECT_EQ(main().sideMenuDock->width(), menuWidth);
        // Larger than its tab, the screen scrolls inside it: every control stays reachable.
        EXPECT_GE(screen->width(), screen->minimumSizeHint().width());
        EXPECT_GE(screen->height(), screen->minimumSizeHint().height());
    }
    closeAll();
    EXPECT_EQ(main().size(), QSize(1280, 800));
}

TEST_F(ScreenFit, GridsHeadTheirColumnsWithNamesAndHoldTheirLongestValues)
{
    const Form masters[] = {{"AC", 101, "chart of accounts"}, {"AC", 102, "currencies"}, {"AC", 110, "customers"},
                            {"SP", 101, "shipping customers"}, {"SP", 107, "charges"},   {"SP", 114, "containers"}};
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
                if (field.size() > 3) {
                    EXPECT_NE(heading, field);
                }
                ++headings;
                const int width = header->sectionSize(c);
                for (int r = 0; r < qMin(grid->gridModel()->rowCount(), 50); ++r) {
                    const QString text = grid->gridModel()->index(r, c).data().toString();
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
    session.answers().handleModal([&listed](QDialog& dialog) {
        auto& window = static_cast<TSearchExForm&>(dialog);
        for (QComboBox* box : {window.SelectCBox, window.icbFindFilterColumns})
            for (int i = 0; i < box->count(); ++i)
                listed << box->itemText(i);
        window.btnCancel->click();
    });
    const QStringList shown = click(search);
    ASSERT_GT(listed.size(), 3) << shown.join('|').toStdString();
    for (const QString& entry : listed)
        EXPECT_FALSE(entry.contains('_')) << entry.toStdString();
    EXPECT_TRUE(listed.contains("Ac Name")) << listed.join('|').toStdString();
}

TEST_F(ScreenFit, AMenuCaptionShowsItsAmpersand)
{
    QAction* found = nullptr;
    for (QAction* action : main().menuBar()->findChildren<QAction*>())
        if (action->property("Caption").toString().contains('&'))
            found = action;
    for (QMenu* menu : main().findChildren<QMenu*>())
        for (QAction* action : menu->actions())
            if (action->property("Caption").toString().contains('&'))
                found = action;
    ASSERT_NE(found, nullptr) << "the menus hold a caption with \"&\"";
    EXPECT_EQ(found->text(), found->property("Caption").toString().replace("&", "&&"));
}

TEST_F(ScreenFit, TheKeysTypedAfterOpeningNewAndAddReachAField)
{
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
    EXPECT_TRUE(dynamic_cast<ui::DataAware*>(field) || dynamic_cast<ui::DataAware*>(field->parentWidget()));
    click(invoice->btnUndo);

    auto* currencies = qobject_cast<TCurrencyForm*>(open({"AC", 102, "currencies"}));
    ASSERT_NE(currencies, nullptr);
    click(currencies->btnEdit);
    click(currencies->btnAddRate);
    EXPECT_EQ(main().focusWidget(), currencies->grdRates->view()) << "after Add";
    EXPECT_TRUE(currencies->grdRates->view()->currentIndex().isValid());
    currencies->grdRates->dataSet()->Cancel();
    click(currencies->btnUndo);
}
