#pragma once
// What the reminder window and the event editor do with a calendar event of a reminder: open the
// voucher it reminds of, and tell whether it reminds of a voucher at all (a shipping reminder
// holds a job key or milestone id, which names no voucher).
#include <QString>

// The voucher of the event's ACID (a TRANHEAD TRAN_NO) in its screen through the main window's
// voucher opener. No voucher: nothing happens; one outside the open financial year is refused
// with a message. True when a screen opened.
bool OpenEventVoucher(int acid);
// The event belongs to a reminder of an accounting voucher ("AC").
bool IsAccountsReminderEvent(int eventId);
