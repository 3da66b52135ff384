#pragma once
// The receipt-and-payment screen in the program's main window on a scratch company whose receipt
// and payment types open it, with a customer and a supplier that keep bills and invoices of theirs
// written through the voucher save.
#include "accounts/vouchers/ReceiptPayment.h"
#include "platform/db/ClientDataSet.h"
#include "testkit/ProgramSession.h"

#include <QVariant>
#include <gtest/gtest.h>

class ReceiptPaymentFixture : public ::testing::Test
{
protected:
    ReceiptPaymentFixture();
    void SetUp() override;

    static inline const QString Customer = QStringLiteral("12010009");
    static inline const QString Supplier = QStringLiteral("21010009");
    static inline const QString Sales = QStringLiteral("41010001");
    static inline const QString Expense = QStringLiteral("52010001");
    static inline const QString Cash = QStringLiteral("12020001");
    static inline const QString Bank = QStringLiteral("12030003");
    static inline const QString ChequesOnHand = QStringLiteral("12030002");
    static inline const QString Usd = QStringLiteral("USD");

    // A sales invoice (type 1) of the customer or a purchase (type 2) from the supplier through
    // the voucher save, before the screen opens; its TRAN_NO. A tax code makes the line
    // tax-exclusive with it.
    int invoice(int code, double amount, const QString& currency = {}, double rate = 1, const QString& taxCode = {});
    // Opens the screen from its form number (1003 receipts, 1004 payments).
    TReceiptPaymentForm* open(int formNo);
    QStringList click(QPushButton* button);
    QStringList act(const std::function<void()>& action) { return session.runAsUserAction(action); }
    // The row button of the open item of that voucher, as the grid's button column runs it.
    QStringList applyRow(TReceiptPaymentForm* screen, int code, int tranNo);
    // New voucher with the deposit account and party chosen.
    void begin(TReceiptPaymentForm* screen, const QString& deposit, const QString& party);
    QStringList save(TReceiptPaymentForm* screen) { return click(screen->btnSave); }
    // Balance (in the item's currency) of an open item; -1 when there is none.
    double balanceFc(int code, int tranNo, int serial) const;
    double balance(int code, int tranNo, int serial) const;
    QVariant value(const QString& sql, const QVariantList& params = {}) const;
    void exec(const QString& sql, const QVariantList& params = {}) const;
    static void set(platform::db::ClientDataSet& rows, const char* field, const QVariant& v);
    static platform::db::ClientDataSet& header();
    static platform::db::ClientDataSet& line();

    testkit::ProgramSession session;
};
