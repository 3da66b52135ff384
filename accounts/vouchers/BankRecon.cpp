/*
 * Lets a user reconcile one month of a bank account by ticking the system's lines against the bank
 * statement, then saving, locking or deleting that month. The form holds widgets and control flow,
 * while sets loads, calculates and stores the rows that the grid and the balance strips are bound
 * to. Choosing a bank reloads its months through LoadPeriods, which goes on to loadChosenMonth.
 * IsEditMode decides what may be clicked, so SetButtons has to run after it or the loaded month
 * changes. The loading_ flag keeps the combo boxes from starting loads while code fills them.
 */
#include "accounts/vouchers/BankRecon.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::GridColumn;

namespace {

const QString arrowField = QStringLiteral("MoveRight");  // the arrow column, shown only while editing

QPushButton* button(const QString& caption, QWidget* parent, const QString& hint = {})
{
    auto* b = new QPushButton(caption, parent);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// The hourglass while a run lasts, whatever its outcome.
auto hourglass()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the cursor when it is destroyed, so the caller must keep it in a named
    // variable; a discarded result would end the hourglass at once. Qt stacks override cursors, so
    // nested runs are fine.
    return qScopeGuard([] { QApplication::restoreOverrideCursor(); });
}

const QStringList sides{QStringLiteral("D"), QStringLiteral("C")};

// The editors side by side, each after its caption; a side ("D"/"C") is kept narrow.
QWidget* strip(ClientDataSet* dataSet, const std::vector<ui::FieldEditor>& fields, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (const ui::FieldEditor& spec : fields) {
        // A blank caption such as " " gets no label, which puts a D/C editor directly behind the
        // amount it belongs to.
        if (!spec.caption.trimmed().isEmpty())
            layout->addWidget(new QLabel(spec.caption, row));
        QWidget* editor = ui::createFieldEditor(row, dataSet, spec);
        // Width goes by field name: names ending in DRCR get 45 to 55 pixels, AC_NAME stays free
        // to grow, and the rest get 95 to 120.
        if (spec.field.endsWith(QLatin1String("DRCR"))) {
            editor->setMinimumWidth(45);
            editor->setMaximumWidth(55);
        } else if (spec.field != QLatin1String("AC_NAME")) {
            editor->setMinimumWidth(95);
            editor->setMaximumWidth(120);
        }
        layout->addWidget(editor);
    }
    // The stretch must stay the last item of the strip: the constructor counts on it when it
    // inserts the Refresh Balance button.
    layout->addStretch();
    return row;
}

} // namespace

// Builds the widgets, connects them and then loads the first data. The order matters: Dec1 has to
// be set before the editors and columns copy it, and FormShow comes last because SetButtons
// touches the buttons, both combo boxes and the grid.
TBankReconForm::TBankReconForm(QWidget* parent) : QWidget(parent)
{
    // Closing destroys the form, so it has to be created with new and a caller must not use its
    // pointer after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bank Reconcillation"));
    SetDisplayFormats();

    LkpBank = new QComboBox(this);
    LkpBank->setObjectName(QStringLiteral("LkpBank"));
    LkpBank->setMinimumWidth(260);
    LkpPeriod = new QComboBox(this);
    LkpPeriod->setObjectName(QStringLiteral("LkpPeriod"));
    LkpPeriod->setMinimumWidth(160);
    btnRefresh = button(QStringLiteral("Refresh"), this);
    btnEdit = button(QStringLiteral("&Edit"), this, QStringLiteral("Edit Current Voucher"));
    btnSave = button(QStringLiteral("&Save"), this);
    btnUndo = button(QStringLiteral("Undo"), this);
    btnDelete = button(QStringLiteral("Delete"), this);
    btnPrint = button(QStringLiteral("&Print"), this);
    btnLock = button(QStringLiteral("Lock && New"), this,
                     QStringLiteral("Lock & Close current reconciliation and create New for next month for the selected "
                                    "Bank account"));
    btnClose = button(QStringLiteral("Close"), this);
    btnRefreshBalance = button(QStringLiteral("Refresh Balance"), this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Bank"), this));
    top->addWidget(LkpBank);
    top->addWidget(new QLabel(QStringLiteral("Month"), this));
    top->addWidget(LkpPeriod);
    top->addStretch();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnRefresh, btnEdit, btnSave, btnUndo, btnDelete, btnPrint, btnLock, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();

    ClientDataSet& month = sets.cdsBankBalance;
    pnlOpening = strip(
        &month,
        {{.field = "OP_BALANCE", .caption = "Bank Opening", .kind = EditorKind::Number, .displayFormat = Dec1},
         {.field = "OP_DRCR", .caption = " ", .kind = EditorKind::Combo, .items = sides},
         {.field = "PERIOD_FROM", .caption = "From: ", .kind = EditorKind::Date, .readOnly = true},
         {.field = "PERIOD_TO", .caption = "To:", .kind = EditorKind::Date, .readOnly = true},
         {.field = "AC_NAME", .caption = "Bank:", .readOnly = true}},
        this);
    auto* head = new QGroupBox(QStringLiteral("System Generated Bank Statement / Bank Statement"), this);
    (new QHBoxLayout(head))->addWidget(pnlOpening);
    head->layout()->setContentsMargins(4, 2, 4, 2);

    cxgrdBankRecon = new ui::DataGrid(this);
    cxgrdBankRecon->setObjectName(QStringLiteral("cxgrdBankRecon"));
    cxgrdBankRecon->setDataSet(&sets.cdsBankRecon);
    const auto text = [](const char* field, const char* caption) {
        return GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = true};
    };
    // Amount columns share the Dec1 format between cells and footer sum. Only the bank side,
    // BDEBIT and BCREDIT, is passed as editable; the system's own amounts stay read-only.
    const auto money = [this](const char* field, const char* caption, bool readOnly) {
        return GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = readOnly,
                          .editor = ui::ColumnEditor::Number, .displayFormat = Dec1, .summary = ui::SummaryKind::Sum,
                          .summaryFormat = Dec1};
    };
    cxgrdBankRecon->setColumns({text("TRAN_ABBREV", " "), text("VOUCHER_NO", "Vch.#"), text("ADATE", "Date"),
                                text("AREF_NO", "Ref#"), text("ANARRATION", "Narration"), text("ACHEQUE_NO", "Chq.#"),
                                text("ACHEQUE_DATE", "Chq.Date"), money("ADEBIT", "Debit", true),
                                money("ACREDIT", "Credit", true), text("MoveRight", " "), money("BDEBIT", "Debit", false),
                                money("BCREDIT", "Credit", false), text("ReconMonth", "Reconciled on")});
    cxgrdBankRecon->setBands({{.caption = QStringLiteral("System Generated"),
                               .fields = {"TRAN_ABBREV", "VOUCHER_NO", "ADATE", "AREF_NO", "ANARRATION", "ACHEQUE_NO",
                                          "ACHEQUE_DATE", "ADEBIT", "ACREDIT", "MoveRight"}},
                              {.caption = QStringLiteral("Bank Statement"), .fields = {"BDEBIT", "BCREDIT", "ReconMonth"}}});
    cxgrdBankRecon->setFindPanelVisible(true);
    // Lines the bank has not cleared yet stand out.
    cxgrdBankRecon->setRowStyle([](const ClientDataSet& lines, int row) {
        ui::RowStyle style;
        // The value is read by row number because the style is asked for the row being drawn,
        // which need not be the current record.
        if (lines.ValueAt(row, lines.FieldByName(QStringLiteral("BDATE"))).isNull())
            style.text = Qt::blue;
        return style;
    });

    // Two rows, so that the strip fits beside the program's side menu on a 1280 wide screen.
    pnlBalances = new QWidget(this);
    auto* balances = new QVBoxLayout(pnlBalances);
    balances->setContentsMargins(0, 0, 0, 0);
    balances->addWidget(strip(
        &month,
        {{.field = "SYS_BALANCE", .caption = "System Closing Balance", .kind = EditorKind::Number, .readOnly = true,
          .displayFormat = Dec1},
         {.field = "SYS_DRCR", .caption = " ", .readOnly = true},
         {.field = "REC_BALANCE", .caption = "Reconciled Bank Balance", .kind = EditorKind::Number, .readOnly = true,
          .displayFormat = Dec1},
         {.field = "REC_DRCR", .caption = " ", .readOnly = true}},
        pnlBalances));
    QWidget* closing = strip(
        &month,
        {{.field = "DIF_BALANCE", .caption = "Difference", .kind = EditorKind::Number, .readOnly = true,
          .displayFormat = Dec1},
         {.field = "DIF_DRCR", .caption = " ", .readOnly = true},
         {.field = "CL_BALANCE", .caption = "Bank Closing", .kind = EditorKind::Number, .displayFormat = Dec1},
         {.field = "CL_DRCR", .caption = " ", .kind = EditorKind::Combo, .items = sides}},
        pnlBalances);
    // Puts the button before the strip's closing stretch. Here the strip holds two labels, four
    // editors and the stretch, so count() is 7 and index 6 lands between the CL_DRCR editor and
    // the stretch. Adding it to this layout also makes the closing strip its parent.
    static_cast<QHBoxLayout*>(closing->layout())->insertWidget(closing->layout()->count() - 1, btnRefreshBalance);
    balances->addWidget(closing);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(head);
    layout->addWidget(cxgrdBankRecon, 1);
    layout->addWidget(pnlBalances);

    // Qt does not support exceptions leaving a slot, and handlers such as btnEditClick throw when
    // the right is missing, so each bound handler runs inside ui::Guarded. A new button with a
    // handler should be connected through here too.
    const auto bind = [this](QPushButton* b, void (TBankReconForm::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(btnRefresh, &TBankReconForm::btnRefreshClick);
    bind(btnEdit, &TBankReconForm::btnEditClick);
    bind(btnSave, &TBankReconForm::btnSaveClick);
    bind(btnUndo, &TBankReconForm::btnUndoClick);
    bind(btnDelete, &TBankReconForm::btnDeleteClick);
    bind(btnPrint, &TBankReconForm::btnPrintClick);
    bind(btnLock, &TBankReconForm::btnLockClick);
    bind(btnRefreshBalance, &TBankReconForm::btnRefreshBalanceClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Filling the list also changes its index; loading_ filters those changes out, so that only a
    // change made outside a fill loads months.
    connect(LkpBank, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            ui::Guarded([this] { lkpBankPropertiesEditValueChanged(); });
    });
    connect(LkpPeriod, &QComboBox::currentIndexChanged, this, [this] {
        if (!loading_)
            ui::Guarded([this] { LkpPeriodPropertiesEditValueChanged(); });
    });
    // One toggle per click on a line's arrow; the grid has made that line current by then.
    connect(cxgrdBankRecon->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        // The clicked index belongs to the view and is translated with toGridIndex before its
        // column is compared with the arrow's.
        if (IsEditMode && cxgrdBankRecon->toGridIndex(index).column() == cxgrdBankRecon->columnOf(arrowField))
            ui::Guarded([this] { MoveRightClick(); });
    });
    connect(cxgrdBankRecon->view()->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (IsEditMode && section == cxgrdBankRecon->columnOf(arrowField))
            ui::Guarded([this] {
                // The sort is dropped before the lines are toggled, so a click on the arrow
                // heading acts as a command on the lines and does not leave the grid sorted.
                cxgrdBankRecon->clearSort();
                MoveRightHeaderClick();
            });
    });
    FormShow();
}

TBankReconForm::~TBankReconForm() = default;

void TBankReconForm::closeEvent(QCloseEvent* event)
{
    // Unsaved changes go without asking.
    for (ClientDataSet* set : {&sets.cdsBankRecon, &sets.cdsBankBalance})
        set->Close();
    QWidget::closeEvent(event);
}

// Builds the number format from the base currency's decimals: 2 gives "0.00" and 3 gives "0.000".
// Outside 1 to 4 Dec1 is left empty. Editors and columns copy the string when they are created, so
// a later call would not reach them.
void TBankReconForm::SetDisplayFormats()
{
    const int decimals = dmAccounts().AC_BaseCurrencyDecimals();
    Dec1 = decimals >= 1 && decimals <= 4 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QString();
}

// Starts outside edit mode with the heading toggle set to reconcile. Without a bank there are no
// months to load, and the final SetButtons still puts the buttons in a matching state.
void TBankReconForm::FormShow()
{
    IsEditMode = false;
    ToggleSwitch = true;
    sets.CreateFirstMonths();
    fillBanks();
    if (LkpBank->count() > 0)
        LoadPeriods();
    SetButtons();
}

// Each entry shows the name and carries AC_CODE as its data, which LoadPeriods and loadChosenMonth
// read back. The first bank is selected without triggering a load, so the caller has to call
// LoadPeriods itself.
void TBankReconForm::fillBanks()
{
    loading_ = true;
    // Resets the flag on an exception as well; if it stayed true, later choices in the combo boxes
    // would be ignored.
    const auto done = qScopeGuard([this] { loading_ = false; });
    LkpBank->clear();
    const ClientDataSet& banks = sets.cdsBank;
    for (int row = 0; row < banks.ViewCount(); ++row)
        LkpBank->addItem(banks.ValueAt(row, banks.FieldByName(QStringLiteral("AC_NAME"))).toString(),
                         banks.ValueAt(row, banks.FieldByName(QStringLiteral("AC_CODE"))));
    LkpBank->setCurrentIndex(LkpBank->count() > 0 ? 0 : -1);
}

// Refills the months of the chosen bank and loads the last one in the list. With three months
// index 2 is chosen; with none the index becomes -1 and loadChosenMonth passes an invalid date.
void TBankReconForm::LoadPeriods()
{
    const QString acCode = LkpBank->currentData().toString();
    sets.LoadPeriods(acCode);
    // Stays set until the method returns, so clearing, adding and selecting start no loads of
    // their own and the month is loaded once, by the call at the end.
    loading_ = true;
    const auto done = qScopeGuard([this] { loading_ = false; });
    LkpPeriod->clear();
    const ClientDataSet& months = sets.fdqPeriods;
    for (int row = 0; row < months.ViewCount(); ++row)
        LkpPeriod->addItem(months.ValueAt(row, months.FieldByName(QStringLiteral("MonthYear"))).toString(),
                           months.ValueAt(row, months.FieldByName(QStringLiteral("PERIOD_FROM"))));
    LkpPeriod->setCurrentIndex(LkpPeriod->count() - 1);
    loadChosenMonth();
}

void TBankReconForm::loadChosenMonth()
{
    const auto wait = hourglass();
    sets.LoadReconMonth(LkpBank->currentData().toString(), LkpPeriod->currentData().toDate());
    SetButtons();
}

void TBankReconForm::lkpBankPropertiesEditValueChanged()
{
    LoadPeriods();
}

void TBankReconForm::LkpPeriodPropertiesEditValueChanged()
{
    loadChosenMonth();
}

// Throws InitError instead of returning a result, so callers put it first, before anything has
// been changed. Edit, Save, Lock and Delete call it; refreshing, undoing and printing do not.
void TBankReconForm::requireEditRight() const
{
    // Ticking, locking and deleting months change the books' reconciliation: a view-only user
    // may look, not change.
    if (!gvCanEdit)
        throw InitError(QStringLiteral("Edit access denied."));
}

void TBankReconForm::btnRefreshClick()
{
    const auto wait = hourglass();
    sets.RefreshReconLines();
    SetButtons();
}

void TBankReconForm::btnEditClick()
{
    requireEditRight();
    // A month that is not open stays in view mode without a message.
    if (!sets.MonthOpen())
        return;
    IsEditMode = true;
    SetButtons();
}

// Stores the month and leaves edit mode whether or not the save succeeds. On failure the buttons
// are set before the exception is passed on, since otherwise Save would stay disabled and the form
// would still count as editing.
void TBankReconForm::SaveRecon()
{
    const auto wait = hourglass();
    btnSave->setEnabled(false);
    try {
        sets.SaveRecon();
    } catch (...) {
        IsEditMode = false;
        SetButtons();
        throw;
    }
    IsEditMode = false;
    SetButtons();
}

void TBankReconForm::btnSaveClick()
{
    requireEditRight();
    // The order matters: a value still being typed must first reach the data set, then the
    // balances are recalculated from it, and only then is the month stored.
    ui::flushEditors(this);
    sets.RefreshBalances();
    SaveRecon();
}

void TBankReconForm::btnUndoClick()
{
    // Runs before the mode changes, so if it throws the form is still in edit mode.
    sets.Undo();
    IsEditMode = false;
    SetButtons();
}

void TBankReconForm::btnRefreshBalanceClick()
{
    ui::flushEditors(this);
    sets.RefreshBalances();
    SetButtons();
}

// Toggles the current line: an empty BDATE means not yet reconciled, so the line is reconciled,
// otherwise that is taken back. The balances are recalculated after each toggle to keep the
// displayed difference in step with the lines.
void TBankReconForm::MoveRightClick()
{
    if (!IsEditMode || !sets.MonthOpen() || sets.cdsBankRecon.IsEmpty())
        return;
    if (sets.cdsBankRecon.FieldByName(QStringLiteral("BDATE")).IsNull())
        sets.ReconcileLine();
    else
        sets.UnreconcileLine();
    sets.RefreshBalances();
    SetButtons();
}

// Reconciles or unreconciles all lines, alternating from one heading click to the next. The choice
// depends on ToggleSwitch and not on the lines: while it is true, a click reconciles all even if
// some were already ticked singly. FormShow and a completed lock set it back to true.
void TBankReconForm::MoveRightHeaderClick()
{
    if (!IsEditMode || !sets.MonthOpen())
        return;
    if (ToggleSwitch)
        sets.ReconcileAll();
    else
        sets.UnreconcileAll();
    ToggleSwitch = !ToggleSwitch;
    sets.RefreshBalances();
    SetButtons();
}

// Locks the month and opens the next one, provided that the difference is zero and the user
// confirms. Each early return after the balances were recalculated calls SetButtons, so the
// buttons match the data again.
void TBankReconForm::btnLockClick()
{
    requireEditRight();
    if (!sets.HasMonth())
        return;
    // Recalculated first so that the test below does not rely on an older difference. Anything but
    // zero stops the lock; 0.01 is enough.
    sets.RefreshBalances();
    if (sets.Difference() != 0) {
        const ClientDataSet& month = sets.cdsBankBalance;
        ui::MessageDlg(TBankReconSets::NotReconciledText(month.FieldByName(QStringLiteral("DIF_BALANCE")).AsFloat(),
                                                         month.FieldByName(QStringLiteral("DIF_DRCR")).AsString()),
                       ui::MsgType::Warning, ui::MsgButton::Ok);
        SetButtons();
        return;
    }
    const QString question = QStringLiteral("Do you want to Lock ") + sets.MonthYear() + QStringLiteral(" reconciliation") +
                             QStringLiteral("\nand Create new reconciliation records for next month \nfor ") +
                             sets.BankName() +
                             QStringLiteral("? \n\n(Note: Once locked you cannot edit this recociliation.)");
    // Testing for anything other than Yes makes No and a dismissed dialog both cancel.
    if (ui::MessageDlg(question, ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes) {
        SetButtons();
        return;
    }
    {
        // The block limits the hourglass to the locking itself; LoadPeriods below brings its own.
        const auto wait = hourglass();
        sets.LockAndCreateNext();
    }
    // Rebuilds the month list after the lock and loads its last entry. RefreshReconLines has to
    // follow, because it works on the month that this call has loaded.
    LoadPeriods();
    {
        const auto wait = hourglass();
        sets.RefreshReconLines();
    }
    ToggleSwitch = true;
    IsEditMode = false;
    SetButtons();
}

// Asks first, naming the bank and month from the combo boxes. These are disabled during editing,
// as is Delete itself, so they name the month that is loaded.
void TBankReconForm::btnDeleteClick()
{
    requireEditRight();
    if (!sets.HasMonth())
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure to delete reconciliation of ") + LkpBank->currentText() +
                          QStringLiteral(" for ") + LkpPeriod->currentText() + QStringLiteral("?")))
        return;
    {
        const auto wait = hourglass();
        sets.DeleteMonth();
    }
    // The deleted month must leave the list, and the last remaining one is loaded in its place.
    LoadPeriods();
    SetButtons();
}

void TBankReconForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    // Set up before printing so that a failed print also gives the button back. SetButtons enables
    // it only if there are lines to print.
    const auto enable = qScopeGuard([this] { SetButtons(); });
    reports.PrintRecon();
}

// Derives the state of the controls from the open month and IsEditMode. Viewing an open month
// offers Edit, Refresh and Delete; editing offers Save, Undo and Refresh Balance instead. A month
// that is not open offers neither set while viewing, but can still be printed if it has lines.
void TBankReconForm::SetButtons()
{
    const bool open = sets.MonthOpen();
    btnEdit->setEnabled(open && !IsEditMode);
    btnRefresh->setEnabled(open && !IsEditMode);
    btnDelete->setEnabled(open && !IsEditMode);
    for (QPushButton* b : {btnSave, btnUndo, btnRefreshBalance})
        b->setEnabled(IsEditMode);
    // Reads the state btnEdit was given above, so it must come after that line. The last period of
    // the year cannot be locked from here.
    btnLock->setEnabled(!IsEditMode && btnEdit->isEnabled() && !sets.IsLastPeriodOfYear());
    // Switching bank or month during an edit would load other rows over the unsaved ones, so both
    // choices wait for Save or Undo.
    LkpBank->setEnabled(!IsEditMode);
    LkpPeriod->setEnabled(!IsEditMode);
    btnPrint->setEnabled(sets.cdsBankRecon.Active() && !sets.cdsBankRecon.IsEmpty());
    ui::applyTagRule(this, !IsEditMode);
    cxgrdBankRecon->setFieldVisible(arrowField, IsEditMode);
}
