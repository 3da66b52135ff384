/*
 * Loads the parties of one sub-group and saves or deletes a party together with its ledger
 * account. A sub-group has to be opened first: its code selects the party rows and later becomes
 * the parent code of a saved party. Saving posts the entry into the client sets, writes the
 * account, party, remarks and salesman link in one transaction, then rereads the sets that show
 * parties. Deleting goes by account code and then reloads the same sub-group.
 */
#include "accounts/core/PartySets.h"

#include "accounts/core/AccountDeletion.h"
#include "accounts/core/ChartRules.h"
#include "accounts/core/MasterSets.h"
#include "accounts/core/SyncLog.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

#include <QDateTime>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

QString text(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

void set(ClientDataSet& rows, const char* field, const QVariant& value)
{
    rows.FieldByName(QLatin1String(field)).SetValue(value);
}

bool editing(const ClientDataSet& rows)
{
    return rows.State() == DataSetState::Edit || rows.State() == DataSetState::Insert;
}

} // namespace

TPartySets::TPartySets(const QString& partyKind, QObject* parent) : QObject(parent), kind_(partyKind)
{
    UseAccountsConnection(cdsSubGroups, QStringLiteral("select L3_CODE, L3_NAME, ALPHA_CODES from ACLEVEL3 "
                                                      "where SUBGROUP_TYPE = :SUBGROUP_TYPE order by L3_NAME"));
    // Kind "C" selects type P; every other kind falls to R, the customer side. The same test on
    // "C" picks the default group and decides whether the customer list is reopened after a save.
    cdsSubGroups.SetParam(QStringLiteral("SUBGROUP_TYPE"), kind_ == QLatin1String("C") ? QStringLiteral("P") : QStringLiteral("R"));
    cdsSubGroups.SetReadOnly(true);
    UseAccountsConnection(cdsParty, QStringLiteral("select * from PARTYMAS where PARENT_CODE = :PARENT_CODE "
                                                  "order by AC_NAME"));
    cdsParty.SetUpdateTable(QStringLiteral("PARTYMAS"));
    cdsParty.SetKeyFields(QStringLiteral("AC_CODE"));
    UseAccountsConnection(cdsRemarks, QStringLiteral("select * from ACREMARKS where AC_CODE = :AC_CODE"));
    cdsRemarks.SetKeyFields(QStringLiteral("AC_CODE"));
    // Remarks are a detail of cdsParty linked on AC_CODE, so they follow the party cursor and need
    // no opening per party.
    cdsRemarks.SetMasterSource(&cdsParty, QStringLiteral("AC_CODE"));
    cdsParty.OnNewRecord = [](ClientDataSet& party) {
        set(party, "LOCAL_OVERSEAS", QStringLiteral("L"));
        set(party, "DEFA_CURRENCY", dmAccounts().AC_BaseCurrency());
        set(party, "PTYPE", QStringLiteral("W"));
        set(party, "CRESTRICT", QStringLiteral("A"));
        set(party, "CR_PERIOD", 0);
    };
    // The terms chosen bring their days of credit.
    cdsParty.AddField(QStringLiteral("TERMSKEY")).OnChange = [](platform::db::Field& terms) {
        // Clearing the terms leaves CR_PERIOD as it stands, and so do terms whose NOOFDAYS is null
        // or not found. Terms with NOOFDAYS 30 overwrite whatever was typed in CR_PERIOD with 30.
        if (terms.IsNull())
            return;
        const QVariant days = platform::db::selectValue(
            terms.DataSet().Connection(), QStringLiteral("select NOOFDAYS from TERMS where TERMSKEY = ?"), {terms.Value()});
        if (!days.isNull())
            set(terms.DataSet(), "CR_PERIOD", days);
    };
    for (ClientDataSet* rows : {&cdsParty, &cdsRemarks})
        dmAccounts().KeepReconcileErrors(*rows);
    UseAccountsConnection(cdsCountries, QStringLiteral("select COUNTRY_NAME from COUNTRY where COUNTRY_NAME <> '' "
                                                      "order by COUNTRY_NAME"));
    cdsCountries.SetReadOnly(true);
    cdsSubGroups.Open();
    cdsCountries.Open();
}

QString TPartySets::DefaultSubGroup() const
{
    // The defaults set is shared through dmAccounts and may hold older rows, so it is closed and
    // opened again to pick up a group changed since it was last read.
    ClientDataSet& defaults = dmAccounts().cdsDefAcMasL;
    defaults.Close();
    defaults.Open();
    return text(defaults, kind_ == QLatin1String("C") ? "CREDITOR_GROUP" : "DEBTOR_GROUP");
}

void TPartySets::OpenSubGroup(const QString& subGroupCode)
{
    subGroup_ = subGroupCode;
    // The detail closes before its master and opens after it, so the remarks are not looked up for
    // parties of the sub-group being left. The new PARENT_CODE is set while cdsParty is closed and
    // takes effect when it opens.
    cdsRemarks.Close();
    cdsParty.Close();
    cdsParty.SetParam(QStringLiteral("PARENT_CODE"), subGroupCode);
    cdsParty.Open();
    cdsRemarks.Open();
}

QString TPartySets::CodeMode() const
{
    // Asked of the database by the chosen code, not read from cdsSubGroups, so the cursor position
    // there does not matter. The result is empty when no sub-group with that code exists or
    // ALPHA_CODES is blank.
    return platform::db::selectValue(AccountsConnection(), QStringLiteral("select ALPHA_CODES from ACLEVEL3 where L3_CODE = ?"),
                                     {subGroup_})
        .toString()
        .trimmed()
        .left(1);
}

QString TPartySets::NewPartyRefusal(const QString& code, const QString& name)
{
    // The code is tested against ACMASTER, not PARTYMAS, because a party shares its code with its
    // account: a code used by any other ledger account is refused too. When both code and name are
    // taken, the code is the one reported.
    if (!platform::db::selectValue(AccountsConnection(), QStringLiteral("select 1 from ACMASTER where AC_CODE = ?"), {code})
             .isNull())
        return QStringLiteral("Code Already Exists");
    if (chart::AccountNameTaken(name))
        return QStringLiteral("Account with same name already exists!");
    return {};
}

void TPartySets::SaveParty()
{
    // Both values are read trimmed, so a code or name of blanks counts as missing. The checks come
    // before any field is changed or posted, which leaves the entry open for correction.
    const QString code = text(cdsParty, "AC_CODE");
    const QString name = text(cdsParty, "AC_NAME");
    if (code.isEmpty())
        throw EZnException(QStringLiteral("Please enter Code!"));
    if (name.isEmpty())
        throw EZnException(QStringLiteral("Please enter Name!"));
    const QSqlDatabase db = cdsParty.Connection();
    // The save must be its own: joining a save still open elsewhere would commit or lose with it.
    if (platform::db::Transaction::openOn(db))
        throw EZnException(QStringLiteral("Another save is still in progress. Please save again when it has ended."));
    // Must be read before Post, which ends the Insert state. Read later it would be false for a
    // new party, and WritePartyRows would update an ACMASTER row that does not exist yet.
    const bool inserting = cdsParty.State() == DataSetState::Insert;
    // The trimmed code and name go back into the row, and PARENT_CODE is taken from the opened
    // sub-group, so a new party lands in the group on screen. A party not being edited skips this,
    // but its pending remarks are still saved.
    if (editing(cdsParty)) {
        set(cdsParty, "AC_CODE", code);
        set(cdsParty, "AC_NAME", name);
        set(cdsParty, "PARENT_CODE", subGroup_);
        set(cdsParty, "MODIFIEDON", QDateTime::currentDateTime());
        cdsParty.Post();
    }
    if (editing(cdsRemarks))
        cdsRemarks.Post();

    // The database commits first and the batch second, so the client sets drop their pending
    // changes only after the rows are really stored. An exception from WritePartyRows skips both
    // commits, and the entry can be saved again.
    platform::db::Transaction transaction(db);
    platform::db::UpdateBatch batch;
    WritePartyRows(batch, inserting);
    transaction.commit();
    batch.Commit();
    // Refresh rereads the rows in AC_NAME order, where a renamed party may sit elsewhere, so the
    // cursor is put back by code.
    cdsParty.Refresh();
    cdsParty.Locate(QStringLiteral("AC_CODE"), code);
    ClientDataSet& accounts = dmAccounts().cdsAcmasterL;
    accounts.Close();
    accounts.Open();
    // Screens choosing customers see the new or renamed one at once.
    if (kind_ != QLatin1String("C") && Masters().cdsCustomerL.Active())
        ReopenDataSet(Masters().cdsCustomerL);
}

void TPartySets::WritePartyRows(platform::db::UpdateBatch& batch, bool newAccount)
{
    const QSqlDatabase db = cdsParty.Connection();
    const QString code = text(cdsParty, "AC_CODE");
    const QString name = text(cdsParty, "AC_NAME");
    const QString prefix = text(cdsParty, "PREFIX");
    // The account row is written directly, outside the batch, but on the same connection and
    // therefore in the caller's transaction. A new account starts with ACTIVEACC 1. On an update,
    // CRESTRICT "Y" makes ACTIVEACC 0 and anything else makes it 1; the account's PARENT_CODE is
    // not touched.
    if (newAccount)
        platform::db::execute(db,
                              QStringLiteral("insert into ACMASTER (AC_CODE, AC_NAME, PARENT_CODE, BILL_ALLOCATION, "
                                             "MAX_LIMIT, PREFIX, ACNO, ACTIVEACC, MODIFIEDON, TAX_CODE) "
                                             "values (?, ?, ?, 'Y', 'N', ?, '', 1, ?, 'N/A')"),
                              {code, name, subGroup_, prefix, QDate::currentDate()});
    else
        platform::db::execute(db,
                              QStringLiteral("update ACMASTER set AC_NAME = ?, PREFIX = ?, ACTIVEACC = ?, MODIFIEDON = ? "
                                             "where AC_CODE = ?"),
                              {name, prefix, text(cdsParty, "CRESTRICT") == QLatin1String("Y") ? 0 : 1,
                               QDate::currentDate(), code});
    // The party goes before its remarks, and the first set with a refused row stops the rest. The
    // reason is that set's first error, or the module's last message when the set recorded none.
    // Throwing leaves the caller's transaction uncommitted, so the ACMASTER row above is undone as
    // well.
    for (ClientDataSet* rows : {&cdsParty, &cdsRemarks})
        if (batch.Apply(*rows, 0) > 0) {
            const auto& errors = rows->LastApplyErrors();
            throw EZnException(QStringLiteral("Data not saved! \n\rReason: ") +
                               (errors.empty() ? dmAccounts().AC_ErrorMessage() : errors.front().Message()));
        }
    const QString salesman = text(cdsParty, "SALESMAN_CODE");
    // Matching on both columns makes a repeated save harmless: the same salesman and customer pair
    // is updated in place and not added twice.
    if (!salesman.isEmpty())
        platform::db::execute(db,
                              QStringLiteral("update or insert into SALESMANCUSTOMER (SALESMAN_CODE, CUST_CODE) "
                                             "values (?, ?) matching (SALESMAN_CODE, CUST_CODE)"),
                              {salesman, code});
    // Logged on the same connection before the caller commits, so a save that is rolled back
    // leaves no log entry.
    if (gvSyncEnabled)
        InsertSyncLog(db, QStringLiteral("PARTYMAS"), {QStringLiteral("AC_CODE"), code});
}

void TPartySets::DeleteParty()
{
    if (cdsParty.IsEmpty())
        return;
    // A refusal arrives as an exception, so the reloads below run only after a successful delete.
    // The row is removed in the database by code and not through cdsParty, which is why the
    // sub-group must be opened again for it to disappear.
    DeleteUnusedAccount(text(cdsParty, "AC_CODE"));
    OpenSubGroup(subGroup_);
    ClientDataSet& accounts = dmAccounts().cdsAcmasterL;
    accounts.Close();
    accounts.Open();
}
