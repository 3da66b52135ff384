/*
 * Shows the transaction log for a range of dates in a read-only grid. The constructor sets up the
 * dataset, its SQL and the grid, then loads the log at once. Each later load goes through the same
 * click method, which binds the two date boxes to the query and opens it again. Printing works on
 * the grid as it stands. Since the grid reads from a dataset that is a member of the form, the
 * destructor has to part the two first.
 */
#include "company/TransLog.h"

#include "app/base/PrintPreviewForm.h"
#include "app/shared/DisplayFormats.h"
#include "platform/ui/DataGrid.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace company {

namespace {

// The log with its voucher type, package and account names, each by outer join, so that a row
// of a deleted account or an unknown type still shows; system events are named by their code.
const char* const transLogSelect =
    "SELECT L.SLKEY, L.TRAN_DATE, CAST(L.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, C.TRAN_ABBREV, L.VOUCHER_NO, L.USERID, "
    "L.TRAN_TYPE, "
    "CAST(CASE L.TRAN_CODE WHEN -1 THEN 'Login-Logout' WHEN -2 THEN 'Account Balance Updation' "
    "WHEN -3 THEN 'Inventory Balance Updation' WHEN -4 THEN 'System Query Update' WHEN -5 THEN 'Database Restore' "
    "WHEN -6 THEN 'Report Modification' WHEN -7 THEN 'Product Master' WHEN -8 THEN 'User Manager' "
    "WHEN -9 THEN 'Job Card' WHEN -10 THEN 'Bank Reconciliation' ELSE C.TRAN_NAME_AC END AS VARCHAR(30)) AS TRAN_DESC, "
    "CAST(L.PREV_VOUCHER_DATE AS DATE) AS PREV_VOUCHER_DATE, L.HAC_CODE, A.AC_NAME, L.NET_AMOUNT, "
    "P.AC_NAME AS PREV_AC_NAME, L.PREV_NET_AMOUNT, L.REMARKS, Q.MODULENAME, L.TRAN_CODE, L.TRAN_NO, L.PKGCODE "
    "FROM TRANSLOG L "
    "LEFT JOIN TRANCTRL C ON C.TRAN_CODE = L.TRAN_CODE "
    "LEFT JOIN QUORIX Q ON Q.PROGCODE = L.PKGCODE "
    "LEFT JOIN ACMASTER A ON A.AC_CODE = L.HAC_CODE "
    "LEFT JOIN ACMASTER P ON P.AC_CODE = L.PREV_HAC_CODE "
    "WHERE CAST(L.TRAN_DATE AS DATE) BETWEEN :FROMDATE AND :TODATE "
    "ORDER BY L.SLKEY DESC";

// The names must match the columns of transLogSelect, aliases such as TRAN_DESC and PREV_AC_NAME
// included. SLKEY, MODULENAME, TRAN_CODE, TRAN_NO and PKGCODE are selected but get no column here.
std::vector<ui::GridColumn> logColumns(const QString& amountFormat)
{
    const auto column = [](const char* field, const char* caption) {
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption)};
    };
    ui::GridColumn logDate = column("TRAN_DATE", "Log Date");
    // The log date column carries the count of rows, shown as a whole number.
    logDate.summary = ui::SummaryKind::Count;
    logDate.summaryFormat = QStringLiteral("0");
    ui::GridColumn amount = column("NET_AMOUNT", "Amount");
    ui::GridColumn prevAmount = column("PREV_NET_AMOUNT", "Prev Amount");
    amount.displayFormat = prevAmount.displayFormat = amountFormat;
    return {logDate,
            column("VOUCHER_DATE", "Vch Date"),
            column("TRAN_ABBREV", "Vch Type"),
            column("VOUCHER_NO", "Vch. No"),
            column("USERID", "User Id"),
            column("TRAN_TYPE", "Type"),
            column("TRAN_DESC", "Transaction Description"),
            column("PREV_VOUCHER_DATE", "Prev. Date"),
            column("HAC_CODE", "Ac Code"),
            column("AC_NAME", "Ac Name"),
            amount,
            column("PREV_AC_NAME", "Prev Ac Name"),
            prevAmount,
            column("REMARKS", "Remarks")};
}

} // namespace

std::pair<QDate, QDate> transLogRange(const QDate& today, const QDate& workingStart, const QDate& workingEnd)
{
    // Once the working range is over, the current month may hold nothing of it, so the whole range
    // is taken. On its last day itself the month is still used.
    if (today > workingEnd)
        return {workingStart, workingEnd};
    const QDate first(today.year(), today.month(), 1);
    // Going one month on and one day back finds the last day for any month length: from 1 February
    // 2024 to 1 March, then to 29 February. The month is not cut to the working range.
    return {first, first.addMonths(1).addDays(-1)};
}

// The order matters: the date boxes, the dataset's command and the grid must all be in place
// before the load at the end.
TTransLogForm::TTransLogForm(const QSqlDatabase& db, std::pair<QDate, QDate> range, int baseDecimals, QWidget* parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Transaction Log"));
    dtpFrom = new QDateEdit(range.first, this);
    dtpTo = new QDateEdit(range.second, this);
    for (QDateEdit* date : {dtpFrom, dtpTo})
        date->setCalendarPopup(true);
    btnGenerate = new QPushButton(QStringLiteral("Generate"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnGenerate, &QPushButton::clicked, this, &TTransLogForm::btnGenerateClick);
    connect(btnPrint, &QPushButton::clicked, this, &TTransLogForm::btnPrintClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    cdsTransLog.SetConnection(db);
    // The SQL is set once; only the two date parameters change from one load to the next.
    cdsTransLog.SetCommandText(QLatin1String(transLogSelect));
    grdLog = new ui::DataGrid(this);
    grdLog->setDataSet(&cdsTransLog);
    // Both amount columns share the format made from the base currency's decimals.
    grdLog->setColumns(logColumns(GetPlainFormat(baseDecimals)));
    grdLog->setEditingAllowed(false);
    grdLog->setFindPanelVisible(true);
    grdLog->setGroupBoxVisible(true);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Voucher Date:   From"), this));
    bar->addWidget(dtpFrom);
    bar->addWidget(new QLabel(QStringLiteral("To"), this));
    bar->addWidget(dtpTo);
    bar->addWidget(btnGenerate);
    bar->addStretch();
    bar->addWidget(btnPrint);
    bar->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(grdLog);

    // Fills the grid for the range given, so the form opens with its rows already shown.
    btnGenerateClick();
}

// Members are destroyed before the QWidget base deletes its children, so the grid outlives
// cdsTransLog. Without detaching it here it would be left pointing to a dataset that no longer
// exists.
TTransLogForm::~TTransLogForm()
{
    // The grid lets go of the rows before they go.
    grdLog->setDataSet(nullptr);
    cdsTransLog.Close();
}

void TTransLogForm::btnGenerateClick()
{
    // Closed first, so that Open runs the query again with the new dates instead of keeping the
    // rows of the last range.
    cdsTransLog.Close();
    cdsTransLog.SetParam(QStringLiteral("FROMDATE"), dtpFrom->date());
    // The query casts TRAN_DATE to a date before comparing, so an entry made at 23:59 on the last
    // day is included. A first date after the last one finds no rows.
    cdsTransLog.SetParam(QStringLiteral("TODATE"), dtpTo->date());
    cdsTransLog.Open();
    // The query orders by SLKEY; the grid is then sorted by log date, newest first, after every
    // load.
    grdLog->sortByField(QStringLiteral("TRAN_DATE"), Qt::DescendingOrder);
}

void TTransLogForm::btnPrintClick()
{
    // Hands over the grid itself, so the log is not read again and changed date boxes have no
    // effect until the next Generate.
    PreviewGrid(*grdLog, QStringLiteral("Transaction Log Preview"), QStringLiteral("Transaction Log"), false, true);
}

} // namespace company
