#include "app/EnterKeyNavigation.h"

#include "platform/ui/DbEdits.h"
#include "platform/ui/EnterNavigation.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

bool EnterMovesFocus(const QWidget* focused)
{
    if (!focused || !focused->parentWidget())
        return false;
    if (qobject_cast<const QPlainTextEdit*>(focused) || qobject_cast<const QTextEdit*>(focused))
        return false;
    for (const QWidget* w = focused; w; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QTextEdit*>(w))
            return false;
    if (qobject_cast<const QLineEdit*>(focused)) {
        // Editors bound to data move on; so does the text part of a combo box or a spin box.
        // A plain text box (a search box, a find panel) keeps Enter.
        const QWidget* parent = focused->parentWidget();
        return qobject_cast<const ui::DbLineEditBase*>(focused) || qobject_cast<const QComboBox*>(parent) ||
               qobject_cast<const QAbstractSpinBox*>(parent);
    }
    return true;
}

bool FormKeyPress(QWidget* focused)
{
    ui::focusNextControl(focused);
    return true;
}

EnterKeyNavigation::EnterKeyNavigation(QWidget* window) : QObject(window), window_(window) {}

bool EnterKeyNavigation::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier))
        return false;
    // The key reaches the focused control first; its parents see it again only when the control
    // ignores it, and that second delivery is not a new key.
    QWidget* focused = QApplication::focusWidget();
    if (watched != focused || !focused || focused->window() != window_ || !EnterMovesFocus(focused))
        return false;
    return FormKeyPress(focused);
}
