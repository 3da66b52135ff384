/*
 * Turns Enter into a Tab-like step between the controls of one window, and picks the control a
 * screen starts in. An application-wide event filter decides whether a key press is its own and
 * then hands over to the focus chain walk. That walk also serves callers that move the focus
 * without a key.
 */
#include "platform/ui/EnterNavigation.h"

#include "platform/ui/FieldLink.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {
namespace {

bool keepsEnter(const QWidget* focused, const QWidget* window)
{
    if (qobject_cast<const QAbstractButton*>(focused))
        return true;
    // The parents are searched too, because an in-place cell editor has the focus itself while the
    // grid around it must still get the Enter.
    for (const QWidget* w = focused; w && w != window; w = w->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QPlainTextEdit*>(w) ||
            qobject_cast<const QTextEdit*>(w))
            return true;
    return false;
}

// Sees the keys of the whole application first and acts on those of its window's controls.
class EnterFilter : public QObject
{
public:
    // The window owns the filter, so window_ stays valid for the filter's life; the window must
    // not be null.
    explicit EnterFilter(QWidget* window) : QObject(window), window_(window) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the numeric pad carries KeypadModifier, so it counts as plain; Shift+Enter or
        // Ctrl+Enter goes through untouched.
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier))
            return false;
        QWidget* focused = QApplication::focusWidget();
        // An application filter meets one key press several times, at the native window and at
        // parents it propagates to. Acting just on delivery to the focused widget moves the focus
        // once. isAncestorOf is false across windows, so a dialog opened over this window keeps
        // its Enter.
        if (!focused || watched != focused || !window_->isAncestorOf(focused) || keepsEnter(focused, window_))
            return false;
        focusNextControl(focused);
        return true;
    }

private:
    QWidget* window_;
};

} // namespace

void focusNextControl(QWidget* focused)
{
    QWidget* window = focused->window();
    for (QWidget* next = focused->nextInFocusChain(); next && next != focused; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible() && next->window() == window) {
            next->setFocus(Qt::TabFocusReason);
            if (window->focusWidget() != focused)
                break;
        }
}

bool focusFirstField(QWidget* screen)
{
    auto takesFocus = [screen](QWidget* w) {
        // isVisibleTo asks whether the control would show once the screen does, so this also works
        // before the screen is on display.
        return screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(screen);
    };
    QWidget* fallback = nullptr;
    for (QWidget* w = screen->nextInFocusChain(); w && w != screen; w = w->nextInFocusChain()) {
        if (!takesFocus(w))
            continue;
        if (const auto* editor = dynamic_cast<const DataAware*>(w); editor && !editor->editorReadOnly()) {
            w->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (!fallback && !qobject_cast<QAbstractButton*>(w))
            fallback = w;
    }
    if (!fallback)
        return false;
    fallback->setFocus(Qt::OtherFocusReason);
    return true;
}

void moveFocusOnEnter(QWidget* window)
{
    new EnterFilter(window);
}

} // namespace ui
