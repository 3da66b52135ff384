/*
 * Runs the quotation screen: a list page and a detail page in one stack, with a button bar that
 * moves between them. The widgets are bound to the datasets of the data object, which loads,
 * saves, clones and deletes, while the form flushes its editors, calls that object and picks the
 * page. Button states follow the datasets' state changes, and the port pickers follow the data
 * object's callback. The handlers run inside ui::Guarded. From a quotation the form can also
 * print, or create a job and open its screen.
 */
#include "shipping/jobs/S_Quote.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbRichEdit.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_VchPrnDlg.h"
#include "shipping/jobs/JobFromQuote.h"
#include "shipping/masters/S_CustomerNew.h"
#include "shipping/masters/nSearch.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QStackedWidget>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The height of the quotation's address and notes: a few lines, scrolling beyond them.
constexpr int kNoteHeight = 72;

// The bar must already have its layout, since the button is added to it at once. Buttons appear in
// the order of the calls.
QPushButton* barButton(QWidget* bar, const QString& caption, const QString& name)
{
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(name);
    bar->layout()->addWidget(button);
    return button;
}

// Insert counts as editing too, so a caller does not call Edit on a new row that has not been
// posted.
bool editing(const ClientDataSet& ds)
{
    return ds.State() == DataSetState::Edit || ds.State() == DataSetState::Insert;
}

const std::vector<ui::ChoiceItem>& statusChoices()
{
    // The caption is what the user sees and the letter is what TRAN_STATUS stores: choosing Quoted
    // writes X. Changing a letter would leave stored quotations without a matching choice. The
    // list is built once, at the first call.
    static const std::vector<ui::ChoiceItem> choices = {
        {.caption = QStringLiteral("Created"), .value = QStringLiteral("A")},
        {.caption = QStringLiteral("Open"), .value = QStringLiteral("O")},
        {.caption = QStringLiteral("In Process"), .value = QStringLiteral("P")},
        {.caption = QStringLiteral("Quoted"), .value = QStringLiteral("X")},
        {.caption = QStringLiteral("Confirmed"), .value = QStringLiteral("D")},
        {.caption = QStringLiteral("Finished"), .value = QStringLiteral("F")},
        {.caption = QStringLiteral("Held"), .value = QStringLiteral("H")},
        {.caption = QStringLiteral("Rejected"), .value = QStringLiteral("R")},
    };
    return choices;
}

} // namespace

TS_QuoteForm::TS_QuoteForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Quotation"));
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    // The same header dataset feeds the field panels, the address memo and both rich text editors,
    // so they all show and edit one record.
    ClientDataSet& h = data.fdqQuoteHdr;
    auto* layout = new QVBoxLayout(this);

    auto* bar = new QWidget(this);
    bar->setLayout(new QHBoxLayout);
    btnNew = barButton(bar, QStringLiteral("New"), QStringLiteral("btnNew"));
    btnEdit = barButton(bar, QStringLiteral("Edit"), QStringLiteral("btnEdit"));
    btnSave = barButton(bar, QStringLiteral("Save"), QStringLiteral("btnSave"));
    btnUndo = barButton(bar, QStringLiteral("Undo"), QStringLiteral("btnUndo"));
    btnPrint = barButton(bar, QStringLiteral("Print"), QStringLiteral("btnPrint"));
    btnClone = barButton(bar, QStringLiteral("Clone"), QStringLiteral("btnClone"));
    btnPrintList = barButton(bar, QStringLiteral("Print List"), QStringLiteral("btnPrintList"));
    btnRefresh = barButton(bar, QStringLiteral("Refresh"), QStringLiteral("btnRefresh"));
    btnClose = barButton(bar, QStringLiteral("Close"), QStringLiteral("btnClose"));
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
    layout->addWidget(bar);

    // The two pages show without tabs: the buttons move between them.
    pcMain = new QStackedWidget(this);
    layout->addWidget(pcMain, 1);
    tsList = new QWidget(pcMain);
    auto* listLayout = new QVBoxLayout(tsList);
    cxGridList = new ui::DataGrid(tsList);
    // The list is a dataset of its own, apart from the header being edited. Its columns are
    // read-only, and changes reach it only when it is read again.
    cxGridList->setDataSet(&data.fdqQuoteList);
    cxGridList->setColumns({{.field = "QUOTE_NO", .caption = "No", .readOnly = true},
                            {.field = "QUOTE_DATE", .caption = "Date", .readOnly = true},
                            {.field = "JOB_DESC", .caption = "Job Type", .readOnly = true},
                            {.field = "STATUS", .caption = "Status", .readOnly = true},
                            {.field = "VALIDITY_DATE", .caption = "Valid till", .readOnly = true},
                            {.field = "CONSIGNEE", .caption = "Consignee", .readOnly = true},
                            {.field = "CUSTOMER", .caption = "Customer", .readOnly = true},
                            {.field = "SHIPPER", .caption = "Shipper", .readOnly = true},
                            {.field = "JOB_NO", .caption = "Job No", .readOnly = true},
                            {.field = "CURR_CODE", .caption = "Currency", .readOnly = true},
                            {.field = "EXCH_RATE", .caption = "Exch. Rate", .readOnly = true},
                            {.field = "AMOUNT", .caption = "Amount", .readOnly = true, .displayFormat = "0.00",
                             .summary = ui::SummaryKind::Sum, .summaryFormat = "0.00"},
                            {.field = "ORIGIN_CODE", .caption = "Origin", .readOnly = true},
                            {.field = "DEST_CODE", .caption = "Destination", .readOnly = true},
                            {.field = "CONTACT_PERSON", .caption = "Contact Person", .readOnly = true},
                            {.field = "TELEPHONE1", .caption = "Tel", .readOnly = true},
                            {.field = "EMAIL", .caption = "Email", .readOnly = true},
                            {.field = "SALESMAN_NAME", .caption = "Salesman", .readOnly = true},
                            {.field = "PREPARED_BY", .caption = "Prepared by", .readOnly = true},
                            {.field = "APPROVED_BY", .caption = "Approved by", .readOnly = true}});
    cxGridList->setFindPanelVisible(true);
    listLayout->addWidget(cxGridList);
    pcMain->addWidget(tsList);

    tsDetails = new QWidget(pcMain);
    auto* details = new QGridLayout(tsDetails);
    details->setContentsMargins(6, 4, 6, 4);
    pnlHeader = new ui::FieldPanel(
        &h,
        {{.field = "QUOTE_NO", .caption = "Quote No"},
         {.field = "QUOTE_DATE", .caption = "Date", .kind = ui::EditorKind::Date},
         {.field = "VALIDITY_DATE", .caption = "Valid till", .kind = ui::EditorKind::Date},
         // Dropping a party picker down reads its list again, so that customers entered elsewhere
         // since the screen opened are there to pick.
         {.field = "AC_CODE", .caption = "Customer", .kind = ui::EditorKind::Lookup, .lookup = &dm.cdsCustomerL,
          .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE", .beforeDropDown = [&dm] { dm.OpenCustomerL(); }},
         {.field = "SHIPPERKEY", .caption = "Shipper", .kind = ui::EditorKind::Lookup, .lookup = &lkp.qryConsigneeL,
          .lookupKeyField = "SHIPCUSTKEY", .lookupListFields = "CUSTNAME", .beforeDropDown = [&dm, &lkp] {
              // The customer list is read again as well as the shippers, so both pickers offer the
              // same new entries.
              dm.OpenCustomerL();
              ReopenDataSet(lkp.qryConsigneeL);
          }},
         {.field = "JOB_TYPE", .caption = "Job Type", .kind = ui::EditorKind::Lookup, .lookup = &lkp.cdsJobNoL,
          .lookupKeyField = "JOB_TYPE", .lookupListFields = "JOB_DESC;JOB_TYPE"},
         {.field = "CURR_CODE", .caption = "Currency", .kind = ui::EditorKind::Lookup, .lookup = &lkp.cdsCurrencyL,
          .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
         {.field = "EXCH_RATE", .caption = "Exch.Rate", .kind = ui::EditorKind::Number},
         {.field = "ORIGIN_CODE", .caption = "Origin", .kind = ui::EditorKind::Lookup, .lookup = &data.fdqPorts(),
          .lookupKeyField = "portcode", .lookupListFields = "portname;portcode"},
         {.field = "DEST_CODE", .caption = "Destination", .kind = ui::EditorKind::Lookup, .lookup = &data.fdqPorts(),
          .lookupKeyField = "portcode", .lookupListFields = "portname;portcode"}},
        tsDetails);
    // The number is shown but cannot be typed.
    pnlHeader->editor(QStringLiteral("QUOTE_NO"))->setEnabled(false);
    // The quotation's fields in two columns beside its addresses, its lines and terms below
    // them: the whole quotation on a laptop's display.
    details->addWidget(pnlHeader, 0, 0, Qt::AlignTop);

    auto* consignee = new QWidget(tsDetails);
    auto* consigneeLayout = new QVBoxLayout(consignee);
    btnConsignee = new QPushButton(QStringLiteral("Consignee"), consignee);
    btnConsignee->setObjectName(QStringLiteral("btnConsignee"));
    edConsignee = new ui::DbMemo(consignee);
    // The address is free text in the quotation itself. btnConsigneeClick fills it, and the user
    // may then change it without touching the customer's record.
    edConsignee->bind(&h, QStringLiteral("CONSIGNEE"));
    consigneeLayout->addWidget(btnConsignee);
    consigneeLayout->addWidget(edConsignee);
    auto* headerCaption = new QLabel(QStringLiteral("Header"), consignee);
    reHeader = new ui::DbRichEdit(consignee);
    reHeader->setObjectName(QStringLiteral("reHeader"));
    reHeader->bind(&h, QStringLiteral("HEADER_NARRATION"));
    consigneeLayout->addWidget(headerCaption);
    // The formatting bar belongs to the editor but is placed separately, so it has to be added to
    // the layout by hand, above the text.
    consigneeLayout->addWidget(reHeader->bar());
    consigneeLayout->addWidget(reHeader, 1);
    consigneeLayout->setContentsMargins(0, 0, 0, 0);
    // The address and the header text show a few lines, so that the lines below keep the room.
    edConsignee->setMaximumHeight(kNoteHeight);
    // Without this limit the rich text would claim the spare height of the top row and push the
    // charge lines down.
    reHeader->setMaximumHeight(kNoteHeight);

    auto* job = new QWidget(tsDetails);
    auto* jobLayout = new QHBoxLayout(job);
    btnCreateJob = new QPushButton(QStringLiteral("Create/Open Job"), job);
    btnCreateJob->setObjectName(QStringLiteral("btnCreateJob"));
    btnCreateJob->setToolTip(QStringLiteral("Create Job from Quotation"));
    pnlJob = new ui::FieldPanel(&h,
                                {{.field = "JOB_NO", .caption = "Job No"},
                                 {.field = "ITEM_DESC", .caption = "Item Description", .kind = ui::EditorKind::Memo}},
                                job);
    // The job number is only displayed here; a filled one is also what makes lockJobType lock the
    // job type.
    pnlJob->editor(QStringLiteral("JOB_NO"))->setEnabled(false);
    jobLayout->addWidget(btnCreateJob, 0, Qt::AlignTop);
    jobLayout->addWidget(pnlJob, 1);
    jobLayout->setContentsMargins(0, 0, 0, 0);
    // The cast relies on FieldPanel using a QFormLayout. Each label goes above its editor, because
    // the panel shares a narrow column with the job button.
    static_cast<QFormLayout*>(pnlJob->layout())->setRowWrapPolicy(QFormLayout::WrapAllRows);
    pnlJob->editor(QStringLiteral("ITEM_DESC"))->setMaximumHeight(kNoteHeight);
    details->addWidget(consignee, 0, 2, Qt::AlignTop);

    auto* lines = new QWidget(tsDetails);
    auto* linesLayout = new QVBoxLayout(lines);
    auto* lineButtons = new QHBoxLayout;
    cxbtnAdd = new QPushButton(QStringLiteral("Add"), lines);
    cxbtnDel = new QPushButton(QStringLiteral("Delete"), lines);
    lineButtons->addWidget(cxbtnAdd);
    lineButtons->addWidget(cxbtnDel);
    lineButtons->addStretch(1);
    cxGridCharges = new ui::DataGrid(lines);
    cxGridCharges->setDataSet(&data.fdqQuoteCharges);
    // Code is posted as soon as it is picked, without waiting for the user to leave the cell. The
    // charge name and the amount are read-only, and the amounts are summed under the grid.
    cxGridCharges->setColumns(
        {{.field = "CHARGEKEY", .caption = "Code", .width = 60, .editor = ui::ColumnEditor::Lookup, .lookup = &lkp.cdsChargesL2,
          .lookupKeyField = "CHARGEKEY", .lookupListField = "CHARGENAME", .immediatePost = true},
         {.field = "chargename", .caption = "Charge", .readOnly = true},
         {.field = "NARRATION", .caption = "Narration"},
         {.field = "PRICE", .caption = "Price"},
         {.field = "QTY", .caption = "Qty"},
         {.field = "UOM_CODE", .caption = "UOM"},
         {.field = "TAX_CODE", .caption = "Tax", .editor = ui::ColumnEditor::Lookup, .lookup = &dmAccounts().cdsTaxL,
          .lookupKeyField = "TAX_CODE", .lookupListField = "TAX_CODE"},
         {.field = "total", .caption = "Amount", .readOnly = true, .summary = ui::SummaryKind::Sum}});
    linesLayout->addLayout(lineButtons);
    linesLayout->addWidget(cxGridCharges, 1);
    linesLayout->setContentsMargins(0, 0, 0, 0);
    // The lines span the two field columns in the lower row, leaving the third column to the
    // terms.
    details->addWidget(lines, 1, 0, 1, 2);

    auto* terms = new QWidget(tsDetails);
    auto* termsLayout = new QVBoxLayout(terms);
    reFooter = new ui::DbRichEdit(terms);
    reFooter->setObjectName(QStringLiteral("reFooter"));
    reFooter->bind(&h, QStringLiteral("FOOTER_NARRATION"));
    // This panel edits the same header record as pnlHeader; the fields are split in two only to
    // stand side by side.
    pnlTerms = new ui::FieldPanel(
        &h,
        {{.field = "NO_OF_PACKAGE", .caption = "No of Packages", .kind = ui::EditorKind::Number},
         {.field = "GROSS_WT", .caption = "Weight", .kind = ui::EditorKind::Number},
         {.field = "TOTAL_VOL", .caption = "Volume"},
         {.field = "SALESMAN_CODE", .caption = "Sales Person", .kind = ui::EditorKind::Lookup,
          .lookup = &lkp.cdsSalesPersonL, .lookupKeyField = "SALESMAN_CODE", .lookupListFields = "SALESMAN_NAME"},
         {.field = "PREPARED_BY", .caption = "Prepared by", .kind = ui::EditorKind::Lookup, .lookup = &data.fdqUsersL,
          .lookupKeyField = "USERID", .lookupListFields = "USERNAME;USERID"},
         {.field = "APPROVED_BY", .caption = "Approved by", .kind = ui::EditorKind::Lookup, .lookup = &data.fdqUsersL,
          .lookupKeyField = "USERID", .lookupListFields = "USERNAME;USERID"},
         {.field = "TRAN_STATUS", .caption = "Status", .kind = ui::EditorKind::ImageCombo, .choices = statusChoices()},
         {.field = "INCO_TERMS", .caption = "Inco Terms", .kind = ui::EditorKind::Lookup, .lookup = &lkp.fdqIncoTerms,
          .lookupKeyField = "CODE", .lookupListFields = "CODE;DESCRIPTION"},
         {.field = "TRANSIT_TIME", .caption = "Transit Time"},
         {.field = "RECEIPT_PLACE", .caption = "Place of Receipt"},
         {.field = "CARRIER", .caption = "Carrier"}},
        tsDetails);
    // The panel's parent is the page, not the terms widget, because it goes in the upper row next
    // to pnlHeader, while the job and terms stand below the address.
    details->addWidget(pnlTerms, 0, 1, Qt::AlignTop);
    // Tab and Enter run down the first column of fields into the second, then to the addresses.
    pnlHeader->setFocusAfter(QStringLiteral("DEST_CODE"), pnlTerms->editor(QStringLiteral("NO_OF_PACKAGE")));
    // The chain names the last field of each panel, so a field added after CARRIER or DEST_CODE
    // must take over its place here.
    pnlTerms->setFocusAfter(QStringLiteral("CARRIER"), btnConsignee);
    termsLayout->setContentsMargins(0, 0, 0, 0);
    termsLayout->addWidget(job);
    termsLayout->addWidget(new QLabel(QStringLiteral("Terms and Conditions"), terms));
    termsLayout->addWidget(reFooter->bar());
    termsLayout->addWidget(reFooter, 1);
    details->addWidget(terms, 1, 2);
    // Only the lower row grows with the window, so extra height goes to the lines and the terms.
    details->setRowStretch(1, 1);
    details->setColumnStretch(0, 1);
    details->setColumnStretch(1, 1);
    details->setColumnStretch(2, 1);
    pcMain->addWidget(tsDetails);

    // Connects a button to a member function and runs it inside ui::Guarded, so an exception from
    // a handler does not travel out through Qt's event loop.
    const auto bind = [this](QPushButton* button, void (TS_QuoteForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(btnNew, &TS_QuoteForm::btnNewClick);
    bind(btnEdit, &TS_QuoteForm::btnEditClick);
    bind(btnSave, &TS_QuoteForm::btnSaveClick);
    bind(btnUndo, &TS_QuoteForm::btnUndoClick);
    bind(btnPrint, &TS_QuoteForm::btnPrintClick);
    bind(btnClone, &TS_QuoteForm::btnCloneClick);
    bind(btnPrintList, &TS_QuoteForm::btnPrintListClick);
    bind(btnRefresh, &TS_QuoteForm::btnRefreshClick);
    bind(btnClose, &TS_QuoteForm::btnCloseClick);
    bind(btnConsignee, &TS_QuoteForm::btnConsigneeClick);
    bind(btnCreateJob, &TS_QuoteForm::btnCreateJobClick);
    bind(cxbtnAdd, &TS_QuoteForm::cxbtnAddClick);
    bind(cxbtnDel, &TS_QuoteForm::cxbtnDelClick);
    // Activating a row in the list does the same as the Edit button.
    connect(cxGridList, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { btnEditClick(); }); });
    // Both datasets are watched because an edit may begin in a charge line while the header is
    // untouched; either one must update the buttons.
    for (ClientDataSet* set : {&h, &data.fdqQuoteCharges})
        connect(set, &ClientDataSet::stateChanged, this, &TS_QuoteForm::dsQuoteHdrStateChange);
    // The data object calls back when its port list changes, so the pickers do not go on using the
    // earlier list. The callback holds a pointer to this form, which is why the destructor clears
    // it.
    data.PortsChanged = [this] { usePortList(); };
    // No state change has been signalled yet, so the buttons are set once by hand.
    dsQuoteHdrStateChange();
    showList();
}

TS_QuoteForm::~TS_QuoteForm()
{
    // Cleared first, so that nothing the data object still does can call into a form that is being
    // destroyed.
    data.PortsChanged = nullptr;
}

void TS_QuoteForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt sends a show event each time the widget becomes visible again, for instance after being
    // hidden, but the data must be opened only once. The flag is set before the call, so a show
    // event arriving during FormShow does not start it again.
    if (!shown_) {
        shown_ = true;
        ui::Guarded([this] { FormShow(); });
    }
}

void TS_QuoteForm::FormShow()
{
    showList();
    data.Open();
    const QFont font = QApplication::font();
    // The rich texts take the application's font as their default, so text without its own
    // formatting looks like the rest of the screen.
    reHeader->document()->setDefaultFont(font);
    reFooter->document()->setDefaultFont(font);
    dmShipping().OpenCustomerL();
    // The sales person list is shared with other screens and is read again here, so it is current
    // when the form first appears.
    ReopenDataSet(dmShippingLkp().cdsSalesPersonL);
}

void TS_QuoteForm::showDetails()
{
    pcMain->setCurrentWidget(tsDetails);
    // Refresh reads the list again and has no meaning for a single quotation, so it shows only on
    // the list page.
    btnRefresh->hide();
}

void TS_QuoteForm::showList()
{
    pcMain->setCurrentWidget(tsList);
    btnRefresh->show();
}

void TS_QuoteForm::usePortList()
{
    // fdqPorts can return a different list from one call to the next, so both pickers must be
    // given the current one; a picker left on the old list would offer the wrong ports. A field
    // whose editor is not a lookup combo is skipped.
    for (const char* name : {"ORIGIN_CODE", "DEST_CODE"})
        if (auto* picker = pnlHeader->editorAs<ui::DbLookupCombo>(QLatin1String(name)))
            picker->setLookup(&data.fdqPorts(), QStringLiteral("portcode"), QStringLiteral("portname;portcode"));
}

void TS_QuoteForm::lockJobType()
{
    const ClientDataSet& h = data.fdqQuoteHdr;
    // A job exists when JOB_NO holds more than blanks; with no open record the type stays free.
    const bool hasJob = h.Active() && !h.IsEmpty() && !h.FieldByName(QStringLiteral("JOB_NO")).AsString().trimmed().isEmpty();
    if (auto* picker = pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("JOB_TYPE")))
        picker->setEditorReadOnly(hasJob);
}

void TS_QuoteForm::flush()
{
    // Text still in an editor is not yet in the dataset. This must run before anything that saves,
    // copies or tests for pending changes.
    ui::flushEditors(this);
}

void TS_QuoteForm::NewQuote()
{
    data.NewQuote();
    lockJobType();
    showDetails();
}

void TS_QuoteForm::btnNewClick()
{
    // Reset before the new quotation is begun, so a clone started earlier has no effect on a blank
    // one.
    data.CloneEnabled = false;
    NewQuote();
}

void TS_QuoteForm::btnEditClick()
{
    // When the data object does not put a quotation in edit, the user stays on the list.
    if (!data.EditQuote())
        return;
    // Both calls depend on the record just loaded, so they come after EditQuote and before the
    // page is shown.
    usePortList();
    lockJobType();
    showDetails();
}

void TS_QuoteForm::btnSaveClick()
{
    flush();
    // If saving throws, the lines below are not reached: the detail page stays open with the
    // user's entries, and CloneEnabled keeps its value.
    data.SaveQuote();
    data.CloneEnabled = false;
    showList();
}

void TS_QuoteForm::btnUndoClick()
{
    // The editors are not flushed here, since what was typed is to be dropped anyway.
    data.Undo();
    showList();
}

void TS_QuoteForm::btnCloneClick()
{
    // Entries still in the editors go into the record first, so the clone is made from what the
    // user sees.
    flush();
    data.CloneQuote();
    // The clone is now the current record, so the lock must be worked out again from its own job
    // number.
    lockJobType();
    showDetails();
}

void TS_QuoteForm::btnPrintClick()
{
    ClientDataSet& h = data.fdqQuoteHdr;
    // From the detail page the quotation is saved first, so that the print shows what is on the
    // screen. From the list the selected quotation is loaded instead, because the header may still
    // hold another one.
    if (pcMain->currentWidget() == tsDetails) {
        flush();
        data.SaveQuote();
        // Saving ends the edit, so the record is put back in edit and the user can go on typing
        // after the print.
        if (!h.IsEmpty())
            h.Edit();
    } else if (!data.fdqQuoteList.IsEmpty()) {
        data.LoadQuote(data.fdqQuoteList.FieldByName(QStringLiteral("QUOTE_KEY")).AsInteger());
    }
    // This also covers an empty list, where nothing was loaded and the header may be closed or
    // empty.
    if (h.Active() && !h.IsEmpty())
        ShowQuotePrintDialog(h.FieldByName(QStringLiteral("QUOTE_KEY")).AsInteger());
}

void TS_QuoteForm::btnPrintListClick()
{
    // Prints the list grid itself, so no quotation has to be loaded.
    PreviewGrid(*cxGridList, QStringLiteral("Quotation List Preview"), QStringLiteral("Quotation List"), false, true);
}

void TS_QuoteForm::btnRefreshClick()
{
    ClientDataSet& list = data.fdqQuoteList;
    // Reading the list again loses the current row, so its key is kept and looked up afterwards.
    // An empty list gives an invalid value, and the search is then skipped.
    const QVariant key = list.IsEmpty() ? QVariant() : list.FieldByName(QStringLiteral("QUOTE_KEY")).Value();
    data.RefreshList();
    if (key.isValid())
        list.Locate(QStringLiteral("QUOTE_KEY"), key);
}

void TS_QuoteForm::btnCloseClick()
{
    // The button has two meanings: on the list it closes the screen, on the detail page it goes
    // back to the list.
    if (pcMain->currentWidget() == tsList) {
        close();
        return;
    }
    // Flushing can itself start an edit, so it has to come before the test; otherwise a value
    // typed last could be left behind without the message.
    flush();
    if (data.Editing()) {
        ui::ShowCaptionedMessage(QStringLiteral("Click Save/Undo button"), QStringLiteral("Data not saved!"));
        return;
    }
    showList();
}

void TS_QuoteForm::btnConsigneeClick()
{
    QVariant key;
    // Leaves the quotation untouched when the search is given up or returns no key. The function
    // passed in lets the user enter a new customer from within the search.
    if (!ExecuteSearchWithNew(QStringLiteral("Customer"), key, [] { ShowCustomerNewForm(); }) || key.isNull())
        return;
    ClientDataSet& h = data.fdqQuoteHdr;
    // A record that is only being viewed must be put in edit before its fields can be set; one
    // already in edit or insert is left as it is.
    if (!editing(h))
        h.Edit();
    // The address text and the customer's key are set together, so that they name the same party.
    // The text is a copy: later typing changes CONSIGNEE but not SHIPCUSTKEY.
    h.FieldByName(QStringLiteral("CONSIGNEE")).SetValue(dmShippingLkp().GetConsigneeAddress(key.toInt()));
    h.FieldByName(QStringLiteral("SHIPCUSTKEY")).SetValue(key.toInt());
    // The focus goes to the address, ready for the user to adjust it.
    edConsignee->setFocus();
}

void TS_QuoteForm::btnCreateJobClick()
{
    // No is the default button, so pressing Enter by habit does not create a job.
    if (ui::MessageDlg(QStringLiteral("Generate Job Card? Are you sure?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No, ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    // The job is made from the data object's records, so values still in the editors must get
    // there first.
    flush();
    const QuoteJob job = CreateJobFromQuote(data);
    // The quotation may carry a job number from here on, which fixes its job type; the list is
    // then read again to show the number as well.
    lockJobType();
    data.RefreshList();
    // The job screen of the type opens as its menu entry opens it, so that only one screen of a
    // job family works at a time; an open screen of the same entry only comes to the front.
    const int formNo = JobScreenFormNo(job.jobType, job.jobDesc);
    FormHost* host = Host();
    // The job has already been created at this point. Without a host window, or with no screen
    // known for the type (number 0), it is just not opened.
    if (!host || formNo == 0)
        return;
    // The caption is a global that has to be set before the host opens the form.
    gvFormCaption = job.jobDesc;
    // Hidden while the job screen opens, so a second click cannot start the same thing again.
    btnCreateJob->hide();
    // The destructor shows the button again however the function ends, also when opening the
    // screen throws.
    struct Restore
    {
        QPushButton* button;
        ~Restore() { button->show(); }
    } restore{btnCreateJob};
    host->OpenMenuForm(QStringLiteral("SP"), FormSender::control(job.jobDesc, formNo), formNo);
}

void TS_QuoteForm::cxbtnAddClick()
{
    // The new line is added first and the focus moved after it, so the user types straight into
    // that line.
    data.AppendLine();
    cxGridCharges->setFocus();
}

void TS_QuoteForm::cxbtnDelClick()
{
    data.DeleteLine();
}

void TS_QuoteForm::dsQuoteHdrStateChange()
{
    // Save and Undo are enabled exactly when Edit and New are not, so another quotation cannot be
    // started from these buttons over unsaved changes. Clone, Print and Close stay enabled and
    // handle pending entries themselves.
    const bool entry = data.Editing();
    btnSave->setEnabled(entry);
    btnUndo->setEnabled(entry);
    btnEdit->setEnabled(!entry);
    btnNew->setEnabled(!entry);
}
