#pragma once
// The shipping layer's maintenance jobs, without a window: the cost-of-sales recalculation of
// shipping invoices (one voucher or a date range) and the merge of shipping customers that carry
// the same name.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

namespace company {

// A voucher type whose shipping documents the recalculation serves.
struct ShippingDocumentType
{
    int tranCode = 0;
    QString caption;  // "Invoice", "Cash Memo", "Credit Note", "Debit Note"
};
const std::vector<ShippingDocumentType>& shippingDocumentTypes();

// An open period of a financial year as the period box lists it ("mmmm yyyy" of its start).
struct OpenPeriodEntry
{
    QString text;
    QDate startDate;
    QDate endDate;
};
// The open periods (CLOSED = 0) of the year, in period order.
std::vector<OpenPeriodEntry> openPeriods(const QSqlDatabase& db, int finYrCode);

struct RecalculationOutcome
{
    bool succeeded = false;
    bool databaseError = false;  // the message is the database's refusal, not a check's answer
    QString message;             // the text to show; empty: nothing to show
};

// One voucher of the year with its active shipping document: "<caption> not found!" (also for
// a voucher without one), "Period of this invoice is already closed!",
// or the procedure run in its own transaction and "Cost of sales for <caption> <no> updated". A
// database error rolls it back and comes back as the message of a failed outcome.
RecalculationOutcome recalculateVoucher(const QSqlDatabase& db, int finYrCode, const ShippingDocumentType& type,
                                        int voucherNo);

// Every active shipping document of the type and year dated from..to (inclusive), in voucher-number
// order, whose voucher lies in no closed period, in one transaction: all or nothing. Succeeds
// with no message; a database error rolls every voucher back and is the failed outcome's message.
RecalculationOutcome recalculatePeriod(const QSqlDatabase& db, int finYrCode, int tranCode, const QDate& from,
                                       const QDate& to);

// A column of the schema that holds a shipping customer's key.
struct CustomerKeyColumn
{
    QString table;
    QString column;
};
// Every column of the shipping layer's tables that holds a shipping customer key, read from the
// schema: the parties of job headers and houses (shipper, consignee, notify, also-notify, origin
// shipper and consignee), deliveries, quotations, the "other" addressee of invoices, overseas
// suppliers.
// Sea tables first, then air, then the rest, each in table and column order.
std::vector<CustomerKeyColumn> customerKeyColumns(const QSqlDatabase& db);

struct MergeOutcome
{
    bool succeeded = false;
    int deleted = 0;
    QString status;   // "<n> Records Deleted" or "Process completed with errors!"
    QString error;    // the database's text of a failure
};

// Moves every reference to a customer whose exact name (case and trailing blanks count) a
// customer with a lower key also carries onto the lowest key of that name, then deletes those
// customers, in one transaction: a failure changes nothing. status receives the progress texts.
MergeOutcome mergeDuplicateCustomers(const QSqlDatabase& db, const std::function<void(const QString&)>& status = {});

} // namespace company
