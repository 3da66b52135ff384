// The rules of the groups and their members.
#include "app/um/UMDataModule.h"

#include "app/um/UMApply.h"
#include "app/um/UMErrors.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

const QString administratorGroup = QStringLiteral("ADMINISTRATOR");

// Insert counts as editing too, because a new group stays in that state until its first post.
bool editing(const ClientDataSet& dataSet)
{
    return dataSet.State() == DataSetState::Edit || dataSet.State() == DataSetState::Insert;
}

QString text(const ClientDataSet& dataSet, const char* field)
{
    return dataSet.FieldByName(QLatin1String(field)).AsString().trimmed();
}

} // namespace

// The checks hang on the dataset itself, so they apply whether a Post comes from OK or from adding
// the first member.
void TUMDataModule::setupGroupRules()
{
    cdsGroupMas->OnNewRecord = [this](ClientDataSet& groups) {
        groups.FieldByName(QStringLiteral("PKGCODE")).SetValue(PkCode);
    };
    cdsGroupMas->BeforePost = [](ClientDataSet& groups) {
        // Both values are checked before either is stored, so a refusal leaves the record as it
        // was typed. An id of " adm " is stored as "ADM".
        const QString id = text(groups, "GROUPID").toUpper();
        const QString name = text(groups, "GROUPNAME").toUpper();
        if (id.isEmpty())
            throw UMRefusal(QStringLiteral("Group ID Must have a Value"));
        if (name.isEmpty())
            throw UMRefusal(QStringLiteral("Group Name Must have a Value"));
        groups.FieldByName(QStringLiteral("GROUPID")).SetValue(id);
        groups.FieldByName(QStringLiteral("GROUPNAME")).SetValue(name);
    };
    cdsGroupMas->AfterPost = [this](ClientDataSet&) { groupAfterPost(); };
}

// A written group always has its rights rows: the group, its new rights rows and a pending member
// are written together, or none of them.
void TUMDataModule::groupAfterPost()
{
    // A member row still in edit is not yet a pending change. Posting it lets the last step below
    // write it.
    if (editing(*cdsGroupDet))
        cdsGroupDet->Post();
    platform::db::Transaction transaction(connection_);
    platform::db::UpdateBatch batch;
    // The group goes first because the rights and member rows name it. CreateRightsRows then
    // supplies the rows that the next step writes.
    ApplyOrThrow(batch, *cdsGroupMas);
    CreateRightsRows();
    ApplyOrThrow(batch, *cdsRights);
    ApplyOrThrow(batch, *cdsGroupDet);
    // The database commits before the batch does. If a step throws, the changes stay pending in
    // the datasets, which is what SaveGroup and CancelGroup look for.
    transaction.commit();
    batch.Commit();
}

void TUMDataModule::NewGroup()
{
    cdsGroupMas->Append();
}

void TUMDataModule::EditGroup()
{
    // A group that is already being inserted or edited is left in its present state.
    if (!cdsGroupMas->IsEmpty() && !editing(*cdsGroupMas))
        cdsGroupMas->Edit();
}

void TUMDataModule::SaveGroup()
{
    // Post reaches groupAfterPost through the AfterPost hook, so this branch writes to the
    // database as well. With neither an open edit nor a pending change, nothing happens.
    if (editing(*cdsGroupMas)) {
        cdsGroupMas->Post();
    } else if (cdsGroupMas->ChangeCount() > 0) {
        // A group whose earlier write failed is written again.
        groupAfterPost();
    }
}

void TUMDataModule::CancelGroup()
{
    if (editing(*cdsGroupMas))
        cdsGroupMas->Cancel();
    // Only changes whose write failed are still pending: members are written as they change.
    cdsRights->CancelUpdates();
    cdsGroupDet->CancelUpdates();
    cdsGroupMas->CancelUpdates();
}

void TUMDataModule::DeleteGroup()
{
    if (cdsGroupMas->IsEmpty())
        return;
    // Kept in a variable because the delete statements and the check both need it. The comparison
    // is exact, which fits the capitals that BeforePost stores.
    const QString groupId = text(*cdsGroupMas, "GROUPID");
    if (groupId == administratorGroup)
        throw UMRefusal(QStringLiteral("You cannot remove this group."));
    {
        // The rows are deleted in the tables, past the datasets, so reopenGroups has to refresh
        // those afterwards. GROUPMAS comes last, after the rows that name the group.
        platform::db::Transaction transaction(connection_);
        // The ledger filter goes too, or a new group of the same id would inherit it.
        for (const char* table : {"GROUPDET", "RIGHTS", "LEDGERFILTER", "GROUPMAS"})
            platform::db::execute(connection_,
                                  QStringLiteral("DELETE FROM %1 WHERE PKGCODE = ? AND GROUPID = ?").arg(QLatin1String(table)),
                                  {PkCode, groupId});
        transaction.commit();
    }
    reopenGroups();
}

QStringList TUMDataModule::UsersWithoutGroup()
{
    // Closing and reopening runs the query afresh, so a user just added or removed is taken into
    // account.
    qryUsers->Close();
    qryUsers->SetParam(QStringLiteral("PKG"), PkCode);
    qryUsers->Open();
    QStringList users;
    for (qryUsers->First(); !qryUsers->Eof(); qryUsers->Next())
        users << text(*qryUsers, "USERID");
    return users;
}

void TUMDataModule::AddMember(const QString& userId)
{
    try {
        // An empty set is accepted while a new group is being inserted, because SaveGroup is about
        // to write that group.
        if (cdsGroupMas->IsEmpty() && !editing(*cdsGroupMas))
            throw UMRefusal(QString());
        // Writing the group first means that no member row is stored ahead of its group.
        SaveGroup();
        // One group per package: a user already in one is not added to another.
        if (!platform::db::selectValue(connection_,
                                       QStringLiteral("SELECT FIRST 1 GROUPID FROM GROUPDET WHERE PKGCODE = ? AND USERID = ?"),
                                       {PkCode, userId})
                 .isNull())
            throw UMRefusal(QString());
        cdsGroupDet->Append();
        cdsGroupDet->FieldByName(QStringLiteral("USERID")).SetValue(userId);
        cdsGroupDet->Post();
        ApplyOrThrow(*cdsGroupDet);
    } catch (const std::exception&) {
        if (editing(*cdsGroupDet))
            cdsGroupDet->Cancel();
        cdsGroupDet->CancelUpdates();
        // Each failure caught here gives the same message, whatever its cause. A group that
        // SaveGroup has already written stays written.
        throw UMRefusal(QStringLiteral("Cannot add values to this group."));
    }
}

void TUMDataModule::RemoveMember()
{
    if (cdsGroupDet->IsEmpty())
        return;
    if (text(*cdsGroupDet, "GROUPID") == administratorGroup) {
        // The count is tested before the name, so a lone DBA gets this message and not the next
        // one.
        if (cdsGroupDet->RecordCount() <= 1)
            throw UMRefusal(QStringLiteral("Atleast one user is a must in this group."), ui::MsgType::Information);
        if (text(*cdsGroupDet, "USERID").toUpper() == QLatin1String("DBA"))
            throw UMRefusal(QStringLiteral("The user 'DBA' cannot be removed from this group."), ui::MsgType::Information);
    }
    cdsGroupDet->Delete();
    try {
        ApplyOrThrow(*cdsGroupDet);
    } catch (...) {
        // Brings the deleted row back into the set, so that it matches the table again.
        cdsGroupDet->CancelUpdates();
        throw;
    }
}
