/*
 * Passes each event to QApplication inside a try block; an exception from a handler is shown as an
 * error box and the event is reported as not handled.
 */
#include "platform/ui/GuardedApplication.h"

#include "platform/ui/Messages.h"

#include <exception>

namespace ui {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ShowException(error);
    } catch (...) {
        ShowError(QStringLiteral("An unexpected error occurred."));
    }
    return false;
}

} // namespace ui
