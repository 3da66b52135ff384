#pragma once
// The wait window that long operations show: a borderless window on top of the others, centred on
// the active window, with a message line and a busy indicator reading "Please Wait...". One
// exists at a time; showing it again only replaces its text. In a program without widgets
// (a console tool) the calls do nothing.
#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;

class TWaitWindowForm : public QWidget
{
    Q_OBJECT
public:
    explicit TWaitWindowForm(QWidget* owner);

    QLabel* lblMessage = nullptr;
    QProgressBar* pbBusy = nullptr;
};

// Creates the window (or takes the one shown), puts the text in its message line, shows it and
// lets pending events run, so that it paints before the work starts.
void ShowWaitWindow(const QString& text);
// Replaces the text, repaints and lets pending events run.
void UpdateWaitWindow(const QString& text);
// Frees the window; nothing when none is shown.
void CloseWaitWindow();
// The window shown, or null.
TWaitWindowForm* CurrentWaitWindow();

// Shows the wait window for the life of the object, so that it closes however the work ends.
class WaitWindowScope
{
public:
    explicit WaitWindowScope(const QString& text) { ShowWaitWindow(text); }
    ~WaitWindowScope() { CloseWaitWindow(); }
    WaitWindowScope(const WaitWindowScope&) = delete;
    WaitWindowScope& operator=(const WaitWindowScope&) = delete;
};
