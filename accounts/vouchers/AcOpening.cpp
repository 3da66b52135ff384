/*
 * Runs the opening balance screen: one page with a group tree and an account list, another with
 * the bills of one account, both fed by the data sets in sets_. The first activation or show calls
 * FormShow, which opens those sets and fills the tree. Clicks then go through ui::Guarded to
 * handlers that change pages and ask the sets to load, save or undo. The editing state is not
 * stored separately: the enabled Save button is the record of it. setEditing also picks the
 * visible buttons from the current page, so it has to run after a page change.
 */
#include "accounts/vouchers/AcOpening.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AcOpeningSets.h"
#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/InstallationSettings.h"
#include "platform/db/DataSetErrors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

platform::db::Field& field(const ClientDataSet& set, const char* name)
{
    return set.FieldByName(QLatin1String(name));
}

ui::GridColumn column(const char* name, bool readOnly = false)
{
    ui::GridColumn c{.field = QLatin1String(name)};
    c.readOnly = readOnly;
    return c;
}

// The rate and foreign amount columns pass sum as false, because a total over rates or over
// several currencies would mean nothing.
ui::GridColumn amount(const char* name, bool sum = true, bool readOnly = false)
{
    ui::GridColumn c = column(name, readOnly);
    c.editor = ui::ColumnEditor::Number;
    if (sum)
        c.summary = ui::SummaryKind::Sum;
    return c;
}

} // namespace

// The sets are created before the body runs because the grids and lookup columns take the
// addresses of their members.
TAcOpeningForm::TAcOpeningForm(QWidget* parent)
    : QWidget(parent), sets_(std::make_unique<TAcOpeningSets>(dmAccounts()))
{
    setObjectName(QStringLiteral("AcOpeningForm"));
    setWindowTitle(QStringLiteral("Account Opening Balance"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        bar->addWidget(b);
        return b;
    };
    cxBtnEdit = button("Edit");
    cxBtnSaveAll = button("Save");
    cxBtnUndoAll = button("Undo");
    cxBtnAdd = button("Add");
    cxBtnDelete = button("Delete");
    cxBtnBack = button("Back");
    btnCollapse = button("Collapse");
    btnExpand = button("Expand");
    btnFixOpening = button("Fix Opening");
    btnPrint = button("Print");
    bar->addStretch();
    cxBtnClose = button("Close");
    layout->addLayout(bar);

    TAcOpeningSets& sets = *sets_;
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->tabBar()->hide();  // the pages change only through the buttons
    tsList = new QWidget;
    auto* listLayout = new QHBoxLayout(tsList);
    cxDBTreeAcGroup = new QTreeWidget(tsList);
    cxDBTreeAcGroup->setHeaderHidden(true);
    cxDBTreeAcGroup->setMaximumWidth(280);
    listLayout->addWidget(cxDBTreeAcGroup);
    cxGrid1 = new ui::DataGrid(tsList);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    cxGrid1->setDataSet(&sets.cdsAcList);
    ui::GridColumn l3 = column("L3_CODE", true);
    l3.visible = false;
    ui::GridColumn l3Name = column("L3_NAME", true);
    l3Name.visible = false;
    cxGrid1->setColumns({l3, l3Name, column("AC_CODE", true), column("AC_NAME", true), column("type", true),
                         amount("DEBIT"), amount("CREDIT")});
    listLayout->addWidget(cxGrid1, 1);
    cxPageControl1->addTab(tsList, QStringLiteral("List"));

    tsOpening = new QWidget;
    auto* billLayout = new QVBoxLayout(tsOpening);
    cxGridBills = new ui::DataGrid(tsOpening);
    cxGridBills->setObjectName(QStringLiteral("cxGridBills"));
    cxGridBills->setDataSet(&sets.cdsTranHead);
    ui::GridColumn ref = column("REF_DOC_NO");
    ref.charCase = ui::CharCase::Upper;
    ui::GridColumn date = column("VOUCHER_DATE");
    date.editor = ui::ColumnEditor::Date;
    const auto lookup = [](const char* name, ClientDataSet& rows, const char* key, const char* shown) {
        ui::GridColumn c = column(name);
        c.editor = ui::ColumnEditor::Lookup;
        c.lookup = &rows;
        c.lookupKeyField = QLatin1String(key);
        c.lookupListField = QLatin1String(shown);
        c.deleteClears = true;
        return c;
    };
    ui::GridColumn currency = lookup("CURRENCY_CODE", sets.cdsCurrency, "CURRENCY_CODE", "CURRENCY_NAME");
    // A change of CURRENCY_CODE also rewrites CONV_RATE and AMOUNT through the field's OnChange
    // handler in the opening sets; no other column here asks for an immediate post.
    currency.immediatePost = true;
    ui::GridColumn side = column("DR_CR");
    side.editor = ui::ColumnEditor::List;
    side.items = {QStringLiteral("D"), QStringLiteral("C")};
    // AMOUNT is read-only because the sets derive it from FC_AMOUNT and CONV_RATE; typing goes
    // into those two.
    cxGridBills->setColumns({ref, date, column("DOC_CR_REF"), lookup("SALESMAN_CODE", sets.cdsSalesman, "SALESMAN_CODE", "SALESMAN_NAME"),
                             lookup("DEPTCODE", sets.cdsDept, "DEPTCODE", "DEPTNAME"),
                             column("NARRATION"), currency, amount("CONV_RATE", false), amount("FC_AMOUNT", false),
                             amount("AMOUNT", true, true), side});
    billLayout->addWidget(cxGridBills);
    cxPageControl1->addTab(tsOpening, QStringLiteral("Opening Balance"));
    layout->addWidget(cxPageControl1, 1);

    // Handlers refuse an action by throwing, so each click runs them through ui::Guarded instead
    // of calling them bare.
    const auto bind = [this](QPushButton* b, std::function<void()> handler) {
        connect(b, &QPushButton::clicked, this, [handler = std::move(handler)] { ui::Guarded(handler); });
    };
    bind(cxBtnEdit, [this] { cxBtnEditClick(); });
    bind(cxBtnSaveAll, [this] { cxBtnSaveAllClick(); });
    bind(cxBtnUndoAll, [this] { cxBtnUndoAllClick(); });
    bind(cxBtnAdd, [this] { cxBtnAddClick(); });
    bind(cxBtnDelete, [this] { cxBtnDeleteClick(); });
    bind(cxBtnBack, [this] { cxBtnBackClick(); });
    bind(btnFixOpening, [this] { btnFixOpeningClick(); });
    bind(btnPrint, [this] { btnPrintClick(); });
    bind(btnCollapse, [this] { cxDBTreeAcGroup->collapseAll(); });
    bind(btnExpand, [this] { cxDBTreeAcGroup->expandAll(); });
    bind(cxBtnClose, [this] { close(); });
    connect(cxDBTreeAcGroup, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* node) { ui::Guarded([this, node] { cxDBTreeAcGroupClick(node); }); });
    connect(cxGrid1, &ui::DataGrid::rowActivated, this, [this] { ui::Guarded([this] { cxGrid1DBTableView1DblClick(); }); });
    // Comes last because it reads the current page and touches every edit button and both grids,
    // which must exist by then.
    setEditing(false);
}

// Defaulted here and not in the header, where TAcOpeningSets is only forward declared and the
// unique_ptr could not delete it.
TAcOpeningForm::~TAcOpeningForm() = default;

bool TAcOpeningForm::event(QEvent* event)
{
    // The tab activates the screen when it opens it; the screen may never have been shown then.
    if (event->type() == QEvent::WindowActivate && !opened_)
        ui::Guarded([this] { FormShow(); });
    return QWidget::event(event);
}

void TAcOpeningForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!opened_)
        ui::Guarded([this] { FormShow(); });
}

void TAcOpeningForm::FormShow()
{
    // Set before the work that can throw, so a failed opening is not repeated by the next show or
    // activation event.
    opened_ = true;
    // Open decides LockOpening, which setEditing reads below, and loads the groups that buildTree
    // walks.
    sets_->Open();
    buildTree();
    cxPageControl1->setCurrentWidget(tsList);
    setEditing(false);
    // The root carries an empty code, so this click removes any filter and shows the accounts of
    // all groups.
    cxDBTreeAcGroupClick(cxDBTreeAcGroup->topLevelItem(0));
    SetOpeningFormats();
}

// Links the flat group rows through a map from ID to node. The root has ID 0 and PARENT_ID -1,
// finds no parent and becomes a top-level item; level 1 rows have PARENT_ID 0 and go under it. A
// row whose parent has not been read yet would also land at the top level, and two groups with the
// same ID would replace each other in the map.
void TAcOpeningForm::buildTree()
{
    cxDBTreeAcGroup->clear();
    QHash<int, QTreeWidgetItem*> nodes;
    ClientDataSet& groups = sets_->cdsAcGroup;
    // Parents come before their children in the statement's order.
    for (groups.First(); !groups.Eof(); groups.Next()) {
        const int id = field(groups, "ID").AsInteger();
        const int parent = field(groups, "PARENT_ID").AsInteger();
        const QString code = field(groups, "CODE").AsString().trimmed();
        auto* node = new QTreeWidgetItem(QStringList{code.isEmpty() ? field(groups, "NAME").AsString()
                                                                    : code + QStringLiteral(" ") + field(groups, "NAME").AsString()});
        // The bare code is kept beside the caption because cxDBTreeAcGroupClick builds the list
        // filter from it.
        node->setData(0, Qt::UserRole, code);
        if (QTreeWidgetItem* up = nodes.value(parent))
            up->addChild(node);
        else
            cxDBTreeAcGroup->addTopLevelItem(node);
        nodes.insert(id, node);
    }
    if (QTreeWidgetItem* root = cxDBTreeAcGroup->topLevelItem(0))
        root->setExpanded(true);
}

void TAcOpeningForm::SetOpeningFormats()
{
    // Two base decimals give "0.00", three give "0.000".
    const QString format = QStringLiteral("0.") + QString(dmAccounts().AC_BaseCurrencyDecimals(), QLatin1Char('0'));
    for (const char* name : {"DEBIT", "CREDIT"})
        field(sets_->cdsAcList, name).SetDisplayFormat(format);
    // A bill's date has no time of day worth showing, on screen or in the print.
    field(sets_->cdsTranHead, "VOUCHER_DATE").SetDisplayFormat(gvDateFormat);
}

// Reads the Save button, so that button must be enabled or disabled through setEditing alone.
bool TAcOpeningForm::editing() const
{
    return cxBtnSaveAll->isEnabled();
}

void TAcOpeningForm::setEditing(bool on)
{
    const bool onBills = cxPageControl1->currentWidget() == tsOpening;
    cxBtnSaveAll->setEnabled(on);
    cxBtnUndoAll->setEnabled(on);
    cxBtnAdd->setEnabled(on);
    cxBtnDelete->setEnabled(on);
    // A locked opening keeps Edit off even outside editing, so the handlers cannot tell the two
    // cases apart from this button alone and test LockOpening as well.
    cxBtnEdit->setEnabled(!on && !sets_->LockOpening);
    cxGrid1->setEditingAllowed(on);
    cxGridBills->setEditingAllowed(on);
    cxBtnAdd->setVisible(onBills);
    cxBtnDelete->setVisible(onBills);
    cxBtnBack->setVisible(onBills);
    btnCollapse->setVisible(!onBills);
    btnExpand->setVisible(!onBills);
}

// Only the way back to the list is barred during editing; the double-click handler moves to the
// bills while editing is on. Save and Undo bypass this check by setting the page directly.
void TAcOpeningForm::ShowPage(QWidget* page)
{
    if (cxPageControl1->currentWidget() == page)
        return;
    if (editing() && page == tsList)
        throw EZnException(opening::UnsavedPage);
    // Loading comes before the page change, so if it throws the list stays in front.
    if (page == tsOpening)
        sets_->LoadOpeningBills();  // read afresh each time the page is shown
    cxPageControl1->setCurrentWidget(page);
}

// Filters by code prefix, so a group shows the accounts of all groups below it whose codes start
// with its own: code 12 gives L3_CODE LIKE '12%'. Quotes are doubled so that one inside a code
// cannot end the literal.
void TAcOpeningForm::cxDBTreeAcGroupClick(QTreeWidgetItem* node)
{
    if (!node)
        return;
    ClientDataSet& list = sets_->cdsAcList;
    QString code = node->data(0, Qt::UserRole).toString();
    code.replace(QLatin1Char('\''), QStringLiteral("''"));
    list.SetFilter(code.isEmpty() ? QString() : QStringLiteral("L3_CODE LIKE '") + code + QStringLiteral("%'"));
    list.SetFiltered(!code.isEmpty());
    node->setExpanded(true);
}

// For a customer or supplier in the list, Edit leads to the bills page; for another account the
// list itself becomes editable. The page is tested again afterwards because ShowPage may have
// changed it.
void TAcOpeningForm::cxBtnEditClick()
{
    if (sets_->LockOpening)
        return;
    ClientDataSet& list = sets_->cdsAcList;
    if (cxPageControl1->currentWidget() == tsList && !list.IsEmpty() &&
        opening::IsParty(field(list, "SUBGROUP_TYPE").AsString()))
        ShowPage(tsOpening);
    if (cxPageControl1->currentWidget() == tsOpening)
        sets_->LastVoucherNo = sets_->HighestOpeningNo();
    setEditing(true);
}

void TAcOpeningForm::cxGrid1DBTableView1DblClick()
{
    // An enabled Edit button means editing is off, so a double-click opens the bills only after
    // Edit has been pressed.
    if (sets_->LockOpening || cxBtnEdit->isEnabled())
        return;
    ClientDataSet& list = sets_->cdsAcList;
    if (!list.IsEmpty() && opening::IsParty(field(list, "SUBGROUP_TYPE").AsString())) {
        ShowPage(tsOpening);
        sets_->LastVoucherNo = sets_->HighestOpeningNo();
        setEditing(true);
    }
}

void TAcOpeningForm::cxBtnSaveAllClick()
{
    ClientDataSet& list = sets_->cdsAcList;
    // Remembered before the save because reloading the list loses the current row.
    const QString account = list.IsEmpty() ? QString() : field(list, "AC_CODE").AsString();
    if (cxPageControl1->currentWidget() == tsOpening) {
        // A failed save keeps the bills as typed, still in editing.
        sets_->SaveOpeningBills();
        setEditing(false);
        sets_->LoadOpeningList();
        cxPageControl1->setCurrentWidget(tsList);
    } else {
        sets_->SaveOpeningList();
        setEditing(false);
        sets_->LoadOpeningList();
    }
    if (!account.isEmpty())
        list.Locate(QStringLiteral("AC_CODE"), account);
    // In the bills branch the earlier call ran while the bills page was still current; this one
    // sets the button visibility for the list page.
    setEditing(false);
}

// Cancel drops the bill being typed, and CancelUpdates the posted but unsaved ones. Edits in the
// list itself go when it is reloaded.
void TAcOpeningForm::cxBtnUndoAllClick()
{
    if (cxPageControl1->currentWidget() == tsOpening) {
        ClientDataSet& bills = sets_->cdsTranHead;
        if (bills.State() != platform::db::DataSetState::Browse)
            bills.Cancel();
        bills.CancelUpdates();
    }
    // The list shows what is stored, also after bills whose save failed.
    sets_->LoadOpeningList();
    cxPageControl1->setCurrentWidget(tsList);
    setEditing(false);
}

void TAcOpeningForm::cxBtnAddClick()
{
    // Append runs the sets' insert checks and fills the defaults; if a check throws, the focus
    // does not move.
    sets_->cdsTranHead.Append();
    cxGridBills->focusField(QStringLiteral("REF_DOC_NO"));
}

void TAcOpeningForm::cxBtnDeleteClick()
{
    ClientDataSet& bills = sets_->cdsTranHead;
    // The state test also lets a first bill that is still being typed be removed. The deletion
    // reaches the database only with Save.
    if (!bills.IsEmpty() || bills.State() == platform::db::DataSetState::Insert)
        bills.Delete();
}

void TAcOpeningForm::cxBtnBackClick()
{
    // Throws while editing, so the line below cannot end editing with bills unsaved.
    ShowPage(tsList);
    setEditing(false);
}

// The button and grid are off while the sets work and come back on both paths; an error is
// rethrown for ui::Guarded. The account is noted first because FixOpening reloads the list when it
// has done its work.
void TAcOpeningForm::btnFixOpeningClick()
{
    btnFixOpening->setEnabled(false);
    cxGrid1->setEnabled(false);
    ClientDataSet& list = sets_->cdsAcList;
    const QString account = list.IsEmpty() ? QString() : field(list, "AC_CODE").AsString();
    try {
        sets_->FixOpening();
    } catch (...) {
        btnFixOpening->setEnabled(true);
        cxGrid1->setEnabled(true);
        throw;
    }
    if (!account.isEmpty())
        list.Locate(QStringLiteral("AC_CODE"), account);
    btnFixOpening->setEnabled(true);
    cxGrid1->setEnabled(true);
}

void TAcOpeningForm::btnPrintClick()
{
    if (cxPageControl1->currentWidget() == tsOpening)
        PreviewGrid(*cxGridBills, QStringLiteral("Opening Transactions Preview"), QStringLiteral("OPENING TRANSACTIONS"),
                    false, true);
    else
        PreviewGrid(*cxGrid1, QStringLiteral("Opening Trial Balance Preview"), QStringLiteral("OPENING TRIAL BALANCE"),
                    false, true);
}
