#pragma once
// Shipping documents entered through the invoice sets and saved with their posting as the invoice
// screen saves them: one transaction that draws the number, posts the voucher and applies the
// voucher sets before the document sets. Charge 5 has a sales account of its own, charge 3 no
// cost account; amounts are read back from the database.
#include "InvoiceFixture.h"

#include <QVariantMap>

#include <vector>

class InvoicePostingFixture : public InvoiceFixture
{
protected:
    void SetUp() override;

    // A new document of the party in the sets: job SI/000001 (or the air job AE/000001), house
    // "HBL-1", the default sales account, in the base currency or at the rate given.
    void newDoc(int tranCode, const QString& jobType = QStringLiteral("SI"), const QString& currency = QStringLiteral("AED"),
                double rate = 1);
    // A line of weight x rate, with its charge (0 none), tax code and cost.
    void addItem(double weight, double rate, int chargeKey = 0, const QString& taxCode = {}, double buy = 0)
    {
        addLine(weight, rate, taxCode, chargeKey, buy);
    }
    // The screen's save of the document in the sets: first posting or re-posting.
    void save();
    // Opens the sets on the saved document, as the invoice screen shows it.
    void openDoc();
    // Re-opens the saved document for editing.
    void edit();

    // The voucher of the current document: its header and its lines in serial order, each with
    // the columns the posting writes (NULL and empty texts alike as empty).
    QVariantMap voucherHeader() const;
    std::vector<QVariantMap> voucherLines() const;
    // The base amounts of the voucher's ledger rows add up to this (0 when it balances).
    double ledgerSum() const;
    // The party's balance in the open year.
    double partyBalance() const;
    void recalc() const;

    static inline const QString ChargeSales = QStringLiteral("41010002");
    static inline const QString JobTypeCost = QStringLiteral("51010001");
    static inline const QString ChargeCost = QStringLiteral("51010002");
    static inline const QString JobControl = QStringLiteral("12060001");
    static inline const QString Discounts = QStringLiteral("52040006");
    static inline const QString Rounding = QStringLiteral("33010001");
    static inline const QString InputTax = QStringLiteral("12070003");
};
