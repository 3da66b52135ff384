/*
 * Edits the sub-lines of one voucher line straight in the dataset the caller hands over, so no
 * second copy is kept here and nothing is written to the database. The grid and the buttons all
 * work on that one dataset. Copying lets the user pick a stored voucher with the same TRAN_CODE,
 * reads its sub-lines and appends them as posted rows behind those already there. ShowTranDetDForm
 * runs the dialog modally and tells the caller how it ended.
 */
#include "app/base/TranDetD.h"

#include "app/base/SearchEx.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

using platform::db::ClientDataSet;

// The dataset is held by reference, so it must outlive the dialog.
TTranDetDForm::TTranDetDForm(int tranCode, int tranNo, ClientDataSet& dataSet, QWidget* parent)
    : QDialog(parent), ATranCode(tranCode), ATranNo(tranNo), ADataSet(dataSet)
{
    setWindowTitle(QStringLiteral("Transaction details"));
    auto* layout = new QVBoxLayout(this);
    cxGrid = new ui::DataGrid(this);
    cxGrid->setDataSet(&dataSet);
    cxGrid->setEnterMovesAsTab(true);
    // The column captioned "Price" is the field AMOUNT, while the one captioned "Amount" is
    // totamount, which cannot be typed in and carries the sum.
    cxGrid->setColumns({
        {.field = "DESCRIPTION", .caption = "Description"},
        {.field = "QUANTITY", .caption = "Quantity", .editor = ui::ColumnEditor::Number},
        {.field = "UNIT", .caption = "Unit", .charCase = ui::CharCase::Upper},
        {.field = "AMOUNT", .caption = "Price", .editor = ui::ColumnEditor::Number},
        {.field = "totamount", .caption = "Amount", .readOnly = true, .summary = ui::SummaryKind::Sum},
    });
    layout->addWidget(cxGrid, 1);

    auto* buttons = new QHBoxLayout;
    btnAdd = new QPushButton(QStringLiteral("&Add"), this);
    btnDelete = new QPushButton(QStringLiteral("Delete"), this);
    btnCopy = new QPushButton(QStringLiteral("Copy from another voucher"), this);
    btnCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    // Tag -1 marks controls that are usable only while editing; Cancel and Close stay untagged, so
    // the dialog can be left in either state.
    for (QPushButton* tagged : {btnAdd, btnDelete, btnCopy})
        ui::setTag(tagged, -1);
    for (QPushButton* b : {btnAdd, btnDelete, btnCopy})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    resize(800, 400);

    connect(btnAdd, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnAddClick(); }); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnDeleteClick(); }); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnCopyClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnCancelClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
}

void TTranDetDForm::btnAddClick()
{
    ADataSet.Append();
    cxGrid->focusFirstCell();
    cxGrid->editCurrentCell();
}

void TTranDetDForm::btnDeleteClick()
{
    // A first row still being typed may not be counted yet, so the Insert state also lets Delete
    // through; with no row at all the click does nothing.
    if (ADataSet.RecordCount() > 0 || ADataSet.State() == platform::db::DataSetState::Insert)
        ADataSet.Delete();
}

void TTranDetDForm::btnCancelClick()
{
    ADataSet.Cancel();
    reject();
}

void TTranDetDForm::btnCopyClick()
{
    QVariant pickedTranNo;
    const QString vouchers = QStringLiteral(
        "select h.VOUCHER_NO, h.VOUCHER_DATE, h.AC_CODE, a.AC_NAME, h.REF_DOC_NO, h.AMOUNT, h.TRAN_NO "
        "from TRANHEAD h left join ACMASTER a on a.AC_CODE = h.AC_CODE where h.TRAN_CODE = :TRAN_CODE");
    const QSqlDatabase company = AccountsConnection();
    if (!TSearchExForm::GetCodeFromQuery(vouchers, QStringLiteral("TRAN_NO"), company, pickedTranNo,
                                         QStringLiteral("Voucher_No"), QStringLiteral("TranDetD"), QStringLiteral("1"),
                                         false, false, {}, {{QStringLiteral("TRAN_CODE"), ATranCode}}))
        return;
    // The filter stops at the voucher, so its sub-lines all come along, and appending them one by
    // one keeps the order of SERIAL_NO and SUBKEY.
    QSqlQuery lines = platform::db::execute(
        company,
        QStringLiteral("select DESCRIPTION, QUANTITY, AMOUNT, DESCDETAILS from TRANDETD "
                       "where TRAN_CODE = ? and TRAN_NO = ? order by SERIAL_NO, SUBKEY"),
        {ATranCode, pickedTranNo});
    // A row still open in the grid has to be settled before the first copied row is appended.
    ADataSet.CheckBrowseMode();
    while (lines.next()) {
        ADataSet.Append();
        for (const char* name : {"DESCRIPTION", "QUANTITY", "AMOUNT"}) {
            const QVariant value = lines.value(QLatin1String(name));
            // An empty source value is skipped and the new row keeps what it started with: with
            // QUANTITY null and AMOUNT 5, only AMOUNT is set. DESCDETAILS below is copied even
            // when null.
            if (!value.isNull() && !value.toString().isEmpty())
                ADataSet.FieldByName(QLatin1String(name)).SetValue(value);
        }
        ADataSet.FieldByName(QStringLiteral("DESCDETAILS")).SetValue(lines.value(QStringLiteral("DESCDETAILS")));
        ADataSet.Post();
    }
}

bool ShowTranDetDForm(int tranCode, int tranNo, ClientDataSet& dataSet)
{
    TTranDetDForm dialog(tranCode, tranNo, dataSet, QApplication::activeWindow());
    return ui::ExecModal(dialog) == QDialog::Accepted;
}
