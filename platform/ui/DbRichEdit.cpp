#include "platform/ui/DbRichEdit.h"

#include "platform/db/ClientDataSet.h"

namespace ui {

DbRichEdit::DbRichEdit(QWidget* parent) : QTextEdit(parent), DbTextLink(this)
{
    setAcceptRichText(true);
    connect(&link_, &FieldLink::changed, this, &DbRichEdit::reload);
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (!loading_ && !dirty_)
            startTyping();
    });
    reload();
}

void DbRichEdit::reload()
{
    setReadOnly(screenReadOnly_ || !link_.canModify());
    if (dirty_ && link_.editing())
        return;
    dirty_ = false;
    loading_ = true;
    const QString text = link_.hasRecord() ? link_.field()->AsString() : QString();
    if (Qt::mightBeRichText(text))
        setHtml(text);
    else
        setPlainText(text);
    loading_ = false;
}

void DbRichEdit::flush()
{
    if (!dirty_)
        return;
    dirty_ = false;
    link_.write(document()->isEmpty() ? QVariant() : QVariant(toHtml()));
    reload();
}

void DbRichEdit::focusOutEvent(QFocusEvent* event)
{
    flush();
    QTextEdit::focusOutEvent(event);
}

} // namespace ui
