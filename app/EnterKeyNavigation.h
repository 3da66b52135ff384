#pragma once
// The main window sees every key first: Enter moves the focus on to the next control of the main
// window and is swallowed, except where Enter has a meaning of its own (text editors, memos,
// grids and what they hold).
#include <QObject>

class QWidget;

// True when Enter on the focused control moves the focus on; false where it keeps its meaning:
// no control, a control without a parent, a memo or rich-text editor, a plain text box (one not
// bound to data), or anything inside a grid.
bool EnterMovesFocus(const QWidget* focused);

// Moves the focus from the control to the next one in the tab order of its window that takes
// the focus by Tab, is enabled and visible. True when the key was handled (moved or not).
bool FormKeyPress(QWidget* focused);

// Installed on the application by the main window; acts only on controls of that window.
class EnterKeyNavigation : public QObject
{
    Q_OBJECT
public:
    explicit EnterKeyNavigation(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};
