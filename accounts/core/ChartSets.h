#pragma once
// The accounting data module's editing interface to the chart: the chained sets of account types,
// groups, sub-groups, accounts and the party row of an account, each showing the children of
// the current row of the one above, with the chart's rules as their event handlers.
//
// - Every post and every delete is written to the database at once; a delete that takes the rows
//   under it first (a group its sub-groups, a sub-group its accounts) is one transaction, so a
//   used account anywhere below leaves everything as it was.
// - The standard types (codes below "6") are neither deleted nor inserted over: silently.
// - New rows take the next code of their parent and their defaults; an account of a customer or
//   supplier sub-group is kept bill-wise and its party row follows every post of it.
// - An account's name that another account carries is refused; a sub-group with accounts keeps
//   its code mode and type.
// - Inserting without the add right, or editing a written row without the edit right, is
//   refused with UMAccessError.
#include "platform/db/ClientDataSet.h"

#include <QObject>

#include <memory>

namespace platform::db {
class Transaction;
}

class TChartSets : public QObject
{
    Q_OBJECT
public:
    explicit TChartSets(QObject* parent = nullptr);
    ~TChartSets() override;

    platform::db::ClientDataSet cdsAcLevel1;     // ACLEVE1 by code
    platform::db::ClientDataSet cdsAcLevel2;     // ACLEVEL2 of the current type
    platform::db::ClientDataSet cdsAcLevel3;     // ACLEVEL3 of the current group
    platform::db::ClientDataSet cdsAcMaster;     // ACMASTER of the current sub-group
    platform::db::ClientDataSet cdsPartyMaster;  // PARTYMAS of the current account

    // Opens the chain on the accounts connection as it is now; Close closes it.
    void Open();
    void Close();

private:
    void bindRules();
    void writeAtOnce(platform::db::ClientDataSet& set);
    // A delete begins: the first of a cascade opens its transaction.
    void beginDelete();
    // The delete of the set was written; the last of a cascade commits.
    void endDelete(platform::db::ClientDataSet& set);
    // A delete of the cascade failed: everything returns as it was.
    void failDelete();
    void deleteChildren(platform::db::ClientDataSet& children);
    void partyFollowsAccount();
    QString subGroupType() const;

    std::unique_ptr<platform::db::Transaction> deleting_;
    int deleteDepth_ = 0;
};
