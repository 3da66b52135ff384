// The chart screen's commands: new rows at the focused node's level or the next, edit, save,
// delete, undo, the typed initial of an alphabetic code and the budget spread.
#include "accounts/core/AccountDeletion.h"
#include "accounts/core/ChartBudget.h"
#include "accounts/core/ChartCodes.h"
#include "accounts/core/ChartOfAccounts.h"
#include "accounts/core/ChartRules.h"
#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/TextProcs.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTreeView>

using chart::Level;
using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// The text is trimmed, so a code or name made only of spaces counts as empty in the save checks.
QString valueOf(const ClientDataSet& set, const char* field)
{
    return set.FieldByName(QLatin1String(field)).AsString().trimmed();
}

// Account leaves the switch by break and takes the final return, so a level without a case of its
// own would be read as an account too.
const char* codeField(Level level)
{
    switch (level) {
    case Level::Type: return "L1_CODE";
    case Level::Group: return "L2_CODE";
    case Level::SubGroup: return "L3_CODE";
    case Level::Account: break;
    }
    return "AC_CODE";
}

const char* nameField(Level level)
{
    switch (level) {
    case Level::Type: return "L1_NAME";
    case Level::Group: return "L2_NAME";
    case Level::SubGroup: return "L3_NAME";
    case Level::Account: break;
    }
    return "AC_NAME";
}

// Only the first apply error is shown. The general sentence covers an apply that counted errors
// but kept no details of them.
QString refusalText(const ClientDataSet& set)
{
    const auto& errors = set.LastApplyErrors();
    return errors.empty() ? QStringLiteral("The changes could not be saved.") : errors.front().Message();
}

// A failure of a write is shown as "Error: " and its text; the screen goes on.
template <typename Action>
void showingErrors(Action&& action)
{
    try {
        action();
    } catch (const platform::db::SilentAbort&) {
        // SilentAbort passes through without a message. Handlers are tried in order, so this one
        // must stay ahead of the general one.
        throw;
    } catch (const std::exception& error) {
        ui::ShowError(QStringLiteral("Error: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace

// A sub-group still being inserted answers false without a lookup, as does an empty set.
bool TChartOfAccountsForm::subGroupHasAccounts() const
{
    if (fdqAcLevel3.IsEmpty() || fdqAcLevel3.State() == DataSetState::Insert)
        return false;
    return chart::SubGroupHasAccounts(valueOf(fdqAcLevel3, "L3_CODE"));
}

// Adds a sibling: the new row goes under the parent of the focused node, so the ancestor code
// comes from the node, such as l2Code for a sub-group.
void TChartOfAccountsForm::btnNewCurrentClick()
{
    const chart::Node node = focusedNode();
    switch (node.level) {
    case Level::Group: newRow(Level::Group, node.l1Code); break;
    case Level::SubGroup: newRow(Level::SubGroup, node.l2Code); break;
    case Level::Account: newAccount(node.l3Code); break;
    case Level::Type: break;  // types are not added here
    }
}

// Adds a child: the focused node's own code becomes the parent code of the new row.
void TChartOfAccountsForm::btnNewNextClick()
{
    const chart::Node node = focusedNode();
    switch (node.level) {
    case Level::Type: newRow(Level::Group, node.code); break;
    case Level::Group: newRow(Level::SubGroup, node.code); break;
    case Level::SubGroup: newAccount(node.code); break;
    case Level::Account: break;  // accounts have no level below
    }
}

void TChartOfAccountsForm::newRow(Level level, const QString& parentCode)
{
    // The code is worked out before Append, so a failure here leaves the set without a half-filled
    // row.
    const QString code = level == Level::Group ? chart::NextGroupCode(parentCode) : chart::NextSubGroupCode(parentCode);
    ClientDataSet& set = setOf(level);
    // The level's number doubles as the page index, so the Level values and the pages of pcLevels
    // must keep the same order.
    pcLevels->setCurrentIndex(int(level));
    set.Append();
    set.FieldByName(QLatin1String(codeField(level))).SetValue(code);
    set.FieldByName(QStringLiteral("PARENT_CODE")).SetValue(parentCode);
    if (level == Level::SubGroup) {
        // Both defaults are in the row before the page is laid out. The code mode chosen here
        // later decides how accounts of this sub-group get their codes.
        set.FieldByName(QStringLiteral("SUBGROUP_TYPE")).SetValue(QStringLiteral("N"));
        set.FieldByName(QStringLiteral("ALPHA_CODES")).SetValue(QString(chart::NumericCodes));
        layoutSubGroupPage();
    }
    setButtons();
    ui::FieldPanel* panel = level == Level::Group ? pnlGroup : pnlSubGroup;
    panel->editor(QLatin1String(nameField(level)))->setFocus();
}

void TChartOfAccountsForm::newAccount(const QString& subGroupCode)
{
    const QString type = subGroupType();
    // Customers (R) and suppliers (P) are turned away before anything is appended, so the screen
    // stays out of insert state.
    if (type == QLatin1String("R")) {
        ui::ShowInformation(QStringLiteral("Add new customer from Customer master screen"));
        return;
    }
    if (type == QLatin1String("P")) {
        ui::ShowInformation(QStringLiteral("Add new supplier from Supplier master screen"));
        return;
    }
    const QString mode = codeMode();
    // Only numeric mode has a code at once. In alphabetic mode it waits for the typed initial, and
    // in manual mode the user enters it.
    const QString code = mode == QString(chart::NumericCodes) ? chart::NextNumericAccountCode(subGroupCode) : QString();
    pcLevels->setCurrentIndex(int(Level::Account));
    fdqAcMaster.Append();
    fdqAcMaster.FieldByName(QStringLiteral("PARENT_CODE")).SetValue(subGroupCode);
    // An empty code is left unset on purpose: eventFilter takes a key as the initial only while
    // AC_CODE is empty.
    if (!code.isEmpty())
        fdqAcMaster.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
    fdqAcMaster.FieldByName(QStringLiteral("BILL_ALLOCATION")).SetValue(QStringLiteral("N"));
    fdqAcMaster.FieldByName(QStringLiteral("MAX_LIMIT")).SetValue(QStringLiteral("N"));
    fdqAcMaster.FieldByName(QStringLiteral("ACTIVEACC")).SetValue(1);
    fdqAcMaster.FieldByName(QStringLiteral("MODIFIEDON")).SetValue(QDateTime::currentDateTime());
    fdqAcMaster.FieldByName(QStringLiteral("CURRENCY_CODE")).SetValue(dmAccounts().AC_BaseCurrency());
    layoutAccountPage();
    setButtons();
    // Manual mode starts in the code editor because the user must supply the code; the other two
    // modes start in the name.
    pnlAccount->editor(mode == QString(chart::ManualCodes) ? QStringLiteral("AC_CODE") : QStringLiteral("AC_NAME"))
        ->setFocus();
}

bool TChartOfAccountsForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched == pnlAccount->editor(QStringLiteral("AC_CODE"))) {
        // Keys such as the arrows give no text, and Backspace or Tab give a control character that
        // is not printable, so they still reach the editor normally.
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // While a new alphabetic account has no code, the key typed is its initial, never text.
        if (!typed.isEmpty() && typed.front().isPrint() && accountIsNew() &&
            codeMode() == QString(chart::AlphabeticCodes) && valueOf(fdqAcMaster, "AC_CODE").isEmpty()) {
            ui::Guarded([&] { takeInitial(typed.front()); });
            // Returning true consumes the key; otherwise the editor would also insert the letter
            // into the code just generated.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TChartOfAccountsForm::takeInitial(QChar letter)
{
    const QString code = chart::NextAlphaAccountCode(valueOf(fdqAcLevel3, "L3_CODE"), letter);
    // Once the code is filled, eventFilter no longer intercepts keys, so a second letter is
    // handled as ordinary text.
    fdqAcMaster.FieldByName(QStringLiteral("AC_CODE")).SetValue(code);
    setButtons();
    pnlAccount->editor(QStringLiteral("AC_NAME"))->setFocus();
}

void TChartOfAccountsForm::btnEditClick()
{
    const chart::Node node = focusedNode();
    // The customer and supplier test applies to accounts alone; the sub-group that holds them can
    // still be edited here.
    if (node.level == Level::Account) {
        const QString type = subGroupType();
        if (type == QLatin1String("R")) {
            ui::ShowInformation(QStringLiteral("Edit Customer from Customer master screen"));
            return;
        }
        if (type == QLatin1String("P")) {
            ui::ShowInformation(QStringLiteral("Edit Supplier from Supplier master screen"));
            return;
        }
    }
    if (node.level == Level::Type)
        return;
    ClientDataSet& set = setOf(node.level);
    pcLevels->setCurrentIndex(int(node.level));
    set.Edit();
    setButtons();
    ui::FieldPanel* panel = node.level == Level::Group ? pnlGroup : node.level == Level::SubGroup ? pnlSubGroup : pnlAccount;
    panel->editor(QLatin1String(nameField(node.level)))->setFocus();
}

void TChartOfAccountsForm::btnSaveClick()
{
    ClientDataSet* set = editedSet();
    if (!set)
        return;
    // Level and code are both read while the set is still being edited, because Post ends that
    // state and editedLevel depends on it.
    const Level level = editedLevel();
    // Text still in an editor must reach the set first, or the checks below would judge the old
    // values.
    ui::flushEditors(this);
    ui::FieldPanel* panel = level == Level::Group ? pnlGroup : level == Level::SubGroup ? pnlSubGroup : pnlAccount;
    if (valueOf(*set, codeField(level)).isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please enter Code!"));
        panel->editor(QLatin1String(codeField(level)))->setFocus();
        return;
    }
    if (valueOf(*set, nameField(level)).isEmpty()) {
        ui::ShowInformation(QStringLiteral("Please enter Name!"));
        panel->editor(QLatin1String(nameField(level)))->setFocus();
        return;
    }
    const QString code = valueOf(*set, codeField(level));
    if (level == Level::Account) {
        // The name is checked before the prefix and the time stamp are changed, so a taken name
        // leaves both as they were.
        if (chart::AccountNameTaken(valueOf(fdqAcMaster, "AC_NAME"), code)) {
            ui::ShowError(QStringLiteral("Account with same name already exists!"));
            return;
        }
        fdqAcMaster.FieldByName(QStringLiteral("PREFIX")).SetValue(StripSymbolsAndSpaces(valueOf(fdqAcMaster, "PREFIX")));
        fdqAcMaster.FieldByName(QStringLiteral("MODIFIEDON")).SetValue(QDateTime::currentDateTime());
    }
    showingErrors([&] {
        // The order matters: if Post or writeSet throws, loadTree is skipped and the entry is not
        // replaced by a fresh read.
        set->Post();
        writeSet(*set);
        loadTree(level, code);
    });
}

// The page's row, and an account's budget rows, in one transaction. A refusal rolls everything
// back and leaves the entry on screen in its editing state, to be corrected or undone.
void TChartOfAccountsForm::writeSet(ClientDataSet& set)
{
    try {
        // The transaction is local to the try block, so by the time the handler runs it has
        // already been destroyed without a commit.
        platform::db::Transaction transaction(AccountsConnection());
        platform::db::UpdateBatch batch;
        // Zero errors are tolerated: a single refused row throws and abandons the whole save.
        if (batch.Apply(set, 0) > 0)
            throw EZnException(refusalText(set));
        if (&set == &fdqAcMaster) {
            // A budget row still open in the grid has to be settled before the rows are applied.
            // The account row goes first, so the budget rows follow the account they belong to.
            fdqBudget.CheckBrowseMode();
            if (batch.Apply(fdqBudget, 0) > 0)
                throw EZnException(refusalText(fdqBudget));
        }
        // The database commits before the batch. If this commit throws, the batch stays
        // uncommitted and the handler reopens the row.
        transaction.commit();
        batch.Commit();
    } catch (const std::exception&) {
        // Post has already closed the row, so Edit reopens it for editedSet to find on the next
        // save or undo. The rethrow lets showingErrors report the cause.
        if (!set.IsEmpty())
            set.Edit();
        throw;
    }
}

void TChartOfAccountsForm::btnDeleteClick()
{
    const chart::Node node = focusedNode();
    // Children hang from column 0 of the model, so hasChildren would answer false for an index in
    // another column.
    const QModelIndex index = tvChart->currentIndex().siblingAtColumn(0);
    if (!index.isValid() || node.level == Level::Type)
        return;
    if (tree_->hasChildren(index)) {
        ui::ShowInformation(QStringLiteral("Cannot delete this group as there are subgroups or accounts exists!"));
        return;
    }
    if (node.level == Level::Account) {
        // An account with transactions is refused before the user is asked to confirm.
        if (dmAccounts().ValidateAccount(node.code)) {
            ui::ShowInformation(QStringLiteral("Can't delete! Transactions exists for this account."));
            return;
        }
        if (!ui::ConfirmYesNo(QStringLiteral("Are you sure you want to delete ") + node.name + QStringLiteral(" account?")))
            return;
    } else if (!ui::ConfirmYesNo(QStringLiteral("Are you sure you want to delete ") + node.name +
                                 QStringLiteral(" account group?"))) {
        return;
    }
    // The row above is taken before the delete, since reloading the tree makes the index stale.
    // For a first child this is its parent; otherwise it is the previous sibling or the last
    // visible row beneath it.
    const chart::Node previous = chart::NodeAt(tvChart->indexAbove(index));
    showingErrors([&] {
        if (node.level == Level::Account)
            DeleteUnusedAccount(node.code);
        else
            chart::DeleteEmptyGroup(node.level, node.code);
        loadTree(previous.level, previous.code);
    });
    tvChart->setFocus();
}

void TChartOfAccountsForm::btnUndoClick()
{
    if (ClientDataSet* set = editedSet())
        set->Cancel();
    // Cancel drops only the open edit. Rows already posted, by a refused save or a budget spread,
    // remain as pending changes, so CancelUpdates is needed for them. The budget set can hold such
    // changes even when the account row has none.
    for (ClientDataSet* set : {&fdqAcLevel1, &fdqAcLevel2, &fdqAcLevel3, &fdqAcMaster, &fdqBudget}) {
        set->Cancel();
        if (set->ChangeCount() > 0)
            set->CancelUpdates();
    }
    followTree();
    tvChart->setFocus();
}

void TChartOfAccountsForm::btnApplyClick()
{
    // The spread works only while the account is being edited or inserted, because its rows are
    // written by that account's save.
    if (fdqAcMaster.State() != DataSetState::Edit && fdqAcMaster.State() != DataSetState::Insert)
        return;
    ui::flushEditors(this);
    const QString code = valueOf(fdqAcMaster, "AC_CODE");
    if (code.isEmpty())
        throw InitError(QStringLiteral("Please enter Code!"));
    bool number = false;
    // An empty box gives number false and yearly 0, so it spreads a zero budget. The conversion
    // uses the C locale: "1200.50" is accepted, while "1,200" is refused as not a number.
    const double yearly = edtYearlyBudget->text().trimmed().toDouble(&number);
    if (!number && !edtYearlyBudget->text().trimmed().isEmpty())
        throw InitError(QStringLiteral("The yearly budget amount is not a number."));
    // The spread changes the budget set only; writeSet later applies it in the account's
    // transaction, and undo discards it. The debit or credit side comes from the account type's
    // row.
    chart::SpreadBudget(fdqBudget, code, chart::PeriodsOfYear(dmAccounts().AC_ActiveFinYrCode()), Money::fromDouble(yearly),
                        valueOf(fdqAcLevel1, "DR_CR"));
    edtYearlyBudget->clear();
}
