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
    if (QFormLayout* form = FormOf(editor))
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(editor)))
            label->setText(caption);
}

} // namespace voucher_rows
