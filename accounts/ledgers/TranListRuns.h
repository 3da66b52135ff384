#pragma once
// The statements of the transaction list, without a window: the vouchers of one type (by date or
// by voucher number, within the active year), their lines, the per-account summary, and the
// voucher types a user group may print. Every choice is a fixed fragment, every value a parameter;
// amounts are the ledger's own rounded ones.
#include "app/shared/SqlParams.h"

#include <QDate>
#include <QString>

namespace tran_list {

enum class Show { Verified, Unverified, Printed, NotPrinted, All };

struct Request {
    int tranCode = 0;
    int finYrCode = 0;
    bool byNumber = false;
    QDate from;
    QDate to;
    int fromNo = 0;
    int toNo = 0;
    QString salesmanCode;  // empty: any
    QString deptCode;
    QString acCode;
    bool cancelled = false;  // only cancelled vouchers, else only active ones
    Show show = Show::All;
};

struct Statement {
    QString sql;
    SqlParams params;
};

// One row per voucher line of the line-wise types (receipts, payments, journals ...), one per
// voucher of the header-wise ones (invoices ...); no row for other types.
Statement SummaryList(const Request& request);
// One row per voucher of the type.
Statement DetailList(const Request& request);
// The lines of the vouchers DetailList gives, in serial order.
Statement DetailLines(const Request& request);
// Per account and side, the ledger's amounts of the type's vouchers dated in the range of the
// active year (the header discounts are posted lines and already in it).
Statement AccountSummary(const Request& request);
// The enabled accounting voucher types (not 8 or 9) with a name; outside "ADMINISTRATOR" only
// those whose voucher screen the group may view and print.
Statement VoucherTypes(const QString& groupId);

// The list's sort fields by the "Sort By" choice (0..3).
QString SortFields(int sortBy);
// Types whose lists print no total.
bool HidesTotal(int tranCode);

} // namespace tran_list
