#pragma once
// The whole program on a scratch company (base currency of three decimals) with customers kept
// bill-wise, for the outstanding and full statements: invoices and receipts written through the
// voucher save, allocations written as the allocation screens write them (the triggers keep the
// open items), post-dated cheques as their screen saves them.
#include "accounts/ledgers/StatementLedger.h"
#include "testkit/ProgramSession.h"

#include <QDate>
#include <QVariant>
#include <gtest/gtest.h>

class StatementFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    static inline const QString Customer = QStringLiteral("12010021");  // contact in capitals
    static inline const QString Second = QStringLiteral("12010022");
    static inline const QString Third = QStringLiteral("12010023");
    static inline const QString NoAddress = QStringLiteral("12010024");
    static inline const QString Sales = QStringLiteral("41010001");
    static inline const QString Cash = QStringLiteral("12020001");
    static inline const QString Bank = QStringLiteral("12030003");

    // An invoice (code 1) of the customer or a receipt (code 3) from it into cash; its TRAN_NO.
    int invoice(const QString& customer, double amount, const QDate& date, const QString& currency = {},
                double rate = 1);
    int receipt(const QString& customer, double amount, const QDate& date);
    // The receipt's line (serial 1) applied to the invoice's open item (its header row).
    void allocate(int receiptNo, int invoiceNo, const QString& customer, double amount);
    // An unposted post-dated cheque of the customer on the bank.
    void postDatedCheque(const QString& customer, double amount, const QString& chequeNo, const QDate& chequeDate);

    // The customer's ledger balance up to the date, debit positive.
    double ledger(const QString& account, const QDate& upTo) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    // A day of the open year's working range.
    static QDate day(int offset);

    statement_ledger::Options customers() const;

    testkit::ProgramSession session;

private:
    int save(int code, const QString& head, const QString& line, const char* side, double amount, const QDate& date,
             const QString& currency, double rate);
    int pdcNo_ = 0;
};
