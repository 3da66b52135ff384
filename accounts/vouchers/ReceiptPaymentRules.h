#pragma once
// What the receipt-and-payment screen adds to the voucher rules of the accounting data module
// while it works on the module's voucher edit sets: one cash or bank header ("Deposit to"), one
// party line (serial 1) on the other side, a post-dated deposit to the cheques-on-hand account,
// and no change of currency, rate or party once the line allocates. The rules are attached for the
// life of the object and the module's own handlers run inside them, so every rule runs without a
// window. The voucher type is fixed when the object is made, whatever type other screens choose.
#include "platform/db/ClientDataSet.h"
#include "platform/money/Money.h"

#include <QString>

#include <functional>

class TdmAccounts;

namespace receipt_payment {

// The voucher types the screen serves.
bool ServesType(int tranCode);
constexpr int Receipt = 3;
constexpr int Payment = 4;

inline const QString OutsideYear = QStringLiteral("Date is outside the active financial year.");
inline const QString NoCashBank = QStringLiteral("Bank or Cash account not selected.");
inline const QString NoCheque = QStringLiteral("Cheque No not entered!");
inline const QString NoChequeDate = QStringLiteral("Cheque Date not entered!");
inline const QString NoCustomer = QStringLiteral("Customer account not selected.");
inline const QString NoSupplier = QStringLiteral("Supplier account not selected.");
inline const QString NoPartyAccount = QStringLiteral("A/c Code does not exist.");
inline const QString SameAsHeader = QStringLiteral("Cannot select the same account selected in the header.");
inline const QString CurrencyAllocated = QStringLiteral(
    "Cannot change currency as this Voucher is already allocated! \nPlease unallocate before changing currency.");
inline const QString RateAllocated = QStringLiteral(
    "Cannot change currency rate as this Voucher is already allocated! \nPlease unallocate before changing currency.");
inline const QString PartyAllocated = QStringLiteral(
    "This Voucher is already allocated! Before changing the party you should unallocate that amount from previous "
    "party.");
inline const QString ConfirmCancel = QStringLiteral("Are you sure you want to cancel this transaction?");

} // namespace receipt_payment

class TReceiptPaymentRules
{
public:
    TReceiptPaymentRules(TdmAccounts& module, int tranCode);
    ~TReceiptPaymentRules();
    TReceiptPaymentRules(const TReceiptPaymentRules&) = delete;
    TReceiptPaymentRules& operator=(const TReceiptPaymentRules&) = delete;

    int TrnCode() const { return tranCode_; }
    // The account is a bank account of the cash and bank list.
    bool IsBankAccount(const QString& acCode) const;
    // The side of the party line: credit for a receipt, debit for a payment.
    QString LineSide() const;

    // What the screen's working set has applied but not saved; the currency, rate and party stay
    // while it is above 0.
    std::function<Money()> AppliedInWorkingSet;
    // Told after the party, currency or rate of the voucher changed: its open items are others.
    std::function<void()> ContextChanged;
    // Told after the party line's amount changed.
    std::function<void()> AmountChanged;
    // Told after the cash or bank account of the header changed.
    std::function<void()> DepositChanged;

    // The save's checks before anything is written, in their order; refusals raise EZnException.
    void CheckBeforeSave();

private:
    // The line already allocates: stored allocations, or applied amounts on screen.
    bool lineAllocates() const;
    void beforeInsert(platform::db::ClientDataSet& header);
    void newRecord(platform::db::ClientDataSet& header);
    void headerAfterEdit(platform::db::ClientDataSet& header);
    void headerBeforePost(platform::db::ClientDataSet& header);
    void lineNewRecord(platform::db::ClientDataSet& line);
    void lineBeforePost(platform::db::ClientDataSet& line);
    void currencyValidate(platform::db::Field& field);
    void rateValidate(platform::db::Field& field);
    void tranTypeValidate(platform::db::Field& field);
    void partyValidate(platform::db::Field& field);

    TdmAccounts& module_;
    int tranCode_;
    platform::db::DataSetEvent beforeInsert_;
    platform::db::DataSetEvent newRecord_;
    platform::db::DataSetEvent headerAfterEdit_;
    platform::db::DataSetEvent headerBeforePost_;
    platform::db::DataSetEvent lineNewRecord_;
    platform::db::DataSetEvent lineBeforePost_;
    platform::db::FieldEvent currencyValidate_;
    platform::db::FieldEvent currencyChange_;
    platform::db::FieldEvent rateValidate_;
    platform::db::FieldEvent rateChange_;
    platform::db::FieldEvent tranTypeValidate_;
    platform::db::FieldEvent depositChange_;
    platform::db::FieldEvent partyValidate_;
    platform::db::FieldEvent partyChange_;
    platform::db::FieldEvent amountChange_;
};
