/*
 * Lists the invoice statements of the active financial year beside the invoices of the selected
 * one, and starts the creating, showing, printing and deleting of them. The two read-only sets
 * form a master and detail pair: the current statement's ID drives the query for its invoices. The
 * buttons work on the current rows of these sets and leave the work to the wizard, the statement
 * grid, the print dialog and DeleteStatement. After a statement is created or deleted, reopen
 * reads both sets again, as the lists do not change by themselves.
 */
#include "shipping/invoicing/S_InvoiceStatement.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/invoicing/InvoiceStatements.h"
#include "shipping/invoicing/S_InvoiceStatementExport.h"
#include "shipping/invoicing/S_InvoiceStatementWiz.h"
#include "shipping/invoicing/S_VchPrnDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// Puts a bold heading over a grid. The layout makes the new box the grid's parent, and the stretch
// of 1 gives the grid the height the heading does not need.
QWidget* titled(const QString& title, ui::DataGrid* grid, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* heading = new QLabel(title, box);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    layout->addWidget(heading);
    layout->addWidget(grid, 1);
    return box;
}

} // namespace

TS_InvoiceStatementForm::TS_InvoiceStatementForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Invoice Statement"));
    fdqStmHdr.SetConnection(SecondConnection());
    // The left join keeps a statement in the list when its account is missing from ACMASTER; only
    // the customer name is then empty. Sorting by ID first puts the highest ID at the end, which
    // FormShow relies on.
    fdqStmHdr.SetCommandText(QStringLiteral(
        "SELECT H.ID, H.FROM_DATE, H.TO_DATE, H.AC_CODE, A.AC_NAME FROM S_STMHDR H LEFT JOIN ACMASTER A ON A.AC_CODE = H.AC_CODE "
        "WHERE H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.ID, H.FROM_DATE, H.AC_CODE"));
    fdqStmHdr.SetReadOnly(true);
    fdqStmDet.SetConnection(SecondConnection());
    fdqStmDet.SetCommandText(QStringLiteral("SELECT * FROM S_STMDET WHERE ID = :ID ORDER BY JOB_NO"));
    // The :ID parameter of the detail query is filled from the ID of the current statement, so
    // both names must stay the same.
    fdqStmDet.SetMasterSource(&fdqStmHdr, QStringLiteral("ID"));
    fdqStmDet.SetReadOnly(true);

    grdStatements = new ui::DataGrid(this);
    grdStatements->setDataSet(&fdqStmHdr);
    grdStatements->setColumns({{.field = QStringLiteral("FROM_DATE"), .caption = QStringLiteral("From")},
                               {.field = QStringLiteral("TO_DATE"), .caption = QStringLiteral("To")},
                               {.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")},
                               {.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("Customer")}});
    grdInvoices = new ui::DataGrid(this);
    grdInvoices->setDataSet(&fdqStmDet);
    // The count under the invoice number shows how many invoices the statement holds.
    grdInvoices->setColumns({{.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Inv#"), .summary = ui::SummaryKind::Count},
                             {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Date")},
                             {.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job No.")},
                             {.field = QStringLiteral("JOB_TYPE"), .caption = QStringLiteral("Type")},
                             {.field = QStringLiteral("HAW_NO"), .caption = QStringLiteral("HAW No.")}});
    for (ui::DataGrid* grid : {grdStatements, grdInvoices})
        grid->setEditingAllowed(false);

    pmStatements = new QMenu(this);
    QAction* remove = pmStatements->addAction(QStringLiteral("Delete"));
    // DeleteClick throws when the user lacks the right, and Qt does not support exceptions leaving
    // a slot, so the handlers that can fail run inside ui::Guarded.
    connect(remove, &QAction::triggered, this, [this] { ui::Guarded([this] { DeleteClick(); }); });
    // Without this policy Qt does not emit customContextMenuRequested. The position arrives in the
    // coordinates of the view's viewport, hence the mapping through the viewport and not the view.
    grdStatements->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(grdStatements->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmStatements->popup(grdStatements->view()->viewport()->mapToGlobal(at)); });

    btnNew = new QPushButton(QStringLiteral("Create Statement"), this);
    btnExport = new QPushButton(QStringLiteral("Show Statement"), this);
    btnPrint = new QPushButton(QStringLiteral("Print Invoice"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(btnNew, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnNewClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnExportClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* grids = new QHBoxLayout;
    grids->addWidget(titled(QStringLiteral("Generated Statements"), grdStatements, this), 1);
    grids->addWidget(titled(QStringLiteral("Invoices"), grdInvoices, this), 1);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnNew, btnExport, btnPrint})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids, 1);
    layout->addLayout(buttons);
    // Comes last, when the grids and their columns are in place to show the rows.
    FormShow();
}

// Reads the lists and goes to the last statement, the one with the highest ID.
void TS_InvoiceStatementForm::FormShow()
{
    reopen(0);
    fdqStmHdr.Last();
}

// Reads both sets again for the year now active and goes to the statement with the given ID; 0
// means no particular one. The detail is closed before its master and opened after it, since its
// query needs the master's current ID. The year is set while the header set is closed, so that the
// next Open uses it.
void TS_InvoiceStatementForm::reopen(int id)
{
    fdqStmDet.Close();
    fdqStmHdr.Close();
    fdqStmHdr.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    fdqStmHdr.Open();
    fdqStmDet.Open();
    if (id != 0)
        fdqStmHdr.Locate(QStringLiteral("ID"), id);
}

void TS_InvoiceStatementForm::btnNewClick()
{
    fdqStmHdr.Last();
    // The date given to the wizard is worked out from the saved statements' connection, the active
    // year and the work date.
    const QDate reference = StatementReferenceDate(SecondConnection(), dmAccounts().AC_ActiveFinYrCode(), gvWorkDate);
    // The wizard's result goes straight to reopen: an ID selects that statement, and 0 just
    // refreshes the lists.
    const int id = ShowInvoiceStatementWizard(reference);
    reopen(id);
}

// Passes the ID and period of the current statement; with no statement listed it does nothing.
void TS_InvoiceStatementForm::btnExportClick()
{
    if (!fdqStmHdr.Active() || fdqStmHdr.IsEmpty())
        return;
    ShowInvoiceStatementGrid(fdqStmHdr.FieldByName(QStringLiteral("ID")).AsInteger(),
                             fdqStmHdr.FieldByName(QStringLiteral("FROM_DATE")).AsDate(),
                             fdqStmHdr.FieldByName(QStringLiteral("TO_DATE")).AsDate());
}

// Prints the invoice of the current detail row, not the whole statement.
void TS_InvoiceStatementForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    // Turns the button on again when the method is left, also by an exception from the dialog. The
    // button is off meanwhile, so a second click cannot open the dialog twice.
    struct Enable
    {
        QPushButton* button;
        ~Enable() { button->setEnabled(true); }
    } enable{btnPrint};
    // A row whose voucher number is 0 opens no dialog. The 1 passed on is the transaction code of
    // invoices.
    if (fdqStmDet.Active() && !fdqStmDet.IsEmpty() && fdqStmDet.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger() != 0)
        ShowVoucherPrintDialog(1, fdqStmDet.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger());
}

// Checks the right before it asks, so a user without it never sees the question. Any answer but
// Yes leaves the statement alone.
void TS_InvoiceStatementForm::DeleteClick()
{
    if (!fdqStmHdr.Active() || fdqStmHdr.IsEmpty())
        return;
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    if (ui::MessageDlg(QStringLiteral("Are you sure to delete?"), ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) !=
        ui::MsgButton::Yes)
        return;
    // A database error is shown and ends the method before the lists are read again, so the
    // current row stays selected. Other exceptions pass on to the ui::Guarded call around this
    // method.
    try {
        DeleteStatement(SecondConnection(), fdqStmHdr.FieldByName(QStringLiteral("ID")).AsInteger());
    } catch (const platform::db::DbError& error) {
        ui::MessageDlg(QStringLiteral("Error: ") + error.message(), ui::MsgType::Error, ui::MsgButton::Ok);
        return;
    }
    reopen(0);
}
