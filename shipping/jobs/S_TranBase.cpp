/*
 * Builds the frame that job screens share, with a toolbar, options menu, hidden-tab pages and
 * status bar, and drives it from the state of the header set. A derived screen constructs it, then
 * calls bindSources once to hand over its sets; the first show or activation runs FormShow. From
 * then on each state change of the header passes through ActiveSourceStateChange, which locks or
 * unlocks buttons and editors. Saving, closing, cancelling and cloning are done by job routines
 * outside the form, which afterwards brings its labels and focus in line with the result.
 */
#include "shipping/jobs/S_TranBase.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/Exceptions.h"
#include "app/base/SearchEx.h"
#include "app/shared/FileProcs.h"
#include "app/shared/FinYearProcs.h"
#include "app/shared/Session.h"
#include "app/shared/UserRights.h"
#include "integrations/services/IntegrationServices.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/ReconcileErrorDialog.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/invoicing/S_AccountsPosting.h"
#include "shipping/jobs/JobDialogs.h"
#include "shipping/jobs/JobSave.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QRadioButton>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using platform::db::DataSetState;

namespace {

// An absent, closed or empty header gives an empty string, so callers can compare the status or
// pass the text on without testing the set first.
QString headerText(const ClientDataSet* header, const char* column)
{
    return header && header->Active() && !header->IsEmpty()
               ? header->FieldByName(QLatin1String(column)).AsString().trimmed()
               : QString();
}

// Differs from headerText in taking the formatted display text and in looking the column up with
// FindField, so a column the header does not have gives an empty string.
QString displayText(const ClientDataSet* header, const char* column)
{
    if (!header || !header->Active() || header->IsEmpty())
        return {};
    const platform::db::Field* f = header->FindField(QLatin1String(column));
    return f ? f->DisplayText() : QString();
}

// The bar must already have its layout, as the button is added to it here; the order of the calls
// is the order on the toolbar. Tag -1 is what the tag rule in SetReadOnly finds on these buttons.
QPushButton* toolButton(QWidget* bar, const QString& caption, const char* name, const QString& hint = {})
{
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(hint);
    ui::setTag(button, -1);
    bar->layout()->addWidget(button);
    return button;
}

// Starts hidden; ShowStatusLabel alone decides when the label is seen.
QLabel* statusLabel(QWidget* bar, const QString& caption, const char* name)
{
    auto* label = new QLabel(caption, bar);
    label->setObjectName(QLatin1String(name));
    label->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-style: italic; font-size: 16pt"));
    label->hide();
    ui::setTag(label, -1);
    bar->layout()->addWidget(label);
    return label;
}

} // namespace

TS_TranBaseForm::TS_TranBaseForm(QWidget* parent) : QWidget(parent)
{
    // Qt deletes the form once a close is accepted, so a pointer to it must not be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bar = new QHBoxLayout(Panel1);
    lblTranName = new QLabel(Panel1);
    QFont titleFont = lblTranName->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblTranName->setFont(titleFont);
    bar->addWidget(lblTranName);
    btnFirst = toolButton(Panel1, QStringLiteral("|<"), "btnFirst", QStringLiteral("First"));
    btnPrior = toolButton(Panel1, QStringLiteral("<"), "btnPrior", QStringLiteral("Prior"));
    btnNext = toolButton(Panel1, QStringLiteral(">"), "btnNext", QStringLiteral("Next"));
    btnLast = toolButton(Panel1, QStringLiteral(">|"), "btnLast", QStringLiteral("Last"));
    btnNew = toolButton(Panel1, QStringLiteral("New"), "btnNew");
    btnEdit = toolButton(Panel1, QStringLiteral("Edit"), "btnEdit");
    btnSearch = toolButton(Panel1, QStringLiteral("Search"), "btnSearch");
    btnSave = toolButton(Panel1, QStringLiteral("Save"), "btnSave");
    btnUndo = toolButton(Panel1, QStringLiteral("Undo"), "btnUndo");

    OptionsPopup = new QMenu(this);
    CloseJob1 = OptionsPopup->addAction(QStringLiteral("Close Job"));
    CloseJob1->setToolTip(QStringLiteral("Close or Open Current Job"));
    CloneJob1 = OptionsPopup->addSeparator();
    Reminder1 = OptionsPopup->addAction(QStringLiteral("Set Reminder"));
    CloneJob2 = OptionsPopup->addAction(QStringLiteral("Clone Job"));
    CloneJob2->setToolTip(QStringLiteral("Duplicate selected job"));
    OptionsPopup->addSeparator();
    AccountsPosting1 = OptionsPopup->addAction(QStringLiteral("Accounts Posting"));
    OptionsPopup->addSeparator();
    CancelJob1 = OptionsPopup->addAction(QStringLiteral("Cancel Job"));
    mApiSectionBegin = OptionsPopup->addSeparator();
    mApiDHL = OptionsPopup->addAction(QStringLiteral("DHL Connect"));
    mApiSectionEnd = OptionsPopup->addSeparator();
    // The DHL entry and its two separators stay hidden until FormShow knows whether the service is
    // active; hiding the separators too avoids stray lines in the menu.
    for (QAction* api : {mApiSectionBegin, mApiDHL, mApiSectionEnd})
        api->setVisible(false);

    btnCloseJob = new QToolButton(Panel1);
    btnCloseJob->setObjectName(QStringLiteral("btnCloseJob"));
    btnCloseJob->setText(QStringLiteral("Options "));
    btnCloseJob->setMenu(OptionsPopup);
    // InstantPopup opens the menu on a press, so the button needs no click handler.
    btnCloseJob->setPopupMode(QToolButton::InstantPopup);
    ui::setTag(btnCloseJob, -1);
    bar->addWidget(btnCloseJob);
    btnMilestone = toolButton(Panel1, QStringLiteral("Milestone"), "btnMilestone");
    btnDocuments = toolButton(Panel1, QStringLiteral("Attach"), "btnDocuments", QStringLiteral("Attach Documents"));
    cxlblTRCancel = statusLabel(Panel1, QStringLiteral("Cancelled"), "cxlblTRCancel");
    cxlblTRClose = statusLabel(Panel1, QStringLiteral("Closed"), "cxlblTRClose");
    bar->addStretch(1);
    btnClose = toolButton(Panel1, QStringLiteral("Close"), "btnClose");

    cxPageControl = new QTabWidget(this);
    // With the tab bar hidden the user cannot change pages; the code switches them with
    // setCurrentWidget.
    cxPageControl->tabBar()->hide();
    BrowseSheet = new QWidget;
    EntrySheet = new QWidget;
    cxPageControl->addTab(BrowseSheet, QStringLiteral("Browse"));
    cxPageControl->addTab(EntrySheet, QStringLiteral("Entry"));
    auto* entry = new QVBoxLayout(EntrySheet);
    Panel3 = new QWidget(EntrySheet);
    // Left empty here: bindSources puts the header strip into this layout, so the layout has to
    // exist before that call.
    new QHBoxLayout(Panel3);
    entry->addWidget(Panel3);
    Panel4 = new QWidget(EntrySheet);
    panel4Layout = new QVBoxLayout(Panel4);
    panel4Layout->setContentsMargins(0, 0, 0, 0);
    entry->addWidget(Panel4, 1);

    dxStatusBar1 = new QStatusBar(this);
    // The reference to the pointer stores each new label in the statusPanels array, whose order
    // ShowStatusLabel relies on: created by, created on, modified by, modified on.
    for (QLabel*& panel : statusPanels) {
        panel = new QLabel(dxStatusBar1);
        dxStatusBar1->addWidget(panel, 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(cxPageControl, 1);
    layout->addWidget(dxStatusBar1);

    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnClose, [this] { btnCloseClick(); });
    bindAction(CloseJob1, [this] { CloseJob1Click(); });
    bindAction(CancelJob1, [this] { CancelJob1Click(); });
    bindAction(CloneJob2, [this] { CloneJob2Click(); });
    bindAction(AccountsPosting1, [this] { AccountsPosting1Click(); });
    bindAction(Reminder1, [this] { Reminder1Click(); });
    bindAction(mApiDHL, [this] { mApiDHLClick(); });
}

TS_TranBaseForm::~TS_TranBaseForm() = default;

// Earlier click connections with this form as receiver are removed first, so a derived screen can
// call it again for the same button and replace the action instead of adding a second one. The
// handler runs inside ui::Guarded, since an exception must not escape into Qt's event loop.
void TS_TranBaseForm::bindClick(QPushButton* button, std::function<void()> handler)
{
    disconnect(button, &QPushButton::clicked, this, nullptr);
    connect(button, &QPushButton::clicked, this, [handler = std::move(handler)] { ui::Guarded(handler); });
}

// The counterpart of bindClick for menu actions, with the same replacing effect.
void TS_TranBaseForm::bindAction(QAction* action, std::function<void()> handler)
{
    disconnect(action, &QAction::triggered, this, nullptr);
    connect(action, &QAction::triggered, this, [handler = std::move(handler)] { ui::Guarded(handler); });
}

// Must come before any button is used, because the handlers dereference the header set. Call it
// once only: a second call would add another header strip to Panel3 and connect the signals twice.
// The sets are kept as pointers, so they must outlive the form's use of them.
void TS_TranBaseForm::bindSources(const JobFamilySets& sets, const QString& rateField)
{
    sets_ = sets;
    TdmShippingLkp& lkp = dmShippingLkp();
    headerStrip = new ui::FieldPanel(
        sets.header,
        {{.field = "JOB_NO", .caption = "Job No", .tag = -1, .objectName = "cxDBTextEdit", .charCase = ui::CharCase::Upper},
         {.field = "JOB_DATE", .caption = "Date", .kind = ui::EditorKind::Date, .objectName = "cxDBDateEdit1"},
         {.field = "JOB_CATKEY", .caption = "Job Category", .kind = ui::EditorKind::Lookup,
          .objectName = "cxDBLookupJobCat", .lookup = &lkp.cdsJobCatL2, .lookupKeyField = "JOB_CATKEY",
          .lookupListFields = "JOB_CATDESCRIPTION"},
         {.field = "CURR_CODE", .caption = "Currency", .kind = ui::EditorKind::Lookup,
          .objectName = "CurrencyLookupCombo", .lookup = &lkp.cdsCurrencyL, .lookupKeyField = "CURRENCY_CODE",
          .lookupListFields = "CURRENCY_CODE;CURRENCY_NAME"},
         {.field = rateField, .caption = "Rate", .kind = ui::EditorKind::Number, .objectName = "cxDBTextEdit1"}},
        Panel3);
    Panel3->layout()->addWidget(headerStrip);
    // The captions are kept because FormShow may replace the category's text; it tests the
    // pointer, as it is set only here.
    CaptionLabel = headerStrip->captionOf(QStringLiteral("JOB_NO"));
    JobCatLabel = headerStrip->captionOf(QStringLiteral("JOB_CATKEY"));
    // Refused rows of the details are the user's to decide on, as those of the header are.
    for (ClientDataSet* detail : {sets.houses, sets.charges, sets.containers})
        if (detail && !detail->OnReconcileError)
            detail->OnReconcileError = ui::ReconcileErrorDialogHandler();
    for (ClientDataSet* watched : {sets.header}) {
        // The reset signal is answered like a state change because the Attach button depends on
        // whether the header is open and has rows, not only on its state.
        connect(watched, &ClientDataSet::stateChanged, this, [this] { ui::Guarded([this] { ActiveSourceStateChange(); }); });
        connect(watched, &ClientDataSet::reset, this, [this] { ui::Guarded([this] { ActiveSourceStateChange(); }); });
    }
}

// False until bindSources has supplied a header; Edit and Insert both count as editing.
bool TS_TranBaseForm::editing() const
{
    const ClientDataSet* header = sets_.header;
    return header && (header->State() == DataSetState::Edit || header->State() == DataSetState::Insert);
}

// Starts the form on whichever comes first, Show or WindowActivate. The event is still passed on
// to QWidget, which needs it for its own work.
bool TS_TranBaseForm::event(QEvent* event)
{
    // The main window activates a screen it has just made; the job type (Hint) is known by then.
    if ((event->type() == QEvent::WindowActivate || event->type() == QEvent::Show) && !shown_)
        ui::Guarded([this] { showOnce(); });
    return QWidget::event(event);
}

void TS_TranBaseForm::showOnce()
{
    if (shown_)
        return;
    // Set before FormShow runs, so that show or activation events raised by it do not start it a
    // second time.
    shown_ = true;
    // The filter reaches the widgets that exist now, at any depth. Editors created after the first
    // show need it installed separately, or Enter will not move on from them.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    FormShow();
}

// Lets Enter act like Tab in single-line editors. Everything else, including memos that need Enter
// for a new line, gets the key unchanged.
bool TS_TranBaseForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the numeric keypad carries KeypadModifier, so that one is allowed; Shift+Enter or
    // Ctrl+Enter is left to the editor.
    if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
        (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier))
        return QWidget::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // A radio button counts only when its direct parent is a DbRadioGroup, which leaves other
    // radio buttons with their usual key handling.
    const bool singleLine = qobject_cast<ui::DbLineEditBase*>(widget) || qobject_cast<ui::DbDateEdit*>(widget) ||
                            qobject_cast<ui::DbLookupCombo*>(widget) ||
                            (qobject_cast<QRadioButton*>(widget) && qobject_cast<ui::DbRadioGroup*>(widget->parentWidget()));
    if (!singleLine)
        return QWidget::eventFilter(watched, event);
    focusNextPrevChild(true);
    // Returning true swallows the key, so the editor left behind does not act on Enter as well.
    return true;
}

// Runs once per form, from showOnce. It prepares what depends on the setup, the user's rights and
// the derived screen's title, none of which the constructor can count on.
void TS_TranBaseForm::FormShow()
{
    cxPageControl->setCurrentWidget(EntrySheet);
    TdmShipping& dm = dmShipping();
    if (JobCatLabel) {
        // The custom caption needs two things: a non-blank JOB_CATEGORY_CAPTION in the setup and a
        // non-empty gvJobCategoryCaption, and the latter is the text shown. If either is blank the
        // label reads Job Category.
        const bool ownCaption = dm.cdsSetup.Active() && !dm.cdsSetup.IsEmpty() &&
                                !dm.cdsSetup.FieldByName(QStringLiteral("JOB_CATEGORY_CAPTION")).AsString().trimmed().isEmpty();
        JobCatLabel->setText(ownCaption && !gvJobCategoryCaption.isEmpty() ? gvJobCategoryCaption
                                                                           : QStringLiteral("Job Category"));
    }
    dm.OpenCustomerL();
    dm.OpenCreditorL();
    // The derived constructor has set the window title by now, so "Sea Import" appears here as SEA
    // IMPORT.
    lblTranName->setText(windowTitle().toUpper());
    // An administrator sees the entry at once; another user needs all three view rights, and
    // lacking one of them hides it.
    AccountsPosting1->setVisible(gvIsAdmin || (CanViewForm(20400004, QStringLiteral("AC")) &&
                                               CanViewForm(20200002, QStringLiteral("AC")) &&
                                               CanViewForm(21000001, QStringLiteral("SP"))));
    // A positive answer is kept in the shared module, so later screens skip the check; after a
    // negative one the next screen asks again.
    if (!dm.dhl_api_active)
        dm.dhl_api_active = dm.CheckDHLApiStatus();
    for (QAction* api : {mApiSectionBegin, mApiDHL, mApiSectionEnd})
        api->setVisible(dm.dhl_api_active);
    // Applied once by hand, because the header may have been opened before the form was shown and
    // no further signal need come.
    ActiveSourceStateChange();
}

bool TS_TranBaseForm::FormCloseQuery()
{
    // The Save button's enabled state stands for unsaved work: ActiveSourceStateChange turns it on
    // only while the header is edited or inserted. Code that enables the button for another reason
    // would also block closing.
    if (btnSave->isEnabled()) {
        ui::MessageDlg(QStringLiteral("Press Save / Undo before closing!"), ui::MsgType::Information, ui::MsgButton::Ok);
        return false;
    }
    return true;
}

// Every way of closing the window comes through here, so unsaved work holds it open however the
// close was asked for. The header set is closed only after the close is accepted.
void TS_TranBaseForm::closeEvent(QCloseEvent* event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    event->accept();
    if (sets_.header)
        sets_.header->Close();
}

void TS_TranBaseForm::btnCloseClick()
{
    // Goes through closeEvent, so the question about unsaved work is asked here too.
    close();
}

void TS_TranBaseForm::btnNewClick()
{
    // The right is tested before anything is touched, so a refused user stays on the same record
    // and page.
    if (!gvCanAdd)
        throw InitError(QStringLiteral("New access denied."));
    cxPageControl->setCurrentWidget(EntrySheet);
    ClientDataSet& header = *sets_.header;
    // Append needs an open set, and the header may still be closed on a new screen.
    if (!header.Active())
        header.Open();
    header.Append();
    // The cursor goes to the job number only when numbers are typed by hand, that is when
    // gvSP_ManualJobNo is 1; otherwise, or when that editor is absent, to the date. Append comes
    // first because its state change unlocks the editors.
    if (QWidget* number = headerStrip->editor(QStringLiteral("JOB_NO")); number && dmShipping().gvSP_ManualJobNo == 1)
        number->setFocus();
    else if (QWidget* date = headerStrip->editor(QStringLiteral("JOB_DATE")))
        date->setFocus();
    // Clears a Cancelled or Closed mark left from the job shown before.
    ShowStatusLabel();
}

void TS_TranBaseForm::btnEditClick()
{
    if (!gvCanEdit)
        throw InitError(QStringLiteral("Edit access denied."));
    cxPageControl->setCurrentWidget(EntrySheet);
    ClientDataSet& header = *sets_.header;
    // With no job loaded there is nothing to edit, and the click passes without a message.
    if (!header.Active() || header.IsEmpty())
        return;
    header.Edit();
    // The houses follow the header into edit only if there is one; without the count, editing an
    // empty set would be asked for.
    if (sets_.houses && sets_.houses->RecordCount() > 0)
        sets_.houses->Edit();
}

// Returns whether the job was saved, so a derived screen can go on with further steps only after
// true. JobNoEx then holds the number of the saved job.
bool TS_TranBaseForm::btnSaveClick()
{
    // Text still in the focused editor must reach the sets before SaveJob reads them, or the last
    // entry would be lost.
    ui::flushEditors(this);
    // Emptied first so that a failed save cannot leave the number of an earlier job behind.
    JobNoEx.clear();
    const JobSaveResult result = SaveJob(sets_, smancode);
    if (!result.saved) {
        // The entry stays as the user left it, to be corrected and saved again or undone.
        bool pending = false;
        for (ClientDataSet* set : {sets_.header, sets_.houses, sets_.charges, sets_.containers})
            pending = pending || (set && set->ChangeCount() > 0);
        ClientDataSet& header = *sets_.header;
        // A failed save may leave the header in Browse with changes still waiting. Putting it back
        // into Edit turns Save and Undo on again and keeps the form from closing; without pending
        // changes the header is left in Browse.
        if (header.State() == DataSetState::Browse && pending)
            header.Edit();
        ui::MessageDlg(QStringLiteral("Error: %1").arg(result.error), ui::MsgType::Error, ui::MsgButton::Ok);
        return false;
    }
    JobNoEx = result.jobNo;
    btnNew->setFocus();
    return true;
}

void TS_TranBaseForm::btnUndoClick()
{
    // Sets that are absent or not in Edit or Insert are skipped, since screens need not supply all
    // four.
    for (ClientDataSet* set : {sets_.header, sets_.houses, sets_.charges, sets_.containers})
        if (set && (set->State() == DataSetState::Edit || set->State() == DataSetState::Insert))
            set->Cancel();
    ShowStatusLabel();
}

// Save and Undo are the mirror image of New, Edit and Close: one group is enabled exactly when the
// other is not. Attach also needs a job on the screen.
void TS_TranBaseForm::ActiveSourceStateChange()
{
    const bool isEditing = editing();
    btnSave->setEnabled(isEditing);
    btnUndo->setEnabled(isEditing);
    for (QWidget* browsing : std::initializer_list<QWidget*>{btnNew, btnEdit, btnClose})
        browsing->setEnabled(!isEditing);
    for (QAction* job : {CancelJob1, CloseJob1, CloneJob1, CloneJob2})
        job->setEnabled(!isEditing);
    const ClientDataSet* header = sets_.header;
    btnDocuments->setEnabled(!isEditing && header && header->Active() && !header->IsEmpty());
    // The rule for the whole form comes first and the job number after it, because the number has
    // a stricter rule of its own that the general pass would otherwise overwrite.
    SetReadOnly(!isEditing);
    // The job number can be typed only in a new job with manual numbering: gvSP_ManualJobNo 1 and
    // state Insert give a writable editor, the same setting and state Edit a read-only one.
    if (auto* number = dynamic_cast<ui::DataAware*>(headerStrip ? headerStrip->editor(QStringLiteral("JOB_NO")) : nullptr))
        number->setEditorReadOnly(!(dmShipping().gvSP_ManualJobNo == 1 && header && header->State() == DataSetState::Insert));
}

void TS_TranBaseForm::SetReadOnly(bool Value)
{
    // Works on the whole form, with each widget treated according to its tag under the Job rules;
    // a widget added to the form should be given the tag that suits it.
    ui::applyTagRule(this, Value, ui::TagRules::Job);
}

void TS_TranBaseForm::ShowStatusLabel()
{
    try {
        // Status U shows Cancelled and C shows Closed. The menu entry offers the opposite of the
        // present state, Open Job for C and Close Job for O; any other status, or an empty header,
        // leaves its text as it was.
        const QString status = headerText(sets_.header, "JOB_STATUS");
        cxlblTRCancel->setVisible(status == QLatin1String("U"));
        cxlblTRClose->setVisible(status == QLatin1String("C"));
        if (status == QLatin1String("C"))
            CloseJob1->setText(QStringLiteral("Open Job"));
        else if (status == QLatin1String("O"))
            CloseJob1->setText(QStringLiteral("Close Job"));
        statusPanels[0]->setText(QStringLiteral("Created by: ") + displayText(sets_.header, "USER_ID"));
        statusPanels[1]->setText(QStringLiteral("Created on: ") + displayText(sets_.header, "CREATED_ON"));
        statusPanels[2]->setText(QStringLiteral("Modified by: ") + displayText(sets_.header, "LUSER_ID"));
        statusPanels[3]->setText(QStringLiteral("Modified on: ") + displayText(sets_.header, "MODIFIED_ON"));
    } catch (const std::exception&) {
        // The labels are a courtesy; a header without these columns shows none.
    }
}

void TS_TranBaseForm::CloseJob1Click()
{
    CloseOrOpenJob(sets_);
    // The status may have changed, so the marks and the text of the menu entry are read from the
    // header again.
    ShowStatusLabel();
}

void TS_TranBaseForm::CancelJob1Click()
{
    CancelJob(sets_);
    ShowStatusLabel();
}

void TS_TranBaseForm::CloneJob2Click()
{
    const QDate date = AskDate(QStringLiteral("Clone Job"), QStringLiteral("Are you sure you want to duplicate this Job?"),
                               QStringLiteral("Job Date"));
    // An invalid date means the user gave none, and nothing is cloned.
    if (!date.isValid())
        return;
    const int year = GetFinYearOfDate(date);
    // Year 0 stands for no financial year for that date, and the clone is given up.
    if (year == 0)
        return;
    // Only a notice: the clone goes on in the year of the chosen date whether or not it is the
    // active one.
    if (year != dmAccounts().AC_ActiveFinYrCode())
        ui::MessageDlg(QStringLiteral("You are cloning this job to a different financial year!,") + QLatin1Char('\n') +
                           QStringLiteral("After saving, this job can be viewed in the other finacial year."),
                       ui::MsgType::Information, ui::MsgButton::Ok);
    TdmShipping& dm = dmShipping();
    // Raised before the call so that code run by CloneJob can see it; the catch block lowers it
    // again before passing the error on.
    dm.IsClonedJob = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        JobNoEx = dm.CloneJob(headerText(sets_.header, "JOB_TYPE"), sets_.header->FieldByName(QStringLiteral("JOB_KEY")).AsInteger(),
                              year, date);
    } catch (...) {
        dm.IsClonedJob = false;
        // Qt keeps override cursors on a stack, so each one set needs its own restore, on failure
        // as well as on success; otherwise the wait cursor would stay.
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TS_TranBaseForm::AccountsPosting1Click()
{
    ShowAccountsPosting(headerText(sets_.header, "JOB_NO"));
}

void TS_TranBaseForm::Reminder1Click() {}

void TS_TranBaseForm::mApiDHLClick()
{
    // Read before the dialog opens and used for both steps, so what the dialog was told it may
    // apply agrees with what is kept afterwards. When the job is only browsed, any shipment from
    // an earlier call is dropped as well.
    const bool mayApply = editing();
    std::unique_ptr<TShipments> shipment = integrationServices().ShowDHLTracking(this, FTrackingNo, mayApply);
    FShipments = mayApply ? std::move(shipment) : nullptr;
}

// Lets the user choose an account and writes its ac_code to the house's INVOICE_TO. A cancelled
// search or a null key leaves the house untouched and does not start an edit.
void TS_TranBaseForm::SearchCustomer(ClientDataSet& houses)
{
    const TdmAccounts::AccountLookup lookup = dmAccounts().OpenCodeFilterAC(QStringLiteral("H"), 1);
    QVariant key;
    if (!TSearchExForm::OpenSearch(QStringLiteral("JobInvoice"), lookup.sql, QStringLiteral("ac_code"), key,
                                   QStringLiteral("ac_code"), QStringLiteral("JobInvoice"), QStringLiteral("2"), false,
                                   {0, 1}, lookup.params) ||
        key.isNull())
        return;
    dmShipping().OpenCustomerL();
    // Only a browsed house is put into Edit; one being inserted or edited keeps its state and its
    // entries.
    if (houses.State() == DataSetState::Browse)
        houses.Edit();
    houses.FieldByName(QStringLiteral("INVOICE_TO")).SetValue(key.toString());
}
