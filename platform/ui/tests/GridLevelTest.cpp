// A grid with a second level: its own rows, columns and footer sum in the grid's place, chosen
// by the tabs above it, while the first level keeps its rows and state.
#include "GridFixtures.h"
#include "platform/ui/DataGrid.h"

#include <QTabBar>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

using platform::db::ClientDataSet;

TEST(GridLevelTest, ASecondLevelShowsItsOwnRowsInTheGridsPlaceChosenByTabs)
{
    ClientDataSet accounts;
    uitest::fillSample(accounts);
    ClientDataSet balances;
    uitest::fillSample(balances, {{"A", "Alpha", 12.5, {}}, {"C", "Charlie", -2.25, {}}});
    ui::DataGrid grid;
    grid.setDataSet(&accounts);
    grid.setColumns({{.field = "CODE"}, {.field = "NAME"}});
    EXPECT_EQ(grid.levelTabs(), nullptr) << "no tabs for a grid of one level";
    EXPECT_EQ(grid.levelCount(), 1);

    ui::DataGrid* level = grid.addLevel("Balances");
    ASSERT_NE(level, nullptr);
    grid.setLevelCaption(0, "Accounts");
    level->setDataSet(&balances);
    level->setColumns({{.field = "CODE"}, {.field = "AMOUNT", .summary = ui::SummaryKind::Sum}});
    EXPECT_EQ(grid.levelCount(), 2);
    EXPECT_EQ(grid.level(0), &grid);
    EXPECT_EQ(grid.level(1), level);
    EXPECT_EQ(grid.level(2), nullptr);
    ASSERT_NE(grid.levelTabs(), nullptr);
    EXPECT_EQ(grid.levelTabs()->tabText(0), "Accounts");
    EXPECT_EQ(grid.levelTabs()->tabText(1), "Balances");

    grid.resize(500, 300);
    grid.show();
    grid.setFindText("alpha");
    EXPECT_EQ(grid.activeLevel(), 0);
    EXPECT_TRUE(grid.view()->isVisible());
    EXPECT_FALSE(level->isVisible());

    std::vector<int> changes;
    QObject::connect(&grid, &ui::DataGrid::activeLevelChanged, [&changes](int level) { changes.push_back(level); });
    grid.setActiveLevel(1);
    EXPECT_EQ(grid.activeLevel(), 1);
    EXPECT_EQ(changes, std::vector<int>{1});
    EXPECT_TRUE(level->isVisible());
    EXPECT_FALSE(grid.view()->isVisible());
    // The level's rows and footer are its own; the first level's find text does not reach them.
    EXPECT_EQ(level->shownRowCount(), 2);
    EXPECT_EQ(level->summaryText("AMOUNT"), "10.25");
    EXPECT_EQ(level->columnOf("NAME") >= 0 && level->fieldVisible("NAME"), false);

    // Back on the first level its filtered rows are as they were.
    grid.levelTabs()->setCurrentIndex(0);
    EXPECT_EQ(grid.activeLevel(), 0);
    EXPECT_EQ(grid.shownRowCount(), 1);
    EXPECT_TRUE(grid.view()->isVisible());
    grid.setActiveLevel(5);
    EXPECT_EQ(grid.activeLevel(), 0) << "a level the grid lacks is ignored";
}

} // namespace
