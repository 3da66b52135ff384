/*
 * Entry screen for invoice-type vouchers, built on TAcVoucherScreen and the shared sets of
 * TdmAccounts: cdsTranHdrTrans for the header, cdsTranDetTrans for the lines, cdsAddlNarrTrans for
 * the added narration. The constructor binds the editors and the grid, and the first FormShow
 * reads the voucher type and number from the Hint property, makes rules_ and loads a voucher.
 * Navigation, search, save, undo and delete all come back through loadVoucher, which records the
 * number in shownNo_ and refreshes the controls. State and row changes run dsEntryStateChange and
 * dsEntryDataChange, which decide what is shown and enabled. The sets outlive the screen, so
 * releaseSets closes them when their owner goes.
 */
#include "accounts/vouchers/SalesInv.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/SyncLog.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/InvoiceBranchExport.h"
#include "accounts/vouchers/InvoicePurchaseOrder.h"
#include "accounts/vouchers/InvoiceRules.h"
#include "accounts/vouchers/RecurringVoucherLink.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "accounts/vouchers/VoucherLineTools.h"
#include "accounts/vouchers/VoucherScreenParts.h"
#include "accounts/vouchers/VoucherScreenRows.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/base/TranDetD.h"
#include "app/shared/FormHost.h"
#include "app/shared/Globals.h"
#include "app/shared/MenuCaptionProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using voucher_rows::CaptionRow;
using voucher_rows::ShowRow;

namespace {

// The screen that owns the module's voucher sets at present. The constructor sets it and
// releaseSets clears it; a screen built later takes it over, and the earlier one then leaves the
// sets alone.
TSalesInvForm* liveScreen = nullptr;

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// The vouchers of the type and year for the search, one row each with its party.
QString searchSql()
{
    // TRAN_CODE and FIN_YR_CODE are bound by btnFindClick under these names. COALESCE is needed
    // because subtracting a null discount would make the whole amount null, and the LEFT JOIN
    // keeps a voucher whose account has no row in ACMASTER. The branch column comes in only when
    // branches are enabled.
    return QStringLiteral("SELECT H.VOUCHER_NO, CAST(H.VOUCHER_DATE AS DATE) AS VOUCHER_DATE, ") +
           (gvBranchEnabled ? QStringLiteral("H.BRANCH_CODE AS Branch_Code, ") : QString()) +
           QStringLiteral("H.AC_CODE, UPPER(M.AC_NAME) AS AC_NAME, H.DEPTCODE, H.TAX_AMOUNT, "
                          "H.AMOUNT - COALESCE(H.DISC_AMOUNT, 0) AS AMOUNT, H.CURRENCY_CODE, "
                          "H.FC_AMOUNT - COALESCE(H.DISC_FC_AMOUNT, 0) AS FC_AMOUNT, H.USER_ID, H.LASTUSER, "
                          "H.REF_DOC_NO AS REF1, H.NARRATION, H.DOC_CR_REF AS REF2, H.SALESMAN_CODE FROM TRANHEAD H "
                          "LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
                          "WHERE H.TRAN_CODE = :TRAN_CODE AND H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO");
}

// The header account caption and the party master its "New" button opens, by voucher type.
struct PartyKind
{
    const char* caption;
    int formNo;  // 0: no "New" button
};

// Types 1 and 11 give a customer, 2 and 10 a supplier. Types 21 and 22, like any type not listed,
// get form number 0, which makes applyVoucherType hide the "New" button.
PartyKind partyKind(int tranCode)
{
    switch (tranCode) {
    case 1: case 11: return {"Customer", 110};
    case 2: case 10: return {"Supplier", 111};
    case 21: return {"Cash/Bank", 0};
    case 22: return {"Cash/Bank", 0};
    default: return {"A/c Code", 0};
    }
}

} // namespace

TSalesInvForm::TSalesInvForm(QWidget* parent) : TAcVoucherScreen(parent)
{
    // Ownership passes here, before anything is bound: an earlier screen destroyed after this
    // point no longer closes the sets this one is using.
    liveScreen = this;
    TdmAccounts& module = dm();

    ShowRow(cxdbeNarration, false);
    CaptionRow(cxdbeNarration2, QStringLiteral("Narration"));
    CaptionRow(cxdbeDepartment, QStringLiteral("Dept."));
    cxdbeRef2Date = new ui::DbDateEdit(cxdbeRef2->parentWidget());
    cxdbeRef2Date->setObjectName(QStringLiteral("cxdbeRef2Date"));
    voucher_rows::FormOf(cxdbeRef2)->addRow(QStringLiteral("Ref2 Date"), cxdbeRef2Date);
    cxdbmNotes = new ui::DbMemo(cxdbeNarration2->parentWidget());
    cxdbmNotes->setObjectName(QStringLiteral("cxdbmNotes"));
    cxdbmNotes->setMaximumHeight(44);
    voucher_rows::FormOf(cxdbeNarration2)->addRow(QStringLiteral("Notes"), cxdbmNotes);
    cmbBranch = new ui::DbLookupCombo(cxdbeNarration2->parentWidget());
    cmbBranch->setObjectName(QStringLiteral("cmbBranch"));
    voucher_rows::FormOf(cxdbeNarration2)->addRow(QStringLiteral("Branch"), cmbBranch);
    btnNewCust = new QPushButton(cxdbbeAcCode->parentWidget());
    btnNewCust->setObjectName(QStringLiteral("btnNewCust"));
    // Row 1 places the button directly below the form's first row; its caption and form number
    // follow later from applyVoucherType, once the type is known.
    voucher_rows::FormOf(cxdbbeAcCode)->insertRow(1, QString(), btnNewCust);

    cxdbeTax = new ui::DbNumberEdit(cxdbeSubTotal->parentWidget());
    cxdbeTax->setObjectName(QStringLiteral("cxdbeTax"));
    ui::setTag(cxdbeTax, -1);
    // Tax goes in at row 1 first and the check box at row 0 after it, so Tax ends at row 2.
    // Swapping the two inserts would change the order on the screen.
    voucher_rows::FormOf(cxdbeSubTotal)->insertRow(1, QStringLiteral("Tax"), cxdbeTax);
    cxdbchkTaxInclusive = new ui::DbCheckBox(QStringLiteral("Tax Inclusive"), cxdbeSubTotal->parentWidget());
    cxdbchkTaxInclusive->setObjectName(QStringLiteral("cxdbchkTaxInclusive"));
    voucher_rows::FormOf(cxdbeSubTotal)->insertRow(0, QString(), cxdbchkTaxInclusive);

    // The base binds its own editors here, so the rebinding below has to come after this call.
    setEntrySource(&module.cdsTranHdrTrans);
    // The memo holds the notes; the line editor of the base would write them a second time.
    cxdbeNarration->bind(nullptr, {});
    cxdbmNotes->bind(&module.cdsTranHdrTrans, QStringLiteral("NARRATION"));
    cxdbeAcName->bind(&module.cdsTranHdrTrans, QStringLiteral("ACNAME"));
    cxdbeAcName->setEditorReadOnly(true);
    cxdbeRef2Date->link().bind(&module.cdsTranHdrTrans, QStringLiteral("DOC_CR_DATE"));
    // The credit days are kept in TRAN_TYPE_ID; there is no field named after the box.
    cxdbeCrDays->bind(&module.cdsTranHdrTrans, QStringLiteral("TRAN_TYPE_ID"));
    cxdbeSubTotal->bind(&module.cdsTranHdrTrans, QStringLiteral("total_excl_tax"));
    cxdbeTax->bind(&module.cdsTranHdrTrans, QStringLiteral("TAX_AMOUNT"));
    cxdbchkTaxInclusive->bind(&module.cdsTranHdrTrans, QStringLiteral("TAX_INCLUSIVE"));
    cmbBranch->bind(&module.cdsTranHdrTrans, QStringLiteral("BRANCH_CODE"));
    cmbBranch->setLookup(&Masters().fdqBranchL, QStringLiteral("BRANCH_CODE"), QStringLiteral("BRANCH_NAME;BRANCH_CODE"));
    // TOTAL is shown as the amount in the base currency and TOTALFC as the amount in the voucher's
    // currency; dsEntryDataChange writes the captions to match and hides the second when both
    // currencies are the same.
    cxdbeTotal->bind(&module.cdsTranHdrTrans, QStringLiteral("TOTAL"));
    cxdbeNetAmount->bind(&module.cdsTranHdrTrans, QStringLiteral("TOTALFC"));
    cxdblkpCurr->setLookup(&module.cdsCurrencyL, QStringLiteral("CURRENCY_CODE"),
                           QStringLiteral("CURRENCY_CODE;CURRENCY_NAME"));
    setDetailSource(&module.cdsTranDetTrans);
    setAddlNarrSource(&module.cdsAddlNarrTrans);
    connect(cxdbeDiscPerc, &QLineEdit::editingFinished, this, [this] { ui::Guarded([this] { cxdbtxtDiscPercExit(); }); });
    connect(cxdbeDiscount, &QLineEdit::editingFinished, this, [this] { ui::Guarded([this] { cxdbtxtDiscAmtExit(); }); });
    connect(cxdbbeAcCode, &ui::DbButtonEdit::buttonClicked, this,
            [this] { ui::Guarded([this] { HeaderAccountSearch(); }); });
    // Enter in the empty code or name box of a voucher being entered searches as the button does.
    for (ui::DbLineEditBase* box : std::initializer_list<ui::DbLineEditBase*>{cxdbbeAcCode, cxdbeAcName})
        connect(box, &ui::DbLineEditBase::returnPressedEmpty, this, [this] {
            ui::Guarded([this] {
                if (entryEditing())
                    HeaderAccountSearch();
            });
        });

    ui::GridColumn account{.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")};
    account.charCase = ui::CharCase::Upper;
    account.editor = ui::ColumnEditor::Button;
    account.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { AccountSearch(); }); };
    // Leaving the account cell empty opens the search, but only while the line is being inserted
    // or edited. Moving through lines in Browse state must not bring up a dialog.
    account.onLeave = [this](ui::DataGrid&) {
        const ClientDataSet& lines = dm().cdsTranDetTrans;
        if (lines.Active() && (lines.State() == DataSetState::Insert || lines.State() == DataSetState::Edit) &&
            field(lines, "AC_CODE").AsString().trimmed().isEmpty())
            ui::Guarded([this] { AccountSearch(); });
    };
    ui::GridColumn name{.field = QStringLiteral("ACNAME"), .caption = QStringLiteral("A/c Name")};
    name.readOnly = true;
    ui::GridColumn narration{.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration")};
    narration.keys[Qt::Key_F4] = [this](ui::DataGrid&) { ui::Guarded([this] { SubLines(); }); };
    // F5 in the cell passes true to CopyNarration, while the menu entry in CopyNarration1Click
    // passes false; keep the two calls apart when changing either.
    narration.keys[Qt::Key_F5] = [this](ui::DataGrid&) {
        ui::Guarded([this] {
            if (entryEditing())
                voucher_lines::CopyNarration(dm(), true);
        });
    };
    ui::GridColumn dept{.field = QStringLiteral("DEPTCODE"), .caption = QStringLiteral("Dept")};
    ui::GridColumn job =
        voucher_screen::JobColumn(module, [this](ui::DataGrid&) { ui::Guarded([this] { JobSearch(); }); });
    // Builds a numeric column. The third argument makes it read-only, as for TAX_AMOUNT and
    // NET_AMOUNT below, which the user cannot type into.
    const auto number = [](const char* name, const char* caption, bool readOnly = false) {
        ui::GridColumn column{.field = QLatin1String(name), .caption = QLatin1String(caption)};
        column.editor = ui::ColumnEditor::Number;
        column.readOnly = readOnly;
        return column;
    };
    ui::GridColumn tax{.field = QStringLiteral("TAX_CODE"), .caption = QStringLiteral("Tax")};
    tax.editor = ui::ColumnEditor::Lookup;
    tax.lookup = &module.cdsTaxL;
    tax.lookupKeyField = QStringLiteral("TAX_CODE");
    tax.lookupListField = QStringLiteral("TAX_CODE;TAX_NAME");
    tax.showListText = false;
    tax.immediatePost = true;
    ui::GridColumn side{.field = QStringLiteral("DR_CR"), .caption = QStringLiteral(" ")};
    side.editor = ui::ColumnEditor::List;
    side.items = {QStringLiteral("D"), QStringLiteral("C")};
    side.charCase = ui::CharCase::Upper;
    cxgrdAcEntry->setColumns({account, name, narration, dept, job, number("FC_AMOUNT", "Amount"),
                              number("DISC_PERC", "Disc.%"), number("DISC_FC_AMOUNT", "Discount"), tax,
                              number("TAX_AMOUNT", "Tax Amount", true), number("NET_AMOUNT", "Net.Amount", true),
                              side});

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnFirst, [this] { btnFirstClick(); });
    bindClick(btnPrior, [this] { btnPriorClick(); });
    bindClick(btnNext, [this] { btnNextClick(); });
    bindClick(btnLast, [this] { btnLastClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnPrintDirect, [this] { btnPrintDirectClick(); });
    bindClick(btnNewCust, [this] { btnNewCustClick(); });
    buildTools();
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // An edit within the header row and a move to another row both need the same refresh, so the
    // two signals share one handler.
    const auto refresh = [this] { ui::Guarded([this] { dsEntryDataChange(); }); };
    connect(&module.cdsTranHdrTrans, &ClientDataSet::rowChanged, this, refresh);
    connect(&module.cdsTranHdrTrans, &ClientDataSet::currentChanged, this, refresh);
    // No signal has fired yet, so the controls are brought into line with the present state by
    // hand.
    dsEntryStateChange();
}

void TSalesInvForm::buildTools()
{
    // Connects a menu action to a member function of this class, with ui::Guarded around the call
    // as for the buttons and grid keys.
    const auto guarded = [this](QAction* action, void (TSalesInvForm::*handler)()) {
        connect(action, &QAction::triggered, this,
                [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    btnPrintDirect->setText(QStringLiteral("Print Direct"));
    btnDocuments = new QPushButton(QStringLiteral("Documents"), btnPrintDirect->parentWidget());
    // static_cast checks nothing at run time: the toolbar's layout has to stay a QHBoxLayout. Each
    // new button is placed after the previous one by its index, giving Print Direct, Documents,
    // Allocate, Spreadsheet.
    auto* bar = static_cast<QHBoxLayout*>(btnPrintDirect->parentWidget()->layout());
    bar->insertWidget(bar->indexOf(btnPrintDirect) + 1, btnDocuments);
    bindClick(btnDocuments, [this] { btnDocumentsClick(); });
    btnAllocate = new QPushButton(QStringLiteral("Allocate"), btnPrintDirect->parentWidget());
    btnAllocate->setObjectName(QStringLiteral("btnAllocate"));
    bar->insertWidget(bar->indexOf(btnDocuments) + 1, btnAllocate);
    auto* allocate = new QMenu(btnAllocate);
    Header1 = allocate->addAction(QStringLiteral("Header A/c ()"));
    Detail1 = allocate->addAction(QStringLiteral("Detail A/c ()"));
    btnAllocate->setMenu(allocate);
    guarded(Header1, &TSalesInvForm::Header1Click);
    guarded(Detail1, &TSalesInvForm::Detail1Click);
    // The captions carry the account codes of the current header and line, so they are rebuilt
    // each time just before the menu opens.
    connect(allocate, &QMenu::aboutToShow, this, [this] { ui::Guarded([this] { AllocateMenuPopup(); }); });
    btnSpreadsheet = new QPushButton(QStringLiteral("Spreadsheet"), btnPrintDirect->parentWidget());
    bar->insertWidget(bar->indexOf(btnAllocate) + 1, btnSpreadsheet);
    auto* sheet = new QMenu(btnSpreadsheet);
    Export1 = sheet->addAction(QStringLiteral("Export"));
    Import1 = sheet->addAction(QStringLiteral("Import"));
    btnSpreadsheet->setMenu(sheet);
    guarded(Export1, &TSalesInvForm::Export1Click);
    guarded(Import1, &TSalesInvForm::Import1Click);
    lblRecurringVoucher = recurring::AddLink(btnSpreadsheet, [this] { lblRecurringVoucherClick(); });
    mnuReminder->setShortcut(Qt::Key_F6);
    guarded(mnuReminder, &TSalesInvForm::Reminder1Click);
    CopyNarration1 = PopupMenu->addAction(QStringLiteral("Copy Narration"));
    CopyNarration1->setShortcut(Qt::Key_F5);
    DuplicateSelectedLine1 = PopupMenu->addAction(QStringLiteral("Duplicate Selected Line"));
    guarded(CopyNarration1, &TSalesInvForm::CopyNarration1Click);
    guarded(DuplicateSelectedLine1, &TSalesInvForm::DuplicateSelectedLine1Click);
    mnuDownloadPO = PopupMenu->addAction(QStringLiteral("Download Purchase Order"));
    // Hidden until dsEntryStateChange finds a new voucher of type 2 with the order link turned on.
    mnuDownloadPO->setVisible(false);
    guarded(mnuDownloadPO, &TSalesInvForm::mnuDownloadPOClick);
}

TSalesInvForm::~TSalesInvForm()
{
    releaseSets();
}

// Does nothing unless this screen still owns the sets, so a second call, for instance from the
// destructor, is harmless. The rules object was built over the module and is dropped before the
// sets are closed.
void TSalesInvForm::releaseSets()
{
    if (liveScreen != this)
        return;
    liveScreen = nullptr;
    rules_.reset();
    // The sets belong to the module: what this screen left in them goes with it.
    voucher_edit_sets::CloseAll();
}

// Null when no screen is open, so callers have to test the result.
TSalesInvForm* TSalesInvForm::OpenScreen()
{
    return liveScreen;
}

TdmAccounts& TSalesInvForm::dm() const
{
    return dmAccounts();
}

// Type 21 gives "Invoice-21". The name is passed to the searches as their layout name, which keeps
// the layouts of different voucher types apart.
QString TSalesInvForm::layoutName() const
{
    return QStringLiteral("Invoice-") + QString::number(ATranCode);
}

// Tax applies when the base currency's row has TAX_ENABLED set to "Y"; a currency that is not
// found counts as untaxed. Locate moves the current row of the shared cdsCurrencyL, so do not rely
// on its position across this call.
bool TSalesInvForm::taxed() const
{
    ClientDataSet& currencies = dm().cdsCurrencyL;
    TdmAccounts::OpenWhenClosed(currencies);
    return currencies.Locate(QStringLiteral("CURRENCY_CODE"), dm().AC_BaseCurrency()) &&
           field(currencies, "TAX_ENABLED").AsString() == QLatin1String("Y");
}

void TSalesInvForm::FormShow()
{
    // Shown again when its tab comes back to the front: the voucher stays as it is.
    if (opened_)
        return;
    TAcBaseTransForm::FormShow();
    // The title is read after the base has run and before applyVoucherType hands the screen to
    // SetTranFormCaption. The saved text is later used for the label, the export name and the save
    // and cancel calls.
    menuCaption_ = windowTitle();
    // The hint is the type, optionally followed by "#" and a voucher number: "2#145" opens voucher
    // 145 of type 2, while "2" alone opens the highest number. A missing or unreadable part
    // becomes 0.
    const QStringList hint = property("Hint").toString().split(QLatin1Char('#'));
    const int code = hint.value(0).toInt();
    if (!invoice::ServesType(code))
        throw EZnException(QStringLiteral("This screen does not enter vouchers of type ") + hint.value(0));
    // Set only after the type has been accepted: a refused type leaves the screen unopened, and
    // the next show checks the hint again.
    opened_ = true;
    ATranCode = code;
    TdmAccounts& module = dm();
    module.SetAC_ActiveTranCode(code);
    gvTranCode = code;
    voucher_edit_sets::OpenLookups(module);
    ShowRow(cmbBranch, gvBranchEnabled);
    if (gvBranchEnabled)
        TdmAccounts::OpenWhenClosed(Masters().fdqBranchL);
    // A user of one branch enters that branch's vouchers only.
    cmbBranch->setEnabled(gvSignedInUser.branchCode.trimmed().isEmpty());
    module.GetTranControlDefaults(code);
    // The discount, save and sub-line handlers use rules_ without testing it, so it has to exist
    // before the user can reach them. It is bound to one type code, which is fixed for the life of
    // the screen.
    rules_ = std::make_unique<invoice::TInvoiceRules>(module, code);
    applyVoucherType();
    const int wanted = hint.value(1).toInt();
    // GetMaxVchNo may find no voucher in the year; loadVoucher takes a number of 0 as a request
    // for an empty screen.
    loadVoucher(wanted == 0 ? module.GetMaxVchNo(code, module.AC_ActiveFinYrCode()) : wanted);
}

// Applies what depends on the voucher type alone: captions, the party button, credit terms and the
// department and job columns. It runs once, from FormShow, after ATranCode and menuCaption_ are
// set; what varies by voucher belongs in dsEntryDataChange.
void TSalesInvForm::applyVoucherType()
{
    const TdmAccounts& module = dm();
    const auto text = [&module](const char* name) { return voucher_screen::TypeText(module, name); };
    SetTranFormCaption(*this, text("TRAN_NAME_AC"));
    lblTranName->setText(menuCaption_);
    CaptionRow(cxdbeVchNo, text("TRAN_ABBREV") + QStringLiteral(".NO"));
    voucher_screen::ApplyTypeFields(module, {cxdbeRef1, cxdbeRefDate, cxdbeRef2, cxdbeRef2Date}, cxdbeAddlNarr);
    const PartyKind party = partyKind(ATranCode);
    CaptionRow(cxdbbeAcCode, QLatin1String(party.caption));
    btnNewCust->setText(QLatin1String(party.caption));
    btnNewCust->setToolTip(party.formNo == 110 ? QStringLiteral("Create new customer") : QStringLiteral("Create new supplier"));
    // btnNewCustClick reads this number back to choose between the customer and supplier forms.
    ui::setTag(btnNewCust, party.formNo);
    // The button needs both a party form for this type and the user's right to view that form.
    ShowRow(btnNewCust, party.formNo != 0 && CanViewForm(party.formNo, QStringLiteral("AC")));
    // A cash memo is paid at once: it has no credit terms.
    for (QWidget* terms : std::initializer_list<QWidget*>{cxdbeCrDays, cxdbeDueDate})
        terms->setEnabled(ATranCode != 21);
    cxdbeSalesman->setEnabled(gvSalesmanMaster);
    // The job column depends on the department column: with SHOWJOB "Y" but SHOWDEPT "N" neither
    // is shown, and without job allocation both stay hidden.
    const bool dept = gvJobAllocation && text("SHOWDEPT") == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("DEPTCODE"), dept);
    cxgrdAcEntry->setFieldVisible(QStringLiteral("JOB_NO"), dept && text("SHOWJOB") == QLatin1String("Y"));
}

// Replaces what the sets hold with the given voucher. A number of 0 or less opens the sets under
// number 0. Either that or a number not found leaves shownNo_ at 0, from which btnNextClick makes
// the same request as btnFirstClick.
void TSalesInvForm::loadVoucher(int voucherNo)
{
    TdmAccounts& module = dm();
    const bool found = voucherNo > 0 && module.OpenVoucherByNo(ATranCode, voucherNo);
    if (voucherNo <= 0)
        module.OpenVoucher(ATranCode, 0);
    shownNo_ = found ? voucherNo : 0;
    const ClientDataSet& h = module.cdsTranHdrTrans;
    // An empty header has no currency to read, so the base currency sets the decimals.
    module.SetTransDecimalFormat(h.IsEmpty() ? module.AC_BaseCurrency() : field(h, "CURRENCY_CODE").AsString());
    dsEntryStateChange();
}

void TSalesInvForm::lblRecurringVoucherClick()
{
    recurring::AddShownVoucher(dm(), recurring::CopyLayout::Invoice);
}

void TSalesInvForm::Export1Click()
{
    voucher_lines::ExportLines(dm(), menuCaption_ + QLatin1Char(' ') + QString::number(shownNo_));
}

void TSalesInvForm::Import1Click()
{
    // The same condition as the menu entry, tested again for a call that does not come through the
    // menu.
    if (!Import1->isEnabled())
        return;
    // Cheque details are left alone and rows with an unknown account are refused; the refused rows
    // are then listed in one message.
    const voucher_lines::LineImportResult result =
        voucher_lines::ImportLines(dm(), voucher_lines::Cheques::Left, voucher_lines::UnknownAccounts::Refused);
    if (!result.refused.isEmpty())
        ui::ShowError(voucher_lines::RefusedRowsMessage(result));
}

// Runs when the entry starts or stops, and directly after a load or a failed save. It sets what
// depends on the editing state, then hands on to dsEntryDataChange for what depends on the values.
void TSalesInvForm::dsEntryStateChange()
{
    TAcBaseTransForm::dsEntryStateChange();
    if (!dsEntry())
        return;
    const bool editing = entryEditing();
    for (QAction* lineTool : {CopyNarration1, DuplicateSelectedLine1})
        lineTool->setEnabled(editing);
    // Import follows the Save button, so it is read after the base handler has run.
    Import1->setEnabled(btnSave->isEnabled());
    // Offered on a new purchase only: a saved or abandoned one takes no order any more.
    const ClientDataSet& h = *dsEntry();
    mnuDownloadPO->setVisible(ATranCode == 2 && h.State() == DataSetState::Insert && invoice_tools::PurchaseOrderLinkOn());
    // A downloaded order's amount belongs to the entry it was taken into. Clearing it here keeps
    // it from marking an order when some later voucher is saved.
    if (!editing)
        POAmt = 0;
    dsEntryDataChange();
}

// Sets the captions, visibility and read-only state from the header's values. It runs on each
// change of the header row, so it writes no header field itself; doing so would raise the same
// signal again.
void TSalesInvForm::dsEntryDataChange()
{
    if (!dsEntry())
        return;
    const bool editing = entryEditing();
    const ClientDataSet& h = *dsEntry();
    // An Insert row counts as shown although the set may still be empty; field values are read
    // only when this holds.
    const bool shown = h.Active() && (!h.IsEmpty() || h.State() == DataSetState::Insert);
    const QString base = dm().AC_BaseCurrency();
    const QString currency = shown ? field(h, "CURRENCY_CODE").AsString() : base;
    CaptionRow(cxdbeTotal, QStringLiteral("Total: ") + base);
    CaptionRow(cxdbeNetAmount, QStringLiteral("Total: ") + currency);
    // With base AUD and a voucher in USD both "Total: AUD" and "Total: USD" appear; a voucher in
    // AUD shows just the first.
    ShowRow(cxdbeNetAmount, currency != base);
    CancelledImage->setVisible(shown && field(h, "TRAN_STATUS").AsString() == QLatin1String("C"));
    lblRecurringVoucher->setVisible(recurring::MayAddShown(h, editing));
    if (CancelledImage->isVisible())
        CancelledImage->raise();
    // The rate can be typed only during entry and only for a foreign currency.
    if (shown)
        cxdbtxtCurrRate->setEditorReadOnly(!editing || currency == base);
    const bool taxed = this->taxed();
    // Line tax also needs MODULECODE "A" in the header; for other vouchers the two tax columns
    // stay hidden even in a taxed company.
    const bool lineTax = taxed && shown && field(h, "MODULECODE").AsString() == QLatin1String("A");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("TAX_CODE"), lineTax);
    cxgrdAcEntry->setFieldVisible(QStringLiteral("TAX_AMOUNT"), lineTax);
    // Only an Australian company chooses per voucher whether its amounts carry the tax.
    ShowRow(cxdbchkTaxInclusive, taxed && base == QLatin1String("AUD"));
    btnAllocate->setEnabled(shown && (editing || !field(h, "MODULECODE").AsString().isEmpty()));
    const bool inclusive = shown && field(h, "TAX_INCLUSIVE").AsString() == QLatin1String("Y");
    // When the amounts already carry the tax, the subtotal excluding tax is left out.
    ShowRow(cxdbeSubTotal, !inclusive);
    CaptionRow(cxdbeSubTotal, taxed ? QStringLiteral("Sub Total (Excl. Tax)") : QStringLiteral("Sub Total"));
    ShowRow(cxdbeTax, taxed);
    // With tax the discount is given on the lines; the header's boxes are for untaxed companies.
    ShowRow(cxdbeDiscPerc, !taxed);
    ShowRow(cxdbeDiscount, !taxed);
}

void TSalesInvForm::cxdbtxtDiscPercExit()
{
    // The typed text has to reach the field first, or the rule would work from the old percentage.
    // cxdbtxtDiscAmtExit does the same for the amount.
    cxdbeDiscPerc->flush();
    rules_->DiscountPercentEntered();
}

void TSalesInvForm::cxdbtxtDiscAmtExit()
{
    cxdbeDiscount->flush();
    rules_->DiscountAmountEntered();
}

void TSalesInvForm::btnNewClick()
{
    // gvTranCode is a global that is not tied to this screen, so it is set to this type again
    // before the base starts the voucher.
    gvTranCode = ATranCode;
    TAcBaseTransForm::btnNewClick();
    ClientDataSet& h = dm().cdsTranHdrTrans;
    const QString branch = gvSignedInUser.branchCode.trimmed();
    // The user's branch is filled in only when the base really began an insert and no branch has
    // been set yet; an existing value stands.
    if (h.State() == DataSetState::Insert && !branch.isEmpty() && field(h, "BRANCH_CODE").AsString().trimmed().isEmpty())
        field(h, "BRANCH_CODE").SetValue(branch);
}

void TSalesInvForm::btnSaveClick()
{
    // Text still sitting in an editor is written to its field before the checks, so that what is
    // checked is what gets saved. A check that throws ends the save here.
    ui::flushEditors(this);
    rules_->CheckBeforeSave();
    TdmAccounts& module = dm();
    // An order invoiced for its whole amount is marked transferred with the voucher.
    const ClientDataSet& h = module.cdsTranHdrTrans;
    const QString order = field(h, "DOC_CR_REF").AsString().trimmed();
    // Both amounts are compared as Money, so floating-point noise does not decide. An order of
    // 1500.00 invoiced at 1500.00 is marked; one invoiced at 1400.00 is not, nor is a voucher with
    // no order downloaded or no order number.
    const bool wholeOrder = POAmt > 0 && !order.isEmpty() &&
                            Money::fromDouble(POAmt) == Money::fromDouble(field(h, "FC_AMOUNT").AsFloat());
    // The callback holds order by reference, so it has to run before this handler returns. It
    // marks the order through the connection that SaveVoucher passes in.
    const VoucherSaveResult result =
        wholeOrder ? module.SaveVoucher(menuCaption_,
                                        [&order](const QSqlDatabase& db, const VoucherSaveResult&) {
                                            invoice_tools::MarkPurchaseOrderTransferred(db, order);
                                        })
                   : module.SaveVoucher(menuCaption_);
    // After a failed save the handler stops before the sync log, the export and the reload, so the
    // user's entry is not replaced by the stored voucher. An empty error text means there is
    // nothing to show.
    if (!result.saved) {
        voucher_edit_sets::KeepEntry(module);
        dsEntryStateChange();
        if (!result.error.isEmpty())
            ui::ShowError(QStringLiteral("Error: ") + result.error);
        return;
    }
    // Other branches fetch the voucher by its year, number and type.
    if (gvSyncEnabled)
        InsertSyncLog(AccountsConnection(), QStringLiteral("TRANHEAD"),
                      {QStringLiteral("FIN_YR_CODE"), QString::number(module.AC_ActiveFinYrCode())},
                      {QStringLiteral("VOUCHER_NO"), QString::number(result.voucherNo)},
                      {QStringLiteral("TRAN_CODE"), QString::number(ATranCode)});
    // The branch file needs syncing on, export files on and an existing folder. Whatever happens
    // in the export, the screen goes on to reload the voucher.
    if (gvSyncEnabled && invoice_tools::BranchExportFilesOn() && QDir(gvSyncFolder).exists()) {
        try {
            invoice_tools::ExportVoucherToBranch(ATranCode, result.tranNo, result.voucherNo,
                                                 field(module.cdsTranHdrTrans, "BRANCH_CODE").AsString(), gvSyncFolder);
        } catch (const EZnException& refused) {
            ui::ShowInformation(QString::fromUtf8(refused.what()));
        } catch (const std::exception&) {
            // The voucher is saved; a branch file that could not be written is made at its next save.
        }
    }
    // A new voucher's number comes from the save result, as shownNo_ still holds the one shown
    // before.
    loadVoucher(result.voucherNo);
    btnNew->setFocus();
}

// The pending changes are dropped before the reload. shownNo_ was not touched by btnNewClick, so
// undoing a new voucher brings back the one shown before it. The call goes to TBaseTransForm
// directly, past TAcBaseTransForm.
void TSalesInvForm::btnUndoClick()
{
    voucher_edit_sets::DiscardChanges(dm());
    dm().TranDetEditFlag = false;
    TBaseTransForm::btnUndoClick();
    loadVoucher(shownNo_);
}

void TSalesInvForm::btnDeleteClick()
{
    TAcBaseTransForm::btnDeleteClick();
    const VoucherSaveResult result = dm().CancelVoucher(menuCaption_);
    if (!result.saved && !result.error.isEmpty())
        ui::ShowError(result.error);
    // The same number is loaded again whether or not the cancel succeeded, so the status and the
    // cancelled image come from the stored row.
    loadVoucher(shownNo_);
}

void TSalesInvForm::btnFindClick()
{
    QVariant picked;
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), ATranCode},
                             {QStringLiteral("FIN_YR_CODE"), dm().AC_ActiveFinYrCode()}};
    // Closing the search without a choice, or picking a null, leaves the present voucher on the
    // screen.
    if (TSearchExForm::GetCodeFromQuery(searchSql(), QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("AC_NAME"), layoutName(), layoutName(), false, false, {}, params) &&
        !picked.isNull())
        loadVoucher(picked.toInt());
}

void TSalesInvForm::btnFirstClick()
{
    // Numbers start above 0, so the next one after 0 is the first. A result of 0 means there is
    // none and the screen stays as it is; the other navigation buttons follow the same rule.
    if (const int first = dm().NextVoucher(ATranCode, 0, QStringLiteral("TRANHEAD"), QStringLiteral("VOUCHER_NO")))
        loadVoucher(first);
}

void TSalesInvForm::btnPriorClick()
{
    if (const int prior =
            dm().PriorVoucher(ATranCode, shownNo_, QStringLiteral("TRANHEAD"), QStringLiteral("VOUCHER_NO")))
        loadVoucher(prior);
}

void TSalesInvForm::btnNextClick()
{
    if (const int next = dm().NextVoucher(ATranCode, shownNo_, QStringLiteral("TRANHEAD"), QStringLiteral("VOUCHER_NO")))
        loadVoucher(next);
}

void TSalesInvForm::btnLastClick()
{
    if (const int last = dm().GetMaxVchNo(ATranCode, dm().AC_ActiveFinYrCode()))
        loadVoucher(last);
}

void TSalesInvForm::btnPrintClick()
{
    // The base's print step runs first here and in btnPrintDirectClick; anything it throws stops
    // the print.
    TBaseTransForm::btnPrintClick();
    ShowAcVoucherPrintDialog(ATranCode, shownNo_, QStringLiteral("A"));
}

void TSalesInvForm::btnPrintDirectClick()
{
    TBaseTransForm::btnPrintClick();
    PrintAcVoucherDirect(ATranCode, shownNo_, QStringLiteral("A"));
}

void TSalesInvForm::btnDocumentsClick()
{
    voucher_screen::ShowVoucherDocuments(dm(), this);
}

void TSalesInvForm::btnNewCustClick()
{
    // The tag was set by applyVoucherType. 110 opens the customer form with "D", any other number
    // the supplier form with "C"; without a host nothing happens.
    const int formNo = ui::tagOf(btnNewCust);
    if (FormHost* host = Host())
        host->CreateForm(formNo == 110 ? QStringLiteral("TCustomerForm") : QStringLiteral("TSupplierForm"),
                         FormSender::control(btnNewCust->text(), formNo),
                         formNo == 110 ? QStringLiteral("D") : QStringLiteral("C"));
}

void TSalesInvForm::AllocateMenuPopup()
{
    const ClientDataSet& h = dm().cdsTranHdrTrans;
    const ClientDataSet& lines = dm().cdsTranDetTrans;
    const bool shown = h.Active() && (!h.IsEmpty() || h.State() == DataSetState::Insert);
    // A line being inserted counts although the set may still be empty; with no line the brackets
    // stay empty.
    const bool line = lines.Active() && (!lines.IsEmpty() || lines.State() == DataSetState::Insert);
    Header1->setText(QStringLiteral("Header A/c (") + (shown ? field(h, "AC_CODE").AsString() : QString()) +
                     QLatin1Char(')'));
    Detail1->setText(QStringLiteral("Detail A/c (") + (line ? field(lines, "AC_CODE").AsString() : QString()) +
                     QLatin1Char(')'));
}

void TSalesInvForm::Header1Click()
{
    // The header has no line serial, so its number is derived from the voucher type.
    allocateItem(dm().cdsTranHdrTrans, TdmAccounts::HeaderSerial(ATranCode));
}

void TSalesInvForm::Detail1Click()
{
    ClientDataSet& lines = dm().cdsTranDetTrans;
    // Ends any edit of the current line first, so that the serial and amounts passed on are those
    // of the posted row.
    lines.CheckBrowseMode();
    if (!lines.Active() || lines.IsEmpty())
        return;
    allocateItem(lines, field(lines, "SERIAL_NO").AsInteger());
}

// Shared by header and line: item supplies the account, amount and side, while number, date,
// currency and rate come from the header. The edit right is tested first, and an account that
// CheckBillwiseAlloc turns down ends it without a message.
void TSalesInvForm::allocateItem(const ClientDataSet& item, int serialNo)
{
    if (!gvCanEdit)
        throw InitError(QStringLiteral("Edit access denied."));
    TdmAccounts& module = dm();
    const ClientDataSet& h = module.cdsTranHdrTrans;
    if (!h.Active() || h.IsEmpty())
        return;
    const QString account = field(item, "AC_CODE").AsString();
    module.IsAllocated(account, ATranCode, field(h, "TRAN_NO").AsInteger());
    // A line still being edited is posted here so that it shows up in the change count tested
    // below.
    module.cdsTranDetTrans.CheckBrowseMode();
    if (!module.CheckBillwiseAlloc(account))
        return;
    // The allocations are written against the voucher's open items as they are saved.
    if (h.State() != DataSetState::Browse || h.ChangeCount() > 0 || module.cdsTranDetTrans.ChangeCount() > 0)
        throw EZnException(QStringLiteral("Please save this voucher before allocating"));
    // The amount offered is net of discount: an item of 1000.00 with a discount of 50.00 is
    // allocated as 950.00.
    const bool saved = ShowAllocationForm(
        2, ATranCode, field(h, "TRAN_NO").AsInteger(), serialNo,
        voucher_screen::TypeText(module, "TRAN_ABBREV") + QLatin1Char(' ') + field(h, "VOUCHER_NO").AsString(),
        field(h, "VOUCHER_DATE").AsDate(), account, field(item, "ACNAME").AsString(),
        Money::fromDouble(field(item, "FC_AMOUNT").AsFloat()) - Money::fromDouble(field(item, "DISC_FC_AMOUNT").AsFloat()),
        field(item, "DR_CR").AsString(), field(h, "CURRENCY_CODE").AsString(), field(h, "CONV_RATE").AsFloat());
    // The voucher is read again only when allocations were saved; closing the form otherwise
    // leaves the sets untouched.
    if (saved)
        loadVoucher(shownNo_);
}

void TSalesInvForm::mnuDownloadPOClick()
{
    // The action is usable only while it is offered, that is on a new voucher of type 2.
    if (!mnuDownloadPO->isVisible())
        return;
    // PurchaseOrderSource returns a function, called at once for the order's text. Blank text
    // means no order was supplied, and the entry stays as it was.
    const QString text = invoice_tools::PurchaseOrderSource()();
    if (text.trimmed().isEmpty())
        return;
    const invoice_tools::PurchaseOrder order = invoice_tools::ParsePurchaseOrder(text);
    invoice_tools::TakePurchaseOrder(dm(), order);
    // Set last: if parsing or taking the order throws, POAmt keeps its earlier value. btnSaveClick
    // later compares it with FC_AMOUNT.
    POAmt = order.amount;
}

void TSalesInvForm::Reminder1Click()
{
    voucher_screen::RemindOfVoucher(dm(), "DUE_DATE");
}

void TSalesInvForm::CopyNarration1Click()
{
    if (entryEditing())
        voucher_lines::CopyNarration(dm(), false);
}

void TSalesInvForm::DuplicateSelectedLine1Click()
{
    if (entryEditing())
        voucher_lines::DuplicateLine(dm());
}

void TSalesInvForm::HeaderAccountSearch()
{
    TdmAccounts& module = dm();
    // The module supplies both the query and its parameters for header accounts of this type, so
    // the list offered depends on the voucher type.
    const TdmAccounts::AccountLookup lookup = module.OpenCodeFilterAC(QStringLiteral("H"), ATranCode);
    QVariant picked;
    if (!TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                   QStringLiteral("ac_name"), layoutName(), layoutName(), false, {}, lookup.params) ||
        picked.isNull())
        return;
    ClientDataSet& h = module.cdsTranHdrTrans;
    // A field can be set only in an editing state. The edit starts after a choice has been made,
    // so a cancelled search does not turn a voucher being viewed into one being changed.
    if (h.State() == DataSetState::Browse)
        h.Edit();
    field(h, "AC_CODE").SetValue(picked.toString().trimmed());
}

void TSalesInvForm::AccountSearch()
{
    voucher_edit_sets::SearchLineAccount(dm(), ATranCode, layoutName());
}

void TSalesInvForm::JobSearch()
{
    voucher_edit_sets::SearchLineJob(dm(), layoutName());
}

// Opens the detail form for the current line when the type keeps sub-lines and the voucher is
// being entered. An empty set in Browse state has no line to attach them to, whereas an empty set
// in Insert state is the first line being typed and is accepted.
void TSalesInvForm::SubLines()
{
    ClientDataSet& lines = dm().cdsTranDetTrans;
    if (!rules_->KeepsSubLines() || !entryEditing() || !lines.Active() ||
        (lines.IsEmpty() && lines.State() == DataSetState::Browse))
        return;
    // The line is put into Edit before the form opens, so it is ready for changes when
    // SubLinesConfirmed runs.
    if (lines.State() == DataSetState::Browse)
        lines.Edit();
    // The rules act only when the form is confirmed; after a cancel the line stays in its editing
    // state.
    if (ShowTranDetDForm(ATranCode, field(lines, "TRAN_NO").AsInteger(), dm().cdsTranDetDTrans))
        rules_->SubLinesConfirmed();
}
