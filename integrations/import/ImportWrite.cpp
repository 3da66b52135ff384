/*
 * Writes one completed sheet row to its table, together with the account, opening voucher and
 * lookup rows that belong to it. Writer::write picks the method by table name; parties, accounts
 * and employees first claim an account code under a lock on their group, while assets point to
 * accounts that exist already. The writes of a row share one transaction and are tried again when
 * another workstation's save gets in the way, so the code that runs inside must be repeatable. A
 * row that cannot be written leaves as an ImportRefusal with the reason.
 */
#include "integrations/import/ImportWrite.h"

#include "accounts/core/PartySets.h"
#include "accounts/core/VoucherSave.h"
#include "accounts/core/dmAccounts.h"
#include "app/shared/AccountCodes.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <QSqlQuery>

#include <cmath>

using import_data::Quoted;
using platform::db::ClientDataSet;
using platform::db::DataSetEvent;
using platform::db::DetachHandler;
using platform::db::FieldEvent;

namespace {

const QString Remarks = QStringLiteral("Import Data");
// How many times a row's save is begun afresh after meeting other workstations' saves.
constexpr int ImportRounds = 3;

QString text(const QVariantMap& columns, const char* name)
{
    // A missing column and a blank one both give an empty string, so callers need one test for the
    // two.
    return columns.value(QLatin1String(name)).toString().trimmed();
}

QString nameOrRefuse(const QVariantMap& columns, const char* name)
{
    const QString value = text(columns, name);
    if (value.isEmpty())
        throw ImportRefusal(QStringLiteral("The row has no name."));
    return value;
}

// The level-3 group's rule for new codes: "M" typed, "N" numbered, else the name's initial.
QString codeMode(const QSqlDatabase& db, const QString& group)
{
    // A group without a setting gives an empty string, which ClaimAccountCode treats like any mode
    // other than "M" and "N".
    return platform::db::selectValue(db, QStringLiteral("SELECT ALPHA_CODES FROM ACLEVEL3 WHERE L3_CODE = ?"), {group})
        .toString()
        .trimmed()
        .left(1);
}

// The opening counter of the year never falls behind the numbers the opening balances screen
// gave (the highest opening number plus one), so both draw numbers the year has not used.
void keepOpeningCounterAhead(const QSqlDatabase& db, int year)
{
    // With no opening vouchers in the year MAX is null and becomes 0, and there is nothing to keep
    // ahead of.
    const int highest = platform::db::selectValue(
                            db, QStringLiteral("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 0 AND FIN_YR_CODE = ?"),
                            {year})
                            .toInt();
    if (highest == 0)
        return;
    // COALESCE turns an empty VR_NO into 0, so null here can only mean that the year has no
    // counter row yet and one must be inserted. An existing counter is only raised: with 8 as the
    // highest number, a counter of 5 becomes 8 and one of 10 stays.
    const QVariant counter = platform::db::selectValue(
        db, QStringLiteral("SELECT COALESCE(VR_NO, 0) FROM TRANNO WHERE FIN_YR_CODE = ? AND TRAN_CODE = 0"), {year});
    if (counter.isNull())
        platform::db::execute(db, QStringLiteral("INSERT INTO TRANNO (FIN_YR_CODE, TRAN_CODE, TRAN_NO, VR_NO) VALUES (?, 0, 0, ?)"),
                              {year, highest});
    else if (counter.toInt() < highest)
        platform::db::execute(db, QStringLiteral("UPDATE TRANNO SET VR_NO = ? WHERE FIN_YR_CODE = ? AND TRAN_CODE = 0"),
                              {highest, year});
}

// The opening voucher of a party's balance in the module's voucher sets, as the opening balances
// screen makes one: the active year, dated the day before it begins, in the base currency. The
// voucher rules of the year's own vouchers (dates inside the year, the header account's checks)
// are not for it; its account is given when the save has made it.
void enterOpeningVoucher(TdmAccounts& dm, double balance)
{
    gvTranCode = 0;
    dm.OpenVoucher(0, 0);
    // The voucher consists of its header alone, so the three detail sets are closed before the
    // header is filled.
    for (ClientDataSet* set : {&dm.cdsAddlNarrTrans, &dm.cdsTranDetDTrans, &dm.cdsTranDetTrans})
        set->Close();
    ClientDataSet& h = dm.cdsTranHdrTrans;
    // Held in a vector so that they live to the end of the function: the header's fields have to
    // stay without their rules until Post has run.
    std::vector<std::unique_ptr<DetachHandler<FieldEvent>>> noFieldRules;
    for (int i = 0; i < h.FieldCount(); ++i) {
        noFieldRules.push_back(std::make_unique<DetachHandler<FieldEvent>>(h.Fields(i).OnValidate));
        noFieldRules.push_back(std::make_unique<DetachHandler<FieldEvent>>(h.Fields(i).OnChange));
    }
    // Without these two, Append would run the insert checks and fill in the defaults of an
    // ordinary voucher.
    DetachHandler<DataSetEvent> noInsertRules(h.BeforeInsert);
    DetachHandler<DataSetEvent> noDefaults(h.OnNewRecord);
    h.Append();
    const QDateTime openingDate(dm.AC_TrStDate().addDays(-1), QTime(0, 0));
    // The amount carries no sign; DR_CR holds the side. A balance of -1500 is stored as 1500 with
    // "C". A zero balance does not come here, as writeParty makes no voucher for it. The rate is
    // 1, so both amounts are the same.
    const double amount = std::abs(balance);
    const auto set = [&h](const char* name, const QVariant& value) { h.FieldByName(QLatin1String(name)).SetValue(value); };
    set("TRAN_CODE", 0);
    set("TRAN_NO", GetGenId(QStringLiteral("TRANNO")));
    set("FIN_YR_CODE", dm.AC_ActiveFinYrCode());
    set("VOUCHER_NO", 0);
    set("TRAN_DATE", QDateTime(gvWorkDate, QTime(0, 0)));
    set("VOUCHER_DATE", openingDate);
    set("DUE_DATE", openingDate);
    set("TRAN_TYPE", QStringLiteral("N"));
    set("USER_ID", gvUserID);
    set("AC_CODE", QStringLiteral("?"));  // the code is drawn in the save
    set("REF_DOC_NO", QStringLiteral("OPB"));
    set("CURRENCY_CODE", dm.AC_BaseCurrency());
    set("CONV_RATE", 1.0);
    set("AMOUNT", amount);
    set("FC_AMOUNT", amount);
    set("DR_CR", balance > 0 ? QStringLiteral("D") : QStringLiteral("C"));
    // Discount and tax are set to 0 explicitly, because the handler that gives defaults is
    // detached.
    for (const char* zero : {"DISC_PERC", "DISC_AMOUNT", "DISC_FC_AMOUNT", "TAX_AMOUNT"})
        set(zero, 0);
    set("TRAN_STATUS", QStringLiteral("A"));
    set("MODULECODE", QStringLiteral("A"));
    h.Post();
}

void setVoucherAccount(ClientDataSet& h, const QString& code)
{
    // Puts the claimed code in place of the "?" that enterOpeningVoucher left. This happens in the
    // middle of the save, on a header already posted, so the account, edit and post rules are
    // detached for the change.
    DetachHandler<FieldEvent> noRule(h.FieldByName(QStringLiteral("AC_CODE")).OnValidate);
    DetachHandler<DataSetEvent> noEditRules(h.BeforeEdit);
    DetachHandler<DataSetEvent> noPostRules(h.BeforePost);
    h.Edit();
    h.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
    h.Post();
}

} // namespace

namespace import_data {

// Must run inside the transaction that writes the account: the name test and the new code hold
// only as long as the group's row is locked. The code returned is never empty, since each failure
// throws.
QString ClaimAccountCode(const QSqlDatabase& db, const QString& group, const QString& name, const QString& sheetCode)
{
    // Held to the commit: another workstation making an account in the group waits, and then
    // tries again with what this one made.
    if (platform::db::execute(db, QStringLiteral("UPDATE ACLEVEL3 SET L3_CODE = L3_CODE WHERE L3_CODE = ?"), {group})
            .numRowsAffected() == 0)
        throw ImportRefusal(QStringLiteral("The account group \"%1\" does not exist.").arg(group));
    // Only the accounts of this group count, so the same name may exist in another group. The
    // stored name is trimmed for the comparison, and the name passed in has to be trimmed too, as
    // nameOrRefuse does.
    if (!platform::db::selectValue(db, QStringLiteral("SELECT FIRST 1 1 FROM ACMASTER WHERE PARENT_CODE = ? AND TRIM(AC_NAME) = ?"),
                                   {group, name})
             .isNull())
        throw ImportRefusal(QStringLiteral("An account named \"%1\" already exists.").arg(name));
    // The sheet's code is used in mode "M" alone; in the other modes it is ignored and a code is
    // made.
    const QString mode = codeMode(db, group);
    QString code;
    if (mode == QLatin1String("M")) {
        code = sheetCode.trimmed();
        if (code.isEmpty())
            throw ImportRefusal(QStringLiteral("The row has no account code."));
        // A typed code must be new in the whole of ACMASTER, not just in its group.
        if (!platform::db::selectValue(db, QStringLiteral("SELECT 1 FROM ACMASTER WHERE AC_CODE = ?"), {code}).isNull())
            throw ImportRefusal(QStringLiteral("Code Already Exists"));
    } else if (mode == QLatin1String("N")) {
        code = GetNextNumericAccountCode(group);
    } else {
        // Reached for every other mode, an empty one included. The code is made from the name in
        // upper case.
        code = GetNextAlphaAccountCode(name.toUpper(), group);
    }
    if (code.isEmpty())
        throw ImportRefusal(QStringLiteral("No account code could be made in the group \"%1\".").arg(group));
    return code;
}

bool IsSupplierGroup(const QString& group)
{
    // A group that does not exist gives an empty type and so counts as no supplier group.
    return platform::db::selectValue(AccountsConnection(),
                                     QStringLiteral("SELECT SUBGROUP_TYPE FROM ACLEVEL3 WHERE L3_CODE = ?"), {group})
               .toString()
               .trimmed() == QLatin1String("P");
}

void InsertRow(const QSqlDatabase& db, const QString& table, const QVariantMap& columns)
{
    QStringList names;
    QStringList marks;
    QVariantList values;
    // Names, marks and values grow together in one pass, which keeps the nth mark with the nth
    // value. Columns A and B of table T give INSERT INTO "T" ("A","B") VALUES (?,?). The map needs
    // at least one entry.
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << Quoted(it.key());
        marks << QStringLiteral("?");
        values << it.value();
    }
    platform::db::execute(db,
                          QStringLiteral("INSERT INTO ") + Quoted(table) + QStringLiteral(" (") + names.join(u',') +
                              QStringLiteral(") VALUES (") + marks.join(u',') + u')',
                          values);
}

void AddLookupRows(const QSqlDatabase& db, const std::vector<LookupRow>& rows)
{
    for (const LookupRow& r : rows)
        InsertRow(db, r.table, {{r.keyColumn, r.key}, {r.textColumn, r.text}});
}

} // namespace import_data

// Keeps a reference to the table, so the MapTable has to outlive the Writer. The party sets are
// opened once, for the mapping's group, and serve all rows; for other tables parties_ stays null,
// which the destructor reads as nothing to close.
TDataImport::Writer::Writer(const import_data::MapTable& table) : table_(table)
{
    if (table_.tableName != QLatin1String("PARTYMAS"))
        return;
    parties_ = std::make_unique<TPartySets>(import_data::IsSupplierGroup(table_.parentCode) ? QStringLiteral("C")
                                                                                          : QStringLiteral("D"));
    parties_->OpenSubGroup(table_.parentCode);
}

TDataImport::Writer::~Writer()
{
    if (!parties_)
        return;
    // The opening vouchers are saved; the module's voucher sets are left as no screen's entry.
    TdmAccounts& dm = dmAccounts();
    for (ClientDataSet* set : {&dm.cdsAddlNarrTrans, &dm.cdsTranDetDTrans, &dm.cdsTranDetTrans, &dm.cdsTranHdrTrans})
        set->Close();
}

void TDataImport::Writer::write(Row& row)
{
    // The last branch is for ACMASTER, the one importable table not named above it. A table added
    // to ImportableTables needs its own branch here, or its rows would be written as accounts.
    if (table_.tableName == QLatin1String("PARTYMAS"))
        writeParty(row);
    else if (table_.tableName == QLatin1String("E_EMPMAS"))
        writeEmployee(row);
    else if (table_.tableName == QLatin1String("ASSET"))
        writeAsset(row);
    else
        writeAccount(row);
}

// The writes may run several times, so they must start afresh on each call and leave nothing
// behind outside the database. An ImportRefusal thrown by them is not caught here and ends the row
// at once, without another attempt.
void TDataImport::Writer::inTransaction(const std::function<void(const QSqlDatabase&)>& writes)
{
    const QSqlDatabase db = AccountsConnection();
    for (int attempt = 1;; ++attempt) {
        try {
            platform::db::Transaction save(db);
            writes(db);
            save.commit();
            return;
        } catch (const platform::db::DbError& error) {
            // Any other database error would only come back on a new attempt, so it becomes the
            // reason this row is refused.
            if (!voucher_save::IsConcurrentSave(error.message()))
                throw ImportRefusal(error.message());
            // Counting starts at 1, so the limit is the total number of attempts, the first one
            // included.
            if (attempt == voucher_save::Attempts * ImportRounds)
                throw ImportRefusal(voucher_save::OtherUserSaving);
        }
    }
}

void TDataImport::Writer::writeParty(Row& row)
{
    TdmAccounts& dm = dmAccounts();
    const QString name = nameOrRefuse(row.columns, "AC_NAME");
    const QString group = table_.parentCode;
    // Inserting replaces what the sheet may have given for these columns, so group, currency and
    // the fixed settings are the same for all imported parties.
    row.columns.insert(QStringLiteral("AC_NAME"), name);
    row.columns.insert(QStringLiteral("PARENT_CODE"), group);
    row.columns.insert(QStringLiteral("DEFA_CURRENCY"), dm.AC_BaseCurrency());
    row.columns.insert(QStringLiteral("LOCAL_OVERSEAS"), QStringLiteral("L"));
    row.columns.insert(QStringLiteral("CRESTRICT"), QStringLiteral("A"));
    row.columns.insert(QStringLiteral("PTYPE"), QStringLiteral("W"));
    row.columns.insert(QStringLiteral("MODIFIEDON"), QDateTime::currentDateTime());
    // The rounded balance decides whether a voucher is made: in a currency with two decimals an
    // opening of 0.004 becomes 0 and only the party is written. A row without an opening counts as
    // 0 too.
    const double balance =
        row.opening ? RoundN(dm.AC_BaseCurrencyDecimals(), Money::fromDouble(*row.opening).toDouble()) : 0.0;

    ClientDataSet& party = parties_->cdsParty;
    // Lives outside the lambda because it may be committed only after the database transaction has
    // gone through.
    std::optional<platform::db::UpdateBatch> batch;
    // Each attempt writes the row afresh: the change log of a rolled back attempt is dropped.
    const auto writePartyRows = [&](const QSqlDatabase& db) -> QString {
        batch.reset();
        // Without this, a second attempt would append its party beside the one left by the first,
        // and both would be written.
        party.CancelUpdates();
        const QString code = import_data::ClaimAccountCode(db, group, name, row.sheetCode);
        party.Append();
        for (auto it = row.columns.cbegin(); it != row.columns.cend(); ++it)
            party.FieldByName(it.key()).SetValue(it.value());
        // Set after the sheet's columns, so that the claimed code wins over an AC_CODE among them.
        party.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
        party.Post();
        batch.emplace();
        parties_->WritePartyRows(*batch, true);
        import_data::AddLookupRows(db, row.lookups);
        return code;
    };
    // Leaves the party set, which the next row uses again, without the changes of this one.
    const auto discard = [&] {
        batch.reset();
        party.CancelUpdates();
    };

    if (balance == 0) {
        try {
            inTransaction([&](const QSqlDatabase& db) { writePartyRows(db); });
        } catch (...) {
            // Runs for refusals and all other errors alike; the error then goes on to the caller
            // unchanged.
            discard();
            throw;
        }
        // Reached only when inTransaction has committed, so the party set's changes are settled
        // after the database's.
        batch->Commit();
        return;
    }
    VoucherSaveResult saved;
    // Another workstation importing into the group takes it between each of its rows: a row that
    // met it on every attempt of the save is entered and saved again.
    for (int round = 0; round < ImportRounds && !saved.saved; ++round) {
        enterOpeningVoucher(dm, balance);
        // The party is written from inside the voucher's save, on the connection that save hands
        // over, so that party and voucher stand or fall together. The order matters: the party's
        // code has to be claimed before the header can take it.
        saved = dm.SaveVoucher(
            Remarks,
            [&](const QSqlDatabase& db, const VoucherSaveResult&) {
                const QString code = writePartyRows(db);
                setVoucherAccount(dm.cdsTranHdrTrans, code);
                keepOpeningCounterAhead(db, dm.AC_ActiveFinYrCode());
            },
            {});
        // The opening balances screen numbering a bill at the same moment takes the number
        // first; the next round numbers after it.
        if (saved.error != voucher_save::OtherUserSaving && !saved.error.contains(QLatin1String("TRANHEAD_IDX1")))
            break;
    }
    if (!saved.saved) {
        // Both halves are given up: the party's changes are dropped, and the header set is closed
        // so that the unsaved voucher does not linger.
        discard();
        dm.cdsTranHdrTrans.Close();
        throw ImportRefusal(saved.error.isEmpty() ? QStringLiteral("The opening voucher was not saved.") : saved.error);
    }
    // As above, only after the save has reported success.
    batch->Commit();
}

void TDataImport::Writer::writeAccount(Row& row)
{
    const QString name = nameOrRefuse(row.columns, "AC_NAME");
    // The group comes from the row and not from the mapping, so one sheet can fill several groups.
    const QString group = text(row.columns, "PARENT_CODE");
    if (group.isEmpty())
        throw ImportRefusal(QStringLiteral("The row has no account group."));
    inTransaction([&](const QSqlDatabase& db) {
        // Each attempt works on its own copy, so a code claimed in an attempt that failed is not
        // carried into the next. The sheet's own code stays readable in row.columns.
        QVariantMap columns = row.columns;
        columns.insert(QStringLiteral("AC_NAME"), name);
        columns.insert(QStringLiteral("AC_CODE"), import_data::ClaimAccountCode(db, group, name, text(row.columns, "AC_CODE")));
        columns.insert(QStringLiteral("ACTIVEACC"), 1);
        import_data::InsertRow(db, QStringLiteral("ACMASTER"), columns);
        import_data::AddLookupRows(db, row.lookups);
    });
}

void TDataImport::Writer::writeEmployee(Row& row)
{
    const QString name = nameOrRefuse(row.columns, "EMPNAME");
    const QString group = table_.parentCode;
    // An employee is two rows under one code, the account in ACMASTER and the record in E_EMPMAS.
    // One transaction holds both, so neither is left without the other.
    inTransaction([&](const QSqlDatabase& db) {
        const QString code = import_data::ClaimAccountCode(db, group, name, row.sheetCode);
        import_data::InsertRow(db, QStringLiteral("ACMASTER"),
                               {{QStringLiteral("AC_CODE"), code},
                                {QStringLiteral("AC_NAME"), name},
                                {QStringLiteral("PARENT_CODE"), group},
                                {QStringLiteral("BILL_ALLOCATION"), QStringLiteral("Y")},
                                {QStringLiteral("MAX_LIMIT"), QStringLiteral("N")},
                                {QStringLiteral("ACTIVEACC"), 1}});
        // Copied for the same reason as in writeAccount: a new attempt may claim another code.
        QVariantMap columns = row.columns;
        columns.insert(QStringLiteral("EMPNAME"), name);
        columns.insert(QStringLiteral("AC_CODE"), code);
        import_data::InsertRow(db, QStringLiteral("E_EMPMAS"), columns);
        import_data::AddLookupRows(db, row.lookups);
    });
}

void TDataImport::Writer::writeAsset(Row& row)
{
    const QSqlDatabase db = AccountsConnection();
    // Finds an existing account by its name in any group; an asset row never creates one. The name
    // must match the trimmed stored name.
    const auto accountNamed = [&db](const QString& name) {
        const QVariant code = platform::db::selectValue(
            db, QStringLiteral("SELECT FIRST 1 AC_CODE FROM ACMASTER WHERE TRIM(AC_NAME) = ?"), {name});
        if (code.isNull())
            throw ImportRefusal(QStringLiteral("There is no account named \"%1\".").arg(name));
        return code.toString().trimmed();
    };
    QVariantMap& columns = row.columns;
    // An account name in the sheet takes precedence over an AC_CODE the row already has. The code
    // is put into the row itself, before the transaction, so further attempts reuse it.
    if (!row.assetAccountName.isEmpty())
        columns.insert(QStringLiteral("AC_CODE"), accountNamed(row.assetAccountName));
    if (!row.reserveAccountName.isEmpty())
        columns.insert(QStringLiteral("RES_AC_CODE"), accountNamed(row.reserveAccountName));
    // Tested after the names are resolved, because the account may have been given by name only.
    if (text(columns, "AC_CODE").isEmpty() || text(columns, "ASSET_CODE").isEmpty())
        throw ImportRefusal(QStringLiteral("The row has no asset account or asset code."));
    // A missing, blank or unreadable percentage reads as 0, just like an entered 0, and all of
    // them become 20.
    if (columns.value(QStringLiteral("DEPR_PERC")).toDouble() == 0)
        columns.insert(QStringLiteral("DEPR_PERC"), 20.0);
    // When the row has a PCH_DATE, its value also replaces any OP_DATE from the sheet.
    if (columns.contains(QStringLiteral("PCH_DATE")))
        columns.insert(QStringLiteral("OP_DATE"), columns.value(QStringLiteral("PCH_DATE")));
    // No code is claimed here, so the transaction covers just the asset and its lookup rows.
    inTransaction([&](const QSqlDatabase& tx) {
        import_data::InsertRow(tx, QStringLiteral("ASSET"), columns);
        import_data::AddLookupRows(tx, row.lookups);
    });
}
