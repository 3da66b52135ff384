/*
 * The editors take the bound field as the truth: a choice is written through link_, and reload
 * then sets the widget from the field, so a refused write shows what the field still holds. reload
 * also runs on the link's changed signal and when the read-only state is set. The date editor
 * delays its write: edits only set pending_, and flush writes when editing is finished. The lookup
 * combo translates between the field's key and a lookup row, with rowOfKey for showing and ValueAt
 * for writing.
 */
#include "platform/ui/DbChoiceEdits.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/Captions.h"
#include "platform/ui/ComboPopup.h"
#include "platform/ui/Messages.h"

#include <QCompleter>
#include <QHeaderView>
#include <QLineEdit>
#include <QKeyEvent>
#include <QTableView>

namespace ui {

DbDateEdit::DbDateEdit(QWidget* parent) : DateEditor(parent), link_(this)
{
    connect(&link_, &FieldLink::changed, this, &DbDateEdit::reload);
    connect(this, &QDateEdit::dateChanged, this, [this] {
        if (!loading_)
            pending_ = true;
    });
    connect(this, &QAbstractSpinBox::editingFinished, this, &DbDateEdit::flush);
    connect(this, &DateEditor::valueChosen, this, &DbDateEdit::flush);
    reload();
}

void DbDateEdit::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

void DbDateEdit::flush()
{
    if (!pending_)
        return;
    // Cleared before the reloads below, because reload leaves the editor alone while a date is
    // pending and the editor has focus.
    pending_ = false;
    const platform::db::Field* field = link_.field();
    if (!field || isReadOnly())
        return reload();
    const QVariant value = fieldValue(this->value(), field->DataType());
    const QVariant stored = link_.value();
    // Only the days are compared, so a stored 15 March 14:30 equals a shown 15 March and keeps its
    // time instead of being rewritten as midnight.
    if (stored.isNull() ? value.isNull() : (!value.isNull() && stored.toDate() == this->value()))
        return reload();
    link_.write(value);
    reload();
}

void DbDateEdit::reload()
{
    // A field rule that changes another field reloads every editor; a date being typed here stays.
    if (pending_ && hasFocus())
        return;
    // setValue fires dateChanged; loading_ stops that from counting as an edit by the user.
    loading_ = true;
    pending_ = false;
    setReadOnly(screenReadOnly_ || !link_.canModify());
    setValue(link_.hasRecord() && !link_.field()->IsNull() ? link_.field()->AsDate() : QDate());
    loading_ = false;
}

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), link_(this)
{
    connect(&link_, &FieldLink::changed, this, &DbCheckBox::reload);
    reload();
}

void DbCheckBox::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

void DbCheckBox::setValues(const QVariant& checked, const QVariant& unchecked, const QVariant& undetermined)
{
    checkedValue_ = checked;
    uncheckedValue_ = unchecked;
    undeterminedValue_ = undetermined;
    setTristate(undetermined.isValid());
    reload();
}

// The base class is not called, so a click never changes the box directly: the next value goes to
// the field and reload shows the outcome.
void DbCheckBox::nextCheckState()
{
    if (locked())
        return;
    if (!isTristate())
        link_.write(isChecked() ? uncheckedValue_ : checkedValue_);
    else if (checkState() == Qt::Unchecked)
        link_.write(undeterminedValue_);
    else
        link_.write(checkState() == Qt::PartiallyChecked ? checkedValue_ : uncheckedValue_);
    reload();
}

void DbCheckBox::reload()
{
    // Values are compared as text, and null or a value that matches none of the set ones shows as
    // unticked. With "Y" and "N", a stored "X" looks unticked and the next click writes "Y".
    const QString value = link_.hasRecord() && !link_.field()->IsNull() ? link_.field()->AsString() : QString();
    if (!value.isNull() && value == checkedValue_.toString())
        setCheckState(Qt::Checked);
    else if (!value.isNull() && isTristate() && value == undeterminedValue_.toString())
        setCheckState(Qt::PartiallyChecked);
    else
        setCheckState(Qt::Unchecked);
}

void DbComboBase::showPopup()
{
    if (locked())
        return;
    widenPopupToEntries(*this);
    QComboBox::showPopup();
}

void DbComboBase::keyPressEvent(QKeyEvent* event)
{
    if (locked() && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
        // An ignored key event goes on to the parent widget, so the form can still act on it.
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DbComboBase::wheelEvent(QWheelEvent* event)
{
    if (!locked())
        QComboBox::wheelEvent(event);
}

DbLookupCombo::DbLookupCombo(QWidget* parent) : DbComboBase(parent), link_(this)
{
    connect(&link_, &FieldLink::changed, this, &DbLookupCombo::reload);
    // activated is sent for a user's choice, not for the setCurrentIndex in reload. The combo's
    // row serves directly as the lookup's view row, so the model and the view must keep the same
    // order.
    connect(this, &QComboBox::activated, this, [this](int row) {
        if (loading_ || !lookup_)
            return;
        link_.write(lookup_->ValueAt(row, lookup_->FieldByName(keyField_)));
        reload();
    });
}

// The lookup must not be null, stays owned by the caller and has to outlive its use here.
void DbLookupCombo::setLookup(platform::db::ClientDataSet* lookup, const QString& keyField, const QString& listFields)
{
    lookup_ = lookup;
    keyField_ = keyField;
    listFields_ = listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Deleting the old model also ends its modelReset connection, whose lambda refers to the
    // previous table.
    delete lookupModel_;
    lookupModel_ = new platform::db::DataSetModel(*lookup, this);
    auto* table = new QTableView(this);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->horizontalHeader()->setStretchLastSection(true);
    setModel(lookupModel_);
    setView(table);
    // Runs once now and again after each model reset, so that the hidden columns, the shown column
    // and the current row fit the columns the lookup has then.
    auto showListColumns = [this, table] {
        for (int c = 0; c < lookupModel_->columnCount(); ++c) {
            const QString name = lookupModel_->fieldAt(c)->FieldName();
            const bool listed = std::any_of(listFields_.begin(), listFields_.end(), [&](const QString& f) {
                return f.compare(name, Qt::CaseInsensitive) == 0;
            });
            table->setColumnHidden(c, !listed);
            // The list's headings are names a user reads, not the lookup's column names.
            if (platform::db::Field& field = lookup_->FieldByName(name); listed && field.DisplayLabel() == name)
                field.SetDisplayLabel(captionFromFieldName(name));
        }
        if (!listFields_.isEmpty())
            setModelColumn(qMax(0, lookupModel_->columnOf(listFields_.first())));
        applySearchColumn();
        reload();
    };
    connect(lookupModel_, &QAbstractItemModel::modelReset, this, showListColumns);
    showListColumns();
}

void DbLookupCombo::setEditorReadOnly(bool readOnly)
{
    screenReadOnly_ = readOnly;
    reload();
}

int DbLookupCombo::rowOfKey(const QVariant& key) const
{
    if (!lookup_ || !lookup_->Active() || key.isNull())
        return -1;
    const platform::db::Field* keyField = lookup_->FindField(keyField_);
    if (!keyField)
        return -1;
    // Keys are compared as text, so a number 5 matches "5"; with duplicate keys the first row
    // wins.
    for (int row = 0; row < lookup_->ViewCount(); ++row)
        if (lookup_->ValueAt(row, *keyField).toString() == key.toString())
            return row;
    return -1;
}

bool DbLookupCombo::pickKey(const QVariant& key)
{
    if (locked() || rowOfKey(key) < 0)
        return false;
    const bool ok = link_.write(key);
    reload();
    return ok;
}

void DbLookupCombo::setContainsSearch(bool on, const QString& searchField)
{
    // Making the combo editable creates the line edit and its completer, so this has to precede
    // the use of completer().
    setEditable(on);
    if (on) {
        // Otherwise Enter would try to add the typed text to the list as a new entry.
        setInsertPolicy(QComboBox::NoInsert);
        QCompleter* typed = completer();
        typed->setCompletionMode(QCompleter::PopupCompletion);
        typed->setFilterMode(Qt::MatchContains);
        typed->setCaseSensitivity(Qt::CaseInsensitive);
    }
    searchField_ = searchField;
    applySearchColumn();
    reload();
}

void DbLookupCombo::applySearchColumn()
{
    if (!isEditable() || !completer())
        return;
    const int searched = lookupModel_ && !searchField_.isEmpty() ? lookupModel_->columnOf(searchField_) : -1;
    completer()->setCompletionColumn(searched >= 0 ? searched : modelColumn());
}

void DbLookupCombo::showPopup()
{
    if (locked())
        return;
    // Done before the base call, which fits the popup's width to the entries, so rows read again
    // here are counted.
    if (beforeDropDown_)
        Guarded(beforeDropDown_);
    DbComboBase::showPopup();
}

void DbLookupCombo::focusOutEvent(QFocusEvent* event)
{
    // Has to come before reload, which puts the text of the field's row over what was typed.
    takeTypedText();
    reload();
    DbComboBase::focusOutEvent(event);
}

void DbLookupCombo::keyPressEvent(QKeyEvent* event)
{
    DbComboBase::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        takeTypedText();
}

void DbLookupCombo::takeTypedText()
{
    // Text equal to the current row's means nothing new was typed, so the field is not written
    // again.
    if (!isEditable() || locked() || !lookup_ || currentText() == itemText(currentIndex()))
        return;
    const int row = rowOfTypedText(currentText());
    if (row < 0)
        return;
    link_.write(lookup_->ValueAt(row, lookup_->FieldByName(keyField_)));
    reload();
}

int DbLookupCombo::rowOfTypedText(const QString& typed) const
{
    // MatchFixedString compares whole texts without regard to case, in the column shown in the
    // box.
    const int shown = findText(typed, Qt::MatchFixedString);
    if (shown >= 0)
        return shown;
    const QString wanted = typed.trimmed();
    if (wanted.isEmpty() || !lookup_->Active())
        return -1;
    // The first list field was tried above. With "CURRENCY_CODE;CURRENCY_NAME", typing "euro"
    // finds no such code and then matches the name "Euro". An earlier field wins over an earlier
    // row, and a partly typed name finds nothing.
    for (const QString& name : listFields_.mid(1))
        if (const platform::db::Field* field = lookup_->FindField(name))
            for (int row = 0; row < lookup_->ViewCount(); ++row)
                if (lookup_->ValueAt(row, *field).toString().trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
                    return row;
    return -1;
}

void DbLookupCombo::reload()
{
    loading_ = true;
    // A null key or one the lookup lacks gives -1, which leaves the box with no row chosen while
    // the field keeps its value.
    setCurrentIndex(rowOfKey(link_.value()));
    if (isEditable())
        lineEdit()->setReadOnly(locked());
    loading_ = false;
}

} // namespace ui
