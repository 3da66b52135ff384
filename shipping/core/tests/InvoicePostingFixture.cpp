/*
 * Takes a document through the application's own posting and reads the result back from the
 * database. newDoc and addItem fill the invoice sets, save posts and stores them with the voucher,
 * and openDoc followed by edit prepares a second save. The reading methods and recalc find the
 * voucher by the code, number and year in the current invoice header, so they need a document that
 * save has already numbered.
 */
#include "InvoicePostingFixture.h"

#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace platform::db;

void InvoicePostingFixture::SetUp()
{
    InvoiceFixture::SetUp();
    exec("UPDATE S_SETUP SET EDIT_BACKDATED_CM = 'Y'");
    // The database reads the tax switch from the base currency, the session from gvTaxEnabled.
    exec("UPDATE CURRENCY SET TAX_ENABLED = 'N' WHERE CURRENCY_CODE = 'AED'");
    exec("UPDATE S_CHARGE SET SALES_ACCODE = ?, COS_ACCODE = ? WHERE CHARGEKEY = 5", {ChargeSales, ChargeCost});
    exec("UPDATE S_CHARGE SET COS_ACCODE = NULL WHERE CHARGEKEY = 3");
    exec("UPDATE CURRENCY SET CONV_FACTOR = 3.6725 WHERE CURRENCY_CODE = 'USD'");
    exec("INSERT INTO JOB_DEPT (DEPTCODE, JOB_NO, STATUS) VALUES ('SI', 'SI/000001', 'O')");
    // The base set-up and the statements above changed the setup tables, so the session's copy is
    // loaded last.
    shipping->LoadShippingSetup();
}

// The job number is built from the job type, so "AE" gives "AE/000001". The rate is assigned after
// the currency, so the value given is the one that stands.
void InvoicePostingFixture::newDoc(int tranCode, const QString& jobType, const QString& currency, double rate)
{
    newDocument(tranCode);
    hdr("AC_CODE").SetValue(Customer);
    hdr("JOB_TYPE").SetValue(jobType);
    hdr("JOB_NO").SetValue(jobType + QStringLiteral("/000001"));
    hdr("HOUSE_NO").SetValue(QStringLiteral("HBL-1"));
    hdr("SALESAC_CODE").SetValue(Sales);
    hdr("CURR_CODE").SetValue(currency);
    hdr("EXCH_RATE").SetValue(rate);
}

void InvoicePostingFixture::save()
{
    TdmShipping& s = *shipping;
    ClientDataSet& doc = s.cdsInvHdr;
    s.UpdateTotal();
    // Whether this is a first posting is decided by the stored rows, not by the state of the set,
    // so a second save of the same document takes the edit branch.
    const bool isNew = !value("SELECT COUNT(*) FROM S_INVHDR WHERE INV_KEY = ?", {hdr("INV_KEY").Value()}).toInt();
    Transaction transaction(AccountsConnection());
    if (isNew) {
        // The number goes into the header before the posting runs, so that the voucher can be
        // built with it.
        const int number = drawVoucherNo();
        hdr("VOUCHER_NO").SetValue(number);
        s.UpdateAcc_Invoice_onInsert();
        s.CountFirstPostingOnJob();
        // The caller writes the number it drew back into the counter.
        execute(AccountsConnection(), QStringLiteral("UPDATE TRANNO SET VR_NO = ? WHERE TRAN_CODE = ? AND FIN_YR_CODE = ?"),
                {number, hdr("TRAN_CODE").Value(), hdr("FIN_YR_CODE").Value()});
    } else {
        s.UpdateAcc_Invoice_onEdit();
    }
    // Ends any pending edit of the document header, so that its last values are among the changes
    // applied below.
    doc.CheckBrowseMode();
    UpdateBatch batch;
    // An error in any set throws before the transaction or the batch is committed.
    for (ClientDataSet* set : {&s.cdsSPTranHdrTrans, &s.cdsSPTranDetTrans, &doc, &s.cdsInvDet})
        if (batch.Apply(*set, 0) > 0)
            throw std::runtime_error(set->LastApplyErrors().front().Message().toStdString());
    transaction.commit();
    batch.Commit();
}

// The three key values are copied out before Close, because the record they come from is gone
// afterwards.
void InvoicePostingFixture::openDoc()
{
    ClientDataSet& h = shipping->cdsInvHdr;
    const QVariant code = hdr("TRAN_CODE").Value(), number = hdr("VOUCHER_NO").Value(), year = hdr("FIN_YR_CODE").Value();
    h.Close();
    h.SetParam(QStringLiteral("TRAN_CODE"), code);
    h.SetParam(QStringLiteral("VOUCHER_NO"), number);
    h.SetParam(QStringLiteral("FIN_YR_CODE"), year);
    h.Open();
    shipping->cdsInvDet.Open();
}

void InvoicePostingFixture::edit()
{
    shipping->cdsInvHdr.Edit();
}

namespace {

// Nulls and texts go through the same conversion to trimmed text, so a null text, an empty one and
// one of blanks compare equal, and padding does not count. Other values keep their type.
QVariantMap readRow(const QSqlQuery& q)
{
    QVariantMap row;
    for (int i = 0; i < q.record().count(); ++i) {
        QVariant v = q.value(i);
        if (v.isNull() || v.typeId() == QMetaType::QString)
            v = v.toString().trimmed();
        row[q.record().fieldName(i)] = v;
    }
    return row;
}

} // namespace

// Returns an empty map when no voucher is stored under the key, which lets a test tell a missing
// voucher from a wrong one.
QVariantMap InvoicePostingFixture::voucherHeader() const
{
    QSqlQuery q = execute(db(), "SELECT TRAN_NO, DR_CR, FC_AMOUNT, AMOUNT, DISC_FC_AMOUNT, DISC_AMOUNT, DISC_PERC, CONV_RATE, "
                                "TAX_INCLUSIVE, TAX_AMOUNT, AC_CODE, NARRATION, NARRATION2, DOC_CR_REF, REF_DOC_NO, DEPTCODE, "
                                "TRAN_STATUS, MODULECODE, USER_ID FROM TRANHEAD WHERE TRAN_CODE = ? AND VOUCHER_NO = ? AND "
                                "FIN_YR_CODE = ?",
                          {hdr("TRAN_CODE").Value(), hdr("VOUCHER_NO").Value(), hdr("FIN_YR_CODE").Value()});
    return q.next() ? readRow(q) : QVariantMap();
}

// The voucher number is on TRANHEAD only as far as this query goes, so lines are reached through
// its TRAN_NO. The serial order makes two results comparable position by position, and a null line
// type reads as 0.
std::vector<QVariantMap> InvoicePostingFixture::voucherLines() const
{
    std::vector<QVariantMap> lines;
    QSqlQuery q = execute(db(), "SELECT D.SERIAL_NO, D.AC_CODE, D.DR_CR, D.FC_AMOUNT, D.AMOUNT, COALESCE(D.TRAN_TYPE_ID, 0) "
                                "AS TRAN_TYPE_ID, D.TAX_CODE, D.JOB_NO, D.DEPTCODE, D.NARRATION, D.RECONCILED, D.CHEQUE_NO, "
                                "D.BANK FROM TRANDET D JOIN TRANHEAD H ON H.TRAN_CODE = D.TRAN_CODE AND H.TRAN_NO = D.TRAN_NO "
                                "WHERE H.TRAN_CODE = ? AND H.VOUCHER_NO = ? AND H.FIN_YR_CODE = ? ORDER BY D.SERIAL_NO",
                          {hdr("TRAN_CODE").Value(), hdr("VOUCHER_NO").Value(), hdr("FIN_YR_CODE").Value()});
    while (q.next())
        lines.push_back(readRow(q));
    return lines;
}

// Each row is rounded to 2 decimals before the sum. Without ledger rows the sum is null and reads
// as 0, so a zero result means balance only once the voucher is known to exist.
double InvoicePostingFixture::ledgerSum() const
{
    return value("SELECT SUM(ROUND(L.NET_AMOUNT, 2)) FROM VI_LEDGER L JOIN TRANHEAD H ON H.TRAN_CODE = L.TRAN_CODE AND "
                 "H.TRAN_NO = L.TRAN_NO WHERE H.TRAN_CODE = ? AND H.VOUCHER_NO = ? AND H.FIN_YR_CODE = ?",
                 {hdr("TRAN_CODE").Value(), hdr("VOUCHER_NO").Value(), hdr("FIN_YR_CODE").Value()})
        .toDouble();
}

// Covers the Customer account in the current document's year, over all its balance rows, and gives
// 0 when there are none. It therefore includes earlier documents; compare two readings to get the
// effect of one.
double InvoicePostingFixture::partyBalance() const
{
    return value("SELECT COALESCE(SUM(CUR_AMOUNT), 0) FROM ACBALANCE WHERE AC_CODE = ? AND FIN_YR_CODE = ?",
                 {Customer, hdr("FIN_YR_CODE").Value()})
        .toDouble();
}

// Works on the stored rows, not on the sets, so save must come first and the outcome is seen
// through the reading methods.
void InvoicePostingFixture::recalc() const
{
    exec("EXECUTE PROCEDURE PROC_SP_INV_RECALC(?, ?, ?)",
         {hdr("FIN_YR_CODE").Value(), hdr("TRAN_CODE").Value(), hdr("VOUCHER_NO").Value()});
}
