#pragma once
// The accounting fixture with the voucher sets of its module ready: a voucher begun through the
// header set, lines appended through the line set, and the save as the voucher screens make it.
#include "AccountsFixture.h"

class VoucherFixture : public AccountsFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    platform::db::ClientDataSet& header() const { return module->cdsTranHdrTrans; }
    platform::db::ClientDataSet& lines() const { return module->cdsTranDetTrans; }
    platform::db::Field& headerField(const char* name) const;
    platform::db::Field& lineField(const char* name) const;

    // Opens the voucher type's sets empty and appends a new header.
    void beginVoucher(int tranCode);
    // Opens a voucher written before.
    void openVoucher(int tranCode, int tranNo);
    // Appends and posts a line.
    void addLine(const QString& account, const QString& side, double amount, const QString& taxCode = {});
    // The save of a voucher screen through the module's voucher save; a failure's reason is
    // shown as the screen shows it. The result says whether the voucher was saved.
    bool saveVoucher();
    // Cancel This Voucher of a voucher screen, the same way.
    bool cancelVoucher();
    // The generated lines (TRAN_TYPE_ID 99) of the sets as "account side amount" texts.
    QStringList generatedLines() const;

    // A tax code of 5% on the default tax accounts.
    void writeTaxCode(const QString& code = QStringLiteral("VAT5"), double percent = 5,
                      const QVariant& salesAccount = QStringLiteral("21040001")) const;
    static inline const QString OutputTax = QStringLiteral("21040001");
    static inline const QString InputTax = QStringLiteral("12070003");
    static inline const QString Cash = QStringLiteral("12020001");
};
