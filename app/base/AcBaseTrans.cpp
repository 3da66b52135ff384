/*
 * Builds the voucher screen in code and gives its buttons and grid their behaviour on top of the
 * inherited form. The constructor creates the editors and the line grid first, then attaches the
 * handlers, and runs the state handler once so the navigation buttons start in step. Data comes
 * afterwards, when the three source setters tie datasets to editors that already exist. Most
 * handlers run the inherited step and then add their own, and that order matters where they read a
 * state the inherited step may have changed.
 */
#include "app/base/AcBaseTrans.h"

#include "app/shared/Session.h"
#include "platform/db/DataSetErrors.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbChoiceEdits.h"
#include "platform/ui/DbEdits.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

using platform::db::ClientDataSet;

namespace {

// Creates one editor with the object name and tag it will carry. The parent passed in owns it, so
// the form keeps plain pointers and deletes nothing itself. The tag defaults to 0; callers pass
// another number only for the editors that need one.
template <class Editor>
Editor* makeEditor(QWidget* parent, const char* name, int tag = 0)
{
    auto* editor = new Editor(parent);
    editor->setObjectName(QLatin1String(name));
    ui::setTag(editor, tag);
    return editor;
}

// Works like makeEditor for buttons, with the hint in place of the name: buttons made here get no
// object name.
QPushButton* makeButton(QWidget* parent, const QString& caption, const QString& hint, int tag = 0)
{
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(hint);
    ui::setTag(button, tag);
    return button;
}

} // namespace

// The inherited constructor has already made the standard buttons, pnlTrans and transLayout, so
// this one only replaces the hints and adds its parts. The order of the addWidget calls is the
// order on screen: header, line grid, line buttons, footer.
TAcBaseTransForm::TAcBaseTransForm(QWidget* parent) : TBaseTransForm(parent)
{
    btnSave->setToolTip(QStringLiteral("Save Current Voucher"));
    btnDelete->setToolTip(QStringLiteral("Cancel This Voucher.  Beware! This Action Cannot be Reversed."));
    btnFind->setToolTip(QStringLiteral("Search an Existing Voucher"));
    btnNew->setToolTip(QStringLiteral("Create a New Voucher"));
    btnUndo->setToolTip(QStringLiteral("Undo Current Changes in this Voucher"));
    CloseBtn->setToolTip(QStringLiteral("Close this Voucher"));
    btnPrint->setToolTip(QStringLiteral("Preview and Print this Voucher"));
    btnEdit->setToolTip(QStringLiteral("Edit Current Voucher"));
    btnPrintDirect->setToolTip(QStringLiteral("Print Direct to Default Printer"));

    transLayout->addWidget(buildHeader());

    cxpgTrans = new QTabWidget(pnlTrans);
    cxpgTrans->setToolTip(QStringLiteral("Hit TAB key to exit from grid entry."));
    cxgrdAcEntry = new ui::DataGrid(cxpgTrans);
    cxgrdAcEntry->setObjectName(QStringLiteral("cxgrdAcEntry"));
    cxgrdAcEntry->setEnterMovesAsTab(true);
    // The filter goes on the view inside the grid because eventFilter compares the watched object
    // with that view. Installed on the grid widget itself, it would never match.
    cxgrdAcEntry->view()->installEventFilter(this);
    cxpgTrans->addTab(cxgrdAcEntry, QStringLiteral("Details"));
    // Stretch 1 gives the grid the spare room; the header, the line buttons and the footer are
    // added without any.
    transLayout->addWidget(cxpgTrans, 1);

    auto* lineButtons = new QWidget(pnlTrans);
    auto* lineLayout = new QHBoxLayout(lineButtons);
    cxbtnAdd = makeButton(lineButtons, QStringLiteral("Add"), QStringLiteral("Add a New Line in the Detail Entry part"), -1);
    cxbtnDel = makeButton(lineButtons, QStringLiteral("Delete"),
                          QStringLiteral("Delete Selected Line in the Detail Entry part"), -1);
    lineLayout->addWidget(cxbtnAdd);
    lineLayout->addWidget(cxbtnDel);
    lineLayout->addStretch();
    CancelledImage = new QLabel(QStringLiteral("CANCELLED"), lineButtons);
    CancelledImage->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    // The explicit hide matters beyond the looks: btnDeleteClick reads this label's hidden flag to
    // tell whether the voucher is already cancelled.
    CancelledImage->hide();
    lineLayout->addWidget(CancelledImage);
    // The four navigation buttons sit on a panel of their own so that dsEntryStateChange can
    // switch them together with one setEnabled call.
    pnlNavig = new QWidget(lineButtons);
    auto* navLayout = new QHBoxLayout(pnlNavig);
    navLayout->setContentsMargins(0, 0, 0, 0);
    btnFirst = makeButton(pnlNavig, QStringLiteral("First"), {});
    btnPrior = makeButton(pnlNavig, QStringLiteral("Prior"), {});
    btnNext = makeButton(pnlNavig, QStringLiteral("Next"), {});
    btnLast = makeButton(pnlNavig, QStringLiteral("Last"), {});
    for (QPushButton* b : {btnFirst, btnPrior, btnNext, btnLast})
        navLayout->addWidget(b);
    lineLayout->addWidget(pnlNavig);
    transLayout->addWidget(lineButtons);
    transLayout->addWidget(buildFooter());

    mnuReminder = PopupMenu->addAction(QStringLiteral("Reminder / Messages"));
    ui::setTag(mnuReminder, 518);

    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(cxbtnAdd, [this] { cxbtnAddClick(); });
    bindClick(cxbtnDel, [this] { cxbtnDelClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    // Called once by hand so the navigation panel is right before the first change of state. It
    // has to stay after pnlNavig is created, because the handler uses that pointer.
    dsEntryStateChange();
}

// Lays three group boxes side by side: voucher, account and currency. The caller places the
// returned widget in transLayout. The editors are not bound here; setEntrySource does that for
// most of them.
QWidget* TAcBaseTransForm::buildHeader()
{
    auto* header = new QWidget(pnlTrans);
    auto* row = new QHBoxLayout(header);

    auto* voucher = new QGroupBox(header);
    auto* voucherForm = new QFormLayout(voucher);
    cxdbeVchNo = makeEditor<ui::DbNumberEdit>(voucher, "cxdbeVchNo", -1);
    cxdbeVchDate = makeEditor<ui::DbDateEdit>(voucher, "cxdbeVchDate");
    cxdbeRef1 = makeEditor<ui::DbTextEdit>(voucher, "cxdbeRef1");
    cxdbeRefDate = makeEditor<ui::DbDateEdit>(voucher, "cxdbeRefDate");
    cxdbeRef2 = makeEditor<ui::DbTextEdit>(voucher, "cxdbeRef2");
    voucherForm->addRow(QStringLiteral("Voucher No"), cxdbeVchNo);
    voucherForm->addRow(QStringLiteral("Date"), cxdbeVchDate);
    voucherForm->addRow(QStringLiteral("Ref 1"), cxdbeRef1);
    voucherForm->addRow(QStringLiteral("Ref Date"), cxdbeRefDate);
    voucherForm->addRow(QStringLiteral("Ref 2"), cxdbeRef2);
    row->addWidget(voucher);

    auto* account = new QGroupBox(header);
    auto* accountForm = new QFormLayout(account);
    cxdbbeAcCode = makeEditor<ui::DbButtonEdit>(account, "cxdbbeAcCode");
    cxdbbeAcCode->setCharCase(ui::CharCase::Upper);
    cxdbeAcName = makeEditor<ui::DbTextEdit>(account, "cxdbeAcName", -1);
    cxdbeNarration = makeEditor<ui::DbTextEdit>(account, "cxdbeNarration");
    cxdbeNarration2 = makeEditor<ui::DbTextEdit>(account, "cxdbeNarration2");
    cxdbeSalesman = makeEditor<ui::DbTextEdit>(account, "cxdbeSalesman");
    cxdbeDepartment = makeEditor<ui::DbTextEdit>(account, "cxdbeDepartment");
    accountForm->addRow(QStringLiteral("Account"), cxdbbeAcCode);
    // The empty label puts the account name directly under the account code, in the same field
    // column.
    accountForm->addRow(QString(), cxdbeAcName);
    accountForm->addRow(QStringLiteral("Narration"), cxdbeNarration);
    accountForm->addRow(QString(), cxdbeNarration2);
    accountForm->addRow(QStringLiteral("Salesman"), cxdbeSalesman);
    accountForm->addRow(QStringLiteral("Department"), cxdbeDepartment);
    // Stretch 1 lets the account box take the spare width, as it holds the long texts; the other
    // two boxes keep their natural width.
    row->addWidget(account, 1);

    grpCurrency = new QGroupBox(header);
    // FormShow fetches this layout back from the group box as a QFormLayout to hide whole rows.
    // With another kind of layout its cast gives null and that step is skipped.
    auto* currencyForm = new QFormLayout(grpCurrency);
    cxdblkpCurr = makeEditor<ui::DbLookupCombo>(grpCurrency, "cxdblkpCurr");
    cxdbtxtCurrRate = makeEditor<ui::DbNumberEdit>(grpCurrency, "cxdbtxtCurrRate");
    cxdbeCrDays = makeEditor<ui::DbNumberEdit>(grpCurrency, "cxdbeCrDays");
    cxdbeDueDate = makeEditor<ui::DbDateEdit>(grpCurrency, "cxdbeDueDate");
    currencyForm->addRow(QStringLiteral("Currency"), cxdblkpCurr);
    currencyForm->addRow(QStringLiteral("Rate"), cxdbtxtCurrRate);
    currencyForm->addRow(QStringLiteral("Cr.Days"), cxdbeCrDays);
    currencyForm->addRow(QStringLiteral("Due Date"), cxdbeDueDate);
    row->addWidget(grpCurrency);
    return header;
}

// Lays out the additional narration, the audit fields and the totals side by side. It appends to
// cxdbeAddlNarr, so it must run once per form; a second call would double the list.
QWidget* TAcBaseTransForm::buildFooter()
{
    auto* footer = new QWidget(pnlTrans);
    auto* row = new QHBoxLayout(footer);

    auto* narration = new QGroupBox(QStringLiteral("Additional Narration"), footer);
    auto* narrationLayout = new QVBoxLayout(narration);
    for (int line = 1; line <= 5; ++line) {
        auto* edit = makeEditor<ui::DbTextEdit>(narration, "cxdbeAddlNarr");
        // Replaces the shared name given a line earlier with a numbered one, so the five editors
        // are called cxdbeAddlNarr1 to cxdbeAddlNarr5.
        edit->setObjectName(QStringLiteral("cxdbeAddlNarr%1").arg(line));
        narrationLayout->addWidget(edit);
        // The order of this list is the link to the columns: the editor at index 0 is later bound
        // to LINE_1 and the one at index 4 to LINE_5.
        cxdbeAddlNarr.push_back(edit);
    }
    row->addWidget(narration, 1);

    auto* audit = new QGroupBox(footer);
    auto* auditForm = new QFormLayout(audit);
    cxdbeCreatedBy = makeEditor<ui::DbTextEdit>(audit, "cxdbeCreatedBy", 1);
    cxdbeModifiedBy = makeEditor<ui::DbTextEdit>(audit, "cxdbeModifiedBy", 1);
    cxdbeModifiedOn = makeEditor<ui::DbDateEdit>(audit, "cxdbeModifiedOn", 1);
    // The list type is spelled out because the editors are of two different classes and share only
    // the DataAware base. They are read only: the user sees who changed the voucher and when, but
    // cannot type over it.
    for (ui::DataAware* audited : std::initializer_list<ui::DataAware*>{cxdbeCreatedBy, cxdbeModifiedBy, cxdbeModifiedOn})
        audited->setEditorReadOnly(true);
    auditForm->addRow(QStringLiteral("Created by"), cxdbeCreatedBy);
    auditForm->addRow(QStringLiteral("Modified by"), cxdbeModifiedBy);
    auditForm->addRow(QStringLiteral("Modified on"), cxdbeModifiedOn);
    row->addWidget(audit);

    auto* totals = new QGroupBox(footer);
    auto* totalsForm = new QFormLayout(totals);
    cxdbeSubTotal = makeEditor<ui::DbNumberEdit>(totals, "cxdbeSubTotal", -1);
    cxdbeDiscPerc = makeEditor<ui::DbNumberEdit>(totals, "cxdbeDiscPerc");
    cxdbeDiscount = makeEditor<ui::DbNumberEdit>(totals, "cxdbeDiscount");
    cxdbeTotal = makeEditor<ui::DbNumberEdit>(totals, "cxdbeTotal", -1);
    cxdbeNetAmount = makeEditor<ui::DbNumberEdit>(totals, "cxdbeNetAmount", -1);
    lblDrCr = new QLabel(totals);
    totalsForm->addRow(QStringLiteral("Sub Total"), cxdbeSubTotal);
    totalsForm->addRow(QStringLiteral("%"), cxdbeDiscPerc);
    totalsForm->addRow(QStringLiteral("Discount"), cxdbeDiscount);
    totalsForm->addRow(QStringLiteral("Total"), cxdbeTotal);
    totalsForm->addRow(QStringLiteral("Net Amount"), cxdbeNetAmount);
    totalsForm->addRow(QString(), lblDrCr);
    row->addWidget(totals);
    return footer;
}

// Binds each header editor to its column, then hands the dataset to the inherited setter, so the
// editors are already linked when that runs. Credit days, subtotal, total and net amount are not
// in the table and have to be bound elsewhere. A new editor for a header column needs a row here
// as well as its creation in buildHeader or buildFooter.
void TAcBaseTransForm::setEntrySource(ClientDataSet* dataSet)
{
    const std::pair<ui::DataAware*, const char*> bindings[] = {
        {cxdbeVchNo, "VOUCHER_NO"},     {cxdbeVchDate, "VOUCHER_DATE"},   {cxdbeRef1, "REF_DOC_NO"},
        {cxdbeRefDate, "REF_DOC_DATE"}, {cxdbeRef2, "DOC_CR_REF"},        {cxdbbeAcCode, "AC_CODE"},
        {cxdbeAcName, "AC_NAME"},       {cxdbeNarration, "NARRATION"},    {cxdbeNarration2, "NARRATION2"},
        {cxdbeSalesman, "SALESMAN_CODE"}, {cxdbeDepartment, "DEPTCODE"},  {cxdblkpCurr, "CURRENCY_CODE"},
        {cxdbtxtCurrRate, "CONV_RATE"}, {cxdbeDueDate, "DUE_DATE"},       {cxdbeDiscPerc, "DISC_PERC"},
        {cxdbeDiscount, "DISC_FC_AMOUNT"}, {cxdbeCreatedBy, "USER_ID"},   {cxdbeModifiedBy, "LASTUSER"},
        {cxdbeModifiedOn, "TRAN_DATE"},
    };
    for (const auto& [editor, field] : bindings)
        editor->link().bind(dataSet, QLatin1String(field));
    TBaseMasterForm::setEntrySource(dataSet);
}

// Gives the grid its rows before the inherited setter takes the dataset as the detail source,
// which cxbtnAddClick and cxbtnDelClick then reach through dsDetEntry.
void TAcBaseTransForm::setDetailSource(ClientDataSet* dataSet)
{
    cxgrdAcEntry->setDataSet(dataSet);
    TBaseTransForm::setDetailSource(dataSet);
}

// Column names are counted from 1 and the list from 0, so index 2 is bound to LINE_3. The
// narration lines live in a dataset other than the voucher header, so that dataset is registered
// with watchStateOf on its own.
void TAcBaseTransForm::setAddlNarrSource(ClientDataSet* dataSet)
{
    for (size_t i = 0; i < cxdbeAddlNarr.size(); ++i)
        cxdbeAddlNarr[i]->bind(dataSet, QStringLiteral("LINE_%1").arg(i + 1));
    watchStateOf(dataSet);
}

// Reads gvMultiCurrency at each showing, so a changed setting takes effect the next time the form
// is shown. Without multi-currency only the currency and rate go; the group box stays because it
// also holds the credit days and due date.
void TAcBaseTransForm::FormShow()
{
    TBaseTransForm::FormShow();
    grpCurrency->setVisible(true);
    cxdblkpCurr->setVisible(gvMultiCurrency);
    cxdbtxtCurrRate->setVisible(gvMultiCurrency);
    // Hiding the editors alone would leave the "Currency" and "Rate" labels standing, so the whole
    // rows are hidden too.
    if (auto* form = qobject_cast<QFormLayout*>(grpCurrency->layout())) {
        form->setRowVisible(cxdblkpCurr, gvMultiCurrency);
        form->setRowVisible(cxdbtxtCurrRate, gvMultiCurrency);
    }
    // With the tab bar hidden the user cannot click back to another page, so the first page, which
    // the constructor made the line grid, is selected at each showing.
    cxpgTrans->setCurrentIndex(0);
    cxpgTrans->tabBar()->hide();
}

// Checks and asks, but cancels nothing in its own steps. Abort is what stops the action, so a
// refusal must go through it and not through a plain return, which would look like consent to the
// caller.
void TAcBaseTransForm::btnDeleteClick()
{
    TBaseTransForm::btnDeleteClick();
    // Nothing can be cancelled without an entry dataset, without a record, or when the cancelled
    // label is showing. isHidden tells the label's own flag; isVisible would also be false
    // whenever the form itself is not on screen.
    if (!dsEntry() || dsEntry()->RecordCount() == 0 || !CancelledImage->isHidden())
        platform::db::Abort();
    if (ui::MessageDlg(QStringLiteral("Are you sure to cancel this transaction ?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        platform::db::Abort();
    if (ui::MessageDlg(QStringLiteral("Confirm..?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::No)
        platform::db::Abort();
}

// The focus is set after the inherited step so that it has the last word. It goes to the date and
// passes over the voucher number, which comes first in the header.
void TAcBaseTransForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    cxdbeVchDate->setFocus();
}

// The panel copies the enabled state of btnNew, so the inherited handler has to run first; read
// before it, the button could still show the previous state.
void TAcBaseTransForm::dsEntryStateChange()
{
    TBaseTransForm::dsEntryStateChange();
    pnlNavig->setEnabled(btnNew->isEnabled());
}

// Does nothing until a detail source is set. The line is appended before the focus moves, so
// typing starts in the new line and not in the one that was current.
void TAcBaseTransForm::cxbtnAddClick()
{
    if (!dsDetEntry())
        return;
    dsDetEntry()->Append();
    cxgrdAcEntry->focusFirstCell();
}

// Returns quietly when there is no detail source or no line, so the question is asked only when
// there is something to delete. Any answer but Yes keeps the line.
void TAcBaseTransForm::cxbtnDelClick()
{
    if (!dsDetEntry() || dsDetEntry()->RecordCount() == 0)
        return;
    if (ui::MessageDlg(QStringLiteral("Delete this Record?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        dsDetEntry()->Delete();
}

bool TAcBaseTransForm::eventFilter(QObject* watched, QEvent* event)
{
    // Entering the line grid starts typing in its first cell.
    if (watched == cxgrdAcEntry->view() && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::TabFocusReason) {
        // Only entry by the Tab key gets here. A mouse click keeps the cell that was clicked, and
        // Shift+Tab carries a different reason. The event is not consumed: it still goes on to the
        // inherited filter, whose answer is returned.
        cxgrdAcEntry->focusFirstCell();
        cxgrdAcEntry->editCurrentCell();
    }
    return TBaseTransForm::eventFilter(watched, event);
}
