#pragma once
// The register of one voucher type: every ledger line of its vouchers in a date range, with the
// cheque, who created and last changed the voucher, and up to ten documents allocated against the
// line (their voucher numbers and the amounts applied).
#include <QDate>
#include <QSqlDatabase>
#include <QString>

namespace platform::db {
class ClientDataSet;
}

// The voucher types a user may list: every enabled accounting type but the post-dated cheque
// types 8 and 9; a user outside the "ADMINISTRATOR" group only those whose voucher screen
// (form number above 20000000 ending in the type's two digits) the group may view and print.
// Opens the set on TRAN_CODE, TRAN_ABBREV and TRAN_NAME_AC, ordered by code.
void OpenRegisterTypes(platform::db::ClientDataSet& types, const QSqlDatabase& db, const QString& groupId);

// How many documents a line shows allocated against it.
inline constexpr int RegisterAllocations = 10;

// Rebuilds the register as a memory table: TRAN_CODE, TRAN_NO, VOUCHER_NO, VOUCHER_DATE,
// SERIAL_NO, AC_CODE, AC_NAME, NARRATION, CHEQUE_NO, CHEQUE_DATE, BANK, AMOUNT, DR_CR, INV01/AMT01
// .. INV10/AMT10, LASTUSER, USER_ID, TRAN_DATE, ordered by date, voucher number and serial.
// An allocation is shown against the ledger line whose open item it settles from (a receipt's or
// payment's own line, every other voucher's header) when the voucher it meets is dated on or
// before the range's end.
void BuildRegister(platform::db::ClientDataSet& report, const QSqlDatabase& db, int tranCode, const QDate& from,
                   const QDate& to);
