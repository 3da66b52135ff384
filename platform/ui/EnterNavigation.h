#pragma once
// A window that previews the keys of its controls: Enter moves the focus on to the next control
// of the window and is swallowed, so that it neither presses a dialog's default button nor ends
// an entry. Memos, grids and buttons keep Enter for themselves.
class QWidget;

namespace ui {

void moveFocusOnEnter(QWidget* window);
// Gives the focus to the next control of the focused control's window that takes it, as Tab does;
// a control that hands its focus straight back does not count as the next.
void focusNextControl(QWidget* focused);
// Gives the focus to the first field of a screen in its tab order: the first editor that may be
// typed into, else the first control that is not a button (a grid, a read-only field), so that
// keys typed at once are not lost. False when the screen has no such control.
bool focusFirstField(QWidget* screen);

} // namespace ui
