#pragma once
// The application object of the program and its tests. Every user action reaches the program as
// an event (a menu click, a button, a key, a timer); an exception that escapes its handler is shown
// as an error box and the program goes on, instead of ending it. A silent abort shows nothing.
#include <QApplication>

namespace ui {

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace ui
