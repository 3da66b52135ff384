#pragma once
// The rows of the invoice collection: each customer invoice (and debit opening) up to a date,
// per salesman, with what the credit notes took off it and the receipts allocated to it spread
// into five buckets by the days from the invoice to the receipt.
#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <array>

namespace platform::db {
class ClientDataSet;
}

struct InvoiceCollectionCriteria {
    QDate from;                      // receipts count only for invoices dated from here ..
    QDate to;                        // .. to here; invoices up to here are listed
    QString salesmanCode;            // empty: every salesman
    bool hideNoReceipts = true;      // leave out invoices nothing was collected on
    std::array<int, 4> limits{30, 60, 90, 120};  // upper day limits of the first four buckets
    int decimals = 2;                // the base currency's
};

// Opens the set with one statement on VOUCHER_DATE, VOUCHER_NO, AC_CODE, AC_NAME, SALESMAN_CODE,
// SALESMAN_NAME, INVAMOUNT (the invoice's ledger amount less its credit notes), RETAMOUNT, RV30,
// RV60, RV90, RV120, RVABOVE, ordered by salesman, date and number; the calculated RVTotal (the
// five buckets) and balamount (INVAMOUNT less RVTotal) are added on the first opening.
void OpenInvoiceCollection(platform::db::ClientDataSet& cdsInvColl, const QSqlDatabase& db,
                           const InvoiceCollectionCriteria& criteria);
