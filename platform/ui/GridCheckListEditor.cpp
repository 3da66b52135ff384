/*
 * Edits a bit mask as a drop-down of tickable captions. Item i of the list stands for bit i, and
 * the check states in the item model are the one store of the value: mask() reads them, while
 * setMask() writes them and refreshes the line. A click reaches toggle() through the event filter
 * on the list's viewport.
 */
#include "platform/ui/GridCheckListEditor.h"

#include "platform/ui/DbCheckList.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace ui {

namespace {
// Bits 0 to 62 keep the mask clear of the sign bit of qint64; captions past the 63rd are dropped.
constexpr int MaskBits = 63;
}

GridCheckListEditor::GridCheckListEditor(const QStringList& captions, QWidget* parent)
    : QComboBox(parent), items_(new QStandardItemModel(this)), captions_(captions.mid(0, MaskBits))
{
    for (const QString& caption : captions_) {
        auto* item = new QStandardItem(caption);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setData(Qt::Unchecked, Qt::CheckStateRole);
        items_->appendRow(item);
    }
    setModel(items_);
    // The line shows the ticked captions, which no single item of the list is.
    setEditable(true);
    // lineEdit() is null until the box is editable, so this has to follow setEditable.
    lineEdit()->setReadOnly(true);
    view()->viewport()->installEventFilter(this);
    showTicked();
}

void GridCheckListEditor::setMask(qint64 mask)
{
    // Bits without a caption are lost: with three captions, 13 ticks items 0 and 2, and mask()
    // then returns 5.
    for (int i = 0; i < items_->rowCount(); ++i)
        items_->item(i)->setData((mask & (qint64(1) << i)) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    showTicked();
}

qint64 GridCheckListEditor::mask() const
{
    qint64 mask = 0;
    for (int i = 0; i < items_->rowCount(); ++i)
        if (items_->item(i)->data(Qt::CheckStateRole).toInt() == Qt::Checked)
            mask |= qint64(1) << i;
    return mask;
}

void GridCheckListEditor::toggle(int index)
{
    if (index < 0 || index >= items_->rowCount())
        return;
    // Flips one bit and leaves the others: 5 with index 1 becomes 7, and with index 0 becomes 4.
    setMask(mask() ^ (qint64(1) << index));
}

bool GridCheckListEditor::eventFilter(QObject* watched, QEvent* event)
{
    // A click ticks the item under it and keeps the list open; a plain combo box would pick the
    // item and close.
    if (watched == view()->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = view()->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid())
            toggle(index.row());
        // Releases beside the items are swallowed as well, so they do not close the list either.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}

void GridCheckListEditor::showTicked()
{
    lineEdit()->setText(checkedItemsText(mask(), captions_));
}

} // namespace ui
