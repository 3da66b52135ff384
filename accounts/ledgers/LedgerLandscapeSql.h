#pragma once
// The two statements of the landscape ledger over the accounts in TMPCUST: its period lines and
// the lines of their vouchers. They read the rows of the ledger (LedgerRowsSql) straight from the
// voucher tables, with the run's restrictions on each row, so that every row is built once at
// one level instead of being carried through the unions of the ledger rows.
//
// Parameters: FROM_DATE, TO_DATE, DECIMALS (the base decimals of the ledger amounts), FC (1: the
// foreign amounts net of discount instead of the ledger amounts, and no revaluation rows),
// ALL_BRANCHES/BRANCH_CODE, ALL_JOBS/JOB_NO and ALL_DEPTS/DEPTCODE (1: not restricted).
#include <QString>

// The restrictions of a run on ledger rows of that alias (with BRANCH_CODE, JOB_NO, DEPTCODE and
// DOC_CR_REF): the branch, job and department, and no revaluation rows with the foreign amounts.
QString LandscapeRowFilter(const QString& alias);

// The period lines in no order: AC_CODE, VOUCHER_DATE, TRAN_CODE, VOUCHER_NO, TRAN_NO,
// SERIAL_NO (the voucher type on a header row), REF_DOC_NO, REF_DOC_DATE, NARRATION, DEPTCODE,
// JOB_NO, CHEQUE_NO and CHEQUE_DATE (those of the voucher's first line with withCheque, else
// null), DEBIT, CREDIT and BALANCE (0, for the run to fill).
QString LandscapePeriodLinesSql(bool withCheque);

// The lines of every voucher with a period line, in no order: TRAN_CODE, TRAN_NO, SERIAL_NO,
// AC_CODE, NARRATION, DEPTCODE, JOB_NO, LINE_ROW (0 for the header row, which journals have not,
// 1 for a line), CHEQUE_NO, CHEQUE_DATE, DEBIT, CREDIT; each row restricted as the period lines.
QString LandscapeVoucherLinesSql();
