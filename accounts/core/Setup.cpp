/*
 * Shows and saves the system settings on a set of tabs, each built by its own page method. The
 * pages bind grids and field panels to data sets that live outside the form, and most of the
 * storing is left to Setup(), which must be open before a page is built. Signals of those sets
 * drive the screen: a changed state leads to updateButtons, and a move to another voucher type
 * also to showGroups. The Other and Report pages edit one shared company row, so they share their
 * save and undo. The destructor cuts the signals before it closes the sets.
 */
#include "accounts/core/Setup.h"

#include "accounts/core/ExtendPeriods.h"
#include "accounts/core/MasterSets.h"
#include "accounts/core/SetupSets.h"
#include "accounts/core/dmAccounts.h"
#include "app/shared/AdministratorGroups.h"
#include "app/shared/BrowserAccess.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Globals.h"
#include "app/shared/LoginDataMod.h"
#include "app/shared/MailSecret.h"
#include "app/shared/RegistrySettings.h"
#include "app/shared/Session.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QButtonGroup>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

const QString CloudHelp = QStringLiteral(
    "To back up to your own cloud storage, create an app in the storage provider's developer console "
    "with access to its own app folder only. Copy the app's key and secret into \"App Key\" and "
    "\"App Secret\" here and tick \"Dropbox Backup\". The first backup asks you to sign in once and "
    "allow the app; backups then go to the app folder.");

// Takes any box layout, so it serves the button rows as well as the column between the two group
// lists.
QPushButton* button(const QString& caption, QWidget* parent, QBoxLayout* row)
{
    auto* b = new QPushButton(caption, parent);
    row->addWidget(b);
    return b;
}

// Gives no checked and unchecked values, so the panel's defaults apply. Fields that store 1 and 0,
// such as ENABLED, are written out with their values instead.
ui::FieldEditor check(const char* field, const char* caption)
{
    return {.field = field, .caption = caption, .kind = ui::EditorKind::Check};
}

// Shows or hides an editor of the panel together with its caption.
void setRowVisible(ui::FieldPanel* panel, const QString& field, bool visible)
{
    QWidget* editor = panel->editor(field);
    // A field that the panel was built without is passed over.
    if (!editor)
        return;
    editor->setVisible(visible);
    if (auto* form = qobject_cast<QFormLayout*>(panel->layout()))
        if (QWidget* label = form->labelForField(editor))
            label->setVisible(visible);
}

// The codes of the rows selected in the grid, or of every row it shows.
QStringList selectedCodes(const ui::DataGrid& grid, const QString& field, bool all)
{
    // The row numbers are positions in the set's current view, so they hold only until the set
    // changes. The codes are copied out here, and callers can then add or delete rows without
    // shifting what is still to be read.
    ClientDataSet& set = *grid.dataSet();
    std::vector<int> rows = grid.selectedDataRows();
    if (all) {
        rows.clear();
        for (int row = 0; row < set.ViewCount(); ++row)
            rows.push_back(row);
    }
    QStringList codes;
    const platform::db::Field& column = set.FieldByName(field);
    for (int row : rows)
        codes << set.ValueAt(row, column).toString().trimmed();
    return codes;
}

// One row serves both the Other and the Report page, so an edit begun on either page enables the
// save buttons of both.
ClientDataSet& company()
{
    return LoginDataMod->cdsCompany;
}

// Any state but Browse counts, so a row being inserted is an edit too. A closed set is never being
// edited.
bool editing(const ClientDataSet& set)
{
    return set.Active() && set.State() != DataSetState::Browse;
}

// Works in two steps: first the edit still open, then the rows already posted but not yet applied.
// Cancel alone would leave the posted ones waiting for the next save.
void cancelPending(ClientDataSet& set)
{
    if (editing(set))
        set.Cancel();
    if (set.Active() && set.ChangeCount() > 0)
        set.CancelUpdates();
}

} // namespace

TSetupForm::TSetupForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("System Settings"));
    // Must come before the pages are built, as they bind to these sets and some read them at once.
    Setup().Open();
    auto* layout = new QVBoxLayout(this);
    pcSetup = new QTabWidget(this);
    layout->addWidget(pcSetup, 1);
    pcSetup->addTab(transactionPage(), QStringLiteral("Transaction Control"));
    pcSetup->addTab(defaultsPage(), QStringLiteral("Control Accounts"));
    pcSetup->addTab(countersPage(), QStringLiteral("Voucher Numbers"));
    pcSetup->addTab(periodsPage(), QStringLiteral("Financial Periods"));
    pcSetup->addTab(sideMenuPage(), QStringLiteral("Side Menu Settings"));
    tsKeys = keysPage();
    pcSetup->addTab(tsKeys, QStringLiteral("Keys"));
    pcSetup->addTab(otherPage(), QStringLiteral("Other Settings"));
    pcSetup->addTab(reportPage(), QStringLiteral("Report Settings"));
    // Only the administrator user sees the Keys tab and the Extend Period button. The tab is found
    // by its widget and not by a number, so tabs can be added or moved without changing this.
    const bool dba = gvUserID == QLatin1String(DatabaseAdministratorUser);
    pcSetup->setTabVisible(pcSetup->indexOf(tsKeys), dba);
    btnExtendPeriod->setVisible(dba);
    pcSetup->setCurrentIndex(0);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    btnClose = button(QStringLiteral("&Close"), this, bottom);
    layout->addLayout(bottom);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    TSetupSets& sets = Setup();
    // The destructor goes through the same list of sets. A set connected here must be added there
    // too, or its signals could reach a form that is being destroyed.
    for (ClientDataSet* set : {&Masters().cdsTranCtrl, &sets.cdsDefaAc, &dmAccounts().cdsTranNo, &sets.cdsFinYear,
                               &sets.cdsPeriods, &company()})
        connect(set, &ClientDataSet::stateChanged, this, [this] { updateButtons(); });
    // Another voucher type has its own groups and its own usable options, so both lists and the
    // option editors are refreshed along with the buttons.
    connect(&Masters().cdsTranCtrl, &ClientDataSet::currentChanged, this, [this] {
        showGroups();
        updateButtons();
    });
    // Extending works on the last year only: the button rests once another year is chosen.
    connect(&sets.cdsFinYear, &ClientDataSet::currentChanged, this,
            [this] { btnExtendPeriod->setEnabled(Setup().cdsFinYear.Eof() || Setup().cdsFinYear.RecNo() ==
                                                                                   Setup().cdsFinYear.RecordCount()); });
    // The signals were connected after the sets were opened, so the first state has to be shown by
    // hand. Both calls use widgets of several pages and must stay after the last addTab.
    showGroups();
    updateButtons();
}

TSetupForm::~TSetupForm()
{
    // The sets outlive the screen: their signals must not reach it while it goes.
    TSetupSets& sets = Setup();
    for (ClientDataSet* set : {&Masters().cdsTranCtrl, &sets.cdsDefaAc, &dmAccounts().cdsTranNo, &sets.cdsFinYear,
                               &sets.cdsPeriods, &company()})
        disconnect(set, nullptr, this, nullptr);
    // Comes after the disconnects, because closing can change the state of a set and would call
    // updateButtons on the dying form.
    sets.Close();
}

// The grid on the left and the panel on the right share one set, so the panel edits the row chosen
// in the grid. The two group lists below depend on that row and on the Header or Detail choice.
QWidget* TSetupForm::transactionPage()
{
    ClientDataSet& types = Masters().cdsTranCtrl;
    TdmAccounts& dm = dmAccounts();
    auto* page = new QWidget(this);
    auto* layout = new QHBoxLayout(page);
    grdTranCtrl = new ui::DataGrid(page);
    grdTranCtrl->setDataSet(&types);
    grdTranCtrl->setColumns({{.field = "TRAN_CODE", .caption = "Code", .readOnly = true},
                             {.field = "TRAN_NAME_AC", .caption = "Transaction Name", .readOnly = true}});
    layout->addWidget(grdTranCtrl, 1);

    auto* right = new QVBoxLayout;
    std::vector<ui::FieldEditor> fields = {
        {.field = "TRAN_NAME_AC", .caption = "Transaction Name"},
        {.field = "TRAN_ABBREV", .caption = "Abbreviation", .charCase = ui::CharCase::Upper},
        {.field = "DEF_HEADER_ACCODE", .caption = "Default Header Account", .kind = ui::EditorKind::Lookup,
         .lookup = &dm.cdsAcmasterL, .lookupKeyField = "AC_CODE", .lookupListFields = "AC_NAME;AC_CODE"},
        {.field = "DR_CR_H", .caption = "Header Side", .kind = ui::EditorKind::Radio,
         .choices = {{.caption = "Dr", .value = "D"}, {.caption = "Cr", .value = "C"}}, .columns = 2},
        {.field = "ENABLED", .caption = "Active", .kind = ui::EditorKind::Check, .checkedValue = 1, .uncheckedValue = 0},
        check("ADDN_NARRATION", "Additional Narration"),
        check("JL_TYPE", "Detail Entry"),
        check("DET_CHQ", "Display Chq. No && Date"),
        check("DET_VCH", "Single A/c Entry Template"),
        check("PRINT_VR", "Show Ref#"),
    };
    // Read once while the page is built; a change of job costing shows here when the form is next
    // opened.
    if (gvJobAllocation)
        fields.insert(fields.end(), {check("SHOWDEPT", "Show Dept."), check("SHOWJOB", "Show Job No")});
    // Builds the field names from the number: 2 gives UFLD2VISIBLE and UFLD2CAPTION. Field 1 also
    // gets UFLD1MANDATORY and UFLD1UNIQUE, so the loop adds ten editors in all.
    for (int n = 1; n <= 4; ++n) {
        const QString number = QString::number(n);
        fields.push_back({.field = "UFLD" + number + "VISIBLE", .caption = "Field " + number,
                          .kind = ui::EditorKind::Check, .checkedValue = 1, .uncheckedValue = 0});
        fields.push_back({.field = "UFLD" + number + "CAPTION", .caption = "Field " + number + " Caption"});
        if (n == 1)
            fields.insert(fields.end(), {{.field = "UFLD1MANDATORY", .caption = "Mandatory", .kind = ui::EditorKind::Check,
                                          .checkedValue = 1, .uncheckedValue = 0},
                                         {.field = "UFLD1UNIQUE", .caption = "Unique", .kind = ui::EditorKind::Check,
                                          .checkedValue = 1, .uncheckedValue = 0}});
    }
    pnlTranCtrl = new ui::FieldPanel(&types, fields, page);
    right->addWidget(pnlTranCtrl);
    auto* tranButtons = new QHBoxLayout;
    btnTranSave = button(QStringLiteral("Save"), page, tranButtons);
    btnTranUndo = button(QStringLiteral("Undo"), page, tranButtons);
    btnSetStartup = button(QStringLiteral("Set as Startup"), page, tranButtons);
    tranButtons->addStretch();
    right->addLayout(tranButtons);

    auto* sides = new QHBoxLayout;
    rbHeader = new QRadioButton(QStringLiteral("Header"), page);
    rbDetail = new QRadioButton(QStringLiteral("Detail"), page);
    rbHeader->setChecked(true);
    // The group makes these two buttons exclude each other, whatever other radio buttons the page
    // holds.
    auto* sideGroup = new QButtonGroup(page);
    sideGroup->addButton(rbHeader);
    sideGroup->addButton(rbDetail);
    sides->addWidget(rbHeader);
    sides->addWidget(rbDetail);
    sides->addStretch();
    right->addLayout(sides);
    auto* lists = new QHBoxLayout;
    auto* available = new QVBoxLayout;
    available->addWidget(new QLabel(QStringLiteral("Available Account Groups"), page));
    grdAvailable = new ui::DataGrid(page);
    grdAvailable->setDataSet(&Setup().cdsLevel3L);
    grdAvailable->setColumns({{.field = "L3_CODE", .caption = "Code", .readOnly = true},
                              {.field = "L3_NAME", .caption = "Name", .readOnly = true}});
    // Several groups can be marked at once; selectedCodes turns the marked rows into codes for
    // Add, and the other grid does the same for Delete.
    grdAvailable->setMultiSelect(true);
    available->addWidget(grdAvailable);
    lists->addLayout(available);
    auto* moves = new QVBoxLayout;
    moves->addStretch();
    btnAdd = button(QStringLiteral("Add"), page, moves);
    btnAddAll = button(QStringLiteral("Add All"), page, moves);
    btnDelete = button(QStringLiteral("Delete"), page, moves);
    btnDeleteAll = button(QStringLiteral("Delete All"), page, moves);
    moves->addStretch();
    lists->addLayout(moves);
    auto* selected = new QVBoxLayout;
    selected->addWidget(new QLabel(QStringLiteral("Selected Account Groups"), page));
    grdSelected = new ui::DataGrid(page);
    grdSelected->setDataSet(&Setup().cdsCodeFil3);
    grdSelected->setColumns({{.field = "AC_CODE", .caption = "Code", .readOnly = true},
                             {.field = "L3_NAME", .caption = "Name", .readOnly = true}});
    grdSelected->setMultiSelect(true);
    selected->addWidget(grdSelected);
    lists->addLayout(selected);
    right->addLayout(lists, 1);
    layout->addLayout(right, 2);

    // Listening to one button is enough: choosing Detail unchecks Header, which fires this signal
    // as well.
    connect(rbHeader, &QRadioButton::toggled, this, [this] { showGroups(); });
    connect(btnAdd, &QPushButton::clicked, this, &TSetupForm::btnAddClick);
    connect(btnAddAll, &QPushButton::clicked, this, &TSetupForm::btnAddAllClick);
    connect(btnDelete, &QPushButton::clicked, this, &TSetupForm::btnDeleteClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TSetupForm::btnDeleteAllClick);
    connect(btnSetStartup, &QPushButton::clicked, this, &TSetupForm::btnSetStartupClick);
    // Text still in an editor reaches the set only through the flush, so the state is tested after
    // it. Without an open edit nothing is posted.
    connect(btnTranSave, &QPushButton::clicked, this, [this] {
        ui::flushEditors(pnlTranCtrl);
        if (editing(Masters().cdsTranCtrl))
            Masters().cdsTranCtrl.Post();
    });
    connect(btnTranUndo, &QPushButton::clicked, this, [] {
        if (editing(Masters().cdsTranCtrl))
            Masters().cdsTranCtrl.Cancel();
    });
    return page;
}

// Account editors look up AC_CODE and group editors L3_CODE, and both list the name ahead of the
// code. The two local functions below keep these definitions in one place each.
QWidget* TSetupForm::defaultsPage()
{
    TdmAccounts& dm = dmAccounts();
    TSetupSets& sets = Setup();
    const auto account = [&dm](const char* field, const char* caption) {
        return ui::FieldEditor{.field = field, .caption = caption, .kind = ui::EditorKind::Lookup,
                               .lookup = &dm.cdsAcmasterL, .lookupKeyField = "AC_CODE",
                               .lookupListFields = "AC_NAME;AC_CODE"};
    };
    const auto group = [&sets](const char* field, const char* caption) {
        return ui::FieldEditor{.field = field, .caption = caption, .kind = ui::EditorKind::Lookup,
                               .lookup = &sets.cdsLevel3L, .lookupKeyField = "L3_CODE",
                               .lookupListFields = "L3_NAME;L3_CODE"};
    };
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    pnlDefaults = new ui::FieldPanel(&sets.cdsDefaAc,
                                     {account("PL_ACCODE", "Profit/ Loss A/c"), account("EXCH_DIFF_ACCODE", "Exchg. Diff A/c"),
                                      account("SALES_DISC_ACCODE", "Sales Discount A/c"),
                                      account("PURCH_DISC_ACCODE", "Purchase Discount A/c"),
                                      account("DEPR_ACCODE", "Depreciation A/c"),
                                      account("ROUNDING_DIFF_ACCODE", "Rounding Difference A/c"),
                                      group("SALES_GROUP", "Sales Group"), account("PDC_ACCODE", "Cheques on Hand A/c"),
                                      group("DEBTOR_GROUP", "Customer Group"), group("CREDITOR_GROUP", "Supplier Group")},
                                     page);
    layout->addWidget(pnlDefaults);
    auto* row = new QHBoxLayout;
    btnDefaultsSave = button(QStringLiteral("Save"), page, row);
    btnDefaultsCancel = button(QStringLiteral("Cancel"), page, row);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(btnDefaultsSave, &QPushButton::clicked, this, [this] {
        // Brings over the text of an editor that still has the focus, which SaveDefaults would
        // otherwise miss.
        ui::flushEditors(pnlDefaults);
        Setup().SaveDefaults();
    });
    // Drops posted rows as well as the open edit, so nothing cancelled here is left over for a
    // later save.
    connect(btnDefaultsCancel, &QPushButton::clicked, this, [] { cancelPending(Setup().cdsDefaAc); });
    return page;
}

// The grid's permission to edit is the mode of this page. Edit switches it on, Save and Undo
// switch it off, and updateButtons reads it in place of the set's state.
QWidget* TSetupForm::countersPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    grdTranNo = new ui::DataGrid(page);
    grdTranNo->setDataSet(&dmAccounts().cdsTranNo);
    grdTranNo->setColumns({{.field = "TRAN_CODE", .caption = "Code", .readOnly = true},
                           {.field = "tranname", .caption = "Transaction", .readOnly = true},
                           {.field = "VR_NO", .caption = "Last Voucher No"}});
    // Starts locked, so a voucher number cannot be changed by typing into the grid before Edit has
    // loaded the current numbers.
    grdTranNo->setEditingAllowed(false);
    layout->addWidget(grdTranNo, 1);
    auto* row = new QHBoxLayout;
    btnTranNoEdit = button(QStringLiteral("Edit"), page, row);
    btnTranNoSave = button(QStringLiteral("Save"), page, row);
    btnTranNoUndo = button(QStringLiteral("Undo"), page, row);
    row->addStretch();
    layout->addLayout(row);
    connect(btnTranNoEdit, &QPushButton::clicked, this, &TSetupForm::btnTranNoEditClick);
    connect(btnTranNoSave, &QPushButton::clicked, this, &TSetupForm::btnTranNoSaveClick);
    connect(btnTranNoUndo, &QPushButton::clicked, this, &TSetupForm::btnTranNoUndoClick);
    return page;
}

QWidget* TSetupForm::periodsPage()
{
    TSetupSets& sets = Setup();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* grids = new QHBoxLayout;
    grdYears = new ui::DataGrid(page);
    grdYears->setDataSet(&sets.cdsFinYear);
    grdYears->setColumns({{.field = "yearstr", .caption = "Financial Year", .readOnly = true},
                          {.field = "STATUS", .caption = "Status", .readOnly = true}});
    grids->addWidget(grdYears, 1);
    grdPeriods = new ui::DataGrid(page);
    grdPeriods->setDataSet(&sets.cdsPeriods);
    // A tick is posted at once, which takes the set back to Browse. Its state then no longer tells
    // that something changed, and updateButtons leaves Save and Cancel of this page alone. CLOSED
    // holds 1 for a locked period and 0 for an open one.
    grdPeriods->setColumns({{.field = "periodstr", .caption = "Period", .readOnly = true},
                            {.field = "CLOSED", .caption = "Locked", .editor = ui::ColumnEditor::Check,
                             .immediatePost = true, .checkedValue = 1, .uncheckedValue = 0}});
    grids->addWidget(grdPeriods, 1);
    layout->addLayout(grids, 1);
    auto* row = new QHBoxLayout;
    btnLockAll = button(QStringLiteral("Lock All"), page, row);
    btnUnlockAll = button(QStringLiteral("Un Lock All"), page, row);
    btnYearSave = button(QStringLiteral("&Save"), page, row);
    btnYearCancel = button(QStringLiteral("Cancel"), page, row);
    btnExtendPeriod = button(QStringLiteral("Extend Period"), page, row);
    row->addStretch();
    layout->addLayout(row);
    // These slots use only the shared sets and no member of the form, so they capture nothing. The
    // form is still passed as context, which ends the connections with it.
    connect(btnLockAll, &QPushButton::clicked, this, [] { Setup().LockAllPeriods(true); });
    connect(btnUnlockAll, &QPushButton::clicked, this, [] { Setup().LockAllPeriods(false); });
    connect(btnYearSave, &QPushButton::clicked, this, [] { Setup().SaveYears(); });
    connect(btnYearCancel, &QPushButton::clicked, this, [] { Setup().CancelYears(); });
    connect(btnExtendPeriod, &QPushButton::clicked, this, &TSetupForm::btnExtendPeriodClick);
    return page;
}

QWidget* TSetupForm::sideMenuPage()
{
    TSetupSets& sets = Setup();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    grdSideMenu = new ui::DataGrid(page);
    grdSideMenu->setDataSet(&sets.cdsSideMenu);
    // The group is chosen from the groups in cdsMenuGroups; a name that is not there yet comes in
    // through New Group.
    grdSideMenu->setColumns(
        {{.field = "PKGCODE", .caption = "Package", .readOnly = true},
         {.field = "FORMDESCRIPTION", .caption = "Description", .readOnly = true},
         {.field = "MENUGROUP", .caption = "Group", .editor = ui::ColumnEditor::Lookup, .lookup = &sets.cdsMenuGroups,
          .lookupKeyField = "MENUGROUP", .lookupListField = "MENUGROUP"}});
    layout->addWidget(grdSideMenu, 1);
    auto* row = new QHBoxLayout;
    btnUp = button(QStringLiteral("Up"), page, row);
    btnDown = button(QStringLiteral("Down"), page, row);
    btnNewGroup = button(QStringLiteral("New Group"), page, row);
    row->addStretch();
    layout->addLayout(row);
    // The number is the step in the list, -1 towards the top and 1 towards the bottom.
    connect(btnUp, &QPushButton::clicked, this, [] { Setup().MoveMenuEntry(-1); });
    connect(btnDown, &QPushButton::clicked, this, [] { Setup().MoveMenuEntry(1); });
    connect(btnNewGroup, &QPushButton::clicked, this, &TSetupForm::btnNewGroupClick);
    return page;
}

// Rows are added and removed with the navigator and edited in the grid, and Apply hands them to
// SaveKeys. The constructor hides the whole tab from other users than the administrator.
QWidget* TSetupForm::keysPage()
{
    TSetupSets& sets = Setup();
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    grdKeys = new ui::DataGrid(page);
    grdKeys->setDataSet(&sets.cdsKeyPairs);
    grdKeys->setColumns({{.field = "ID", .caption = "ID", .readOnly = true},
                         {.field = "KEY_NAME", .caption = "Key", .charCase = ui::CharCase::Upper},
                         {.field = "KEY_VALUE", .caption = "Value"}});
    layout->addWidget(grdKeys, 1);
    auto* row = new QHBoxLayout;
    navKeys = new ui::DbNavigator(page);
    navKeys->setDataSet(&sets.cdsKeyPairs);
    row->addWidget(navKeys);
    btnKeysApply = button(QStringLiteral("Apply"), page, row);
    row->addStretch();
    layout->addLayout(row);
    connect(btnKeysApply, &QPushButton::clicked, this, [] { Setup().SaveKeys(); });
    return page;
}

// The editors offered depend on the edition, the tax setting and the base currency, all read while
// the page is built. A field left out of the list has no editor, but it is still part of the
// company row.
QWidget* TSetupForm::otherPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    const bool shippingEdition = gvEditionCode == QLatin1String("ZENTUS") || gvEditionCode == QLatin1String("ZENTUSP");
    std::vector<ui::FieldEditor> fields = {check("LOCALLOOKUP", "Block Customer Exceeding Limit")};
    if (gvEditionCode != QLatin1String("ZENTUIS"))
        fields.insert(fields.end(), {check("AUTO_JOB_NO", "Auto Job Number"), check("JOB_ALLOCATION", "Job Costing"),
                                     check("MULTIPLE_CURRENCY", "Multiple Currency")});
    fields.insert(fields.end(), {check("SALESMAN_MASTER", "Salesman Master"), check("DUEDAYS_BLOCKING", "Due-days Blocking")});
    // Both conditions must hold: with tax enabled the option appears for a base currency of AUD
    // and is left out for USD.
    if (gvTaxEnabled && dmAccounts().AC_BaseCurrency() == QLatin1String("AUD"))
        fields.push_back(check("TAX_INCLUSIVE", "Default Tax Inclusive"));
    fields.insert(fields.end(), {check("BRANCH_ENABLED", "Branch Master"), {.field = "SYNC_FOLDER", .caption = "Sync Folder"}});
    if (shippingEdition)
        fields.insert(fields.end(), {check("OE_CONTROL", "Over Expense Control"), check("RL_CONTROL", "Revenue Leak Control")});
    // Built apart from the list because check sets no hint and this editor needs one.
    ui::FieldEditor dept = check("DEPT_MANDATORY", "Dept Code Mandatory");
    dept.hint = QStringLiteral("Department code mandatory for P&L Accounts");
    fields.insert(fields.end(),
                  {dept,
                   {.field = "REG1CAPTION", .caption = "Field 1 Caption"},
                   {.field = "REG2CAPTION", .caption = "Field 2 Caption"},
                   {.field = "BANKRECON_TYPE", .caption = "Type", .kind = ui::EditorKind::Radio,
                    .choices = {{.caption = "Standard", .value = "S"}, {.caption = "Enhanced", .value = "E"}}, .columns = 2},
                   {.field = "BANKRECON_OPDATE", .caption = "Starting date for Bank Reconciliation", .kind = ui::EditorKind::Date},
                   {.field = "SUPPRESS_DECIMAL", .caption = "Suppress decimal less than", .kind = ui::EditorKind::Number,
                    .hint = "in Statements and Allocation\nEnter zero for no suppression"},
                   {.field = "STATEMENTFOOTER2", .caption = "Statement Footer", .kind = ui::EditorKind::Memo},
                   {.field = "EMAILBODY", .caption = "Email Body", .kind = ui::EditorKind::Memo},
                   {.field = "CLOUD_ENABLED", .caption = "Dropbox Backup", .kind = ui::EditorKind::Check, .checkedValue = 1,
                    .uncheckedValue = 0}});
    // Bound to the same row as the panel on the report page, so Cancel or a save on one page takes
    // in the entries of the other.
    pnlOther = new ui::FieldPanel(&company(), fields, page);
    layout->addWidget(pnlOther);
    // The app credentials are kept sealed: the boxes show nothing of them, and what is typed
    // replaces them at the save.
    auto* cloud = new QFormLayout;
    edtCloudKey = new QLineEdit(page);
    edtCloudSecret = new QLineEdit(page);
    for (QLineEdit* box : {edtCloudKey, edtCloudSecret}) {
        box->setEchoMode(QLineEdit::Password);
        // textEdited fires for typing but not for changes made by code, so clearing the boxes
        // after a save does not open a new edit. Typing puts the row in edit, which enables the
        // save buttons through stateChanged although the boxes are not bound to a field.
        connect(box, &QLineEdit::textEdited, this, [] {
            if (!editing(company()))
                company().Edit();
        });
    }
    cloud->addRow(QStringLiteral("App Key"), edtCloudKey);
    cloud->addRow(QStringLiteral("App Secret"), edtCloudSecret);
    btnNeedHelp = new QPushButton(QStringLiteral("Need Help?"), page);
    cloud->addRow(btnNeedHelp);
    layout->addLayout(cloud);
    connect(btnNeedHelp, &QPushButton::clicked, this, [] { ui::ShowInformation(CloudHelp); });
    auto* row = new QHBoxLayout;
    btnOtherSave = button(QStringLiteral("Save"), page, row);
    btnOtherUndo = button(QStringLiteral("Undo"), page, row);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    // The starting date is shown while BANKRECON_TYPE is "S" and hidden for "E" or an empty value.
    // With the set closed there is no field to read, and the row stays as it is.
    const auto showOpeningDate = [this] {
        if (!company().Active())
            return;
        setRowVisible(pnlOther, QStringLiteral("BANKRECON_OPDATE"),
                      company().FieldByName(QStringLiteral("BANKRECON_TYPE")).AsString().trimmed() == QLatin1String("S"));
    };
    // The first signal covers a change of the type inside the row, the second a move to or reload
    // of the row. The direct call after them sets the state for a newly opened form.
    connect(&company(), &ClientDataSet::rowChanged, this, showOpeningDate);
    connect(&company(), &ClientDataSet::currentChanged, this, showOpeningDate);
    showOpeningDate();
    connect(btnOtherSave, &QPushButton::clicked, this, &TSetupForm::btnCompanySaveClick);
    connect(btnOtherUndo, &QPushButton::clicked, this, &TSetupForm::btnCompanyUndoClick);
    return page;
}

QWidget* TSetupForm::reportPage()
{
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    std::vector<ui::FieldEditor> fields;
    // The number closes each field name and sits inside each caption: 2 gives the field IBAN2 with
    // the caption "Bank Account 2 IBAN". Five fields for each of four banks make twenty editors.
    for (int n = 1; n <= 4; ++n) {
        const QString number = QString::number(n);
        const QString bank = QStringLiteral("Bank Account ") + number + QStringLiteral(" ");
        fields.insert(fields.end(), {{.field = "BANK_NAME" + number, .caption = bank + "Bank Name"},
                                     {.field = "BANK_ACCOUNT" + number, .caption = bank + "Account No"},
                                     {.field = "IBAN" + number, .caption = bank + "IBAN"},
                                     {.field = "SWIFT_CODE" + number, .caption = bank + "Swift Code"},
                                     {.field = "BANK_ACCOUNTNAME" + number, .caption = bank + "Account Name"}});
    }
    for (int n = 1; n <= 3; ++n)
        fields.push_back({.field = "ADDRESS_LINE" + QString::number(n), .caption = "Company Address"});
    fields.insert(fields.end(),
                  {check("PDF_EMBED_FONTS", "Embed Fonts"),
                   {.field = "PDF_FONT_ENCODING", .caption = "Unicode Fonts", .kind = ui::EditorKind::Check,
                    .checkedValue = "U", .uncheckedValue = "A"},
                   {.field = "PDF_IMAGE_COMPRESSION", .caption = "Image Compression", .kind = ui::EditorKind::Number},
                   {.field = "PDF_COMPRESSION_LEVEL", .caption = "Compression Level", .kind = ui::EditorKind::Radio,
                    .choices = {{.caption = "None", .value = 0}, {.caption = "Fastest", .value = 1},
                                {.caption = "Default", .value = 2}, {.caption = "Max", .value = 3}},
                    .columns = 4},
                   {.field = "REPORTS_FOLDER", .caption = "Reports Template Folder"}});
    pnlReport = new ui::FieldPanel(&company(), fields, page);
    layout->addWidget(pnlReport);
    auto* folderRow = new QHBoxLayout;
    auto* folderLabel = new QLabel(QStringLiteral("Open / Save default folder"), page);
    // This folder is a setting read by RegReadString and not a field of the company row, so it
    // needs its own change flag and its own handling in save and undo.
    edtDefaultFolder = new QLineEdit(RegReadString(QStringLiteral("FileOpenFolder"), gvUserFolder), page);
    btnChooseFolder = new QPushButton(QStringLiteral("..."), page);
    folderRow->addWidget(folderLabel);
    folderRow->addWidget(edtDefaultFolder, 1);
    folderRow->addWidget(btnChooseFolder);
    layout->addLayout(folderRow);
    // With browser access the folder row is hidden. Nobody can then type in it, folderChanged_
    // stays false and a save leaves the stored folder alone.
    const bool browser = IsBrowserAccessActive();
    for (QWidget* widget : std::initializer_list<QWidget*>{folderLabel, edtDefaultFolder, btnChooseFolder})
        widget->setVisible(!browser);
    // No data set reports this change, so the flag stands in for it and the buttons are refreshed
    // by hand.
    const auto folderChosen = [this] {
        folderChanged_ = true;
        updateButtons();
    };
    connect(edtDefaultFolder, &QLineEdit::textEdited, this, folderChosen);
    connect(btnChooseFolder, &QPushButton::clicked, this, [this, folderChosen] {
        const QString folder = QFileDialog::getExistingDirectory(this, QString(), edtDefaultFolder->text());
        if (folder.isEmpty())
            return;
        // setText does not fire textEdited, so the change has to be reported by the call that
        // follows. A cancelled dialog gives an empty folder and has already returned.
        edtDefaultFolder->setText(folder);
        folderChosen();
    });
    auto* row = new QHBoxLayout;
    btnReportSave = button(QStringLiteral("Save"), page, row);
    btnReportUndo = button(QStringLiteral("Undo"), page, row);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    connect(btnReportSave, &QPushButton::clicked, this, &TSetupForm::btnCompanySaveClick);
    connect(btnReportUndo, &QPushButton::clicked, this, &TSetupForm::btnCompanyUndoClick);
    return page;
}

// The letter goes with the voucher type into each call that shows, adds or deletes groups, so the
// lists and the buttons work on the same side.
QString TSetupForm::groupLetter() const
{
    return rbDetail->isChecked() ? QStringLiteral("D") : QStringLiteral("H");
}

// Gives 0 when the set is closed or empty. No option in showGroups is tied to 0, so all of them
// are then disabled or hidden.
int TSetupForm::currentTranCode() const
{
    ClientDataSet& types = Masters().cdsTranCtrl;
    return !types.Active() || types.IsEmpty() ? 0 : types.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
}

// Depends on the current voucher type and on the chosen side, so it is called when either changes.
// For code 3 the cheque option is enabled, the detail entry is disabled, and DET_VCH and PRINT_VR
// are shown. For code 1 the detail entry is enabled, the cheque option disabled and those two rows
// hidden.
void TSetupForm::showGroups()
{
    const int tranCode = currentTranCode();
    Setup().ShowGroups(tranCode, groupLetter());
    btnSetStartup->setVisible(tranCode == 22);
    // Some options only mean something for some voucher types.
    const bool receiptOrPayment = tranCode == 3 || tranCode == 4;
    if (QWidget* detail = pnlTranCtrl->editor(QStringLiteral("JL_TYPE")))
        detail->setEnabled(tranCode == 1 || tranCode == 2 || tranCode == 10 || tranCode == 11);
    if (QWidget* cheque = pnlTranCtrl->editor(QStringLiteral("DET_CHQ")))
        cheque->setEnabled(tranCode == 3 || tranCode == 4 || tranCode == 8 || tranCode == 9 || tranCode == 12);
    setRowVisible(pnlTranCtrl, QStringLiteral("DET_VCH"), receiptOrPayment);
    setRowVisible(pnlTranCtrl, QStringLiteral("PRINT_VR"), receiptOrPayment);
}

// Works the buttons out afresh from the present states and changes no data, so it may be called
// after any change. It touches buttons of several pages, so all pages must exist by then.
void TSetupForm::updateButtons()
{
    TSetupSets& sets = Setup();
    const bool tranEditing = editing(Masters().cdsTranCtrl);
    btnTranSave->setEnabled(tranEditing);
    btnTranUndo->setEnabled(tranEditing);
    const bool defaultsEditing = editing(sets.cdsDefaAc);
    btnDefaultsSave->setEnabled(defaultsEditing);
    btnDefaultsCancel->setEnabled(defaultsEditing);
    // Tests the grid's mode and not the set's state, because Save must stay available between two
    // edited cells, when the set is back in Browse.
    const bool countersEditing = grdTranNo->editingAllowed();
    btnTranNoSave->setEnabled(countersEditing);
    btnTranNoUndo->setEnabled(countersEditing);
    btnTranNoEdit->setEnabled(!countersEditing);
    const bool companyEditing = editing(company());
    btnOtherSave->setEnabled(companyEditing);
    btnOtherUndo->setEnabled(companyEditing);
    // A changed folder alone enables these two buttons. The buttons of the Other page follow the
    // company row only, though they call the same slots.
    btnReportSave->setEnabled(companyEditing || folderChanged_);
    btnReportUndo->setEnabled(companyEditing || folderChanged_);
}

void TSetupForm::btnAddClick()
{
    Setup().AddGroups(currentTranCode(), groupLetter(), selectedCodes(*grdAvailable, QStringLiteral("L3_CODE"), false));
}

// Takes all rows the available list shows, marked or not.
void TSetupForm::btnAddAllClick()
{
    Setup().AddGroups(currentTranCode(), groupLetter(), selectedCodes(*grdAvailable, QStringLiteral("L3_CODE"), true));
}

void TSetupForm::btnDeleteClick()
{
    // The list of selected groups keeps the group's code in AC_CODE, while the available list has
    // it in L3_CODE.
    Setup().DeleteGroups(currentTranCode(), groupLetter(), selectedCodes(*grdSelected, QStringLiteral("AC_CODE"), false));
}

void TSetupForm::btnDeleteAllClick()
{
    Setup().DeleteGroups(currentTranCode(), groupLetter(), selectedCodes(*grdSelected, QStringLiteral("AC_CODE"), true));
}

void TSetupForm::btnSetStartupClick()
{
    // showGroups hides this button unless the current type has code 22, so there is a current row
    // to read when it is clicked. The voucher type is passed on by its FORMNO and not by its
    // TRAN_CODE.
    ClientDataSet& types = Masters().cdsTranCtrl;
    SetStartupVoucherType(types.FieldByName(QStringLiteral("FORMNO")).AsInteger(),
                          types.FieldByName(QStringLiteral("TRAN_NAME_AC")).AsString().trimmed());
}

void TSetupForm::btnTranNoEditClick()
{
    // The numbers move on as vouchers are saved, so they are read again before editing starts.
    // Editing older values could put a counter back. The refresh comes first, while the grid is
    // still locked and has no entries to lose.
    dmAccounts().cdsTranNo.Refresh();
    grdTranNo->setEditingAllowed(true);
    updateButtons();
}

void TSetupForm::btnTranNoSaveClick()
{
    ClientDataSet& counters = dmAccounts().cdsTranNo;
    // A cell still being edited is posted first, so that it is part of the save. If the save
    // throws, the lines after it are skipped and the grid stays open with its entries.
    if (editing(counters))
        counters.Post();
    dmAccounts().SaveMasterSet(counters, {});
    grdTranNo->setEditingAllowed(false);
    updateButtons();
}

void TSetupForm::btnTranNoUndoClick()
{
    // Several counters may have been posted since Edit, and all of them go back together with the
    // one being typed.
    cancelPending(dmAccounts().cdsTranNo);
    grdTranNo->setEditingAllowed(false);
    updateButtons();
}

void TSetupForm::btnExtendPeriodClick()
{
    TSetupSets& sets = Setup();
    // The button is enabled only on the last year, so the current row is the one to extend. Its
    // end month and year are the values the question starts from, and ExtendLastYear runs only if
    // the question is accepted.
    const QDate earliest = sets.EarliestYearEnd();
    int month = sets.cdsFinYear.FieldByName(QStringLiteral("END_MONTH")).AsInteger();
    int year = sets.cdsFinYear.FieldByName(QStringLiteral("END_YEAR")).AsInteger();
    if (AskExtendPeriod(month, year, earliest))
        sets.ExtendLastYear(month, year);
}

void TSetupForm::btnNewGroupClick()
{
    QString name;
    // A cancelled question leaves the menu entry in its group.
    if (ui::InputQuery(QStringLiteral("New Group"), QStringLiteral("Group Name:"), name))
        Setup().PutInNewGroup(name);
}

// Serves the save buttons of both company pages. The order matters: editors are flushed and
// credentials sealed into the row before SaveCompany, while the boxes and the folder flag are
// reset only after it. If it throws, what was typed is still on screen for another try.
void TSetupForm::btnCompanySaveClick()
{
    // Flushes the whole form and not one panel, because two panels edit the same row.
    ui::flushEditors(this);
    ClientDataSet& row = company();
    if (edtCloudKey->isModified() || edtCloudSecret->isModified()) {
        // The row may be back in Browse although a box still holds typed text, and a field can be
        // set only during an edit.
        if (!editing(row))
            row.Edit();
        // Each box is tested by itself, so typing a new key alone keeps the stored secret. The
        // text is sealed before it enters the row, so the data set does not hold it as typed.
        if (edtCloudKey->isModified())
            row.FieldByName(QStringLiteral("CLOUD_KEY")).SetValue(SealMailPassword(edtCloudKey->text()));
        if (edtCloudSecret->isModified())
            row.FieldByName(QStringLiteral("CLOUD_SECRET")).SetValue(SealMailPassword(edtCloudSecret->text()));
    }
    Setup().SaveCompany();
    for (QLineEdit* box : {edtCloudKey, edtCloudSecret}) {
        box->clear();
        // The modified flag decides at the next save whether a box replaces the stored value, so
        // it is put back explicitly once the box is empty.
        box->setModified(false);
    }
    // The stored setting and gvUserFolder are changed together, so that the running program and
    // its next start use the same folder. As this follows SaveCompany, a failed save leaves both
    // unchanged and the flag set.
    if (folderChanged_) {
        RegWriteString(QStringLiteral("FileOpenFolder"), edtDefaultFolder->text());
        gvUserFolder = edtDefaultFolder->text();
        folderChanged_ = false;
    }
    updateButtons();
}

// Cancels the company edit for both pages and empties the credential boxes, whose text never
// reached the row. The folder is read again from its stored setting. None of these changes fires
// textEdited, so neither a new edit nor the folder flag is set off by them.
void TSetupForm::btnCompanyUndoClick()
{
    if (editing(company()))
        company().Cancel();
    for (QLineEdit* box : {edtCloudKey, edtCloudSecret}) {
        box->clear();
        box->setModified(false);
    }
    edtDefaultFolder->setText(RegReadString(QStringLiteral("FileOpenFolder"), gvUserFolder));
    folderChanged_ = false;
    updateButtons();
}
