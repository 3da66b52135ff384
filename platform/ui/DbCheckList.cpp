/*
 * The field is the only store of the choices; the boxes just mirror it. A click and a call to
 * toggle both end in one write of the whole mask, and reload then sets the boxes from the field
 * again. Setting a box in code also fires itemChanged, so reloading_ keeps the click handler from
 * taking that for a user's choice.
 */
#include "platform/ui/DbCheckList.h"

#include "platform/db/Field.h"

#include <QScopedValueRollback>

namespace ui {

namespace {
// Bits 0 to 62 are used, which leaves the sign bit of the qint64 alone.
constexpr int MaskBits = 63;
}

QString checkedItemsText(qint64 mask, const QStringList& items)
{
    QStringList ticked;
    for (int i = 0; i < items.size() && i < MaskBits; ++i)
        if (mask & (qint64(1) << i))
            ticked << items[i];
    return ticked.join(QStringLiteral(", "));
}

DbCheckList::DbCheckList(QWidget* parent) : QListWidget(parent), link_(this)
{
    connect(&link_, &FieldLink::changed, this, &DbCheckList::reload);
    // A click on the box of an item changes its check state; the mask follows it or the change
    // is taken back when the field may not be written.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem* changed) {
        if (reloading_)
            return;
        const int index = row(changed);
        const bool wanted = changed->checkState() == Qt::Checked;
        const bool held = (mask() & (qint64(1) << index)) != 0;
        if (wanted != held)
            toggle(index);
        else
            reload();
    });
}

void DbCheckList::setItems(const QStringList& captions)
{
    {
        // New items start unticked. Without the guard, unticking an item whose bit is set would
        // look like the user clearing it and would be written to the field.
        QScopedValueRollback guard(reloading_, true);
        clear();
        for (int i = 0; i < captions.size() && i < MaskBits; ++i) {
            auto* entry = new QListWidgetItem(captions[i], this);
            entry->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }
    }
    reload();
}

void DbCheckList::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

qint64 DbCheckList::mask() const
{
    if (!link_.hasRecord() || link_.field()->IsNull())
        return 0;
    return link_.field()->Value().toLongLong();
}

void DbCheckList::toggle(int index)
{
    if (index < 0 || index >= count() || locked()) {
        reload();
        return;
    }
    // XOR flips just the one bit: with mask 5, index 1 gives 7 and index 0 gives 4.
    link_.write(mask() ^ (qint64(1) << index));
    reload();
}

void DbCheckList::reload()
{
    QScopedValueRollback guard(reloading_, true);
    const qint64 bits = mask();
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState((bits & (qint64(1) << i)) ? Qt::Checked : Qt::Unchecked);
}

} // namespace ui
