/*
 * Shows the active invoices of one job with what has been received and what is still open, in a
 * modal dialog. ShowInvoiceList creates the dialog, loads it through OpenFor and runs it; the
 * constructor prepares the query and grid but fetches nothing. The amounts, receipts and balances
 * are worked out in the SQL, so the grid only displays them.
 */
#include "shipping/reports/S_ShowInvoiceList.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A cash memo is paid when it is written; any other invoice by the allocations against it. The
// base amount is rounded to the base currency as the ledger keeps it.
const char* const InvoicesSql =
    "SELECT X.*, X.AMOUNT - X.RECEIVED AS BALANCE FROM ("
    "SELECT C.TRAN_ABBREV, H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, M.AC_NAME, H.CURR_CODE, "
    "H.EXCH_RATE, H.TOTAL_AMOUNT, ROUND(COALESCE(H.EXCH_RATE, 0) * COALESCE(H.TOTAL_AMOUNT, 0), D.DECIMALS) AS AMOUNT, "
    "CASE WHEN H.TRAN_CODE = 21 THEN ROUND(COALESCE(H.EXCH_RATE, 0) * COALESCE(H.TOTAL_AMOUNT, 0), D.DECIMALS) "
    "ELSE COALESCE((SELECT SUM(B.APPL_AMOUNT) FROM BILLALLO B WHERE B.ALLOC_TRAN_CODE = H.TRAN_CODE "
    "AND B.ALLOC_TRAN_NO = H.TRAN_NO), 0) END AS RECEIVED "
    "FROM (SELECT BASE_DECIMALS() AS DECIMALS FROM RDB$DATABASE) D CROSS JOIN S_INVHDR H "
    "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = H.TRAN_CODE "
    "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
    "WHERE H.JOB_NO = :JOB_NO AND H.TRAN_STATUS = 'A') X ORDER BY X.VOUCHER_DATE, X.VOUCHER_NO";

// Shortens the column list below. Without a format the column's display format stays empty.
ui::GridColumn col(const char* field, const char* caption, const QString& format = {})
{
    return {.field = QLatin1String(field), .caption = QLatin1String(caption), .displayFormat = format};
}

} // namespace

TS_ShowInvoiceListForm::TS_ShowInvoiceListForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Invoices"));
    qryInvoices.SetConnection(AccountsConnection());
    qryInvoices.SetReadOnly(true);
    // For example, 100.00 at a rate of 3.6725 with two decimals gives an amount of 367.25;
    // allocations of 200.00 leave a balance of 167.25. A cash memo, code 21, counts as received in
    // full, so its balance is 0. An invoice without allocations has 0 received, not null.
    qryInvoices.SetCommandText(QLatin1String(InvoicesSql));
    grid = new ui::DataGrid(this);
    grid->setEditingAllowed(false);
    grid->setDataSet(&qryInvoices);
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    const QString money = GetPlainFormat(decimals);
    grid->setColumns({col("TRAN_ABBREV", "Type"), col("VOUCHER_NO", "No"), col("VOUCHER_DATE", "Date"),
                      col("AC_NAME", "Customer"), col("CURR_CODE", "Currency"), col("EXCH_RATE", "Exch. Rate"),
                      col("TOTAL_AMOUNT", "FC Amount", money), col("AMOUNT", "Amount", money),
                      col("RECEIVED", "Received", money), col("BALANCE", "Balance", money)});
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    // Closes the query before the dialog ends, so the rows are not held any longer than they are
    // shown.
    connect(btnClose, &QPushButton::clicked, this, [this] {
        qryInvoices.Close();
        accept();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(900, 400);
}

// Closes any earlier result first, so the same dialog can be loaded for another job. A job without
// active invoices gives an empty grid.
void TS_ShowInvoiceListForm::OpenFor(const QString& jobNo)
{
    qryInvoices.Close();
    qryInvoices.SetParam(QStringLiteral("JOB_NO"), jobNo);
    qryInvoices.Open();
}

// The dialog lives on the stack and is gone when this returns. The rows are loaded before it is
// shown, so if the query throws, no dialog appears.
void ShowInvoiceList(const QString& jobNo)
{
    TS_ShowInvoiceListForm dialog;
    dialog.OpenFor(jobNo);
    ui::ExecModal(dialog);
}
