#pragma once
// The check that every test which writes vouchers, allocations, jobs or invoices to a company
// database ends with, once its writes are committed (no transaction open on the connection):
//
//     EXPECT_TRUE(testkit::ledgerIsConsistent(db_));
//
// It fails, naming each offending row, when
//  - the balance rebuild (PROC_ACBALANCE_UPDATE with allocations verified) would change a balance
//    (ACBALANCE), an open item (UNALLOC) or an allocation (BILLALLO): what the triggers keep is
//    not what the vouchers and allocations say. The rebuild runs on the connection in a
//    transaction that is rolled back, so the database is left as it was;
//  - an active voucher, other than an opening voucher (each of which stands for one account's
//    balance brought forward), has ledger rows (VI_LEDGER) that do not sum to zero in the base
//    currency, each row rounded to the base decimals as the balances take it;
//  - a ledger row of an active voucher stores an AMOUNT other than its FC_AMOUNT times the
//    voucher's rate, rounded to the base decimals.
#include <QSqlDatabase>

#include <gtest/gtest.h>

namespace testkit {

::testing::AssertionResult ledgerIsConsistent(const QSqlDatabase& db);

} // namespace testkit
