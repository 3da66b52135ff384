#pragma once
// The item of a button's drop-down menu by its caption, as a user picks it; null when the menu
// has none of that caption.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QString>

namespace testkit {

inline QAction* menuItem(QPushButton* button, const QString& caption)
{
    for (QAction* action : button->menu()->actions())
        if (action->text() == caption)
            return action;
    return nullptr;
}

} // namespace testkit
