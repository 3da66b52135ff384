/*
 * Adjusts existing combo boxes: one function widens the popup to its entries, the other lets the
 * user type part of an entry to find it.
 */
#include "platform/ui/ComboPopup.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>

namespace ui {

void widenPopupToEntries(QComboBox& box)
{
    QAbstractItemView* view = box.view();
    int needed = 0;
    if (auto* table = qobject_cast<QTableView*>(view)) {
        QHeaderView* header = table->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            // Hidden columns take no space in the popup, so they are neither resized nor counted.
            if (table->isColumnHidden(c))
                continue;
            table->resizeColumnToContents(c);
            needed += header->sectionSize(c);
        }
    } else {
        needed = view->sizeHintForColumn(box.modelColumn());
    }
    needed += 2 * view->frameWidth() + view->verticalScrollBar()->sizeHint().width() +
              box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth) * 2;
    view->setMinimumWidth(qMax(box.width(), needed));
}

void setContainsSearch(QComboBox& box)
{
    // Must come first: the completer and line editor used below exist only in an editable box.
    box.setEditable(true);
    box.setInsertPolicy(QComboBox::NoInsert);
    QCompleter* typed = box.completer();
    typed->setCompletionMode(QCompleter::PopupCompletion);
    typed->setFilterMode(Qt::MatchContains);
    typed->setCaseSensitivity(Qt::CaseInsensitive);
    QObject::connect(box.lineEdit(), &QLineEdit::editingFinished, &box, [&box] {
        // Matches the whole text, ignoring case. setCurrentIndex does not emit activated, so it is
        // emitted by hand. Otherwise the current entry's text comes back, or an empty one if none
        // is chosen.
        const int row = box.findText(box.currentText(), Qt::MatchFixedString);
        if (row >= 0 && row != box.currentIndex()) {
            box.setCurrentIndex(row);
            emit box.activated(row);
        } else {
            box.setEditText(box.itemText(box.currentIndex()));
        }
    });
}

} // namespace ui
