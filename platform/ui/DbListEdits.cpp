/*
 * Ties a radio group and a combo box to a field through one lookup. reload turns the field's value
 * into an index with choiceOfValue and ticks or selects that choice; a pick goes the other way,
 * writing the item's value unless the editor is locked, then reloading so that the control shows
 * what the field holds. Button ids and combo indexes are positions in items_, so setItems has to
 * replace the widgets' entries and the list together.
 */
#include "platform/ui/DbListEdits.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace ui {

int choiceOfValue(const std::vector<ChoiceItem>& choices, const QVariant& value)
{
    if (value.isNull())
        return -1;
    // Compared as text, so the number 1 in the field finds a choice holding "1". Of two choices
    // with the same text, the first wins.
    for (size_t i = 0; i < choices.size(); ++i)
        if (choices[i].value.toString() == value.toString())
            return int(i);
    return -1;
}

DbRadioGroup::DbRadioGroup(const QString& caption, QWidget* parent)
    : QGroupBox(caption, parent), link_(this), buttons_(new QButtonGroup(this))
{
    new QGridLayout(this);
    connect(&link_, &FieldLink::changed, this, &DbRadioGroup::reload);
    // idClicked follows clicks, not setChecked, so the ticking done by reload is never written
    // back.
    connect(buttons_, &QButtonGroup::idClicked, this, &DbRadioGroup::picked);
}

void DbRadioGroup::setItems(const std::vector<ChoiceItem>& items, int columns)
{
    // buttons() returns a copy, so the loop is not disturbed by buttons leaving the group as they
    // are deleted.
    for (QAbstractButton* b : buttons_->buttons())
        delete b;
    items_ = items;
    auto* grid = static_cast<QGridLayout*>(layout());
    // Rounded up, and filled column by column: 5 items in 2 columns give (5 + 2 - 1) / 2 = 3 rows,
    // so item 3 goes to row 0 of column 1.
    const int perColumn = (int(items.size()) + qMax(1, columns) - 1) / qMax(1, columns);
    for (size_t i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i].caption, this);
        button->setIcon(items[i].image);
        buttons_->addButton(button, int(i));
        grid->addWidget(button, int(i) % qMax(1, perColumn), int(i) / qMax(1, perColumn));
    }
    reload();
}

QRadioButton* DbRadioGroup::button(int index) const
{
    return qobject_cast<QRadioButton*>(buttons_->button(index));
}

int DbRadioGroup::checkedIndex() const
{
    return buttons_->checkedId();
}

void DbRadioGroup::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

void DbRadioGroup::picked(int index)
{
    if (!locked())
        link_.write(items_[size_t(index)].value);
    reload();  // a refused or read-only pick shows the stored choice again
}

void DbRadioGroup::reload()
{
    const int index = link_.hasRecord() ? choiceOfValue(items_, link_.value()) : -1;
    // An exclusive group cannot untick its last button; no choice means none ticked.
    buttons_->setExclusive(false);
    for (QAbstractButton* b : buttons_->buttons())
        b->setChecked(buttons_->id(b) == index);
    buttons_->setExclusive(true);
}

DbComboBox::DbComboBox(QWidget* parent) : DbComboBase(parent), link_(this)
{
    connect(&link_, &FieldLink::changed, this, &DbComboBox::reload);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (loading_ || index < 0 || size_t(index) >= items_.size())
            return;
        if (!locked())
            link_.write(items_[size_t(index)].value);
        reload();
    });
}

void DbComboBox::setValues(const QStringList& values)
{
    std::vector<ChoiceItem> items;
    for (const QString& v : values)
        items.push_back({v, v, {}});
    setItems(items);
}

void DbComboBox::setItems(const std::vector<ChoiceItem>& items)
{
    loading_ = true;
    items_ = items;
    clear();
    for (const ChoiceItem& item : items)
        addItem(item.image, item.caption, item.value);
    loading_ = false;
    // Adding the first item to an empty combo box selects it, so the field's choice, or none, has
    // to be set again.
    reload();
}

void DbComboBox::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

void DbComboBox::reload()
{
    loading_ = true;
    setCurrentIndex(link_.hasRecord() ? choiceOfValue(items_, link_.value()) : -1);
    loading_ = false;
}

} // namespace ui
