#pragma once
// What the invoice screen adds to the voucher rules of the accounting data module while it works
// on the module's voucher edit sets: an invoice allocated against is not edited, the header
// discount is entered after the lines (any change of a line or of the currency takes it back to
// 0), a line's narration becomes its first sub-line on types that itemise their lines, and the
// save's checks before anything is written. The rules are attached for the life of the object
// and the module's own handlers run inside them, so every rule can be run without a window.
#include "platform/db/ClientDataSet.h"

#include <QString>

class TdmAccounts;

namespace invoice {

// The voucher types the invoice screen serves.
bool ServesType(int tranCode);

inline const QString NoParty = QStringLiteral("You should enter party code.");
inline const QString OutsideYear = QStringLiteral("Date is outside the active financial year");
inline const QString NoDiscountAccount = QStringLiteral("Discount A/c Code does not exist.");

class TInvoiceRules
{
public:
    TInvoiceRules(TdmAccounts& module, int tranCode);
    ~TInvoiceRules();
    TInvoiceRules(const TInvoiceRules&) = delete;
    TInvoiceRules& operator=(const TInvoiceRules&) = delete;

    int TranCode() const { return tranCode_; }
    // The voucher type keeps sub-lines (JL_TYPE "Y"), read when the rules are attached.
    bool KeepsSubLines() const { return subLines_; }
    // The save's checks before anything is written, in their order: the party, a date in the
    // open year, the line being entered posted (dropped when it has no account), and a header
    // discount only with the sales discount account. Refusals raise EZnException.
    void CheckBeforeSave();
    // The header discount boxes were left while the voucher is edited: from the percentage the
    // amount, from the amount the percentage, then the base amounts. The sales discount account
    // must exist. Adding, changing or deleting a line, or another currency, takes it back to 0.
    void DiscountPercentEntered();
    void DiscountAmountEntered();
    // The sub-line window was confirmed: the line takes the sub-lines' total as its amount and
    // the first sub-line's description as its narration.
    void SubLinesConfirmed();

private:
    void beforeEdit(platform::db::ClientDataSet& header);
    void lineChanged(platform::db::ClientDataSet& lines, const platform::db::DataSetEvent& moduleRule);
    void narrationToSubLine(platform::db::ClientDataSet& lines);
    void beforeLineDelete(platform::db::ClientDataSet& lines);
    void resetHeaderDiscount();
    void requireDiscountAccount() const;

    TdmAccounts& module_;
    int tranCode_;
    bool subLines_ = false;
    platform::db::DataSetEvent beforeEdit_;
    platform::db::DataSetEvent afterPost_;
    platform::db::DataSetEvent afterDelete_;
    platform::db::DataSetEvent beforeDelete_;
    platform::db::FieldEvent currencyChange_;
};

} // namespace invoice
