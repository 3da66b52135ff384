#pragma once
// The sets and rules of the party master: the sub-groups of one party kind, the parties of the
// chosen sub-group with their alternate address and remarks, and the save and delete of a party
// with its account. Customers (kind "D") are the accounts of sub-groups of type R, suppliers
// (kind "C") those of type P.
#include "platform/db/ClientDataSet.h"

#include <QObject>

namespace platform::db {
class UpdateBatch;
}

class TPartySets : public QObject
{
    Q_OBJECT
public:
    explicit TPartySets(const QString& partyKind, QObject* parent = nullptr);

    platform::db::ClientDataSet cdsSubGroups;  // ACLEVEL3 of the kind's type by name
    platform::db::ClientDataSet cdsParty;      // PARTYMAS of the chosen sub-group by name
    platform::db::ClientDataSet cdsRemarks;    // ACREMARKS of the current party
    platform::db::ClientDataSet cdsCountries;  // the country names offered, by name

    QString PartyKind() const { return kind_; }
    // DEBTOR_GROUP or CREDITOR_GROUP of DEFA_AC, read anew.
    QString DefaultSubGroup() const;
    // Reopens the parties and remarks of the sub-group.
    void OpenSubGroup(const QString& subGroupCode);
    QString SubGroup() const { return subGroup_; }
    // ALPHA_CODES of the chosen sub-group: "N", "Y" or "M".
    QString CodeMode() const;

    // Why a new party with this code and name may not be saved ("Code Already Exists",
    // "Account with same name already exists!"); empty when it may.
    static QString NewPartyRefusal(const QString& code, const QString& name);
    // Writes the party being entered: its account row, the party and remarks rows and the
    // salesman's link to the customer, in one transaction. Empty code or name raise EZnException
    // ("Please enter Code!", "Please enter Name!"); a save while another is open on the
    // connection is refused. A refused row rolls everything back and keeps the entry pending;
    // its reason is raised as "Data not saved! \n\rReason: " and the database's text.
    void SaveParty();
    // The writing half of SaveParty for a party already posted in cdsParty (AC_CODE, AC_NAME and
    // PARENT_CODE set), inside the caller's open transaction: the account row (inserted when
    // newAccount, else renamed), the party and remarks rows through the batch, and the salesman's
    // link. A refused row raises EZnException "Data not saved! \n\rReason: " and the database's text.
    void WritePartyRows(platform::db::UpdateBatch& batch, bool newAccount);
    // Deletes the current party with its account and the rows that belong to it alone; a party
    // that records name is refused ("Cannot Delete! \rAlready some transaction exists.").
    void DeleteParty();

private:
    QString kind_;
    QString subGroup_;
};
