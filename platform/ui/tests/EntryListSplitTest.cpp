// The entry of a master screen above its list: the list keeps its least rows in sight and the
// entry scrolls in its part on a low screen, takes the height it asks for on a high one, and a
// share the user set by moving the handle stays.
#include "platform/ui/DataGrid.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

constexpr int kRows = 5;
constexpr int kEntryHeight = 600;

struct Screen {
    QWidget window;
    QWidget* entry = new QWidget;
    ui::DataGrid* list = new ui::DataGrid;
    QSplitter* split = nullptr;

    Screen()
    {
        entry->setMinimumSize(300, kEntryHeight);
        split = ui::splitEntryAndList(entry, list, list->view(), kRows, &window);
        (new QVBoxLayout(&window))->addWidget(split);
        window.resize(400, 500);
        window.show();
        QApplication::processEvents();
    }
    QScrollArea* entryPart() const { return qobject_cast<QScrollArea*>(split->widget(0)); }
    void resizeTo(int height)
    {
        window.resize(400, height);
        QApplication::processEvents();
    }
};

} // namespace

TEST(EntryListSplit, TheListKeepsItsRowsAndTheEntryTakesWhatItAsksOnceThereIsRoom)
{
    Screen screen;
    const int least = ui::listHeightForRows(screen.list, screen.list->view(), kRows);
    ASSERT_NE(screen.entryPart(), nullptr);
    EXPECT_GE(screen.list->height(), least);
    EXPECT_GT(screen.entryPart()->verticalScrollBar()->maximum(), 0) << "the entry scrolls in its part";

    screen.resizeTo(1200);
    EXPECT_GE(screen.entryPart()->height(), kEntryHeight);
    EXPECT_EQ(screen.entryPart()->verticalScrollBar()->maximum(), 0);
    EXPECT_GT(screen.list->height(), least) << "the list takes the room the entry leaves";
}

TEST(EntryListSplit, AShareTheUserSetStays)
{
    Screen screen;
    screen.resizeTo(1200);
    screen.split->setSizes({300, 900 - screen.split->handleWidth()});
    emit screen.split->splitterMoved(300, 1);
    QApplication::processEvents();
    const int entryHeight = screen.entryPart()->height();
    screen.resizeTo(1100);
    EXPECT_EQ(screen.entryPart()->height(), entryHeight);
}
