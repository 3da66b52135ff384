#include "platform/ui/GridDelegate.h"

#include "platform/db/ClientDataSet.h"
#include "platform/db/DateFormat.h"
#include "platform/db/DataSetModel.h"
#include "platform/ui/CaseValidator.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridGroupModel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpressionValidator>
#include <QStyle>

namespace ui {

using platform::db::FieldType;

namespace {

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

} // namespace

GridDelegate::GridDelegate(DataGrid& grid, QObject* parent) : QStyledItemDelegate(parent), grid_(grid) {}

QRect GridDelegate::groupIndicatorRect(const QRect& cell, int level)
{
    return QRect(cell.left() + level * kGroupIndent, cell.top(), kGroupIndent, cell.height());
}

void GridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Ask the grid, not the index: an ungrouped grid's model has no kind role, and a missing role
    // must not read as the first kind.
    if (!grid_.isGroupRow(index.row())) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // A group row: the tree's open/closed sign indented by the group's depth, then its text.
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect sign = groupIndicatorRect(opt.rect, index.data(GridGroupModel::LevelRole).toInt());
    const QString text = opt.text;
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    QStyleOption branch;
    branch.rect = sign;
    branch.palette = opt.palette;
    branch.state = QStyle::State_Children | QStyle::State_Item | QStyle::State_Enabled;
    if (index.data(GridGroupModel::ExpandedRole).toBool())
        branch.state |= QStyle::State_Open;
    style->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, painter, widget);
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    const QRect textRect = opt.rect.adjusted(sign.right() - opt.rect.left() + 3, 0, -3, 0);
    painter->drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft,
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int column = index.column();  // every model of the grid keeps the dataset's columns
    const GridColumn* spec = grid_.columnSpecAt(column);
    const platform::db::Field* field = grid_.dataModel()->fieldAt(column);
    switch (editorKind(spec, field)) {
    case ColumnEditor::Date: {
        auto* edit = new QDateEdit(parent);
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(platform::db::DateDisplayFormat());
        return edit;
    }
    case ColumnEditor::Lookup: {
        auto* combo = new QComboBox(parent);
        if (spec && spec->lookup && spec->lookup->Active()) {
            const platform::db::Field& key = spec->lookup->FieldByName(spec->lookupKeyField);
            const platform::db::Field& list = spec->lookup->FieldByName(spec->lookupListField);
            for (int row = 0; row < spec->lookup->ViewCount(); ++row)
                combo->addItem(spec->lookup->DisplayTextAt(row, list), spec->lookup->ValueAt(row, key));
        }
        return combo;
    }
    case ColumnEditor::Number: {
        auto* edit = new QLineEdit(parent);
        edit->setAlignment(Qt::AlignRight);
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
            QObject::connect(button, &QAction::triggered, edit, [grid, handler] { handler(*grid); });
        }
        if (spec && spec->charCase != CharCase::Normal)
            edit->setValidator(new CaseValidator(spec->charCase, edit));
        return edit;
    }
    case ColumnEditor::Check:
        return nullptr;
    case ColumnEditor::Text:
    case ColumnEditor::Default: {
        auto* editor = QStyledItemDelegate::createEditor(parent, option, index);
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

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        date->setDate(value.isNull() ? QDate::currentDate() : value.toDate());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        combo->setCurrentIndex(combo->findData(value));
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
    if (auto* date = qobject_cast<QDateEdit*>(editor)) {
        value = field && field->DataType() == FieldType::DateTime ? QVariant(date->date().startOfDay())
                                                                   : QVariant(date->date());
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        value = combo->currentIndex() < 0 ? QVariant() : combo->currentData();
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        const QString text = edit->text();
        if (text.isEmpty()) {
            value = QVariant();
        } else if (field && isNumeric(field->DataType())) {
            bool ok = false;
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
    const QVariant old = index.data(Qt::EditRole);
    if (old.isNull() ? value.isNull() : (!value.isNull() && old == value))
        return;
    model->setData(index, value, Qt::EditRole);
}

bool GridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    const int column = index.column();  // every model of the grid keeps the dataset's columns
    const GridColumn* spec = grid_.columnSpecAt(column);
    if (spec && spec->editor == ColumnEditor::Check) {
        const bool toggle =
            event->type() == QEvent::MouseButtonRelease ||
            (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        if (toggle && (model->flags(index) & Qt::ItemIsEditable)) {
            const bool checked = index.data(Qt::EditRole).toString() == spec->checkedValue.toString();
            model->setData(index, checked ? spec->uncheckedValue : spec->checkedValue, Qt::EditRole);
            return true;
        }
        return false;
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace ui
