/*
 * Runs the entry screen for expense sheets: it binds the header editors and the line grid to the
 * datasets of TExpenseSheetSets and turns button clicks into calls on those sets. The constructor
 * builds and binds the widgets, while FormShow opens the data, once, on the first show, activation
 * or ShowVoucherOf. Navigation and search end in showSheet, which loads a sheet by its TRAN_NO.
 * After a load, edit, save or undo, dsEntryStateChange brings the buttons, the grid and the
 * cancelled mark into line with the sets' state. Printing goes to TExpenseSheetReport, which reads
 * the same sets.
 */
#include "accounts/vouchers/ExpenseSheet.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/ExpenseSheetReport.h"
#include "accounts/vouchers/ExpenseSheetSets.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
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

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::db::ClientDataSet;

namespace {

// The screen constructed last, or null. It is a plain pointer that owns nothing; the destructor
// clears it.
TExpenseSheetForm* liveScreen = nullptr;

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

// One row per expense line of the type's sheets of the year.
const QString searchSql = QStringLiteral(
    "SELECT H.VOUCHER_NO, H.VOUCHER_DATE, M.AC_NAME, D.AMOUNT, H.TRAN_NO FROM TRANHEAD H "
    "JOIN TRANDET D ON D.TRAN_CODE = H.TRAN_CODE AND D.TRAN_NO = H.TRAN_NO AND D.SNO = 1 "
    "LEFT JOIN ACMASTER M ON M.AC_CODE = D.AC_CODE "
    "WHERE H.TRAN_CODE = :TRAN_CODE AND H.FIN_YR_CODE = :FIN_YR_CODE ORDER BY H.VOUCHER_NO, D.SERIAL_NO");

// The parameter limits the list to one department, so the job button needs the line's department
// before it can run this.
const QString jobSql = QStringLiteral(
    "SELECT JOB_NO, JOB_DESCRIPTION FROM JOB_DEPT WHERE DEPTCODE = :DEPTCODE ORDER BY JOB_NO");

QPushButton* button(QWidget* parent, const QString& caption, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setToolTip(hint);
    ui::setTag(b, -1);
    return b;
}

} // namespace

// The report is built on *sets_, so the sets must exist first. Members are initialised in the
// order the class declares them, not in the order of this list, so sets_ has to stay declared
// before report_.
TExpenseSheetForm::TExpenseSheetForm(QWidget* parent)
    : TBaseTransForm(parent), sets_(std::make_unique<TExpenseSheetSets>(dmAccounts())),
      report_(std::make_unique<TExpenseSheetReport>(*sets_))
{
    liveScreen = this;
    setObjectName(QStringLiteral("ExpenseSheetForm"));
    TExpenseSheetSets& sets = *sets_;

    auto* header = new QWidget(pnlTrans);
    auto* form = new QFormLayout(header);
    cxdbeVoucherNo = new ui::DbTextEdit(header);
    cxdbeVoucherNo->setObjectName(QStringLiteral("cxdbeVoucherNo"));
    ui::setTag(cxdbeVoucherNo, -1);
    cxdbeVoucherNo->bind(&sets.cdsExpHead, QStringLiteral("VOUCHER_NO"));
    cxdbeDate = new ui::DbDateEdit(header);
    cxdbeDate->setObjectName(QStringLiteral("cxdbeDate"));
    cxdbeDate->bind(&sets.cdsExpHead, QStringLiteral("VOUCHER_DATE"));
    form->addRow(QStringLiteral("Voucher No"), cxdbeVoucherNo);
    form->addRow(QStringLiteral("Date"), cxdbeDate);
    transLayout->addWidget(header);

    ExpenseSheetGrid = new ui::DataGrid(pnlTrans);
    ExpenseSheetGrid->setObjectName(QStringLiteral("ExpenseSheetGrid"));
    ExpenseSheetGrid->setEnterMovesAsTab(true);
    ExpenseSheetGrid->setFindPanelVisible(true);
    ExpenseSheetGrid->setDataSet(&sets.cdsExpDet);
    // Makes a column that stores the key field of a list and shows its name field, as with AC_CODE
    // and AC_NAME. The column keeps a pointer to the list, so the list has to be one of the sets'
    // long-lived datasets and not a local one.
    const auto lookup = [](const char* name, ClientDataSet& list, const char* key, const char* shown) {
        ui::GridColumn column{.field = QLatin1String(name)};
        column.editor = ui::ColumnEditor::Lookup;
        column.lookup = &list;
        column.lookupKeyField = QLatin1String(key);
        column.lookupListField = QLatin1String(shown);
        column.lookupMatch = ui::LookupMatch::Contains;
        column.dropDownRows = 20;
        return column;
    };
    ui::GridColumn job{.field = QStringLiteral("Job_No")};
    job.editor = ui::ColumnEditor::Button;
    // Grid callbacks run inside Qt's event handling, which exceptions must not leave, hence the
    // Guarded wrapper.
    job.onButton = [this](ui::DataGrid&) { ui::Guarded([this] { ExpenseSheetGridDBTableViewJob_No1PropertiesButtonClick(); }); };
    ui::GridColumn chequeDate{.field = QStringLiteral("Cheque_date")};
    chequeDate.editor = ui::ColumnEditor::Date;
    ui::GridColumn amount{.field = QStringLiteral("Amount")};
    amount.editor = ui::ColumnEditor::Number;
    amount.summary = ui::SummaryKind::Sum;
    // The field names here are also used as text elsewhere in this class: FormShow hides DeptCode
    // and Job_No by name and cxbtnAddClick focuses Exp_Ac_Code, so a renamed column must be
    // changed there too.
    ExpenseSheetGrid->setColumns({lookup("Exp_Ac_Code", sets.qryExpList, "AC_CODE", "AC_NAME"),
                                  {.field = QStringLiteral("Narration")},
                                  lookup("DeptCode", sets.qryDeptList, "DEPTCODE", "DEPTNAME"), job,
                                  lookup("Ac_Code", sets.qryCashBankList, "AC_CODE", "AC_NAME"),
                                  {.field = QStringLiteral("Cheque_No")}, chequeDate, amount});
    transLayout->addWidget(ExpenseSheetGrid, 1);

    auto* lineButtons = new QWidget(pnlTrans);
    auto* lineLayout = new QHBoxLayout(lineButtons);
    cxbtnAdd = button(lineButtons, QStringLiteral("Add"), QStringLiteral("Add a New Line in the Detail Entry part"));
    cxbtnDel = button(lineButtons, QStringLiteral("Delete"), QStringLiteral("Delete Selected Line in the Detail Entry part"));
    lineLayout->addWidget(cxbtnAdd);
    lineLayout->addWidget(cxbtnDel);
    lineLayout->addStretch();
    CancelledImage = new QLabel(QStringLiteral("CANCELLED"), lineButtons);
    CancelledImage->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    CancelledImage->hide();
    lineLayout->addWidget(CancelledImage);
    btnFirst = button(lineButtons, QStringLiteral("First"));
    btnPrior = button(lineButtons, QStringLiteral("Prior"));
    btnNext = button(lineButtons, QStringLiteral("Next"));
    btnLast = button(lineButtons, QStringLiteral("Last"));
    for (QPushButton* step : {btnFirst, btnPrior, btnNext, btnLast})
        lineLayout->addWidget(step);
    transLayout->addWidget(lineButtons);

    setEntrySource(&sets.cdsExpHead);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    // Both print buttons run the same handler, so direct printing takes the same path as the
    // normal one.
    bindClick(btnPrintDirect, [this] { btnPrintClick(); });
    bindClick(btnFirst, [this] { btnFirstClick(); });
    bindClick(btnPrior, [this] { btnPriorClick(); });
    bindClick(btnNext, [this] { btnNextClick(); });
    bindClick(btnLast, [this] { btnLastClick(); });
    bindClick(cxbtnAdd, [this] { cxbtnAddClick(); });
    bindClick(cxbtnDel, [this] { cxbtnDelClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // Sets the first enabled and read-only states before anything is loaded.
    dsEntryStateChange();
}

TExpenseSheetForm::~TExpenseSheetForm()
{
    // A newer screen may have registered itself since; its pointer must survive the end of this
    // one.
    if (liveScreen == this)
        liveScreen = nullptr;
}

// A second way into FormShow besides the show binding. The event still goes on to the base class,
// whatever FormShow did.
bool TExpenseSheetForm::event(QEvent* event)
{
    // The tab activates the screen when it opens it; the screen may never have been shown then.
    if (event->type() == QEvent::WindowActivate && !opened_)
        ui::Guarded([this] { FormShow(); });
    return TBaseTransForm::event(event);
}

TExpenseSheetForm* TExpenseSheetForm::OpenScreen()
{
    return liveScreen;
}

void TExpenseSheetForm::FormShow()
{
    // Shown again when its tab comes back to the front: the sheet stays as it is.
    if (opened_)
        return;
    // Set before the loading starts, so a show or activation that arrives while the lists are
    // opening returns at once.
    opened_ = true;
    TBaseTransForm::FormShow();
    caption_ = windowTitle();
    TdmAccounts& module = dmAccounts();
    // The active type is set before the sets are opened and before the type's settings are
    // fetched.
    module.SetAC_ActiveTranCode(expense_sheet::TranCode);
    gvTranCode = expense_sheet::TranCode;
    sets_->Open();
    module.GetTranControlDefaults(expense_sheet::TranCode);
    const ClientDataSet& type = module.cdsTranCtrlDef;
    // Gives an empty text when the voucher type has no settings row, so the optional columns below
    // stay hidden then.
    const auto text = [&type](const char* name) {
        return type.Active() && !type.IsEmpty() ? field(type, name).AsString().trimmed() : QString();
    };
    // The job column depends on the department column, because a job is picked within a
    // department. SHOWJOB "Y" with SHOWDEPT "N" therefore hides both, and so does gvJobAllocation
    // being off.
    const bool dept = gvJobAllocation && text("SHOWDEPT") == QLatin1String("Y");
    ExpenseSheetGrid->setFieldVisible(QStringLiteral("DeptCode"), dept);
    ExpenseSheetGrid->setFieldVisible(QStringLiteral("Job_No"), dept && text("SHOWJOB") == QLatin1String("Y"));
    dsEntryStateChange();
}

void TExpenseSheetForm::dsEntryStateChange()
{
    TBaseTransForm::dsEntryStateChange();
    if (!sets_)
        return;
    // Everything below follows this one flag. Lines can be added, deleted and changed only while
    // the sheet is being edited, and the four step buttons work only while it is not, so that
    // stepping does not load another sheet over unsaved entries.
    const bool editing = sets_->Editing();
    ExpenseSheetGrid->setEditingAllowed(editing);
    cxbtnAdd->setEnabled(editing);
    cxbtnDel->setEnabled(editing);
    cxdbeDate->setEditorReadOnly(!editing);
    for (QPushButton* step : {btnFirst, btnPrior, btnNext, btnLast})
        step->setEnabled(!editing);
    const ClientDataSet& h = sets_->cdsExpHead;
    // The header is checked for a row first, since the status can only be read from a loaded
    // sheet.
    CancelledImage->setVisible(h.Active() && !h.IsEmpty() && field(h, "TRAN_STATUS").AsString() == QLatin1String("C"));
}

void TExpenseSheetForm::showSheet(int tranNo)
{
    // LoadSheet takes no argument, so the number has to be in place before the call.
    sets_->ATran_No = tranNo;
    sets_->LoadSheet();
    dsEntryStateChange();
}

void TExpenseSheetForm::btnFirstClick()
{
    showSheet(sets_->GetFirstTranNo());
}

void TExpenseSheetForm::btnPriorClick()
{
    showSheet(sets_->GetPriorTranNo());
}

void TExpenseSheetForm::btnNextClick()
{
    showSheet(sets_->GetNextTranNo());
}

void TExpenseSheetForm::btnLastClick()
{
    showSheet(sets_->GetLastTranNo());
}

void TExpenseSheetForm::btnFindClick()
{
    QVariant picked;
    const QVariantMap params{{QStringLiteral("TRAN_CODE"), expense_sheet::TranCode},
                             {QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode()}};
    const QString name = QStringLiteral("Expense Sheeet-") + QString::number(expense_sheet::TranCode);
    // The search lists one row per expense line, so a sheet with three expenses appears three
    // times, and each of its rows gives the same TRAN_NO. When nothing is picked, the sheet on
    // screen stays.
    if (TSearchExForm::GetCodeFromQuery(searchSql, QStringLiteral("Tran_No"), AccountsConnection(), picked,
                                        QStringLiteral("AC_NAME"), name, name, false, false, {}, params) &&
        !picked.isNull())
        showSheet(picked.toInt());
}

void TExpenseSheetForm::btnNewClick()
{
    gvTranCode = expense_sheet::TranCode;
    TBaseTransForm::btnNewClick();
    // The sheet shown before may have been a cancelled one, and its mark must not stay on the new
    // sheet.
    CancelledImage->hide();
    cxdbeDate->setFocus();
}

void TExpenseSheetForm::btnEditClick()
{
    // The base handler is used only for its refusal. With the right, the decision is left to
    // EditSheet, and when that returns false the screen is left as it was.
    if (!gvCanEdit) {
        TBaseTransForm::btnEditClick();  // refuses without the right
        return;
    }
    // A cancelled sheet, or one another user cancelled meanwhile, is not edited.
    if (sets_->EditSheet())
        dsEntryStateChange();
}

void TExpenseSheetForm::btnSaveClick()
{
    // Text still in the focused editor has not reached its dataset yet; without this the save
    // would miss the last entry.
    ui::flushEditors(this);
    const VoucherSaveResult result = sets_->SaveVoucher(QStringLiteral("A"), caption_);
    dsEntryStateChange();
    // The message appears only when there is a reason to show; an unsaved result with an empty
    // error stays silent. The controls are refreshed first, so they already match the outcome
    // behind the message.
    if (!result.saved && !result.error.isEmpty())
        ui::ShowError(result.error);
}

void TExpenseSheetForm::btnUndoClick()
{
    sets_->Undo();
    dsEntryStateChange();
}

// Nothing is deleted: the sheet is saved again with status "C" in place of "A". The stored status
// is asked for, so a sheet that is no longer active is left alone without a question, as is a
// negative ATran_No. The confirmation defaults to No.
void TExpenseSheetForm::btnDeleteClick()
{
    TBaseTransForm::btnDeleteClick();
    if (sets_->ATran_No < 0 || sets_->StoredStatus() != QLatin1String("A"))
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to cancel this voucher?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No, ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    const VoucherSaveResult result = sets_->SaveVoucher(QStringLiteral("C"), caption_);
    dsEntryStateChange();
    if (!result.saved && !result.error.isEmpty())
        ui::ShowError(result.error);
}

void TExpenseSheetForm::btnPrintClick()
{
    TBaseTransForm::btnPrintClick();  // refuses without the right
    // Runs whenever the call above returns, so a refusal there has to leave by an exception.
    report_->Print();
}

void TExpenseSheetForm::cxbtnAddClick()
{
    ClientDataSet& rows = sets_->cdsExpDet;
    rows.Append();
    ExpenseSheetGrid->focusField(QStringLiteral("Exp_Ac_Code"));
}

void TExpenseSheetForm::cxbtnDelClick()
{
    ClientDataSet& rows = sets_->cdsExpDet;
    // A line just added and not yet posted can be the only one, so an empty set in Insert state
    // still goes on to the question and can be dropped.
    if (rows.IsEmpty() && rows.State() != platform::db::DataSetState::Insert)
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to delete this line?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        rows.Delete();
}

// Fills the line's job from a list of its department's jobs. Without a department it asks for one
// and stops, and when no job is picked the old one stays.
void TExpenseSheetForm::ExpenseSheetGridDBTableViewJob_No1PropertiesButtonClick()
{
    ClientDataSet& rows = sets_->cdsExpDet;
    // The line must be in an editing state before Job_No can be set; one already being inserted or
    // edited is left as it is.
    if (rows.State() == platform::db::DataSetState::Browse)
        rows.Edit();
    const QString dept = field(rows, "DeptCode").AsString().trimmed();
    if (dept.isEmpty()) {
        ui::ShowInformation(QStringLiteral("Select Department and continue."));
        return;
    }
    QVariant picked;
    const QString name = QStringLiteral("Invoice-") + QString::number(expense_sheet::TranCode);
    if (TSearchExForm::GetCodeFromQuery(jobSql, QStringLiteral("JOB_NO"), AccountsConnection(), picked,
                                        QStringLiteral("JOB_DESCRIPTION"), name, name, false, false, {},
                                        {{QStringLiteral("DEPTCODE"), dept}}) &&
        !picked.isNull())
        field(rows, "Job_No").SetValue(picked.toString());
}

void TExpenseSheetForm::ShowVoucherOf(int tranNo, int voucherNo)
{
    (void)voucherNo;
    // The data must be open before a sheet can be loaded, and the opener may call this before the
    // screen was ever shown. On an open screen the call does nothing.
    FormShow();
    showSheet(tranNo);
}
