/*
 * A combo box for a grid cell that shows captions but exchanges keys. The entries come from a
 * lookup dataset or, without one, from the column's fixed items; keyAt turns a row into its key,
 * and setValue and value use it in both directions. With Contains matching the box is editable, so
 * typed text has to be resolved to an entry before there is a value.
 */
#include "platform/ui/GridLookupEditor.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/ComboPopup.h"
#include "platform/ui/GridColumn.h"

#include <QCompleter>
#include <QKeyEvent>
#include <QLineEdit>

namespace ui {

GridLookupEditor::GridLookupEditor(const GridColumn& spec, platform::db::DataSetModel* lookupModel, QWidget* parent)
    : QComboBox(parent), lookupModel_(lookupModel), keyField_(spec.lookupKeyField), deleteClears_(spec.deleteClears),
      typedMatch_(spec.lookupMatch == LookupMatch::Contains ? Qt::MatchContains : Qt::MatchStartsWith)
{
    setMaxVisibleItems(qMax(1, spec.dropDownRows));
    if (lookupModel_) {
        setModel(lookupModel_);
        // An unknown list field gives a negative column, which falls back to column 0.
        setModelColumn(qMax(0, lookupModel_->columnOf(spec.lookupListField)));
    } else {
        addItems(spec.items);
    }
    if (spec.lookupMatch == LookupMatch::Contains) {
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        // The completer comes with the line edit, so it exists only after setEditable(true).
        QCompleter* completer = this->completer();
        completer->setCompletionMode(QCompleter::PopupCompletion);
        completer->setFilterMode(Qt::MatchContains);
        completer->setCaseSensitivity(Qt::CaseInsensitive);
        completer->setCompletionColumn(modelColumn());
        completer->setMaxVisibleItems(maxVisibleItems());
    }
}

// Fixed items are their own keys. With a lookup dataset the combo row is the row of its view; a
// missing key field or a row beyond the view gives null.
QVariant GridLookupEditor::keyAt(int row) const
{
    if (row < 0)
        return {};
    if (!lookupModel_)
        return itemText(row);
    const platform::db::ClientDataSet& lookup = lookupModel_->DataSet();
    const platform::db::Field* key = lookup.FindField(keyField_);
    return key && row < lookup.ViewCount() ? lookup.ValueAt(row, *key) : QVariant();
}

void GridLookupEditor::setValue(const QVariant& value)
{
    int row = -1;
    // Keys are compared as text, so a number 5 matches "5". The first match wins, and null selects
    // nothing.
    for (int r = 0; !value.isNull() && r < count() && row < 0; ++r)
        if (keyAt(r).toString() == value.toString())
            row = r;
    setCurrentIndex(row);
    if (row < 0 && isEditable())
        setEditText(QString());
}

// Returns false, with out untouched, only when typed text matches no entry; empty text is a valid
// null.
bool GridLookupEditor::value(QVariant& out) const
{
    if (!isEditable()) {
        out = keyAt(currentIndex());
        return true;
    }
    const QString text = currentText();
    if (text.isEmpty()) {
        out = QVariant();
        return true;
    }
    // The chosen entry is tried first, so that among entries with the same caption it keeps its
    // own key.
    if (currentIndex() >= 0 && itemText(currentIndex()) == text) {
        out = keyAt(currentIndex());
        return true;
    }
    // A whole match, ignoring case, goes before a partial one: "oil" finds "Oil" even if "Boiler"
    // stands above it.
    int row = findText(text, Qt::MatchFixedString);
    if (row < 0)
        row = findText(text, typedMatch_);
    if (row < 0)
        return false;
    out = keyAt(row);
    return true;
}

void GridLookupEditor::showPopup()
{
    widenPopupToEntries(*this);
    QComboBox::showPopup();
}

void GridLookupEditor::keyPressEvent(QKeyEvent* event)
{
    // In an editable box Delete clears only if the text is empty or fully selected; otherwise it
    // edits the text as usual.
    if (deleteClears_ && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier &&
        (!isEditable() || lineEdit()->selectedText() == lineEdit()->text())) {
        setCurrentIndex(-1);
        if (isEditable())
            setEditText(QString());
        emit cleared();
        return;
    }
    QComboBox::keyPressEvent(event);
}

} // namespace ui
