/*
 * Edits financial schedules made of groups, sub groups and account lines, with field panels on the
 * left and a tree of the whole schedule on the right. The data and the rules for changing it live
 * in the TdmFinSchedule module; button handlers pass the work to it and then adjust focus, the
 * tree or the verification text. The module calls back through OnScheduleChanged and
 * OnTreeChanged, which refresh the captions and rebuild the tree. Tree and data sets follow each
 * other: a click moves the records, a moved record moves the selection, and followingTree_ keeps
 * the second from answering the first.
 */
#include "accounts/statements/FinSchedule.h"

#include "accounts/statements/FinScheduleAcct.h"
#include "accounts/statements/dmFinSchedule.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QToolButton>
#include <QTreeView>

using platform::db::ClientDataSet;
using ui::EditorKind;

namespace {

// Each tree node carries the keys of its records under these roles, so a click can find the record
// without reading the node's text.
constexpr int SlnoRole = Qt::UserRole + 1;
constexpr int SubSlnoRole = Qt::UserRole + 2;
constexpr int LevelRole = Qt::UserRole + 3;  // 0 group, 1 sub group, 2 line
// Controls that work only while the schedule is edited.
constexpr int WhileEditing = -1;
// Editors whose read-only state the screen sets itself.
constexpr int OwnState = 1;

const QString VerifyCaption = QStringLiteral("Verify Schedule");

std::vector<ui::ChoiceItem> choices(const QString& first, const QString& firstValue, const QString& second,
                                    const QString& secondValue)
{
    return {{.caption = first, .value = firstValue}, {.caption = second, .value = secondValue}};
}

QPushButton* button(const QString& caption, QWidget* parent, int tag)
{
    auto* result = new QPushButton(caption, parent);
    ui::setTag(result, tag);
    return result;
}

// Previous and next only.
ui::DbNavigator* navigator(ClientDataSet& set, QWidget* parent)
{
    auto* result = new ui::DbNavigator(parent);
    result->setDataSet(&set);
    result->firstButton()->hide();
    result->lastButton()->hide();
    ui::setTag(result, WhileEditing);
    return result;
}

// A check box carries its caption itself; the row keeps no label.
void captionInBox(ui::FieldPanel* panel, const QString& field, const QString& caption)
{
    // Does nothing if the field's editor is not a check box.
    if (auto* box = panel->editorAs<QCheckBox>(field))
        box->setText(caption);
}

// Frames a field panel with a row of buttons below it; the stretch after the last button keeps
// them to the left.
QGroupBox* box(QWidget* parent, ui::FieldPanel* panel, std::initializer_list<QWidget*> row)
{
    auto* result = new QGroupBox(parent);
    auto* layout = new QVBoxLayout(result);
    layout->addWidget(panel);
    auto* buttons = new QHBoxLayout;
    for (QWidget* widget : row)
        buttons->addWidget(widget);
    buttons->addStretch();
    layout->addLayout(buttons);
    return result;
}

} // namespace

// Builds the widgets first, then connects them, and opens the data last. The tree model is a child
// of the form, so Qt deletes it with the form.
TFinScheduleForm::TFinScheduleForm(QWidget* parent)
    : TBaseMasterForm(parent), dm_(new TdmFinSchedule(this)), tree_(new QStandardItemModel(this))
{
    setWindowTitle(QStringLiteral("Financial Schedule"));
    btnDelete->hide();
    btnFind->hide();
    btnVerify = button(VerifyCaption, pnlButtons, 0);
    btnRefresh = button(QStringLiteral("Refresh"), pnlButtons, WhileEditing);
    btnDefault = button(QStringLiteral("Create Default Schedule"), pnlButtons, 0);
    auto* bar = static_cast<QHBoxLayout*>(pnlButtons->layout());
    // Inserting at count - 1 puts each button just before the last item of the bar, so that item
    // stays last and the three appear in the order listed.
    for (QPushButton* extra : {btnVerify, btnRefresh, btnDefault})
        bar->insertWidget(bar->count() - 1, extra);

    auto* splitter = new QSplitter(Qt::Horizontal, pnlBody);
    auto* editors = new QWidget(splitter);
    buildEditors(editors);
    auto* treeSide = new QSplitter(Qt::Vertical, splitter);
    tvSchedule = new QTreeView(treeSide);
    tvSchedule->setObjectName(QStringLiteral("tvSchedule"));
    tvSchedule->setModel(tree_);
    tvSchedule->setHeaderHidden(true);
    tvSchedule->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mmoVerify = new QPlainTextEdit(treeSide);
    mmoVerify->setReadOnly(true);
    ui::setTag(mmoVerify, 99);
    mmoVerify->hide();
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({560, 480});
    bodyLayout->addWidget(splitter);

    auto* moves = new QMenu(this);
    mnuMoveUp = moves->addAction(QStringLiteral("Move Up"));
    mnuMoveDown = moves->addAction(QStringLiteral("Move Down"));
    connect(mnuMoveUp, &QAction::triggered, this, [this] { ui::Guarded([this] { MoveUpClick(); }); });
    connect(mnuMoveDown, &QAction::triggered, this, [this] { ui::Guarded([this] { MoveDownClick(); }); });
    // Move Up and Move Down are offered while Save is enabled, that is, while there is an edit
    // they can belong to. The position comes in viewport coordinates and has to be mapped to the
    // screen for the menu.
    connect(tvSchedule, &QTreeView::customContextMenuRequested, this, [this, moves](const QPoint& at) {
        if (btnSave->isEnabled())
            moves->exec(tvSchedule->viewport()->mapToGlobal(at));
    });
    connect(tvSchedule, &QTreeView::clicked, this,
            [this](const QModelIndex& index) { ui::Guarded([&] { tvScheduleClick(index); }); });

    bindClick(btnNew, [this] { btnNewScheduleClick(); });
    bindClick(btnSave, [this] { btnSaveScheduleClick(); });
    bindClick(btnUndo, [this] { btnUndoScheduleClick(); });
    bindClick(btnEdit, [this] { dm_->EditSchedule(); });
    bindClick(btnAddGroup, [this] { btnAddGroupClick(); });
    bindClick(btnDeleteGroup, [this] { btnDeleteGroupClick(); });
    bindClick(btnAddSubGroup, [this] { btnAddSubGroupClick(); });
    bindClick(btnDeleteSubGroup, [this] { btnDeleteSubGroupClick(); });
    bindClick(btnAccounts, [this] { btnAccountsClick(); });
    bindClick(btnVerify, [this] { btnVerifyClick(); });
    bindClick(btnRefresh, [this] { btnRefreshClick(); });
    bindClick(btnDefault, [this] { btnDefaultClick(); });
    connect(pnlSubGroup->editorAs<ui::DbButtonEdit>(QStringLiteral("SUBGROUPNAME")), &ui::DbButtonEdit::buttonClicked,
            this, [this] { selectSubGroupNode(); });
    // Moving through the records with the navigators selects the matching node. While a tree click
    // is itself moving the records, the signal is ignored.
    for (ClientDataSet* set : {&dm_->cdsFinSchGroup, &dm_->cdsFinSchSubGroup})
        connect(set, &ClientDataSet::currentChanged, this, [this] {
            if (!followingTree_)
                selectSubGroupNode();
        });

    // The callbacks and state handlers are in place before Open, so whatever the module reports
    // while opening already reaches the tree and the captions.
    dm_->OnScheduleChanged = [this] { scheduleChanged(); };
    dm_->OnTreeChanged = [this] { loadTree(); };
    bindStateChange([this] { stateChanged(); });
    watchStateOf(&dm_->cdsFinSchGroup);
    watchStateOf(&dm_->cdsFinSchSubGroup);
    dm_->Open();
    setEntrySource(&dm_->cdsFinSch);
}

TFinScheduleForm::~TFinScheduleForm()
{
    // The tree goes with the screen; the module's last changes must not reach it.
    dm_->OnScheduleChanged = nullptr;
    dm_->OnTreeChanged = nullptr;
    dm_->Close();
}

// Creates the three panels and their buttons, so it has to run before the constructor connects any
// of them. The panels are bound to the module's data sets, and the radio rows store the short
// values: "B" or "P" for the type, "1" or "2" for the position.
void TFinScheduleForm::buildEditors(QWidget* parent)
{
    pnlSchedule = new ui::FieldPanel(
        &dm_->cdsFinSch,
        {{.field = QStringLiteral("FINSCHDESC"), .caption = QStringLiteral("Schedule")},
         {.field = QStringLiteral("PL_BS"), .caption = QStringLiteral("Type"), .kind = EditorKind::Radio, .tag = OwnState,
          .choices = choices(QStringLiteral("Balance Sheet"), QStringLiteral("B"), QStringLiteral("Profit && Loss"),
                             QStringLiteral("P")),
          .columns = 2},
         {.field = QStringLiteral("FINSCHDETAULT"), .kind = EditorKind::Check}},
        parent);
    // A doubled ampersand is needed to show a single one, since Qt takes a lone "&" in a caption
    // as a shortcut mark.
    captionInBox(pnlSchedule, QStringLiteral("FINSCHDETAULT"),
                 QStringLiteral("Show Receivable balance in Payable side if Balance goes Negative && Vice versa"));

    pnlGroup = new ui::FieldPanel(
        &dm_->cdsFinSchGroup,
        {{.field = QStringLiteral("GROUPNAME"), .caption = QStringLiteral("Group")},
         {.field = QStringLiteral("PRINTORDER"), .caption = QStringLiteral("Print Order"), .kind = EditorKind::Number},
         {.field = QStringLiteral("PL_BS_TYPE"), .caption = QStringLiteral("Position"), .kind = EditorKind::Radio,
          .choices = choices(QStringLiteral("Above"), QStringLiteral("1"), QStringLiteral("Below"), QStringLiteral("2")),
          .columns = 2}},
        parent);
    navGroup = navigator(dm_->cdsFinSchGroup, parent);
    btnAddGroup = button(QStringLiteral("Add"), parent, WhileEditing);
    btnDeleteGroup = button(QStringLiteral("Delete"), parent, WhileEditing);

    // PLGROUP gets no caption here because its wording depends on the schedule's type;
    // scheduleChanged sets it.
    pnlSubGroup = new ui::FieldPanel(
        &dm_->cdsFinSchSubGroup,
        {{.field = QStringLiteral("SUBGROUPNAME"), .caption = QStringLiteral("Sub Group"), .kind = EditorKind::Button},
         {.field = QStringLiteral("PRINTORDER"), .caption = QStringLiteral("Print Order"), .kind = EditorKind::Number},
         {.field = QStringLiteral("PLGROUP"), .kind = EditorKind::Check}},
        parent);
    navSubGroup = navigator(dm_->cdsFinSchSubGroup, parent);
    btnAddSubGroup = button(QStringLiteral("Add"), parent, WhileEditing);
    btnDeleteSubGroup = button(QStringLiteral("Delete"), parent, WhileEditing);
    btnAccounts = button(QStringLiteral("Accounts ..."), parent, WhileEditing);

    auto* layout = new QVBoxLayout(parent);
    layout->addWidget(pnlSchedule);
    layout->addWidget(box(parent, pnlGroup, {navGroup, btnAddGroup, btnDeleteGroup}));
    layout->addWidget(box(parent, pnlSubGroup, {navSubGroup, btnAddSubGroup, btnDeleteSubGroup, btnAccounts}));
    layout->addStretch();
}

// The base screen's handling runs first, and the settings below then add this screen's own rules:
// no closing during an edit, and Verify and Create Default only when there are schedules.
void TFinScheduleForm::stateChanged()
{
    dsEntryStateChange();
    const bool editing = dm_->Editing();
    CloseBtn->setEnabled(!editing);
    btnVerify->setEnabled(dm_->HasSchedules());
    btnDefault->setEnabled(dm_->HasSchedules());
    // The type decides which groups the lines may name: it is chosen once, for a new schedule.
    if (auto* type = dynamic_cast<ui::DataAware*>(pnlSchedule->editor(QStringLiteral("PL_BS"))))
        type->setEditorReadOnly(dm_->cdsFinSch.State() != platform::db::DataSetState::Insert);
    // Without the custom policy the tree sends no menu request, so the move menu is tied to the
    // same condition as Save.
    tvSchedule->setContextMenuPolicy(btnSave->isEnabled() ? Qt::CustomContextMenu : Qt::NoContextMenu);
}

// Adapts the panels to the schedule's type. Anything other than "P", including no schedule at all,
// counts as a balance sheet. The option about negative balances is shown for balance sheets alone,
// and an open verification is dropped because it may describe another schedule.
void TFinScheduleForm::scheduleChanged()
{
    const bool balanceSheet = dm_->cdsFinSch.IsEmpty() ||
                              dm_->cdsFinSch.FieldByName(QStringLiteral("PL_BS")).AsString() != QLatin1String("P");
    pnlSchedule->setRowVisible(QStringLiteral("FINSCHDETAULT"), balanceSheet);
    captionInBox(pnlSubGroup, QStringLiteral("PLGROUP"),
                 balanceSheet ? QStringLiteral("P && L Group") : QStringLiteral("Direct Income/Expense"));
    hideVerification();
}

void TFinScheduleForm::hideVerification()
{
    mmoVerify->hide();
    btnVerify->setText(VerifyCaption);
}

// Rebuilds the tree from the flat rows of cdsTreeView, linking them by id and parentid. A parent's
// row must come before its children's, because a row whose parent has not been met yet is placed
// at the top level. Rebuilding loses the selection, so it is taken again from the current records
// at the end.
void TFinScheduleForm::loadTree()
{
    tree_->clear();
    std::map<int, QStandardItem*> nodes;
    ClientDataSet& view = dm_->cdsTreeView;
    for (int row = 0; row < view.ViewCount(); ++row) {
        const auto value = [&](const char* field) { return view.ValueAt(row, view.FieldByName(QLatin1String(field))); };
        auto* item = new QStandardItem(value("desc").toString());
        item->setData(value("slno"), SlnoRole);
        item->setData(value("subslno"), SubSlnoRole);
        const auto parent = nodes.find(value("parentid").toInt());
        // A level is the parent's level plus one: id 1 without a known parent gets 0, id 5 under 1
        // gets 1, and id 9 under 5 gets 2, an account line.
        const int level = parent == nodes.end() ? 0 : parent->second->data(LevelRole).toInt() + 1;
        item->setData(level, LevelRole);
        (parent == nodes.end() ? tree_->invisibleRootItem() : parent->second)->appendRow(item);
        nodes[value("id").toInt()] = item;
    }
    tvSchedule->expandAll();
    selectSubGroupNode();
}

// Selects the node of the current sub group, or the group's own node if the group has no matching
// sub group. With no groups, or with a group that is not yet in the tree, the selection stays as
// it is. Setting the current index does not emit clicked, so tvScheduleClick is not triggered in
// return.
void TFinScheduleForm::selectSubGroupNode()
{
    const ClientDataSet& groups = dm_->cdsFinSchGroup;
    const ClientDataSet& subGroups = dm_->cdsFinSchSubGroup;
    if (groups.IsEmpty())
        return;
    const int slno = groups.FieldByName(QStringLiteral("SLNO")).AsInteger();
    const int subSlno = subGroups.IsEmpty() ? 0 : subGroups.FieldByName(QStringLiteral("SUBSLNO")).AsInteger();
    for (int g = 0; g < tree_->rowCount(); ++g) {
        QStandardItem* group = tree_->item(g);
        if (group->data(SlnoRole).toInt() != slno)
            continue;
        // The group is the fallback; a child with the same SUBSLNO replaces it.
        QStandardItem* found = group;
        for (int s = 0; s < group->rowCount(); ++s)
            if (group->child(s)->data(SubSlnoRole).toInt() == subSlno)
                found = group->child(s);
        tvSchedule->setCurrentIndex(found->index());
        return;
    }
}

// Moves the records to the clicked node from the outside in: the group first, then the sub group,
// then the line, as each search runs within the records the step before has selected.
void TFinScheduleForm::tvScheduleClick(const QModelIndex& index)
{
    QStandardItem* item = tree_->itemFromIndex(index);
    if (!item)
        return;
    // Without this flag, the first Locate would let selectSubGroupNode move the selection, and a
    // click on a line would jump to its sub group. It is reset on an exception too, or the tree
    // would stop following the records.
    followingTree_ = true;
    try {
        ClientDataSet& groups = dm_->cdsFinSchGroup;
        ClientDataSet& subGroups = dm_->cdsFinSchSubGroup;
        groups.Locate(QStringLiteral("SLNO"), item->data(SlnoRole));
        if (item->data(LevelRole).toInt() > 0)
            subGroups.Locate(QStringLiteral("SUBSLNO"), item->data(SubSlnoRole));
        // Lines are found by position, not by key: the third line under a sub group has row 2 and
        // record number 3. This needs the tree to list the lines in the order of cdsFinSchAcct.
        if (item->data(LevelRole).toInt() == 2)
            dm_->cdsFinSchAcct.SetRecNo(item->row() + 1);
    } catch (...) {
        followingTree_ = false;
        throw;
    }
    followingTree_ = false;
}

void TFinScheduleForm::btnNewScheduleClick()
{
    dm_->NewSchedule();
    pnlSchedule->editor(QStringLiteral("FINSCHDESC"))->setFocus();
}

void TFinScheduleForm::btnSaveScheduleClick()
{
    // Text still being typed in an editor has to reach the data set before the module saves; the
    // other handlers that change or reread the schedule flush for the same reason.
    ui::flushEditors(this);
    dm_->Save();
    hideVerification();
    btnNew->setFocus();
}

// The module takes back its changes first, and the base screen's undo handling follows on the
// restored data.
void TFinScheduleForm::btnUndoScheduleClick()
{
    dm_->Undo();
    hideVerification();
    btnUndoClick();
}

void TFinScheduleForm::btnAddGroupClick()
{
    ui::flushEditors(this);
    dm_->AddGroup();
    pnlGroup->editor(QStringLiteral("GROUPNAME"))->setFocus();
}

void TFinScheduleForm::btnAddSubGroupClick()
{
    ui::flushEditors(this);
    dm_->AddSubGroup();
    pnlSubGroup->editor(QStringLiteral("SUBGROUPNAME"))->setFocus();
}

// With no group there is nothing to ask and nothing happens. Any answer but Ok keeps the group;
// after a deletion the tree is created anew so that the removed nodes disappear.
void TFinScheduleForm::btnDeleteGroupClick()
{
    if (dm_->cdsFinSchGroup.IsEmpty() ||
        ui::MessageDlg(QStringLiteral("Are you sure you want to delete this group\nand all accounts selected"),
                       ui::MsgType::Confirmation, ui::MsgButton::Ok | ui::MsgButton::Cancel) != ui::MsgButton::Ok)
        return;
    dm_->DeleteGroup();
    dm_->CreateTreeView();
}

void TFinScheduleForm::btnDeleteSubGroupClick()
{
    if (dm_->cdsFinSchSubGroup.IsEmpty() ||
        ui::MessageDlg(QStringLiteral("Are you sure you want to delete this sub group\nand all accounts selected"),
                       ui::MsgType::Confirmation, ui::MsgButton::Ok | ui::MsgButton::Cancel) != ui::MsgButton::Ok)
        return;
    dm_->DeleteSubGroup();
    dm_->CreateTreeView();
}

void TFinScheduleForm::btnAccountsClick()
{
    if (dm_->cdsFinSchSubGroup.IsEmpty())
        return;
    ui::flushEditors(this);
    // The sub group's own pending edit is settled before the dialog opens, since the dialog works
    // on the same module and its data sets.
    dm_->cdsFinSchSubGroup.CheckBrowseMode();
    TFinScheduleAcctForm dialog(*dm_, this);
    ui::ExecModal(dialog);
    // Runs whichever way the dialog was closed, as its result is not looked at.
    dm_->CreateTreeView();
}

// Works as a toggle: the first click shows the module's findings and turns the caption into
// "Done", the second hides them and restores it. isHidden asks for the memo's own state, whether
// or not the form around it is on screen.
void TFinScheduleForm::btnVerifyClick()
{
    if (!mmoVerify->isHidden()) {
        hideVerification();
        return;
    }
    mmoVerify->setPlainText(dm_->VerifySchedule());
    mmoVerify->show();
    btnVerify->setText(QStringLiteral("Done"));
}

void TFinScheduleForm::btnRefreshClick()
{
    ui::flushEditors(this);
    dm_->CreateTreeView();
}

// Replaces the entries of the schedule, so anything but Yes leaves before the editors are flushed.
// An earlier verification no longer fits the new entries and is hidden.
void TFinScheduleForm::btnDefaultClick()
{
    if (ui::MessageDlg(QStringLiteral("Create Schedule from Chart of Accounts\nThis will clear existing entries\nAre you sure?"),
                       ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    ui::flushEditors(this);
    dm_->CreateDefaultSchedule();
    hideVerification();
}

// The sign gives the direction: -1 moves the line towards the top, and +1 in MoveDownClick towards
// the bottom.
void TFinScheduleForm::MoveUpClick()
{
    dm_->MoveLine(-1);
}

void TFinScheduleForm::MoveDownClick()
{
    dm_->MoveLine(+1);
}
