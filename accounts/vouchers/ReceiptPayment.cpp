/*
 * Runs a receipt or payment screen whose single party line is settled against that party's open
 * items in a grid. Header and line live in the accounting module's shared edit sets, and the rules
 * object answers changes in them by calling back into the screen, which then rebuilds its
 * allocation working set. FormShow fixes the voucher type and creates the rules, so it has to run
 * before a voucher is loaded. Saving goes through the module, and a callback stores the
 * allocations and the exchange difference along with the voucher. The working set describes one
 * line of one voucher, so it is dropped before another voucher is shown.
 */
#include "accounts/vouchers/ReceiptPayment.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AllocationGrid.h"
#include "accounts/vouchers/AllocationWorkingSet.h"
#include "accounts/vouchers/ExchangeDifference.h"
#include "accounts/vouchers/ReceiptPaymentRules.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataSetErrors.h"
#include "platform/db/DataSetEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using ui::EditorKind;

namespace {

// The screen that currently holds the module's edit sets, or null. The constructor fills it and
// releaseSets clears it, which also makes a second release do nothing.
TReceiptPaymentForm* liveScreen = nullptr;

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// Insert counts as well as Edit, so a new voucher passes the same test as a reopened one.
bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

QPushButton* button(QWidget* parent, const QString& caption, int tag = 1)
{
    auto* b = new QPushButton(caption, parent);
    ui::setTag(b, tag);
    return b;
}

// The hourglass while a voucher loads or saves, taken down however the work ends.
class Hourglass
{
public:
    Hourglass() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    // Qt stacks override cursors, so a nested hourglass takes off only its own.
    ~Hourglass() { QApplication::restoreOverrideCursor(); }
    // A copy would pop the cursor stack twice for one push.
    Hourglass(const Hourglass&) = delete;
    Hourglass& operator=(const Hourglass&) = delete;
};

// One row per voucher of the type and year, with its party and cheque.
const QString searchSql = QStringLiteral(
    "SELECT H.VOUCHER_NO AS \"Voucher_No\", CAST(H.VOUCHER_DATE AS DATE) AS \"VchDate\", P.AC_NAME AS \"Customer\", "
    "B.AC_NAME AS \"Account\", D.AMOUNT, D.CHEQUE_NO AS \"Cheque_No\", CAST(D.CHEQUE_DATE AS DATE) AS \"Cheque_Date\", "
    "H.DOC_CR_REF AS \"Ref_No\" FROM TRANHEAD H "
    "LEFT JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO AND D.SERIAL_NO = 1 "
    "LEFT JOIN ACMASTER P ON P.AC_CODE = D.AC_CODE LEFT JOIN ACMASTER B ON B.AC_CODE = H.AC_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO");

} // namespace

// Builds the controls on the module's sets but loads no voucher: the type, the rules and the
// choice of visible rows wait for FormShow. The panels keep pointers to the module's sets, so the
// module has to outlive the screen.
TReceiptPaymentForm::TReceiptPaymentForm(QWidget* parent) : TBaseTransForm(parent)
{
    // The newest screen takes the slot. An older one still alive then no longer matches in
    // releaseSets and leaves the shared sets alone.
    liveScreen = this;
    setObjectName(QStringLiteral("ReceiptPaymentForm"));
    TdmAccounts& module = dm();
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& l = module.cdsTranDetTrans;

    auto* entry = new QWidget(pnlTrans);
    auto* columns = new QHBoxLayout(entry);
    columns->setContentsMargins(0, 0, 0, 0);
    pnlHeader = new ui::FieldPanel(
        &h,
        {{.field = "VOUCHER_NO", .caption = "Voucher No", .kind = EditorKind::Number, .tag = -1, .readOnly = true},
         {.field = "VOUCHER_DATE", .caption = "Date", .kind = EditorKind::Date},
         {.field = "REF_DOC_NO", .caption = "Ref 1"},
         {.field = "REF_DOC_DATE", .caption = "Ref Date", .kind = EditorKind::Date},
         {.field = "DOC_CR_REF", .caption = "Ref No"},
         {.field = "DOC_CR_DATE", .caption = "Ref2 Date", .kind = EditorKind::Date},
         {.field = "BRANCH_CODE", .caption = "Branch", .kind = EditorKind::Lookup, .lookup = &Masters().fdqBranchL,
          .lookupKeyField = "BRANCH_CODE", .lookupListFields = "BRANCH_NAME;BRANCH_CODE"},
         {.field = "NARRATION", .caption = "Narration"},
         {.field = "NARRATION2", .caption = " "},
         {.field = "AC_CODE", .caption = "Deposit to", .kind = EditorKind::Lookup, .lookup = &module.cdsCashBankL,
          .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
         {.field = "TRAN_TYPE", .caption = " ", .kind = EditorKind::Check, .checkedValue = QStringLiteral("P"),
          .uncheckedValue = QStringLiteral("N")},
         {.field = "CURRENCY_CODE", .caption = "Currency", .kind = EditorKind::Lookup, .lookup = &module.cdsCurrencyL,
          .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
         {.field = "CONV_RATE", .caption = "Rate", .kind = EditorKind::Number}},
        entry);
    // The row caption is blank and the text sits on the box itself; a tick stores P, no tick
    // stores N.
    if (auto* postDated = pnlHeader->editorAs<ui::DbCheckBox>(QStringLiteral("TRAN_TYPE")))
        postDated->setText(QStringLiteral("Post Dated"));
    cmbDepositTo = pnlHeader->editorAs<ui::DbLookupCombo>(QStringLiteral("AC_CODE"));
    pnlLine = new ui::FieldPanel(
        &l,
        {{.field = "ACNAME", .caption = "Received from", .kind = EditorKind::Button, .tag = 2},
         {.field = "FC_AMOUNT", .caption = "Amount", .kind = EditorKind::Number},
         {.field = "CHEQUE_NO", .caption = "Cheque No"},
         {.field = "CHEQUE_DATE", .caption = "Cheque Date", .kind = EditorKind::Date},
         {.field = "BANK", .caption = "Bank", .charCase = ui::CharCase::Upper}},
        entry);
    cxdbbtnAcCodeH = pnlLine->editorAs<ui::DbButtonEdit>(QStringLiteral("ACNAME"));
    cxdbbtnAcCodeH->setObjectName(QStringLiteral("cxdbbtnAcCodeH"));
    // The name is looked up from the code: only the search changes the party.
    cxdbbtnAcCodeH->setReadOnly(true);
    // An exception must not travel out of a slot through Qt's event loop, so the search runs
    // inside the guard.
    connect(cxdbbtnAcCodeH, &ui::DbButtonEdit::buttonClicked, this,
            [this] { ui::Guarded([this] { cxdbbtnAcCodeHPropertiesButtonClick(); }); });
    columns->addWidget(pnlHeader, 1);
    columns->addWidget(pnlLine, 1);
    transLayout->addWidget(entry);

    auto* tools = new QWidget(pnlTrans);
    auto* toolRow = new QHBoxLayout(tools);
    btnAutoApply = button(tools, QStringLiteral("Auto Allocate"));
    cxBtnRemoveAllocation = button(tools, QStringLiteral("Remove Allocation"));
    lblCancelled = new QLabel(QStringLiteral("  C a n c e l l e d"), tools);
    lblCancelled->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    lblCancelled->hide();
    toolRow->addWidget(btnAutoApply);
    toolRow->addWidget(cxBtnRemoveAllocation);
    toolRow->addStretch();
    toolRow->addWidget(lblCancelled);
    btnFirst = button(tools, QStringLiteral("First"), 1);
    btnPrior = button(tools, QStringLiteral("Prior"), 1);
    btnNext = button(tools, QStringLiteral("Next"), 1);
    btnLast = button(tools, QStringLiteral("Last"), 1);
    for (QPushButton* step : {btnFirst, btnPrior, btnNext, btnLast})
        toolRow->addWidget(step);
    transLayout->addWidget(tools);

    cxGrid1DBBandedTableView1 = new ui::DataGrid(pnlTrans);
    cxGrid1DBBandedTableView1->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    transLayout->addWidget(cxGrid1DBBandedTableView1, 1);

    // The sources are set before the state handler is bound and run below, because
    // dsEntryStateChange stops early without an entry source.
    setEntrySource(&h);
    setDetailSource(&l);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnFirst, [this] { LoadFirstVoucher(); });
    bindClick(btnPrior, [this] { btnPriorClick(); });
    bindClick(btnNext, [this] { btnNextClick(); });
    bindClick(btnLast, [this] { LoadLastVoucher(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnPrintDirect, [this] { btnPrintDirectClick(); });
    bindClick(btnAutoApply, [this] { btnAutoApplyClick(); });
    bindClick(cxBtnRemoveAllocation, [this] { cxBtnRemoveAllocationClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // No working set exists yet, so this first pass leaves both allocation buttons disabled.
    dsEntryStateChange();
}

// Covers a screen destroyed without an accepted close; after a close the release has already run
// and this call returns at once.
TReceiptPaymentForm::~TReceiptPaymentForm()
{
    releaseSets();
}

// Gives null once a close was accepted, even while the closed object still exists.
TReceiptPaymentForm* TReceiptPaymentForm::OpenScreen()
{
    return liveScreen;
}

TdmAccounts& TReceiptPaymentForm::dm() const
{
    return dmAccounts();
}

// Runs the setup before the base class handles the activation. If FormShow refuses the voucher
// type, opened_ stays false and the next activation tries again.
bool TReceiptPaymentForm::event(QEvent* event)
{
    // The tab activates the screen when it opens it; the screen may never have been shown then.
    if (event->type() == QEvent::WindowActivate && !opened_)
        ui::Guarded([this] { FormShow(); });
    return TBaseTransForm::event(event);
}

// The base class decides first whether the screen may close. A refused close keeps the entry and
// its allocations as they are.
void TReceiptPaymentForm::closeEvent(QCloseEvent* event)
{
    TBaseTransForm::closeEvent(event);
    if (event->isAccepted())
        releaseSets();
}

// Clears the slot first so that a repeated call stops at the test above it, then drops the working
// set and the rules before the module's sets they were built on are closed.
void TReceiptPaymentForm::releaseSets()
{
    if (liveScreen != this)
        return;
    liveScreen = nullptr;
    closeWorkingSet();
    rules_.reset();
    // The sets belong to the module: what this screen left in them goes with it.
    voucher_edit_sets::CloseAll();
}

// Does the setup once for the module's active voucher type and ends by loading the last voucher.
// Later calls return at once, so callers may run it without checking.
void TReceiptPaymentForm::FormShow()
{
    // Shown again when its tab comes back to the front: the voucher stays as it is.
    if (opened_)
        return;
    TBaseTransForm::FormShow();
    TdmAccounts& module = dm();
    const int code = module.AC_ActiveTranCode;
    if (!receipt_payment::ServesType(code))
        throw EZnException(QStringLiteral("This screen does not enter vouchers of type ") + QString::number(code));
    // Set only after the type is accepted, so a refused type can be tried again, and before the
    // loading below, so an activation arriving meanwhile does not start a second setup.
    opened_ = true;
    TrnCode = code;
    // Kept in a member because SaveVoucher hands the same caption to the module.
    menuCaption_ = gvFormCaption.isEmpty() ? windowTitle() : gvFormCaption;
    setWindowTitle(menuCaption_);
    lblTranName->setText(menuCaption_);
    rules_ = std::make_unique<TReceiptPaymentRules>(module, code);
    // The callbacks look at workingSet_ when they run instead of capturing one, since
    // LoadOpenItems replaces it. Without a working set the applied total is zero.
    rules_->AppliedInWorkingSet = [this] { return workingSet_ ? workingSet_->AppliedFcTotal() : Money(); };
    rules_->ContextChanged = [this] { LoadOpenItems(); };
    // A changed amount is passed to the existing working set, whereas a changed context builds a
    // new one.
    rules_->AmountChanged = [this] {
        if (workingSet_)
            workingSet_->SetLineFcAmount(Money::fromDouble(field(dm().cdsTranDetTrans, "FC_AMOUNT").AsFloat()));
    };
    rules_->DepositChanged = [this] { ShowBankFields(); };
    pnlLine->captionOf(QStringLiteral("ACNAME"))
        ->setText(code == receipt_payment::Payment ? QStringLiteral("Paid to") : QStringLiteral("Received from"));
    for (const char* currency : {"CURRENCY_CODE", "CONV_RATE"})
        pnlHeader->setRowVisible(QLatin1String(currency), gvMultiCurrency);
    pnlHeader->setRowVisible(QStringLiteral("BRANCH_CODE"), gvBranchEnabled);
    // These lists are reopened even when already open, so the screen starts with freshly read
    // rows. The branch list below is opened only if it is closed.
    for (ClientDataSet* lookup : {&module.cdsCurrencyL, &module.cdsCashBankL, &module.cdsDefAcMasL, &module.cdsAcmasterL,
                                  &module.cdsTaxL}) {
        lookup->Close();
        lookup->Open();
    }
    if (gvBranchEnabled)
        TdmAccounts::OpenWhenClosed(Masters().fdqBranchL);
    // Fills cdsTranCtrlDef, which supplies the visibility and captions of the reference fields
    // below and later the abbreviation used in storeExchangeDifference.
    module.GetTranControlDefaults(code);
    const ClientDataSet& type = module.cdsTranCtrlDef;
    const char* references[] = {"REF_DOC_NO", "REF_DOC_DATE", "DOC_CR_REF", "DOC_CR_DATE"};
    // Reference i is governed by control fields numbered i + 1: REF_DOC_NO at i = 0 reads
    // UFLD1VISIBLE and UFLD1CAPTION, DOC_CR_DATE at i = 3 reads UFLD4VISIBLE and UFLD4CAPTION.
    // Without a control row the four stay hidden, and a blank caption keeps the panel's own.
    for (int i = 0; i < 4; ++i) {
        const QByteArray n = QByteArray::number(i + 1);
        const bool known = type.Active() && !type.IsEmpty();
        // The joined name is a temporary whose characters live only to the end of the statement;
        // that is enough because field() looks the name up at once.
        pnlHeader->setRowVisible(QLatin1String(references[i]),
                                 known && field(type, ("UFLD" + n + "VISIBLE").constData()).AsString() == "1");
        const QString caption = known ? field(type, ("UFLD" + n + "CAPTION").constData()).AsString().trimmed() : QString();
        if (!caption.isEmpty())
            pnlHeader->captionOf(QLatin1String(references[i]))->setText(caption);
    }
    LoadLastVoucher();
}

// The common way to load a voucher. For 0 the module is not asked to open anything; then, as for a
// number it cannot find, shownNo_ becomes 0 and automatic allocation is switched off.
void TReceiptPaymentForm::showVoucher(int voucherNo)
{
    Hourglass wait;
    TdmAccounts& module = dm();
    // Must come before the module reopens its sets, as the working set belongs to the line about
    // to be replaced.
    closeWorkingSet();
    const bool found = voucherNo > 0 && module.OpenVoucherByNo(TrnCode, voucherNo);
    shownNo_ = found ? voucherNo : 0;
    setCurrencyFormats();
    if (found)
        LoadOpenItems();
    else
        btnAutoApply->setEnabled(false);
    ShowBankFields();
    dsEntryStateChange();
}

void TReceiptPaymentForm::LoadVoucher(int voucherNo)
{
    showVoucher(voucherNo);
}

// First and Last pass on whatever StepTo gives, so a 0 puts the screen in its state without a
// voucher. Prior and Next ignore a 0 instead.
void TReceiptPaymentForm::LoadFirstVoucher()
{
    showVoucher(voucher_edit_sets::StepTo(dm(), TrnCode, shownNo_, voucher_edit_sets::Step::First));
}

void TReceiptPaymentForm::LoadLastVoucher()
{
    showVoucher(voucher_edit_sets::StepTo(dm(), TrnCode, shownNo_, voucher_edit_sets::Step::Last));
}

// Tests the number before loading: a 0 leaves the shown voucher in place rather than clearing
// shownNo_.
void TReceiptPaymentForm::btnPriorClick()
{
    if (const int prior = voucher_edit_sets::StepTo(dm(), TrnCode, shownNo_, voucher_edit_sets::Step::Prior))
        showVoucher(prior);
}

void TReceiptPaymentForm::btnNextClick()
{
    if (const int next = voucher_edit_sets::StepTo(dm(), TrnCode, shownNo_, voucher_edit_sets::Step::Next))
        showVoucher(next);
}

// Amounts take the format of the header's currency, or of the base currency when no header row is
// open.
void TReceiptPaymentForm::setCurrencyFormats()
{
    TdmAccounts& module = dm();
    const ClientDataSet& h = module.cdsTranHdrTrans;
    module.SetTransDecimalFormat(h.Active() && !h.IsEmpty() ? field(h, "CURRENCY_CODE").AsString()
                                                            : module.AC_BaseCurrency());
}

// Answers false until FormShow has created the rules.
bool TReceiptPaymentForm::IsBankAccount(const QString& acCode) const
{
    return rules_ && rules_->IsBankAccount(acCode);
}

// Shows the cheque fields and the post-dated tick only when the header account is a bank; without
// a header row they are hidden. It has to run again whenever the voucher or its deposit account
// changes.
void TReceiptPaymentForm::ShowBankFields()
{
    const ClientDataSet& h = dm().cdsTranHdrTrans;
    const bool shown = h.Active() && !h.IsEmpty();
    const bool bank = shown && IsBankAccount(field(h, "AC_CODE").AsString());
    for (const char* chequeField : {"CHEQUE_NO", "CHEQUE_DATE", "BANK"})
        pnlLine->setRowVisible(QLatin1String(chequeField), bank);
    // A cheque already post-dated keeps its tick in sight: it holds the cheques-on-hand account.
    pnlHeader->setRowVisible(QStringLiteral("TRAN_TYPE"), bank);
    // Status C marks a cancelled voucher. The label is refreshed here so that it follows each load
    // and save together with the bank fields.
    lblCancelled->setVisible(shown && field(h, "TRAN_STATUS").AsString() == QLatin1String("C"));
}

// The grid is detached first because it may still point at rows the working set owns. Calling this
// without a working set does no harm.
void TReceiptPaymentForm::closeWorkingSet()
{
    cxGrid1DBBandedTableView1->setDataSet(nullptr);
    workingSet_.reset();
}

// Builds a new working set for the party on the line. Without rules, a header, a line or a party
// code it leaves none and disables automatic allocation; a code of blanks counts as no party.
void TReceiptPaymentForm::LoadOpenItems()
{
    TdmAccounts& module = dm();
    const ClientDataSet& h = module.cdsTranHdrTrans;
    const ClientDataSet& l = module.cdsTranDetTrans;
    if (!rules_ || !h.Active() || h.IsEmpty() || !l.Active() || l.IsEmpty() ||
        field(l, "AC_CODE").AsString().trimmed().isEmpty()) {
        closeWorkingSet();
        btnAutoApply->setEnabled(false);
        return;
    }
    // A snapshot of the voucher as it is now. Only the amount is passed on later, through
    // SetLineFcAmount; a change of party, currency or rate needs a new working set. The serial
    // number is fixed at 1 because the screen has one party line.
    const allocation::AllocatingLine line{.acCode = field(l, "AC_CODE").AsString().trimmed(),
                                          .tranCode = TrnCode,
                                          .tranNo = field(h, "TRAN_NO").AsInteger(),
                                          .serialNo = 1,
                                          .drCr = rules_->LineSide(),
                                          .currencyCode = field(h, "CURRENCY_CODE").AsString().trimmed(),
                                          .rate = field(h, "CONV_RATE").AsFloat(),
                                          .fcAmount = Money::fromDouble(field(l, "FC_AMOUNT").AsFloat()),
                                          .finYrCode = module.AC_ActiveFinYrCode()};
    auto fresh = std::make_unique<TAllocationWorkingSet>(module, allocation::Screen::Receipt, line);
    TAllocationWorkingSet& set = *fresh;
    // The capture copies the working set's own handler before the assignment replaces it. That
    // handler still runs first, and only then does rowPosted read the applied total.
    set.cdsUnalloc.AfterPost = [this, inner = set.cdsUnalloc.AfterPost](ClientDataSet& rows) {
        if (inner)
            inner(rows);
        rowPosted();
    };
    const bool loaded = set.LoadOpenItems();
    allocation::ShowWorkingSet(*cxGrid1DBBandedTableView1, set, module, [this] {
        if (workingSet_)
            workingSet_->AllocButtonClick();
    });
    // The grid already shows the new rows at this point, so the old working set can be destroyed
    // here without the grid pointing at it. The reference taken above stays valid, as only the
    // pointer moves.
    workingSet_ = std::move(fresh);
    dsEntryStateChange();
    // Overrides the state dsEntryStateChange has just derived from the row count: here the result
    // of the load decides, together with the Save button.
    btnAutoApply->setEnabled(loaded && btnSave->isEnabled());
}

// Raises the line amount to the applied total but never lowers it. With 100 on the line,
// allocations of 120 make it 120, while allocations of 80 leave it at 100 with 20 unapplied.
void TReceiptPaymentForm::rowPosted()
{
    if (!workingSet_)
        return;
    ClientDataSet& l = dm().cdsTranDetTrans;
    const Money applied = workingSet_->AppliedFcTotal();
    if (applied <= Money::fromDouble(field(l, "FC_AMOUNT").AsFloat()))
        return;
    // Allocating by the row buttons sets the amount when none was typed.
    if (l.State() == DataSetState::Browse)
        l.Edit();
    field(l, "FC_AMOUNT").SetValue(applied.toDouble());
}

// Takes the Save button, read after the base class has run, as the sign that the voucher can be
// changed. The allocation buttons also need open items to work on.
void TReceiptPaymentForm::dsEntryStateChange()
{
    TBaseTransForm::dsEntryStateChange();
    if (!dsEntry())
        return;
    const bool mayAllocate = btnSave->isEnabled();
    btnAutoApply->setEnabled(mayAllocate && workingSet_ && !workingSet_->cdsUnalloc.IsEmpty());
    cxBtnRemoveAllocation->setEnabled(btnAutoApply->isEnabled());
    // Stepping is possible only while there is nothing to save, since loading another voucher
    // would replace the entry in the shared sets.
    for (QPushButton* step : {btnFirst, btnPrior, btnNext, btnLast})
        step->setEnabled(!mayAllocate);
    const ClientDataSet& h = *dsEntry();
    if (h.Active() && !h.IsEmpty() && pnlHeader)
        if (auto* rate = qobject_cast<ui::DbNumberEdit*>(pnlHeader->editor(QStringLiteral("CONV_RATE"))))
            rate->setEditorReadOnly(!mayAllocate || field(h, "CURRENCY_CODE").AsString() == dm().AC_BaseCurrency());
}

// Starts a voucher with one empty line. shownNo_ is left alone, so Undo returns to the voucher
// that was on screen before.
void TReceiptPaymentForm::btnNewClick()
{
    TdmAccounts& module = dm();
    closeWorkingSet();
    // Number 0 opens the sets without asking for an existing voucher, so there is an active header
    // set for the new entry.
    if (!module.cdsTranHdrTrans.Active())
        module.OpenVoucher(TrnCode, 0);
    TBaseTransForm::btnNewClick();
    ClientDataSet& l = module.cdsTranDetTrans;
    l.Append();
    // Line 1 waits for its party; posting it now would refuse it for want of one.
    pnlHeader->editor(QStringLiteral("VOUCHER_DATE"))->setFocus();
    btnAutoApply->setEnabled(false);
    ShowBankFields();
}

// Ignores the choice while the voucher is only being viewed. A line in Browse is first put into
// Edit, or appended if there is none; a line already being entered is used as it stands, because
// another Append would start a second one.
void TReceiptPaymentForm::ChooseParty(const QString& acCode)
{
    ClientDataSet& l = dm().cdsTranDetTrans;
    if (!editing(dm().cdsTranHdrTrans))
        return;
    if (l.State() == DataSetState::Browse) {
        if (l.IsEmpty())
            l.Append();
        else
            l.Edit();
    }
    // The rules list the party's open items once the code is taken.
    field(l, "AC_CODE").SetValue(acCode.trimmed());
}

// Tests for editing before the search opens, so that nobody picks a party that ChooseParty would
// then ignore.
void TReceiptPaymentForm::cxdbbtnAcCodeHPropertiesButtonClick()
{
    if (!editing(dm().cdsTranHdrTrans))
        return;
    const TdmAccounts::AccountLookup lookup = dm().OpenCodeFilterAC(QStringLiteral("D"), TrnCode);
    // The layout name carries the voucher type: type 4 gives Receipt-4.
    const QString layout = QStringLiteral("Receipt-") + QString::number(TrnCode);
    QVariant picked;
    if (TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                  QStringLiteral("ac_name"), layout, layout, false, {}, lookup.params) &&
        !picked.isNull())
        ChooseParty(picked.toString());
}

void TReceiptPaymentForm::btnAutoApplyClick()
{
    if (!workingSet_)
        return;
    ClientDataSet& l = dm().cdsTranDetTrans;
    // Hands over the amount now on the line just before allocating, so the distribution does not
    // depend on an earlier change having been passed on.
    workingSet_->SetLineFcAmount(Money::fromDouble(field(l, "FC_AMOUNT").AsFloat()));
    workingSet_->AutoAllocate();
}

// Removing allocations does not reduce the line amount, because rowPosted only ever raises it.
void TReceiptPaymentForm::cxBtnRemoveAllocationClick()
{
    if (workingSet_)
        workingSet_->ClearAllAllocations();
}

// Checks, stores and then reloads the voucher. It returns false when the module reports that
// nothing was saved, and exceptions pass through, so a caller that has changed the voucher itself
// must handle both, as btnDeleteClick does.
bool TReceiptPaymentForm::SaveVoucher()
{
    TdmAccounts& module = dm();
    rules_->CheckBeforeSave();
    if (workingSet_)
        workingSet_->CheckBalances();
    VoucherSaveResult result;
    {
        // The inner block takes the hourglass down before an error message can appear below.
        Hourglass wait;
        // Allocations are stored on the connection the module passes in. The exchange difference
        // follows only if at least one allocation row was stored, and it uses the number from the
        // save result because shownNo_ is not updated until afterwards.
        result = module.SaveVoucher(menuCaption_, [this](const QSqlDatabase& db, const VoucherSaveResult& saved) {
            if (workingSet_ && workingSet_->StoreChangedRows(db) > 0)
                storeExchangeDifference(saved.voucherNo);
        });
    }
    if (result.saved) {
        shownNo_ = result.voucherNo;
        // Reads the open items again, so that the next change starts from the stored allocations
        // and not from the rows just saved.
        LoadOpenItems();
        ShowBankFields();
        dsEntryStateChange();
        return true;
    }
    // Nothing was stored: the entry and its allocations stay on screen with the reason, ready
    // for another attempt or for Undo.
    voucher_edit_sets::KeepEntry(module);
    dsEntryStateChange();
    if (!result.error.isEmpty())
        ui::ShowError(QStringLiteral("Error: ") + result.error);
    return false;
}

// Needs a working set, which the save callback guarantees by calling it only after rows were
// stored.
void TReceiptPaymentForm::storeExchangeDifference(int voucherNo)
{
    // Bills entered at another rate are settled at this voucher's: the party's ledger follows its
    // open items only once the difference is posted, as the allocation screen posts it. A cancel
    // takes the difference's journal away with the voucher.
    TdmAccounts& module = dm();
    const ClientDataSet& h = module.cdsTranHdrTrans;
    if (field(h, "TRAN_STATUS").AsString() == QLatin1String("C"))
        return;
    const ClientDataSet& type = module.cdsTranCtrlDef;
    const QString abbrev = type.Active() && !type.IsEmpty() ? field(type, "TRAN_ABBREV").AsString().trimmed() : QString();
    const allocation::AllocatingLine& line = workingSet_->line();
    // The reference joins abbreviation and number, so RV and 25 give "RV 25". The difference is
    // worked out from the line's key and side, which is why the allocations have to be stored
    // first.
    exchange_difference::UpdateExchangeDifference(
        module, line.tranCode, line.tranNo, line.serialNo, abbrev + QLatin1Char(' ') + QString::number(voucherNo),
        field(h, "VOUCHER_DATE").AsDate(), line.acCode,
        exchange_difference::LineExchangeDifference(line.tranCode, line.tranNo, line.serialNo, line.drCr));
}

// Text still in an editor is written to its field first, then a grid row still being edited is
// finished. Posting that row can raise the line amount through rowPosted, so both steps must
// precede the checks in SaveVoucher.
void TReceiptPaymentForm::btnSaveClick()
{
    ui::flushEditors(this);
    if (workingSet_)
        workingSet_->cdsUnalloc.CheckBrowseMode();
    if (SaveVoucher())
        btnNew->setFocus();
}

// Throws the entry away and reloads shownNo_: the voucher being edited or, after New, the one
// shown before it. With 0 there is none to return to.
void TReceiptPaymentForm::btnUndoClick()
{
    closeWorkingSet();
    voucher_edit_sets::DiscardChanges(dm());
    TBaseTransForm::btnUndoClick();
    showVoucher(shownNo_);
}

// Cancels the voucher by saving it with status C; the record itself stays. A voucher that was
// never saved has nothing to cancel and is left alone.
void TReceiptPaymentForm::btnDeleteClick()
{
    TBaseTransForm::btnDeleteClick();
    TdmAccounts& module = dm();
    ClientDataSet& h = module.cdsTranHdrTrans;
    if (!h.Active() || h.IsEmpty() || h.RecordStatus() == platform::db::UpdateStatus::Inserted)
        return;
    if (ui::MessageDlg(receipt_payment::ConfirmCancel, ui::MsgType::Information, ui::MsgButton::Yes | ui::MsgButton::No) !=
        ui::MsgButton::Yes)
        return;
    // Bills that another voucher settled against this one would stay settled by a voucher that
    // no longer counts.
    const ClientDataSet& l = module.cdsTranDetTrans;
    // Runs before the header is put into Edit, so an exception raised here leaves the voucher
    // unchanged.
    if (!l.IsEmpty())
        module.IsAllocated(field(l, "AC_CODE").AsString(), TrnCode, field(h, "TRAN_NO").AsInteger());
    h.Edit();
    // The allocations are cleared before the save so that its callback stores their release.
    // Status C, set next, makes storeExchangeDifference return without posting a difference.
    if (workingSet_)
        workingSet_->ClearAllAllocations();
    field(h, "TRAN_STATUS").SetValue(QStringLiteral("C"));
    bool saved = false;
    // SaveVoucher keeps a failed entry on screen, which here would leave status C on a voucher
    // that is still active. Both ways of failing therefore discard the change and reload; an
    // exception is then passed on with its reason.
    try {
        saved = SaveVoucher();
    } catch (...) {
        voucher_edit_sets::DiscardChanges(dm());
        showVoucher(shownNo_);
        throw;
    }
    if (!saved) {
        // Still active, as it is in the database.
        voucher_edit_sets::DiscardChanges(dm());
        showVoucher(shownNo_);
    }
}

// The search is limited to this voucher type and the active year, and the picked number is loaded
// like any other.
void TReceiptPaymentForm::btnFindClick()
{
    QVariant picked;
    const QString layout = QStringLiteral("Receipt-") + QString::number(TrnCode);
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), TrnCode},
                             {QStringLiteral("FIN_YR_CODE"), dm().AC_ActiveFinYrCode()}};
    if (TSearchExForm::GetCodeFromQuery(searchSql, QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("Customer"), layout, layout, false, false, {}, params) &&
        !picked.isNull())
        showVoucher(picked.toInt());
}

// Prints by the number of the voucher last loaded or saved, so entries not yet saved have no
// number of their own here.
void TReceiptPaymentForm::btnPrintClick()
{
    TBaseTransForm::btnPrintClick();
    ShowAcVoucherPrintDialog(TrnCode, shownNo_, QStringLiteral("A"));
}

void TReceiptPaymentForm::btnPrintDirectClick()
{
    TBaseTransForm::btnPrintClick();
    PrintAcVoucherDirect(TrnCode, shownNo_, QStringLiteral("A"));
}

// FormShow comes first because a screen just created has no type or rules yet; it loads the last
// voucher, which the requested one then replaces. On a screen already set up it returns at once.
// The voucher is found by its number within the type, and tranNo is not used.
void TReceiptPaymentForm::ShowVoucherOf(int tranNo, int voucherNo)
{
    (void)tranNo;
    FormShow();
    LoadVoucher(voucherNo);
}
