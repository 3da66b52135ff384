#pragma once
// Air waybill invoices: a party billed for master air waybill numbers of the stock, one header
// (S_AWBINVHDR) with its lines (S_AWBINVDET), each posted as a sales voucher (transaction code 1,
// the invoices' number series) with one credit line to the sales account, built in the shipping
// voucher working set. The sets, their rules, the save, the undo and the cancel; no window.
#include "platform/db/ClientDataSet.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class TdmAWBInvoices
{
public:
    TdmAWBInvoices();

    // One invoice by AWB_INV_KEY and FIN_YR_CODE, and its lines.
    platform::db::ClientDataSet cdsAWBInvHdr, cdsAWBInvDet;
    int AWSLNO = 0;  // AWB_INVDET_KEY of the next line

    static constexpr int FormNo = 21400085;
    static constexpr int InvoiceCode = 1;

    // Opens the invoice of that key in the active year (none for 0).
    void OpenAWBInvoice(int key);
    enum class Step { First, Prior, Next, Last };
    // The key of that step over the invoices of every year; 0 when there are none.
    int AWBInvKey(Step step);

    // New needs the add right ("New access denied."), Edit the edit right ("Edit access denied.").
    void New();
    void Edit();
    // Drops the pending changes. The stock is untouched: only a save issues or frees numbers.
    void Undo();
    // Checks, then in one transaction: the invoice number, the voucher, the transaction-log row,
    // the stock numbers of the lines issued and those the stored invoice named and its lines no
    // longer do freed, the voucher and the invoice written; reopens the saved invoice. A failure
    // rolls everything back (the stock included), keeps the entry and raises.
    void Save();
    // Cancels the invoice and its voucher (delete right, open period, no allocation against it);
    // raises when refused, with nothing written.
    void Cancel();

    // The display and edit formats of the amounts by the decimals of the currency.
    void ApplyAWBAmountFormats(const QString& currency);

    // The air export jobs an invoice may name: with SHOW_CLOSEDJOB of the setup 0, only jobs not
    // closed and of the active year or before. The statement with its bound values.
    struct Search
    {
        QString sql;
        QVariantMap params;
    };
    static Search JobSearch();

    void UpdateAWB_Invoice_onInsert();
    void UpdateAWB_Invoice_onEdit();

private:
    void appendVoucherLine();
    void sumLines();
    // The stock marks of a save, in its transaction.
    void updateStock(const QSqlDatabase& db, int key, bool stored);
};
