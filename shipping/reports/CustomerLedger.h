#pragma once
// The shipping customer ledger: a customer's vouchers of a period shown by the accounts on their
// other side (charges, income accounts, banks), shipping invoices by their charges with tax, and
// a running balance from the balance brought forward. Active vouchers only, so that the last
// balance is the account's balance.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class DataPipeline;
class Report;
} // namespace report

class CustomerLedger
{
public:
    CustomerLedger();
    ~CustomerLedger();

    // The balance before `from`, debit positive, and the lines of the period with their shown
    // amounts and running totals. Returns whether there are lines.
    bool Open(const QString& acCode, const QDate& from, const QDate& to);

    Money opening() const { return opening_; }
    Money cumDebit() const { return cumDebit_; }
    Money cumCredit() const { return cumCredit_; }
    Money balance() const { return balance_; }

    // The report over the lines, with the opening and closing texts and the period and customer.
    report::Report& Report(const QString& customerName, const QDate& from, const QDate& to);

    platform::db::ClientDataSet cdsLedger;
    std::unique_ptr<report::Report> RptCustomerLedger;

private:
    void runningTotals();
    std::unique_ptr<report::DataPipeline> lines_;
    Money opening_, cumDebit_, cumCredit_, balance_;
};
