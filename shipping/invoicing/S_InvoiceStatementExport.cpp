/*
 * Shows one invoice statement as a grid that can be searched, exported and printed.
 * ShowInvoiceStatementGrid makes the dialog, has Build fill the table, reports what could not be
 * shown and then runs the dialog until it is closed. The grid is tied to the in-memory table from
 * the start but gets its columns only in Build, because they depend on the fields the table ends
 * up with. Build must therefore run before the dialog is shown.
 */
#include "shipping/invoicing/S_InvoiceStatementExport.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/invoicing/InvoiceStatements.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TS_InvoiceStatementExportForm::TS_InvoiceStatementExportForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Invoice Statement"));
    cxGrid1 = new ui::DataGrid(this);
    cxGrid1->setDataSet(&mdTable);
    cxGrid1->setFindPanelVisible(true);
    cxGrid1->setEditingAllowed(false);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    CloseBtn = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnExportClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btnExport, btnPrint, CloseBtn})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(cxGrid1, 1);
    layout->addLayout(buttons);
    // As large as the main window less a margin.
    const QWidget* main = QApplication::activeWindow();
    // With no active window a size of 1280 by 800 is assumed, which gives a dialog of 1268 by 788.
    const QSize area = main ? main->size() : QSize(1280, 800);
    resize(area.width() - 12, area.height() - 12);
}

// Fills mdTable with the statement, makes one grid column for each of its fields and returns the
// problems met on the way. The caller has to show them; the grid is set up whether there are any
// or not.
QStringList TS_InvoiceStatementExportForm::Build(int id, const QDate& from, const QDate& to)
{
    TdmAccounts& accounts = dmAccounts();
    // Loads the settings of transaction code 1, the invoices, which the caption lookup below
    // reads.
    accounts.GetTranControlDefaults(1);
    const platform::db::ClientDataSet& control = accounts.cdsTranCtrlDef;
    // Gives an empty text when the settings are closed, have no row or lack the field, so a
    // missing caption does not stop the build.
    const auto caption = [&control](const char* name) {
        const platform::db::Field* f = control.Active() && !control.IsEmpty() ? control.FindField(QLatin1String(name)) : nullptr;
        return f ? f->AsString() : QString();
    };
    QStringList problems;
    BuildStatementTable(SecondConnection(), mdTable, id, from, to, StatementReferenceName(caption("UFLD3CAPTION"), QStringLiteral("Ref1")),
                        StatementReferenceName(caption("UFLD1CAPTION"), QStringLiteral("Ref2")), problems);
    const QString sumFormat = GetPlainFormat(accounts.AC_BaseCurrencyDecimals());
    std::vector<ui::GridColumn> columns;
    // The fields are known only after the table is built, so the columns are taken from it by
    // position.
    for (int i = 0; i < mdTable.FieldCount(); ++i) {
        const QString name = mdTable.Fields(i).FieldName();
        ui::GridColumn column{.field = name, .caption = StatementColumnCaption(name), .readOnly = true};
        // Fields from this position on are amounts and get a footer sum in the base currency's
        // decimals. Were StatementFixedFields 6, columns 0 to 5 would have no sum and column 6
        // would be the first with one. A new leading field in the table has to be counted in that
        // constant.
        if (i >= StatementFixedFields) {
            column.summary = ui::SummaryKind::Sum;
            column.summaryFormat = sumFormat;
        }
        columns.push_back(std::move(column));
    }
    cxGrid1->setColumns(std::move(columns));
    cxGrid1->bestFit();
    return problems;
}

void TS_InvoiceStatementExportForm::btnExportClick()
{
    ExportGridWithDialog(this, *cxGrid1, QStringLiteral("Invoice Statement"));
}

void TS_InvoiceStatementExportForm::btnPrintClick()
{
    PreviewGridModalHeaded(*cxGrid1, QStringLiteral("Invoice Statement"), QStringLiteral("Consolidated Invoice"),
                           QStringLiteral("INVOICE STATEMENT"), false, false);
}

// The dialog lives on the stack and owns the table, so the built data is gone once it is closed.
void ShowInvoiceStatementGrid(int id, const QDate& from, const QDate& to)
{
    TS_InvoiceStatementExportForm form;
    const QStringList problems = form.Build(id, from, to);
    // The problems are told before the grid opens. They are joined with nothing between them, so a
    // separator has to be part of each entry.
    if (!problems.isEmpty())
        ui::MessageDlg(problems.join(QString()) + QStringLiteral("\nnot displayed as it contains either\ninvalid characters or the length "
                                                                 "exceeds max size of 30 characters! \nPlease reduce the length of "
                                                                 "narration(s) in the above listed invoice(s)"),
                       ui::MsgType::Information, ui::MsgButton::Ok);
    ui::ExecModal(form);
}
