/*
 * An event filter on the application object restarts a timer at each input event, and the idle
 * time is what that timer has run since. One watcher, made on first use, serves both functions.
 */
#include "platform/sys/IdleTime.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

namespace sys {

namespace {

class InputWatcher : public QObject
{
public:
    InputWatcher() { sinceInput_.start(); }

    // Part seconds are dropped: 1999 ms gives 1.
    int idleSeconds() const { return int(sinceInput_.elapsed() / 1000); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            sinceInput_.restart();
            break;
        default:
            break;
        }
        // The base class returns false, so the event still reaches its receiver.
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer sinceInput_;
};

InputWatcher* watcher = nullptr;

} // namespace

void startIdleTracking()
{
    // Without an application object nothing is made, so a later call can still start the count.
    if (watcher || !QCoreApplication::instance())
        return;
    watcher = new InputWatcher;
    watcher->setParent(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(watcher);
}

int idleSeconds()
{
    startIdleTracking();
    return watcher ? watcher->idleSeconds() : 0;
}

} // namespace sys
