/*
 * Builds the setup screen's five tabs. The field panels and the series grid work on sets of the
 * shipping data module, the two closing grids on the sets of the closing member, so the button
 * handlers act on the sets and not on the widgets. Edit followed by Save or Undo covers the setup
 * row and the number series together. Closing by period keeps its own pending changes for Apply
 * and Cancel, while closing by invoices runs as soon as it is confirmed. The constructor must
 * build all pages before FormShow runs, because FormShow fills and switches their widgets.
 */
#include "shipping/masters/S_Setup.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DataSetProcs.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"
#include "shipping/masters/S_NewJobType.h"
#include "shipping/masters/S_SetupFields.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

using platform::db::ClientDataSet;

namespace {

// The codes offered by the Type column of the series grid, in this order. The list is fixed here
// and is separate from the catalogue that the picker for new job types offers.
const QStringList jobTypeChoices = {
    QStringLiteral("SI"), QStringLiteral("SE"), QStringLiteral("SL"), QStringLiteral("SF"), QStringLiteral("AI"),
    QStringLiteral("AE"), QStringLiteral("LA"), QStringLiteral("MI"), QStringLiteral("S1"), QStringLiteral("S2"),
    QStringLiteral("S3"), QStringLiteral("S4"), QStringLiteral("S5"), QStringLiteral("S6"), QStringLiteral("S7"),
    QStringLiteral("S8"), QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4"),
    QStringLiteral("M1"), QStringLiteral("M2"), QStringLiteral("MA")};

// The groups of a page side by side, each a panel of captioned editors (framed when captioned).
QWidget* groupsPage(ClientDataSet& setup, const std::vector<setupfields::Group>& groups, QWidget* parent)
{
    auto* page = new QWidget(parent);
    auto* layout = new QHBoxLayout(page);
    for (const setupfields::Group& group : groups) {
        // The panel is made without a parent and gets one on either path below, so Qt frees it
        // together with the page.
        auto* panel = new ui::FieldPanel(&setup, group.fields);
        // The first character is read directly, so a caption may be empty but must not be null.
        if (*group.caption == '\0') {
            panel->setParent(page);
            layout->addWidget(panel, 0, Qt::AlignTop);
            continue;
        }
        auto* box = new QGroupBox(QLatin1String(group.caption), page);
        auto* boxLayout = new QVBoxLayout(box);
        panel->setParent(box);
        boxLayout->addWidget(panel);
        boxLayout->addStretch();
        layout->addWidget(box, 0, Qt::AlignTop);
    }
    layout->addStretch();
    auto* scroll = new QScrollArea(parent);
    scroll->setWidgetResizable(true);
    // setWidget makes the scroll area the owner of the page, so the caller has only the scroll
    // area to place.
    scroll->setWidget(page);
    return scroll;
}

// Finds the label that has the editor as its buddy. The result is null when there is none, so
// callers must test it.
QLabel* captionOf(QWidget* owner, QWidget* editor)
{
    for (QLabel* label : owner->findChildren<QLabel*>())
        if (label->buddy() == editor)
            return label;
    return nullptr;
}

// Asks each field panel under the owner in turn and returns the first editor found for the field,
// or null. It sees only panels already placed under the owner, so it is of use only once the pages
// are built.
QWidget* editorOf(QWidget* owner, const QString& field)
{
    for (ui::FieldPanel* panel : owner->findChildren<ui::FieldPanel*>())
        if (QWidget* editor = panel->editor(field))
            return editor;
    return nullptr;
}

} // namespace

// shipping_ is a guarded pointer: it turns null when the data module is destroyed, which lets the
// destructor find out whether the module still exists.
TS_SetupForm::TS_SetupForm(QWidget* parent) : TBaseMasterForm(parent), shipping_(&dmShipping())
{
    setWindowTitle(QStringLiteral("Setup"));
    // The screen edits the one setup row, so the controls for moving between, adding, deleting and
    // finding rows are hidden.
    for (QWidget* unused : std::initializer_list<QWidget*>{cxDBNavigator, btnNew, btnDelete, btnFind})
        unused->setVisible(false);
    TdmShipping& dm = dmShipping();

    pcSetup = new QTabWidget(pnlBody);
    bodyLayout->addWidget(pcSetup, 1);
    pcSetup->addTab(groupsPage(dm.cdsSetup, setupfields::General(), pcSetup), QStringLiteral("General"));
    pcSetup->addTab(jobSettingsPage(), QStringLiteral("Job Settings"));
    pcSetup->addTab(groupsPage(dm.cdsSetup, setupfields::Captions(), pcSetup), QStringLiteral("Captions"));
    pcSetup->addTab(groupsPage(dm.cdsSetup, setupfields::MandatoryFields(), pcSetup), QStringLiteral("Mandatory Fields"));
    pcSetup->addTab(closeJobsPage(), QStringLiteral("Close Jobs"));

    // The signal toggled also fires when the box is changed from code, so the accrual accounts
    // follow a loaded or undone value as well as a click. If the field has no check box the cast
    // gives null and nothing is connected.
    if (auto* cosPosting = qobject_cast<QCheckBox*>(editorOf(this, QStringLiteral("COS_POSTING"))))
        connect(cosPosting, &QCheckBox::toggled, this, [this](bool posting) { cosPostingChanged(posting); });

    bindClick(btnEdit, [this] { btnEditClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnJobNew, [this] { btnNewClick(); });
    // This button and Open All change every tick in one go, then recheck whether anything is
    // pending so that Apply and Cancel are enabled to match.
    bindClick(cxbtnCloseAll, [this] { closing.SetAll(true); dsFinYrStateChange(); });
    bindClick(cxbtnClear, [this] { closing.SetAll(false); dsFinYrStateChange(); });
    bindClick(Applybtn, [this] { ApplybtnClick(); });
    bindClick(btnCancelClose, [this] { closing.Cancel(); dsFinYrStateChange(); });
    bindClick(btnCloseJobs, [this] { btnCloseJobsClick(); });
    bindStateChange([this] { dsSetupStateChange(); });
    watchStateOf(&dm.cdsJobNoS);
    // Ticking in either grid must update Apply and Cancel too, so both sets report here, on a
    // change of state and on a reset.
    for (ClientDataSet* set : {&closing.cdsFinYr, &closing.cdsPeriods}) {
        connect(set, &ClientDataSet::stateChanged, this, [this] { dsFinYrStateChange(); });
        connect(set, &ClientDataSet::reset, this, [this] { dsFinYrStateChange(); });
    }
    setEntrySource(&dm.cdsSetup);
    // The screen opens in a tab that may not be on view yet; it is ready at once.
    FormShow();
}

TS_SetupForm::~TS_SetupForm()
{
    closing.Close();
    // With the data module gone its sets are gone too, so there is nothing left to undo and
    // nothing that may be touched.
    if (!shipping_)
        return;
    // The setup row and the series live on with the data module: what was left unsaved goes.
    TdmShipping& dm = *shipping_;
    for (ClientDataSet* set : {&dm.cdsSetup, &dm.cdsJobNoS}) {
        if (!set->Active())
            continue;
        // Cancel drops the row still being typed and CancelUpdates the changes already posted to
        // the set. With Cancel alone, posted changes would stay pending in a set that outlives
        // this screen.
        set->Cancel();
        set->CancelUpdates();
    }
    dm.cdsJobNoS.Close();
}

QWidget* TS_SetupForm::jobSettingsPage()
{
    TdmShipping& dm = dmShipping();
    auto* page = new QWidget(pcSetup);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(groupsPage(dm.cdsSetup, setupfields::JobSettings(), page));
    grdJobNo = new ui::DataGrid(page);
    grdJobNo->setDataSet(&dm.cdsJobNoS);
    // Both account columns look up in this one set. They store AC_CODE and show AC_NAME.
    ClientDataSet& accounts = dmAccounts().cdsAcmasterL;
    grdJobNo->setColumns({
        {.field = "JOB_TYPE", .caption = "Type", .editor = ui::ColumnEditor::List, .items = jobTypeChoices},
        {.field = "JOB_DESC", .caption = "Description"},
        {.field = "PREFIX", .caption = "PREFIX"},
        {.field = "JOB_NO", .caption = "Job No"},
        {.field = "SUFFIX", .caption = "SUFFIX"},
        {.field = "DEPTCODE", .caption = "Dept", .editor = ui::ColumnEditor::Lookup, .lookup = &dmShippingLkp().cdsDeptL,
         .lookupKeyField = "DEPTCODE", .lookupListField = "DEPTNAME"},
        {.field = "AC_CODE", .caption = "Income A/c", .editor = ui::ColumnEditor::Lookup, .lookup = &accounts,
         .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME"},
        {.field = "COSAC_CODE", .caption = "Cost of Sales A/c", .editor = ui::ColumnEditor::Lookup, .lookup = &accounts,
         .lookupKeyField = "AC_CODE", .lookupListField = "AC_NAME"},
    });
    grdJobNo->setEnterMovesAsTab(true);
    layout->addWidget(grdJobNo, 1);
    auto* buttons = new QHBoxLayout;
    btnJobNew = new QPushButton(QStringLiteral("New"), page);
    buttons->addWidget(btnJobNew);
    buttons->addStretch();
    layout->addLayout(buttons);
    return page;
}

QWidget* TS_SetupForm::closeJobsPage()
{
    auto* page = new QWidget(pcSetup);
    auto* layout = new QVBoxLayout(page);
    auto* grids = new QHBoxLayout;
    grdFinYr = new ui::DataGrid(page);
    grdFinYr->setDataSet(&closing.cdsFinYr);
    // The year text is read-only, so the tick is all that can be changed here. The period grid
    // follows the same pattern.
    grdFinYr->setColumns({{.field = "FINYEAR_TEXT", .caption = "Financial Year", .width = 170, .readOnly = true},
                          {.field = "JOB_CLOSED", .caption = "Close", .editor = ui::ColumnEditor::Check,
                           .immediatePost = true}});
    grdPeriods = new ui::DataGrid(page);
    grdPeriods->setDataSet(&closing.cdsPeriods);
    grdPeriods->setColumns({{.field = "PERIOD_TEXT", .caption = "Period", .width = 150, .readOnly = true},
                            {.field = "JOB_CLOSED", .caption = "Close", .editor = ui::ColumnEditor::Check,
                             .immediatePost = true}});
    grids->addWidget(grdFinYr);
    grids->addWidget(grdPeriods);
    layout->addLayout(grids, 1);
    auto* periodButtons = new QHBoxLayout;
    cxbtnCloseAll = new QPushButton(QStringLiteral("Close All"), page);
    cxbtnClear = new QPushButton(QStringLiteral("Open All"), page);
    Applybtn = new QPushButton(QStringLiteral("Apply"), page);
    btnCancelClose = new QPushButton(QStringLiteral("Cancel"), page);
    for (QPushButton* button : {cxbtnCloseAll, cxbtnClear, Applybtn, btnCancelClose})
        periodButtons->addWidget(button);
    periodButtons->addStretch();
    layout->addLayout(periodButtons);

    auto* invoiced = new QGroupBox(QStringLiteral("Close all Invoiced Jobs during the period"), page);
    auto* invoicedLayout = new QHBoxLayout(invoiced);
    invoicedLayout->addWidget(new QLabel(QStringLiteral("Invoice wise"), invoiced));
    dtFrom = new QDateEdit(invoiced);
    dtTo = new QDateEdit(invoiced);
    for (QDateEdit* date : {dtFrom, dtTo})
        date->setCalendarPopup(true);
    invoicedLayout->addWidget(new QLabel(QStringLiteral("From"), invoiced));
    invoicedLayout->addWidget(dtFrom);
    invoicedLayout->addWidget(new QLabel(QStringLiteral("To"), invoiced));
    invoicedLayout->addWidget(dtTo);
    chkShippingOnly = new QCheckBox(QStringLiteral("Shipping side only"), invoiced);
    invoicedLayout->addWidget(chkShippingOnly);
    btnCloseJobs = new QPushButton(QStringLiteral("Execute"), invoiced);
    invoicedLayout->addWidget(btnCloseJobs);
    invoicedLayout->addStretch();
    layout->addWidget(invoiced);
    return page;
}

void TS_SetupForm::FormShow()
{
    TdmShipping& dm = dmShipping();
    // Both dates start at today, so Execute with untouched dates covers a period of one day.
    dtFrom->setDate(QDate::currentDate());
    dtTo->setDate(QDate::currentDate());
    ReopenDataSet(dmAccounts().cdsAcmasterL);
    ReopenDataSet(dmShippingLkp().cdsDeptL);
    // The series is opened before it is carried over, since CarryJobNoSeries works for the year
    // whose series is being shown.
    dm.OpenJobNoSeries();
    dm.CarryJobNoSeries();
    ReopenDataSet(dm.cdsSetup);
    // Set directly from the stored value, because toggled fires only on a change: a box that
    // starts clear and loads a value other than Y sends no signal, and the two accounts would stay
    // visible. Spaces are trimmed first, so "Y " counts as Y, while an empty field hides the
    // accounts.
    showAccrualAccounts(dm.cdsSetup.FieldByName(QStringLiteral("COS_POSTING")).AsString().trimmed() ==
                        QLatin1String("Y"));
    dm.DefaultJobCategoryCaption();
    pcSetup->setCurrentIndex(0);
    closing.Open();
    dsFinYrStateChange();
}

// Hides or shows the two accounts that matter only with cost of sales posting. Each caption goes
// with its editor, or a label would be left standing beside an empty place. A field without an
// editor is skipped.
void TS_SetupForm::showAccrualAccounts(bool shown)
{
    for (const QString& field : {QStringLiteral("COS_AC_CODE"), QStringLiteral("ACR_AC_CODE")}) {
        QWidget* editor = editorOf(this, field);
        if (!editor)
            continue;
        editor->setVisible(shown);
        if (QLabel* label = captionOf(this, editor))
            label->setVisible(shown);
    }
}

void TS_SetupForm::cosPostingChanged(bool posting)
{
    showAccrualAccounts(posting);
}

void TS_SetupForm::btnEditClick()
{
    ClientDataSet& setup = dmShipping().cdsSetup;
    // The row is read afresh before editing, so that the user starts from the stored values. With
    // changes still pending it is left alone, because they are an entry waiting to be saved or
    // undone.
    if (setup.ChangeCount() == 0)
        setup.Refresh();
    TBaseMasterForm::btnEditClick();
}

void TS_SetupForm::btnSaveClick()
{
    // Text still held in an editor must reach the set before SaveSetup reads it, or the last thing
    // typed would be missing from the save.
    ui::flushEditors(this);
    ClientDataSet& setup = dmShipping().cdsSetup;
    try {
        // Declined: the screen stays in edit with the entry as it is.
        if (!dmShipping().SaveSetup())
            return;
    } catch (...) {
        // Refused: the entry stays pending and on screen, ready to be corrected and saved again.
        if (setup.State() == platform::db::DataSetState::Browse && setup.ChangeCount() > 0)
            setup.Edit();
        // Passed on after the row is back in edit, so the caller still learns why the save failed.
        // The state update below is skipped in that case.
        throw;
    }
    dsSetupStateChange();
}

void TS_SetupForm::btnUndoClick()
{
    TdmShipping& dm = dmShipping();
    // The setup row and the series are undone as a pair, just as they are edited as a pair. The
    // row in edit is cancelled first, then the changes posted earlier.
    for (ClientDataSet* set : {&dm.cdsSetup, &dm.cdsJobNoS}) {
        set->Cancel();
        set->CancelUpdates();
    }
    TBaseMasterForm::btnUndoClick();
    dsSetupStateChange();
}

void TS_SetupForm::btnNewClick()
{
    TdmShipping& dm = dmShipping();
    TS_NewJobTypeForm picker(this);
    // Closing the picker in any way other than acceptance leaves the series and the menu as they
    // were.
    if (ui::ExecModal(picker) != QDialog::Accepted)
        return;
    // The number and caption are read from the current row of cdsJobNoS, so the picker must leave
    // the set standing on the row it has just added. On any other row the menu entry would be made
    // for the wrong job type.
    dm.AddJobMenuEntry(dm.cdsJobNoS.FieldByName(QStringLiteral("FORMNO")).AsInteger(),
                       dm.cdsJobNoS.FieldByName(QStringLiteral("JOB_DESC")).AsString());
}

// Sets every button and grid from the present state. While editing, Edit and New are off and the
// series grid accepts input; otherwise it is the reverse. The closing grids are open in both
// cases.
void TS_SetupForm::dsSetupStateChange()
{
    dsEntryStateChange();
    const bool editing = entryEditing();
    btnEdit->setEnabled(!editing);
    // The series grid follows Save; a new job type is written at once, so it waits for the
    // series edits to be saved or undone.
    grdJobNo->setEditingAllowed(editing);
    btnJobNew->setEnabled(!editing);
    // Closing jobs by period has its own Apply and Cancel.
    grdFinYr->setEditingAllowed(true);
    grdPeriods->setEditingAllowed(true);
    dsFinYrStateChange();
}

void TS_SetupForm::dsFinYrStateChange()
{
    // Apply and Cancel depend on pending ticks alone, not on whether the setup row is being
    // edited.
    const bool pending = closing.HasChanges();
    Applybtn->setEnabled(pending);
    btnCancelClose->setEnabled(pending);
}

void TS_SetupForm::ApplybtnClick()
{
    closing.Apply();
    dsFinYrStateChange();
}

void TS_SetupForm::btnCloseJobsClick()
{
    // No is the default button, so pressing Enter by habit closes nothing. Any answer but Yes
    // leaves the jobs as they are.
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to close Invoced Jobs for the selected period?"),
                       ui::MsgType::Confirmation, ui::MsgButton::Yes | ui::MsgButton::No,
                       ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    dmShipping().CloseInvoicedJobs(dtFrom->date(), dtTo->date(), chkShippingOnly->isChecked());
}
