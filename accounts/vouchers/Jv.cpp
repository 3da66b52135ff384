/*
 * Runs the journal screen over the accounting module's shared voucher sets. The constructor
 * reshapes the base screen's rows and binds editors, grid columns and buttons; the first FormShow
 * reads the voucher type from the Hint property, attaches the journal rules, opens the lookups and
 * loads a voucher. From then on the handlers change the module's sets or ask the module to save or
 * cancel, and loadVoucher brings the result back on screen. dsEntryStateChange decides which
 * controls are usable after each load and state change. Since the sets are shared, releaseSets
 * takes the rules off before it closes them.
 */
#include "accounts/vouchers/Jv.h"

#include "accounts/core/SyncLog.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/JournalRules.h"
#include "accounts/vouchers/RecurringVoucherLink.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "accounts/vouchers/VoucherLineTools.h"
#include "accounts/vouchers/VoucherScreenParts.h"
#include "accounts/vouchers/VoucherScreenRows.h"
#include "accounts/core/SpreadsheetExchange.h"
#include "integrations/services/IntegrationServices.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/Globals.h"
#include "app/shared/MenuCaptionProcs.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SingleInstance.h"
#include "app/shared/UserRights.h"
#include "platform/db/DataSetErrors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The journal screen created last, or null. It decides which screen may close the shared sets, so
// it changes only in the constructor and in releaseSets.
TJvForm* liveScreen = nullptr;

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// The search over the type's vouchers of the open year: one row per line, with its account.
const QString searchSql = QStringLiteral(
    "SELECT H.VOUCHER_NO, H.USER_ID, H.VOUCHER_DATE, H.REF_DOC_NO, H.DOC_CR_REF, D.AC_CODE, M.AC_NAME, "
    "H.NARRATION AS NARRATION1, D.NARRATION, H.NARRATION2, D.AMOUNT FROM TRANHEAD H "
    "JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO "
    "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO, D.SERIAL_NO");

} // namespace

// Builds the controls but loads no voucher: the type is unknown until FormShow, so rules_ is still
// empty here and code reached from the constructor has to allow for that.
TJvForm::TJvForm(QWidget* parent) : TAcVoucherScreen(parent)
{
    liveScreen = this;
    TdmAccounts& module = dm();

    // Header: the journal has no header account, salesman or credit terms of its own.
    for (QWidget* unused : std::initializer_list<QWidget*>{cxdbbeAcCode, cxdbeAcName, cxdbeSalesman, cxdbeCrDays,
                                                           cxdbeDueDate, cxdbeNarration})
        voucher_rows::ShowRow(unused, false);
    voucher_rows::CaptionRow(cxdbeRef2, QStringLiteral("Ref No"));
    cxdbeRef2Date = new ui::DbDateEdit(cxdbeRef2->parentWidget());
    cxdbeRef2Date->setObjectName(QStringLiteral("cxdbeRef2Date"));
    voucher_rows::FormOf(cxdbeRef2)->addRow(QStringLiteral("Ref2 Date"), cxdbeRef2Date);
    cxdbmNotes = new ui::DbMemo(cxdbeNarration2->parentWidget());
    cxdbmNotes->setObjectName(QStringLiteral("cxdbmNotes"));
    cxdbmNotes->setMaximumHeight(60);
    // Inserted at row 0, so the memo stands above the second narration line, which takes over the
    // caption "Narration" below.
    voucher_rows::FormOf(cxdbeNarration2)->insertRow(0, QStringLiteral("Notes"), cxdbmNotes);
    voucher_rows::CaptionRow(cxdbeNarration2, QStringLiteral("Narration"));
    voucher_rows::CaptionRow(cxdbeDepartment, QStringLiteral("Dept."));

    // Totals: debit and credit of the lines, and what is left as the header's amount.
    for (QWidget* unused :
         std::initializer_list<QWidget*>{cxdbeSubTotal, cxdbeDiscPerc, cxdbeDiscount, cxdbeTotal, cxdbeNetAmount})
        voucher_rows::ShowRow(unused, false);
    // The new total rows go into the form that also holds the hidden subtotal row, so they appear
    // in the place of the base screen's totals.
    QFormLayout* totals = voucher_rows::FormOf(cxdbeSubTotal);
    const auto total = [this](const char* name) {
        auto* edit = new ui::DbNumberEdit(cxdbeSubTotal->parentWidget());
        edit->setObjectName(QLatin1String(name));
        ui::setTag(edit, -1);
        return edit;
    };
    cxdbeDrTotal = total("cxdbeDrTotal");
    cxdbeCrTotal = total("cxdbeCrTotal");
    cxdbeBalance = total("cxdbeBalance");
    totals->addRow(QStringLiteral("Debit Total"), cxdbeDrTotal);
    totals->addRow(QStringLiteral("Credit Total"), cxdbeCrTotal);
    totals->addRow(QStringLiteral("Balance"), cxdbeBalance);
    cxdbchkVerified = new ui::DbCheckBox(QStringLiteral("Verified"), cxdbeSubTotal->parentWidget());
    cxdbchkReconciled = new ui::DbCheckBox(QStringLiteral("Reconciled"), cxdbeSubTotal->parentWidget());
    totals->addRow(QString(), cxdbchkVerified);
    totals->addRow(QString(), cxdbchkReconciled);

    setEntrySource(&module.cdsTranHdrTrans);
    // The memo holds the narration; the line editor of the base would write it a second time.
    cxdbeNarration->bind(nullptr, {});
    cxdbmNotes->bind(&module.cdsTranHdrTrans, QStringLiteral("NARRATION"));
    cxdbeRef2Date->link().bind(&module.cdsTranHdrTrans, QStringLiteral("DOC_CR_DATE"));
    cxdbeDrTotal->bind(&module.cdsTranHdrTrans, QStringLiteral("JVDRTOTAL"));
    cxdbeCrTotal->bind(&module.cdsTranHdrTrans, QStringLiteral("JVCRTOTAL"));
    // The balance is the header's own amount, not a sum made here; AllocateLine tests the same
    // field and demands zero.
    cxdbeBalance->bind(&module.cdsTranHdrTrans, QStringLiteral("FC_AMOUNT"));
    cxdbchkVerified->bind(&module.cdsTranHdrTrans, QStringLiteral("VERIFIED"));
    cxdbchkReconciled->bind(&module.cdsTranHdrTrans, QStringLiteral("RECONCILED"));
    cxdblkpCurr->setLookup(&module.cdsCurrencyL, QStringLiteral("CURRENCY_CODE"),
                           QStringLiteral("CURRENCY_CODE;CURRENCY_NAME"));
    setDetailSource(&module.cdsTranDetTrans);
    setAddlNarrSource(&module.cdsAddlNarrTrans);

    ui::GridColumn account{.field = QStringLiteral("AC_CODE"), .caption = QStringLiteral("A/c Code")};
    account.charCase = ui::CharCase::Upper;
    account.editor = ui::ColumnEditor::Button;
    account.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { AccountSearch(); }); };
    // A line is not left without its account: the search comes up instead.
    account.onLeave = [this](ui::DataGrid&) {
        // Only a line being typed or changed brings up the search; moving across finished lines
        // does not.
        const ClientDataSet& lines = dm().cdsTranDetTrans;
        if (lines.Active() && (lines.State() == DataSetState::Insert || lines.State() == DataSetState::Edit) &&
            field(lines, "AC_CODE").AsString().trimmed().isEmpty())
            ui::Guarded([this] { AccountSearch(); });
    };
    ui::GridColumn narration{.field = QStringLiteral("NARRATION"), .caption = QStringLiteral("Narration")};
    // F5 inside the narration column passes true to CopyNarration, while the menu action passes
    // false; both do nothing outside an edit.
    narration.keys[Qt::Key_F5] = [this](ui::DataGrid&) {
        ui::Guarded([this] {
            if (entryEditing())
                voucher_lines::CopyNarration(dm(), true);
        });
    };
    ui::GridColumn name{.field = QStringLiteral("ACNAME"), .caption = QStringLiteral("A/c Name")};
    name.readOnly = true;
    // Builds a column whose lookup key and list field are both named like the line's field, so the
    // code itself is picked and shown. The lookup is held by address, so the set must outlive the
    // grid's columns; it belongs to the module.
    const auto lookup = [](const char* name, const char* caption, ClientDataSet& rows) {
        ui::GridColumn column{.field = QLatin1String(name), .caption = QLatin1String(caption)};
        column.editor = ui::ColumnEditor::Lookup;
        column.lookup = &rows;
        column.lookupKeyField = column.field;
        column.lookupListField = column.field;
        return column;
    };
    ui::GridColumn job =
        voucher_screen::JobColumn(module, [this](ui::DataGrid&) { ui::Guarded([this] { JobSearch(); }); });
    ui::GridColumn tax = lookup("TAX_CODE", "Tax", module.cdsTaxL);
    tax.immediatePost = true;
    ui::GridColumn amount{.field = QStringLiteral("FC_AMOUNT"), .caption = QStringLiteral("Amount")};
    amount.editor = ui::ColumnEditor::Number;
    ui::GridColumn side{.field = QStringLiteral("DR_CR"), .caption = QStringLiteral(" ")};
    side.editor = ui::ColumnEditor::List;
    // The side is picked from these two letters; the debit and credit totals are told apart by the
    // same field.
    side.items = {QStringLiteral("D"), QStringLiteral("C")};
    side.charCase = ui::CharCase::Upper;
    ui::GridColumn allocation{.field = QStringLiteral("CCKEY"), .caption = QStringLiteral("Cost Centre")};
    allocation.editor = ui::ColumnEditor::Button;
    allocation.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { AllocateLine(); }); };
    // All columns are set once here; applyVoucherType later hides department, job and tax by field
    // name, so the names must stay the same in both places.
    cxgrdAcEntry->setColumns({account, name, narration,
                              {.field = QStringLiteral("DEPTCODE"), .caption = QStringLiteral("Dept.")}, job,
                              allocation, tax, amount, side});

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
    // Must come before the state handler is bound and run: dsEntryStateChange uses the menu
    // actions and the recurring link made there without testing for null.
    buildLineTools();
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // Run once by hand, so the controls start in a state that fits even though no voucher has been
    // loaded.
    dsEntryStateChange();
}

// Adds the buttons and menu actions the base screen does not have. It relies on the base's print
// button, popup menu and reminder action existing already.
void TJvForm::buildLineTools()
{
    // Ties an action to a member function. Passing this as the context ends the connection when
    // the form is destroyed, so an action cannot call into a form that is gone.
    const auto guarded = [this](QAction* action, void (TJvForm::*handler)()) {
        connect(action, &QAction::triggered, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    btnPrintDirect->setText(QStringLiteral("Print Direct"));
    btnDocuments = new QPushButton(QStringLiteral("Documents"), btnPrintDirect->parentWidget());
    btnSpreadsheet = new QPushButton(QStringLiteral("Spreadsheet"), btnPrintDirect->parentWidget());
    // The cast is unchecked: the print button's parent must keep a horizontal box layout, or the
    // calls below work on the wrong type.
    auto* bar = static_cast<QHBoxLayout*>(btnPrintDirect->parentWidget()->layout());
    // Each position is looked up after the insertion before it, giving Print Direct, Documents,
    // Spreadsheet from left to right.
    bar->insertWidget(bar->indexOf(btnPrintDirect) + 1, btnDocuments);
    bar->insertWidget(bar->indexOf(btnDocuments) + 1, btnSpreadsheet);
    bindClick(btnDocuments, [this] { btnDocumentsClick(); });
    lblRecurringVoucher = recurring::AddLink(btnSpreadsheet, [this] { lblRecurringVoucherClick(); });
    auto* sheet = new QMenu(btnSpreadsheet);
    Export1 = sheet->addAction(QStringLiteral("Export"));
    Import1 = sheet->addAction(QStringLiteral("Import"));
    DirectImport1 = sheet->addAction(QStringLiteral("Direct Import"));
    btnSpreadsheet->setMenu(sheet);
    guarded(Export1, &TJvForm::Export1Click);
    guarded(Import1, &TJvForm::Import1Click);
    guarded(DirectImport1, &TJvForm::DirectImport1Click);

    mnuReminder->setShortcut(Qt::Key_F6);
    guarded(mnuReminder, &TJvForm::Reminder1Click);
    CopyNarration1 = PopupMenu->addAction(QStringLiteral("Copy Narration"));
    // The same key is bound in the grid's narration column, which handles it with a different
    // argument.
    CopyNarration1->setShortcut(Qt::Key_F5);
    DuplicateSelectedLine1 = PopupMenu->addAction(QStringLiteral("Duplicate Selected Line"));
    DuplicateAllJobs1 = PopupMenu->addAction(QStringLiteral("Duplicate All Jobs"));
    guarded(CopyNarration1, &TJvForm::CopyNarration1Click);
    guarded(DuplicateSelectedLine1, &TJvForm::DuplicateSelectedLine1Click);
    guarded(DuplicateAllJobs1, &TJvForm::DuplicateAllJobs1Click);
}

TJvForm::~TJvForm()
{
    releaseSets();
}

// May be called more than once: the first call clears liveScreen, so a later one, such as the
// destructor's, returns at once.
void TJvForm::releaseSets()
{
    // When a newer screen has taken over, the sets are in its use, and closing them here would
    // empty it.
    if (liveScreen != this)
        return;
    liveScreen = nullptr;
    // The rules go first, so closing the sets no longer runs the journal's handlers and the module
    // has its own ones back.
    rules_.reset();
    // The sets belong to the module: what this screen left in them goes with it.
    voucher_edit_sets::CloseAll();
}

// Null when no journal screen is open, so callers must test the result before using it.
TJvForm* TJvForm::OpenScreen()
{
    return liveScreen;
}

TdmAccounts& TJvForm::dm() const
{
    return dmAccounts();
}

// Does its work once, on the first successful show. The order matters: the type is checked before
// anything is attached, the rules are attached before a voucher is loaded, and the type's defaults
// are read before applyVoucherType uses them.
void TJvForm::FormShow()
{
    // Shown again when its tab comes back to the front: the voucher stays as it is.
    if (opened_)
        return;
    TAcBaseTransForm::FormShow();
    grpCurrency->setVisible(gvMultiCurrency);
    // Kept before applyVoucherType sets the type's caption; the label, the save and cancel calls
    // and the export title go on using this one.
    menuCaption_ = windowTitle();
    // The hint is the voucher type, then optionally "#" and a voucher number: "5#120" opens
    // voucher 120 of type 5, and "5" alone opens the one with the highest number.
    const QStringList hint = property("Hint").toString().split(QLatin1Char('#'));
    const int code = hint.value(0).toInt();
    // A missing or unreadable type reads as 0, which is not served. The throw comes before opened_
    // is set, so a later show tries again.
    if (!journal::ServesType(code))
        throw EZnException(QStringLiteral("This screen does not enter vouchers of type ") + hint.value(0));
    opened_ = true;
    ATranCode = code;
    TdmAccounts& module = dm();
    rules_ = std::make_unique<journal::TJournalRules>(module, code);
    module.SetAC_ActiveTranCode(code);
    gvTranCode = code;
    const int wanted = hint.value(1).toInt();
    voucher_edit_sets::OpenLookups(module);
    module.GetTranControlDefaults(code);
    applyVoucherType();
    // 0 stands for no number given, as toInt also returns it for an absent second part.
    loadVoucher(wanted == 0 ? module.GetMaxVchNo(code, module.AC_ActiveFinYrCode()) : wanted);
}

// Reads the type's settings from the module, so GetTranControlDefaults must have run for this
// type.
void TJvForm::applyVoucherType()
{
    const TdmAccounts& module = dm();
    const auto text = [&module](const char* name) { return voucher_screen::TypeText(module, name); };
    SetTranFormCaption(*this, text("TRAN_NAME_AC"));
    lblTranName->setText(menuCaption_);
    voucher_rows::CaptionRow(cxdbeVchNo, text("TRAN_ABBREV") + QStringLiteral(".NO"));
    voucher_screen::ApplyTypeFields(module, {cxdbeRef1, cxdbeRefDate, cxdbeRef2, cxdbeRef2Date}, cxdbeAddlNarr);
    // The job column depends on the department column: it shows only when job allocation is on and
    // the type asks for both.
    const bool dept = gvJobAllocation && text("SHOWDEPT") == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("DEPTCODE"), dept);
    cxgrdAcEntry->setFieldVisible(QStringLiteral("JOB_NO"), dept && text("SHOWJOB") == QLatin1String("Y"));
    ClientDataSet& currencies = dm().cdsCurrencyL;
    // The same test as in the journal rules' newRecord, so the tax column is visible exactly when
    // new vouchers start as tax inclusive. Locate moves the currency lookup to the base currency.
    const bool taxed = currencies.Locate(QStringLiteral("CURRENCY_CODE"), dm().AC_BaseCurrency()) &&
                       field(currencies, "TAX_ENABLED").AsString() == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("TAX_CODE"), taxed);
}

void TJvForm::loadVoucher(int voucherNo)
{
    // Takes the number ShowVoucher returns, not the one asked for, so stepping, undo and printing
    // start from what it reported.
    shownNo_ = voucher_edit_sets::ShowVoucher(dm(), ATranCode, voucherNo);
    // Called directly, as the cancelled mark and the rate's lock depend on the voucher's contents
    // and not only on a change of state.
    dsEntryStateChange();
}

// The base handler sets the general state first and the lines below narrow it; in the other order
// the base could enable again what was switched off here.
void TJvForm::dsEntryStateChange()
{
    TAcBaseTransForm::dsEntryStateChange();
    if (!dsEntry())
        return;
    const bool editing = entryEditing();
    // Before FormShow there are no rules yet, and nothing is held back on their account.
    const bool mayChange = !rules_ || rules_->MayChange();
    // Applies only while browsing, so the buttons of an edit in progress stay as the base set
    // them. The whole navigation panel goes off with New, Edit and Delete.
    if (!editing && !mayChange)
        for (QWidget* button : std::initializer_list<QWidget*>{btnNew, btnEdit, btnDelete, pnlNavig})
            button->setEnabled(false);
    for (QWidget* total : std::initializer_list<QWidget*>{cxdbeDrTotal, cxdbeCrTotal})
        voucher_rows::ShowRow(total, editing);
    for (QAction* lineTool : {CopyNarration1, DuplicateSelectedLine1, DuplicateAllJobs1})
        lineTool->setEnabled(editing);
    // Import follows the Save button the base has just set, so this line has to stay after the
    // base call.
    Import1->setEnabled(btnSave->isEnabled());
    const ClientDataSet& h = *dsEntry();
    lblRecurringVoucher->setVisible(recurring::MayAddShown(h, editing));
    // The fields are read only when there is a row, so a closed or empty header is never asked for
    // its status or currency.
    const bool shown = h.Active() && !h.IsEmpty();
    CancelledImage->setVisible(shown && field(h, "TRAN_STATUS").AsString() == QLatin1String("C"));
    // The rate can be typed only during an edit and only for a currency other than the base
    // currency.
    if (shown)
        cxdbtxtCurrRate->setEditorReadOnly(!editing ||
                                           field(h, "CURRENCY_CODE").AsString() == dm().AC_BaseCurrency());
}

void TJvForm::lblRecurringVoucherClick()
{
    recurring::AddShownVoucher(dm(), recurring::CopyLayout::Journal);
}

void TJvForm::btnNewClick()
{
    // gvTranCode is shared by the whole program and may have been changed elsewhere since
    // FormShow, so it is set again before the new voucher starts.
    gvTranCode = ATranCode;
    TAcBaseTransForm::btnNewClick();
}

// Refusals by exception leave here before anything is saved; a mismatch is shown and the entry
// stays open for correction.
void TJvForm::btnSaveClick()
{
    // Text still in an editor has to reach the data sets first, or the checks and the save would
    // work with the old values.
    ui::flushEditors(this);
    if (!rules_->CheckBeforeSave()) {
        ui::ShowInformation(journal::Mismatch);
        return;
    }
    TdmAccounts& module = dm();
    const VoucherSaveResult result = module.SaveVoucher(menuCaption_);
    // A failed save keeps the entry, so the user's work is not lost. The result may carry no error
    // text, and then no message is shown.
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
    shownNo_ = result.voucherNo;
    // Reloaded under the number the save returned, since a new voucher need not have had its
    // number before.
    loadVoucher(result.voucherNo);
    btnNew->setFocus();
}

// The changes are dropped before the base handler runs, and shownNo_ still holds the last voucher
// loaded, so undoing a new entry returns to that one.
void TJvForm::btnUndoClick()
{
    voucher_edit_sets::DiscardChanges(dm());
    // Calls TBaseTransForm directly and so passes over the nearer base class TAcBaseTransForm; the
    // discarding is done by the line above instead.
    TBaseTransForm::btnUndoClick();
    loadVoucher(shownNo_);
}

void TJvForm::btnDeleteClick()
{
    TAcBaseTransForm::btnDeleteClick();
    // The voucher is cancelled, not removed. It is loaded again either way, so the screen shows
    // its status after success and after failure.
    const VoucherSaveResult result = dm().CancelVoucher(menuCaption_);
    if (!result.saved && !result.error.isEmpty())
        ui::ShowError(result.error);
    loadVoucher(shownNo_);
}

void TJvForm::btnFindClick()
{
    TdmAccounts& module = dm();
    QVariant picked;
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), ATranCode},
                             {QStringLiteral("FIN_YR_CODE"), module.AC_ActiveFinYrCode()}};
    // The query gives one row per voucher line, so a voucher with three lines appears three times;
    // whichever row is picked returns the same voucher number.
    if (TSearchExForm::GetCodeFromQuery(searchSql, QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("AC_NAME"), QStringLiteral("JV-") + QString::number(ATranCode),
                                        QStringLiteral("JV-") + QString::number(ATranCode), false, false, {}, params) &&
        !picked.isNull())
        loadVoucher(picked.toInt());
}

void TJvForm::btnFirstClick()
{
    // StepTo gives 0 when there is no voucher to go to, and the screen then keeps the present one;
    // the other three step buttons work alike.
    if (const int no = voucher_edit_sets::StepTo(dm(), ATranCode, shownNo_, voucher_edit_sets::Step::First))
        loadVoucher(no);
}

void TJvForm::btnPriorClick()
{
    if (const int no = voucher_edit_sets::StepTo(dm(), ATranCode, shownNo_, voucher_edit_sets::Step::Prior))
        loadVoucher(no);
}

void TJvForm::btnNextClick()
{
    if (const int no = voucher_edit_sets::StepTo(dm(), ATranCode, shownNo_, voucher_edit_sets::Step::Next))
        loadVoucher(no);
}

void TJvForm::btnLastClick()
{
    if (const int no = voucher_edit_sets::StepTo(dm(), ATranCode, shownNo_, voucher_edit_sets::Step::Last))
        loadVoucher(no);
}

// Opens the allocation of the current line against bills. The window is handed the voucher by its
// keys, so the journal must be balanced and saved before it opens; the tests below run in that
// order.
void TJvForm::AllocateLine()
{
    TdmAccounts& module = dm();
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& lines = module.cdsTranDetTrans;
    // Leaves without a message when there is no line or the account is not allocated bill by bill.
    if (!lines.Active() || lines.IsEmpty() || !module.CheckBillwiseAlloc(field(lines, "AC_CODE").AsString()))
        return;
    // Has to come before the tests below, so a line still being typed is counted in the balance
    // and in the changes.
    lines.CheckBrowseMode();
    if (!Money::fromDouble(field(h, "FC_AMOUNT").AsFloat()).isZero())
        throw EZnException(QStringLiteral("You can allocate only if the JV is tallied!"));
    // Unsaved changes in either set, or a header still in edit, stop it, as the allocation refers
    // to the stored type, number and serial.
    if (lines.ChangeCount() > 0 || h.ChangeCount() > 0 || h.State() != DataSetState::Browse)
        throw EZnException(QStringLiteral("Please Save this JV before allocating"));
    const ClientDataSet& type = module.cdsTranCtrlDef;
    // Makes the voucher's title for the window: abbreviation "JV" and number 57 give "JV 57".
    // Without type settings only the number is left, after a blank.
    const QString abbrev = type.Active() && !type.IsEmpty() ? field(type, "TRAN_ABBREV").AsString().trimmed() : QString();
    const bool saved = ShowAllocationForm(
        2, field(lines, "TRAN_CODE").AsInteger(), field(lines, "TRAN_NO").AsInteger(), field(lines, "SERIAL_NO").AsInteger(),
        abbrev + QLatin1Char(' ') + field(h, "VOUCHER_NO").AsString(), field(h, "VOUCHER_DATE").AsDate(),
        field(lines, "AC_CODE").AsString(), field(lines, "ACNAME").AsString(),
        Money::fromDouble(field(lines, "FC_AMOUNT").AsFloat()), field(lines, "DR_CR").AsString(),
        field(h, "CURRENCY_CODE").AsString(), field(h, "CONV_RATE").AsFloat());
    // A saved allocation puts the journal straight back into edit.
    if (saved)
        btnEditClick();
}

void TJvForm::btnPrintClick()
{
    TBaseTransForm::btnPrintClick();
    ShowAcVoucherPrintDialog(ATranCode, shownNo_, QStringLiteral("A"));
}

void TJvForm::btnPrintDirectClick()
{
    // Runs the same base handler as the print dialog's button, so both ways of printing pass
    // through the same preparation.
    TBaseTransForm::btnPrintClick();
    PrintAcVoucherDirect(ATranCode, shownNo_, QStringLiteral("A"));
}

void TJvForm::btnDocumentsClick()
{
    const ClientDataSet& h = dm().cdsTranHdrTrans;
    ClientDataSet& lines = dm().cdsTranDetTrans;
    if (!h.Active() || h.IsEmpty())
        return;
    QString account;
    if (lines.Active() && !lines.IsEmpty()) {
        // The journal has no header account on this screen, so the first line's account stands in
        // for it. This moves the line set to its first row; without lines the account stays empty.
        lines.First();
        account = field(lines, "AC_CODE").AsString();
    }
    integrationServices().ShowTransactionDocuments(field(h, "TRAN_CODE").AsInteger(), field(h, "TRAN_NO").AsInteger(),
                                                   account, this);
}

void TJvForm::Reminder1Click()
{
    voucher_screen::RemindOfVoucher(dm(), "VOUCHER_DATE");
}

void TJvForm::CopyNarration1Click()
{
    // The test is repeated although the action is disabled while browsing, so a direct call
    // changes no lines outside an edit either.
    if (entryEditing())
        voucher_lines::CopyNarration(dm(), false);
}

void TJvForm::DuplicateSelectedLine1Click()
{
    if (entryEditing())
        voucher_lines::DuplicateLine(dm());
}

void TJvForm::DuplicateAllJobs1Click()
{
    if (entryEditing())
        voucher_lines::DuplicateAllJobs(dm());
}

void TJvForm::Export1Click()
{
    voucher_lines::ExportLines(dm(), menuCaption_ + QLatin1Char(' ') + QString::number(shownNo_));
}

void TJvForm::Import1Click()
{
    // Keeps the import to the times when Save is possible, including when the handler is called
    // without the menu.
    if (!Import1->isEnabled())
        return;
    const voucher_lines::LineImportResult result = voucher_lines::ImportLines(dm());
    // Refused rows are reported after the import has returned; they do not raise an exception
    // here.
    if (!result.refused.isEmpty())
        ui::ShowError(voucher_lines::RefusedRowsMessage(result));
}

void TJvForm::DirectImport1Click()
{
    // Asks for the right to add, not the right to edit, and does so before the file is chosen.
    if (!gvCanAdd)
        throw UMAccessError(QStringLiteral("New access denied."));
    // An empty path means no workbook was chosen, and nothing is imported.
    const QString path = workbookChooser()(QStringLiteral("Direct Import"), QString(), false);
    if (path.isEmpty())
        return;
    const voucher_lines::LineImportResult result = voucher_lines::DirectImport(dm(), path);
    if (!result.refused.isEmpty())
        ui::ShowError(voucher_lines::RefusedRowsMessage(result));
}

void TJvForm::AccountSearch()
{
    // The "JV-" key carries the voucher type, so type 5 searches under "JV-5" and type 7 under
    // "JV-7"; JobSearch builds its key the same way.
    voucher_edit_sets::SearchLineAccount(dm(), ATranCode, QStringLiteral("JV-") + QString::number(ATranCode));
}

void TJvForm::JobSearch()
{
    voucher_edit_sets::SearchLineJob(dm(), QStringLiteral("JV-") + QString::number(ATranCode));
}

void TJvForm::ShowVoucherOf(int tranNo, int voucherNo)
{
    (void)tranNo;
    // Called first so that a screen not shown yet gets its type, rules and lookups; once it is
    // open this does nothing. The voucher loaded by that first show is then replaced by the one
    // asked for.
    FormShow();
    loadVoucher(voucherNo);
}
