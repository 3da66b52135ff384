#pragma once
// What the edit sets of the vouchers that are not postings yet (post-dated cheques, periodic
// journals) have in common: the line and narration sets under their header, opening the three
// together, the header's rights, a new header's numbers and amounts, its totals, and what a new
// or edited line remembers.
#include "platform/db/ClientDataSet.h"

#include <QDateTime>

#include <utility>
#include <vector>

class TdmAccounts;

namespace unposted_vouchers {

// The header set on its query, written to table and keyed by TRAN_CODE and TRAN_NO.
void defineHeader(platform::db::ClientDataSet& header, const QString& sql, const QString& table);
// The lines of the header's voucher in serial order, written to table, with their FC_AMOUNT and
// the account's name (acname); returns the FC_AMOUNT field.
platform::db::Field& defineLines(TdmAccounts& dm, platform::db::ClientDataSet& lines, const QString& table,
                                 platform::db::ClientDataSet& header);
// The additional narration of the header's voucher, written to table; changing runs before each
// insert, edit and delete.
void defineNarrations(platform::db::ClientDataSet& narrations, const QString& table,
                      platform::db::ClientDataSet& header, const platform::db::DataSetEvent& changing);

// Closes the three sets, gives the header its parameters and opens them again (and the account
// list the lookups read, when it is closed).
void reopen(TdmAccounts& dm, platform::db::ClientDataSet& header, platform::db::ClientDataSet& lines,
            platform::db::ClientDataSet& narrations, const std::vector<std::pair<QString, QVariant>>& parameters);

// The rights asked before a new header or line, and before a header is edited (its date must
// also be in an open period) or deleted.
void requireAddRight();
void requireHeaderEdit(TdmAccounts& dm, const platform::db::ClientDataSet& header);
void requireDeleteRight();

// The date a new voucher takes: the working date, or the year's last day when the working date
// is after it (a working date before the year stays as it is).
QDateTime newVoucherDate(const TdmAccounts& dm);
// A new header's numbers: the transaction code, a new transaction number, the active year and
// the voucher number it is expected to take.
void numberNewHeader(TdmAccounts& dm, platform::db::ClientDataSet& header, int tranCode);
// A new header's amounts: none yet, in base currency at rate 1, active, the user's, on the side
// the transaction defaults give.
void setNewHeaderAmounts(TdmAccounts& dm, platform::db::ClientDataSet& header);
// The header's total in base currency into total and, for a foreign currency, its own total into
// the field totalFc (0 otherwise).
void showHeaderTotals(platform::db::ClientDataSet& header, bool foreign, const char* totalFc);

// Before a new line: forgets the previous account, numbers the line and keeps the narration of
// the line the cursor stands on; false (job and narration forgotten) when it stands on the first.
bool carryFromCurrentLine(TdmAccounts& dm, platform::db::ClientDataSet& lines);
// A new line's serial number, amounts, side and narration; no previous amount or side.
void setNewLineDefaults(TdmAccounts& dm, platform::db::ClientDataSet& lines);
// Before a line is edited: no insert, the header in edit, the line's amount and side remembered.
void beginLineEdit(TdmAccounts& dm, platform::db::ClientDataSet& header, platform::db::ClientDataSet& lines);

} // namespace unposted_vouchers
