#pragma once
// What the reminder window and the event editor do with a calendar event of a reminder: open the
// voucher it reminds of, tell whether it reminds of a voucher at all (a shipping reminder holds a
// job key or milestone id, which names no voucher), and open the file attached to the reminder.
#include <QString>

// The voucher of the event's ACID (a TRANHEAD TRAN_NO) in its screen through the main window's
// voucher opener. No voucher: nothing happens; one outside the open financial year is refused
// with a message. True when a screen opened.
bool OpenEventVoucher(int acid);
// The event belongs to a reminder of an accounting voucher ("AC").
bool IsAccountsReminderEvent(int eventId);
// Opens the file attached to the event's reminder as the attachment screens do; the file
// written, empty when the reminder has none.
QString OpenEventAttachment(int eventId);
