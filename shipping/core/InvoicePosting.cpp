// The accounts voucher of a shipping document (invoice, cash memo, debit and credit note): its
// first posting, its re-posting after an edit and its cancel, the narration it carries, the
// job's invoice counter and the department and account lookups the lines are built from.
#include "shipping/core/CancelledMarks.h"
#include "shipping/core/S_DataModule.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/ui/Messages.h"
#include "shipping/core/JobRuleFields.h"

using job_rules::field;
using platform::db::ClientDataSet;

namespace {

// Values of TRAN_CODE that change the posting: a credit note reverses the party's side, and only
// invoices and cash memos raise the job's counter.
constexpr int Invoice = 1, CashMemo = 21, CreditNote = 11;
constexpr int NarrationWidth = 500;

// Reads a column without surrounding blanks, so that comparisons and emptiness tests are not upset
// by padded values.
QString text(const ClientDataSet& ds, const char* name)
{
    return ds.FieldByName(QLatin1String(name)).AsString().trimmed();
}

// Throws the given refusal unless the account list holds the code. The list is opened first, since
// the lookup needs its rows.
void requireParty(const QString& acCode, const QString& refusal)
{
    ClientDataSet& accountList = dmAccounts().cdsAcmasterL;
    TdmAccounts::OpenWhenClosed(accountList);
    if (!accountList.Lookup(QStringLiteral("AC_CODE"), {acCode}, QStringLiteral("AC_CODE")).isValid())
        throw EZnException(refusal);
}

QVariant firstValue(const QString& sql, const QVariantList& params)
{
    return platform::db::selectValue(AccountsConnection(), sql, params);
}

// No row, a null and a blank value all come back as an empty text, so callers cannot tell them
// apart.
QString firstText(const QString& sql, const QVariantList& params)
{
    const QVariant found = firstValue(sql, params);
    return found.isValid() && !found.isNull() ? found.toString().trimmed() : QString();
}

bool isAirJob(const QString& jobType)
{
    return jobType == QLatin1String("AE") || jobType == QLatin1String("AI");
}

} // namespace

// Empty when the setup set is closed or has no row, so callers need no check of their own.
QString TdmShipping::setupText(const char* column) const
{
    return cdsSetup.Active() && !cdsSetup.IsEmpty() ? text(cdsSetup, column) : QString();
}

// --- Lookups ------------------------------------------------------------------------------------

QString TdmShipping::GetDeptCode(const QString& jobType)
{
    // The job type's series is kept per financial year; this looks in the session's current year.
    return firstText(QStringLiteral("SELECT DEPTCODE FROM S_JOBNO WHERE JOB_TYPE = ? AND FIN_YR_CODE = ?"),
                     {jobType.trimmed(), gvFinYrCode});
}

// Unlike the department lookup, the caller names the financial year here.
QString TdmShipping::GetSalesAccount(const QString& jobType, int finYrCode)
{
    return firstText(QStringLiteral("SELECT AC_CODE FROM S_JOBNO WHERE JOB_TYPE = ? AND FIN_YR_CODE = ?"),
                     {jobType.trimmed(), finYrCode});
}

QString TdmShipping::GetSalesAcCode(int chargeKey)
{
    return firstText(QStringLiteral("SELECT SALES_ACCODE FROM S_CHARGE WHERE CHARGEKEY = ?"), {chargeKey});
}

// The setup's account stands in only when the charge has no row. A charge whose account is blank
// returns an empty text, which is why firstText, which merges the two cases, is not used.
QString TdmShipping::GetCosAcCode(int chargeKey)
{
    QSqlQuery charge = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT COS_ACCODE FROM S_CHARGE WHERE CHARGEKEY = ?"), {chargeKey});
    return charge.next() ? charge.value(0).toString().trimmed() : setupText("COS_AC_CODE");
}

// The same rule by job type: the setup account replaces a missing series row for the current year,
// not a blank account in it.
QString TdmShipping::GetCosAcCode(const QString& jobType)
{
    QSqlQuery series = platform::db::execute(
        AccountsConnection(), QStringLiteral("SELECT COSAC_CODE FROM S_JOBNO WHERE JOB_TYPE = ? AND FIN_YR_CODE = ?"),
        {jobType.trimmed(), gvFinYrCode});
    return series.next() ? series.value(0).toString().trimmed() : setupText("COS_AC_CODE");
}

// The database does the adding, so no value read earlier can overwrite a newer count. A null
// counter starts from 0 and becomes 1; an unknown job number changes nothing.
void TdmShipping::UpdateJobDept(const QString& jobNo)
{
    platform::db::execute(AccountsConnection(),
                          QStringLiteral("UPDATE JOB_DEPT SET CONSKEY = COALESCE(CONSKEY, 0) + 1 WHERE JOB_NO = ?"),
                          {jobNo.trimmed()});
}

// --- Posting ------------------------------------------------------------------------------------

void TdmShipping::fillVoucherHeader(bool firstPosting)
{
    const ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& h = cdsSPTranHdrTrans;
    const int tranCode = field(doc, "TRAN_CODE").AsInteger();
    // INV_TYPE 1 marks a consolidated document, which is posted without the single job's
    // department, job reference and generated narration.
    const bool consolidated = field(doc, "INV_TYPE").AsInteger() == 1;
    // Identity, status and creator are written once. A re-posting keeps them, so the voucher
    // retains its numbers and first user while LASTUSER and TRAN_DATE below move on.
    if (firstPosting) {
        for (const char* column : {"TRAN_CODE", "TRAN_NO", "VOUCHER_NO"})
            field(h, column).SetValue(field(doc, column).Value());
        field(h, "TRAN_STATUS").SetValue(QStringLiteral("A"));
        field(h, "USER_ID").SetValue(gvUserID);
        field(h, "MODULECODE").SetValue(QStringLiteral("S"));
    }
    field(h, "FIN_YR_CODE").SetValue(field(doc, "FIN_YR_CODE").Value());
    field(h, "VOUCHER_DATE").SetValue(field(doc, "VOUCHER_DATE").Value());
    if (!field(doc, "DUE_DATE").IsNull())
        field(h, "DUE_DATE").SetValue(field(doc, "DUE_DATE").Value());
    field(h, "AC_CODE").SetValue(text(doc, "AC_CODE"));
    // The party is credited by a credit note and debited by the other document types.
    field(h, "DR_CR").SetValue(tranCode == CreditNote ? QStringLiteral("C") : QStringLiteral("D"));
    field(h, "REF_DOC_NO").SetValue(field(doc, "JOB_NO").Value());
    field(h, "CURRENCY_CODE").SetValue(field(doc, "CURR_CODE").Value());
    field(h, "CONV_RATE").SetValue(field(doc, "EXCH_RATE").AsFloat());
    field(h, "DISC_AMOUNT").SetValue(field(doc, "DISCOUNT").AsFloat());
    field(h, "DISC_FC_AMOUNT").SetValue(field(doc, "DISCOUNT").AsFloat());
    if (!consolidated)
        field(h, "DEPTCODE").SetValue(GetDeptCode(text(doc, "JOB_TYPE")));
    field(h, "SALESMAN_CODE").SetValue(field(doc, "SMANCODE").Value());
    field(h, "LASTUSER").SetValue(gvUserID);
    field(h, "TRAN_DATE").SetValue(QDateTime::currentDateTime());
}

// Sales lines with their cheque details, cost of sales and tax; the narration of the voucher.
void TdmShipping::postDocumentLines(bool repost)
{
    ClientDataSet& lines = cdsSPTranDetTrans;
    // The lines are rebuilt from the document at each posting; any left from before would be
    // counted twice.
    while (!lines.IsEmpty()) {
        lines.First();
        lines.Delete();
    }
    const bool consolidated = field(cdsInvHdr, "INV_TYPE").AsInteger() == 1;
    // The comma expression runs postSalesLines for its effect and yields an empty narration, which
    // finishVoucher then composes from the job. Consolidated lines return their own text.
    const QString narration = consolidated ? postConsolidatedLines() : (postSalesLines(), QString());
    PostCostOfSales();
    if (gvTaxEnabled)
        PostInvoiceTax();
    // Has to come last: it works out the totals once all lines are in and then closes the header's
    // pending edit.
    finishVoucher(narration, repost);
}

// Settles the narration in rising priority: the consolidated text, the job text for a single-job
// document, and finally the document's remarks if there are any.
void TdmShipping::finishVoucher(const QString& consolidatedNarration, bool repost)
{
    const ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& h = cdsSPTranHdrTrans;
    QString narration = consolidatedNarration;
    if (field(doc, "INV_TYPE").AsInteger() != 1) {
        const QString jobNo = text(doc, "JOB_NO");
        const QString master = text(doc, "MASTER_NO");
        const QString house = text(doc, "HOUSE_NO");
        // A re-posting writes the house number of an air job with a full stop.
        const QString hawb = repost ? QStringLiteral("HAWB No. ") : QStringLiteral("HAWB No: ");
        // For job 12, master 55 and house H7, a first air posting reads "Job No: 12 MAWB No: 55
        // HAWB No: H7", and the MAWB part disappears when there is no master. Other jobs read "Job
        // No: 12 B/L No. H7".
        if (isAirJob(text(doc, "JOB_TYPE")))
            narration = QStringLiteral("Job No: ") + jobNo + QLatin1Char(' ') +
                        (master.isEmpty() ? QString() : QStringLiteral("MAWB No: ") + master + QLatin1Char(' ')) + hawb +
                        house;
        else
            narration = QStringLiteral("Job No: ") + jobNo + QStringLiteral(" B/L No. ") + house;
        field(h, "NARRATION2").SetValue(jobNo);
        field(h, "DOC_CR_REF").SetValue(jobNo);
    }
    const QString remarks = field(doc, "REMARKS").AsString();
    // Blank remarks do not count, but real ones replace the composed text entirely and keep their
    // own spacing.
    if (!remarks.trimmed().isEmpty())
        narration = remarks;
    // Cuts to the first 500 characters; a text of 520 loses its last 20.
    field(h, "NARRATION").SetValue(narration.left(NarrationWidth));
    UpdateAC_Totals();
    h.CheckBrowseMode();
}

// Builds a new voucher in the working sets from the current document. This method applies nothing
// to the database itself; storing the sets is left to the caller.
void TdmShipping::UpdateAcc_Invoice_onInsert()
{
    const ClientDataSet& doc = cdsInvHdr;
    OpenSPTrans(0);
    // Checked before the Append, so a refusal leaves no half-made header row behind.
    requireParty(text(doc, "AC_CODE"), QStringLiteral("A/c Code not found. "));
    cdsSPTranHdrTrans.Append();
    fillVoucherHeader(true);
    postDocumentLines(false);
}

// Kept apart from the posting because it must run once per document: a second call would raise the
// job's counter again. Debit and credit notes are not counted.
void TdmShipping::CountFirstPostingOnJob()
{
    const ClientDataSet& doc = cdsInvHdr;
    const int tranCode = field(doc, "TRAN_CODE").AsInteger();
    if (tranCode == Invoice || tranCode == CashMemo)
        UpdateJobDept(text(doc, "JOB_NO"));
}

// Re-posts an edited document onto its existing voucher, keeping the header row and replacing the
// lines.
void TdmShipping::UpdateAcc_Invoice_onEdit()
{
    const ClientDataSet& doc = cdsInvHdr;
    requireParty(text(doc, "AC_CODE"), QStringLiteral("A/c Code not found. "));
    const int voucherNo = field(doc, "VOUCHER_NO").AsInteger();
    OpenSPTrans(voucherNo);
    ClientDataSet& h = cdsSPTranHdrTrans;
    if (!h.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO;FIN_YR_CODE"),
                  {gvSP_TranCode, voucherNo, dmAccounts().AC_ActiveFinYrCode()})) {
        // With no voucher in the active financial year, the document is posted as new, under the
        // numbers it already carries.
        UpdateAcc_Invoice_onInsert();
        return;
    }
    h.Edit();
    fillVoucherHeader(false);
    postDocumentLines(true);
}

// Refusals ahead of the try block are thrown to the caller; a failure while saving is shown to the
// user and returned as false.
bool TdmShipping::UpdateAcc_Invoice_onCancel()
{
    ClientDataSet& doc = cdsInvHdr;
    ClientDataSet& h = cdsSPTranHdrTrans;
    requireParty(text(doc, "AC_CODE"), QStringLiteral("A/c Code not found."));
    // Searches the voucher set as it stands, since nothing here opens it: the document's voucher
    // must already be loaded.
    if (!h.Locate(QStringLiteral("TRAN_CODE;VOUCHER_NO"), {gvSP_TranCode, field(doc, "VOUCHER_NO").AsInteger()}))
        throw EZnException(QStringLiteral("Entry not found in accounts."));
    // Editing the document runs its guards: a closed period, a back-dated cash memo, a cancelled
    // or an allocated document refuse the cancel.
    MarkDocumentAndVoucherCancelled(doc, h);
    try {
        // Declared inside the try block, so it has ended before the catch block opens its message
        // and no transaction waits for the user.
        platform::db::Transaction transaction(AccountsConnection());
        const QDateTime date = field(doc, "VOUCHER_DATE").AsDateTime();
        LogTransaction(field(doc, "TRAN_CODE").AsInteger(), field(doc, "INV_KEY").AsInteger(),
                       field(doc, "VOUCHER_NO").AsInteger(), QStringLiteral("Cancel"), date, date, text(doc, "AC_CODE"),
                       QString(), field(doc, "AMOUNT").AsFloat(), 0, 0, 0, QString());
        platform::db::UpdateBatch batch;
        // Voucher header and document are stored together. With an error allowance of 0, one
        // refused row raises an exception and abandons both.
        for (ClientDataSet* set : {&h, &doc})
            if (batch.Apply(*set, 0) > 0)
                throw EZnException(set->LastApplyErrors().empty() ? QStringLiteral("a row was refused")
                                                                   : set->LastApplyErrors().front().Message());
        // The database commits first: if that throws, the batch is not confirmed and the catch
        // block can still undo the changes in both sets.
        transaction.commit();
        batch.Commit();
    } catch (const std::exception& error) {
        // Nothing was stored: the document and its voucher stay as they were.
        h.CancelUpdates();
        doc.CancelUpdates();
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromStdString(error.what())), ui::MsgType::Error,
                       ui::MsgButton::Ok);
        return false;
    }
    doc.Refresh();
    return true;
}
