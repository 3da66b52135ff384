/*
 * Adjusts finished widgets so that a screen needs less room: width limits of buttons and drop-down
 * boxes are loosened, tab pages are wrapped in scroll areas, and an entry part and a list are put
 * into one vertical splitter. Button widths are measured at the call, so captions, icons and fonts
 * should be set before it. The splitter's heights are instead worked out again on each resize or
 * show, by a filter object that the splitter owns.
 */
#include "platform/ui/ScreenFit.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

namespace ui {

namespace {

// Characters a narrowed drop-down box still shows of its entry.
constexpr int kLeastComboCharacters = 8;

} // namespace

// A second call changes nothing more: a narrowed button then has a minimum width and a narrowed
// box another adjust policy, and both are skipped.
void letControlsNarrow(QWidget* screen)
{
    for (QPushButton* button : screen->findChildren<QPushButton*>()) {
        // A width the screen set on purpose stays.
        if (button->minimumWidth() > 0 || button->maximumWidth() < QWIDGETSIZE_MAX ||
            button->sizePolicy().horizontalPolicy() != QSizePolicy::Minimum)
            continue;
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        // The least width is the caption, the style's margin on both sides and 8 spare pixels. A
        // caption of 50 with a margin of 4 gives 50 + 8 + 8 = 66, before an icon or menu arrow is
        // added.
        int least = button->fontMetrics().horizontalAdvance(caption) +
                    2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) + 8;
        if (!button->icon().isNull())
            least += button->iconSize().width() + 4;
        if (button->menu())
            least += button->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, button);
        if (least >= button->sizeHint().width())
            continue;
        // Both steps are needed: the policy lets the layout go below the size hint, and the
        // explicit minimum replaces the button's minimum size hint, which is as wide as the size
        // hint.
        button->setMinimumWidth(least);
        button->setSizePolicy(QSizePolicy::Preferred, button->sizePolicy().verticalPolicy());
    }
    for (QComboBox* box : screen->findChildren<QComboBox*>()) {
        if (box->sizeAdjustPolicy() != QComboBox::AdjustToContentsOnFirstShow)
            continue;
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(kLeastComboCharacters);
    }
}

void letPagesScroll(QTabWidget* pages)
{
    // Removing and inserting tabs can move the current index, so it is kept here and set again at
    // the end.
    const int current = pages->currentIndex();
    for (int i = 0; i < pages->count(); ++i) {
        QWidget* page = pages->widget(i);
        if (qobject_cast<QScrollArea*>(page))
            continue;
        const QString caption = pages->tabText(i);
        const bool shown = pages->isTabVisible(i);
        const bool enabled = pages->isTabEnabled(i);
        // removeTab() does not delete the page, but the tab's visible and enabled states go with
        // the tab, hence the copies above. Inserting at the same index keeps the loop's numbering
        // valid.
        pages->removeTab(i);
        auto* scroller = new QScrollArea;
        scroller->setWidgetResizable(true);
        scroller->setFrameShape(QFrame::NoFrame);
        scroller->setWidget(page);
        pages->insertTab(i, scroller, caption);
        pages->setTabVisible(i, shown);
        pages->setTabEnabled(i, enabled);
    }
    pages->setCurrentIndex(current);
}

int listHeightForRows(const QWidget* list, const QTableView* view, int rows)
{
    // With a heading of 24, 5 rows of 20, a frame of 1 and a scroll bar of 14 this is 24 + 100 + 2
    // + 14 = 140. The scroll bar is counted even while hidden, so its appearance does not cover a
    // row.
    const int shownRows = view->horizontalHeader()->sizeHint().height() +
                          rows * view->verticalHeader()->defaultSectionSize() + 2 * view->frameWidth() +
                          view->horizontalScrollBar()->sizeHint().height();
    // The list's own parts around the view (find panel, footer) keep their heights.
    const int around = list->layout() ? qMax(0, list->layout()->sizeHint().height() - view->sizeHint().height()) : 0;
    return shownRows + around;
}

namespace {

// Shares the splitter's height between the entry and the list each time it is resized, until the
// user moves the handle. The least height of the list is measured then, once the list has its
// style and font.
class EntryListShare : public QObject {
public:
    EntryListShare(QSplitter* splitter, QScrollArea* entry, QWidget* list, const QTableView* view, int leastRows)
        : QObject(splitter), splitter_(splitter), entry_(entry), list_(list), view_(view), leastRows_(leastRows)
    {
        splitter->installEventFilter(this);
        // The signal comes from dragging the handle and not from setSizes(), so share() does not
        // end its own sharing.
        connect(splitter, &QSplitter::splitterMoved, this, [this] { userMoved_ = true; });
        list->setMinimumHeight(listHeightForRows(list, view, leastRows));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == splitter_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            share();
        return QObject::eventFilter(watched, event);
    }

private:
    void share()
    {
        // The list's minimum is renewed even after the user moved the handle; only the split below
        // then stays as it is.
        const int leastList = listHeightForRows(list_, view_, leastRows_);
        if (list_->minimumHeight() != leastList)
            list_->setMinimumHeight(leastList);
        const int total = splitter_->height() - splitter_->handleWidth();
        if (userMoved_ || total <= 0)
            return;
        const QWidget* entry = entry_->widget();
        const int wanted = entry->sizeHint().expandedTo(entry->minimumSize()).height() + 2 * entry_->frameWidth();
        // The list's least height goes first. With a total of 600 and a list minimum of 200, an
        // entry wanting 450 gets 400, and one wanting 300 gets 300 with the rest going to the
        // list.
        const int entryHeight = qMax(0, qMin(wanted, total - leastList));
        splitter_->setSizes({entryHeight, total - entryHeight});
    }

    QSplitter* splitter_;
    QScrollArea* entry_;
    QWidget* list_;
    const QTableView* view_;
    int leastRows_;
    bool userMoved_ = false;
};

} // namespace

QSplitter* splitEntryAndList(QWidget* entry, QWidget* list, const QTableView* view, int leastListRows, QWidget* parent)
{
    auto* splitter = new QSplitter(Qt::Vertical, parent);
    splitter->setObjectName(QStringLiteral("EntryListSplitter"));
    splitter->setChildrenCollapsible(false);
    auto* scroller = new QScrollArea(splitter);
    scroller->setObjectName(QStringLiteral("EntryScroller"));
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // The entry scrolls up and down only: its width still holds the screen's width.
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidget(entry);
    // Without a horizontal scroll bar a narrower entry would be cut off, so room for the vertical
    // bar is added to its minimum width.
    scroller->setMinimumWidth(entry->minimumSizeHint().width() + scroller->verticalScrollBar()->sizeHint().width());
    splitter->addWidget(scroller);
    splitter->addWidget(list);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    new EntryListShare(splitter, scroller, list, view, leastListRows);
    return splitter;
}

} // namespace ui
