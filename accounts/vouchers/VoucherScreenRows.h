#pragma once
// The captioned rows of the voucher screens' header and totals forms, shown, hidden and captioned
// by the editor they hold.
#include <QFormLayout>
#include <QLabel>
#include <QWidget>

namespace voucher_rows {

inline QFormLayout* FormOf(QWidget* editor)
{
    return editor && editor->parentWidget() ? qobject_cast<QFormLayout*>(editor->parentWidget()->layout()) : nullptr;
}

inline void ShowRow(QWidget* editor, bool visible)
{
    if (QFormLayout* form = FormOf(editor))
        form->setRowVisible(editor, visible);
}

inline void CaptionRow(QWidget* editor, const QString& caption)
{
    QFormLayout* form = FormOf(editor);
    if (!form)
        return;
    if (auto* label = qobject_cast<QLabel*>(form->labelForField(editor))) {
        label->setText(caption);
        return;
    }
    // A row laid out without a caption gets one.
    int row = -1;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(editor, &row, &role);
    if (row >= 0 && role == QFormLayout::FieldRole)
        form->setWidget(row, QFormLayout::LabelRole, new QLabel(caption, editor->parentWidget()));
}

} // namespace voucher_rows
