#pragma once
// Typing into a screen's editor as the user does: it takes the focus, then each character
// arrives as a key press, so the editor's own key handling (upper-casing, codes made from the
// first letter) runs.
#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

namespace testkit {

inline void typeText(QWidget* editor, const QString& text)
{
    editor->setFocus();
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(editor, &press);
    }
}

} // namespace testkit
