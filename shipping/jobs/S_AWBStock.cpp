/*
 * Shows one batch of stock numbers at a time, with the header fields above and a grid of its
 * numbers below. Saving, generating, deleting and stepping between batches are handed to the
 * shared shipping data module, which owns the data sets. A batch comes on screen by its key
 * through OpenJob, whether the key is from a stepping button, the search or the first show. The
 * constructor opens the sets before the editors are bound to them, the destructor closes the stock
 * sets again, and dsEntryStateChange decides what may be clicked.
 */
#include "shipping/jobs/S_AWBStock.h"

#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/base/SearchEx.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/UserRights.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"
#include "shipping/core/S_DataModule.h"
#include "shipping/core/S_LkpDataModule.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QPushButton>

using platform::db::ClientDataSet;
using platform::db::DataSetState;
using Step = TdmShipping::AWBStockStep;

namespace {

// The button goes in front of the last item of the bar's layout, so buttons added in turn keep the
// order of the calls and that last item stays last: with three items the new one gets index 2. On
// a bar without a box layout the button is still owned by the bar but is given no place.
QPushButton* barButton(QWidget* bar, const QString& caption, const QString& name, const QString& hint = {})
{
    auto* button = new QPushButton(caption, bar);
    button->setObjectName(name);
    button->setToolTip(hint);
    if (auto* layout = qobject_cast<QBoxLayout*>(bar->layout()))
        layout->insertWidget(layout->count() - 1, button);
    return button;
}

} // namespace

TS_AWBStockForm::TS_AWBStockForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Airway Bill Stock"));
    TdmShipping& dm = dmShipping();
    TdmShippingLkp& lkp = dmShippingLkp();
    for (ClientDataSet* set : {&dm.cdsAWBStHdr, &dm.cdsAWBStDet, &dm.cdsAWBStHdrL, &lkp.cdsAirLineL2})
        ReopenDataSet(*set);
    // An agent list that is already open is used as it stands, while the four sets above are
    // reopened for every new form.
    if (!lkp.cdsAgentL2.Active())
        lkp.cdsAgentL2.Open();

    // The stored values are tied to the CASE in btnFindClick, which shows 1 as AWB and anything
    // else as CBV. A third type would have to be added there too.
    const std::vector<ui::ChoiceItem> types = {{.caption = QStringLiteral("AWB"), .value = 1},
                                               {.caption = QStringLiteral("CBV"), .value = 2}};
    pnlBatch = new ui::FieldPanel(
        &dm.cdsAWBStHdr,
        {{.field = "FLIGHTKEY", .caption = "Airline", .kind = ui::EditorKind::Lookup, .lookup = &lkp.cdsAirLineL2,
          .lookupKeyField = "FLIGHTKEY", .lookupListFields = "AIRLINE;SHORTNAME"},
         {.field = "IATACODE", .caption = "IATA Code"},
         {.field = "MNO", .caption = "Middle No"},
         {.field = "RNO", .caption = "Running No"},
         {.field = "CDIGIT", .caption = "Check Digit"},
         {.field = "NOOFAWB", .caption = "No of AWB", .kind = ui::EditorKind::Number},
         {.field = "ASTDATE", .caption = "Receipt Date", .kind = ui::EditorKind::Date},
         {.field = "AWBTYPE", .caption = "AWB Type", .kind = ui::EditorKind::Radio, .choices = types, .columns = 2}},
        pnlBody);
    // The prefix comes with the airline; it is shown, not typed.
    pnlBatch->editor(QStringLiteral("IATACODE"))->setFocusPolicy(Qt::NoFocus);
    bodyLayout->addWidget(pnlBatch);

    cxGrid1 = new ui::DataGrid(pnlBody);
    cxGrid1->setDataSet(&dm.cdsAWBStDet);
    // No column can be typed in, so on this screen the lines change through Generate and the
    // delete actions.
    cxGrid1->setColumns({{.field = "SLKEY", .caption = "Sl.#", .readOnly = true},
                         {.field = "MAWBNO", .caption = "AWB #", .readOnly = true},
                         {.field = "REPORTED_DATE", .caption = "Reported Date", .readOnly = true},
                         {.field = "JOB_NO", .caption = "Job No", .readOnly = true},
                         {.field = "AGENTKEY", .caption = "Agent", .readOnly = true, .editor = ui::ColumnEditor::Lookup,
                          .lookup = &lkp.cdsAgentL2, .lookupKeyField = "AGENTKEY", .lookupListField = "AGENTNAME"},
                         {.field = "PRINTED", .caption = "Printed", .readOnly = true, .editor = ui::ColumnEditor::Check,
                          .checkedValue = QStringLiteral("T"), .uncheckedValue = QStringLiteral("F")},
                         {.field = "REMARKS", .caption = "Remarks", .readOnly = true},
                         {.field = "ISSUE_DATE", .caption = "Issue Date", .readOnly = true},
                         {.field = "RETURN_DATE", .caption = "Return Date", .readOnly = true},
                         {.field = "SELLING_RATE", .caption = "Selling Rate", .readOnly = true}});
    bodyLayout->addWidget(cxGrid1, 1);
    Delete1 = new QAction(QStringLiteral("Delete"), cxGrid1);
    DeleteAll1 = new QAction(QStringLiteral("Delete All"), cxGrid1);
    cxGrid1->addAction(Delete1);
    cxGrid1->addAction(DeleteAll1);
    cxGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(Delete1, &QAction::triggered, this, [this] { ui::Guarded([this] { Delete1Click(); }); });
    connect(DeleteAll1, &QAction::triggered, this, [this] { ui::Guarded([this] { DeleteAll1Click(); }); });

    // The base form's navigator gives way to four buttons that ask the data module for a key and
    // then open that batch.
    cxDBNavigator->hide();
    btnGenerate = barButton(pnlButtons, QStringLiteral("Generate"), QStringLiteral("btnGenerate"));
    btnPrint = barButton(pnlButtons, QStringLiteral("Print"), QStringLiteral("btnPrint"));
    btnFirst = barButton(pnlButtons, QStringLiteral("|<"), QStringLiteral("btnFirst"), QStringLiteral("First"));
    btnPrior = barButton(pnlButtons, QStringLiteral("<"), QStringLiteral("btnPrior"), QStringLiteral("Prior"));
    btnNext = barButton(pnlButtons, QStringLiteral(">"), QStringLiteral("btnNext"), QStringLiteral("Next"));
    btnLast = barButton(pnlButtons, QStringLiteral(">|"), QStringLiteral("btnLast"), QStringLiteral("Last"));

    setEntrySource(&dm.cdsAWBStHdr);
    // Delete1Click works on the lines alone, so their state is watched besides the header's.
    watchStateOf(&dm.cdsAWBStDet);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnDelete, [this] { btnDeleteClick(); });
    bindClick(btnFind, [this] { btnFindClick(); });
    bindClick(btnGenerate, [this] { btnGenerateClick(); });
    bindClick(btnPrint, [this] { btnPrintClick(); });
    bindClick(btnFirst, [this] { OpenJob(dmShipping().AWBStockKey(Step::First)); });
    bindClick(btnPrior, [this] { OpenJob(dmShipping().AWBStockKey(Step::Prior)); });
    bindClick(btnNext, [this] { OpenJob(dmShipping().AWBStockKey(Step::Next)); });
    bindClick(btnLast, [this] { OpenJob(dmShipping().AWBStockKey(Step::Last)); });
    // Bound after the buttons, actions and panel exist, because dsEntryStateChange uses them
    // without a null check.
    bindStateChange([this] { dsEntryStateChange(); });
    bindShow([this] { FormShow(); });
    FormCreate();
    // Sets the buttons to match the data sets before any change of state has been reported.
    dsEntryStateChange();
}

TS_AWBStockForm::~TS_AWBStockForm()
{
    // The airline list belongs to the lookup module, which other screens share; it stays open.
    TdmShipping& dm = dmShipping();
    for (ClientDataSet* set : {&dm.cdsAWBStDet, &dm.cdsAWBStHdr, &dm.cdsAWBStHdrL})
        CloseDataSet(*set);
}

void TS_AWBStockForm::FormShow()
{
    // The last batch opens when the screen first shows, not each time its tab comes back.
    if (shown_)
        return;
    // Set before the batch is opened, so an opening that fails is not tried again at the next
    // show.
    shown_ = true;
    OpenJob(dmShipping().AWBStockKey(Step::Last));
}

void TS_AWBStockForm::OpenJob(int astKey)
{
    dmShipping().OpenAWBStock(astKey);
}

void TS_AWBStockForm::btnNewClick()
{
    // The base starts the new entry first; the airline can be chosen only while the header is
    // being inserted.
    TBaseMasterForm::btnNewClick();
    pnlBatch->editor(QStringLiteral("FLIGHTKEY"))->setFocus();
}

void TS_AWBStockForm::btnSaveClick()
{
    // Text still sitting in an editor must reach the data sets before they are saved.
    ui::flushEditors(this);
    TdmShipping& dm = dmShipping();
    try {
        dm.SaveAWBStock();
    } catch (const std::exception& e) {
        // The entry stays as it was typed, to be corrected and saved again or undone.
        if (!dm.cdsAWBStHdr.IsEmpty() && dm.cdsAWBStHdr.State() == DataSetState::Browse)
            dm.cdsAWBStHdr.Edit();
        ui::MessageDlg(QStringLiteral("Error: ") + QString::fromStdString(e.what()), ui::MsgType::Error,
                       ui::MsgButton::Ok);
        return;
    }
    // Reached only after a successful save; on failure the focus is left alone and the header is
    // put back into edit if it had fallen to browse.
    btnNew->setFocus();
}

void TS_AWBStockForm::btnUndoClick()
{
    // The numbers generated for the batch go with it: none may be written later without it.
    ClientDataSet& lines = dmShipping().cdsAWBStDet;
    // A line still being edited is cancelled first, then CancelUpdates drops the lines already
    // posted, and the base undoes the header last.
    if (lines.State() == DataSetState::Edit || lines.State() == DataSetState::Insert)
        lines.Cancel();
    lines.CancelUpdates();
    TBaseMasterForm::btnUndoClick();
}

void TS_AWBStockForm::btnDeleteClick()
{
    // The right is checked before anything else, so a user without it gets the error even when no
    // batch is open.
    if (!gvCanDelete)
        throw InitError(QStringLiteral("Delete/Cancel access denied."));
    if (dmShipping().cdsAWBStHdr.IsEmpty())
        return;
    if (!ui::ConfirmYesNo(QStringLiteral("Are you Sure you want to Delete all the Airway bills")))
        return;
    dmShipping().DeleteAWBStock();
}

void TS_AWBStockForm::btnFindClick()
{
    QVariant key;
    // The inner join leaves out batches whose airline is not in S_AIRLINE. A cancelled search
    // returns here and keeps the current batch.
    if (!TSearchExForm::GetCodeFromQuery(
            QStringLiteral("SELECT H.ASTDATE AS TRAN_DATE, A.AIRLINE, A.SHORTNAME AS SHORT_NAME, "
                           "CASE WHEN H.AWBTYPE = 1 THEN 'AWB' ELSE 'CBV' END AS AWBTYPE, H.MNO AS MIDDLE_NO, "
                           "H.RNO AS RUNNING_NO, H.CDIGIT AS CHECK_DIGIT, H.NOOFAWB AS NO_OF_AWBS, H.ASTKEY "
                           "FROM S_AWBSTHDR H JOIN S_AIRLINE A ON A.FLIGHTKEY = H.FLIGHTKEY ORDER BY A.AIRLINE"),
            QStringLiteral("ASTKEY"), dmShipping().cdsAWBStHdr.Connection(), key, QStringLiteral("AIRLINE"),
            QStringLiteral("AWBStock"), QStringLiteral("1")))
        return;
    // The chosen key must also be found in the header list opened by the constructor; otherwise
    // the current batch stays on screen.
    if (key.isNull() || dmShipping().cdsAWBStHdrL.Lookup(QStringLiteral("ASTKEY"), {key.toInt()},
                                                          QStringLiteral("ASTKEY")).isNull())
        return;
    OpenJob(key.toInt());
}

void TS_AWBStockForm::btnGenerateClick()
{
    // The numbers are generated from the header fields, so the value typed last has to be in the
    // data set first.
    ui::flushEditors(this);
    dmShipping().GenerateAWBStock();
}

void TS_AWBStockForm::Delete1Click()
{
    ClientDataSet& lines = dmShipping().cdsAWBStDet;
    // With no lines the test stops before the question is asked.
    if (lines.IsEmpty() || !ui::ConfirmYesNo(QStringLiteral("Delete this Airway bill?")))
        return;
    // Removes the current line from the client data set; btnUndoClick drops such pending changes
    // with CancelUpdates.
    lines.Delete();
}

void TS_AWBStockForm::DeleteAll1Click()
{
    if (dmShipping().cdsAWBStDet.IsEmpty() || !ui::ConfirmYesNo(QStringLiteral("Delete all Airway bills?")))
        return;
    // Which lines may go is decided by the data module, not by this screen.
    dmShipping().DeleteFreeAWBStockLines();
}

void TS_AWBStockForm::btnPrintClick()
{
    // If the airline editor is not a combo box the cast gives null, and the title ends after the
    // dash.
    auto* airline = pnlBatch->editorAs<QComboBox>(QStringLiteral("FLIGHTKEY"));
    PreviewGrid(*cxGrid1, QStringLiteral("AWB List"),
                QStringLiteral("AWB List - ") + (airline ? airline->currentText() : QString()), true, false);
}

void TS_AWBStockForm::dsEntryStateChange()
{
    // The base has to run first: it sets btnSave, whose enabled state is then read as the sign
    // that an entry is open.
    TBaseMasterForm::dsEntryStateChange();
    const bool editing = btnSave->isEnabled();
    btnGenerate->setEnabled(editing);
    Delete1->setEnabled(editing);
    DeleteAll1->setEnabled(editing);
    // Moving to another batch would drop the entry being edited.
    for (QPushButton* button : {btnFirst, btnPrior, btnNext, btnLast})
        button->setEnabled(!editing);
    if (auto* airline = dynamic_cast<ui::DataAware*>(pnlBatch->editor(QStringLiteral("FLIGHTKEY"))))
        airline->setEditorReadOnly(dmShipping().cdsAWBStHdr.State() != DataSetState::Insert);
}
