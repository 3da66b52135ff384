/*
 * Runs the entry screen for voucher types 3, 4, 12, 16 and 18 on the header and line datasets of
 * the shared accounts module. The constructor adapts the inherited form, and FormShow then fixes
 * the type in ATranCode, opens the lookups and loads a voucher, so it has to run before the other
 * actions. Loading goes through loadVoucher, which keeps the number in shownNo_ for undo, stepping
 * and printing, and refreshes the controls through dsEntryStateChange. Because the datasets are
 * shared, liveScreen records which screen holds them, and releaseSets closes them for that screen
 * alone.
 */
#include "accounts/vouchers/Receipt.h"

#include "accounts/core/MasterSets.h"
#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Alloc.h"
#include "accounts/vouchers/VchPrnDlg.h"
#include "accounts/vouchers/VoucherEditSets.h"
#include "accounts/vouchers/VoucherLineTools.h"
#include "accounts/vouchers/VoucherScreenParts.h"
#include "accounts/vouchers/VoucherScreenRows.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/AccountProcs.h"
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
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QMenu>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using voucher_rows::CaptionRow;
using voucher_rows::FormOf;
using voucher_rows::ShowRow;

namespace {

// The screen constructed last, or null. It is what OpenScreen returns and what releaseSets checks
// before it touches shared state.
TReceiptForm* liveScreen = nullptr;

// Gives a field that can be written even when the dataset reference is const.
platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// An inserted row counts as being edited too, so a new line that has not been posted is not
// overlooked on save.
bool editing(const ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

// The header rows of the type's vouchers of the year, and under each its ledger rows.
const QString searchSql = QStringLiteral(
    "SELECT H.VOUCHER_NO AS \"Voucher_No\", CAST(H.VOUCHER_DATE AS DATE) AS \"VchDate\", H.AC_CODE AS \"Code\", "
    "UPPER(M.AC_NAME) AS \"Account\", H.CURRENCY_CODE, H.FC_AMOUNT - H.DISC_FC_AMOUNT AS \"FC_Amount\", "
    "H.AMOUNT - H.DISC_AMOUNT AS \"Amount\", H.USER_ID, H.NARRATION, H.REF_DOC_NO AS \"Ref1\", "
    "H.DOC_CR_REF AS \"Ref2\" FROM TRANHEAD H LEFT JOIN ACMASTER M ON M.AC_CODE = H.AC_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO");
// Uses the same two parameters as searchSql and the same "Voucher_No" alias, which btnFindClick
// passes as the key column; the alias has to stay equal in both texts.
const QString ledgerSql = QStringLiteral(
    "SELECT L.VOUCHER_NO AS \"Voucher_No\", CAST(L.VOUCHER_DATE AS DATE) AS \"VchDate\", L.AC_CODE AS \"Code\", "
    "M.AC_NAME AS \"Account\", L.REF_DOC_NO AS \"Ref1\", L.DOC_CR_REF AS \"Ref2\", L.DEPTCODE AS \"Dept\", "
    "L.JOB_NO AS \"Job\", L.CHEQUE_NO AS \"Chq\", L.BANK AS \"Bank\", L.AMOUNT AS \"Amount\" FROM VI_LEDGER L "
    "LEFT JOIN ACMASTER M ON M.AC_CODE = L.AC_CODE "
    "WHERE L.TRAN_CODE = :TRAN_CODE AND L.FIN_YR_CODE = :FIN_YR_CODE ORDER BY L.VOUCHER_NO");

// Gives each type its own name for the search windows, for example "Receipt-3" and "Receipt-4", so
// that the types do not share one.
QString layoutName(int tranCode)
{
    return QStringLiteral("Receipt-") + QString::number(tranCode);
}

} // namespace

// FormShow refuses other types with this test. A new type also needs a look at applyVoucherType
// and showsTax, which decide by the same codes.
bool receipt::ServesType(int tranCode)
{
    return tranCode == 3 || tranCode == 4 || tranCode == 12 || tranCode == 16 || tranCode == 18;
}

// Reshapes the inherited form: hides rows, adds controls, binds them to the module's datasets,
// defines the grid and connects the actions. The voucher type is not known yet, so whatever
// depends on it waits for FormShow.
TReceiptForm::TReceiptForm(QWidget* parent) : TAcVoucherScreen(parent)
{
    liveScreen = this;
    setObjectName(QStringLiteral("ReceiptForm"));
    TdmAccounts& module = dm();
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& l = module.cdsTranDetTrans;
    // The grid's allocation column has no value of its own, only its button.
    if (!l.FindField(QStringLiteral("ALLOC"))) {
        // The sets have to be closed before a field is added. They belong to the module and
        // outlive this screen, so a later screen finds ALLOC already there and skips this step;
        // adding it again would duplicate the field.
        voucher_edit_sets::CloseAll();
        l.AddCalcField(QStringLiteral("ALLOC"), platform::db::FieldType::String, 1);
    }

    // These inherited rows are not used on this screen. They are hidden and not removed, as the
    // base class still owns them.
    for (QWidget* unused : std::initializer_list<QWidget*>{cxdbeSalesman, cxdbeCrDays, cxdbeDueDate, cxdbeNarration,
                                                           cxdbeSubTotal, cxdbeDiscPerc, cxdbeDiscount, cxdbeTotal,
                                                           cxdbeNetAmount})
        ShowRow(unused, false);
    CaptionRow(cxdbeRef2, QStringLiteral("Ref No"));
    CaptionRow(cxdbeDepartment, QStringLiteral("Dept."));
    cxdbmNotes = new ui::DbMemo(cxdbeNarration2->parentWidget());
    cxdbmNotes->setObjectName(QStringLiteral("cxdbmNotes"));
    cxdbmNotes->setMaximumHeight(60);
    // Places the memo before the last two rows of the form: with six rows it goes in at index 4,
    // ahead of the old rows 4 and 5.
    FormOf(cxdbeNarration2)->insertRow(FormOf(cxdbeNarration2)->rowCount() - 2, QString(), cxdbmNotes);
    cxdblkpBranch = new ui::DbLookupCombo(cxdbeNarration2->parentWidget());
    cxdblkpBranch->setObjectName(QStringLiteral("cxdblkpBranch"));
    FormOf(cxdbeNarration2)->addRow(QStringLiteral("Branch"), cxdblkpBranch);
    QFormLayout* totals = FormOf(cxdbeSubTotal);
    // Adds a total box under the existing ones with an empty caption; dsEntryStateChange writes
    // the captions, since they contain currency codes that change with the voucher.
    const auto total = [this, totals](const char* name) {
        auto* edit = new ui::DbNumberEdit(cxdbeSubTotal->parentWidget());
        edit->setObjectName(QLatin1String(name));
        ui::setTag(edit, -1);
        totals->addRow(QString(), edit);
        return edit;
    };
    cxdbeBaseTotal = total("cxdbeBaseTotal");
    cxdbeFcTotal = total("cxdbeFcTotal");
    cxdbeTaxTotal = total("cxdbeTaxTotal");

    setEntrySource(&h);
    // The hidden single-line box lets go of its field, as the memo bound next edits NARRATION in
    // its place. This has to stay after setEntrySource, which gives the form its header dataset.
    cxdbeNarration->bind(nullptr, {});
    cxdbmNotes->bind(&h, QStringLiteral("NARRATION"));
    cxdbeAcName->link().bind(&h, QStringLiteral("ACNAME"));
    cxdblkpBranch->bind(&h, QStringLiteral("BRANCH_CODE"));
    cxdblkpBranch->setLookup(&Masters().fdqBranchL, QStringLiteral("BRANCH_CODE"), QStringLiteral("BRANCH_NAME;BRANCH_CODE"));
    cxdbeBaseTotal->bind(&h, QStringLiteral("AMOUNT"));
    cxdbeFcTotal->bind(&h, QStringLiteral("FC_AMOUNT"));
    cxdbeTaxTotal->bind(&h, QStringLiteral("TAX_AMOUNT"));
    cxdblkpCurr->setLookup(&module.cdsCurrencyL, QStringLiteral("CURRENCY_CODE"),
                           QStringLiteral("CURRENCY_CODE;CURRENCY_NAME"));
    setDetailSource(&l);
    setAddlNarrSource(&module.cdsAddlNarrTrans);
    connect(cxdbbeAcCode, &ui::DbButtonEdit::buttonClicked, this, [this] { ui::Guarded([this] { HeaderAccountSearch(); }); });

    const auto plain = [](const char* name, const char* caption) {
        return ui::GridColumn{.field = QLatin1String(name), .caption = QLatin1String(caption)};
    };
    ui::GridColumn account = plain("AC_CODE", "A/c Code");
    account.charCase = ui::CharCase::Upper;
    account.editor = ui::ColumnEditor::Button;
    account.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { AccountSearch(); }); };
    ui::GridColumn name = plain("ACNAME", "A/c Name");
    name.readOnly = true;
    ui::GridColumn narration = plain("NARRATION", "Narration");
    // F5 is handled in the column as well as by the menu action's shortcut, so it also works from
    // within the narration cell.
    narration.keys[Qt::Key_F5] = [this](ui::DataGrid&) { ui::Guarded([this] { CopyNarration1Click(); }); };
    ui::GridColumn refDate = plain("EFFECT_DATE", "Ref. Date");
    refDate.editor = ui::ColumnEditor::Date;
    ui::GridColumn job = plain("JOB_NO", "Job No");
    job.editor = ui::ColumnEditor::Lookup;
    job.lookup = &module.fdqJobDeptL;
    // The job number is both key and display text, so the user sees exactly what is stored. The
    // tax column below does the same with its code.
    job.lookupKeyField = job.lookupListField = job.field;
    job.lookupMatch = ui::LookupMatch::Contains;
    job.deleteClears = true;
    job.keys[Qt::Key_F4] = [this](ui::DataGrid&) { ui::Guarded([this] { JobSearch(); }); };
    ui::GridColumn chequeDate = plain("CHEQUE_DATE", "Chq.Date");
    chequeDate.editor = ui::ColumnEditor::Date;
    ui::GridColumn amount = plain("FC_AMOUNT", "Amount");
    amount.editor = ui::ColumnEditor::Number;
    ui::GridColumn side = plain("DR_CR", " ");
    side.editor = ui::ColumnEditor::List;
    side.items = {QStringLiteral("D"), QStringLiteral("C")};
    side.charCase = ui::CharCase::Upper;
    ui::GridColumn tax = plain("TAX_CODE", "Tax");
    tax.editor = ui::ColumnEditor::Lookup;
    tax.lookup = &module.cdsTaxL;
    tax.lookupKeyField = tax.lookupListField = tax.field;
    tax.immediatePost = true;
    ui::GridColumn taxAmount = plain("TAX_AMOUNT", "Tax Amount");
    taxAmount.readOnly = true;
    ui::GridColumn netAmount = plain("NET_AMOUNT", "Net Amount");
    netAmount.readOnly = true;
    ui::GridColumn allocate = plain("ALLOC", "Alloc");
    allocate.editor = ui::ColumnEditor::Button;
    allocate.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { AllocateLine(); }); };
    // The optional columns are all created here and later shown or hidden by field name in
    // applyVoucherType and dsEntryStateChange, so renaming a field means changing it there too.
    cxgrdAcEntry->setColumns({account, name, narration, plain("CCKEY", "Ref#"), refDate, plain("DEPTCODE", "Dept"), job,
                              plain("CHEQUE_NO", "Chq.No"), plain("BANK", "Bank"), chequeDate, amount, side, tax,
                              taxAmount, netAmount, allocate});

    CopyNarration1 = PopupMenu->addAction(QStringLiteral("Copy Narration"));
    CopyNarration1->setShortcut(Qt::Key_F5);
    DuplicateSelectedLine1 = PopupMenu->addAction(QStringLiteral("Duplicate Selected Line"));
    connect(CopyNarration1, &QAction::triggered, this, [this] { ui::Guarded([this] { CopyNarration1Click(); }); });
    connect(DuplicateSelectedLine1, &QAction::triggered, this,
            [this] { ui::Guarded([this] { DuplicateSelectedLine1Click(); }); });
    btnPrintDirect->setText(QStringLiteral("Print Direct"));
    btnSpreadsheet = new QPushButton(QStringLiteral("Spreadsheet"), btnPrintDirect->parentWidget());
    // The cast is unchecked: it relies on the base form placing the button in a horizontal box
    // layout. If that changes, this line has to change with it.
    auto* bar = static_cast<QHBoxLayout*>(btnPrintDirect->parentWidget()->layout());
    btnDocuments = new QPushButton(QStringLiteral("Documents"), btnPrintDirect->parentWidget());
    btnDocuments->setObjectName(QStringLiteral("btnDocuments"));
    // Each button goes in right after the one before it, which gives Print Direct, Documents,
    // Spreadsheet.
    bar->insertWidget(bar->indexOf(btnPrintDirect) + 1, btnDocuments);
    bar->insertWidget(bar->indexOf(btnDocuments) + 1, btnSpreadsheet);
    auto* sheet = new QMenu(btnSpreadsheet);
    Export1 = sheet->addAction(QStringLiteral("Export"));
    Import1 = sheet->addAction(QStringLiteral("Import"));
    btnSpreadsheet->setMenu(sheet);
    connect(Export1, &QAction::triggered, this, [this] { ui::Guarded([this] { Export1Click(); }); });
    connect(Import1, &QAction::triggered, this, [this] { ui::Guarded([this] { Import1Click(); }); });
    // Enter in the empty account or name box searches as the button does.
    for (ui::DbLineEditBase* box : std::initializer_list<ui::DbLineEditBase*>{cxdbbeAcCode, cxdbeAcName})
        connect(box, &ui::DbLineEditBase::returnPressedEmpty, this,
                [this] { ui::Guarded([this] { HeaderAccountSearch(); }); });

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnFirst, [this] { stepTo(voucher_edit_sets::Step::First); });
    bindClick(btnPrior, [this] { stepTo(voucher_edit_sets::Step::Prior); });
    bindClick(btnNext, [this] { stepTo(voucher_edit_sets::Step::Next); });
    bindClick(btnLast, [this] { stepTo(voucher_edit_sets::Step::Last); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnPrintDirect, [this] { btnPrintDirectClick(); });
    bindClick(btnDocuments, [this] { btnDocumentsClick(); });
    mnuReminder->setShortcut(Qt::Key_F6);
    connect(mnuReminder, &QAction::triggered, this, [this] { ui::Guarded([this] { Reminder1Click(); }); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // Sets the initial state of the controls. It uses the menu actions, the total boxes and the
    // grid columns, so it has to come after all of them exist.
    dsEntryStateChange();
}

TReceiptForm::~TReceiptForm()
{
    releaseSets();
}

TReceiptForm* TReceiptForm::OpenScreen()
{
    return liveScreen;
}

TdmAccounts& TReceiptForm::dm() const
{
    return dmAccounts();
}

// Takes effect once per screen: the first call clears liveScreen, so a second one returns at the
// test. The same test protects a newer screen, whose datasets must not be closed when an older one
// goes away.
void TReceiptForm::releaseSets()
{
    if (liveScreen != this)
        return;
    liveScreen = nullptr;
    // The dispatcher counted this screen when it opened; the next receipt-kind screen may open.
    if (counted_ && gvReceiptScreens > 0)
        --gvReceiptScreens;
    // counted_ is set in FormShow together with this caption, so a screen that never got that far
    // leaves the caption of another alone.
    if (counted_)
        gvReceiptScreenCaption.clear();
    // Comes last, after the screen has given up its claim on the sets.
    voucher_edit_sets::CloseAll();
}

// Does its work on the first successful show. Later show events return at once, so they do not
// throw away what the user is entering by loading a voucher again.
void TReceiptForm::FormShow()
{
    if (opened_)
        return;
    TAcBaseTransForm::FormShow();
    TdmAccounts& module = dm();
    // The Hint property has the form "type#voucher". "3#125" opens voucher 125 of type 3, while
    // "4" alone opens type 4 at its highest number. A missing or non-numeric type falls back to
    // the module's active one.
    const QStringList hint = property("Hint").toString().split(QLatin1Char('#'));
    const int code = hint.value(0).toInt() > 0 ? hint.value(0).toInt() : module.AC_ActiveTranCode;
    // Tested before opened_ is set, so a refused type leaves the screen unopened and the shared
    // type settings unchanged.
    if (!receipt::ServesType(code))
        throw EZnException(QStringLiteral("This screen does not enter vouchers of type ") + QString::number(code));
    opened_ = true;
    counted_ = true;
    ATranCode = code;
    // Kept in a member because the global caption may change when another screen opens, while
    // saving, cancelling and exporting still need this screen's own.
    menuCaption_ = gvFormCaption.isEmpty() ? windowTitle() : gvFormCaption;
    gvReceiptScreenCaption = menuCaption_;
    // The module and the global variable both carry the current type and have to be set together;
    // btnNewClick does the same.
    module.SetAC_ActiveTranCode(code);
    gvTranCode = code;
    grpCurrency->setVisible(gvMultiCurrency);
    ShowRow(cxdblkpBranch, gvBranchEnabled);
    voucher_edit_sets::OpenLookups(module);
    if (gvBranchEnabled)
        TdmAccounts::OpenWhenClosed(Masters().fdqBranchL);
    // Fills cdsTranCtrlDef, which applyVoucherType reads on the next line.
    module.GetTranControlDefaults(code);
    applyVoucherType();
    // A missing or non-numeric second part becomes 0, which stands for the highest voucher number
    // of the active year.
    const int wanted = hint.value(1).toInt();
    loadVoucher(wanted == 0 ? module.GetMaxVchNo(code, module.AC_ActiveFinYrCode()) : wanted);
}

// Applies the settings row of the voucher type to captions and columns. It has to run after
// GetTranControlDefaults, which loads that row.
void TReceiptForm::applyVoucherType()
{
    const ClientDataSet& type = dm().cdsTranCtrlDef;
    // Without a settings row each text is empty, so the tests for "Y" below fail and the optional
    // columns stay hidden instead of raising an error.
    const auto text = [&type](const char* name) {
        return type.Active() && !type.IsEmpty() ? field(type, name).AsString().trimmed() : QString();
    };
    SetTranFormCaption(*this, text("TRAN_NAME_AC"));
    lblTranName->setText(menuCaption_);
    // An abbreviation "RV" gives the caption "RV.NO".
    CaptionRow(cxdbeVchNo, text("TRAN_ABBREV") + QStringLiteral(".NO"));
    CaptionRow(cxdbbeAcCode, ATranCode == 3   ? QStringLiteral("Received From/for")
                             : ATranCode == 4 ? QStringLiteral("Paid to/for")
                                              : QStringLiteral("Narration"));
    CaptionRow(cxdbmNotes, ATranCode == 3 || ATranCode == 4 ? QStringLiteral("Notes") : QString());
    const bool narration = text("ADDN_NARRATION") == QLatin1String("Y");
    // A blank or non-numeric count becomes 0, and then no extra narration box is shown. With a
    // count of 2, boxes 0 and 1 appear.
    const int narrationLines = text("ADDN_NARR_LINES").toInt();
    cxdbeAddlNarr.front()->parentWidget()->setVisible(narration);
    for (int i = 0; i < int(cxdbeAddlNarr.size()); ++i)
        cxdbeAddlNarr[size_t(i)]->setVisible(narration && i < narrationLines);
    // The department column needs both the global job setting and the type's own flag; the job
    // column needs these and SHOWJOB as well, so it is never shown without the department.
    const bool dept = gvJobAllocation && text("SHOWDEPT") == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("DEPTCODE"), dept);
    cxgrdAcEntry->setFieldVisible(QStringLiteral("JOB_NO"), dept && text("SHOWJOB") == QLatin1String("Y"));
    const bool references = text("PRINT_VR") == QLatin1String("Y");
    cxgrdAcEntry->setFieldVisible(QStringLiteral("CCKEY"), references);
    cxgrdAcEntry->setFieldVisible(QStringLiteral("EFFECT_DATE"), references);
    const bool cheques = text("DET_CHQ") == QLatin1String("Y");
    for (const char* cheque : {"CHEQUE_NO", "BANK", "CHEQUE_DATE"})
        cxgrdAcEntry->setFieldVisible(QLatin1String(cheque), cheques);
}

// Tax is shown for types 4, 12 and 16 when the loaded header carries module code "A" and the base
// currency has tax enabled. The order of the conditions matters: Locate has to find the base
// currency's row before TAX_ENABLED is read from it.
bool TReceiptForm::showsTax() const
{
    TdmAccounts& module = dm();
    ClientDataSet& currencies = module.cdsCurrencyL;
    const ClientDataSet& h = module.cdsTranHdrTrans;
    // Opened here because the function can run from the constructor, before FormShow opens the
    // lookups.
    TdmAccounts::OpenWhenClosed(currencies);
    return (ATranCode == 4 || ATranCode == 12 || ATranCode == 16) && h.Active() && !h.IsEmpty() &&
           field(h, "MODULECODE").AsString() == QLatin1String("A") &&
           currencies.Locate(QStringLiteral("CURRENCY_CODE"), module.AC_BaseCurrency()) &&
           field(currencies, "TAX_ENABLED").AsString() == QLatin1String("Y");
}

// Keeps the number that ShowVoucher reports, not the one asked for. The refresh is called
// directly, because captions, tax columns and the cancelled mark depend on the voucher shown, and
// two vouchers can follow each other in the same dataset state.
void TReceiptForm::loadVoucher(int voucherNo)
{
    shownNo_ = voucher_edit_sets::ShowVoucher(dm(), ATranCode, voucherNo);
    dsEntryStateChange();
}

// Brings the controls in line with the dataset's state and the voucher shown. The base class goes
// first, because the Import action below copies the state of the Save button.
void TReceiptForm::dsEntryStateChange()
{
    TAcBaseTransForm::dsEntryStateChange();
    // Without a header dataset there is nothing to read, and the code below dereferences it.
    if (!dsEntry())
        return;
    const bool editingNow = entryEditing();
    for (QAction* lineTool : {CopyNarration1, DuplicateSelectedLine1})
        lineTool->setEnabled(editingNow);
    Import1->setEnabled(btnSave->isEnabled());
    const ClientDataSet& h = *dsEntry();
    const bool shown = h.Active() && !h.IsEmpty();
    // Status "C" marks a cancelled voucher, the result of btnDeleteClick. The image is then raised
    // so that other controls do not cover it.
    CancelledImage->setVisible(shown && field(h, "TRAN_STATUS").AsString() == QLatin1String("C"));
    if (CancelledImage->isVisible())
        CancelledImage->raise();
    // A voucher in the base currency would show the same total twice, so the second total row
    // appears for other currencies only.
    const bool foreign = shown && field(h, "CURRENCY_CODE").AsString() != dm().AC_BaseCurrency();
    CaptionRow(cxdbeBaseTotal, QStringLiteral("Total: ") + dm().AC_BaseCurrency());
    // With base currency AED, a USD voucher on side D has the captions "Total: AED" and "Total:
    // USD D".
    CaptionRow(cxdbeFcTotal, QStringLiteral("Total: ") + (shown ? field(h, "CURRENCY_CODE").AsString() : QString()) +
                                 QLatin1Char(' ') + (shown ? field(h, "DR_CR").AsString() : QString()));
    CaptionRow(cxdbeTaxTotal, QStringLiteral("Tax"));
    ShowRow(cxdbeFcTotal, foreign);
    const bool tax = showsTax();
    ShowRow(cxdbeTaxTotal, tax);
    for (const char* column : {"TAX_CODE", "TAX_AMOUNT", "NET_AMOUNT"})
        cxgrdAcEntry->setFieldVisible(QLatin1String(column), tax);
    if (shown)
        cxdbtxtCurrRate->setEditorReadOnly(!editingNow || !foreign);
}

void TReceiptForm::btnNewClick()
{
    // The new voucher is of this screen's type whatever another screen made current since.
    TdmAccounts& module = dm();
    module.SetAC_ActiveTranCode(ATranCode);
    gvTranCode = ATranCode;
    // Loads this type's settings again before the base class starts the new voucher, since another
    // screen may have left those of its own type in the shared set.
    module.GetTranControlDefaults(ATranCode);
    TAcBaseTransForm::btnNewClick();
}

// Saves in a fixed order: values still in the editors, the check of the date, the open line, then
// the voucher. A failure leaves the entry on the screen for correction.
void TReceiptForm::btnSaveClick()
{
    // Without this, a value typed in the control that has the focus would be missing from both the
    // checks and the saved voucher.
    ui::flushEditors(this);
    TdmAccounts& module = dm();
    ClientDataSet& h = module.cdsTranHdrTrans;
    // Thrown before a line is posted or anything is saved, so the user can correct the date and
    // try again.
    if (!module.GetPeriod(field(h, "VOUCHER_DATE").AsDate()))
        throw EZnException(receipt::OutsideYear);
    ClientDataSet& lines = module.cdsTranDetTrans;
    // The grid often ends on a line that was started but not filled. One without an account is
    // dropped; one with an account is posted so that it is saved with the others.
    if (editing(lines)) {
        if (field(lines, "AC_CODE").AsString().trimmed().isEmpty())
            lines.Cancel();
        else
            lines.Post();
    }
    const VoucherSaveResult result = module.SaveVoucher(menuCaption_);
    // Puts the user back into the entry with the data intact. The error text may be empty, and
    // then no message appears.
    if (!result.saved) {
        voucher_edit_sets::KeepEntry(module);
        dsEntryStateChange();
        if (!result.error.isEmpty())
            ui::ShowError(QStringLiteral("Error: ") + result.error);
        return;
    }
    // Loads by the number that the save returned, which for a new voucher differs from the
    // shownNo_ of the one shown before it.
    loadVoucher(result.voucherNo);
    btnNew->setFocus();
}

// New does not change shownNo_, so undoing a new voucher returns to the one shown before it: from
// 41, New and then Undo shows 41 again.
void TReceiptForm::btnUndoClick()
{
    voucher_edit_sets::DiscardChanges(dm());
    TBaseTransForm::btnUndoClick();
    loadVoucher(shownNo_);
}

// The voucher is cancelled through the module, not removed. It is then loaded again under its
// number whether or not that worked, so the screen shows its actual state.
void TReceiptForm::btnDeleteClick()
{
    TAcBaseTransForm::btnDeleteClick();
    const VoucherSaveResult result = dm().CancelVoucher(menuCaption_);
    if (!result.saved && !result.error.isEmpty())
        ui::ShowError(result.error);
    loadVoucher(shownNo_);
}

void TReceiptForm::btnFindClick()
{
    QVariant picked;
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), ATranCode},
                             {QStringLiteral("FIN_YR_CODE"), dm().AC_ActiveFinYrCode()}};
    // Both a refused search and a null choice leave the current voucher on the screen.
    if (TSearchExForm::GetCodeFromQuery(searchSql, ledgerSql, QStringLiteral("Voucher_No"), AccountsConnection(), picked,
                                        QStringLiteral("Account"), layoutName(ATranCode), layoutName(ATranCode), false,
                                        false, {}, params) &&
        !picked.isNull())
        loadVoucher(picked.toInt());
}

void TReceiptForm::stepTo(voucher_edit_sets::Step step)
{
    // A result of 0 means that there is no voucher to go to, and the current one stays.
    if (const int no = voucher_edit_sets::StepTo(dm(), ATranCode, shownNo_, step))
        loadVoucher(no);
}

// Prints by type and number, so it takes the voucher last loaded under shownNo_ and not the
// contents of the editors.
void TReceiptForm::btnPrintClick()
{
    TBaseTransForm::btnPrintClick();
    ShowAcVoucherPrintDialog(ATranCode, shownNo_, QStringLiteral("A"));
}

void TReceiptForm::btnPrintDirectClick()
{
    TBaseTransForm::btnPrintClick();
    PrintAcVoucherDirect(ATranCode, shownNo_, QStringLiteral("A"));
}

void TReceiptForm::btnDocumentsClick()
{
    voucher_screen::ShowVoucherDocuments(dm(), this);
}

void TReceiptForm::Reminder1Click()
{
    voucher_screen::RemindOfVoucher(dm(), "VOUCHER_DATE");
}

// Also reached by Enter in an empty account or name box, which can happen while the voucher is
// only being viewed; the first test makes that harmless.
void TReceiptForm::HeaderAccountSearch()
{
    if (!entryEditing())
        return;
    const TdmAccounts::AccountLookup lookup = dm().OpenCodeFilterAC(QStringLiteral("H"), ATranCode);
    QVariant picked;
    if (TSearchExForm::OpenSearch(QStringLiteral("acmaster"), lookup.sql, QStringLiteral("ac_code"), picked,
                                  QStringLiteral("ac_name"), layoutName(ATranCode), layoutName(ATranCode), false, {},
                                  lookup.params) &&
        !picked.isNull())
        ChooseHeaderAccount(picked.toString());
}

// Sets the account and the currency that goes with it. It can be called on a voucher that is only
// being viewed, since it starts the edit itself; a header already in edit or insert stays as it
// is.
void TReceiptForm::ChooseHeaderAccount(const QString& acCode)
{
    ClientDataSet& h = dm().cdsTranHdrTrans;
    if (h.State() == DataSetState::Browse)
        h.Edit();
    const QString account = acCode.trimmed();
    field(h, "AC_CODE").SetValue(account);
    // A bank kept in another currency pays and receives in it.
    const QString currency = GetAccountCurrency(account).trimmed();
    // An account without a currency of its own takes the base currency, so changing from a EUR
    // bank to such an account also turns the voucher back.
    const QString voucherCurrency = currency.isEmpty() ? dm().AC_BaseCurrency() : currency;
    if (field(h, "CURRENCY_CODE").AsString() != voucherCurrency)
        field(h, "CURRENCY_CODE").SetValue(voucherCurrency);
}

void TReceiptForm::AccountSearch()
{
    voucher_edit_sets::SearchLineAccount(dm(), ATranCode, layoutName(ATranCode));
}

void TReceiptForm::JobSearch()
{
    voucher_edit_sets::SearchLineJob(dm(), layoutName(ATranCode));
}

// Opens the allocation screen for the current line. It does nothing when there is no line or when
// the line's account is not allocated bill by bill.
void TReceiptForm::AllocateLine()
{
    TdmAccounts& module = dm();
    ClientDataSet& h = module.cdsTranHdrTrans;
    ClientDataSet& lines = module.cdsTranDetTrans;
    if (!lines.Active() || lines.IsEmpty() || !module.CheckBillwiseAlloc(field(lines, "AC_CODE").AsString()))
        return;
    // Settles a line still in edit, so that the key and the amounts read below are those of the
    // finished line.
    lines.CheckBrowseMode();
    const ClientDataSet& type = module.cdsTranCtrlDef;
    const QString abbrev = type.Active() && !type.IsEmpty() ? field(type, "TRAN_ABBREV").AsString().trimmed() : QString();
    // The amount to allocate includes the tax: 100.00 with tax of 5.00 gives 105.00. The sum is
    // made in Money and not in doubles, which cannot hold most decimal fractions exactly.
    const Money amount = Money::fromDouble(field(lines, "FC_AMOUNT").AsFloat()) +
                         Money::fromDouble(field(lines, "TAX_AMOUNT").AsFloat());
    const bool saved = ShowAllocationForm(
        0, field(lines, "TRAN_CODE").AsInteger(), field(h, "TRAN_NO").AsInteger(), field(lines, "SERIAL_NO").AsInteger(),
        abbrev + QLatin1Char(' ') + field(h, "VOUCHER_NO").AsString(), field(h, "VOUCHER_DATE").AsDate(),
        field(lines, "AC_CODE").AsString(), field(lines, "ACNAME").AsString(), amount, field(lines, "DR_CR").AsString(),
        field(h, "CURRENCY_CODE").AsString(), field(h, "CONV_RATE").AsFloat());
    if (saved) {
        // The number comes from the header, because for a voucher that was new until now shownNo_
        // still names the one shown before. Editing then continues on this voucher.
        shownNo_ = field(h, "VOUCHER_NO").AsInteger();
        btnEditClick();
    }
    // Whatever the allocation screen did, the next line waits for its account.
    cxbtnAddClick();
}

// The test is needed although the menu action is disabled outside editing: F5 in the grid's
// narration column calls this directly.
void TReceiptForm::CopyNarration1Click()
{
    if (entryEditing())
        voucher_lines::CopyNarration(dm(), true);
}

void TReceiptForm::DuplicateSelectedLine1Click()
{
    if (entryEditing())
        voucher_lines::DuplicateLine(dm(), voucher_lines::DuplicateSide::NewLineDefault);
}

// The title joins the screen's caption and the voucher number, for example "Receipts 125".
void TReceiptForm::Export1Click()
{
    voucher_lines::ExportLines(dm(), menuCaption_ + QLatin1Char(' ') + QString::number(shownNo_),
                               voucher_lines::Cheques::Included);
}

// Follows the action's enabled state, which dsEntryStateChange ties to the Save button, so a
// direct call cannot add lines when saving is not possible.
void TReceiptForm::Import1Click()
{
    if (!Import1->isEnabled())
        return;
    const voucher_lines::LineImportResult result = voucher_lines::ImportLines(dm(), voucher_lines::Cheques::Included);
    // Refused rows are reported together in one message after the import has finished.
    if (!result.refused.isEmpty())
        ui::ShowError(voucher_lines::RefusedRowsMessage(result));
}

void TReceiptForm::ShowVoucherOf(int tranNo, int voucherNo)
{
    (void)tranNo;
    // Sets the type that loadVoucher needs. On a screen already open it returns at once; on a new
    // one it first loads the voucher of the hint, which the next line replaces.
    FormShow();
    loadVoucher(voucherNo);
}
