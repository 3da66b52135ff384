// The grid's levels: further sets of rows shown in the grid's place, one at a time, chosen by
// tabs above it.
#include "platform/ui/DataGrid.h"

#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace ui {

DataGrid* DataGrid::addLevel(const QString& caption)
{
    if (!levelTabs_) {
        // The grid's own rows become the first page; the tabs go above them.
        auto* outer = static_cast<QVBoxLayout*>(layout());
        outer->removeWidget(body_);
        levelTabs_ = new QTabBar(this);
        levelTabs_->setExpanding(false);
        levelTabs_->addTab(QString());
        levelStack_ = new QStackedWidget(this);
        levelStack_->addWidget(body_);
        outer->addWidget(levelTabs_);
        outer->addWidget(levelStack_, 1);
        connect(levelTabs_, &QTabBar::currentChanged, this, [this](int index) {
            levelStack_->setCurrentIndex(index);
            emit activeLevelChanged(index);
        });
    }
    auto* grid = new DataGrid(levelStack_);
    levels_.push_back(grid);
    levelStack_->addWidget(grid);
    levelTabs_->addTab(caption);
    return grid;
}

void DataGrid::setLevelCaption(int level, const QString& caption)
{
    if (levelTabs_ && level >= 0 && level < levelTabs_->count())
        levelTabs_->setTabText(level, caption);
}

DataGrid* DataGrid::level(int level)
{
    if (level == 0)
        return this;
    return level > 0 && size_t(level) <= levels_.size() ? levels_[size_t(level - 1)] : nullptr;
}

int DataGrid::activeLevel() const
{
    return levelTabs_ ? levelTabs_->currentIndex() : 0;
}

void DataGrid::setActiveLevel(int level)
{
    if (levelTabs_ && level >= 0 && level < levelTabs_->count())
        levelTabs_->setCurrentIndex(level);
}

} // namespace ui
