/*
 * Runs a two-page dialog that turns a customer and a period into a stored invoice statement. The
 * customer is the current record of the customer grid; moving on queries that customer's invoices
 * for the period into an editable list whose SEL field holds the ticks. Generate gathers the
 * ticked records and passes them with the period and the customer to WriteStatement. The dates are
 * set before the dialog is shown, and the customers are loaded when it first appears. The caller
 * reads StmId after the modal loop has ended.
 */
#include "shipping/invoicing/S_InvoiceStatementWiz.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DbNumbering.h"
#include "app/shared/SessionConnections.h"
#include "platform/db/DateFormat.h"
#include "platform/db/DbError.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/invoicing/InvoiceStatements.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// Puts a bold heading and a description on a new page and hands its layout back through body for
// the caller to fill. The page has no parent yet; the QStackedWidget takes ownership when it is
// added.
QWidget* page(const QString& title, const QString& description, QVBoxLayout*& body)
{
    auto* widget = new QWidget;
    body = new QVBoxLayout(widget);
    auto* heading = new QLabel(title, widget);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    body->addWidget(heading);
    body->addWidget(new QLabel(description, widget));
    return widget;
}

QString shown(const QDate& date)
{
    return date.toString(platform::db::DateDisplayFormat());
}

} // namespace

TS_InvoiceStatementWizForm::TS_InvoiceStatementWizForm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Generate Invoice Statement"));
    fdqCustomer.SetConnection(SecondConnection());
    fdqCustomer.SetCommandText(StatementCustomersSql());
    cdsInvoices.SetConnection(SecondConnection());
    cdsInvoices.SetCommandText(StatementInvoicesSql());

    QVBoxLayout* start = nullptr;
    wcStartPage = page(QStringLiteral("Customer and Period"), QStringLiteral("Select the customer and the period for invoicing"), start);
    grdCustomer = new ui::DataGrid(wcStartPage);
    grdCustomer->setDataSet(&fdqCustomer);
    grdCustomer->setColumns({{.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("Name"), .readOnly = true}});
    grdCustomer->setFindPanelVisible(true);
    grdCustomer->setEditingAllowed(false);
    start->addWidget(grdCustomer, 1);
    auto* period = new QGroupBox(QStringLiteral("Period"), wcStartPage);
    auto* dates = new QFormLayout(period);
    cxFromDate = new QDateEdit(period);
    cxToDate = new QDateEdit(period);
    for (QDateEdit* edit : {cxFromDate, cxToDate}) {
        edit->setCalendarPopup(true);
        edit->setDisplayFormat(platform::db::DateDisplayFormat());
    }
    dates->addRow(QStringLiteral("From"), cxFromDate);
    dates->addRow(QStringLiteral("To"), cxToDate);
    start->addWidget(period);
    // A new start date moves the end to six days later, a week counting both ends: 3 March gives 9
    // March. The end can then be edited by itself, but the next change of the start overwrites it.
    connect(cxFromDate, &QDateEdit::dateChanged, this, [this](const QDate& date) { cxToDate->setDate(date.addDays(6)); });

    QVBoxLayout* jobs = nullptr;
    wcJobsPage = page(QStringLiteral("Jobs"), QStringLiteral("Select the Jobs and Click Generate"), jobs);
    auto* customerRow = new QHBoxLayout;
    customerRow->addWidget(new QLabel(QStringLiteral("Customer:"), wcJobsPage));
    lblCustomer = new QLabel(wcJobsPage);
    lblFrom = new QLabel(wcJobsPage);
    lblTo = new QLabel(wcJobsPage);
    for (QLabel* label : {lblCustomer, lblFrom, lblTo})
        customerRow->addWidget(label);
    customerRow->addStretch(1);
    jobs->addLayout(customerRow);
    cxCBSelect = new QCheckBox(QStringLiteral("Select All"), wcJobsPage);
    jobs->addWidget(cxCBSelect);
    grdInvoices = new ui::DataGrid(wcJobsPage);
    grdInvoices->setDataSet(&cdsInvoices);
    const auto shownColumn = [](const char* field, const char* caption) {
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = true};
    };
    // SEL is 1 when ticked and 0 when not, the same values that cxCBSelectClick writes and
    // Generate looks for. It is the one column here that is not read-only.
    std::vector<ui::GridColumn> columns{
        {.field = QStringLiteral("SEL"), .caption = QStringLiteral(" "), .editor = ui::ColumnEditor::Check, .immediatePost = true,
         .checkedValue = 1, .uncheckedValue = 0},
        shownColumn("VOUCHER_NO", "Inv#"), shownColumn("VOUCHER_DATE", "Date"), shownColumn("JOB_NO", "Job#"),
        shownColumn("JOB_DATE", "Date"), shownColumn("JOB_TYPE", "Type"), shownColumn("MASTER_NO", "MAW No."),
        shownColumn("HOUSE_NO", "HAW No."), shownColumn("CURR_CODE", "Currency"), shownColumn("TOTAL_AMOUNT", "Amount")};
    for (const char* hidden : {"NO_OF_PACKAGE", "ORIGIN_CODE", "DEST_CODE", "EXCH_RATE", "GROSS_WT", "TOTAL_VOL"})
        columns.push_back({.field = QLatin1String(hidden), .visible = false, .readOnly = true});
    grdInvoices->setColumns(std::move(columns));
    grdInvoices->setFindPanelVisible(true);
    grdInvoices->setEditingAllowed(true);
    grdInvoices->setMultiSelect(true);
    jobs->addWidget(grdInvoices, 1);
    // The clicked signal follows user clicks, not setChecked, so resetting the box in ShowJobsPage
    // does not run the handler.
    connect(cxCBSelect, &QCheckBox::clicked, this, [this] { ui::Guarded([this] { cxCBSelectClick(); }); });

    pages = new QStackedWidget(this);
    pages->addWidget(wcStartPage);
    pages->addWidget(wcJobsPage);
    btnBack = new QPushButton(QStringLiteral("< &Back"), this);
    btnNext = new QPushButton(QStringLiteral("&Next >"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnBack, &QPushButton::clicked, this, [this] { ui::Guarded([this] { ShowStartPage(); }); });
    connect(btnNext, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] { pages->currentWidget() == wcStartPage ? ShowJobsPage() : Generate(); });
    });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* button : {btnBack, btnNext, btnCancel})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages, 1);
    layout->addLayout(buttons);
    resize(760, 520);
}

// Sets the end date itself as well, because dateChanged is not emitted when the start already
// holds the given date.
void TS_InvoiceStatementWizForm::SetFromDate(const QDate& date)
{
    cxFromDate->setDate(date);
    cxToDate->setDate(date.addDays(6));
}

// Loads the customers on the first show. Later show events, such as restoring a minimised window,
// find the dataset active and leave the current page and the chosen customer alone.
void TS_InvoiceStatementWizForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!fdqCustomer.Active())
        ui::Guarded([this] {
            fdqCustomer.Open();
            ShowStartPage();
        });
}

void TS_InvoiceStatementWizForm::ShowStartPage()
{
    pages->setCurrentWidget(wcStartPage);
    btnBack->setEnabled(false);
    btnNext->setText(QStringLiteral("&Next >"));
    btnNext->setEnabled(true);
}

// The current customer record is the choice; without one the wizard stays on the page it is on.
// The invoices are queried again on every move to this page, so going back and on again drops the
// ticks made before.
void TS_InvoiceStatementWizForm::ShowJobsPage()
{
    if (!fdqCustomer.Active() || fdqCustomer.IsEmpty())
        return;
    pages->setCurrentWidget(wcJobsPage);
    btnBack->setEnabled(true);
    btnNext->setText(QStringLiteral("&Generate"));
    lblCustomer->setText(fdqCustomer.FieldByName(QStringLiteral("AC_NAME")).AsString());
    lblFrom->setText(QStringLiteral("From: ") + shown(cxFromDate->date()));
    lblTo->setText(QStringLiteral("To: ") + shown(cxToDate->date()));
    // Closed first so that Open runs the query with the new customer and dates instead of keeping
    // the previous rows.
    cdsInvoices.Close();
    cdsInvoices.SetParam(QStringLiteral("ac_code"), fdqCustomer.FieldByName(QStringLiteral("AC_CODE")).AsString());
    cdsInvoices.SetParam(QStringLiteral("fromdate"), cxFromDate->date());
    cdsInvoices.SetParam(QStringLiteral("todate"), cxToDate->date());
    cdsInvoices.Open();
    cxCBSelect->setChecked(false);
    btnNext->setEnabled(!cdsInvoices.IsEmpty());
}

// Ticking and clearing cover different rows. Ticking goes through the rows the grid shows: if it
// shows 3 of 10 invoices, those 3 get SEL 1 and the other 7 keep their value. Clearing walks the
// dataset itself and so also resets ticks on rows the grid does not show.
void TS_InvoiceStatementWizForm::cxCBSelectClick()
{
    ClientDataSet& list = cdsInvoices;
    if (!list.Active())
        return;
    const bool tick = cxCBSelect->isChecked();
    const int voucherColumn = grdInvoices->columnOf(QStringLiteral("VOUCHER_NO"));
    // The voucher numbers are collected from the grid before any record is edited, so the loop
    // below works on a fixed list while the dataset's current record moves.
    QVariantList shownVouchers;
    for (int row = 0; tick && row < grdInvoices->shownRowCount(); ++row)
        shownVouchers.append(grdInvoices->shownIndex(row, voucherColumn).data(Qt::EditRole));
    list.DisableControls();
    const platform::db::Bookmark place = list.GetBookmark();
    if (tick) {
        for (const QVariant& voucher : shownVouchers)
            if (list.Locate(QStringLiteral("VOUCHER_NO"), voucher)) {
                list.Edit();
                list.FieldByName(QStringLiteral("SEL")).SetValue(1);
                list.Post();
            }
    } else {
        for (list.First(); !list.Eof(); list.Next()) {
            list.Edit();
            list.FieldByName(QStringLiteral("SEL")).SetValue(0);
            list.Post();
        }
    }
    // Locate and the First/Next walk move the current record; the bookmark returns the user to the
    // row they were on.
    if (list.BookmarkValid(place))
        list.GotoBookmark(place);
    list.EnableControls();
    // The rows ticked are also selected in the grid; clearing the box clears the selection.
    grdInvoices->clearSelection();
    QItemSelection rows;
    for (int row = 0; tick && row < grdInvoices->shownRowCount(); ++row)
        rows.select(grdInvoices->shownIndex(row, voucherColumn), grdInvoices->shownIndex(row, voucherColumn));
    // One cell per row is enough in the selection, since the Rows flag extends it to the whole
    // row. When the box is cleared the selection is empty and nothing gets selected.
    grdInvoices->view()->selectionModel()->select(rows, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void TS_InvoiceStatementWizForm::Generate()
{
    StmId = GetGenId(QStringLiteral("S_STMID"));
    std::vector<StatementInvoice> ticked;
    ClientDataSet& list = cdsInvoices;
    const auto value = [&list](const char* name) -> const platform::db::Field& { return list.FieldByName(QLatin1String(name)); };
    for (int row = 0; list.Active() && row < list.ViewCount(); ++row) {
        if (list.ValueAt(row, value("SEL")).toInt() != 1)
            continue;
        ticked.push_back({list.ValueAt(row, value("VOUCHER_NO")).toInt(), list.ValueAt(row, value("VOUCHER_DATE")).toDate(),
                          list.ValueAt(row, value("JOB_NO")).toString(), list.ValueAt(row, value("JOB_TYPE")).toString(),
                          list.ValueAt(row, value("HOUSE_KEY")).toInt(), list.ValueAt(row, value("HOUSE_NO")).toString(),
                          list.ValueAt(row, value("REMARKS2")).toString()});
    }
    if (ticked.empty()) {
        ui::MessageDlg(QStringLiteral("Jobs not selected!"), ui::MsgType::Information, ui::MsgButton::Ok);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // AC_CODE is read from the same customer record that ShowJobsPage used for the query. The
        // customer grid and the date editors are on the other page, so the choice has not changed
        // since.
        WriteStatement(SecondConnection(), StmId, cxFromDate->date(), cxToDate->date(),
                       fdqCustomer.FieldByName(QStringLiteral("AC_CODE")).AsString(), dmAccounts().AC_ActiveFinYrCode(), ticked);
    } catch (const platform::db::DbError& error) {
        // The cursor is restored before the message opens. Returning without accept keeps the
        // dialog and its ticks for another attempt, with StmId back at 0 for no statement.
        QApplication::restoreOverrideCursor();
        StmId = 0;
        ui::MessageDlg(QStringLiteral("Error: ") + error.message(), ui::MsgType::Error, ui::MsgButton::Ok);
        return;
    }
    QApplication::restoreOverrideCursor();
    accept();
}

// The period starts on the day after the date: 7 March gives a statement from 8 to 14 March.
int ShowInvoiceStatementWizard(const QDate& date)
{
    TS_InvoiceStatementWizForm wizard;
    wizard.SetFromDate(date.addDays(1));
    ui::ExecModal(wizard);
    return wizard.StmId;
}
