/*
 * Shows one table in an editable grid, with buttons for adding, cloning, editing, saving, undoing,
 * deleting and printing its rows. The constructor takes the title, the select and the columns,
 * opens the dataset, and from then on the handlers, the grid and the paste menu all work on that
 * same qryMaster. New, Edit and paste only gather changes in its change log until Save writes
 * them, while Clone and Delete write at once. All writing goes through applyAll, and
 * EnableDisableButtons switches the screen between browsing and editing. Handlers refuse or report
 * failure by throwing.
 */
#include "shipping/masters/BaseMasterF.h"

#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/UserRights.h"
#include "platform/db/Transaction.h"
#include "platform/db/UpdateBatch.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReconcileErrorDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

TBaseMasterFForm::TBaseMasterFForm(const QString& title, const QString& select, std::vector<ui::GridColumn> columns,
                                   QWidget* parent)
    : QWidget(parent), cxGrid1(new ui::DataGrid(this)), lblTranName(new QLabel(title, this)),
      btnNew(new QPushButton(QStringLiteral("&New"), this)), btnClone(new QPushButton(QStringLiteral("Clone"), this)),
      btnEdit(new QPushButton(QStringLiteral("&Edit"), this)), btnSave(new QPushButton(QStringLiteral("&Save"), this)),
      btnUndo(new QPushButton(QStringLiteral("Undo"), this)), btnDelete(new QPushButton(QStringLiteral("&Delete"), this)),
      btnPrint(new QPushButton(QStringLiteral("Print"), this)), btnRefresh(new QPushButton(QStringLiteral("Refresh"), this)),
      btnClose(new QPushButton(QStringLiteral("&Close"), this)), cxGridPopupMenu1(new QMenu(this)),
      Paste1(cxGridPopupMenu1->addAction(QStringLiteral("Paste Multipe Rows")))
{
    // Closing the window deletes the form, so it must be created with new, and a pointer to it is
    // dead once the close is accepted.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    QFont bold = lblTranName->font();
    bold.setBold(true);
    lblTranName->setFont(bold);
    btnClone->setToolTip(QStringLiteral("Clone this Quotation"));
    btnPrint->setToolTip(QStringLiteral("Print List"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(lblTranName);
    bar->addStretch();
    for (QPushButton* button : {btnNew, btnClone, btnEdit, btnSave, btnUndo, btnDelete, btnPrint, btnRefresh, btnClose})
        bar->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(cxGrid1, 1);

    // The rights are checked by the dataset itself, so every way of adding, editing or deleting
    // a row (buttons, grid keys, paste) is refused alike.
    qryMaster.BeforeInsert = [](ClientDataSet&) {
        // The right is read at the moment of the insert, not when the form is built. The throw
        // leaves Append before a row exists.
        if (!gvCanAdd)
            throw InitError(QStringLiteral("Adding records denied!"));
    };
    qryMaster.BeforeEdit = [](ClientDataSet&) {
        if (!gvCanEdit)
            throw InitError(QStringLiteral("Edit access denied!"));
    };
    qryMaster.BeforeDelete = [](ClientDataSet&) {
        if (!gvCanDelete)
            throw InitError(QStringLiteral("Delete access denied!"));
    };
    qryMaster.OnReconcileError = ui::ReconcileErrorDialogHandler(this);
    qryMaster.SetConnection(SecondConnection());
    qryMaster.SetCommandText(select);

    cxGrid1->setDataSet(&qryMaster);
    cxGrid1->setColumns(std::move(columns));
    cxGrid1->setFindPanelVisible(true);
    cxGrid1->setEnterMovesAsTab(true);
    // Replaces the standard menu of the find box with the paste menu. The signal gives the
    // position in the box's own coordinates, hence mapToGlobal.
    cxGrid1->findEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(cxGrid1->findEdit(), &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        cxGridPopupMenu1Popup();
        cxGridPopupMenu1->exec(cxGrid1->findEdit()->mapToGlobal(at));
    });
    // bind only takes buttons, so the menu action gets its own guard here.
    connect(Paste1, &QAction::triggered, this, [this] { ui::Guarded([this] { Paste1Click(); }); });

    bind(btnNew, &TBaseMasterFForm::btnNewClick);
    bind(btnClone, &TBaseMasterFForm::btnCloneClick);
    bind(btnEdit, &TBaseMasterFForm::btnEditClick);
    bind(btnSave, &TBaseMasterFForm::btnSaveClick);
    bind(btnUndo, &TBaseMasterFForm::btnUndoClick);
    bind(btnDelete, &TBaseMasterFForm::btnDeleteClick);
    bind(btnPrint, &TBaseMasterFForm::btnPrintClick);
    bind(btnClose, &TBaseMasterFForm::btnCloseClick);
    // Refresh does nothing: the list is read when the screen opens.
    qryMaster.Open();
    // Rows take their key afterwards (typed in the grid after a paste, or given by the database);
    // a row still without one is refused when saved, with everything else kept.
    if (qryMaster.FieldCount() > 0)
        qryMaster.Fields(0).SetRequired(false);
    // The screen starts out browsing, so a row can be changed only after New or Edit.
    EnableDisableButtons(false);
}

TBaseMasterFForm::~TBaseMasterFForm()
{
    qryMaster.Close();
}

// Connects a button to a member handler inside ui::Guarded, because the handlers throw and Qt does
// not support exceptions passing through its event loop.
void TBaseMasterFForm::bind(QAbstractButton* button, void (TBaseMasterFForm::*handler)())
{
    connect(button, &QAbstractButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
}

// New, Print and Refresh are not switched, so New can be pressed again while editing to add
// several rows before one Save.
void TBaseMasterFForm::EnableDisableButtons(bool editing)
{
    editing_ = editing;
    btnSave->setEnabled(editing);
    btnUndo->setEnabled(editing);
    for (QPushButton* browsing : {btnEdit, btnClone, btnClose, btnDelete})
        browsing->setEnabled(!editing);
    cxGrid1->setEditingAllowed(editing);
}

void TBaseMasterFForm::btnNewClick()
{
    // If the user may not add, this throws and the lines below are skipped, so the screen stays in
    // browsing mode.
    qryMaster.Append();
    cxGrid1->focusFirstCell();
    EnableDisableButtons(true);
}

void TBaseMasterFForm::btnEditClick()
{
    qryMaster.Edit();
    cxGrid1->setFocus();
    EnableDisableButtons(true);
}

// Writes the pending changes in one transaction and returns false if even one row failed, whatever
// maxErrors is. Leaving without commit undoes the rows already written.
bool TBaseMasterFForm::applyAll(int maxErrors)
{
    platform::db::Transaction transaction(qryMaster.Connection());
    platform::db::UpdateBatch batch;
    if (batch.Apply(qryMaster, maxErrors) > 0)
        return false;  // rolled back; the change log is as it was
    // The database commits first. If that throws, batch.Commit is not reached, so the change log
    // is not settled for rows that were never stored.
    transaction.commit();
    batch.Commit();
    return true;
}

void TBaseMasterFForm::btnSaveClick()
{
    // Settles the row still being typed, so that it is among the changes written below.
    qryMaster.CheckBrowseMode();
    // Every change or none: a refused row (shown in the reconcile-error dialog while writing)
    // leaves everything pending and the screen editing.
    if (!applyAll(-1)) {
        const auto& errors = qryMaster.LastApplyErrors();
        throw EZnException(errors.empty() ? QStringLiteral("The changes could not be saved.") : errors.front().Message());
    }
    EnableDisableButtons(false);
}

void TBaseMasterFForm::btnUndoClick()
{
    // The open row is cancelled first, then all posted changes are dropped. After pasting three
    // rows, one Undo removes all three.
    if (qryMaster.State() == DataSetState::Edit || qryMaster.State() == DataSetState::Insert)
        qryMaster.Cancel();
    qryMaster.CancelUpdates();
    EnableDisableButtons(false);
}

void TBaseMasterFForm::btnDeleteClick()
{
    if (qryMaster.IsEmpty())
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Are you sure to delete this entry?")))
        return;
    qryMaster.Delete();
    if (!applyAll(0)) {
        const auto& errors = qryMaster.LastApplyErrors();
        // The refused deletion is taken back, so the row does not stay pending for a later save.
        qryMaster.CancelUpdates();
        throw EZnException(errors.empty() ? QString() : errors.front().Message());
    }
    qryMaster.Refresh();
}

void TBaseMasterFForm::btnCloneClick()
{
    // Checked ahead of the empty test, so a user without the right is told so even when the list
    // is empty.
    if (!gvCanAdd)
        throw InitError(QStringLiteral("Adding records denied!"));
    if (qryMaster.IsEmpty())
        return;
    // Every field but the key is copied; the database gives the new row its key.
    std::vector<QVariant> values;
    // The values are read before Append, since afterwards Fields(i) refers to the new row. Field 0
    // is skipped, so field i is kept at index i - 1: with four fields, fields 1 to 3 go to
    // values[0] to values[2].
    for (int i = 1; i < qryMaster.FieldCount(); ++i)
        values.push_back(qryMaster.Fields(i).Value());
    qryMaster.Append();
    for (int i = 1; i < qryMaster.FieldCount(); ++i)
        qryMaster.Fields(i).SetValue(values[size_t(i - 1)]);
    qryMaster.Post();
    if (!applyAll(0)) {
        const auto& errors = qryMaster.LastApplyErrors();
        qryMaster.CancelUpdates();
        throw EZnException(errors.empty() ? QString() : errors.front().Message());
    }
    // Reads the list again, so the clone appears with the key the database gave it.
    qryMaster.Refresh();
}

void TBaseMasterFForm::btnPrintClick()
{
    const QString title = lblTranName->text();
    PreviewGrid(*cxGrid1, title + QStringLiteral(" Preview"), title + QStringLiteral(" List"), false, false);
}

void TBaseMasterFForm::btnCloseClick()
{
    close();
}

// Close is disabled while editing, but the window's own close control still arrives here. Ignoring
// the event keeps the form, and the row being typed, alive.
void TBaseMasterFForm::closeEvent(QCloseEvent* event)
{
    if (qryMaster.State() == DataSetState::Edit || qryMaster.State() == DataSetState::Insert) {
        event->ignore();
        return;
    }
    event->accept();
}

void TBaseMasterFForm::cxGridPopupMenu1Popup()
{
    // Pasting is offered only while a new row is open, so New has to come first.
    Paste1->setVisible(!QApplication::clipboard()->text().isEmpty() && qryMaster.State() == DataSetState::Insert);
}

void TBaseMasterFForm::Paste1Click()
{
    const QString text = QApplication::clipboard()->text();
    struct EmptyClipboard {
        // Clears the clipboard however the method ends, even by an exception; the text was copied
        // beforehand.
        ~EmptyClipboard() { QApplication::clipboard()->clear(); }
    } emptied;
    // The row being inserted stays a row of its own; the texts already listed (and those just
    // pasted) are not pasted again.
    qryMaster.CheckBrowseMode();
    const platform::db::Field& mainText = qryMaster.Fields(1);
    QSet<QString> listed;
    for (int row = 0; row < qryMaster.ViewCount(); ++row)
        listed.insert(qryMaster.ValueAt(row, mainText).toString());
    // With "A" already listed, the clipboard text "A\r\nB\r\nB\r\n" splits into "A\r", "B\r",
    // "B\r" and an empty piece, and only one "B" is added. The comparison is exact, so case and
    // spaces count.
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        QString value = line;
        if (value.endsWith(QLatin1Char('\r')))
            value.chop(1);
        if (value.isEmpty() || listed.contains(value))
            continue;
        qryMaster.Append();
        qryMaster.Fields(1).SetAsString(value);
        // Each pasted row is posted to the change log only; Save stores it and Undo drops it.
        qryMaster.Post();
        listed.insert(value);
    }
}
