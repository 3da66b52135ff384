#pragma once
// The statements of the shipping profit and income analyses, apart from their screen so that the
// bench and the screen run the same text.
//
// Profit rows: the posted lines of shipping jobs, one row per department, job, date and customer
// (with the job's type and salesman), in codes, with income and expense in the one rounded ledger
// amount; the pivot arranges them, so they come in no set order.
// - Invoices, credit notes and cash memos are income: each line counts on its own department,
//   and their generated lines (tax, header discount, rounding), which carry no job, count with
//   the voucher's first job line, so a voucher adds its net amount once.
// - Journals add their credit lines to income and their debit lines to expense; every other
//   voucher adds its debit lines to expense.
// - A line counts once, under one customer: the party of the voucher's own shipping invoice,
//   else the party of the job's first invoice; and under one description of its job type.
// Income rows: the active shipping invoices of the jobs dated in the range, matched on the job's
// key and type, each header converted by its rate and rounded, credit notes subtracting.
#include <QString>

// One description and department per job type: the first of its series under a department.
QString ShippingJobTypesSql();
QString ShippingProfitSql();
QString ShippingIncomeSql();
