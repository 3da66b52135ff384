/*
 * Drives the button bar of a data-entry screen from the state of one dataset. The button handlers
 * act on the dataset; its state and reset signals run the bound state handler, which enables the
 * buttons for browsing or editing and passes the read-only status to the tag rule. Closing looks
 * only at whether Undo is enabled, so that button also stands for unsaved changes. New, Edit, Save
 * and Delete use the dataset without a test, so setEntrySource must come first. Once the form is
 * shown, an event filter on its child widgets turns Enter into a move to the next control.
 */
#include "app/base/BaseMaster.h"

#include "app/base/Exceptions.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/EnterNavigation.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ScreenFit.h"
#include "platform/ui/TagRule.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextEdit>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

TBaseMasterForm::TBaseMasterForm(QWidget* parent)
    : QWidget(parent), pnlButtons(new QWidget(this)), cxDBNavigator(new ui::DbNavigator(pnlButtons)),
      btnNew(new QPushButton(QStringLiteral("&New"), pnlButtons)),
      btnEdit(new QPushButton(QStringLiteral("&Edit"), pnlButtons)),
      btnSave(new QPushButton(QStringLiteral("&Save"), pnlButtons)),
      btnDelete(new QPushButton(QStringLiteral("&Delete"), pnlButtons)),
      btnUndo(new QPushButton(QStringLiteral("Undo"), pnlButtons)),
      btnFind(new QPushButton(QStringLiteral("Search"), pnlButtons)),
      CloseBtn(new QPushButton(QStringLiteral("&Close"), pnlButtons)), PopupMenu(new QMenu(this)),
      pnlBody(new QWidget(this)), bodyLayout(new QVBoxLayout(pnlBody))
{
    // The form deletes itself once a close is accepted, so it must be created with new and not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->exec(mapToGlobal(at)); });

    pnlButtons->setFixedHeight(45);
    // TBaseTransForm casts this layout to QHBoxLayout and inserts its buttons behind Search, so
    // the layout type must stay. What is added after the stretch stands at the right end of the
    // bar.
    auto* bar = new QHBoxLayout(pnlButtons);
    bar->addWidget(cxDBNavigator);
    for (QPushButton* button : {btnNew, btnEdit, btnSave, btnDelete, btnUndo, btnFind, CloseBtn})
        bar->addWidget(button);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pnlButtons);
    layout->addWidget(pnlBody, 1);
    // The body starts right under the button bar: the descendant's fields and list take the height.
    bodyLayout->setContentsMargins(6, 2, 6, 4);

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(CloseBtn, [this] { CloseBtnClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    // Sets the buttons before a dataset exists; with none, the screen counts as browsing.
    dsEntryStateChange();
}

void TBaseMasterForm::bindClick(QAbstractButton* button, std::function<void()> handler)
{
    // Drops what was bound earlier from this button to this form. Without it handlers would pile
    // up: in TBaseTransForm a click on Cancel would also run the base delete.
    disconnect(button, &QAbstractButton::clicked, this, nullptr);
    connect(button, &QAbstractButton::clicked, this, [handler = std::move(handler)] { ui::Guarded(handler); });
}

void TBaseMasterForm::bindStateChange(std::function<void()> handler)
{
    stateHandler_ = std::move(handler);
}

void TBaseMasterForm::bindShow(std::function<void()> handler)
{
    showHandler_ = std::move(handler);
}

// Ends every connection from the old dataset to this form, one made by watchStateOf included. The
// state handler runs here without ui::Guarded, so a failure in it reaches the caller.
void TBaseMasterForm::setEntrySource(ClientDataSet* dataSet)
{
    if (dsEntry_)
        disconnect(dsEntry_, nullptr, this, nullptr);
    dsEntry_ = dataSet;
    cxDBNavigator->setDataSet(dataSet);
    watchStateOf(dataSet);
    stateHandler_();
}

void TBaseMasterForm::watchStateOf(ClientDataSet* dataSet)
{
    if (!dataSet)
        return;
    // Reads stateHandler_ at each signal instead of copying it, so a handler bound later is used
    // too. A second call for the same dataset would make the handler run twice per signal.
    auto run = [this] {
        if (stateHandler_)
            ui::Guarded(stateHandler_);
    };
    connect(dataSet, &ClientDataSet::stateChanged, this, run);
    connect(dataSet, &ClientDataSet::reset, this, run);
}

QSplitter* TBaseMasterForm::placeEntryAndList(QWidget* entry, ui::DataGrid* list)
{
    QSplitter* split = ui::splitEntryAndList(entry, list, list->view(), kLeastListRows, pnlBody);
    bodyLayout->addWidget(split, 1);
    return split;
}

bool TBaseMasterForm::entryEditing() const
{
    // A dataset that was never set or is already destroyed counts as not editing, because the
    // QPointer is null then.
    return dsEntry_ && (dsEntry_->State() == DataSetState::Edit || dsEntry_->State() == DataSetState::Insert);
}

void TBaseMasterForm::FormCreate()
{
    if (dsEntry_ && dsEntry_->Active())
        dsEntry_->First();
}

void TBaseMasterForm::btnNewClick()
{
    if (!gvCanAdd)
        throw InitError(QStringLiteral("New access denied."));
    dsEntry_->Append();
    // New disables itself: the entry starts in the first field, not on the next button.
    ui::focusFirstField(this);
}

void TBaseMasterForm::btnEditClick()
{
    if (!gvCanEdit)
        throw InitError(QStringLiteral("Edit access denied."));
    if (dsEntry_->RecordCount() > 0)
        dsEntry_->Edit();
}

void TBaseMasterForm::btnSaveClick()
{
    // Text still held in an editor has to reach its field before Post stores the row. If Post
    // throws, the focus is not moved.
    ui::flushEditors(this);
    dsEntry_->Post();
    btnNew->setFocus();
}

void TBaseMasterForm::btnDeleteClick()
{
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    if (dsEntry_->RecordCount() == 0)
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure to delete this entry ?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    // With an empty command text the work ends here and nothing is sent to a database.
    dsEntry_->Delete();
    // Rows read from the database are deleted there at once. A refused delete must not look
    // done: the row comes back and the database's reason is shown.
    if (!dsEntry_->CommandText().isEmpty() && dsEntry_->ApplyUpdates(0) > 0) {
        // Copied before CancelUpdates, so the message does not depend on what that call leaves in
        // the error list.
        const QString reason = dsEntry_->LastApplyErrors().empty() ? QString()
                                                                   : dsEntry_->LastApplyErrors().front().Message();
        dsEntry_->CancelUpdates();
        throw EZnException(reason);
    }
}

void TBaseMasterForm::btnUndoClick()
{
    if (dsEntry_) {
        try {
            dsEntry_->Cancel();
        } catch (const std::exception&) {
            // Undo always returns the screen to browsing; a refused cancel has nothing to show.
        }
    }
    // Set by hand, since a refused cancel may bring no state change. Disabling Undo is also what
    // lets FormCloseQuery allow the close.
    btnNew->setEnabled(true);
    btnEdit->setEnabled(true);
    btnSave->setEnabled(false);
    btnUndo->setEnabled(false);
    btnNew->setFocus();
}

void TBaseMasterForm::CloseBtnClick()
{
    close();
}

bool TBaseMasterForm::FormCloseQuery()
{
    if (!btnUndo->isEnabled())
        return true;
    ui::MessageDlg(QStringLiteral("Use Undo button to discard changes and") + QLatin1Char('\n') +
                       QStringLiteral("Save button to save changes"),
                   ui::MsgType::Information, ui::MsgButton::Ok);
    return false;
}

void TBaseMasterForm::dsEntryStateChange()
{
    const bool editing = entryEditing();
    btnSave->setEnabled(editing);
    btnUndo->setEnabled(editing);
    for (QWidget* browsing : std::initializer_list<QWidget*>{btnNew, btnEdit, btnDelete, btnFind, cxDBNavigator})
        browsing->setEnabled(!editing);
    ChangeStatus(!editing);
}

void TBaseMasterForm::ChangeStatus(bool ReadOnlyStatus)
{
    ui::applyTagRule(this, ReadOnlyStatus);
}

void TBaseMasterForm::closeEvent(QCloseEvent* event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TBaseMasterForm::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Collected at show time, so that controls added by a descendant's constructor are covered.
    // Showing again does no harm: Qt keeps a filter object once per widget.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    if (showHandler_)
        ui::Guarded(showHandler_);
}

bool TBaseMasterForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Enter on the number pad carries KeypadModifier and counts as plain Enter; with Shift or
        // Ctrl held the key goes on to the widget.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier))
            if (auto* widget = qobject_cast<QWidget*>(watched))
                return FormKeyPress(widget);
    }
    return QWidget::eventFilter(watched, event);
}

// True means the key is used up here, false that the widget gets it. The parents are walked
// because the key may arrive at an editor inside a grid and not at the grid itself.
bool TBaseMasterForm::FormKeyPress(QWidget* target)
{
    for (QWidget* w = target; w && w != this; w = w->parentWidget())
        if (qobject_cast<QAbstractItemView*>(w) || qobject_cast<ui::DataGrid*>(w))
            return false;
    if (qobject_cast<QPlainTextEdit*>(target) || qobject_cast<QTextEdit*>(target) ||
        qobject_cast<QAbstractButton*>(target))
        return false;
    if (qobject_cast<QLineEdit*>(target) && ui::tagOf(target) == 99)
        return false;
    // Leaving a data-aware editor writes what was typed into its field.
    for (QWidget* next = target->nextInFocusChain(); next && next != target; next = next->nextInFocusChain())
        if ((next->focusPolicy() & Qt::TabFocus) && next->isEnabled() && next->isVisible() && isAncestorOf(next)) {
            // The first control in the chain that takes Tab, is enabled, visible and inside this
            // form gets the focus. From A, with B disabled and C enabled, Enter goes to C.
            next->setFocus(Qt::TabFocusReason);
            return true;
        }
    // Even when no other control can take the focus, Enter is used up.
    return true;
}
