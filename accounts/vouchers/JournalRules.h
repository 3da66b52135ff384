#pragma once
// What the journal screen adds to the voucher rules of the accounting data module while it
// works on the module's voucher edit sets: system journals are made by no one and changed only
// by "DBA", a journal keeps MODULECODE empty, the debit and credit totals of its lines, and the
// balance test of its save. The rules are attached for the life of the object and the module's
// own handlers run inside them, so every rule can be run without a window.
#include "platform/db/ClientDataSet.h"

#include <QString>

class TdmAccounts;

namespace journal {

// The voucher types the journal screen serves.
bool ServesType(int tranCode);
constexpr int SystemJournal = 19;

inline const QString NoNewSystemJournal =
    QStringLiteral("Not allowed to create a new System Journal\nThis transaction is only used by the system");
inline const QString SystemJournalLocked = QStringLiteral("Cannot edit!, This is a system generated transaction");
inline const QString Mismatch = QStringLiteral("Debit Credit mismatch");
inline const QString NoAccount = QStringLiteral("You should enter A/c code.");
inline const QString OutsideYear = QStringLiteral("Date is outside the active financial year");

// The voucher-currency totals of the entered lines by side.
struct Totals
{
    double debit = 0;
    double credit = 0;
};

class TJournalRules
{
public:
    TJournalRules(TdmAccounts& module, int tranCode);
    ~TJournalRules();
    TJournalRules(const TJournalRules&) = delete;
    TJournalRules& operator=(const TJournalRules&) = delete;

    int TranCode() const { return tranCode_; }
    // New, Edit and Cancel are offered: a system journal is changed by "DBA" alone.
    bool MayChange() const;
    // The entered lines' totals by side (generated lines left out: they balance among themselves).
    Totals LineTotals() const;
    // The save's checks before anything is written, in their order: the header account and a
    // date in the open year (refusals raise EZnException), then the line being entered is posted,
    // or dropped when it has no account. True when the journal balances: no header amount left
    // and the lines' debits equal their credits; false means "Debit Credit mismatch".
    bool CheckBeforeSave();

private:
    void beforeInsert(platform::db::ClientDataSet& header);
    void newRecord(platform::db::ClientDataSet& header);
    void beforeEdit(platform::db::ClientDataSet& header);
    void afterEdit(platform::db::ClientDataSet& header);
    void linesChanged();

    TdmAccounts& module_;
    int tranCode_;
    platform::db::DataSetEvent beforeInsert_;
    platform::db::DataSetEvent newRecord_;
    platform::db::DataSetEvent beforeEdit_;
    platform::db::DataSetEvent afterEdit_;
    platform::db::DataSetEvent afterPost_;
    platform::db::DataSetEvent afterDelete_;
};

} // namespace journal
