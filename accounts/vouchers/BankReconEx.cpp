/*
 * Drives a bank statement reconciliation screen: a sheet for one bank and date range, the
 * statement lines entered on it, and a page that matches the bank's open items with the book's.
 * The sheet's data and saving live in sets and the matching in match; handlers here check rights
 * and state, call those two, then refresh the controls. Nearly every move ends in
 * dsBankStHdrDataChange for labels and number formats and dsBankStHdrStateChange for what may be
 * pressed or typed. A new sheet must be saved once before lines can be added or matched.
 */
#include "accounts/vouchers/BankReconEx.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/FileProcs.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/EnterNavigation.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/GridExport.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TagRule.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::GridColumn;
using Mode = TBankReconExSets::GotoMode;

namespace {

// Choices offered by the opening side combos in buildHeader. buildReconcilePage has a local layout
// of the same name, which hides this list there.
const QStringList sides{QStringLiteral("D"), QStringLiteral("C")};

// Does nothing for a null pointer or a widget that is not DataAware, because the cast then gives
// null. Callers can therefore pass plain QWidget pointers.
void setReadOnly(QWidget* editor, bool readOnly)
{
    if (auto* aware = dynamic_cast<ui::DataAware*>(editor))
        aware->setEditorReadOnly(readOnly);
}

// Columns made here can't be typed in; a column meant for input has to be built as a GridColumn or
// with money and readOnly set to false.
GridColumn text(const char* field, const char* caption)
{
    return GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = true};
}

// Left to its defaults the column is read-only and has no total. The statement grid passes false
// and true for DEBIT and CREDIT, which makes them editable and summed.
GridColumn money(const char* field, const char* caption, bool readOnly = true, bool sum = false)
{
    return GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = readOnly,
                      .editor = ui::ColumnEditor::Number, .summary = sum ? ui::SummaryKind::Sum : ui::SummaryKind::None};
}

// Gives the ticked rows in ascending order whatever order the grid reports: ticks on 7, 2 and 5
// come back as 2, 5, 7. Rows count from zero, unlike RecNo, which counts from one. An empty result
// means nothing is ticked.
std::vector<int> checkedRows(const ui::DataGrid* grid)
{
    std::vector<int> rows = grid->selectedDataRows();
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

QPushButton* TBankReconExForm::button(const QString& caption, QWidget* parent, const QString& hint)
{
    auto* b = new QPushButton(caption, parent);
    if (!hint.isEmpty())
        b->setToolTip(hint);
    return b;
}

// Qt stacks override cursors, so each object pushes one and must pop exactly one; nested waits
// then unwind correctly.
TBankReconExForm::WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

// Runs on an exception as well, so a save or delete that throws doesn't leave the wait cursor
// showing.
TBankReconExForm::WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

// Builds every control first, then connects signals, then loads a sheet. The state and data
// handlers touch buttons, labels and grids on all the pages, so none of them may run before the
// pages exist.
TBankReconExForm::TBankReconExForm(QWidget* parent) : QWidget(parent)
{
    // The form deletes itself once a close is accepted, so it has to be created with new and not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bank Reconciliation"));

    btnFirst = button(QStringLiteral("|<"), this, QStringLiteral("First"));
    btnPrior = button(QStringLiteral("<"), this, QStringLiteral("Prior"));
    btnNext = button(QStringLiteral(">"), this, QStringLiteral("Next"));
    btnLast = button(QStringLiteral(">|"), this, QStringLiteral("Last"));
    btnFind = button(QStringLiteral("Search"), this);
    btnNew = button(QStringLiteral("&New"), this);
    btnEdit = button(QStringLiteral("&Edit"), this);
    btnSave = button(QStringLiteral("&Save"), this);
    btnUndo = button(QStringLiteral("Undo"), this);
    btnDelete = button(QStringLiteral("&Delete"), this);
    CloseBtn = button(QStringLiteral("&Close"), this);
    btnPrint = button(QStringLiteral("&Print"), this, QStringLiteral("Preview and Print this Voucher"));
    btnRefresh = button(QStringLiteral("Refresh"), this);
    auto* layout = new QVBoxLayout(this);
    auto* toolbar = new QHBoxLayout;
    for (QPushButton* b : {btnFirst, btnPrior, btnNext, btnLast, btnFind, btnNew, btnEdit, btnSave, btnUndo, btnDelete,
                           btnPrint, btnRefresh, CloseBtn})
        toolbar->addWidget(b);
    toolbar->addStretch();
    layout->addLayout(toolbar);
    buildHeader(layout);

    pages = new QStackedWidget(this);
    // The order of these calls fixes the page indexes, which must agree with LinesPage and
    // ReconcilePage as used with setCurrentIndex.
    pages->addWidget(buildLinesPage());
    pages->addWidget(buildImportPage());
    pages->addWidget(buildReconcilePage());
    layout->addWidget(pages, 1);
    lblStatusBar = new QLabel(this);
    layout->addWidget(lblStatusBar);

    bind(btnFirst, &TBankReconExForm::btnFirstClick);
    bind(btnPrior, &TBankReconExForm::btnPriorClick);
    bind(btnNext, &TBankReconExForm::btnNextClick);
    bind(btnLast, &TBankReconExForm::btnLastClick);
    bind(btnFind, &TBankReconExForm::btnFindClick);
    bind(btnNew, &TBankReconExForm::btnNewClick);
    bind(btnEdit, &TBankReconExForm::btnEditClick);
    bind(btnSave, &TBankReconExForm::btnSaveClick);
    bind(btnUndo, &TBankReconExForm::btnUndoClick);
    bind(btnDelete, &TBankReconExForm::btnDeleteClick);
    bind(btnRefresh, &TBankReconExForm::btnRefreshClick);
    bind(btnPrint, &TBankReconExForm::btnPrintClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    ui::moveFocusOnEnter(this);
    ui::letControlsNarrow(this);
    // Connected only after the pages are built, since these handlers use their controls. A reset
    // of the header set is treated like a move to another record.
    connect(&sets.fdqBankStHdr, &ClientDataSet::stateChanged, this, [this] { dsBankStHdrStateChange(); });
    connect(&sets.fdqBankStHdr, &ClientDataSet::currentChanged, this, [this] { dsBankStHdrDataChange(); });
    connect(&sets.fdqBankStHdr, &ClientDataSet::reset, this, [this] { dsBankStHdrDataChange(); });
    FormShow();
}

TBankReconExForm::~TBankReconExForm() = default;

// Handlers refuse an action by throwing, and Qt does not allow an exception to escape from a slot
// into its event loop. Each call therefore goes through ui::Guarded; connect new buttons through
// here too.
void TBankReconExForm::bind(QPushButton* b, void (TBankReconExForm::*handler)())
{
    connect(b, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
}

// The header editors are all bound to fdqBankStHdr. Only those whose read-only state changes later
// are kept in members, for dsBankStHdrStateChange to switch.
void TBankReconExForm::buildHeader(QVBoxLayout* layout)
{
    ClientDataSet* h = &sets.fdqBankStHdr;
    auto* row = new QHBoxLayout;
    // Adds a label only when the spec has a caption, which is how the side editors sit next to
    // their amount without one. Returns the editor so the caller can keep it.
    const auto add = [&](QHBoxLayout* into, QWidget* parent, const ui::FieldEditor& spec, int width) {
        if (!spec.caption.isEmpty())
            into->addWidget(new QLabel(spec.caption, parent));
        QWidget* editor = ui::createFieldEditor(parent, h, spec);
        editor->setMaximumWidth(width);
        into->addWidget(editor);
        return editor;
    };
    add(row, this, {.field = "SHEET_NO", .caption = "Sheet No", .kind = EditorKind::Number, .readOnly = true}, 70);
    // The list shows AC_NAME but stores AC_CODE. The read-only Code editor after it is bound to
    // the same field, so it follows the choice without any code of its own.
    cmbBank = add(row, this,
                  {.field = "AC_CODE", .caption = "Bank", .kind = EditorKind::Lookup, .objectName = "cmbBank",
                   .charCase = ui::CharCase::Upper, .lookup = &sets.fdqBank, .lookupKeyField = "AC_CODE",
                   .lookupListFields = "AC_NAME"},
                  260);
    add(row, this, {.field = "AC_CODE", .caption = "Code", .readOnly = true, .objectName = "edtAcCode"}, 80);
    edtFromDate = add(row, this, {.field = "FROM_DATE", .caption = "From", .kind = EditorKind::Date, .objectName = "edtFromDate"}, 110);
    edtToDate = add(row, this, {.field = "TO_DATE", .caption = "To", .kind = EditorKind::Date, .objectName = "edtToDate"}, 110);
    // Tells that the accounting period holding the sheet's from date is closed. It does not show
    // the sheet's own status, which sets.IsClosed reports.
    lblStatus = new QLabel(QStringLiteral("Closed"), this);
    lblStatus->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    lblStatus->setVisible(false);
    row->addWidget(lblStatus);
    row->addStretch();
    layout->addLayout(row);

    auto* balances = new QHBoxLayout;
    // Builds one balance group and hands its two opening editors back through the reference
    // parameters. The prefix goes into the object names: "B" gives edtBOpBalance and an empty one
    // gives edtOpBalance. The closing editors are read-only in every state, so they are not handed
    // back.
    const auto group = [&](const char* caption, const char* opening, const char* openingSide, const char* closing,
                           const char* closingSide, QWidget*& openingEdit, QWidget*& sideEdit, const char* names) {
        auto* box = new QGroupBox(QLatin1String(caption), this);
        auto* in = new QHBoxLayout(box);
        in->setContentsMargins(4, 2, 4, 2);
        const QString prefix = QLatin1String(names);
        openingEdit = add(in, box, {.field = opening, .caption = "Opening", .kind = EditorKind::Number,
                                    .objectName = "edt" + prefix + "OpBalance"}, 120);
        sideEdit = add(in, box, {.field = openingSide, .kind = EditorKind::Combo, .objectName = "edt" + prefix + "OpDrCr",
                                 .items = sides}, 50);
        add(in, box, {.field = closing, .caption = "Closing", .kind = EditorKind::Number, .readOnly = true}, 120);
        add(in, box, {.field = closingSide, .readOnly = true}, 40);
        balances->addWidget(box);
    };
    group("Bank", "OP_BALANCE", "OP_DR_CR", "CL_BALANCE", "CL_DR_CR", edtOpBalance, edtOpDrCr, "");
    group("Books", "BOP_BALANCE", "BOP_DR_CR", "BCL_BALANCE", "BCL_DR_CR", edtBOpBalance, edtBOpDrCr, "B");
    balances->addStretch();
    layout->addLayout(balances);
}

// Holds the statement grid, the panel of vouchers matched to one line, and the line buttons. The
// panel stays hidden until a reconciled line is double-clicked.
QWidget* TBankReconExForm::buildLinesPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* title = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("As per Bank Statement"), page);
    caption->setStyleSheet(QStringLiteral("font-weight: bold"));
    title->addWidget(caption);
    title->addStretch();
    title->addWidget(new QLabel(QStringLiteral("Currency"), page));
    // Each page puts its own label into a slot of this array, and dsBankStHdrDataChange writes to
    // every slot, so all must be filled before it first runs.
    lblCurrency[0] = new QLabel(page);
    title->addWidget(lblCurrency[0]);
    layout->addLayout(title);

    cxGrid1 = new ui::DataGrid(page);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSet(&sets.fdqBankStDet);
    GridColumn date{.field = QStringLiteral("TRAN_DATE"), .caption = QStringLiteral("Date"), .editor = ui::ColumnEditor::Date};
    GridColumn particulars{.field = QStringLiteral("PARTICULARS"), .caption = QStringLiteral("Particulars"), .width = 320};
    GridColumn cheque{.field = QStringLiteral("CHEQUE_NO"), .caption = QStringLiteral("Cheque No.")};
    GridColumn reconciled{.field = QStringLiteral("RECONCILED"), .caption = QStringLiteral("Reconciled"), .readOnly = true,
                          .editor = ui::ColumnEditor::Check};
    cxGrid1->setColumns({date, particulars, cheque, money("DEBIT", "Debit", false, true), money("CREDIT", "Credit", false, true),
                         reconciled, money("reconciled_amount", "Reconciled Amount", true, true),
                         money("unreconciled_amount", "Un Reconciled Amount", true, true)});
    // Reads the value by row number rather than from the current record, so painting the grid
    // doesn't move the cursor of the set. Reconciled lines are drawn in blue.
    cxGrid1->setRowStyle([](const ClientDataSet& lines, int row) {
        ui::RowStyle style;
        if (lines.ValueAt(row, lines.FieldByName(QStringLiteral("RECONCILED"))).toString() == QLatin1String("Y"))
            style.text = Qt::blue;
        return style;
    });
    layout->addWidget(cxGrid1, 1);
    connect(cxGrid1->view(), &QTableView::doubleClicked, this,
            [this] { ui::Guarded([this] { cxGrid1DBTableView1DblClick(); }); });

    pnlMatched = new QWidget(page);
    auto* matched = new QHBoxLayout(pnlMatched);
    grdMatched = new ui::DataGrid(pnlMatched);
    grdMatched->setDataSet(&cdsMatched);
    grdMatched->setColumns({text("TRAN_ABBREV", "Type"), text("VOUCHER_NO", "Vch. No"), text("VOUCHER_DATE", "Date"),
                            text("NARRATION", "Narration"), money("AMOUNT", "Amount"), text("DR_CR", " ")});
    btnUnallocate1 = button(QStringLiteral("Un-allocate"), pnlMatched);
    matched->addWidget(grdMatched, 1);
    matched->addWidget(btnUnallocate1);
    pnlMatched->setMaximumHeight(160);
    pnlMatched->setVisible(false);
    layout->addWidget(pnlMatched);
    // Finds the ledger lines allocated to one statement line, joined on transaction, serial and
    // account so that other lines of the same voucher stay out. The amount is net of discount, a
    // null discount counting as zero: 1000 with a discount of 50 shows 950. The three parameters
    // are set in cxGrid1DBTableView1DblClick.
    UseAccountsConnection(cdsMatched,
                          QStringLiteral("SELECT L.TRAN_ABBREV, L.VOUCHER_NO, L.VOUCHER_DATE, L.NARRATION, "
                                         "L.AMOUNT - COALESCE(L.DISC_AMOUNT, 0) AS AMOUNT, L.DR_CR, L.TRAN_CODE, L.TRAN_NO "
                                         "FROM BANKSTALLOC A JOIN VI_LEDGER L ON L.TRAN_CODE = A.TRAN_CODE AND "
                                         "L.TRAN_NO = A.TRAN_NO AND L.SERIAL_NO = A.SERIAL_NO AND L.AC_CODE = A.AC_CODE "
                                         "WHERE A.ID = :ID AND A.AC_CODE = :AC_CODE AND A.SLNO = :SLNO "
                                         "ORDER BY L.VOUCHER_DATE, L.TRAN_CODE, L.VOUCHER_NO"));
    // This set is for viewing only; un-allocating goes through sets and never edits these rows.
    cdsMatched.SetReadOnly(true);

    auto* buttons = new QHBoxLayout;
    btnAdd1 = button(QStringLiteral("Add"), page);
    btnDel1 = button(QStringLiteral("Delete"), page);
    btnDeleteAll = button(QStringLiteral("Delete All"), page);
    btnResetVerify = new QToolButton(page);
    btnResetVerify->setText(QStringLiteral("Reset/Verify"));
    // A press opens the menu at once, so the button needs no click handler; the work hangs on the
    // Reset action.
    btnResetVerify->setPopupMode(QToolButton::InstantPopup);
    auto* resetMenu = new QMenu(btnResetVerify);
    QAction* reset = resetMenu->addAction(QStringLiteral("Reset"));
    btnResetVerify->setMenu(resetMenu);
    connect(reset, &QAction::triggered, this, [this] { ui::Guarded([this] { Reset1Click(); }); });
    btnReconcile = button(QStringLiteral("Reconcile"), page);
    btnImport = button(QStringLiteral("Import"), page);
    btnExport = button(QStringLiteral("Export"), page);
    // The element type is spelled out because the list mixes QPushButton and QToolButton pointers,
    // from which the compiler can't deduce a common type.
    for (QWidget* b : std::initializer_list<QWidget*>{btnAdd1, btnDel1, btnDeleteAll, btnResetVerify, btnReconcile,
                                                      btnImport, btnExport})
        buttons->addWidget(b);
    buttons->addStretch();
    layout->addLayout(buttons);
    bind(btnAdd1, &TBankReconExForm::btnAdd1Click);
    bind(btnDel1, &TBankReconExForm::btnDel1Click);
    bind(btnDeleteAll, &TBankReconExForm::btnDeleteAllClick);
    bind(btnReconcile, &TBankReconExForm::btnReconcileClick);
    bind(btnImport, &TBankReconExForm::btnImportClick);
    bind(btnExport, &TBankReconExForm::btnExportClick);
    bind(btnUnallocate1, &TBankReconExForm::btnUnallocate1Click);
    return page;
}

// Puts the two open item grids side by side with the match button between them. Ticks in both
// grids are the input of actRecExecute.
QWidget* TBankReconExForm::buildReconcilePage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* top = new QHBoxLayout;
    btnAutoReconcile = button(QStringLiteral("Auto Reconcile"), page);
    btnRec = button(QStringLiteral("Reconcile"), page, QStringLiteral("F9"));
    top->addWidget(btnAutoReconcile);
    top->addStretch();
    top->addWidget(new QLabel(QStringLiteral("Currency"), page));
    lblCurrency[2] = new QLabel(page);
    top->addWidget(lblCurrency[2]);
    layout->addLayout(top);
    auto* actRec = new QAction(QStringLiteral("Reconcile"), page);
    actRec->setShortcut(Qt::Key_F9);
    // Limits F9 to times when the focus is inside this page, so the key does nothing from the
    // statement lines page.
    actRec->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(actRec);
    connect(actRec, &QAction::triggered, this, [this] { ui::Guarded([this] { actRecExecute(); }); });
    bind(btnRec, &TBankReconExForm::actRecExecute);
    bind(btnAutoReconcile, &TBankReconExForm::btnAutoReconcileClick);

    // The bank's open items, the match button between, the book's open items.
    auto* sides = new QHBoxLayout;
    // Both grids are built the same way so that ticking and the right-click menu work alike on
    // either side; only the set and the columns differ.
    const auto side = [&](const char* caption, ClientDataSet* items, std::vector<GridColumn> columns) {
        auto* box = new QGroupBox(QLatin1String(caption), page);
        auto* in = new QVBoxLayout(box);
        auto* grid = new ui::DataGrid(box);
        grid->setDataSet(items);
        grid->setColumns(std::move(columns));
        grid->setCheckBoxSelection(true);
        // Makes the view show its own actions as the right-click menu, which is why menuItem below
        // only has to add actions to the view.
        grid->view()->setContextMenuPolicy(Qt::ActionsContextMenu);
        in->addWidget(grid);
        sides->addWidget(box, 1);
        return grid;
    };
    grdBankOpen = side("Bank Open Items", &match.cdsBankOpenItems,
                       {text("tran_date", "Date"), text("particulars", "Particulars"), text("cheque_no", "Chq. No."),
                        money("debit", "Debit"), money("credit", "Credit")});
    sides->addWidget(btnRec);
    grdBookOpen = side("Book Open Items", &match.cdsBookOpenItems,
                       {text("tran_abbrev", " "), text("voucher_no", "Vch. No"), text("tran_date", "Date"),
                        text("particulars", "Particulars"), text("cheque_no", "Chq. No."), money("debit", "Debit"),
                        money("credit", "Credit")});
    // The action belongs to the view and goes through ui::Guarded like the buttons. It is returned
    // so that the caller can name it.
    const auto menuItem = [this](ui::DataGrid* grid, const char* caption, void (TBankReconExForm::*handler)()) {
        auto* item = new QAction(QLatin1String(caption), grid->view());
        grid->view()->addAction(item);
        connect(item, &QAction::triggered, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
        return item;
    };
    menuItem(grdBankOpen, "Search by Amount", &TBankReconExForm::SearchbyAmount1Click);
    menuItem(grdBookOpen, "Search by Amount", &TBankReconExForm::MenuItem1Click);
    QAction* remove = menuItem(grdBookOpen, "Remove from list", &TBankReconExForm::MenuItem2Click);
    // dsBankStHdrStateChange finds the action by this name to show or hide it, so a change here
    // must be made there too.
    remove->setObjectName(QStringLiteral("RemoveFromList"));
    layout->addLayout(sides, 1);
    return page;
}

// ---- opening and moving -------------------------------------------------------------------------

void TBankReconExForm::FormShow()
{
    // Opens on the last sheet. The two refresh calls at the end are made outright, so the controls
    // are set even if loading sent no signal, as may be the case with no sheets.
    sets.GotoSheet(Mode::Last);
    pages->setCurrentIndex(LinesPage);
    loadColumnLetters();
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
}

void TBankReconExForm::gotoSheet(Mode mode)
{
    // The present sheet number is the starting point from which Prior and Next are worked out.
    sets.GotoSheet(mode, sets.SheetNo());
    // The panel lists the matches of a line on the sheet being left, so it must not stay up beside
    // another sheet.
    pnlMatched->setVisible(false);
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
}

void TBankReconExForm::btnFirstClick() { gotoSheet(Mode::First); }
void TBankReconExForm::btnPriorClick() { gotoSheet(Mode::Prior); }
void TBankReconExForm::btnNextClick() { gotoSheet(Mode::Next); }
void TBankReconExForm::btnLastClick() { gotoSheet(Mode::Last); }

void TBankReconExForm::btnFindClick()
{
    QVariant sheetNo;
    // Lists the sheets of the active financial year. Any status other than 'A', null included,
    // reads as Closed, and the left join keeps sheets whose bank has no ACMASTER row. The quoted
    // alias Sheet_No must match the name passed as the result column. A cancelled search or a null
    // result leaves the screen as it was.
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT S.SHEET_NO AS \"Sheet_No\", S.FROM_DATE, S.TO_DATE, S.AC_CODE, M.AC_NAME, "
                           "CAST(CASE WHEN S.TRAN_STATUS = 'A' THEN 'Active' ELSE 'Closed' END AS VARCHAR(6)) AS STATUS "
                           "FROM BANKSTHDR S LEFT JOIN ACMASTER M ON M.AC_CODE = S.AC_CODE "
                           "WHERE S.FIN_YR_CODE = :FIN_YR_CODE ORDER BY S.SHEET_NO"),
            QStringLiteral("Sheet_No"), AccountsConnection(), sheetNo, QStringLiteral("Sheet_No"),
            QStringLiteral("BankRecon"), QStringLiteral("BankRecon"), false, false, {},
            {{QStringLiteral("FIN_YR_CODE"), dmAccounts().AC_ActiveFinYrCode()}}) ||
        sheetNo.isNull())
        return;
    sets.GotoSheet(Mode::Sheet, sheetNo.toInt());
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
}

// ---- the sheet -----------------------------------------------------------------------------------

void TBankReconExForm::requireRight(bool right, const char* message) const
{
    // Throwing stops the calling handler before it changes anything, so callers just state the
    // right they need and carry on.
    if (!right)
        throw InitError(QLatin1String(message));
}

// Passes when there is no sheet; callers test HasSheet themselves afterwards. Only the from date
// decides, so a sheet running into a later period is judged by the period it starts in.
void TBankReconExForm::checkPeriodOpen()
{
    if (sets.HasSheet() && dmAccounts().IsPeriodClosed(sets.FromDate())) {
        // Shown before the throw, because nothing after it in the handler will run to refresh the
        // label.
        lblStatus->setVisible(true);
        throw EZnException(QStringLiteral("Period is Closed, Can't create/alter transaction."));
    }
}

void TBankReconExForm::btnNewClick()
{
    requireRight(gvCanAdd, "New access denied.");
    sets.NewSheet();
    // Set before the closing state refresh, which reads it to open the four opening balance
    // editors. A new sheet counts as a first one here, whichever bank is then chosen.
    firstSheet_ = true;
    pages->setCurrentIndex(LinesPage);
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
    // Comes last, since the state refresh is what makes the bank editor writable.
    cmbBank->setFocus();
}

void TBankReconExForm::btnEditClick()
{
    requireRight(gvCanEdit, "Edit access denied.");
    checkPeriodOpen();
    if (!sets.HasSheet())
        return;
    // Settled before the final state refresh, which lets the opening balances be typed only when
    // this is true. It also decides whether book items can be removed from the list.
    firstSheet_ = sets.IsFirstSheet();
    sets.EditSheet();
    dsBankStHdrStateChange();
}

void TBankReconExForm::btnSaveClick()
{
    // A value still being typed has not reached the set yet and would be left out of the save.
    ui::flushEditors(this);
    const WaitCursor wait;
    // False is passed here, where work on the sheet ends; btnDeleteAllClick and btnReconcileClick
    // pass true because they go on working with it.
    sets.SaveSheet(false);
    pages->setCurrentIndex(LinesPage);
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
}

void TBankReconExForm::btnUndoClick()
{
    sets.Undo();
    pnlMatched->setVisible(false);
    pages->setCurrentIndex(LinesPage);
    // Undoing a new sheet can leave none loaded, so the last stored one is shown instead of an
    // empty screen.
    if (!sets.HasSheet())
        sets.GotoSheet(Mode::Last);
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
}

// Needs both the edit and the delete right. An open period and a sheet that is not closed are
// required too, and all of this is checked before the user is asked to confirm.
void TBankReconExForm::btnDeleteClick()
{
    requireRight(gvCanEdit, "Edit access denied.");
    checkPeriodOpen();
    if (!sets.HasSheet())
        return;
    if (sets.IsClosed())
        throw EZnException(QStringLiteral("Cannot delete closed Bank reconciliation!"));
    requireRight(gvCanDelete, "Delete/Cancel access denied.");
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure to delete this entry ?")))
        return;
    const WaitCursor wait;
    sets.DeleteSheet();
    dsBankStHdrDataChange();
    dsBankStHdrStateChange();
}

// Works on the unsaved sheet. Balances are recalculated only after the carry-forward and the
// reload of book lines, and the open items are rebuilt last; keep that order.
void TBankReconExForm::btnRefreshClick()
{
    ui::flushEditors(this);
    const WaitCursor wait;
    sets.CarryForward();
    sets.LoadBookLines();
    sets.CalcSheetBalances();
    match.BuildOpenItems();
}

void TBankReconExForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    // The guard runs on every way out, including a failed print, and sets the button from the
    // sheet's state instead of just turning it on. It is declared before the wait cursor, so it
    // runs after the cursor is restored.
    const auto enable = qScopeGuard([this] { dsBankStHdrStateChange(); });
    const WaitCursor wait;
    reports.PrintReportEx();
}

// ---- statement lines -----------------------------------------------------------------------------

void TBankReconExForm::btnAdd1Click()
{
    // Puts a half-typed cell into its own line before AddLine moves to a new one.
    ui::flushEditors(this);
    sets.AddLine();
    cxGrid1->setFocus();
}

void TBankReconExForm::btnDel1Click()
{
    // The empty test comes first, so with no lines the user isn't asked anything.
    if (sets.fdqBankStDet.IsEmpty() ||
        ui::MessageDlg(QStringLiteral("Delete Record"), ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) !=
            ui::MsgButton::Yes)
        return;
    sets.DeleteLine();
    // The line whose matches the panel showed may be the one just deleted.
    pnlMatched->setVisible(false);
}

void TBankReconExForm::btnDeleteAllClick()
{
    if (!ui::ConfirmYesNo(QStringLiteral("Do you want to clear all entries?")))
        return;
    sets.DeleteAllLines();
    // Saved straight away rather than waiting for the Save button.
    sets.SaveSheet(true);
    dsBankStHdrStateChange();
}

void TBankReconExForm::Reset1Click()
{
    if (!ui::ConfirmYesNo(QStringLiteral("Do you want to Reset Reconciliation?")))
        return;
    sets.ResetReconciliation();
    // After a reset the vouchers listed in the panel are no longer matched to the line.
    pnlMatched->setVisible(false);
}

void TBankReconExForm::cxGrid1DBTableView1DblClick()
{
    // Only a line marked Y has matches to show; on any other line the double-click does nothing
    // and the panel stays as it is.
    if (sets.fdqBankStDet.IsEmpty() ||
        sets.fdqBankStDet.FieldByName(QStringLiteral("RECONCILED")).AsString() != QLatin1String("Y"))
        return;
    // Closed first so that Open runs the query again with the new parameters instead of keeping
    // the previous line's rows.
    CloseDataSet(cdsMatched);
    cdsMatched.SetParam(QStringLiteral("ID"), sets.SheetId());
    cdsMatched.SetParam(QStringLiteral("AC_CODE"), sets.AcCode());
    cdsMatched.SetParam(QStringLiteral("SLNO"), sets.fdqBankStDet.FieldByName(QStringLiteral("SLNO")).AsInteger());
    cdsMatched.Open();
    // Matches can be looked at on any sheet, but taken apart only while it is being edited.
    btnUnallocate1->setEnabled(sets.Editing());
    pnlMatched->setVisible(true);
}

void TBankReconExForm::btnUnallocate1Click()
{
    if (!sets.Editing() || sets.fdqBankStDet.IsEmpty())
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Do you want to Un-allocate this reconciled entry?")))
        return;
    // Removes the allocation of the statement line, then sets each voucher behind it back to N.
    // The panel's rows were read earlier and still name those vouchers, so the set must stay open
    // until the loop has finished. With no rows the loop is skipped.
    sets.Unallocate(sets.fdqBankStDet.FieldByName(QStringLiteral("SLNO")).AsInteger());
    for (int row = 0; row < cdsMatched.ViewCount(); ++row)
        sets.SetVoucherReconciled(cdsMatched.ValueAt(row, cdsMatched.FieldByName(QStringLiteral("TRAN_CODE"))).toInt(),
                                  cdsMatched.ValueAt(row, cdsMatched.FieldByName(QStringLiteral("TRAN_NO"))).toInt(),
                                  QStringLiteral("N"));
    CloseDataSet(cdsMatched);
    pnlMatched->setVisible(false);
}

// ---- matching ------------------------------------------------------------------------------------

void TBankReconExForm::btnReconcileClick()
{
    ui::flushEditors(this);
    const WaitCursor wait;
    // The lines are saved before matching, so open items are built from a stored sheet. The book
    // lines are reloaded next, and only then does BuildOpenItems run.
    sets.SaveSheet(true);
    sets.LoadBookLines();
    match.BuildOpenItems();
    pages->setCurrentIndex(ReconcilePage);
    dsBankStHdrStateChange();
}

void TBankReconExForm::actRecExecute()
{
    // Returns the text to show, or an empty string when there is nothing to tell.
    const QString shown = match.Reconcile(checkedRows(grdBankOpen), checkedRows(grdBookOpen));
    // Ticks are cleared whatever the outcome, a mismatch included. Left in place they could stand
    // for different items once the lists have changed.
    grdBankOpen->setAllChecked(false);
    grdBookOpen->setAllChecked(false);
    // Told apart by its exact wording, so rewording this message in match.Reconcile also means
    // changing it here.
    if (shown == QLatin1String("Amount not matching"))
        ui::ShowCaptionedMessage(shown, QString());
    else if (!shown.isEmpty())
        ui::ShowMessage(shown);
}

void TBankReconExForm::btnAutoReconcileClick()
{
    match.AutoReconcile();
}

void TBankReconExForm::SearchbyAmount1Click()
{
    if (match.cdsBankOpenItems.IsEmpty())
        return;
    // RecNo counts from one and the search from zero: on the first record row 0 is passed, and a
    // result of 4 moves the book list to record 5. A negative result means no match, and the book
    // list stays where it is.
    const int row = match.SearchBookByAmount(match.cdsBankOpenItems.RecNo() - 1);
    if (row >= 0)
        match.cdsBookOpenItems.SetRecNo(row + 1);
}

void TBankReconExForm::MenuItem1Click()
{
    if (match.cdsBookOpenItems.IsEmpty())
        return;
    // The same search the other way, from the current book item to the bank list, with the same
    // shift between record and row numbers.
    const int row = match.SearchBankByAmount(match.cdsBookOpenItems.RecNo() - 1);
    if (row >= 0)
        match.cdsBankOpenItems.SetRecNo(row + 1);
}

void TBankReconExForm::MenuItem2Click()
{
    // Checked again here even though the menu item is hidden on later sheets.
    if (!firstSheet_ || match.cdsBookOpenItems.IsEmpty())
        return;
    std::vector<int> rows = checkedRows(grdBookOpen);
    // With nothing ticked the current row is taken, so a plain right-click on one item is enough.
    // RecNo is turned into a zero-based row to match checkedRows.
    if (rows.empty())
        rows.push_back(match.cdsBookOpenItems.RecNo() - 1);
    // The row numbers are already copied, so the ticks can go before the call changes the list
    // they refer to.
    grdBookOpen->setAllChecked(false);
    match.ReconcileBookOnly(rows, false);
}

// ---- state -----------------------------------------------------------------------------------------

void TBankReconExForm::dsBankStHdrDataChange()
{
    const QString negative = GetNegFormat(sets.CurDecimals());
    for (QLabel* label : lblCurrency)
        label->setText(sets.CurrencyName());
    // HasSheet is tested first, so the from date is not asked for when no sheet is loaded.
    lblStatus->setVisible(sets.HasSheet() && dmAccounts().IsPeriodClosed(sets.FromDate()));
    const ClientDataSet& h = sets.fdqBankStHdr;
    // Gives an empty text when the header set is closed or has no row, so the status bar shows
    // bare captions rather than reading a field that isn't there.
    const auto value = [&h](const char* name) {
        return h.Active() && !h.IsEmpty() ? h.FieldByName(QLatin1String(name)).DisplayText() : QString();
    };
    lblStatusBar->setText(QStringLiteral("Created by: ") + value("USER_ID") + QStringLiteral("   Created on: ") +
                          value("CREATED_ON") + QStringLiteral("   Modified by: ") + value("LASTUSER") +
                          QStringLiteral("   Modified on: ") + value("MODIFIED_ON"));
    // Amounts in the bank currency's decimals, negatives in parentheses.
    const auto format = [&negative](const ClientDataSet& set, std::initializer_list<const char*> names) {
        // Uses FindField, which allows a field to be absent: this also runs before the open item
        // sets have been built, as on the first FormShow.
        for (const char* name : names)
            if (platform::db::Field* f = set.FindField(QLatin1String(name)))
                f->SetDisplayFormat(negative);
    };
    format(sets.fdqBankStHdr, {"OP_BALANCE", "CL_BALANCE", "BOP_BALANCE", "BCL_BALANCE"});
    format(sets.fdqBankStDet, {"DEBIT", "CREDIT", "reconciled_amount", "unreconciled_amount"});
    format(match.cdsBankOpenItems, {"debit", "credit", "balance"});
    format(match.cdsBookOpenItems, {"debit", "credit", "balance"});
}

void TBankReconExForm::dsBankStHdrStateChange()
{
    // The screen has three states: viewing, editing a new sheet, and editing a stored one. On a
    // new sheet Save and Undo work but Add, Import and Reconcile stay off; they come on once the
    // sheet has been saved and is edited.
    const bool editing = sets.Editing();
    const bool isNew = sets.IsNew();
    const bool stored = editing && !isNew;
    // Applied first so that the settings below have the last word on the controls they name.
    ui::applyTagRule(this, !editing);
    for (QPushButton* b : {btnSave, btnUndo, btnRefresh, btnDeleteAll, btnOpen})
        b->setEnabled(editing);
    btnResetVerify->setEnabled(editing);
    // The screen's rights become the session's only when its tab is current, after the screen
    // was made: the three buttons check them when pressed.
    btnNew->setEnabled(!editing);
    btnEdit->setEnabled(!editing && sets.HasSheet());
    btnDelete->setEnabled(!editing && sets.HasSheet());
    for (QPushButton* b : {btnFind, btnPrint, btnExport, btnFirst, btnPrior, btnNext, btnLast})
        b->setEnabled(!editing);
    // Narrows what the loop just set: printing also needs a sheet to print.
    btnPrint->setEnabled(!editing && sets.HasSheet());
    for (QPushButton* b : {btnImport, btnReconcile, btnAdd1, btnDel1, btnImportEx, btnRec, btnAutoReconcile})
        b->setEnabled(stored);
    // Bank and dates can be chosen only while the sheet is new; after the first save they are
    // fixed.
    for (QWidget* w : {cmbBank, edtFromDate, edtToDate})
        setReadOnly(w, !isNew);
    // On later sheets the openings stay read-only even while editing.
    const bool openings = editing && firstSheet_;
    for (QWidget* w : {edtOpBalance, edtOpDrCr, edtBOpBalance, edtBOpDrCr})
        setReadOnly(w, !openings);
    cxGrid1->setEditingAllowed(stored);
    // Searched by object name because only one of the book grid's actions depends on the sheet;
    // the search action stays visible.
    for (QAction* a : grdBookOpen->view()->actions())
        if (a->objectName() == QLatin1String("RemoveFromList"))
            a->setVisible(firstSheet_);
}

void TBankReconExForm::closeEvent(QCloseEvent* event)
{
    // Unsaved work blocks the close: the user has to choose Save or Undo first. Ignoring the event
    // also keeps the form from being deleted, as WA_DeleteOnClose acts only on an accepted close.
    if (sets.Editing()) {
        ui::ShowMessage(QStringLiteral("Use Undo button to discard changes and") + QLatin1Char('\n') +
                        QStringLiteral("Save button to save changes"));
        event->ignore();
        return;
    }
    // Done only when the form really closes; FormShow calls the loading counterpart on the next
    // opening.
    storeColumnLetters();
    QWidget::closeEvent(event);
}
