/*
 * Shows the chart of accounts as a tree and edits the focused node in a page for its level. The
 * constructor opens one keyed set per level and builds the pages, binds the handlers and loads the
 * tree, in that order. Moving in the tree leads to followTree, which puts the sets on the node's
 * codes, switches the page and adapts it to the sub-group's type. State changes of the four level
 * sets lead to setButtons, which decides what can be clicked and typed. While one of those sets is
 * being edited, the tree is disabled.
 */
#include "accounts/core/ChartOfAccounts.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

using chart::Level;
using platform::db::ClientDataSet;
using platform::db::DataSetState;
using ui::EditorKind;

namespace {

// Editors whose read-only state the screen decides itself, outside the tag rule.
constexpr int OwnReadOnly = 1;

ui::FieldEditor text(const char* field, const char* caption, int tag = 0)
{
    return {.field = field, .caption = caption, .tag = tag};
}

ui::FieldEditor radio(const char* field, const char* caption, std::vector<ui::ChoiceItem> choices, int tag = 0)
{
    return {.field = field, .caption = caption, .kind = EditorKind::Radio, .tag = tag, .choices = std::move(choices),
            .columns = 2};
}

// Turns caption and value pairs into radio choices. Captions are read as UTF-8, stored values as
// Latin-1.
std::vector<ui::ChoiceItem> choices(std::initializer_list<std::pair<const char*, const char*>> items)
{
    std::vector<ui::ChoiceItem> result;
    for (const auto& [caption, value] : items)
        result.push_back({.caption = QString::fromUtf8(caption), .value = QString::fromLatin1(value)});
    return result;
}

// Opens a set whose statement takes exactly one key parameter, at first with an empty key.
// reposition later changes that same parameter, so the name passed here must match the one used in
// followTree.
void prepare(ClientDataSet& set, const QString& sql, const char* param)
{
    set.SetConnection(AccountsConnection());
    set.SetCommandText(sql);
    set.SetParam(QLatin1String(param), QString());
    set.Open();
}

// Opens the set on another key; a set already on that key stays as it is.
void reposition(ClientDataSet& set, const char* param, const QString& code)
{
    // A closed set is opened even when its key is unchanged. For an open one the early return
    // saves a query when the tree moves between nodes with the same parents; it also means that
    // this function does not reread changed rows.
    if (set.Active() && set.Param(QLatin1String(param)).toString() == code)
        return;
    set.Close();
    set.SetParam(QLatin1String(param), code);
    set.Open();
}

QWidget* page(QWidget* parent, QWidget* content)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(content);
    layout->addStretch(1);
    return widget;
}

// Hides the whole form row, so the label goes with the editor. A panel with another kind of layout
// is left alone.
void setRowShown(ui::FieldPanel* panel, const QString& field, bool shown)
{
    if (auto* form = qobject_cast<QFormLayout*>(panel->layout()))
        form->setRowVisible(panel->editor(field), shown);
}

void setCaption(ui::FieldPanel* panel, const QString& field, const QString& caption)
{
    if (auto* form = qobject_cast<QFormLayout*>(panel->layout()))
        if (auto* label = qobject_cast<QLabel*>(form->labelForField(panel->editor(field))))
            label->setText(caption);
}

// Accepts plain widgets too: one that is not data-aware, such as a label, is passed over. Callers
// can therefore hand in all children of a panel.
void setOwnReadOnly(QWidget* editor, bool readOnly)
{
    if (auto* aware = dynamic_cast<ui::DataAware*>(editor))
        aware->setEditorReadOnly(readOnly);
}

} // namespace

TChartOfAccountsForm::TChartOfAccountsForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Chart of Accounts"));
    setAttribute(Qt::WA_DeleteOnClose);
    TdmAccounts& dm = dmAccounts();
    // The sets are opened here, before buildPages gives them to panels and grids and before
    // bindHandlers listens to their state.
    prepare(fdqAcLevel1, QStringLiteral("SELECT * FROM ACLEVE1 WHERE L1_CODE = :L1_CODE"), "L1_CODE");
    prepare(fdqAcLevel2, QStringLiteral("SELECT * FROM ACLEVEL2 WHERE L2_CODE = :L2_CODE"), "L2_CODE");
    prepare(fdqAcLevel3, QStringLiteral("SELECT * FROM ACLEVEL3 WHERE L3_CODE = :L3_CODE"), "L3_CODE");
    prepare(fdqAcMaster, QStringLiteral("SELECT * FROM ACMASTER WHERE AC_CODE = :AC_CODE"), "AC_CODE");
    fdqPartymas.SetReadOnly(true);
    prepare(fdqPartymas, QStringLiteral("SELECT * FROM PARTYMAS WHERE AC_CODE = :AC_CODE"), "AC_CODE");
    fdqAsset.SetReadOnly(true);
    prepare(fdqAsset,
            QStringLiteral("SELECT ASSET_CODE, DESCRIPTION FROM ASSET WHERE AC_CODE = :AC_CODE ORDER BY ASSET_CODE"),
            "AC_CODE");
    // The account's budget in the active year: its periods, in the calendar years it spans.
    fdqBudget.AddCalcField(QStringLiteral("PERIOD_NAME"), platform::db::FieldType::String, 20);
    // Month 4 of 2024 shows as "April 2024", in English on any system because of the C locale.
    // Without a month and year above zero no date can be formed, and the name is left unset.
    fdqBudget.OnCalcFields = [](ClientDataSet& set) {
        const int month = set.FieldByName(QStringLiteral("CMONTH")).AsInteger();
        const int year = set.FieldByName(QStringLiteral("CYEAR")).AsInteger();
        if (month > 0 && year > 0)
            set.FieldByName(QStringLiteral("PERIOD_NAME"))
                .SetValue(QLocale::c().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy")));
    };
    fdqBudget.SetConnection(AccountsConnection());
    fdqBudget.SetCommandText(QStringLiteral(
        "SELECT * FROM BUDGET WHERE AC_CODE = :AC_CODE "
        "AND PERIOD <= (SELECT MAX(PERIOD) FROM PERIODS WHERE FIN_YR_CODE = :FIN_YR_CODE) "
        "AND CYEAR BETWEEN :FROM_YEAR AND :TO_YEAR ORDER BY CYEAR, PERIOD"));
    // Only AC_CODE changes later, through reposition; the other three are fixed for the life of
    // the form. A year from April 2024 to March 2025 gives FROM_YEAR 2024 and TO_YEAR 2025, since
    // the statement compares calendar years.
    fdqBudget.SetParam(QStringLiteral("AC_CODE"), QString());
    fdqBudget.SetParam(QStringLiteral("FIN_YR_CODE"), dm.AC_ActiveFinYrCode());
    fdqBudget.SetParam(QStringLiteral("FROM_YEAR"), dm.AC_TrStDate().year());
    fdqBudget.SetParam(QStringLiteral("TO_YEAR"), dm.AC_TrEnDate().year());
    fdqBudget.Open();
    fdqTaxL.SetReadOnly(true);
    fdqTaxL.SetConnection(AccountsConnection());
    fdqTaxL.SetCommandText(QStringLiteral("SELECT TAX_CODE, TAX_NAME FROM TAX ORDER BY TAX_CODE"));
    fdqTaxL.Open();
    TdmAccounts::OpenWhenClosed(dm.cdsCurrencyL);

    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    btnSave = new QPushButton(QStringLiteral("&Save"), this);
    btnDelete = new QPushButton(QStringLiteral("&Delete"), this);
    btnNewCurrent = new QPushButton(QStringLiteral("New Current Level"), this);
    btnNewNext = new QPushButton(QStringLiteral("New Next Level"), this);
    btnEdit = new QPushButton(QStringLiteral("&Edit"), this);
    btnUndo = new QPushButton(QStringLiteral("Undo"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    btnExpand = new QPushButton(QStringLiteral("+"), this);
    btnExpand->setToolTip(QStringLiteral("Expand all"));
    btnCollapse = new QPushButton(QStringLiteral("-"), this);
    btnCollapse->setToolTip(QStringLiteral("Collapse all"));
    for (QPushButton* button : {btnSave, btnDelete, btnNewCurrent, btnNewNext, btnEdit, btnUndo, btnClose})
        buttons->addWidget(button);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    auto* splitter = new QSplitter(this);
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    auto* treeBar = new QHBoxLayout;
    edtFind = new QLineEdit(left);
    edtFind->setPlaceholderText(QStringLiteral("Find"));
    treeBar->addWidget(edtFind, 1);
    treeBar->addWidget(btnExpand);
    treeBar->addWidget(btnCollapse);
    leftLayout->addLayout(treeBar);
    tvChart = new QTreeView(left);
    tvChart->setUniformRowHeights(true);
    tvChart->setContextMenuPolicy(Qt::CustomContextMenu);
    leftLayout->addWidget(tvChart, 1);
    pcLevels = new QStackedWidget(splitter);
    splitter->addWidget(left);
    splitter->addWidget(pcLevels);
    layout->addWidget(splitter, 1);
    pmTree = new QMenu(this);

    // The order is needed: bindHandlers uses editors and buttons made before it, and loadTree ends
    // in followTree, which lays out the pages. The empty code makes loadTree start on the first
    // node.
    buildPages();
    bindHandlers();
    loadTree(Level::Type, QString());
    setButtons();
}

TChartOfAccountsForm::~TChartOfAccountsForm() = default;

void TChartOfAccountsForm::buildPages()
{
    // The doubled ampersand is Qt's way to show a single one in a button's text instead of marking
    // a shortcut key.
    pnlType = new ui::FieldPanel(&fdqAcLevel1,
                                 {text("L1_CODE", "Code", OwnReadOnly), text("L1_NAME", "Name"),
                                  radio("PL_BS", "Group", choices({{"Profit && Loss", "P"}, {"Balance Sheet", "B"}})),
                                  radio("DR_CR", "DR/CR", choices({{"Debit", "D"}, {"Credit", "C"}}))},
                                 pcLevels);
    tsAcType = page(pcLevels, pnlType);
    pnlGroup = new ui::FieldPanel(&fdqAcLevel2, {text("L2_CODE", "Code", OwnReadOnly), text("L2_NAME", "Name")}, pcLevels);
    tsAcGroup = page(pcLevels, pnlGroup);

    pnlSubGroup = new ui::FieldPanel(
        &fdqAcLevel3,
        {text("L3_CODE", "Code", OwnReadOnly), text("L3_NAME", "Name"),
         radio("ALPHA_CODES", "Code Generation Mode ",
               choices({{"Alphabetic Code (Auto)", "Y"}, {"Manual Code", "M"}, {"Numeric Code", "N"}}), OwnReadOnly)},
        pcLevels);
    auto* subGroup = new QWidget(pcLevels);
    auto* subGroupLayout = new QVBoxLayout(subGroup);
    subGroupLayout->addWidget(pnlSubGroup);
    // One list of choices per kind of account type, each in a panel of its own on the same field,
    // SUBGROUP_TYPE. layoutSubGroupPage shows one panel by its position in pnlGroupTypes, so the
    // order here must match the numbers there, and setNames needs a name for each list.
    const std::vector<std::vector<ui::ChoiceItem>> groupTypes = {
        choices({{"Cash", "C"}, {"Bank", "B"}, {"Receivable", "R"}, {"Asset", "A"}, {"Employee", "E"}, {"Other", "O"},
                 {"N/A", "N"}, {"Tax", "T"}}),
        choices({{"Payable", "P"}, {"Other", "O"}, {"Employee", "E"}, {"N/A", "N"}, {"Tax", "T"}}),
        choices({{"Other", "O"}, {"N/A", "N"}}),
        choices({{"Other", "O"}, {"N/A", "N"}}),
        choices({{"Other", "O"}, {"N/A", "N"}})};
    const char* const setNames[] = {"Assets", "Liabilities", "Income", "Expenditure", "Others"};
    for (size_t i = 0; i < groupTypes.size(); ++i) {
        ui::FieldEditor editor = radio("SUBGROUP_TYPE", "Group Type", groupTypes[i], OwnReadOnly);
        editor.objectName = QStringLiteral("rgGroupType") + QLatin1String(setNames[i]);
        auto* panel = new ui::FieldPanel(&fdqAcLevel3, {editor}, subGroup);
        panel->setObjectName(editor.objectName + QStringLiteral("Panel"));
        subGroupLayout->addWidget(panel);
        pnlGroupTypes.push_back(panel);
    }
    subGroupLayout->addStretch(1);
    tsAcSubGroup = subGroup;
    buildAccountPage();
    // followTree picks a page by the number of the node's level, so the pages have to be added in
    // the order of the Level values.
    for (QWidget* levelPage : {tsAcType, tsAcGroup, tsAcSubGroup, tsAccount})
        pcLevels->addWidget(levelPage);
}

void TChartOfAccountsForm::buildAccountPage()
{
    TdmAccounts& dm = dmAccounts();
    tsAccount = new QWidget(pcLevels);
    auto* layout = new QVBoxLayout(tsAccount);
    pnlAccount = new ui::FieldPanel(
        &fdqAcMaster,
        {text("AC_CODE", "Code", OwnReadOnly), text("AC_NAME", "Name"), text("PREFIX", "Prefix"),
         {.field = "ACTIVEACC", .caption = "Active", .kind = EditorKind::Check, .checkedValue = 1, .uncheckedValue = 0},
         {.field = "TAX_CODE", .caption = "Tax Code", .kind = EditorKind::Lookup, .lookup = &fdqTaxL,
          .lookupKeyField = "TAX_CODE", .lookupListFields = "TAX_CODE;TAX_NAME"},
         {.field = "CURRENCY_CODE", .caption = "Currency", .kind = EditorKind::Lookup, .lookup = &dm.cdsCurrencyL,
          .lookupKeyField = "CURRENCY_CODE", .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"}},
        tsAccount);
    layout->addWidget(pnlAccount);
    chkUpperCase = new QCheckBox(QStringLiteral("UPPER Case"), tsAccount);
    chkUpperCase->setChecked(true);
    // The tag keeps the box out of the general rule; setButtons enables and disables it directly.
    ui::setTag(chkUpperCase, OwnReadOnly);
    layout->addWidget(chkUpperCase);
    // The box was checked before bindHandlers connects its toggle, so no signal sets the first
    // state and the editor is put into upper case here.
    pnlAccount->editorAs<ui::DbTextEdit>(QStringLiteral("AC_NAME"))->setCharCase(ui::CharCase::Upper);

    pcAccount = new QTabWidget(tsAccount);
    std::vector<ui::FieldEditor> party;
    for (const auto& [field, caption] :
         std::initializer_list<std::pair<const char*, const char*>>{
             {"CONTACT_PERSON", "Contact"}, {"ADDRESS1", "Address"}, {"ADDRESS2", ""}, {"ADDRESS3", ""},
             {"TELEPHONE1", "Telephone"}, {"TELEPHONE2", ""}, {"FACSIMILE", "Fax"}, {"POSTAL_CODE", "Postal Code"},
             {"EMAIL", "E-mail"}, {"CITY", "City"}, {"STATE", "State"}, {"COUNTRY", "Country"},
             {"CR_PERIOD", "Credit Period"}, {"CLIMIT", "Credit Limit"}, {"AC_NO", "A/c No"},
             {"DEFA_CURRENCY", "Currency"}})
        party.push_back(text(field, caption, OwnReadOnly));
    party.push_back(radio("LOCAL_OVERSEAS", "", choices({{"Local", "L"}, {"Overseas", "O"}}), OwnReadOnly));
    auto* partyPanel = new ui::FieldPanel(&fdqPartymas, party, pcAccount);
    tsParty = page(pcAccount, partyPanel);
    // The party data is for display only. Its editors are tagged out of the general rule and
    // locked once here; setButtons does not touch them again.
    for (QWidget* editor : partyPanel->findChildren<QWidget*>())
        setOwnReadOnly(editor, true);

    grdAssets = new ui::DataGrid(pcAccount);
    grdAssets->setDataSet(&fdqAsset);
    grdAssets->setColumns({{.field = "ASSET_CODE", .caption = "Code", .readOnly = true},
                           {.field = "DESCRIPTION", .caption = "Description", .readOnly = true}});
    // The grid serves as the tab page itself, without a surrounding widget.
    tsAssets = grdAssets;

    tsBudget = new QWidget(pcAccount);
    auto* budgetLayout = new QVBoxLayout(tsBudget);
    auto* yearly = new QHBoxLayout;
    yearly->addWidget(new QLabel(QStringLiteral("Yearly Budget Amount"), tsBudget));
    edtYearlyBudget = new QLineEdit(tsBudget);
    edtYearlyBudget->setObjectName(QStringLiteral("edtYearlyBudget"));
    yearly->addWidget(edtYearlyBudget);
    btnApply = new QPushButton(QStringLiteral("Apply"), tsBudget);
    yearly->addWidget(btnApply);
    budgetLayout->addLayout(yearly);
    grdBudget = new ui::DataGrid(tsBudget);
    grdBudget->setDataSet(&fdqBudget);
    // The period name is calculated and locked, while the amount has no such mark. The footer adds
    // up the amounts, which can differ slightly from the yearly figure because SpreadBudget does
    // not spread the rounding remainder.
    grdBudget->setColumns({{.field = "PERIOD_NAME", .caption = "Period", .readOnly = true},
                           {.field = "AMOUNT", .caption = "Amount", .displayFormat = dm.BaseAmountFormat(),
                            .summary = ui::SummaryKind::Sum, .summaryFormat = dm.BaseAmountFormat()}});
    budgetLayout->addWidget(grdBudget, 1);
    pcAccount->addTab(tsParty, QStringLiteral("Party"));
    pcAccount->addTab(tsAssets, QStringLiteral("Assets"));
    pcAccount->addTab(tsBudget, QStringLiteral("Budget"));
    layout->addWidget(pcAccount, 1);
}

void TChartOfAccountsForm::bindHandlers()
{
    // Connects a button to a member function and runs it inside ui::Guarded, so each handler gets
    // the same wrapping without repeating it.
    const auto guarded = [this](QPushButton* button, void (TChartOfAccountsForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnNewCurrent, &TChartOfAccountsForm::btnNewCurrentClick);
    guarded(btnNewNext, &TChartOfAccountsForm::btnNewNextClick);
    guarded(btnEdit, &TChartOfAccountsForm::btnEditClick);
    guarded(btnSave, &TChartOfAccountsForm::btnSaveClick);
    guarded(btnDelete, &TChartOfAccountsForm::btnDeleteClick);
    guarded(btnUndo, &TChartOfAccountsForm::btnUndoClick);
    guarded(btnApply, &TChartOfAccountsForm::btnApplyClick);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    connect(btnExpand, &QPushButton::clicked, tvChart, &QTreeView::expandAll);
    connect(btnCollapse, &QPushButton::clicked, tvChart, &QTreeView::collapseAll);
    // The menu entries click the real buttons instead of calling the handlers. A disabled button
    // ignores click(), so the menu obeys the rules of setButtons without enabling or disabling its
    // own entries.
    pmTree->addAction(btnNewCurrent->text(), btnNewCurrent, &QPushButton::click);
    pmTree->addAction(btnNewNext->text(), btnNewNext, &QPushButton::click);
    // For a scroll area such as the tree, Qt reports this position in viewport coordinates, hence
    // the mapping from the viewport.
    connect(tvChart, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { pmTree->popup(tvChart->viewport()->mapToGlobal(at)); });
    // Entering or leaving an edit in any of the four level sets refreshes the controls, so
    // handlers need not do it themselves.
    for (ClientDataSet* set : {&fdqAcLevel1, &fdqAcLevel2, &fdqAcLevel3, &fdqAcMaster})
        connect(set, &ClientDataSet::stateChanged, this, [this] { setButtons(); });
    connect(chkUpperCase, &QCheckBox::toggled, this, [this](bool upper) {
        pnlAccount->editorAs<ui::DbTextEdit>(QStringLiteral("AC_NAME"))
            ->setCharCase(upper ? ui::CharCase::Upper : ui::CharCase::Normal);
    });
    pnlAccount->editor(QStringLiteral("AC_CODE"))->installEventFilter(this);
    // A search in the tree starts by showing every node, then goes to the first that matches.
    connect(edtFind, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // Expanding happens once per loaded tree, not at each keystroke, so branches the user
        // collapses during a search stay collapsed. loadTree resets the flag.
        if (!expandedForFind_) {
            tvChart->expandAll();
            expandedForFind_ = true;
        }
        if (typed.trimmed().isEmpty())
            return;
        // The whole tree is searched in column 0 first; column 1 is tried only when nothing
        // matched there. The limit of one hit stops at the first match, and text anywhere in the
        // cell counts.
        for (int column : {0, 1}) {
            const QModelIndexList found = tree_->match(tree_->index(0, column), Qt::DisplayRole, typed.trimmed(), 1,
                                                       Qt::MatchContains | Qt::MatchRecursive);
            if (!found.isEmpty()) {
                // The match may lie in column 1, so the first cell of its row is made current,
                // like the nodes chosen elsewhere. This also triggers followTree.
                tvChart->setCurrentIndex(found.first().siblingAtColumn(0));
                return;
            }
        }
    });
}

// Rebuilds the tree from the database and puts the focus on the given node, or on the first one
// when the code is empty or no longer found. following_ stays set meanwhile, so the changes of the
// current index made here do not each start followTree; it is called once at the end instead.
void TChartOfAccountsForm::loadTree(Level level, const QString& code)
{
    auto model = chart::LoadChartTree(AccountsConnection());
    QItemSelectionModel* oldSelection = tvChart->selectionModel();
    following_ = true;
    // The view takes the new model before tree_ releases the old one, so it does not point at a
    // destroyed model. Qt creates a new selection model for each model and leaves the old one to
    // the caller, which is why it is deleted here. On the first call it is null, and deleting null
    // does nothing.
    tvChart->setModel(model.get());
    tree_ = std::move(model);
    delete oldSelection;
    tvChart->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // The selection model is new after each load, so this connection has to be made again each
    // time.
    connect(tvChart->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!following_)
            ui::Guarded([this] { followTree(); });
    });
    expandedForFind_ = false;
    if (code.isEmpty() || !focusNode(level, code))
        tvChart->setCurrentIndex(tree_->index(0, 0));
    following_ = false;
    followTree();
}

// Returns false without moving the focus when the tree has no such node; the caller then chooses
// another.
bool TChartOfAccountsForm::focusNode(Level level, const QString& code)
{
    const QModelIndex index = chart::FindNode(*tree_, level, code);
    if (!index.isValid())
        return false;
    tvChart->setCurrentIndex(index);
    tvChart->scrollTo(index);
    return true;
}

chart::Node TChartOfAccountsForm::focusedNode() const
{
    return chart::NodeAt(tvChart->currentIndex());
}

// Brings the data and the pages in line with the focused node. The sets must be moved first: the
// layout steps read the account type from fdqAcLevel1 and the sub-group type from fdqAcLevel3, and
// setButtons reads the code mode. Calling it again on the same node repeats only the layout, as
// reposition skips unchanged keys.
void TChartOfAccountsForm::followTree()
{
    const chart::Node node = focusedNode();
    reposition(fdqAcLevel1, "L1_CODE", node.l1Code);
    reposition(fdqAcLevel2, "L2_CODE", node.l2Code);
    reposition(fdqAcLevel3, "L3_CODE", node.l3Code);
    // Above account level the key is empty, so the master, party and budget sets do not keep
    // showing the account visited before.
    const QString account = node.level == Level::Account ? node.code : QString();
    reposition(fdqAcMaster, "AC_CODE", account);
    reposition(fdqPartymas, "AC_CODE", account);
    reposition(fdqAsset, "AC_CODE", node.code);
    reposition(fdqBudget, "AC_CODE", account);
    pcLevels->setCurrentIndex(int(node.level));
    layoutSubGroupPage();
    layoutAccountPage();
    setButtons();
}

// Chooses which of the five group-type panels is visible from the account type's statement and
// side. "B" with "D" shows Assets, "B" with "C" Liabilities, "P" with "C" Income and "P" with "D"
// Expenditure. A balance-sheet type with code "3" is kept out of the first two and falls to
// Others, as does any other combination.
void TChartOfAccountsForm::layoutSubGroupPage()
{
    const QString pl = fdqAcLevel1.FieldByName(QStringLiteral("PL_BS")).AsString().trimmed();
    const QString side = fdqAcLevel1.FieldByName(QStringLiteral("DR_CR")).AsString().trimmed();
    const bool equity = fdqAcLevel1.FieldByName(QStringLiteral("L1_CODE")).AsString().trimmed() == QLatin1String("3");
    size_t shown = 4;  // others
    if (pl == QLatin1String("B") && side == QLatin1String("D") && !equity)
        shown = 0;
    else if (pl == QLatin1String("B") && side == QLatin1String("C") && !equity)
        shown = 1;
    else if (pl == QLatin1String("P") && side == QLatin1String("C"))
        shown = 2;
    else if (pl == QLatin1String("P") && side == QLatin1String("D"))
        shown = 3;
    for (size_t i = 0; i < pnlGroupTypes.size(); ++i)
        pnlGroupTypes[i]->setVisible(i == shown);
}

// Fits the account page to its sub-group. Party, asset and budget exclude one another, so at most
// one tab is visible. Type "R" shows the Party tab and the caption "Prefix"; type "B" under a
// balance-sheet type shows the currency and the same field as "Code", with no tabs at all; type
// "O" under a profit-and-loss type shows the Budget tab.
void TChartOfAccountsForm::layoutAccountPage()
{
    const QString type = subGroupType();
    const bool profitAndLoss = fdqAcLevel1.FieldByName(QStringLiteral("PL_BS")).AsString().trimmed() == QLatin1String("P");
    const bool party = type == QLatin1String("R") || type == QLatin1String("P");
    const bool asset = type == QLatin1String("A");
    const bool budget = !party && !asset && profitAndLoss;
    const bool codeField = type == QLatin1String("T") || type == QLatin1String("B") || type == QLatin1String("C");
    setRowShown(pnlAccount, QStringLiteral("TAX_CODE"), type == QLatin1String("T"));
    setRowShown(pnlAccount, QStringLiteral("CURRENCY_CODE"), type == QLatin1String("B"));
    setRowShown(pnlAccount, QStringLiteral("PREFIX"), party || asset || budget || codeField);
    setCaption(pnlAccount, QStringLiteral("PREFIX"), party ? QStringLiteral("Prefix") : QStringLiteral("Code"));
    pcAccount->setTabVisible(pcAccount->indexOf(tsParty), party);
    pcAccount->setTabVisible(pcAccount->indexOf(tsAssets), asset);
    pcAccount->setTabVisible(pcAccount->indexOf(tsBudget), budget);
    // With no tab left to show, the whole tab widget is hidden instead of leaving an empty frame.
    pcAccount->setVisible(party || asset || budget);
}

// True while any level's set is being edited or holds a new row. The budget set is not asked, so
// its state alone does not switch the screen into editing.
bool TChartOfAccountsForm::editing() const
{
    for (const ClientDataSet* set : {&fdqAcLevel1, &fdqAcLevel2, &fdqAcLevel3, &fdqAcMaster})
        if (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert)
            return true;
    return false;
}

// Sets every control from two facts, whether something is being edited and which node has the
// focus. On a type only New Next Level is offered; on an account, New Current Level, Edit and
// Delete are. During an edit these give way to Save, Undo and the budget controls.
void TChartOfAccountsForm::setButtons()
{
    const bool edit = editing();
    const chart::Node node = focusedNode();
    const bool any = tvChart->currentIndex().isValid();
    btnNewCurrent->setEnabled(!edit && any && node.level != Level::Type);
    btnDelete->setEnabled(!edit && any && node.level != Level::Type);
    btnNewNext->setEnabled(!edit && any && node.level != Level::Account);
    btnEdit->setEnabled(!edit && any && node.level != Level::Type);
    for (QWidget* control : std::initializer_list<QWidget*>{btnSave, btnUndo, btnApply, edtYearlyBudget})
        control->setEnabled(edit);
    // The focus must not move during an edit: followTree would close the set being edited to open
    // it on another key. The search field moves the focus too, so it is disabled as well.
    tvChart->setEnabled(!edit);
    edtFind->setEnabled(!edit);
    // The general rule comes first and leaves the tagged editors to the lines below, which settle
    // each of them by its own condition.
    ui::applyTagRule(this, !edit);
    // The code mode and group type of a sub-group change only while no account follows them.
    const bool locked = !edit || subGroupHasAccounts();
    // Outside an edit the value is locked at once, and the question about accounts is not asked.
    setOwnReadOnly(pnlSubGroup->editor(QStringLiteral("ALPHA_CODES")), locked);
    for (ui::FieldPanel* panel : pnlGroupTypes)
        setOwnReadOnly(panel->editor(QStringLiteral("SUBGROUP_TYPE")), locked);
    // An account's code is typed only while it is new and its sub-group does not number it.
    const bool typedCode = accountIsNew() && codeMode() != QLatin1String("N");
    // Modes "Y" and "M" both leave the code of a new account open; with "N" it is locked even
    // then.
    setOwnReadOnly(pnlAccount->editor(QStringLiteral("AC_CODE")), !typedCode);
    // Each panel holds only one of the three codes, so the lookup is null for the other two. These
    // codes stay locked during an edit as well.
    for (ui::FieldPanel* panel : {pnlType, pnlGroup, pnlSubGroup})
        for (const char* code : {"L1_CODE", "L2_CODE", "L3_CODE"})
            if (QWidget* editor = panel->editor(QLatin1String(code)))
                setOwnReadOnly(editor, true);
    chkUpperCase->setEnabled(edit);
}

// The account case leaves the switch for the final return, so every path yields a set and callers
// never have to test for null.
ClientDataSet& TChartOfAccountsForm::setOf(Level level)
{
    switch (level) {
    case Level::Type: return fdqAcLevel1;
    case Level::Group: return fdqAcLevel2;
    case Level::SubGroup: return fdqAcLevel3;
    case Level::Account: break;
    }
    return fdqAcMaster;
}

// Looks from the account upwards, so the deepest level wins should two sets be in an edit state;
// null when none is.
ClientDataSet* TChartOfAccountsForm::editedSet()
{
    for (Level level : {Level::Account, Level::SubGroup, Level::Group, Level::Type}) {
        ClientDataSet& set = setOf(level);
        if (set.State() == DataSetState::Edit || set.State() == DataSetState::Insert)
            return &set;
    }
    return nullptr;
}

// Finds the level by comparing addresses with the edited set. When nothing is being edited the
// pointer is null and matches no level, and the focused node's level is the answer.
chart::Level TChartOfAccountsForm::editedLevel()
{
    ClientDataSet* set = editedSet();
    for (Level level : {Level::Type, Level::Group, Level::SubGroup, Level::Account})
        if (&setOf(level) == set)
            return level;
    return focusedNode().level;
}

// Empty when no sub-group row is loaded, as on a type or group node, so the comparisons in
// layoutAccountPage simply fail.
QString TChartOfAccountsForm::subGroupType() const
{
    return fdqAcLevel3.IsEmpty() ? QString() : fdqAcLevel3.FieldByName(QStringLiteral("SUBGROUP_TYPE")).AsString().trimmed();
}

// Like the type, empty without a sub-group row. setButtons treats every value other than "N" as a
// code to be typed, so it pairs this with accountIsNew.
QString TChartOfAccountsForm::codeMode() const
{
    return fdqAcLevel3.IsEmpty() ? QString() : fdqAcLevel3.FieldByName(QStringLiteral("ALPHA_CODES")).AsString().trimmed();
}

bool TChartOfAccountsForm::accountIsNew() const
{
    // A new account whose save was refused is edited again, still unwritten.
    return fdqAcMaster.State() == DataSetState::Insert ||
           (fdqAcMaster.State() == DataSetState::Edit && fdqAcMaster.RecordStatus() == platform::db::UpdateStatus::Inserted);
}
