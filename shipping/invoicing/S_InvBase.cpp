/*
 * Runs one screen for invoices, cash memos, credit notes and debit notes, told apart by
 * CurrentTranCode. The constructor binds the widgets to the shared sets cdsInvHdr and cdsInvDet,
 * and the first show runs FormShow once, which reads the type and lets takeHandOver open a voucher
 * or start one. Arrows, search, save and cancel then load through OpenVoucher. Signals of the
 * header set lead to ActiveSourceStateChange and ActiveSourceDataChange, which decide what can be
 * pressed or edited. As the sets are shared, closing the screen closes them.
 */
#include "shipping/invoicing/S_InvBase.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/invoicing/InvoiceJobButtons.h"
#include "shipping/invoicing/S_VchPrnDlg.h"

#include <QButtonGroup>
#include <QAction>
#include <QCloseEvent>
#include <QFormLayout>
#include <QShortcut>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <limits>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

struct Document
{
    int code;
    const char* caption;
    const char* numberLabel;
};

// FormShow looks the type up here: code 21 gives the title "Cash Memo" and the label "CM #". A
// code that is not listed keeps the general title and label set by the constructor.
const Document documents[] = {
    {1, "Invoice", "INV #"}, {21, "Cash Memo", "CM #"}, {11, "Credit Note", "CN #"}, {10, "Debit Note", "DN #"}};

ClientDataSet& header()
{
    return dmShipping().cdsInvHdr;
}

platform::db::Field& hdr(const char* name)
{
    return header().FieldByName(QLatin1String(name));
}

// Insert counts as well as Edit, so a new entry is treated like a changed one.
bool isEditing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

// Empty when the setup set is not open, which callers read as "not set": the account fields stay
// locked and no default account is written.
QString setupSwitch(const char* column)
{
    return dmShipping().cdsSetup.Active() ? dmShipping().cdsSetup.FieldByName(QLatin1String(column)).AsString().trimmed()
                                          : QString();
}

} // namespace

TS_InvBaseForm::TS_InvBaseForm(QWidget* parent) : TBaseTransForm(parent)
{
    setWindowTitle(QStringLiteral("INV/CM/DN/CN"));
    TdmShipping& dm = dmShipping();
    // The cast relies on the base form having laid out pnlButtons with a QHBoxLayout.
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    btnFirst = new QPushButton(QStringLiteral("|<"), pnlButtons);
    btnPrior = new QPushButton(QStringLiteral("<"), pnlButtons);
    btnNext = new QPushButton(QStringLiteral(">"), pnlButtons);
    btnLast = new QPushButton(QStringLiteral(">|"), pnlButtons);
    // Each arrow goes in at the label's place and pushes the label one to the right. With the
    // label at 3 the arrows land at 3, 4, 5 and 6, in the order listed, and the label ends at 7.
    for (QPushButton* arrow : {btnFirst, btnPrior, btnNext, btnLast})
        bar->insertWidget(bar->indexOf(lblTranName), arrow);
    btnFind->setText(QStringLiteral("Search"));
    // The base form's delete button serves to cancel a voucher here; its click is bound to
    // btnCancelClick below.
    btnDelete->setText(QStringLiteral("Cancel"));
    btnDocuments = new QPushButton(QStringLiteral("Documents"), pnlButtons);
    bar->insertWidget(bar->indexOf(CloseBtn), btnDocuments);
    btnPrintDirect->setVisible(false);
    cxDBNavigator->setVisible(false);

    auto* numberRow = new QHBoxLayout;
    lblVchNo = new QLabel(QStringLiteral("Inv#"), pnlTrans);
    auto* number = new QLabel(pnlTrans);
    QFont bold = number->font();
    bold.setBold(true);
    number->setFont(bold);
    numberRow->addWidget(lblVchNo);
    numberRow->addWidget(number);
    numberRow->addStretch(1);
    CancelledImage = new QLabel(QStringLiteral("CANCELLED"), pnlTrans);
    CancelledImage->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 18pt"));
    numberRow->addWidget(CancelledImage);
    transLayout->addLayout(numberRow);
    const auto showNumber = [number] {
        number->setText(header().Active() && !header().IsEmpty() ? hdr("VOUCHER_NO").AsString() : QString());
    };
    // The label is the context object of both connections, so Qt drops them when the label is
    // destroyed. The set belongs to the data module and can outlive the screen.
    connect(&dm.cdsInvHdr, &ClientDataSet::currentChanged, number, showNumber);
    connect(&dm.cdsInvHdr, &ClientDataSet::rowChanged, number, showNumber);

    pnlHeader = new ui::FieldPanel(&dm.cdsInvHdr, HeaderFields(), pnlTrans);
    pnlJob = new ui::FieldPanel(&dm.cdsInvHdr, JobFields(), pnlTrans);
    // Inserts rows into the layout of pnlHeader, so that panel must exist by now. It also creates
    // btnCustomer, which is bound further down.
    addPartyRows();
    // Sales accounts are found by any part of their name.
    if (auto* salesAccount = pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("SALESAC_CODE")))
        salesAccount->setContainsSearch(true, QStringLiteral("AC_NAME"));
    pnlCash = new ui::FieldPanel(&dm.cdsInvHdr, {
        {.field = "CASH_TYPE", .caption = "Payment", .kind = ui::EditorKind::Radio,
         .choices = {{"Cash", "C"}, {"Cheque", "B"}, {"Credit Card", "D"}}, .columns = 3},
        {.field = "BANK", .caption = "Bank"},
        {.field = "CHEQUE_NO", .caption = "Cheque No"},
        {.field = "CHEQUE_DATE", .caption = "Cheque Date", .kind = ui::EditorKind::Date},
    }, pnlTrans);
    auto* top = new QHBoxLayout;
    top->addWidget(pnlHeader, 3);
    top->addWidget(pnlJob, 2);
    transLayout->addLayout(top);
    transLayout->addWidget(pnlCash);

    auto* lineButtons = new QHBoxLayout;
    cxbtnAdd = new QPushButton(QStringLiteral("Add"), pnlTrans);
    cxbtnDel = new QPushButton(QStringLiteral("Delete"), pnlTrans);
    ui::setTag(cxbtnAdd, -1);
    ui::setTag(cxbtnDel, -1);
    lineButtons->addWidget(cxbtnAdd);
    lineButtons->addWidget(cxbtnDel);
    lineButtons->addStretch(1);
    transLayout->addLayout(lineButtons);
    cxGrdInvDet = new ui::DataGrid(pnlTrans);
    cxGrdInvDet->setDataSet(&dm.cdsInvDet);
    transLayout->addWidget(cxGrdInvDet, 1);
    pnlTotals = new ui::FieldPanel(&dm.cdsInvHdr, {
        {.field = "AMOUNT", .caption = "Amount", .kind = ui::EditorKind::Number, .tag = 1},
        {.field = "DISCOUNT", .caption = "Discount", .kind = ui::EditorKind::Number},
        {.field = "TOTAL_AMOUNT", .caption = "Net Amount", .kind = ui::EditorKind::Number, .tag = 1},
    }, pnlTrans);
    transLayout->addWidget(pnlTotals);
    jobButtons = new TInvoiceJobButtons(*this);
    // Both amounts are shown but not typed in, which leaves the discount as the one figure the
    // user enters in this panel.
    for (const char* computed : {"AMOUNT", "TOTAL_AMOUNT"})
        if (auto* edit = pnlTotals->editorAs<ui::DbNumberEdit>(QLatin1String(computed)))
            edit->setReadOnly(true);

    setEntrySource(&dm.cdsInvHdr);
    setDetailSource(&dm.cdsInvDet);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnCancelClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnFind, [this] { btnSearchClick(); });
    bindClick(cxbtnAdd, [this] { cxbtnAddClick(); });
    bindClick(cxbtnDel, [this] { cxbtnDelClick(); });
    bindClick(btnFirst, [this] { OpenVoucher(GetFirstVoucherNo()); });
    bindClick(btnPrior, [this] { OpenVoucher(GetPriorVoucherNo()); });
    bindClick(btnNext, [this] { OpenVoucher(GetNextVoucherNo()); });
    bindClick(btnLast, [this] { OpenVoucher(GetLastVoucherNo()); });
    bindClick(btnCustomer, [this] { btnCustomerClick(); });
    bindClick(btnDocuments, [this] { btnDocumentsClick(); });
    Reminder1 = new QAction(QStringLiteral("Reminder / Messages"), this);
    Reminder1->setShortcut(QKeySequence(Qt::Key_F6));
    // F6 answers only while the focus is in this screen or one of its children, so other screens
    // in the same window do not trigger it. The action must be added to the widget for the
    // shortcut to work.
    Reminder1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(Reminder1);
    PopupMenu->addAction(Reminder1);
    connect(Reminder1, &QAction::triggered, this, [this] { ui::Guarded([this] { Reminder1Click(); }); });
    // After the group has written the choice, so that the payment kind read is the one picked.
    if (auto* cash = pnlCash->editorAs<ui::DbRadioGroup>(QStringLiteral("CASH_TYPE")); cash && cash->button(0))
        connect(cash->button(0)->group(), &QButtonGroup::idClicked, this,
                [this] { ui::Guarded([this] { CashTypeRGroupClick(); }); });
    bindStateChange([this] { ActiveSourceStateChange(); });
    connect(&dm.cdsInvHdr, &ClientDataSet::currentChanged, this, [this] { ActiveSourceDataChange(); });
    connect(&dm.cdsInvHdr, &ClientDataSet::rowChanged, this, [this] { ActiveSourceDataChange(); });
    bindShow([this] { showOnce(); });
    // The party code and the sales account are typed only where the setup or the user allows it;
    // the party search still picks a party.
    const bool accountsEditable = setupSwitch("ENABLE_SALESAC_EDITING") == QLatin1String("Y") || gvIsAdmin;
    // The lock is set on the editor, not on the field, so code such as the party search or
    // CashTypeRGroupClick can still write the account.
    for (const char* account : {"AC_CODE", "SALESAC_CODE"})
        if (auto* editor = dynamic_cast<ui::DataAware*>(pnlHeader->editor(QLatin1String(account))); editor && !accountsEditable) {
            ui::setTag(pnlHeader->editor(QLatin1String(account)), 1);
            editor->setEditorReadOnly(true);
        }
    TdmAccounts::OpenWhenClosed(dmAccounts().cdsAcmasterL);
}

void TS_InvBaseForm::addPartyRows()
{
    TdmShipping& dm = dmShipping();
    auto* form = static_cast<QFormLayout*>(pnlHeader->layout());
    int row = 0;
    QFormLayout::ItemRole role{};
    // The party's name beside its code, with the same search (and F4), and a new customer.
    auto* code = pnlHeader->editorAs<ui::DbButtonEdit>(QStringLiteral("AC_CODE"));
    // Finds the row of the code editor, so that the name goes directly below it whatever fields
    // HeaderFields lists: a code in row 2 puts the name in row 3.
    form->getWidgetPosition(code, &row, &role);
    auto* nameRow = new QWidget(pnlHeader);
    auto* nameLine = new QHBoxLayout(nameRow);
    nameLine->setContentsMargins(0, 0, 0, 0);
    edAcName = new ui::DbButtonEdit(nameRow);
    edAcName->setObjectName(QStringLiteral("edAC_NAME"));
    edAcName->bind(&dm.cdsInvHdr, QStringLiteral("AC_NAME"));
    btnCustomer = new QPushButton(QStringLiteral("Customer"), nameRow);
    btnCustomer->setToolTip(QStringLiteral("Create new customer"));
    nameLine->addWidget(edAcName, 1);
    nameLine->addWidget(btnCustomer);
    form->insertRow(row + 1, QString(), nameRow);
    for (ui::DbButtonEdit* party : {code, edAcName})
        connect(party, &ui::DbButtonEdit::buttonClicked, this, [this] { ui::Guarded([this] { SelectCustomer(); }); });
    // With the widget context, F4 starts the search only while the name editor itself has the
    // focus.
    auto* f4 = new QShortcut(QKeySequence(Qt::Key_F4), edAcName, nullptr, nullptr, Qt::WidgetShortcut);
    connect(f4, &QShortcut::activated, this, [this] { ui::Guarded([this] { SelectCustomer(); }); });

    // The "Other" addressee's name, picked from the shipping customers.
    form->getWidgetPosition(pnlHeader->editor(QStringLiteral("ADDR_TO")), &row, &role);
    lblAddrName = new QLabel(QStringLiteral("Name"), pnlHeader);
    edAddrName = new ui::DbButtonEdit(pnlHeader);
    edAddrName->setObjectName(QStringLiteral("edAddrName"));
    // The name is not typed; the button's click runs SelectAddressee to pick it.
    edAddrName->setReadOnly(true);
    ui::setTag(edAddrName, 1);
    // The row of ADDR_TO was looked up after the party name went in, because that insertion shifts
    // the rows below it by one.
    form->insertRow(row + 1, lblAddrName, edAddrName);
    connect(edAddrName, &ui::DbButtonEdit::buttonClicked, this, [this] { ui::Guarded([this] { SelectAddressee(); }); });
}

// Covers a screen that is destroyed without having been closed.
TS_InvBaseForm::~TS_InvBaseForm()
{
    closeSets();
}

// Runs twice when the screen is closed and then destroyed. The exceptions are caught because one
// leaving the destructor would end the program. The lines are closed before their header, as in
// OpenVoucher.
void TS_InvBaseForm::closeSets()
{
    try {
        TdmShipping& dm = dmShipping();
        dm.cdsInvDet.Close();
        dm.cdsInvHdr.Close();
    } catch (const std::exception&) {
        // The data module went first: nothing is left open.
    }
}

// The base form decides first whether the screen may close. If it ignores the event the screen
// stays, and the sets must stay open with it.
void TS_InvBaseForm::closeEvent(QCloseEvent* event)
{
    TBaseTransForm::closeEvent(event);
    // Closing the screen closes the invoice sets, so that another document screen may open.
    if (event->isAccepted())
        closeSets();
}

// A second way into showOnce beside bindShow, for a window that becomes active before the first
// show was handled. The event still goes on to the base form.
bool TS_InvBaseForm::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate && !shown_)
        ui::Guarded([this] { showOnce(); });
    return TBaseTransForm::event(event);
}

void TS_InvBaseForm::showOnce()
{
    // The document is chosen once, when the screen first shows, not each time its tab returns.
    if (shown_)
        return;
    // Set before the call, so that an activation arriving while FormShow is still at work, for
    // instance after a message box, does not start it again.
    shown_ = true;
    FormShow();
}

void TS_InvBaseForm::FormShow()
{
    // The opener passes the type as text in the "Hint" property, which must be set before the
    // first show. Missing or non-numeric text gives 0, which matches no document.
    CurrentTranCode = property("Hint").toString().trimmed().toInt();
    for (const Document& document : documents)
        if (document.code == CurrentTranCode) {
            setWindowTitle(QLatin1String(document.caption));
            lblVchNo->setText(QLatin1String(document.numberLabel));
        }
    TBaseTransForm::FormShow();
    gvFormCaption = windowTitle();
    pnlCash->setVisible(CurrentTranCode == 21);
    jobButtons->ApplySetup();
    gvSP_TranCode = CurrentTranCode;
    // The totals panel and the line columns follow the same tax switch, so the two layouts change
    // together.
    pnlTotals->setVisible(!gvTaxEnabled);
    cxGrdInvDet->setColumns(LineColumns(gvTaxEnabled));
    // The type's own captions of the two reference fields.
    TdmAccounts& accounts = dmAccounts();
    accounts.GetTranControlDefaults(CurrentTranCode);
    const ClientDataSet& control = accounts.cdsTranCtrlDef;
    // Each pair ties a caption column of the type's defaults to the header field it renames. A
    // missing or blank caption leaves the panel's own text in place.
    for (const auto& [caption, field] : {std::pair{"UFLD1CAPTION", "COMM_INV_NO"}, std::pair{"UFLD3CAPTION", "REMARKS"}}) {
        const platform::db::Field* text = control.Active() && !control.IsEmpty() ? control.FindField(QLatin1String(caption)) : nullptr;
        QLabel* label = pnlHeader->captionOf(QLatin1String(field));
        if (text && label && !text->AsString().trimmed().isEmpty())
            label->setText(text->AsString().trimmed());
    }
    // The user's right decides whether the button is seen, the document type whether it works: it
    // is enabled for invoices only.
    btnCustomer->setVisible(CanViewForm(110, QStringLiteral("AC")));
    btnCustomer->setEnabled(CurrentTranCode == 1);
    // Comes last because it may open a voucher or start an entry, which needs the type, captions
    // and columns set above.
    takeHandOver();
}

// Acts on the number another screen left in AVoucher. 57 opens voucher 57; -1 shows the last
// voucher and then starts a new one from the handed job; 0 just shows the last one.
void TS_InvBaseForm::takeHandOver()
{
    TdmShipping& dm = dmShipping();
    const int handed = dm.AVoucher;
    // Clears the request on every way out, even after an exception, so that the next screen opened
    // does not act on it again.
    struct Reset
    {
        TdmShipping& dm;
        ~Reset() { dm.AVoucher = 0; }
    } reset{dm};
    if (handed >= 1) {
        OpenVoucher(handed);
        return;
    }
    OpenVoucher(GetLastVoucherNo());
    if (handed != -1)
        return;
    // The entry has to be started first, as the job fields below are written into the new header
    // row.
    btnNewClick();
    hdr("JOB_TYPE").SetValue(dm.LastJobType);
    hdr("JOB_NO").SetValue(dm.LJobNo);
    hdr("JOB_KEY").SetValue(dm.LastJobKey);
    hdr("HOUSE_KEY").SetValue(dm.AHouseKey);
    jobButtons->lines().LoadJobHeader(dm.LastJobKey, dm.AHouseKey);
    // The party to be billed is taken over for invoices only; the other types keep what the new
    // entry holds.
    if (!dm.AInvoiceTo.isEmpty() && CurrentTranCode == 1)
        hdr("AC_CODE").SetValue(dm.AInvoiceTo);
    jobButtons->lines().LoadFromJob(true);
}

// The lines close before the header and open after it, and the parameters are set while the header
// is closed, so that they apply to the next open.
void TS_InvBaseForm::OpenVoucher(int voucherNo)
{
    // The sets are reopened with their views attached: a grid whose set is closed and reopened
    // while its controls are disabled keeps the fields of the closed set.
    TdmShipping& dm = dmShipping();
    ClientDataSet& h = dm.cdsInvHdr;
    dm.cdsInvDet.Close();
    h.Close();
    h.SetParam(QStringLiteral("TRAN_CODE"), CurrentTranCode);
    h.SetParam(QStringLiteral("VOUCHER_NO"), voucherNo);
    h.SetParam(QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode());
    h.Open();
    dm.cdsInvDet.Open();
    // Both handlers are called directly, so the buttons, the cancelled mark and the field states
    // are right whichever signals the reopening sends.
    ActiveSourceStateChange();
    ActiveSourceDataChange();
}

// 0 stands for no voucher shown; btnPrintClick relies on that to do nothing.
int TS_InvBaseForm::shownVoucherNo() const
{
    return header().Active() && !header().IsEmpty() ? hdr("VOUCHER_NO").AsInteger() : 0;
}

// Looks for the nearest voucher of this type on one side of the given number. The arrow methods
// take a result of 0 as none found.
int TS_InvBaseForm::neighbour(int from, bool before)
{
    TdmAccounts& accounts = dmAccounts();
    const QString table = QStringLiteral("S_INVHDR"), column = QStringLiteral("VOUCHER_NO");
    return before ? accounts.PriorVoucher(CurrentTranCode, from, table, column)
                  : accounts.NextVoucher(CurrentTranCode, from, table, column);
}

// The first voucher is the next one after the smallest possible number.
int TS_InvBaseForm::GetFirstVoucherNo()
{
    return neighbour(std::numeric_limits<int>::min(), false);
}

// The last voucher is the one before the largest possible number.
int TS_InvBaseForm::GetLastVoucherNo()
{
    return neighbour(std::numeric_limits<int>::max(), true);
}

// At the first voucher there is nothing before it, so the shown number is returned and the arrow
// reopens the same voucher: with 12 as the first, 12 comes back.
int TS_InvBaseForm::GetPriorVoucherNo()
{
    const int shown = shownVoucherNo();
    const int prior = neighbour(shown, true);
    return prior == 0 ? shown : prior;
}

// The mirror of GetPriorVoucherNo: at the last voucher the shown number is returned.
int TS_InvBaseForm::GetNextVoucherNo()
{
    const int shown = shownVoucherNo();
    const int next = neighbour(shown, false);
    return next == 0 ? shown : next;
}

void TS_InvBaseForm::btnNewClick()
{
    // The type is a global set by more than one step, so it is set again to this screen's type
    // before the base form starts the entry.
    gvSP_TranCode = CurrentTranCode;
    TBaseMasterForm::btnNewClick();
    // Runs after the entry has started, because the payment account is written only while the
    // header is being edited.
    if (CurrentTranCode == 21)
        CashTypeRGroupClick();
}

void TS_InvBaseForm::btnEditClick()
{
    TBaseMasterForm::btnEditClick();
}

void TS_InvBaseForm::btnSaveClick()
{
    // Text still being typed in an editor has to reach the sets before they are saved.
    ui::flushEditors(this);
    TdmShipping& dm = dmShipping();
    // editStart carries the date, party and amounts the voucher had when editing began, as
    // ActiveSourceStateChange noted them.
    const InvoiceSaveResult result = SaveInvoice(dm, CurrentTranCode, editStart);
    if (result.saved) {
        // Reopens by the number the save returned, since a new voucher may not have had its number
        // before.
        OpenVoucher(result.voucherNo);
        btnNew->setFocus();
        return;
    }
    ui::MessageDlg(QStringLiteral("Error: %1").arg(result.error), ui::MsgType::Error, ui::MsgButton::Ok);
    // The entry stays as the user left it, to be saved again or undone.
    if (!isEditing(dm.cdsInvHdr))
        dm.cdsInvHdr.Edit();
}

// Cancel drops the row being edited, and CancelUpdates then drops changes already posted to the
// set but not saved; both are needed to get back to the stored voucher. The lines are undone
// before the header.
void TS_InvBaseForm::btnUndoClick()
{
    TdmShipping& dm = dmShipping();
    if (isEditing(dm.cdsInvDet))
        dm.cdsInvDet.Cancel();
    dm.cdsInvDet.CancelUpdates();
    if (isEditing(dm.cdsInvHdr))
        dm.cdsInvHdr.Cancel();
    dm.cdsInvHdr.CancelUpdates();
    TBaseTransForm::btnUndoClick();
    ActiveSourceStateChange();
}

// A user without the right gets an exception rather than a silent return. Without a voucher, or
// with one already marked "C", nothing happens, so a voucher is not cancelled twice.
void TS_InvBaseForm::btnCancelClick()
{
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    if (!header().Active() || header().IsEmpty() || hdr("TRAN_STATUS").AsString() == QLatin1String("C"))
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure to Cancel this transaction? "), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    gvSP_TranCode = CurrentTranCode;
    TdmShipping& dm = dmShipping();
    // Loads the voucher's postings before the update that cancels them.
    dm.OpenSPTrans(hdr("VOUCHER_NO").AsInteger());
    // Reopened only on success, so that the new status is read and the CANCELLED mark appears.
    if (dm.UpdateAcc_Invoice_onCancel())
        OpenVoucher(hdr("VOUCHER_NO").AsInteger());
}

void TS_InvBaseForm::btnPrintClick()
{
    if (shownVoucherNo() == 0)
        return;
    ShowVoucherPrintDialog(hdr("TRAN_CODE").AsInteger(), hdr("VOUCHER_NO").AsInteger());
}

void TS_InvBaseForm::btnSearchClick()
{
    QVariant picked;
    // The left joins keep vouchers whose party or salesman is not found. The amount column is the
    // total times the exchange rate: 100 at a rate of 3.75 shows as 375. The parameters limit the
    // list to this type and the active year.
    const QString sql = QStringLiteral(
        "select h.voucher_no, h.voucher_date, h.job_type, h.job_no, p.ac_name, s.salesman_name as salesman, h.curr_code, "
        "h.total_amount as fc_Amount, h.total_amount * h.exch_rate as amount, h.master_no, h.house_no, h.remarks, "
        "h.house_key from s_invhdr h left join partymas p on p.ac_code = h.ac_code left join salesman s on "
        "s.salesman_code = h.smancode where h.tran_code = :TRAN_CODE and h.fin_yr_code = :FIN_YR_CODE");
    if (TSearchExForm::GetCodeFromQuery(sql, QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("Voucher_No"), QStringLiteral("Invoice-%1").arg(CurrentTranCode),
                                        QStringLiteral("1"), false, true, {0, 1, 2, 3, 5, 6},
                                        {{QStringLiteral("TRAN_CODE"), CurrentTranCode},
                                         {QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode()}}))
        OpenVoucher(picked.toInt());
}

void TS_InvBaseForm::cxbtnAddClick()
{
    dmShipping().cdsInvDet.Append();
    // Editing starts in the first cell of the new line.
    cxGrdInvDet->focusFirstCell();
    cxGrdInvDet->editCurrentCell();
}

void TS_InvBaseForm::cxbtnDelClick()
{
    // With no lines there is nothing to ask about, so the question is skipped.
    ClientDataSet& lines = dmShipping().cdsInvDet;
    if (lines.IsEmpty())
        return;
    if (ui::MessageDlg(QStringLiteral("Delete Selected Line? Are you Sure?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        lines.Delete();
}

// Works in two halves. The fields and captions are adjusted to the payment kind in any state,
// while the header is written only during an edit, so browsing changes no data.
void TS_InvBaseForm::CashTypeRGroupClick()
{
    const QString kind = hdr("CASH_TYPE").AsString().trimmed();
    const bool card = kind == QLatin1String("D");
    const bool cheque = kind == QLatin1String("B");
    // Cheques and cards both need the two fields, cash neither. The date below applies to cheques
    // alone.
    for (const char* field : {"BANK", "CHEQUE_NO"})
        if (QWidget* editor = pnlCash->editor(QLatin1String(field)))
            editor->setEnabled(cheque || card);
    if (QWidget* date = pnlCash->editor(QStringLiteral("CHEQUE_DATE")))
        date->setEnabled(cheque);
    if (QLabel* number = pnlCash->captionOf(QStringLiteral("CHEQUE_NO")))
        number->setText(card ? QStringLiteral("Card No.") : QStringLiteral("Cheque No."));
    if (QLabel* bank = pnlCash->captionOf(QStringLiteral("BANK")))
        bank->setText(card ? QStringLiteral("Card Type") : QStringLiteral("Bank"));
    if (!isEditing(header()))
        return;
    // Details typed for the former payment kind would not fit the new one, so they are cleared
    // before the account is set.
    hdr("BANK").Clear();
    hdr("CHEQUE_NO").Clear();
    // The account follows the kind: "D" takes the card account, "B" the bank account and anything
    // else the cash account. If the setup names none, the present account stays.
    const char* account = card ? "CREDITAC_CODE" : cheque ? "BANKAC_CODE" : "CASHAC_CODE";
    const QString code = setupSwitch(account);
    if (!code.isEmpty())
        hdr("AC_CODE").SetValue(code);
}

// Each button needs two things: no entry in progress and, for new, edit and cancel, the user's
// right. Searching, printing and moving are blocked during an entry, as they would leave or show
// an unsaved voucher.
void TS_InvBaseForm::ActiveSourceStateChange()
{
    TBaseTransForm::dsEntryStateChange();
    const bool editing = entryEditing();
    btnNew->setEnabled(!editing && gvCanAdd);
    btnEdit->setEnabled(!editing && gvCanEdit);
    btnDelete->setEnabled(!editing && gvCanDelete);
    for (QPushButton* browsing : {btnFind, btnPrint, btnFirst, btnPrior, btnNext, btnLast})
        browsing->setEnabled(!editing);
    // A valid date marks the values as taken, so they are noted once per edit. If an amount of 100
    // becomes 120 and the state changes again, 100 is kept. Leaving the edit clears them for the
    // next one; a new entry leaves them empty.
    if (header().State() == DataSetState::Edit && !editStart.voucherDate.isValid()) {
        editStart = {hdr("VOUCHER_DATE").AsDateTime(), hdr("AC_CODE").AsString(), hdr("AMOUNT").AsFloat(),
                     hdr("TOTAL_AMOUNT").AsFloat()};
    } else if (!editing) {
        editStart = {};
    }
    // The job type of an existing voucher cannot be changed, while a new entry may still choose
    // it.
    if (QWidget* jobType = pnlJob->editor(QStringLiteral("JOB_TYPE")))
        jobType->setEnabled(header().State() != DataSetState::Edit);
}

// Runs for every change of the header row and also with no voucher open, so the fields are read
// only after the test for a shown row.
void TS_InvBaseForm::ActiveSourceDataChange()
{
    const bool shown = header().Active() && !header().IsEmpty();
    CancelledImage->setVisible(shown && hdr("TRAN_STATUS").AsString() == QLatin1String("C"));
    // A header with INV_TYPE 1 has its job fields disabled; with any other type, or no voucher,
    // they are enabled again.
    const bool consolidated = shown && hdr("INV_TYPE").AsInteger() == 1;
    for (const char* field : {"JOB_TYPE", "JOB_NO", "JOB_DATE", "MASTER_NO", "HOUSE_NO", "ORIGIN_CODE", "DEST_CODE",
                              "GROSS_WT", "TOTAL_VOL", "NO_OF_PACKAGE"})
        if (QWidget* editor = pnlJob->editor(QLatin1String(field)))
            editor->setEnabled(!consolidated);
    ApplyAmountFormats();
    showAddressee();
}
