/*
 * Puts one invoice on screen from two datasets, the header and its lines, both held in the form's
 * own invoices member. The buttons pass control to that module, and whatever opens an invoice or
 * changes its editing state then calls dsAWBInvHdrStateChange, which works out from the header
 * dataset's state what the user may do next. The searches go through pick, which hands back a key
 * or null, and the chosen value is written into the current header or line, or used to open
 * another invoice. Saving and cancelling report their own errors, so that the controls are brought
 * up to date after a failure too.
 */
#include "shipping/invoicing/S_AWBInv.h"

#include "accounts/core/VoucherRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/ShippingVoucherReports.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The handler is moved into the connection and runs inside ui::Guarded, so callers pass plain
// functions without wrapping them. The parent is also the connection's context object: when it is
// destroyed, Qt drops the connection and the handler can't run on a dead form.
QPushButton* button(QWidget* parent, QHBoxLayout* row, const char* caption, std::function<void()> handler)
{
    auto* b = new QPushButton(QLatin1String(caption), parent);
    row->addWidget(b);
    QObject::connect(b, &QPushButton::clicked, parent, [handler = std::move(handler)] { ui::Guarded(handler); });
    return b;
}

} // namespace

// The order matters: the lookup data and the last invoice are opened first, then the editors and
// the grid are bound to the datasets, then the buttons are made. The first refresh of the controls
// comes at the end.
TS_AWBInvForm::TS_AWBInvForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Airway Bill Invoice"));
    TdmShipping& shipping = dmShipping();
    shipping.OpenCustomerL();
    // The A/C Code editor below takes its choices from cdsAcmasterL, so this runs before the panel
    // is built.
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
    ClientDataSet& h = invoices.cdsAWBInvHdr;
    invoices.OpenAWBInvoice(invoices.AWBInvKey(TdmAWBInvoices::Step::Last));
    header = new ui::FieldPanel(&h,
                                {{.field = QStringLiteral("VOUCHER_NO"), .caption = QStringLiteral("Inv#")},
                                 {.field = QStringLiteral("VOUCHER_DATE"), .caption = QStringLiteral("Inv Date"), .kind = ui::EditorKind::Date},
                                 {.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job #")},
                                 {.field = QStringLiteral("JOB_DATE"), .caption = QStringLiteral("Job Date"), .kind = ui::EditorKind::Date},
                                 {.field = QStringLiteral("AC_NAME"), .caption = QStringLiteral("Party Code"), .kind = ui::EditorKind::Button,
                                  .objectName = QStringLiteral("cxDBButtonEdit1")},
                                 {.field = QStringLiteral("SALESAC_CODE"), .caption = QStringLiteral("A/C Code"), .kind = ui::EditorKind::Lookup,
                                  .lookup = &dmAccounts().cdsAcmasterL, .lookupKeyField = QStringLiteral("AC_CODE"),
                                  .lookupListFields = QStringLiteral("AC_CODE;AC_NAME")},
                                 {.field = QStringLiteral("CURR_CODE"), .caption = QStringLiteral("Currency"), .kind = ui::EditorKind::Lookup,
                                  .lookup = &dmShippingLkp().cdsCurrencyL, .lookupKeyField = QStringLiteral("CURRENCY_CODE"),
                                  .lookupListFields = QStringLiteral("CURRENCY_CODE;CURRENCY_NAME")},
                                 {.field = QStringLiteral("EXCH_RATE"), .caption = QStringLiteral("Rate"), .kind = ui::EditorKind::Number},
                                 {.field = QStringLiteral("REF_NO"), .caption = QStringLiteral("Ref No")},
                                 {.field = QStringLiteral("AMOUNT"), .caption = QStringLiteral("Total"), .kind = ui::EditorKind::Number}},
                                this);
    // These three are disabled one by one because Qt keeps a child that was disabled explicitly
    // disabled when its parent is enabled again. They stay locked when the whole header is opened
    // for editing; JOB_NO is filled by btnSearchJobClick instead.
    for (const char* readOnly : {"VOUCHER_NO", "JOB_NO", "AMOUNT"})
        header->editor(QLatin1String(readOnly))->setEnabled(false);
    // The party is picked, never typed: the box shows its name.
    auto* party = header->editorAs<ui::DbButtonEdit>(QStringLiteral("AC_NAME"));
    party->setReadOnly(true);
    connect(party, &ui::DbButtonEdit::buttonClicked, this, [this] { ui::Guarded([this] { cxDBButtonEdit1PropertiesButtonClick(); }); });
    btnSearchJob = new QPushButton(QStringLiteral("..."), this);
    connect(btnSearchJob, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnSearchJobClick(); }); });
    cxgrdAWBinvDet = new ui::DataGrid(this);
    cxgrdAWBinvDet->setDataSet(&invoices.cdsAWBInvDet);
    const auto column = [](const char* field, const char* caption, bool readOnly = false) {
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = readOnly};
    };
    // Enter in a searched cell opens its search, as its button does.
    const auto searched = [this](const char* field, const char* caption, void (TS_AWBInvForm::*search)()) {
        // The search is passed as a pointer to a member function, so one lambda serves both
        // searched columns. The handler copies that pointer and stays valid after the constructor
        // ends. Qt reports the main key as Key_Return and the keypad's as Key_Enter, hence two
        // entries for one action.
        const ui::GridHandler handler = [this, search](ui::DataGrid&) { ui::Guarded([this, search] { (this->*search)(); }); };
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .editor = ui::ColumnEditor::Button,
                              .onButton = handler, .keys = {{Qt::Key_Return, handler}, {Qt::Key_Enter, handler}}};
    };
    // FREIGHT and TOTAL are shown but can't be typed over; the other plain columns are open for
    // entry while the grid is enabled.
    cxgrdAWBinvDet->setColumns({searched("MAWB_NO", "MAWB NO", &TS_AWBInvForm::MAWB_NOButtonClick),
                                searched("DEST_PORTCODE", "Destination Port", &TS_AWBInvForm::DEST_PORTCODEButtonClick),
                                column("DESCRIPTION", "Description"), column("WEIGHT", "Weight"), column("RATE", "Rate"),
                                column("FREIGHT", "Freight", true), column("BAS", "BAS"), column("AGENCY", "Agency"),
                                column("TOTAL", "Total", true)});
    cxlblCancel = new QLabel(QStringLiteral("C a n c e l l e d"), this);

    auto* nav = new QHBoxLayout;
    // Returns a handler that keeps its step by value. The key is looked up when the button is
    // clicked, not when it is made, so the step is taken against the invoices as they are at that
    // moment.
    const auto go = [this](TdmAWBInvoices::Step step) {
        return [this, step] {
            invoices.OpenAWBInvoice(invoices.AWBInvKey(step));
            dsAWBInvHdrStateChange();
        };
    };
    btnFirst = button(this, nav, "|<", go(TdmAWBInvoices::Step::First));
    btnPrior = button(this, nav, "<", go(TdmAWBInvoices::Step::Prior));
    btnNext = button(this, nav, ">", go(TdmAWBInvoices::Step::Next));
    btnLast = button(this, nav, ">|", go(TdmAWBInvoices::Step::Last));
    btnNew = button(this, nav, "New", [this] {
        invoices.New();
        dsAWBInvHdrStateChange();
    });
    btnEdit = button(this, nav, "Edit", [this] {
        invoices.Edit();
        dsAWBInvHdrStateChange();
    });
    btnSave = button(this, nav, "Save", [this] { btnSaveClick(); });
    btnUndo = button(this, nav, "Undo", [this] {
        invoices.Undo();
        dsAWBInvHdrStateChange();
    });
    btnCancel = button(this, nav, "Cancel", [this] { btnCancelClick(); });
    btnSearch = button(this, nav, "Search", [this] { btnSearchClick(); });
    btnPrint = button(this, nav, "Print", [this] { btnPrintClick(); });
    btnClose = button(this, nav, "Close", [this] { close(); });
    auto* lineButtons = new QHBoxLayout;
    // No refresh of the buttons follows here, since they depend on the header's state and not on
    // the number of lines.
    cxbtnAdd = button(this, lineButtons, "Add", [this] { invoices.cdsAWBInvDet.Append(); });
    cxbtnDel = button(this, lineButtons, "Delete", [this] { cxbtnDelClick(); });
    lineButtons->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nav);
    layout->addWidget(cxlblCancel);
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(header, 1);
    headerRow->addWidget(btnSearchJob, 0, Qt::AlignTop);
    layout->addLayout(headerRow);
    layout->addLayout(lineButtons);
    layout->addWidget(cxgrdAWBinvDet);
    // Must stay last: the refresh it starts uses the buttons, the label, the panel and the grid
    // through their pointers, which are null until the code above has set them.
    FormShow();
}

TS_AWBInvForm::~TS_AWBInvForm() = default;

// gvSP_TranCode is no member of this form, so the value set here is seen outside the screen as
// well.
void TS_AWBInvForm::FormShow()
{
    gvSP_TranCode = TdmAWBInvoices::InvoiceCode;
    dsAWBInvHdrStateChange();
}

// Nothing in this form connects this to the dataset, so code that changes the header's state has
// to call it. The two button groups are opposites: during Insert, for example, Save, Undo, the job
// search, Add and Delete are on, while New, Edit, Search, Cancel and the four steps are off. Close
// is left alone and works in both states.
void TS_AWBInvForm::dsAWBInvHdrStateChange()
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    const bool editing = h.State() == DataSetState::Edit || h.State() == DataSetState::Insert;
    for (QPushButton* b : {btnSave, btnUndo, btnSearchJob, cxbtnAdd, cxbtnDel})
        b->setEnabled(editing);
    for (QPushButton* b : {btnNew, btnEdit, btnSearch, btnFirst, btnPrior, btnNext, btnLast, btnCancel})
        b->setEnabled(!editing);
    // Printing needs a stored row to name, so with no invoice open the button is off even though
    // New and the steps are on.
    btnPrint->setEnabled(!editing && !h.IsEmpty());
    header->setEnabled(editing);
    cxgrdAWBinvDet->setEnabled(editing);
    // The emptiness test comes first so that the status is read only when there is a row. Trimming
    // lets a blank-padded value such as "C  " still count as cancelled.
    cxlblCancel->setVisible(!h.IsEmpty() && h.FieldByName(QStringLiteral("TRAN_STATUS")).AsString().trimmed() == QLatin1String("C"));
    refreshAmounts();
}

// update() only queues a repaint and Qt merges repeated requests, so calling this after each state
// change costs little. It goes to the viewport because that is the widget the rows are painted on.
void TS_AWBInvForm::refreshAmounts()
{
    // The amount formats follow the invoice's currency.
    cxgrdAWBinvDet->view()->viewport()->update();
}

namespace {

// Passed with a formKey from "1" to "5", a different one for each of the five searches of this
// screen, so that no two searches share the same pair.
const QString SearchForm = QStringLiteral("AWBInvoice");

// The picked key of one search of this screen; null when nothing was picked.
QVariant pick(const QString& sql, const QString& keyField, const QString& searchField, const char* formKey,
              const QList<int>& columns, const QVariantMap& params = {}, ClientDataSet* rows = nullptr)
{
    QVariant picked;
    // With rows given, the caller also gets the dataset of the search and can read more columns of
    // the picked record than its key. Without it only the key comes back. Both calls take the same
    // query, parameters and visible columns.
    const bool chosen =
        rows ? TSearchExForm::GetCodeFromQuery(sql, keyField, AccountsConnection(), picked, searchField, SearchForm,
                                               QLatin1String(formKey), *rows, false, false, columns, params)
             : TSearchExForm::GetCodeFromQuery(sql, keyField, AccountsConnection(), picked, searchField, SearchForm,
                                               QLatin1String(formKey), false, false, columns, params);
    // Callers test just for null, so a search that was left and a picked record whose key is null
    // are treated alike: nothing is written.
    return chosen ? picked : QVariant();
}

} // namespace

// The job's date is needed as well as its number, so this search keeps its rows. Locate puts them
// on the picked job before JOB_DATE is read; if it isn't found, the header stays as it was. Locate
// gets the number exactly as picked, and blanks are trimmed only when it is stored.
void TS_AWBInvForm::btnSearchJobClick()
{
    const TdmAWBInvoices::Search jobs = TdmAWBInvoices::JobSearch();
    ClientDataSet rows;
    const QVariant jobNo = pick(jobs.sql, QStringLiteral("JOB_NO"), QStringLiteral("JOB_NO"), "1", {0, 3, 4, 5, 6}, jobs.params, &rows);
    if (jobNo.isNull() || !rows.Locate(QStringLiteral("JOB_NO"), {jobNo}))
        return;
    ClientDataSet& h = invoices.cdsAWBInvHdr;
    voucher_rules::editIfBrowsing(h);
    h.FieldByName(QStringLiteral("JOB_NO")).SetValue(jobNo.toString().trimmed());
    h.FieldByName(QStringLiteral("JOB_DATE")).SetValue(rows.FieldByName(QStringLiteral("JOB_DATE")).Value());
}

// Writes AC_CODE although the box shows AC_NAME: the code is what the header stores for the party.
// The header is checked after the search closes, and a pick with no invoice open is dropped. The
// refresh at the end is needed because editIfBrowsing may have changed the header's state.
void TS_AWBInvForm::cxDBButtonEdit1PropertiesButtonClick()
{
    const TdmAccounts::AccountLookup parties = dmAccounts().OpenCodeFilterAC(QStringLiteral("H"), TdmAWBInvoices::InvoiceCode);
    const QVariant code = pick(parties.sql, QStringLiteral("AC_CODE"), QStringLiteral("AC_NAME"), "2", {0, 1}, parties.params);
    if (code.isNull())
        return;
    ClientDataSet& h = invoices.cdsAWBInvHdr;
    if (!h.Active() || h.IsEmpty())
        return;
    voucher_rules::editIfBrowsing(h);
    h.FieldByName(QStringLiteral("AC_CODE")).SetValue(code.toString().trimmed());
    dsAWBInvHdrStateChange();
}

// Lists the invoices of the active financial year only. The user searches by VOUCHER_NO, but
// AWB_INV_KEY is what comes back and opens the invoice. The left join keeps invoices whose party
// has no row in ACMASTER.
void TS_AWBInvForm::btnSearchClick()
{
    const QVariant key = pick(QStringLiteral("SELECT H.VOUCHER_NO, H.VOUCHER_DATE, M.AC_NAME, H.JOB_NO, H.REF_NO, H.CURR_CODE, "
                                             "H.AMOUNT, H.TRAN_STATUS, H.AWB_INV_KEY FROM S_AWBINVHDR H "
                                             "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
                                             "WHERE H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO"),
                              QStringLiteral("AWB_INV_KEY"), QStringLiteral("VOUCHER_NO"), "3", {0},
                              {{QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode()}});
    if (key.isNull())
        return;
    invoices.OpenAWBInvoice(key.toInt());
    dsAWBInvHdrStateChange();
}

// Offers only stock numbers with PRINTED = 'F', sorted by airline and then number. The left joins
// keep a number in the list even when its stock header or airline is absent. Picking one writes it
// into the line and leaves the stock row untouched here.
void TS_AWBInvForm::MAWB_NOButtonClick()
{
    const QVariant number =
        pick(QStringLiteral("SELECT D.MAWBNO, D.JOB_NO, A.AIRLINE, H.IATACODE, A.AGENTCODE, D.REMARKS FROM S_AWBSTDET D "
                            "LEFT JOIN S_AWBSTHDR H ON H.ASTKEY = D.ASTKEY LEFT JOIN S_AIRLINE A ON A.FLIGHTKEY = H.FLIGHTKEY "
                            "WHERE D.PRINTED = 'F' ORDER BY A.AIRLINE, D.MAWBNO"),
             QStringLiteral("MAWBNO"), QStringLiteral("MAWBNO"), "4", {0, 1, 2});
    if (!number.isNull())
        putIntoLine("MAWB_NO", number.toString().trimmed());
}

// The line stores the port's code, not PORTKEY, which is in the query but not among the columns
// asked for.
void TS_AWBInvForm::DEST_PORTCODEButtonClick()
{
    const QVariant code = pick(QStringLiteral("SELECT PORTCODE, PORTNAME, PORTKEY FROM S_AIRPORT ORDER BY PORTCODE"),
                               QStringLiteral("PORTCODE"), QStringLiteral("PORTCODE"), "5", {0, 1});
    if (!code.isNull())
        putIntoLine("DEST_PORTCODE", code.toString().trimmed());
}

// Shared end of the two line searches. When the grid has no line the value is dropped without a
// message, so a line has to be added before its cells can be searched.
void TS_AWBInvForm::putIntoLine(const char* field, const QString& value)
{
    ClientDataSet& lines = invoices.cdsAWBInvDet;
    if (!lines.Active() || lines.ViewCount() == 0)
        return;
    voucher_rules::editIfBrowsing(lines);
    lines.FieldByName(QLatin1String(field)).SetValue(value);
}

void TS_AWBInvForm::btnSaveClick()
{
    // Caught here rather than left to ui::Guarded, because an exception leaving this method would
    // skip the refresh below. After a failed save the buttons then show the state the header is
    // really in.
    try {
        invoices.Save();
    } catch (const std::exception& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), ui::MsgType::Error, ui::MsgButton::Ok);
    }
    dsAWBInvHdrStateChange();
}

// Cancels the stored invoice, unlike Undo, which gives up the current edit. An empty header or an
// invoice already marked "C" ends it before the question is asked.
void TS_AWBInvForm::btnCancelClick()
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    if (h.IsEmpty() || h.FieldByName(QStringLiteral("TRAN_STATUS")).AsString().trimmed() == QLatin1String("C"))
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure to Cancel this transaction? ")))
        return;
    try {
        invoices.Cancel();
    } catch (const std::exception& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), ui::MsgType::Error, ui::MsgButton::Ok);
    }
    dsAWBInvHdrStateChange();
}

// Only the transaction code and the voucher number are handed over, not the datasets on screen.
// The button is off while editing.
void TS_AWBInvForm::btnPrintClick()
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    if (!h.Active() || h.IsEmpty())
        return;
    dmShippingRpt().PrintAWB_INV_VCH(h.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                                     h.FieldByName(QStringLiteral("VOUCHER_NO")).AsInteger());
}

// Deletes the current line after a question; with no lines the question is not asked.
void TS_AWBInvForm::cxbtnDelClick()
{
    if (invoices.cdsAWBInvDet.IsEmpty() || !ui::ConfirmYesNo(QStringLiteral("Delete this Record?")))
        return;
    invoices.cdsAWBInvDet.Delete();
}

// The Close button calls close() and so comes through here too. An unfinished edit or new invoice
// is undone without asking, before the base class handles the event.
void TS_AWBInvForm::closeEvent(QCloseEvent* event)
{
    const ClientDataSet& h = invoices.cdsAWBInvHdr;
    if (h.State() == DataSetState::Edit || h.State() == DataSetState::Insert)
        invoices.Undo();
    QWidget::closeEvent(event);
}
