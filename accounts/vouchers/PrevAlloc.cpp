/*
 * Shows the bill allocations of one voucher line in a modal grid. ShowPreviousAllocations creates
 * the dialog, has Open bind the line's key and read the query, and then runs it. The first half of
 * the union finds rows where the line is the allocating side and joins the ledger on the other
 * side; the second half does the reverse. UNION drops rows that come out alike from both halves.
 */
#include "accounts/vouchers/PrevAlloc.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Each side's allocation with the other voucher's columns from the ledger, so that a cancelled
// voucher's allocations do not show.
const QString allocationsSql = QStringLiteral(
    "SELECT DISTINCT L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, L.CURRENCY_CODE, L.CONV_RATE, B.APPL_FC_AMOUNT, "
    "B.APPL_AMOUNT, B.DR_CR FROM BILLALLO B JOIN VI_LEDGER L ON L.TRAN_CODE = B.ALLOC_TRAN_CODE "
    "AND L.TRAN_NO = B.ALLOC_TRAN_NO AND L.UNALLOCSLNO = B.ALLOC_SERIAL_NO AND L.AC_CODE = B.AC_CODE "
    "WHERE B.AC_CODE = :AC1 AND B.TRAN_CODE = :CODE1 AND B.TRAN_NO = :NO1 AND B.SERIAL_NO = :SERIAL1 "
    "UNION "
    "SELECT DISTINCT L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, L.CURRENCY_CODE, L.CONV_RATE, B.APPL_FC_AMOUNT, "
    "B.APPL_AMOUNT, B.DR_CR FROM BILLALLO B JOIN VI_LEDGER L ON L.TRAN_CODE = B.TRAN_CODE "
    "AND L.TRAN_NO = B.TRAN_NO AND L.UNALLOCSLNO = B.SERIAL_NO AND L.AC_CODE = B.AC_CODE "
    "WHERE B.AC_CODE = :AC2 AND B.ALLOC_TRAN_CODE = :CODE2 AND B.ALLOC_TRAN_NO = :NO2 AND B.ALLOC_SERIAL_NO = :SERIAL2 "
    "ORDER BY 3, 1");

} // namespace

// Prepares the query and the grid but reads nothing; Open has to follow with the key of a line.
TPrevAllocForm::TPrevAllocForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PrevAllocForm"));
    setWindowTitle(QStringLiteral("Allocations"));
    UseAccountsConnection(cdsPrevAlloc, allocationsSql);
    cdsPrevAlloc.SetReadOnly(true);
    const QString format = GetNegFormat(dmAccounts().AC_BaseCurrencyDecimals());
    const auto column = [](const char* field, const char* caption, const QString& displayFormat = {}) {
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = true,
                              .displayFormat = displayFormat};
    };
    ui::GridColumn base = column("APPL_AMOUNT", "Amount", format);
    // The base currency amount alone gets a sum. The amounts in the column beside it may belong to
    // different currencies and would not add up to anything meaningful.
    base.summary = ui::SummaryKind::Sum;
    grid = new ui::DataGrid(this);
    grid->setDataSet(&cdsPrevAlloc);
    grid->setColumns({column("TRAN_ABBREV", " "), column("VOUCHER_NO", "Vch#"), column("VOUCHER_DATE", "Date"),
                      column("CURRENCY_CODE", "Currency"), column("CONV_RATE", "Rate"),
                      column("APPL_FC_AMOUNT", "Amount (FC)", format), base, column("DR_CR", " ")});
    grid->setEditingAllowed(false);
    cxBtnClose = new QPushButton(QStringLiteral("Close"), this);
    connect(cxBtnClose, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxBtnCloseClick(); }); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cxBtnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    resize(640, 320);
    // The window opens at the mouse pointer, near the place the user clicked.
    move(QCursor::pos());
}

TPrevAllocForm::~TPrevAllocForm() = default;

// Can be called again for another line, since it closes the previous result first.
void TPrevAllocForm::Open(int TranCode, int TranNo, int SerialNo, const QString& AcCode)
{
    cdsPrevAlloc.Close();
    // The two halves of the union have their own parameter names, so the same key is bound twice:
    // TranCode goes to CODE1 and CODE2, TranNo to NO1 and NO2.
    for (const char* side : {"1", "2"}) {
        cdsPrevAlloc.SetParam(QStringLiteral("AC") + QLatin1String(side), AcCode);
        cdsPrevAlloc.SetParam(QStringLiteral("CODE") + QLatin1String(side), TranCode);
        cdsPrevAlloc.SetParam(QStringLiteral("NO") + QLatin1String(side), TranNo);
        cdsPrevAlloc.SetParam(QStringLiteral("SERIAL") + QLatin1String(side), SerialNo);
    }
    cdsPrevAlloc.Open();
    const QString format = GetNegFormat(dmAccounts().AC_BaseCurrencyDecimals());
    // The format is set on the dataset's fields as well as on the grid columns, once the set is
    // open.
    for (const char* amount : {"APPL_FC_AMOUNT", "APPL_AMOUNT"})
        cdsPrevAlloc.FieldByName(QLatin1String(amount)).SetDisplayFormat(format);
}

// Closing the window by its frame does not pass here; the dataset then goes with the dialog.
void TPrevAllocForm::cxBtnCloseClick()
{
    cdsPrevAlloc.Close();
    accept();
}

// The dialog lives on the stack, so it and its dataset are gone when the modal loop ends.
void ShowPreviousAllocations(int TranCode, int TranNo, int SerialNo, const QString& AcCode)
{
    TPrevAllocForm viewer(QApplication::activeWindow());
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Qt stacks override cursors, so the one set above needs exactly one restore on either path.
    // Without the catch, a failing query would leave the wait cursor on for the whole application.
    try {
        viewer.Open(TranCode, TranNo, SerialNo, AcCode);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    // Restored before the modal loop, or the user would work in the dialog under a wait cursor.
    QApplication::restoreOverrideCursor();
    ui::ExecModal(viewer);
}
