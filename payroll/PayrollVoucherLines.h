#pragma once
// Writing a payroll journal's lines into the accounting module's voucher sets, where the voucher
// line rules run on every line. A journal carries one line per employee, thousands in a large
// company: what the field rules look up in the database line by line (the account, a party's
// credit restriction, allocations of the line) is checked for all employee lines at once with
// one query each, and those lines are then written without the per-line lookups; every other
// line (expense, cash and bank accounts) takes the field rules in full.
#include "payroll/PayrollJournal.h"

#include <QDate>
#include <QString>

#include <vector>

namespace payroll {

// The TRAN_NO of the payroll journal (transaction code 19) of that number in the year; 0 when it
// has none.
int PayrollJournalTranNo(int finYrCode, int voucherNo);
// The module's voucher sets on that journal (a new one of the year, dated and with the reference
// given, when there is none), its header narration set and posted. A new journal's header takes
// the side given; none when it is empty.
void OpenPayrollJournal(int finYrCode, int voucherNo, const QDate& voucherDate, const QString& narration,
                        const QString& refDocNo, const QString& drCr);
// The module's voucher sets closed again once a run has saved through them.
void CloseVoucherSets();

// The lines of the voucher in the sets made the given ones: its lines are reused in their order
// (so no serial number is deleted and written again in one save), the rest deleted or appended;
// the header's totals are worked out once at the end. Throws the rules' refusals.
void FillJournalLines(const std::vector<JournalLine>& wanted);

} // namespace payroll
