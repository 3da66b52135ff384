#pragma once
// A company made from the carried scripts, open on the session's two named connections, with an
// accounting data module of the test's own, every right granted, the settings in a file of the
// test's own and every message box answered by the test.
#include "accounts/core/dmAccounts.h"
#include "platform/ui/DialogHook.h"
#include "testkit/CompanyDatabase.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// A voucher as the voucher screens write it: the header is the ledger line of its account, the
// lines balance it on the other side; amounts in the voucher's currency.
struct VoucherLine
{
    int serial = 1;
    QString account{};
    QString side{};
    double amount = 0;
};

struct Voucher
{
    int code = 1;
    int no = 0;
    int voucherNo = 0;
    int year = 2;
    QDate date = QDate(2024, 3, 10);
    QString account{};
    QString side = QStringLiteral("D");
    double amount = 0;
    std::vector<VoucherLine> lines;
    QString status = QStringLiteral("A");
    QDate dueDate{};
    QString currency = QStringLiteral("AED");
    double rate = 1;  // base amounts are the amounts at the rate, to the base currency's two decimals
};

class AccountsFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The fixture's own connection: prepares rows and reads what a save wrote.
    QSqlDatabase db() const { return company_.connection(); }
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    // Sets a field of the set's current row.
    static void set(platform::db::ClientDataSet& rows, const char* field, const QVariant& value)
    {
        rows.FieldByName(QLatin1String(field)).SetValue(value);
    }

    // Company "C1" in AED (two decimals) with years 1 (2023) and 2 (2024) of monthly periods, a
    // bill-wise customer (Customer) with its party row, written at the first call; the module
    // takes the year as its session.
    void openCompany(int year = 2);
    // Writes the voucher in one transaction; the triggers post it.
    void writeVoucher(const Voucher& voucher) const;
    // The item (code, no, serial) settles the item (itemCode, itemNo, itemSerial) for the customer.
    void allocate(int code, int no, int serial, int itemCode, int itemNo, int itemSerial, double amount) const;
    static inline const QString Customer = QStringLiteral("12010001");
    static inline const QString Bank = QStringLiteral("12030003");
    static inline const QString Sales = QStringLiteral("41010001");

    std::unique_ptr<TdmAccounts> module;
    ui::DialogAnswers answers;

private:
    void writeCompany() const;

    testkit::CompanyDatabase company_;
    bool companyWritten_ = false;
    QTemporaryDir settings_;
};

// Types the text into the widget as keystrokes.
void typeInto(QWidget* widget, const QString& text);
