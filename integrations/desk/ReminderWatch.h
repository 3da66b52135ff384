#pragma once
// The reminders of the signed-in user's calendar events fall due while the program runs: once a
// minute, and whenever asked, the reminder window shows the events whose reminder time has come.
class QWidget;
class TRReminderForm;

// Checks every minute from now on, for as long as the window lives; a second call adds nothing.
void StartReminderWatch(QWidget* mainWindow);
// Shows the one reminder window when reminders are due and returns it; null when none is due.
TRReminderForm* ShowDueReminders(QWidget* parent);
