#pragma once
// The voucher fixture with the journal's rules attached to the module's voucher sets, as the
// journal screen attaches them, and the journal types 7, 20 and 41 that a company adds.
#include "VoucherFixture.h"
#include "accounts/vouchers/JournalRules.h"

#include <memory>

class JournalFixture : public VoucherFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens the sets of the journal type with its rules, empty for a new journal.
    void beginJournal(int tranCode);
    // The saved journal of that TRAN_NO with the rules of its type.
    void openJournal(int tranCode, int tranNo);
    // The journal screen's save: its checks, then the module's save. False when refused.
    bool saveJournal();
    // Adds the type as a copy of the journal type 5 under another code.
    void addJournalType(int tranCode) const;
    // A foreign currency of two decimals at the rate.
    void writeCurrency(const QString& code, double rate) const;

    std::unique_ptr<journal::TJournalRules> rules;
    static inline const QString Expense = QStringLiteral("52010001");
    static inline const QString Sales = QStringLiteral("41010001");
    static inline const QString Rounding = QStringLiteral("33010001");
};
