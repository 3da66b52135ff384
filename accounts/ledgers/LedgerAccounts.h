#pragma once
// What the ledger screen lists: the account group tree and the account list with balances, both
// limited by the ledger filter of the user's group, and the retained earnings that stand for the
// profit-and-loss account's balance. Each is one statement over the whole chart.
#include "accounts/finrpt/FinRptOpenings.h"
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

// Whose ledger filter applies: the user's group in the accounts package, and whether that group
// sees only the level-3 groups it has LEDGERFILTER rows for (not for "ADMINISTRATOR", nor for a
// group without rows).
struct LedgerFilterRule {
    QString groupId;
    bool restricted = false;
};
LedgerFilterRule UserLedgerFilter(const QSqlDatabase& db, const QString& userId);

// cdsAcGroup: ID, PARENTID, ACNAME, CODE; the root "Accounts" (ID 0, PARENTID -1, only when the
// chart has level-1 code "1"), the level-1, level-2 and the allowed level-3 groups.
void DefineAcGroupTree(platform::db::ClientDataSet& cdsAcGroup);
void OpenAcGroupTree(platform::db::ClientDataSet& cdsAcGroup, const LedgerFilterRule& rule);

// cdsAcList: L3_CODE, L3_NAME, AC_CODE, AC_NAME, DEBIT, CREDIT, SUBGROUP_TYPE, PL_BS, SEL and the
// calculated "type", ordered by AC_CODE. The balance sums ACBALANCE over the years up to the one
// given for a balance-sheet account, over that year alone for a profit-and-loss one; DEBIT holds
// it when >= 0, CREDIT its negation when <= 0, both empty without balance rows.
void DefineAcList(platform::db::ClientDataSet& cdsAcList);
void OpenAcList(platform::db::ClientDataSet& cdsAcList, const LedgerFilterRule& rule, int finYrCode, int decimals);
// The "Type" text of a SUBGROUP_TYPE.
QString AccountTypeText(const QString& subgroupType);

struct DebitCredit {
    double debit = 0;
    double credit = 0;
};
// The opening of the profit-and-loss account plAcCode as on the date in the year finYrCode:
// its own openings and movements before the date, and every earlier year's result of the
// profit-and-loss accounts; as debit (>= 0) or credit.
DebitCredit GetRetainedEarnings(const QSqlDatabase& db, const QString& plAcCode, int finYrCode, const QDate& asOnDate,
                                int decimals);
