#pragma once
// Writing a payroll journal's lines into the accounting module's voucher sets, where the voucher
// line rules run on every line. A journal carries one line per employee, thousands in a large
// company: what the field rules look up in the database line by line (the account, a party's
// credit restriction, allocations of the line) is checked for all employee lines at once with
// one query each, and those lines are then written without the per-line lookups; every other
// line (expense, cash and bank accounts) takes the field rules in full.
#include "payroll/PayrollJournal.h"

#include <vector>

namespace payroll {

// The lines of the voucher in the sets made the given ones: its lines are reused in their order
// (so no serial number is deleted and written again in one save), the rest deleted or appended;
// the header's totals are worked out once at the end. Throws the rules' refusals.
void FillJournalLines(const std::vector<JournalLine>& wanted);

} // namespace payroll
