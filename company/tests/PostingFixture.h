#pragma once
// A company database with the posting triggers and a small chart of accounts: a base currency of
// two decimals, a dollar, two bill-wise parties and three accounts kept without open items. The
// helpers write vouchers and allocations as the voucher screens do and read back balances and
// open items. Tests end with testkit::ledgerIsConsistent.
#include "testkit/CompanyDatabase.h"
#include "testkit/LedgerCheck.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <ostream>

// Values in failure messages as text.
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    *os << value.toString().toStdString();
}

namespace company::tests {

inline const QString Customer = QStringLiteral("12010001"); // bill-wise
inline const QString Supplier = QStringLiteral("22010001"); // bill-wise
inline const QString Sales = QStringLiteral("41010001");
inline const QString Bank = QStringLiteral("11010001");
inline const QString TaxOutput = QStringLiteral("22020001");

struct Head
{
    int code = 1;
    int no = 0;
    QString account = Customer;
    QString side = QStringLiteral("D");
    double fc = 0;
    double discFc = 0;
    double rate = 1;
    int year = 1;
    QVariant status = QStringLiteral("A"); // QVariant() writes none
    QString date = QStringLiteral("2024-02-10");
};

struct Line
{
    int code = 1;
    int no = 0;
    int serial = 1;
    QString account = Sales;
    QString side = QStringLiteral("C");
    double fc = 0;
    double discFc = 0;
};

struct Allocation
{
    int code = 0; // the allocating line
    int no = 0;
    int serial = 0;
    int itemCode = 0; // the item it settles
    int itemNo = 0;
    int itemSerial = 0;
    QVariant account = Customer;
    double applied = 0;
    double appliedFc = 0;
    QVariant factor = 1.0;
};

struct Balance
{
    double opening = 0;
    double current = 0;
};

struct OpenItem
{
    QString account;
    double amount = 0;
    double fcAmount = 0;
    QString side;
    double balance = 0;
    double fcBalance = 0;
    QString balanceSide;
    QString tag;
    QDateTime date;
};

class PostingFixture : public ::testing::Test
{
protected:
    PostingFixture();

    void run(const QString& sql, const QVariantList& params = {}) const;
    // In a transaction of its own with posting switched off, as repairs and imports write.
    void runWithoutPosting(const QString& sql, const QVariantList& params = {}) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;

    void head(const Head& h) const;
    void line(const Line& l) const;
    void allocate(const Allocation& a) const;
    void cancel(int code, int no) const;
    void rebuild(const QString& verifyAllocations) const;

    std::optional<Balance> balance(const QString& account, int year = 1) const;
    double current(const QString& account, int year = 1) const; // 0 without a row
    std::optional<OpenItem> item(int code, int no, int serial) const;

    // Every row of ACBALANCE and UNALLOC, in key order, with every column.
    std::vector<QVariantList> balanceRows() const;
    std::vector<QVariantList> openItemRows() const;

    testkit::CompanyDatabase company_{{QStringLiteral("AC"), QStringLiteral("SP")}};
    QSqlDatabase db_ = company_.connection();
};

} // namespace company::tests
