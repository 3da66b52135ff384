/*
 * Loads, checks and stores opening balances, kept as one signed amount per account and year in
 * ACBALANCE, and the opening bills behind them, which are TRANHEAD rows with TRAN_CODE 0. The
 * constructor attaches the rules to data set events, so edits from a grid or from code meet the
 * same checks. Open must run first, as it sets the LockOpening flag those checks read. The bills
 * belong to the current record of cdsAcList, which must not move while they are edited. Both saves
 * run in a transaction and end in writeOpening; FixOpening goes the other way and creates bills
 * from existing balances.
 */
#include "accounts/vouchers/AcOpeningSets.h"

#include "accounts/core/VoucherSave.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Globals.h"
#include "app/shared/PostingTriggers.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "app/shared/UserRights.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/money/Money.h"
#include "platform/money/Rounding.h"

#include <stdexcept>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using platform::db::Field;
using platform::db::FieldType;
using platform::db::UpdateStatus;

namespace {

Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// Splits the signed OP_AMOUNT into two columns: 250 shows as debit 250 with credit null, -250 as
// credit 250 with debit null, and 0 as zero in both. An account without a balance row for the year
// has null in both. YEAR1 and YEAR2 take the same year; the join to level 1 keeps only groups
// marked 'B'.
const QString listSql = QStringLiteral(
    "SELECT L3.L3_CODE, L3.L3_NAME, M.AC_CODE, M.AC_NAME, L3.SUBGROUP_TYPE, "
    "(SELECT IIF(B.OP_AMOUNT >= 0, B.OP_AMOUNT, NULL) FROM ACBALANCE B WHERE B.FIN_YR_CODE = :YEAR1 "
    "AND B.AC_CODE = M.AC_CODE) AS DEBIT, "
    "(SELECT IIF(B.OP_AMOUNT <= 0, -B.OP_AMOUNT, NULL) FROM ACBALANCE B WHERE B.FIN_YR_CODE = :YEAR2 "
    "AND B.AC_CODE = M.AC_CODE) AS CREDIT "
    "FROM ACMASTER M JOIN ACLEVEL3 L3 ON L3.L3_CODE = M.PARENT_CODE "
    "JOIN ACLEVEL2 L2 ON L2.L2_CODE = L3.PARENT_CODE JOIN ACLEVE1 L1 ON L1.L1_CODE = L2.PARENT_CODE "
    "WHERE L1.PL_BS = 'B' ORDER BY M.AC_CODE");

// The tree: the root, then the groups of each level under their parents.
const QString groupSql = QStringLiteral(
    "SELECT 0 AS ID, -1 AS PARENT_ID, CAST('' AS VARCHAR(4)) AS CODE, CAST('Accounts' AS VARCHAR(30)) AS NAME "
    "FROM RDB$DATABASE UNION ALL "
    "SELECT CAST(L1_CODE AS INTEGER), 0, L1_CODE, L1_NAME FROM ACLEVE1 UNION ALL "
    "SELECT CAST(L2_CODE AS INTEGER), CAST(PARENT_CODE AS INTEGER), L2_CODE, L2_NAME FROM ACLEVEL2 UNION ALL "
    "SELECT CAST(L3_CODE AS INTEGER), CAST(PARENT_CODE AS INTEGER), L3_CODE, L3_NAME FROM ACLEVEL3");

// Null counts as zero in the sums, which matters because a list row normally has one of its two
// sides null.
double orZero(const Field& f)
{
    return f.IsNull() ? 0.0 : f.AsFloat();
}

} // namespace

QString opening::TypeName(const QString& t)
{
    static const QHash<QString, QString> names{{"C", "Cash"},  {"B", "Bank"},  {"R", "Receivable"}, {"P", "Payable"},
                                               {"A", "Asset"}, {"O", "Other"}, {"T", "Contracts"}};
    return names.value(t.trimmed(), QStringLiteral("N/A"));
}

// The accounts whose opening comes from bills. The list refuses to edit them, and FixOpening works
// only when the current account is one of them.
bool opening::IsParty(const QString& t)
{
    return t.trimmed() == QLatin1String("R") || t.trimmed() == QLatin1String("P");
}

// Sets up statements, fields and event handlers without opening anything. The handlers capture
// this, so the object must stay at one address while its sets are in use.
TAcOpeningSets::TAcOpeningSets(TdmAccounts& module) : module_(module)
{
    ClientDataSet& list = cdsAcList;
    UseAccountsConnection(list, listSql);
    list.AddField(QStringLiteral("L3_CODE"), FieldType::String, 4).SetDisplayLabel(QStringLiteral("Group Code"));
    list.AddField(QStringLiteral("L3_NAME"), FieldType::String, 30).SetDisplayLabel(QStringLiteral("Group Name"));
    list.AddField(QStringLiteral("AC_CODE"), FieldType::String, 8).SetDisplayLabel(QStringLiteral("A/c Code"));
    list.AddField(QStringLiteral("AC_NAME"), FieldType::String, 45).SetDisplayLabel(QStringLiteral("A/c Name"));
    list.AddField(QStringLiteral("SUBGROUP_TYPE"), FieldType::String, 1);
    list.AddField(QStringLiteral("DEBIT"), FieldType::Float).SetDisplayLabel(QStringLiteral("Debit"));
    list.AddField(QStringLiteral("CREDIT"), FieldType::Float).SetDisplayLabel(QStringLiteral("Credit"));
    list.AddCalcField(QStringLiteral("type"), FieldType::String, 10).SetDisplayLabel(QStringLiteral("Type"));
    // The type name is worked out from SUBGROUP_TYPE for each row and is not a column of the
    // statement.
    list.OnCalcFields = [](ClientDataSet& ds) {
        field(ds, "type").SetValue(opening::TypeName(field(ds, "SUBGROUP_TYPE").AsString()));
    };
    list.BeforeEdit = [this](ClientDataSet&) { listBeforeEdit(); };
    // The rows come from the account master, so the list allows changes to amounts but silently
    // drops any attempt to add or remove an account.
    list.BeforeInsert = [](ClientDataSet&) { throw platform::db::SilentAbort(); };
    list.BeforeDelete = [](ClientDataSet&) { throw platform::db::SilentAbort(); };

    UseAccountsConnection(cdsAcGroup, groupSql);
    cdsAcGroup.SetReadOnly(true);
    UseAccountsConnection(cdsCurrency,
                          QStringLiteral("SELECT CURRENCY_CODE, CURRENCY_NAME, CONV_FACTOR FROM CURRENCY ORDER BY CURRENCY_NAME"));

    UseAccountsConnection(cdsSalesman,
                          QStringLiteral("SELECT SALESMAN_CODE, SALESMAN_NAME FROM SALESMAN ORDER BY SALESMAN_CODE"));
    UseAccountsConnection(cdsDept, QStringLiteral("SELECT DEPTCODE, DEPTNAME FROM DEPT ORDER BY DEPTCODE"));

    ClientDataSet& bills = cdsTranHead;
    UseAccountsConnection(bills, QStringLiteral("SELECT * FROM TRANHEAD WHERE TRAN_CODE = 0 AND AC_CODE = :AC_CODE "
                                                "ORDER BY VOUCHER_NO"));
    bills.SetUpdateTable(QStringLiteral("TRANHEAD"));
    // Applying changes needs a table and a key: within TRAN_CODE 0, TRAN_NO identifies a bill,
    // while VOUCHER_NO may still change during a save.
    bills.SetKeyFields(QStringLiteral("TRAN_CODE;TRAN_NO"));
    bills.AddField(QStringLiteral("REF_DOC_NO"), FieldType::String, 15).SetDisplayLabel(QStringLiteral("Vch #"));
    bills.AddField(QStringLiteral("VOUCHER_DATE"), FieldType::DateTime).SetDisplayLabel(QStringLiteral("Date"));
    bills.AddField(QStringLiteral("DOC_CR_REF")).SetDisplayLabel(QStringLiteral("Ref#"));
    bills.AddField(QStringLiteral("SALESMAN_CODE")).SetDisplayLabel(QStringLiteral("Salesman"));
    bills.AddField(QStringLiteral("DEPTCODE")).SetDisplayLabel(QStringLiteral("Dept"));
    bills.AddField(QStringLiteral("NARRATION")).SetDisplayLabel(QStringLiteral("Narration"));
    bills.AddField(QStringLiteral("CURRENCY_CODE")).SetDisplayLabel(QStringLiteral("Currency"));
    bills.AddField(QStringLiteral("CONV_RATE")).SetDisplayLabel(QStringLiteral("Rate"));
    bills.AddField(QStringLiteral("FC_AMOUNT")).SetDisplayLabel(QStringLiteral("Amount (FC)"));
    bills.AddField(QStringLiteral("AMOUNT"));
    bills.AddField(QStringLiteral("DR_CR")).SetDisplayLabel(QStringLiteral("D/C"));
    for (const char* name : {"FC_AMOUNT", "CONV_RATE"})
        field(bills, name).OnChange = [this](Field&) { recomputeAmount(); };
    // A currency found in the lookup brings its own rate, and setting CONV_RATE already recomputes
    // the amount through that field's handler. The call at the end covers a currency without a
    // rate, where the old rate stays.
    field(bills, "CURRENCY_CODE").OnChange = [this](Field& f) {
        const QVariant rate = cdsCurrency.Lookup(QStringLiteral("CURRENCY_CODE"), {f.AsString()}, QStringLiteral("CONV_FACTOR"));
        if (!rate.isNull())
            field(cdsTranHead, "CONV_RATE").SetValue(rate.toDouble());
        recomputeAmount();
    };
    // The lock is tested before the right, so a locked opening ignores the attempt without a
    // message.
    bills.BeforeInsert = [this](ClientDataSet&) {
        if (LockOpening)
            throw platform::db::SilentAbort();
        refuseWithout("Add");
    };
    bills.OnNewRecord = [this](ClientDataSet&) { billNewRecord(); };
    bills.BeforeEdit = [this](ClientDataSet&) { billBeforeEdit(); };
    bills.BeforePost = [this](ClientDataSet&) { billBeforePost(); };
    bills.BeforeDelete = [this](ClientDataSet&) { billBeforeDelete(); };
}

// Throws UMAccessError when the user lacks the right. The name passed must be a key of this table,
// otherwise the error would carry an empty text.
void TAcOpeningSets::refuseWithout(const char* right)
{
    // The refusals the other screens give for the same rights.
    static const QHash<QString, QString> refusals{{QStringLiteral("Add"), QStringLiteral("New access denied.")},
                                                  {QStringLiteral("Edit"), QStringLiteral("Edit access denied.")},
                                                  {QStringLiteral("Delete"), QStringLiteral("Delete/Cancel access denied.")}};
    if (!HasAccess(opening::FormNo, QStringLiteral("AC"), QLatin1String(right)))
        throw UMAccessError(refusals.value(QLatin1String(right)));
}

void TAcOpeningSets::Open()
{
    // One row here means that period 1 of year 1 is closed, and then the opening is locked. The
    // flag is read only in Open, so a period closed later is noticed at the next Open.
    LockOpening = !platform::db::selectValue(AccountsConnection(),
                                             QStringLiteral("SELECT 1 FROM PERIODS WHERE FIN_YR_CODE = 1 AND PERIOD = 1 "
                                                            "AND CLOSED = 1"))
                       .isNull();
    ReopenDataSet(cdsAcGroup);
    for (ClientDataSet* lookup : {&cdsCurrency, &cdsSalesman, &cdsDept})
        ReopenDataSet(*lookup);
    LoadOpeningList();
}

// Closes and reopens the list, so pending edits are gone and the current row is not kept; callers
// that need the same account locate it again. The undo of the form relies on this.
void TAcOpeningSets::LoadOpeningList()
{
    cdsAcList.Close();
    cdsAcList.SetParam(QStringLiteral("YEAR1"), module_.AC_ActiveFinYrCode());
    cdsAcList.SetParam(QStringLiteral("YEAR2"), module_.AC_ActiveFinYrCode());
    cdsAcList.Open();
    const QString format = QStringLiteral("0.") + QString(module_.AC_BaseCurrencyDecimals(), QLatin1Char('0'));
    for (const char* name : {"DEBIT", "CREDIT"})
        field(cdsAcList, name).SetDisplayFormat(format);
}

// Reads the bills of the list's current account. billNewRecord and SaveOpeningBills take the
// account from that same row, so moving the list in between would attach the bills to another
// account.
void TAcOpeningSets::LoadOpeningBills()
{
    cdsTranHead.Close();
    cdsTranHead.SetParam(QStringLiteral("AC_CODE"), cdsAcList.IsEmpty() ? QString() : field(cdsAcList, "AC_CODE").AsString());
    cdsTranHead.Open();
    const QString format = QStringLiteral("0.") + QString(module_.AC_BaseCurrencyDecimals(), QLatin1Char('0'));
    for (const char* name : {"FC_AMOUNT", "AMOUNT"})
        field(cdsTranHead, name).SetDisplayFormat(format);
    // Set after each load because the caption contains the base currency.
    field(cdsTranHead, "AMOUNT").SetDisplayLabel(QStringLiteral("Amount(") + module_.AC_BaseCurrency() + QStringLiteral(")"));
}

// The lock aborts silently, while a customer or supplier account gets a message, as its opening
// may change only through its bills.
void TAcOpeningSets::listBeforeEdit()
{
    if (LockOpening)
        throw platform::db::SilentAbort();
    if (opening::IsParty(field(cdsAcList, "SUBGROUP_TYPE").AsString()))
        throw EZnException(opening::PartyInList);
    refuseWithout("Edit");
}

// Fills a new bill so that only the reference and amounts need typing. VOUCHER_NO is provisional,
// since SaveOpeningBills numbers new bills again. The voucher date is the day before the year
// starts, so a start of 1 January gives 31 December. Receivables default to the debit side, all
// others to credit.
void TAcOpeningSets::billNewRecord()
{
    ClientDataSet& b = cdsTranHead;
    // Each assignment fires the field's OnChange, so order counts: CURRENCY_CODE may load a rate
    // from the lookup, and CONV_RATE is set after it so that the base currency ends at 1.
    const auto set = [&b](const char* name, const QVariant& v) { field(b, name).SetValue(v); };
    set("TRAN_CODE", 0);
    set("TRAN_NO", GetGenId(QStringLiteral("TRANNO")));
    set("FIN_YR_CODE", module_.AC_ActiveFinYrCode());
    set("VOUCHER_NO", ++LastVoucherNo);
    set("TRAN_DATE", QDateTime(gvWorkDate, QTime(0, 0)));
    set("VOUCHER_DATE", QDateTime(module_.AC_TrStDate().addDays(-1), QTime(0, 0)));
    set("USER_ID", gvUserID);
    set("TRAN_TYPE", QStringLiteral("N"));
    set("CURRENCY_CODE", module_.AC_BaseCurrency());
    set("CONV_RATE", 1.0);
    set("DR_CR", field(cdsAcList, "SUBGROUP_TYPE").AsString().trimmed() == QLatin1String("R") ? QStringLiteral("D")
                                                                                             : QStringLiteral("C"));
    set("TRAN_STATUS", QStringLiteral("A"));
    set("DISC_AMOUNT", 0.0);
    set("DISC_FC_AMOUNT", 0.0);
    set("AC_CODE", field(cdsAcList, "AC_CODE").AsString());
}

// Refuses bills of TRAN_TYPE 'T' with the carried-forward message. The result of IsAllocated is
// not used, so only an exception from it can stop the edit.
void TAcOpeningSets::billBeforeEdit()
{
    if (LockOpening)
        throw platform::db::SilentAbort();
    refuseWithout("Edit");
    if (field(cdsTranHead, "TRAN_TYPE").AsString().trimmed() == QLatin1String("T"))
        throw EZnException(opening::CarriedForward);
    module_.IsAllocated(field(cdsTranHead, "AC_CODE").AsString(), 0, field(cdsTranHead, "TRAN_NO").AsInteger());
}

void TAcOpeningSets::billBeforeDelete()
{
    if (LockOpening)
        throw platform::db::SilentAbort();
    refuseWithout("Delete");
    // A bill not yet saved needs the Delete right but skips the checks below, which concern stored
    // bills.
    if (cdsTranHead.RecordStatus() == UpdateStatus::Inserted)
        return;
    if (field(cdsTranHead, "TRAN_TYPE").AsString().trimmed() == QLatin1String("T"))
        throw EZnException(opening::CarriedForward);
    module_.IsAllocated(field(cdsTranHead, "AC_CODE").AsString(), 0, field(cdsTranHead, "TRAN_NO").AsInteger());
}

// Works out AMOUNT from the foreign amount and the rate: 100.00 at 3.6725 gives 367.25 with two
// decimals. Null inputs count as zero. Outside Edit and Insert it does nothing, because the record
// cannot be written then.
void TAcOpeningSets::recomputeAmount()
{
    ClientDataSet& b = cdsTranHead;
    if (b.State() != DataSetState::Edit && b.State() != DataSetState::Insert)
        return;
    // One base amount per bill, as the ledger takes it: the bill's amount at its rate, rounded to
    // the base decimals, again whenever the amount, the rate or the currency changes.
    const double amount =
        RoundN(module_.AC_BaseCurrencyDecimals(), (Money::fromDouble(orZero(field(b, "FC_AMOUNT"))) *
                                                   Money::fromDouble(orZero(field(b, "CONV_RATE"))))
                                                      .toDouble());
    Field& target = field(b, "AMOUNT");
    // Writes only a different value, but replaces null even when the result is 0, so AMOUNT is
    // filled after the first calculation.
    if (target.IsNull() || target.AsFloat() != amount)
        target.SetValue(amount);
}

// Runs before each post, also the one SaveOpeningBills makes while renumbering, so AMOUNT agrees
// with the rate and foreign amount at that point.
void TAcOpeningSets::billBeforePost()
{
    Field& ref = field(cdsTranHead, "REF_DOC_NO");
    if (!ref.IsNull())
        ref.SetValue(ref.AsString().toUpper());
    recomputeAmount();
}

// Opening bills share one number series over all accounts, so the maximum is not limited to the
// current one. With no bills it returns 0, and the first bill gets 1.
int TAcOpeningSets::HighestOpeningNo()
{
    const QVariant highest =
        platform::db::selectValue(AccountsConnection(), QStringLiteral("SELECT MAX(VOUCHER_NO) FROM TRANHEAD WHERE TRAN_CODE = 0"));
    return highest.isNull() ? 0 : highest.toInt();
}

// Stores the changed accounts in one transaction, each as debit minus credit: debit 100 and credit
// 30 give 70, credit 250 alone gives -250. If one write fails, nothing is committed and the
// changes stay pending in the list.
void TAcOpeningSets::SaveOpeningList()
{
    ClientDataSet& list = cdsAcList;
    // Finishes a row still being edited, so that the change count includes it.
    list.CheckBrowseMode();
    if (list.ChangeCount() == 0)
        return;
    const QSqlDatabase db = AccountsConnection();
    const int decimals = module_.AC_BaseCurrencyDecimals();
    platform::db::Transaction save(db);
    const platform::db::Bookmark at = list.GetBookmark();
    // Stops the grid from following the loop. Both the error path and the normal end must enable
    // the controls again.
    list.DisableControls();
    try {
        for (list.First(); !list.Eof(); list.Next()) {
            if (list.RecordStatus() != UpdateStatus::Modified)
                continue;
            const double net = RoundN(decimals, (Money::fromDouble(orZero(field(list, "DEBIT"))) -
                                                 Money::fromDouble(orZero(field(list, "CREDIT"))))
                                                    .toDouble());
            writeOpening(db, field(list, "AC_CODE").AsString(), net);
        }
        save.commit();
    } catch (...) {
        list.EnableControls();
        throw;
    }
    // The rows were written by writeOpening and not by ApplyUpdates, so the change log has to be
    // merged by hand. It happens after the commit, otherwise a failed save would lose its pending
    // changes.
    list.MergeChangeLog();
    if (list.BookmarkValid(at))
        list.GotoBookmark(at);
    list.EnableControls();
}

namespace {

// Two users numbering opening bills at once: the unique number index refuses the later one.
bool numberTaken(const QString& engineText)
{
    return engineText.contains(QLatin1String("TRANHEAD_IDX1"), Qt::CaseInsensitive);
}

// Separates a number clash from other failures, so that SaveOpeningBills retries on this one
// alone.
struct NumberTaken : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

} // namespace

// Numbers, logs and applies the bills of the current account, then stores their net as its
// opening, all in one transaction. With 12 as the highest stored number, two new bills get 13 and
// 14; if another user has just taken 13, the next attempt reads 13 and gives 14 and 15. If every
// bill was deleted, the net is 0 and that is what is stored.
void TAcOpeningSets::SaveOpeningBills()
{
    ClientDataSet& bills = cdsTranHead;
    bills.CheckBrowseMode();
    const QSqlDatabase db = AccountsConnection();
    const QString account = field(cdsAcList, "AC_CODE").AsString();
    const int decimals = module_.AC_BaseCurrencyDecimals();
    for (int attempt = 1;; ++attempt) {
        // Declared inside the loop so that a retry starts its numbering and its net from the
        // beginning.
        int last = 0;
        Money net;
        bills.DisableControls();
        try {
            // Lives inside the try block, so it is gone before a catch handler runs and the next
            // attempt begins a transaction of its own.
            platform::db::Transaction save(db);
            last = HighestOpeningNo();
            for (bills.First(); !bills.Eof(); bills.Next()) {
                const bool isNew = bills.RecordStatus() == UpdateStatus::Inserted;
                if (isNew) {
                    // Renumbering is the program's own change: with BeforeEdit detached, a user
                    // who may add but not edit can still save new bills.
                    platform::db::DetachHandler<platform::db::DataSetEvent> noRules(bills.BeforeEdit);
                    bills.Edit();
                    field(bills, "VOUCHER_NO").SetValue(++last);
                    bills.Post();
                }
                const Money amount = Money::fromDouble(orZero(field(bills, "AMOUNT")));
                // Debit adds and credit subtracts, so D 500 and C 120 give a net of 380, matching
                // the sign of OP_AMOUNT.
                net += field(bills, "DR_CR").AsString() == QLatin1String("D") ? amount : -amount;
                const QVariant oldAmount = field(bills, "AMOUNT").OldValue();
                const QVariant oldFc = field(bills, "FC_AMOUNT").OldValue();
                // A new bill has no earlier state, so it passes zero old amounts, no old account
                // and its own date as the old date. A log entry that fails ends the whole save.
                if (!LogTransaction(0, field(bills, "TRAN_NO").AsInteger(), field(bills, "VOUCHER_NO").AsInteger(),
                                    isNew ? QStringLiteral("Insert") : QStringLiteral("Edit"),
                                    field(bills, "VOUCHER_DATE").AsDateTime(),
                                    isNew ? field(bills, "VOUCHER_DATE").AsDateTime()
                                          : field(bills, "VOUCHER_DATE").OldValue().toDateTime(),
                                    account, isNew ? QString() : account, amount.toDouble(),
                                    isNew ? 0 : oldAmount.toDouble(), orZero(field(bills, "FC_AMOUNT")),
                                    isNew ? 0 : oldFc.toDouble(), QStringLiteral("Opening")))
                    throw EZnException(QStringLiteral("Transaction log updation failed."));
            }
            // Zero errors are tolerated. The first error's text decides between a retry and a
            // final message.
            if (bills.ApplyUpdates(0) > 0) {
                const QString reason = bills.LastApplyErrors().front().Message();
                if (numberTaken(reason))
                    throw NumberTaken(reason.toStdString());
                throw EZnException(QStringLiteral("Error: ") + reason);
            }
            // The account's opening is the net of its bills.
            writeOpening(db, account, RoundN(decimals, net.toDouble()));
            save.commit();
        } catch (const NumberTaken&) {
            bills.EnableControls();
            if (attempt < voucher_save::Attempts)
                continue;  // rolled back with every change pending again: numbered afresh
            throw EZnException(voucher_save::OtherUserSaving);
        } catch (...) {
            bills.EnableControls();
            throw;
        }
        bills.EnableControls();
        // Moved up only after the commit, so bills added next continue from the numbers really
        // stored.
        LastVoucherNo = last;
        break;
    }
}

// Updates the balance row and inserts one only when the update touched none, with CUR_AMOUNT
// starting at 0; an existing CUR_AMOUNT is left alone. It works on the caller's connection, within
// the caller's transaction. Net is positive for debit and negative for credit.
void TAcOpeningSets::writeOpening(const QSqlDatabase& db, const QString& account, double net)
{
    const int year = module_.AC_ActiveFinYrCode();
    QSqlQuery update = platform::db::execute(
        db, QStringLiteral("UPDATE ACBALANCE SET OP_AMOUNT = ? WHERE FIN_YR_CODE = ? AND AC_CODE = ?"), {net, year, account});
    if (update.numRowsAffected() == 0)
        platform::db::execute(
            db, QStringLiteral("INSERT INTO ACBALANCE (FIN_YR_CODE, AC_CODE, OP_AMOUNT, CUR_AMOUNT) VALUES (?, ?, ?, 0)"),
            {year, account, net});
}

// Gives each account in the current account's group one opening bill if it has a balance other
// than zero and no opening bill yet. It returns the number created, or 0 without doing anything
// unless the user is DBA and the current account is a customer or supplier. Running it again
// creates no second bill, as accounts with a bill are left out.
int TAcOpeningSets::FixOpening()
{
    if (gvUserID.compare(QLatin1String("DBA"), Qt::CaseInsensitive) != 0 || cdsAcList.IsEmpty() ||
        !opening::IsParty(field(cdsAcList, "SUBGROUP_TYPE").AsString()))
        return 0;
    const QSqlDatabase db = AccountsConnection();
    const QString group = field(cdsAcList, "L3_CODE").AsString();
    const int year = module_.AC_ActiveFinYrCode();
    const QDateTime date(module_.AC_TrStDate().addDays(-1), QTime(0, 0));
    int written = 0;
    {
        // The balances already hold these amounts: the posting work is off for this transaction
        // alone, so every other user's save posts as usual meanwhile.
        platform::db::Transaction fix(db);
        DisableTriggers();
        int last = HighestOpeningNo();
        QSqlQuery accounts = platform::db::execute(
            db,
            QStringLiteral("SELECT M.AC_CODE, B.OP_AMOUNT FROM ACMASTER M JOIN ACBALANCE B ON B.AC_CODE = M.AC_CODE "
                           "AND B.FIN_YR_CODE = ? WHERE M.PARENT_CODE = ? AND COALESCE(B.OP_AMOUNT, 0) <> 0 "
                           "AND NOT EXISTS (SELECT 1 FROM TRANHEAD H WHERE H.TRAN_CODE = 0 AND H.AC_CODE = M.AC_CODE) "
                           "ORDER BY M.AC_CODE"),
            {year, group});
        // The accounts are read to the end before the first insert, so the query is not still
        // being fetched while TRANHEAD, which it tests, is changing.
        std::vector<std::pair<QString, double>> found;
        while (accounts.next())
            found.emplace_back(accounts.value(0).toString(), accounts.value(1).toDouble());
        for (const auto& [account, amount] : found) {
            // The sign moves into DR_CR: a balance of -75.50 becomes a credit bill of 75.50. The
            // bill is in the base currency at rate 1, so AMOUNT and FC_AMOUNT take the same value.
            const double value = std::abs(amount);
            const int tranNo = GetNextGenId(db, QStringLiteral("TRANNO"));
            const QString side = amount > 0 ? QStringLiteral("D") : QStringLiteral("C");
            platform::db::execute(
                db,
                QStringLiteral("INSERT INTO TRANHEAD (TRAN_CODE, TRAN_NO, FIN_YR_CODE, VOUCHER_NO, TRAN_DATE, VOUCHER_DATE, "
                               "USER_ID, TRAN_TYPE, CURRENCY_CODE, CONV_RATE, DR_CR, TRAN_STATUS, DISC_AMOUNT, "
                               "DISC_FC_AMOUNT, AC_CODE, AMOUNT, FC_AMOUNT) "
                               "VALUES (0, ?, ?, ?, ?, ?, ?, 'N', ?, 1, ?, 'A', 0, 0, ?, ?, ?)"),
                {tranNo, year, ++last, QDateTime(gvWorkDate, QTime(0, 0)), date, gvUserID, module_.AC_BaseCurrency(),
                 side, account, value, value});
            // The balance holds the amount already, but a bill-wise account's bill must still be
            // an open item to be allocated and aged, as the balance rebuild would make it.
            platform::db::execute(
                db,
                QStringLiteral("INSERT INTO UNALLOC (TRAN_CODE, TRAN_NO, SERIAL_NO, AC_CODE, AMOUNT, FC_AMOUNT, DR_CR, "
                               "BAL_AMOUNT, BAL_FC_AMOUNT, BAL_DR_CR, ALLOC_TAG, TRAN_DATE) "
                               "SELECT 0, ?, 1, ?, ?, ?, ?, ?, ?, ?, 'N', ? FROM RDB$DATABASE WHERE IS_BILL_WISE(?)"),
                {tranNo, account, value, value, side, value, value, side, date.date(), account});
            // Counts the bills, including those of accounts for which IS_BILL_WISE is false and no
            // open item was added.
            ++written;
        }
        EnableTriggers();
        fix.commit();
    }
    LoadOpeningList();
    return written;
}
