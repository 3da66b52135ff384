/*
 * Lists the post-dated cheques and vouchers due for posting and turns the ticked rows into
 * ordinary vouchers. Refresh fills the due list and the posted list, and Post then walks the open
 * due list, so a Refresh has to come first. Each ticked row goes by its PDCTYPE either to
 * postCheque, which builds a new voucher in the accounting module's data sets and saves it, or to
 * release, which changes the existing voucher in place. The cheque last posted and its voucher
 * number are kept in members between rows, so grouping several lines into one voucher depends on
 * the order dueSql gives them.
 */
#include "accounts/vouchers/PdcPosting.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/BankAccounts.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "app/base/Exceptions.h"
#include "app/shared/Globals.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QScopeGuard>

using platform::db::ClientDataSet;
using voucher_rules::field;

namespace {

// The due cheque lines of the type, then the receipts and payments entered as post-dated, whose
// bank is the first of their ledger rows on an account without bills; the lines of one voucher in
// their order, so that the lines of one cheque follow each other.
const QString dueSql = QStringLiteral(
    "SELECT CAST('N' AS VARCHAR(1)) AS \"SelectItem\", CAST('1' AS VARCHAR(1)) AS PDCTYPE, "
    "CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, H.VOUCHER_NO, H.TRAN_CODE, H.TRAN_NO, D.SERIAL_NO, "
    "C.TRAN_ABBREV, C.TRAN_NAME_AC, H.DOC_CR_REF, H.NARRATION AS HNARRATION, H.REF_DOC_DATE, H.REF_DOC_NO, "
    "H.CONV_RATE, H.CURRENCY_CODE AS CURR, H.AC_CODE AS HDRBANKCODE, B.AC_NAME AS HDRBANKNAME, P.AC_NAME AS PARTY, "
    "D.AC_CODE, D.AMOUNT, D.FC_AMOUNT, D.CHEQUE_NO, D.CHEQUE_DATE, D.EFFECT_DATE, D.BANK, D.DEPTCODE "
    "FROM PDHEAD H JOIN PDDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE LEFT JOIN ACMASTER B ON B.AC_CODE = H.AC_CODE "
    "LEFT JOIN ACMASTER P ON P.AC_CODE = D.AC_CODE "
    "WHERE H.TRAN_CODE = :CHEQUE_TYPE AND D.POSTED = 'N' AND H.TRAN_STATUS <> 'C' AND H.FIN_YR_CODE <= :FIN_YR_CODE "
    "AND D.CHEQUE_DATE <= :POSTING_DATE "
    "UNION ALL "
    "SELECT CAST('N' AS VARCHAR(1)), CAST('2' AS VARCHAR(1)), CAST(L.VOUCHER_DATE AS DATE), L.VOUCHER_NO, "
    "L.TRAN_CODE, L.TRAN_NO, L.SERIAL_NO, L.TRAN_ABBREV, C.TRAN_NAME_AC, L.DOC_CR_REF, L.NARRATION, L.REF_DOC_DATE, "
    "L.REF_DOC_NO, L.CONV_RATE, L.CURRENCY_CODE, K.AC_CODE, K.AC_NAME, L.AC_NAME, L.AC_CODE, L.AMOUNT, L.FC_AMOUNT, "
    "L.CHEQUE_NO, L.CHEQUE_DATE, L.DUE_DATE, L.BANK, L.DEPTCODE "
    "FROM VI_LEDGER L LEFT JOIN TRANCTRL C ON C.TRAN_CODE = L.TRAN_CODE "
    "LEFT JOIN VI_LEDGER K ON K.TRAN_CODE = L.TRAN_CODE AND K.TRAN_NO = L.TRAN_NO AND K.SERIAL_NO = "
    "(SELECT MIN(X.SERIAL_NO) FROM VI_LEDGER X WHERE X.TRAN_CODE = L.TRAN_CODE AND X.TRAN_NO = L.TRAN_NO "
    "AND COALESCE(X.BILL_ALLOCATION, 'N') <> 'Y') "
    "WHERE L.TRAN_CODE IN (3, 4) AND L.TRAN_TYPE = 'P' AND L.BILL_ALLOCATION = 'Y' AND L.FIN_YR_CODE = :FIN_YR_CODE "
    "AND L.CHEQUE_DATE <= :POSTING_DATE "
    "ORDER BY 3, 4, 7");

// Finds posted lines through POSTED_TR_CODE and POSTED_TR_NO, the link postCheque writes, so a
// line whose voucher is not in TRANHEAD drops out of the inner join. The year tested is that of
// the voucher produced, not that of the cheque entry: a cheque entered last year and posted this
// year is listed under this year.
const QString postedSql = QStringLiteral(
    "SELECT C.TRAN_ABBREV, T.VOUCHER_NO AS \"Vch.No\", CAST(T.VOUCHER_DATE AS DATE) AS \"Date\", C.TRAN_NAME_AC, "
    "D.CHEQUE_NO AS \"Chq.No\", D.CHEQUE_DATE AS \"Chq.Date\", D.BANK AS \"Bank\", D.EFFECT_DATE AS \"Eff.Date\", "
    "D.FC_AMOUNT AS \"Amount\", D.AC_CODE AS \"A/c Code\", M.AC_NAME AS \"Description\", D.TRAN_NO, D.SERIAL_NO, "
    "D.POSTED_TR_CODE, D.POSTED_TR_NO "
    "FROM PDDET D JOIN TRANHEAD T ON T.TRAN_CODE = D.POSTED_TR_CODE AND T.TRAN_NO = D.POSTED_TR_NO "
    "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = T.TRAN_CODE LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
    "WHERE D.TRAN_CODE = :CHEQUE_TYPE AND T.FIN_YR_CODE = :FIN_YR_CODE ORDER BY T.VOUCHER_NO, D.SERIAL_NO");

// Trimming lets codes and flags compare equal whether or not the column pads them with blanks.
QString text(const ClientDataSet& rows, const char* name)
{
    return field(rows, name).AsString().trimmed();
}

// A null source leaves the target as it is, so a value set when the row was appended, or by an
// earlier line of the same cheque, is not wiped out.
void setIfPresent(ClientDataSet& target, const char* name, const platform::db::Field& source)
{
    if (!source.IsNull())
        field(target, name).SetValue(source.Value());
}

} // namespace

// Tests for 8 alone: 8 gives 3, and any other value, 9 included, gives 4. Callers have to pass a
// valid cheque type, as nothing is checked here.
int pdc_posting::PostedTranCode(int chequeType)
{
    return chequeType == 8 ? 3 : 4;
}

// Sets connections and statements but opens nothing; the parameters are filled and the lists
// opened in Refresh.
TPdcPosting::TPdcPosting(int chequeType) : chequeType_(chequeType)
{
    cdsPDPosting.SetConnection(AccountsConnection());
    cdsPDPosting.SetCommandText(dueSql);
    cdsPostedPD.SetConnection(AccountsConnection());
    cdsPostedPD.SetCommandText(postedSql);
    cdsPostedPD.SetReadOnly(true);
    cdsBank.SetConnection(AccountsConnection());
    cdsBank.SetCommandText(BankAccountsSql);
    cdsBank.SetReadOnly(true);
}

void TPdcPosting::Refresh(const QDate& postingDate)
{
    // The active year limits the two halves of the due list differently. Cheque lines are taken
    // from this year and earlier ones, so a cheque carried over stays due until it is posted,
    // while post-dated receipts and payments come from this year alone.
    const int year = dmAccounts().AC_ActiveFinYrCode();
    // The list is closed first so that Open runs the statement again with the new parameters.
    // Every row comes back with SelectItem 'N', so ticks and bank changes made before are gone.
    cdsPDPosting.Close();
    cdsPDPosting.SetParam(QStringLiteral("CHEQUE_TYPE"), chequeType_);
    cdsPDPosting.SetParam(QStringLiteral("FIN_YR_CODE"), year);
    cdsPDPosting.SetParam(QStringLiteral("POSTING_DATE"), postingDate);
    cdsPDPosting.Open();
    cdsPostedPD.Close();
    cdsPostedPD.SetParam(QStringLiteral("CHEQUE_TYPE"), chequeType_);
    cdsPostedPD.SetParam(QStringLiteral("FIN_YR_CODE"), year);
    cdsPostedPD.Open();
    // The bank list has no parameters, so it is opened once and kept through later refreshes.
    if (!cdsBank.Active())
        cdsBank.Open();
}

pdc_posting::Outcome TPdcPosting::Post(const QDate& postingDate, const QString& remarks)
{
    pdc_posting::Outcome outcome;
    // Settles an edit still pending in the list before the rows are walked, so that a tick just
    // set is counted.
    cdsPDPosting.CheckBrowseMode();
    bool any = false;
    // Stops at the first ticked row. Where the cursor ends up does not matter, because the posting
    // loop below starts again from First.
    for (cdsPDPosting.First(); !cdsPDPosting.Eof() && !any; cdsPDPosting.Next())
        any = text(cdsPDPosting, "SelectItem") == QLatin1String("Y");
    if (!any)
        throw EZnException(pdc_posting::NothingSelected);
    TdmAccounts& module = dmAccounts();
    if (!module.GetPeriod(postingDate))
        throw EZnException(pdc_posting::OutsideYear);

    // The module and the global both have to carry the type being produced, 3 or 4, before the
    // lookups and vouchers are opened. Type 'N' makes the result an ordinary voucher, where the
    // post-dated ones in dueSql have 'P'.
    const int code = pdc_posting::PostedTranCode(chequeType_);
    module.SetAC_ActiveTranCode(code);
    module.SetAC_ActiveTranType(QStringLiteral("N"));
    gvTranCode = code;
    voucher_edit_sets::OpenLookups(module);
    // Closes the edit sets on every way out, including an exception thrown from the loop.
    const auto closeSets = qScopeGuard([] { voucher_edit_sets::CloseAll(); });
    // The remembered cheque outlives a run. Without this reset, a first row matching the last
    // cheque of the previous run would be added to that run's voucher.
    nTranNo = 0;
    for (cdsPDPosting.First(); !cdsPDPosting.Eof(); cdsPDPosting.Next()) {
        if (text(cdsPDPosting, "SelectItem") != QLatin1String("Y"))
            continue;
        // Starts empty for each row, so one row's failure neither stops the run nor shows up again
        // under the next row.
        QString error;
        // '1' marks a line from PDDET, which needs a voucher of its own type made; the other half
        // of the union marks ledger rows with '2', whose voucher already exists.
        if (text(cdsPDPosting, "PDCTYPE") == QLatin1String("1")) {
            if (postCheque(postingDate, remarks, error))
                ++outcome.posted;
        } else if (release(postingDate, error)) {
            ++outcome.released;
        }
        if (!error.isEmpty())
            outcome.errors << error;
    }
    // Rows that were posted leave the due list here, and those that failed are listed again
    // unticked.
    Refresh(postingDate);
    return outcome;
}

// Adds the current due row to a voucher and saves it. Say two rows carry one cheque: the first
// finds nTranNo 0, makes a voucher and is given, for instance, number 57; the second matches on
// party, bank, number and bank account, reopens 57 and appends its line. A third row with another
// cheque number sets nTranNo back to 0 and starts afresh. On failure the result is false with the
// reason in error.
bool TPdcPosting::postCheque(const QDate& postingDate, const QString& remarks, QString& error)
{
    TdmAccounts& module = dmAccounts();
    const int code = pdc_posting::PostedTranCode(chequeType_);
    const ClientDataSet& row = cdsPDPosting;
    const QString acCode = text(row, "AC_CODE");
    const QString bank = text(row, "BANK");
    const QString chequeNo = text(row, "CHEQUE_NO");
    // The user may change this account in the list, so two lines of one cheque sent through
    // different accounts end up in separate vouchers.
    const QString hdrBank = text(row, "HDRBANKCODE");
    // Only the next line of the same cheque, through the same bank account, joins its voucher.
    if (acCode != nAcCode || bank != nBank || chequeNo != nChequeNo || hdrBank != nHdrBank)
        nTranNo = 0;
    // The key of the cheque line itself, needed later to mark it. It is distinct from code and
    // nTranNo, which belong to the voucher being produced.
    const int chequeTran = field(row, "TRAN_CODE").AsInteger();
    const int chequeNoTran = field(row, "TRAN_NO").AsInteger();
    const int serial = field(row, "SERIAL_NO").AsInteger();
    try {
        module.GetTranControlDefaults(code);
        module.OpenVoucher(code, nTranNo);
        ClientDataSet& h = module.cdsTranHdrTrans;
        // An empty header set means a new voucher, otherwise the one made for the previous line is
        // continued; this decides between Append and Edit and whether currency and rate are set.
        const bool isNew = h.IsEmpty();
        const QDateTime when(postingDate, QTime(0, 0));
        if (isNew) {
            h.Append();
        } else {
            h.Edit();
        }
        field(h, "TRAN_DATE").SetValue(when);
        field(h, "VOUCHER_DATE").SetValue(when);
        field(h, "AC_CODE").SetValue(hdrBank);
        // Currency and rate are fixed by the first line of a cheque; a continued voucher keeps
        // them.
        if (isNew) {
            field(h, "CURRENCY_CODE").SetValue(text(row, "CURR"));
            field(h, "CONV_RATE").SetValue(field(row, "CONV_RATE").AsFloat());
        }
        field(h, "REF_DOC_NO").SetValue(field(row, "REF_DOC_NO").Value());
        setIfPresent(h, "REF_DOC_DATE", field(row, "REF_DOC_DATE"));
        field(h, "DOC_CR_REF").SetValue(field(row, "DOC_CR_REF").Value());
        field(h, "NARRATION").SetValue(field(row, "HNARRATION").Value());
        h.Post();
        ClientDataSet& lines = module.cdsTranDetTrans;
        lines.Last();
        lines.Append();
        field(lines, "AC_CODE").SetValue(acCode);
        field(lines, "DEPTCODE").SetValue(field(row, "DEPTCODE").Value());
        field(lines, "BANK").SetValue(field(row, "BANK").Value());
        field(lines, "CHEQUE_NO").SetValue(field(row, "CHEQUE_NO").Value());
        setIfPresent(lines, "CHEQUE_DATE", field(row, "CHEQUE_DATE"));
        setIfPresent(lines, "EFFECT_DATE", field(row, "EFFECT_DATE"));
        // FC_AMOUNT is what gets copied from the row; its AMOUNT is not set here.
        field(lines, "FC_AMOUNT").SetValue(field(row, "FC_AMOUNT").AsFloat());
        // Leads back from the new line to the cheque entry: narration "Rent" of voucher 12 becomes
        // "Rent  (PDC Vch# 12)".
        field(lines, "NARRATION").SetValue(text(row, "HNARRATION") + QStringLiteral("  (PDC Vch# ") +
                                           field(row, "VOUCHER_NO").AsString() + QLatin1Char(')'));
        lines.Post();
    } catch (const platform::db::SilentAbort&) {
        // The row counts as not posted, but error stays empty, so this failure adds no text to the
        // outcome.
        return false;
    } catch (const std::exception& e) {
        error = QStringLiteral("Error: ") + QString::fromStdString(e.what());
        return false;
    }
    // The callback runs with the number the voucher was given and writes it into the cheque line,
    // which is the link postedSql follows.
    const VoucherSaveResult saved =
        module.SaveVoucher(remarks, [&](const QSqlDatabase& db, const VoucherSaveResult& written) {
            // Only a line still unposted is taken: one posted meanwhile elsewhere fails this voucher.
            const QSqlQuery marked = platform::db::execute(
                db,
                QStringLiteral("UPDATE PDDET SET POSTED = 'Y', POSTED_TR_CODE = ?, POSTED_TR_NO = ? "
                               "WHERE TRAN_CODE = ? AND TRAN_NO = ? AND SERIAL_NO = ? AND POSTED = 'N'"),
                {code, written.tranNo, chequeTran, chequeNoTran, serial});
            if (marked.numRowsAffected() != 1)
                throw EZnException(pdc_posting::MarkFailed);
        });
    if (!saved.saved) {
        // A save that failed without a text of its own is reported with the marking message, so
        // the user still sees a reason.
        error = QStringLiteral("Error: ") + (saved.error.isEmpty() ? pdc_posting::MarkFailed : saved.error);
        // A voucher begun for this cheque was not written; one continued keeps its earlier lines.
        if (nTranNo == 0)
            nAcCode.clear();
        return false;
    }
    // Remembered after a successful save only, so the next row can join nothing but a voucher that
    // was really written.
    nTranNo = saved.tranNo;
    nAcCode = acCode;
    nBank = bank;
    nChequeNo = chequeNo;
    nHdrBank = hdrBank;
    return true;
}

// Changes a post-dated receipt or payment into an ordinary one without making a new voucher: its
// type goes from 'P' to 'N', and it takes the posting date and the bank account chosen in the
// list.
bool TPdcPosting::release(const QDate& postingDate, QString& error)
{
    TdmAccounts& module = dmAccounts();
    const ClientDataSet& row = cdsPDPosting;
    const int code = field(row, "TRAN_CODE").AsInteger();
    const int tranNo = field(row, "TRAN_NO").AsInteger();
    const QString bank = text(row, "HDRBANKCODE");
    const QSqlDatabase db = AccountsConnection();
    try {
        // The voucher moves to the posting date: that date's period must be open, and the move is logged.
        module.CheckPeriodOpen(postingDate);
        platform::db::Transaction move(db);
        // Locks the header row until the transaction ends, so the old values logged below are
        // those the update replaces. Asking for type 'P' refuses a voucher that has been released
        // or removed since the list was read.
        QSqlQuery before = platform::db::execute(
            db,
            QStringLiteral("SELECT VOUCHER_NO, VOUCHER_DATE, AC_CODE, AMOUNT, FC_AMOUNT FROM TRANHEAD "
                           "WHERE TRAN_CODE = ? AND TRAN_NO = ? AND TRAN_TYPE = 'P' WITH LOCK"),
            {code, tranNo});
        if (!before.next())
            throw EZnException(QStringLiteral("Unable to update voucher ") + text(row, "TRAN_NAME_AC") + QLatin1Char(' ') +
                               field(row, "VOUCHER_NO").AsString());
        const QDateTime when(postingDate, QTime(0, 0));
        // By the SQL standard the right-hand side sees the row as it was, so DOC_CR_DATE takes the
        // old voucher date: a voucher of 5 March released on 20 March gets VOUCHER_DATE 20 March
        // and DOC_CR_DATE 5 March.
        platform::db::execute(db,
                              QStringLiteral("UPDATE TRANHEAD SET TRAN_TYPE = 'N', VOUCHER_DATE = ?, "
                                             "DOC_CR_DATE = VOUCHER_DATE, AC_CODE = ? WHERE TRAN_CODE = ? AND TRAN_NO = ?"),
                              {when, bank, code, tranNo});
        // Date and bank are passed as new and old values. Both amounts are passed twice because a
        // release leaves them unchanged. A failed log throws before the commit, so no release goes
        // through unlogged.
        if (!LogTransaction(code, tranNo, before.value(0).toInt(), QStringLiteral("Edit"), when,
                            before.value(1).toDateTime(), bank, before.value(2).toString(), before.value(3).toDouble(),
                            before.value(3).toDouble(), before.value(4).toDouble(), before.value(4).toDouble(),
                            QStringLiteral("PDC release")))
            throw EZnException(QStringLiteral("Transaction log updation failed."));
        move.commit();
        return true;
    } catch (const platform::db::DbError&) {
        // A database error, such as a conflict over the locked row, is shown as a request to close
        // the voucher's screen instead of its technical text.
        error = QStringLiteral("Unable to update voucher ") + text(row, "TRAN_NAME_AC") + QLatin1Char(' ') +
                field(row, "VOUCHER_NO").AsString() + QStringLiteral("\nPlease close ") + text(row, "TRAN_NAME_AC") +
                QStringLiteral(" screen ");
    } catch (const std::exception& e) {
        error = QString::fromStdString(e.what());
    }
    return false;
}
