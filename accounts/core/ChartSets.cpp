/*
 * Chains five data sets from account type down to party row and hangs the chart's rules on their
 * events. The constructor sets the queries and handlers, and Open must follow before there are
 * rows to work on. A post runs its checks in BeforePost and is written by writeAtOnce from
 * AfterPost. A delete counts itself in beginDelete, removes the rows below through their own sets,
 * and is written and counted out by endDelete. The sets share deleteDepth_ and deleting_, so a
 * whole cascade commits or rolls back as one.
 */
#include "accounts/core/ChartSets.h"

#include "accounts/core/AccountDeletion.h"
#include "accounts/core/ChartCodes.h"
#include "accounts/core/ChartRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/Transaction.h"
#include "platform/ui/Messages.h"

#include <QDateTime>

#include <optional>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

void set(ClientDataSet& dataSet, const char* field, const QVariant& value)
{
    dataSet.FieldByName(QLatin1String(field)).SetValue(value);
}

void requireAddRight(ClientDataSet&)
{
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
}

// A row inserted but not yet written may still be corrected without the edit right.
void requireEditRight(ClientDataSet& dataSet)
{
    // Both conditions must hold to refuse: with the right any row may be edited, without it only
    // one whose status is still Inserted.
    if (!gvCanEdit && dataSet.RecordStatus() != platform::db::UpdateStatus::Inserted)
        throw UMAccessError(QStringLiteral("Edit access denied."));
}

bool editing(const ClientDataSet& dataSet)
{
    return dataSet.State() == DataSetState::Edit || dataSet.State() == DataSetState::Insert;
}

} // namespace

TChartSets::TChartSets(QObject* parent) : QObject(parent)
{
    // In the chained queries below, the parameter is named after the key field of the set above,
    // and SetMasterSource ties that field to the detail's own column. Moving in one set therefore
    // changes what the next one shows.
    cdsAcLevel1.SetCommandText(QStringLiteral("SELECT * FROM ACLEVE1 ORDER BY L1_CODE"));
    cdsAcLevel2.SetCommandText(QStringLiteral("SELECT * FROM ACLEVEL2 WHERE PARENT_CODE = :L1_CODE ORDER BY L2_CODE"));
    cdsAcLevel2.SetMasterSource(&cdsAcLevel1, QStringLiteral("L1_CODE"), QStringLiteral("PARENT_CODE"));
    cdsAcLevel3.SetCommandText(QStringLiteral("SELECT * FROM ACLEVEL3 WHERE PARENT_CODE = :L2_CODE ORDER BY L3_CODE"));
    cdsAcLevel3.SetMasterSource(&cdsAcLevel2, QStringLiteral("L2_CODE"), QStringLiteral("PARENT_CODE"));
    cdsAcMaster.SetCommandText(QStringLiteral("SELECT * FROM ACMASTER WHERE PARENT_CODE = :L3_CODE ORDER BY AC_CODE"));
    cdsAcMaster.SetMasterSource(&cdsAcLevel3, QStringLiteral("L3_CODE"), QStringLiteral("PARENT_CODE"));
    cdsPartyMaster.SetCommandText(QStringLiteral("SELECT * FROM PARTYMAS WHERE AC_CODE = :AC_CODE"));
    cdsPartyMaster.SetMasterSource(&cdsAcMaster, QStringLiteral("AC_CODE"), QStringLiteral("AC_CODE"));
    bindRules();
}

TChartSets::~TChartSets() = default;

void TChartSets::Open()
{
    // All sets are closed and given the connection before the first one opens, so no detail is
    // still on an earlier connection when its master starts to supply rows.
    for (ClientDataSet* level : {&cdsAcLevel1, &cdsAcLevel2, &cdsAcLevel3, &cdsAcMaster, &cdsPartyMaster}) {
        level->Close();
        level->SetConnection(AccountsConnection());
    }
    // Masters open before their details, because a detail's query takes its parameter from the
    // master's current row.
    for (ClientDataSet* level : {&cdsAcLevel1, &cdsAcLevel2, &cdsAcLevel3, &cdsAcMaster, &cdsPartyMaster})
        level->Open();
}

void TChartSets::Close()
{
    for (ClientDataSet* level : {&cdsPartyMaster, &cdsAcMaster, &cdsAcLevel3, &cdsAcLevel2, &cdsAcLevel1})
        level->Close();
}

QString TChartSets::subGroupType() const
{
    // With no sub-group there is no type; the empty result counts as not a party type in
    // IsPartyType.
    return cdsAcLevel3.IsEmpty() ? QString() : text(cdsAcLevel3, "SUBGROUP_TYPE");
}

void TChartSets::bindRules()
{
    // The standard types stay: deleting one, or inserting while one is current, does nothing.
    const auto protectStandardTypes = [](ClientDataSet& types) {
        // The emptiness test lets the first type be inserted into an empty table, where there is
        // no current row to protect.
        if (!types.IsEmpty() && chart::IsStandardType(text(types, "L1_CODE")))
            platform::db::Abort();
    };
    cdsAcLevel1.BeforeInsert = protectStandardTypes;
    for (ClientDataSet* level : {&cdsAcLevel2, &cdsAcLevel3, &cdsAcMaster})
        level->BeforeInsert = requireAddRight;
    for (ClientDataSet* level : {&cdsAcLevel1, &cdsAcLevel2, &cdsAcLevel3, &cdsAcMaster, &cdsPartyMaster}) {
        level->BeforeEdit = requireEditRight;
        // Each set finishes its deletes in endDelete, which balances the beginDelete made in that
        // set's BeforeDelete. A new BeforeDelete handler must keep this pairing or the depth count
        // no longer returns to zero.
        level->AfterDelete = [this](ClientDataSet& deleted) { endDelete(deleted); };
    }
    cdsAcLevel1.AfterPost = [this](ClientDataSet& posted) { writeAtOnce(posted); };
    cdsAcLevel2.AfterPost = [this](ClientDataSet& posted) { writeAtOnce(posted); };
    cdsAcLevel3.AfterPost = [this](ClientDataSet& posted) { writeAtOnce(posted); };
    cdsPartyMaster.AfterPost = [this](ClientDataSet& posted) { writeAtOnce(posted); };

    // New codes are derived from the current row of the set above, so the parent must be the
    // current row when a child is inserted.
    cdsAcLevel2.OnNewRecord = [this](ClientDataSet& groups) {
        set(groups, "L2_CODE", chart::NextGroupCode(text(cdsAcLevel1, "L1_CODE")));
    };
    cdsAcLevel3.OnNewRecord = [this](ClientDataSet& subGroups) {
        set(subGroups, "L3_CODE", chart::NextSubGroupCode(text(cdsAcLevel2, "L2_CODE")));
        set(subGroups, "SUBGROUP_TYPE", QStringLiteral("N"));
        set(subGroups, "ALPHA_CODES", QString(chart::NumericCodes));
    };
    cdsAcMaster.OnNewRecord = [this](ClientDataSet& accounts) {
        // Only a sub-group in numeric mode gets a code here; in another mode AC_CODE is not filled
        // by this handler.
        if (text(cdsAcLevel3, "ALPHA_CODES") == QString(chart::NumericCodes))
            set(accounts, "AC_CODE", chart::NextNumericAccountCode(text(cdsAcLevel3, "L3_CODE")));
        set(accounts, "BILL_ALLOCATION", chart::IsPartyType(subGroupType()) ? QStringLiteral("Y") : QStringLiteral("N"));
        set(accounts, "MAX_LIMIT", QStringLiteral("N"));
        set(accounts, "ACTIVEACC", 1);
        set(accounts, "MODIFIEDON", QDateTime::currentDateTime());
    };
    cdsPartyMaster.OnNewRecord = [](ClientDataSet& party) {
        set(party, "DEFA_CURRENCY", dmAccounts().AC_BaseCurrency());
        set(party, "LOCAL_OVERSEAS", QStringLiteral("L"));
        for (const char* line : {"ADDRESS1", "ADDRESS2", "ADDRESS3"})
            set(party, line, QString());
        set(party, "CR_PERIOD", 0);
    };
    // A sub-group's accounts all follow one code mode and type: neither changes once it has any.
    cdsAcLevel3.BeforePost = [](ClientDataSet& subGroups) {
        // Only edits are checked, since a sub-group still being inserted has no accounts to
        // contradict.
        if (subGroups.State() != DataSetState::Edit)
            return;
        bool changed = false;
        for (const char* field : {"SUBGROUP_TYPE", "ALPHA_CODES"}) {
            const platform::db::Field& value = subGroups.FieldByName(QLatin1String(field));
            // Old and new values are compared trimmed, so a difference in padding alone is no
            // change. The database is asked about accounts only when one of the two fields really
            // differs.
            changed = changed || value.AsString().trimmed() != value.OldValue().toString().trimmed();
        }
        if (changed && chart::SubGroupHasAccounts(text(subGroups, "L3_CODE")))
            throw EZnException(QStringLiteral("The code mode and group type of a sub-group with accounts cannot be changed."));
    };
    cdsAcMaster.BeforePost = [](ClientDataSet& accounts) {
        // The account's own code is passed as the exception, so posting it again under an
        // unchanged name goes through.
        if (chart::AccountNameTaken(text(accounts, "AC_NAME"), text(accounts, "AC_CODE"))) {
            ui::ShowError(QStringLiteral("Account with same name already exists!"));
            platform::db::Abort();
        }
        set(accounts, "MODIFIEDON", QDateTime::currentDateTime());
    };
    cdsAcMaster.AfterPost = [this](ClientDataSet& posted) {
        // The account is written first, and its party row follows only if that write did not
        // throw.
        writeAtOnce(posted);
        if (chart::IsPartyType(subGroupType()))
            partyFollowsAccount();
    };
    cdsPartyMaster.BeforePost = [](ClientDataSet& party) { set(party, "MODIFIEDON", QDateTime::currentDateTime()); };
    cdsAcMaster.BeforeCancel = [this](ClientDataSet&) {
        // A party entry still open belongs to the account entry being cancelled, so it is dropped
        // with it.
        if (chart::IsPartyType(subGroupType()) && editing(cdsPartyMaster))
            cdsPartyMaster.Cancel();
    };

    // Deletes: the rows under a row go first, in the transaction of the first delete.
    cdsAcLevel1.BeforeDelete = [this, protectStandardTypes](ClientDataSet& types) {
        // Must come before beginDelete: an abort here leaves the depth count untouched and no
        // transaction open.
        protectStandardTypes(types);
        beginDelete();
        deleteChildren(cdsAcLevel2);
    };
    cdsAcLevel2.BeforeDelete = [this](ClientDataSet&) {
        beginDelete();
        deleteChildren(cdsAcLevel3);
    };
    cdsAcLevel3.BeforeDelete = [this](ClientDataSet&) {
        beginDelete();
        deleteChildren(cdsAcMaster);
    };
    cdsAcMaster.BeforeDelete = [this](ClientDataSet& accounts) {
        beginDelete();
        try {
            // The party row, remarks and links go by statement; the account's row with the set.
            DeleteAccountOwnRows(text(accounts, "AC_CODE"));
        } catch (...) {
            // beginDelete has already counted this delete, and AfterDelete does not run once an
            // exception leaves here, so the count has to be taken back by hand.
            failDelete();
            throw;
        }
    };
    cdsPartyMaster.BeforeDelete = [this](ClientDataSet& party) {
        // Checked before beginDelete, so a refusal has nothing to undo.
        if (dmAccounts().ValidateAccount(text(party, "AC_CODE")))
            throw EZnException(QStringLiteral("Cannot Delete! \rAlready some transaction exists."));
        beginDelete();
    };
}

void TChartSets::writeAtOnce(ClientDataSet& dataSet)
{
    // Inside a cascade the open transaction holds the write until the cascade ends.
    const QSqlDatabase db = dataSet.Connection();
    // Stays empty when a transaction is already open on the connection; the write then joins it
    // and the commit is left to its owner. Otherwise the write gets its own transaction, which is
    // not committed if the throw below is reached.
    std::optional<platform::db::Transaction> own;
    if (!platform::db::Transaction::openOn(db))
        own.emplace(db);
    // No errors are tolerated: a single failed row turns into an exception carrying the first
    // error's message.
    if (dataSet.ApplyUpdates(0) > 0) {
        const auto& errors = dataSet.LastApplyErrors();
        throw EZnException(errors.empty() ? QStringLiteral("The changes could not be saved.") : errors.front().Message());
    }
    if (own)
        own->commit();
}

void TChartSets::partyFollowsAccount()
{
    // An account without a party row gets a new one, otherwise the existing row is changed. Post
    // then runs the party set's own handlers, which stamp and write it.
    if (cdsPartyMaster.IsEmpty())
        cdsPartyMaster.Append();
    else
        cdsPartyMaster.Edit();
    for (const char* field : {"AC_NAME", "PARENT_CODE", "PREFIX"})
        set(cdsPartyMaster, field, cdsAcMaster.FieldByName(QLatin1String(field)).Value());
    cdsPartyMaster.Post();
}

void TChartSets::beginDelete()
{
    // The depth counts nested deletes. For a group with one sub-group holding one account it goes
    // 1, 2, 3 on the way down, and endDelete brings it back through 2 and 1 to 0. The transaction
    // opens at the first step only.
    if (deleteDepth_++ == 0)
        deleting_ = std::make_unique<platform::db::Transaction>(AccountsConnection());
}

void TChartSets::deleteChildren(ClientDataSet& children)
{
    try {
        // Each Delete runs the child's own handlers, which clear the level below it before the
        // child goes. First makes the child current, so the sets under it show its rows and not
        // another's.
        while (!children.IsEmpty()) {
            children.First();
            children.Delete();
        }
    } catch (...) {
        failDelete();
        throw;
    }
}

void TChartSets::endDelete(ClientDataSet& dataSet)
{
    try {
        // The cascade's transaction is still open here, so this writes without committing.
        writeAtOnce(dataSet);
    } catch (...) {
        failDelete();
        throw;
    }
    if (--deleteDepth_ == 0) {
        // Taken out of the member before the commit, so deleting_ is already empty for the next
        // delete even if the commit throws.
        std::unique_ptr<platform::db::Transaction> done = std::move(deleting_);
        done->commit();
    }
}

void TChartSets::failDelete()
{
    // Called once for each level as the exception climbs. If an account fails at depth 3, its own
    // handler brings the count to 2, and the catch in deleteChildren lowers it to 1 for the
    // sub-group and 0 for the group. Only that last call rolls back.
    if (--deleteDepth_ > 0)
        return;
    deleting_.reset();  // rolls back; what the cascade wrote goes back into the change logs
    // Runs after the rollback and from the bottom up, so the sets drop their pending deletes and
    // show the rows the database still has.
    for (ClientDataSet* level : {&cdsPartyMaster, &cdsAcMaster, &cdsAcLevel3, &cdsAcLevel2, &cdsAcLevel1})
        if (level->Active() && level->ChangeCount() > 0)
            level->CancelUpdates();
}

TChartSets& TdmAccounts::Chart()
{
    // Built on first use and then kept. The sets are not opened here; the caller has to call Open.
    if (!chart_)
        chart_ = std::make_unique<TChartSets>();
    return *chart_;
}
