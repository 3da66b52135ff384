// The rules of the users: defaults of a new user, who may edit whom, passwords, and deleting.
#include "app/um/UMDataModule.h"

#include "app/shared/Globals.h"
#include "app/shared/UserRights.h"
#include "app/shared/MailSecret.h"
#include "app/um/UMApply.h"
#include "app/um/UMErrors.h"
#include "app/shared/UserMailSettings.h"
#include "platform/db/ClientDataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/sys/PasswordHash.h"

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// Upper case matters: ids are compared with it after toUpper().
const QString builtInAdministrator = QStringLiteral("DBA");
const QString notPermitted = QStringLiteral("You are not permitted to edit this user data.");

bool editing(const ClientDataSet& dataSet)
{
    return dataSet.State() == DataSetState::Edit || dataSet.State() == DataSetState::Insert;
}

// The id in its compared and stored form: " clerk " gives "CLERK".
QString currentUserId(const ClientDataSet& users)
{
    return users.FieldByName(QStringLiteral("USERID")).AsString().trimmed().toUpper();
}

} // namespace

void TUMDataModule::setupUserRules()
{
    // A new user starts with the local mail client, so the editor opens with the server fields
    // hidden. Port 25 is also what MailSettingsOf assumes when none is stored.
    cdsUsers->OnNewRecord = [](ClientDataSet& users) {
        users.FieldByName(QStringLiteral("MAILSERVER_PORT")).SetValue(25);
        users.FieldByName(QStringLiteral("AUTHENTICATIONREQUIRED")).SetValue(0);
        users.FieldByName(QStringLiteral("USE_MAILCLIENT")).SetValue(QStringLiteral("Y"));
    };
    // Judges the id the row has before the edit; BeforePost judges the id it is about to get.
    cdsUsers->BeforeEdit = [this](ClientDataSet& users) {
        if (!MayEditUser(currentUserId(users)))
            throw UMRefusal(notPermitted);
    };
    // Runs as an edit begins, so an inserted row gets no stamp here.
    cdsUsers->AfterEdit = [](ClientDataSet& users) {
        users.FieldByName(QStringLiteral("MODIFIEDON")).SetValue(QDateTime::currentDateTime());
    };
    cdsUsers->BeforePost = [this](ClientDataSet& users) {
        const QString userId = currentUserId(users);
        if (userId.isEmpty())
            throw UMRefusal(QStringLiteral("Please enter UserID!"));
        // Checked again here, so that no path (a new row named "DBA" included) edits "DBA".
        if (!MayEditUser(userId))
            throw UMRefusal(notPermitted);
        // Stores the trimmed, upper-case id, the form in which MayEditUser and the group queries
        // look it up.
        users.FieldByName(QStringLiteral("USERID")).SetValue(userId);
    };
    cdsUsers->AfterPost = [this](ClientDataSet&) { usersAfterPost(); };
    cdsUsers->BeforeDelete = [this](ClientDataSet& users) {
        const QString userId = currentUserId(users);
        // Stricter than editing: a user who is no administrator may edit their own row but not
        // delete it.
        if (!IsAdmin() || !MayEditUser(userId))
            throw UMRefusal(notPermitted);
        // Only memberships in the current package block the deletion. Those in other packages are
        // removed by DeleteUser.
        const QVariant group = platform::db::selectValue(
            connection_, QStringLiteral("SELECT FIRST 1 GROUPID FROM GROUPDET WHERE PKGCODE = ? AND USERID = ? ORDER BY GROUPID"),
            {PkCode, userId});
        if (!group.isNull())
            throw UMRefusal(QStringLiteral("Group %1 contains this user.").arg(group.toString().trimmed()));
    };
}

// Each post is written at once. If the write throws, the refresh is skipped and the entry stays
// pending, which lets SaveUser take it back into edit.
void TUMDataModule::usersAfterPost()
{
    ApplyOrThrow(*cdsUsers);
    cdsUsers->Refresh();
}

bool TUMDataModule::IsAdmin() const
{
    return gvIsAdmin;
}

// "DBA" can be edited by "DBA" alone. For other rows, an administrator signed in as ADMIN may edit
// CLERK, while CLERK without that flag may edit only CLERK. gvUserID is compared as it stands, so
// it must already be trimmed and in upper case.
bool TUMDataModule::MayEditUser(const QString& userId) const
{
    const QString user = userId.trimmed().toUpper();
    if (user == builtInAdministrator)
        return gvUserID == builtInAdministrator;
    return IsAdmin() || user == gvUserID;
}

void TUMDataModule::NewUser()
{
    if (!IsAdmin())
        throw UMRefusal(notPermitted);
    cdsUsers->Append();
}

// Does nothing if the row is already in edit or insert, so the dialog and SaveUser can call it at
// any point. Otherwise Edit() runs the BeforeEdit check and may throw a refusal.
void TUMDataModule::EditUser()
{
    if (cdsUsers->IsEmpty())
        return;
    if (!editing(*cdsUsers))
        cdsUsers->Edit();
}

void TUMDataModule::SaveUser(const UserPasswords& entry)
{
    // After a failed write the entry is posted but still pending: it goes back into edit.
    EditUser();
    if (!editing(*cdsUsers))
        return;
    // Checked before the passwords are touched, so that a missing id is the first thing reported.
    if (currentUserId(*cdsUsers).isEmpty())
        throw UMRefusal(QStringLiteral("Please enter UserID!"));
    // The placeholder means the field was left alone, so neither the confirmation nor the stored
    // hash is looked at.
    if (entry.password != PasswordPlaceholder) {
        if (entry.password != entry.confirmation)
            throw UMRefusal(QStringLiteral("Password mismatch. Please enter again."));
        cdsUsers->FieldByName(QStringLiteral("UPASSWORD")).SetValue(sys::hashPassword(entry.password));
    }
    if (entry.mailPassword != PasswordPlaceholder) {
        // The mail password is sealed and not hashed, unlike the login password. An empty result
        // is stored as NULL, which HasMailPassword reports as none.
        const QString sealed = SealMailPassword(entry.mailPassword);
        cdsUsers->FieldByName(QStringLiteral("LOGONPASSWORD")).SetValue(sealed.isEmpty() ? QVariant() : QVariant(sealed));
    }
    // The post runs the BeforePost checks and, through AfterPost, the write itself, so a failure
    // of either leaves here as an exception.
    cdsUsers->Post();
    // Users who save their own row get the new mail settings in the running session.
    if (currentUserId(*cdsUsers) == gvUserID)
        gvUserMail = MailSettingsOf(*cdsUsers);
}

void TUMDataModule::CancelUser()
{
    if (editing(*cdsUsers))
        cdsUsers->Cancel();
    // Also drops a row that was posted but whose write failed, which Cancel() alone would leave
    // pending.
    cdsUsers->CancelUpdates();
}

bool TUMDataModule::HasMailPassword() const
{
    return !cdsUsers->IsEmpty() && !cdsUsers->FieldByName(QStringLiteral("LOGONPASSWORD")).AsString().isEmpty();
}

void TUMDataModule::DeleteUser()
{
    if (cdsUsers->IsEmpty())
        return;
    // Read before the deletion, after which another row is current.
    const QString userId = currentUserId(*cdsUsers);
    // Stands outside the try block: a refusal from BeforeDelete leaves no pending deletion to
    // undo.
    cdsUsers->Delete();
    try {
        platform::db::Transaction transaction(connection_);
        platform::db::UpdateBatch batch;
        // Memberships in other packages would otherwise pass to a new user given the same id.
        platform::db::execute(connection_, QStringLiteral("DELETE FROM GROUPDET WHERE USERID = ?"), {userId});
        ApplyOrThrow(batch, *cdsUsers);
        transaction.commit();
        batch.Commit();
    } catch (...) {
        // The transaction and batch have already been destroyed when this runs. Cancelling the
        // updates brings the deleted row back into the dataset.
        cdsUsers->CancelUpdates();
        throw;
    }
    cdsUsers->Refresh();
}
