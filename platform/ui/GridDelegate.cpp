/*
 * Draws the grid's cells and group rows, makes the in-place editors and carries values between
 * them and the model. An edit runs from createEditor through setEditorData to setModelData, which
 * skips unusable or unchanged input; postAtOnce starts that last step early while the editor stays
 * open. Flag cells and row check boxes have no editor: editorEvent changes them directly, and must
 * agree with paint on where the row boxes lie. While an editor is open, eventFilter sees its keys
 * first, to hold back text that matches no list entry and to run the column's key handlers.
 */
#include "platform/ui/GridDelegate.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CaseValidator.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DateEditor.h"
#include "platform/ui/GridCheckListEditor.h"
#include "platform/ui/GridGroupModel.h"
#include "platform/ui/GridLookupEditor.h"
#include "platform/ui/GridView.h"
#include "platform/ui/Messages.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QScopedValueRollback>
#include <QStyle>

namespace ui {

using platform::db::FieldType;

namespace {

// The column's declared editor wins over the field's type; without either the cell is edited as
// text. The result is never Default, and the list, lookup, button and check kinds come only from a
// declaration.
ColumnEditor editorKind(const GridColumn* spec, const platform::db::Field* field)
{
    if (spec && spec->editor != ColumnEditor::Default)
        return spec->editor;
    if (!field)
        return ColumnEditor::Text;
    switch (field->DataType()) {
    case FieldType::Date:
    case FieldType::DateTime:
        return ColumnEditor::Date;
    default:
        return isNumeric(field->DataType()) ? ColumnEditor::Number : ColumnEditor::Text;
    }
}

// A check column's cell is ticked when it holds the column's checked value; a boolean field
// by its truth.
bool isTicked(const GridColumn& spec, const QVariant& value)
{
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool();
    // Compared as text, so a numeric field holding 1 matches a checked value of "1". Null and any
    // value other than the checked one read as unticked.
    return !value.isNull() && value.toString() == spec.checkedValue.toString();
}

} // namespace

GridDelegate::GridDelegate(DataGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

// Each level moves the sign one indent to the right: level 2 starts 32 pixels into the cell and is
// 16 wide.
QRect GridDelegate::groupIndicatorRect(const QRect& cell, int level)
{
    return QRect(cell.left() + level * kGroupIndent, cell.top(), kGroupIndent, cell.height());
}

// Used both for drawing and for hit-testing, so a change here moves the box and its clickable area
// together. Data rows pass level 0; group rows pass their level plus 1, which puts the box behind
// the open/closed sign. In a cell 20 high the 14-pixel box starts 3 below the top.
QRect GridDelegate::checkRect(const QRect& cell, int level)
{
    return QRect(cell.left() + level * kGroupIndent + 2, cell.top() + (cell.height() - 14) / 2, 14, 14);
}

// The first visible column is asked for each time, because hiding or moving columns changes which
// one leads the row.
bool GridDelegate::isCheckCell(const QModelIndex& index) const
{
    if (!grid_.checkBoxSelection())
        return false;
    // A group row is one cell across the row; a data row has its box in the first shown column.
    return grid_.isGroupRow(index.row()) ||
           (grid_.isDataRow(index.row()) && index.column() == static_cast<GridView*>(grid_.view())->firstVisibleColumn());
}

namespace {

// The partial state of a group is drawn as the style's "no change" box. The widget's own style is
// preferred, with the application's as fallback when the option names no widget.
void drawCheck(QPainter* painter, const QStyleOptionViewItem& option, const QRect& rect, Qt::CheckState state)
{
    QStyleOptionButton box;
    box.rect = rect;
    box.palette = option.palette;
    box.state = QStyle::State_Enabled | (state == Qt::Checked     ? QStyle::State_On
                                         : state == Qt::Unchecked ? QStyle::State_Off
                                                                  : QStyle::State_NoChange);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

} // namespace

// Four cases are drawn: a flag cell, an ordinary cell, the leading cell of a data row with its
// check box, and a group row. The first three return early, so all code after them deals with
// group rows.
void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const bool check = isCheckCell(index);
    // Ask the grid, not the index: an ungrouped grid's model has no kind role, and a missing role
    // must not read as the first kind.
    if (!grid_.isGroupRow(index.row())) {
        const GridColumn* spec = grid_.columnSpecAt(index.column());
        if (!check && spec && spec->editor == ColumnEditor::Check) {
            // A flag shows as a box in the middle of its cell, never as its stored letters.
            QStyleOptionViewItem cell = option;
            initStyleOption(&cell, index);
            // With the text emptied the style paints only the cell's background, selection and
            // other decoration, over which the box is then drawn.
            cell.text.clear();
            const QWidget* widget = option.widget;
            (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
            const QRect box(option.rect.center().x() - 7, option.rect.top() + (option.rect.height() - 14) / 2, 14, 14);
            // The edit role gives the stored value; the display role may carry text made for
            // showing.
            drawCheck(painter, option, box, isTicked(*spec, index.data(Qt::EditRole)) ? Qt::Checked : Qt::Unchecked);
            return;
        }
        if (!check) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const QRect box = checkRect(option.rect, 0);
        QStyleOptionViewItem rest = option;
        // The cell is painted in two passes: the full width without text, so that the background
        // also lies under the box, then the content in what remains. For a cell starting at 0 the
        // box covers 2 to 15 and the content begins at 18.
        rest.rect.setLeft(box.right() + 3);
        QStyleOptionViewItem full = option;
        initStyleOption(&full, index);
        full.text.clear();
        const QWidget* widget = option.widget;
        (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &full, painter, widget);
        drawCheck(painter, option, box, grid_.rowCheckState(index.row()));
        QStyledItemDelegate::paint(painter, rest, index);
        return;
    }
    // A group row: the tree's open/closed sign indented by the group's depth, then its text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect sign = groupIndicatorRect(opt.rect, index.data(GridGroupModel::LevelRole).toInt());
    // The text is taken out before the style draws the row, because it has to start after the sign
    // and the box and is painted separately below.
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOption branch;
    branch.rect = sign;
    branch.palette = opt.palette;
    // State_Children makes the style draw a sign at all; State_Open, added for an expanded group,
    // selects the open form.
    branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
    if (index.data(GridGroupModel::ExpandedRole).toBool())
        branch.state |= QStyle::State_Open;
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, widget);
    // At level 0 in a cell starting at 0 the sign covers 0 to 15 and the text starts at 18; with a
    // check box at 18 to 31 it starts at 35.
    int textLeft = sign.right() + 3;
    if (check) {
        const QRect box = checkRect(opt.rect, index.data(GridGroupModel::LevelRole).toInt() + 1);
        drawCheck(painter, option, box, grid_.rowCheckState(index.row()));
        textLeft = box.right() + 4;
    }
    // The painter is shared with the cells drawn after this one, so font and pen have to be put
    // back.
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = opt.rect.adjusted(textLeft - opt.rect.left(), 0, -3, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

// The start hook runs before any editor is built, because a lookup editor lists the rows its
// dataset holds at that moment. A null result means the cell has no in-place editor.
QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();  // every model of the grid keeps the dataset's columns
    const GridColumn* spec = grid_.columnSpecAt(column);
    const platform::db::Field* field = grid_.dataModel()->fieldAt(column);
    if (spec && spec->onEditStart)
        spec->onEditStart(grid_);
    switch (editorKind(spec, field)) {
    case ColumnEditor::Date: {
        auto* edit = new DateEditor(parent);
        // A chosen date is posted in every date column; immediatePost adds a post for each change
        // of the date, including changes made by typing or stepping.
        connect(edit, &DateEditor::valueChosen, this, [this, edit] { postAtOnce(edit); });
        if (spec && spec->immediatePost)
            connect(edit, &QDateEdit::dateChanged, this, [this, edit] { postAtOnce(edit); });
        return edit;
    }
    case ColumnEditor::Lookup:
    case ColumnEditor::List: {
        static const GridColumn plain;
        const GridColumn& s = spec ? *spec : plain;
        const bool lookup = s.editor == ColumnEditor::Lookup;
        // A fixed list gets no model and works from the column's items; only a lookup column with
        // a dataset gets the shared model.
        auto* combo = new GridLookupEditor(s, lookup && s.lookup ? lookupModel(s.field, s.lookup) : nullptr, parent);
        connect(combo, &GridLookupEditor::cleared, this, [this, combo] { postAtOnce(combo); });
        // activated comes only from the user's pick, so filling the editor with the cell's value
        // does not post.
        if (s.immediatePost)
            connect(combo, &QComboBox::activated, this, [this, combo] { postAtOnce(combo); });
        return combo;
    }
    case ColumnEditor::CheckList:
        return new GridCheckListEditor(spec ? spec->items : QStringList(), parent);
    case ColumnEditor::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight);
        // The pattern lets unfinished input such as "-" through, since the user must be able to
        // type it; setModelData refuses it when the value is written.
        edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), edit));
        return edit;
    }
    case ColumnEditor::Button: {
        auto* edit = new QLineEdit(parent);
        QAction* button = edit->addAction(edit->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                          QLineEdit::TrailingPosition);
        if (spec && spec->onButton) {
            auto handler = spec->onButton;
            DataGrid* grid = &grid_;
            // The editor is the connection's receiver, so the connection ends with it. The handler
            // is captured by value and does not depend on the column's declaration staying in
            // place.
            QObject::connect(button, &QAction::triggered, edit, [grid, handler] { handler(*grid); });
        }
        if (spec && spec->charCase != CharCase::Normal)
            edit->setValidator(new CaseValidator(spec->charCase, edit));
        return edit;
    }
    case ColumnEditor::Check:
        // Flag cells are switched by editorEvent, without an editor.
        return nullptr;
    case ColumnEditor::Text:
    case ColumnEditor::Default: {
        auto* editor = QStyledItemDelegate::createEditor(parent, option, index);
        // The default factory chooses the widget by the value's type, so it need not be a line
        // edit. The length limit applies only to text fields that declare a size.
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            if (field && field->Size() > 0 && isTextual(field->DataType()))
                edit->setMaxLength(field->Size());
            if (spec && spec->charCase != CharCase::Normal)
                edit->setValidator(new CaseValidator(spec->charCase, edit));
        }
        return editor;
    }
    }
    return nullptr;
}

// The branch is chosen by the editor's class, not by the column, and setModelData repeats the same
// choice. A new kind of editor needs a branch in both, or it falls to the default handling.
void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* date = qobject_cast<DateEditor*>(editor)) {
        date->setValue(value.toDate());
    } else if (auto* list = qobject_cast<GridCheckListEditor*>(editor)) {
        // A null cell opens with nothing ticked.
        list->setMask(value.isNull() ? 0 : value.toLongLong());
    } else if (auto* combo = qobject_cast<GridLookupEditor*>(editor)) {
        combo->setValue(value);
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        edit->setText(value.isNull() ? QString() : value.toString());
    } else {
        QStyledItemDelegate::setEditorData(editor, index);
    }
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const int column = index.column();  // every model of the grid keeps the dataset's columns
    const platform::db::Field* field = grid_.dataModel()->fieldAt(column);
    QVariant value;
    if (auto* date = qobject_cast<DateEditor*>(editor)) {
        // The date is shaped to the field's type, so a date-and-time field receives a value of its
        // own kind; without a field it is treated as a plain date.
        value = DateEditor::fieldValue(date->value(), field ? field->DataType() : FieldType::Date);
    } else if (auto* list = qobject_cast<GridCheckListEditor*>(editor)) {
        value = list->mask();
    } else if (auto* combo = qobject_cast<GridLookupEditor*>(editor)) {
        if (!combo->value(value))
            return;  // the text typed names no row of the list
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const QString text = edit->text();
        // An emptied line is written as null, for text and numeric fields alike.
        if (text.isEmpty()) {
            value = QVariant();
        } else if (field && isNumeric(field->DataType())) {
            bool ok = false;
            // Read with the C locale, so the decimal sign is a point whatever the user's settings,
            // matching the validator's pattern. Input that is no number leaves the cell as it was.
            const double number = QLocale::c().toDouble(text, &ok);
            if (!ok)
                return;
            value = number;
        } else {
            value = text;
        }
    } else {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    // One edit can be committed several times, at once and again on closing, and equal values must
    // not touch the record again. Null equals only null. An integer 5 and a typed "5", read as
    // 5.0, compare equal and are not written.
    const QVariant old = index.data(Qt::EditRole);
    if (old.isNull() ? value.isNull() : (!value.isNull() && old == value))
        return;
    model->setData(index, value, Qt::EditRole);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    // Press, release and double click inside the box are all consumed, so none of them reaches the
    // flag handling below; only the release toggles. A double click brings two releases and so
    // leaves the tick as it was.
    if (isCheckCell(index) && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                               event->type() == QEvent::MouseButtonDblClick)) {
        // Must be the same level that paint passes to checkRect, or clicks would miss the drawn
        // box.
        const int level = grid_.isGroupRow(index.row()) ? index.data(GridGroupModel::LevelRole).toInt() + 1 : 0;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (checkRect(option.rect, level).contains(mouse->position().toPoint())) {
            if (event->type() == QEvent::MouseButtonRelease)
                grid_.toggleRowCheck(index.row());
            return true;
        }
    }
    const int column = index.column();  // every model of the grid keeps the dataset's columns
    const GridColumn* spec = grid_.columnSpecAt(column);
    if (spec && spec->editor == ColumnEditor::Check) {
        // A flag switches on a release anywhere in its cell, not just on the box, or on the space
        // bar. The model's editable flag decides whether it may change.
        const bool toggle =
            event->type() == QEvent::MouseButtonRelease ||
            (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        if (toggle && (model->flags(index) & Qt::ItemIsEditable)) {
            const bool checked = isTicked(*spec, index.data(Qt::EditRole));
            // A value that is neither the checked nor the unchecked one counts as unticked, so the
            // first toggle writes the checked value.
            model->setData(index, checked ? spec->uncheckedValue : spec->checkedValue, Qt::EditRole);
            return true;
        }
        return false;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

// The cache is keyed by the upper-case field name, so "Dept" and "DEPT" share a model. If the
// column now points to another dataset, the old model is deleted and a new one made. The delegate
// is the parent and frees the models with itself.
platform::db::DataSetModel* GridDelegate::lookupModel(const QString& field, platform::db::ClientDataSet* lookup) const
{
    const QString key = field.toUpper();
    if (platform::db::DataSetModel* model = lookupModels_.value(key); model && &model->DataSet() == lookup)
        return model;
    delete lookupModels_.take(key);
    auto* model = new platform::db::DataSetModel(*lookup, const_cast<GridDelegate*>(this));
    lookupModels_.insert(key, model);
    return model;
}

// The view answers commitData by calling setModelData and leaves the editor open. The cast is
// needed because the signal is not const while the editor methods are.
void GridDelegate::postAtOnce(QWidget* editor) const
{
    emit const_cast<GridDelegate*>(this)->commitData(editor);
}

// Returning true tells eventFilter to swallow the event, which keeps the editor open. Only the
// keys that leave the cell and a real loss of focus are examined; a combo that cannot be typed in
// has nothing to refuse.
bool GridDelegate::refusedTypedText(GridLookupEditor* combo, QEvent* event) const
{
    if (!combo || !combo->isEditable() || refusing_)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Tab && key != Qt::Key_Backtab && key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a popup, such as the drop-down, or switching to another window does not count as
        // leaving the cell, so half-typed text brings no message then.
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return false;
    } else {
        return false;
    }
    QVariant value;
    if (combo->value(value))
        return false;
    // Text that selects no entry is neither written nor dropped: the user corrects it here.
    QScopedValueRollback guard(refusing_, true);
    const QString text = combo->currentText();
    ShowError(QStringLiteral("\"%1\" is not in the list.").arg(text));
    combo->setFocus();
    return true;
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (refusedTypedText(qobject_cast<GridLookupEditor*>(editor), event))
        return true;
    if (editor && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = grid_.view()->currentIndex();
        const GridColumn* spec = current.isValid() ? grid_.columnSpecAt(current.column()) : nullptr;
        // Without a column the iterator is only a placeholder and must not be compared, which is
        // why spec is tested first in the condition below.
        const auto handler = spec ? spec->keys.find(key->key()) : decltype(spec->keys.end()){};
        // Only the bare key runs the handler; with Shift or Ctrl held it keeps its usual meaning.
        if (spec && key->modifiers() == Qt::NoModifier && handler != spec->keys.end()) {
            // What was typed goes to the field first, then the handler, then the editor shows
            // what the handler left in the field.
            QPointer<QWidget> alive(editor);
            postAtOnce(editor);
            const GridHandler run = handler->second;
            run(grid_);
            // The handler may also have moved to another cell, whose value must not be loaded into
            // this editor.
            if (alive && current.isValid() && grid_.view()->currentIndex() == current)
                setEditorData(editor, current);
            return true;
        }
    }
    // Other events get the standard treatment, in which Tab and Enter commit and close the editor
    // and Escape drops the edit.
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
