#include "shipping/invoicing/InvoiceSave.h"

#include "accounts/core/VoucherSave.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TransactionLog.h"
#include "platform/db/DataSetEvents.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/money/Money.h"
#include "shipping/core/S_DataModule.h"

using namespace platform::db;

namespace {

Field& hdr(TdmShipping& s, const char* name)
{
    return s.cdsInvHdr.FieldByName(QLatin1String(name));
}

bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

const QString CounterCondition = QStringLiteral(" WHERE TRAN_CODE = :TRAN_CODE AND FIN_YR_CODE = :FIN_YR_CODE");

// The drawn number into a header that was posted with the previewed one; its rules ran then.
void setVoucherNo(ClientDataSet& header, const QVariant& number)
{
    if (editing(header)) {
        header.FieldByName(QStringLiteral("VOUCHER_NO")).SetValue(number);
        return;
    }
    DetachHandler<DataSetEvent> noEditRules(header.BeforeEdit);
    DetachHandler<DataSetEvent> noPostRules(header.BeforePost);
    header.Edit();
    header.FieldByName(QStringLiteral("VOUCHER_NO")).SetValue(number);
    header.Post();
}

// One try of the save in one transaction on the accounts connection, the document and its
// voucher already posted in the sets: a new document's number drawn as the first write (see
// InvoiceSave.h), the job's count, the log line, the four sets in their order, the commit.
// Throws with the reason when anything refuses; the rollback leaves every change pending in the
// sets.
int writeDocument(TdmShipping& s, const InvoiceEditStart& start, bool isNew)
{
    Transaction transaction(AccountsConnection());
    ClientDataSet& doc = s.cdsInvHdr;
    const int code = hdr(s, "TRAN_CODE").AsInteger();
    const int year = hdr(s, "FIN_YR_CODE").AsInteger();
    if (isNew) {
        // A number that cannot be drawn stops the save: no document may go out under a guess.
        const int number = DrawNextNo(AccountsConnection(), QStringLiteral("TRANNO"), QStringLiteral("VR_NO"),
                                      CounterCondition, code, QString(), year,
                                      {{QStringLiteral("TRAN_CODE"), code}, {QStringLiteral("FIN_YR_CODE"), year}});
        setVoucherNo(doc, number);
        setVoucherNo(s.cdsSPTranHdrTrans, number);
        s.CountFirstPostingOnJob();
    }
    const bool logged =
        LogTransaction(code, hdr(s, "INV_KEY").AsInteger(), hdr(s, "VOUCHER_NO").AsInteger(),
                       isNew ? QStringLiteral("Insert") : QStringLiteral("Edit"), hdr(s, "VOUCHER_DATE").AsDateTime(),
                       isNew ? QDateTime() : start.voucherDate, hdr(s, "AC_CODE").AsString(),
                       isNew ? QString() : start.acCode, hdr(s, "AMOUNT").AsFloat(), isNew ? 0 : start.itemTotal,
                       hdr(s, "TOTAL_AMOUNT").AsFloat(), isNew ? 0 : start.netAmount, QStringLiteral("INV"));
    if (!logged)
        throw InitError(QStringLiteral("Transaction log updation failed."));
    UpdateBatch batch;
    for (ClientDataSet* set : {&s.cdsSPTranHdrTrans, &s.cdsSPTranDetTrans, &doc, &s.cdsInvDet})
        if (batch.Apply(*set, 0) > 0)
            throw EZnException(set->LastApplyErrors().empty() ? QStringLiteral("a row was refused")
                                                              : set->LastApplyErrors().front().Message());
    const int number = hdr(s, "VOUCHER_NO").AsInteger();
    transaction.commit();
    batch.Commit();
    return number;
}

} // namespace

void CheckInvoiceEntry(TdmShipping& s)
{
    const auto empty = [&s](const char* name) {
        const Field& f = hdr(s, name);
        return f.IsNull() || f.AsString().trimmed().isEmpty() || (f.DataType() == FieldType::Integer && f.AsInteger() == 0);
    };
    if (empty("AC_CODE"))
        throw InitError(QStringLiteral("Party Code cannot be empty."));
    if (empty("SALESAC_CODE"))
        throw InitError(QStringLiteral("Sales A/c Code cannot be empty."));
    if (hdr(s, "VOUCHER_DATE").IsNull())
        throw InitError(QStringLiteral("Date cannot be empty."));
    if (empty("CURR_CODE"))
        throw InitError(QStringLiteral("Currency cannot be empty."));
    if (!(hdr(s, "EXCH_RATE").AsFloat() > 0))
        throw InitError(QStringLiteral("Invalid currency exchange rate."));
    if (hdr(s, "JOB_KEY").IsNull() || hdr(s, "JOB_KEY").AsInteger() == 0)
        throw InitError(QStringLiteral("Job no Cannot be empty"));
    if (hdr(s, "HOUSE_KEY").IsNull() || hdr(s, "HOUSE_KEY").AsInteger() == 0)
        throw InitError(QStringLiteral("House# not selected!"));
}

void SumInvoiceAmounts(TdmShipping& s)
{
    if (editing(s.cdsInvDet))
        s.cdsInvDet.Post();
    // The header refuses a negative total as it is assigned, so the lines are summed first: a
    // discount above the amount is named as such.
    ClientDataSet& lines = s.cdsInvDet;
    Money total = -Money::fromDouble(hdr(s, "DISCOUNT").AsFloat());
    for (int row = 0; row < lines.ViewCount(); ++row) {
        if (lines.ValueAt(row, lines.FieldByName(QStringLiteral("TAX_CODE"))).toString().trimmed() != QLatin1String("CV"))
            total += Money::fromDouble(lines.ValueAt(row, lines.FieldByName(QStringLiteral("TOTAL"))).toDouble());
        if (gvTaxEnabled)
            total += Money::fromDouble(lines.ValueAt(row, lines.FieldByName(QStringLiteral("taxamount"))).toDouble());
    }
    if (total < Money())
        throw InitError(QStringLiteral("Total should be greater than zero.Remove Discount"));
    s.cdsInvDet.DisableControls();
    try {
        s.UpdateTotal();
    } catch (...) {
        s.cdsInvDet.EnableControls();
        throw;
    }
    s.cdsInvDet.EnableControls();
    if (hdr(s, "TOTAL_AMOUNT").AsFloat() < 0)
        throw InitError(QStringLiteral("Total should be greater than zero.Remove Discount"));
}

InvoiceSaveResult SaveInvoice(TdmShipping& s, int tranCode, const InvoiceEditStart& start)
{
    gvSP_TranCode = tranCode;
    CheckInvoiceEntry(s);
    dmAccounts().ValidateCustomer(hdr(s, "AC_CODE").AsString(), hdr(s, "TOTAL_AMOUNT").AsFloat(), s.PrevInvTot,
                                  hdr(s, "EXCH_RATE").AsFloat());
    SumInvoiceAmounts(s);
    // Another part of the program holding a transaction on the connection: nothing is written
    // into it, and the entry stays as it is.
    if (Transaction::openOn(AccountsConnection()))
        throw InitError(QStringLiteral("The document cannot be saved now: another save is still in progress. "
                                       "Please try again."));
    const bool isNew = s.cdsInvHdr.RecordStatus() == UpdateStatus::Inserted;
    const QVariant previewedNo = hdr(s, "VOUCHER_NO").Value();
    InvoiceSaveResult result;
    try {
        // The voucher is built and both headers are posted (their rules run) before the
        // transaction begins, so that it holds the counter only while the rows are written.
        if (isNew)
            s.UpdateAcc_Invoice_onInsert();
        else
            s.UpdateAcc_Invoice_onEdit();
        s.cdsSPTranHdrTrans.CheckBrowseMode();
        s.cdsInvHdr.CheckBrowseMode();
    } catch (const std::exception& error) {
        result.error = QString::fromStdString(error.what());
        return result;
    }
    for (int attempt = 1; attempt <= InvoiceSaveAttempts; ++attempt) {
        try {
            result.voucherNo = writeDocument(s, start, isNew);
            result.saved = true;
            return result;
        } catch (const std::exception& error) {
            const QString reason = QString::fromStdString(error.what());
            // Another workstation's save held the counter or a row: this save is tried afresh.
            if (!voucher_save::IsConcurrentSave(reason)) {
                result.error = reason;
                break;
            }
            if (attempt == InvoiceSaveAttempts)
                result.error = voucher_save::OtherUserSaving;
        }
    }
    // The number drawn in a failed try went back with its transaction.
    if (isNew)
        setVoucherNo(s.cdsInvHdr, previewedNo);
    return result;
}
