/*
 * Keeps a single reminder window and a one-minute timer that refreshes it. The timer is a named
 * child of the main window, which is how a second start finds it and how it ends with that window.
 */
#include "integrations/desk/ReminderWatch.h"

#include "integrations/desk/RReminder.h"
#include "platform/ui/Messages.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr int CheckIntervalMs = 60 * 1000;

// WA_DeleteOnClose deletes the window when it closes; QPointer then turns null, so the next check
// builds a new one.
QPointer<TRReminderForm>& reminderWindow()
{
    static QPointer<TRReminderForm> window;
    return window;
}

} // namespace

TRReminderForm* ShowDueReminders(QWidget* parent)
{
    QPointer<TRReminderForm>& window = reminderWindow();
    if (!window) {
        window = new TRReminderForm(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // Connected after the form's own handler, so the calendar opens before the window closes.
        QObject::connect(window->btnCalendar, &QPushButton::clicked, window.data(), &QDialog::close);
    }
    window->FormShow();
    if (window->dueCount() == 0)
        return nullptr;
    window->show();
    window->raise();
    return window;
}

void StartReminderWatch(QWidget* mainWindow)
{
    // Signing in again keeps the one watch.
    if (mainWindow->findChild<QTimer*>(QStringLiteral("ReminderWatch"), Qt::FindDirectChildrenOnly))
        return;
    auto* timer = new QTimer(mainWindow);
    timer->setObjectName(QStringLiteral("ReminderWatch"));
    timer->setInterval(CheckIntervalMs);
    QObject::connect(timer, &QTimer::timeout, mainWindow, [mainWindow] {
        // A reminder that cannot be read now is tried again at the next check.
        try {
            ShowDueReminders(mainWindow);
        } catch (const std::exception&) {
        }
    });
    timer->start();
}
