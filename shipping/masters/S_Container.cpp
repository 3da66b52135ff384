/*
 * Edits container types together with the charges and prices that belong to them for import and
 * export. The datasets live in the member sets; this form builds its editors on them and passes
 * saving, undoing, adding and deleting of charges to it. The two charge tabs show one dataset
 * under different JOB_TYPE filters, and a page change tells sets which direction is in front.
 * State changes of types and charges both reach dsEntryStateChange, which enables the charge
 * controls and locks the type list.
 */
#include "shipping/masters/S_Container.h"

#include "accounts/core/dmAccounts.h"
#include "app/shared/DisplayFormats.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"
#include "platform/ui/TagRule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

using platform::db::DataSetState;

namespace {

const QStringList containerTypes = {
    QStringLiteral("DRY"),       QStringLiteral("REEFER"),     QStringLiteral("PLATFORM"), QStringLiteral("TANK"),
    QStringLiteral("OPENTOP"),   QStringLiteral("FLATRACK"),   QStringLiteral("HARDTOP"),  QStringLiteral("INSULATED"),
    QStringLiteral("VENTILATED"), QStringLiteral("HIGHCUBE"), QStringLiteral("ALUMINUM"), QStringLiteral("ALUMREEFER")};

// Insert counts as editing too, so a new type or charge is treated like a changed one.
bool editing(const platform::db::ClientDataSet& set)
{
    return set.State() == DataSetState::Edit || set.State() == DataSetState::Insert;
}

} // namespace

TS_ContainerForm::TS_ContainerForm(QWidget* parent) : TBaseMasterForm(parent)
{
    setWindowTitle(QStringLiteral("Container Type"));
    const ui::EditorKind number = ui::EditorKind::Number;
    pnlType = new ui::FieldPanel(&sets.fdqContainerType, {
        {.field = "SIZE_CODE", .caption = "Size Code", .charCase = ui::CharCase::Upper},
        {.field = "GROUP_CODE", .caption = "Group Code", .charCase = ui::CharCase::Upper},
        {.field = "DESCRIPTION", .caption = "Description"},
        {.field = "CONTAINER_TYPE", .caption = "Container Type", .kind = ui::EditorKind::Combo, .items = containerTypes},
        {.field = "CONTAINER_LENGTH", .caption = "Length", .kind = number},
        {.field = "CONTAINER_WIDTH", .caption = "Width", .kind = number},
        {.field = "CONTAINER_HEIGHT", .caption = "Height", .kind = number},
        {.field = "TARE_WEIGHT", .caption = "Tare Weight", .kind = number},
    }, pnlBody);
    // The tare weight is kept without a caption of its own.
    if (QLabel* tare = pnlType->captionOf(QStringLiteral("TARE_WEIGHT")))
        tare->setVisible(false);
    cxGrid1 = new ui::DataGrid(pnlBody);
    cxGrid1->setDataSet(&sets.fdqContainerType);
    cxGrid1->setColumns({{.field = "SIZE_CODE", .caption = "Size Code", .readOnly = true},
                         {.field = "GROUP_CODE", .caption = "Group Code", .readOnly = true},
                         {.field = "DESCRIPTION", .caption = "Description", .readOnly = true},
                         {.field = "CONTAINER_TYPE", .caption = "Container Type", .readOnly = true}});
    auto* top = new QHBoxLayout;
    top->addWidget(pnlType, 1);
    top->addWidget(cxGrid1, 2);
    bodyLayout->addLayout(top, 1);

    auto* chargeButtons = new QHBoxLayout;
    btnAddCharge = new QPushButton(QStringLiteral("Add"), pnlBody);
    btnDeleteCharge = new QPushButton(QStringLiteral("Delete"), pnlBody);
    chargeButtons->addWidget(btnAddCharge);
    chargeButtons->addWidget(btnDeleteCharge);
    chargeButtons->addStretch(1);
    bodyLayout->addLayout(chargeButtons);
    pgCharges = new QTabWidget(pnlBody);
    // Both grids are made alike on the same charge dataset; what tells them apart is the filter
    // that FilterChargeGrids sets later.
    for (ui::DataGrid** grid : {&grdImport, &grdExport}) {
        *grid = new ui::DataGrid(pgCharges);
        (*grid)->setDataSet(&sets.fdqContainerCharges);
        (*grid)->setColumns({{.field = "CHARGEKEY", .caption = "Charge", .editor = ui::ColumnEditor::Lookup,
                              .lookup = &sets.fdqCharges, .lookupKeyField = "CHARGEKEY", .lookupListField = "CHARGENAME",
                              .lookupMatch = ui::LookupMatch::Contains, .showListText = true},
                             {.field = "PRICE", .caption = "Price"}});
        (*grid)->setEnterMovesAsTab(true);
    }
    pgCharges->addTab(grdImport, QStringLiteral("Import"));
    pgCharges->addTab(grdExport, QStringLiteral("Export"));
    bodyLayout->addWidget(pgCharges, 1);
    // Connected after the tabs are added, because the first page added to an empty QTabWidget
    // becomes current and emits currentChanged, which would call sets before FormShow has opened
    // it.
    connect(pgCharges, &QTabWidget::currentChanged, this, [this](int page) { ui::Guarded([&] { pgChargesPageChanging(page); }); });

    setEntrySource(&sets.fdqContainerType);
    watchStateOf(&sets.fdqContainerCharges);
    bindClick(btnNew, [this] { btnNewClick(); });
    bindClick(btnSave, [this] { btnSaveClick(); });
    bindClick(btnUndo, [this] { btnUndoClick(); });
    bindClick(btnAddCharge, [this] { btnAddChargeClick(); });
    bindClick(btnDeleteCharge, [this] { btnDeleteChargeClick(); });
    bindStateChange([this] { dsEntryStateChange(); });
    btnFind->setVisible(false);
    // Has to follow the building of the grids, which it filters, and come before
    // dsEntryStateChange, which reads the states of the datasets it opens.
    FormShow();
    dsEntryStateChange();
    FormCreate();
}

TS_ContainerForm::~TS_ContainerForm()
{
    sets.Close();
}

void TS_ContainerForm::FormShow()
{
    // Opening comes first, since SetPriceFormat looks up the PRICE field of the charge dataset.
    sets.Open();
    SetPriceFormat();
    FilterChargeGrids();
}

void TS_ContainerForm::SetPriceFormat()
{
    sets.fdqContainerCharges.FieldByName(QStringLiteral("PRICE")).SetDisplayFormat(GetQtyFormat(dmAccounts().AC_BaseCurrencyDecimals()));
}

// Import shows the rows with JOB_TYPE "LI" and export those with "LE". pgChargesPageChanging
// passes the same codes to sets, so change them in both places.
void TS_ContainerForm::FilterChargeGrids()
{
    grdImport->setColumnFilter(QStringLiteral("JOB_TYPE"), QStringLiteral("LI"));
    grdExport->setColumnFilter(QStringLiteral("JOB_TYPE"), QStringLiteral("LE"));
}

// Import is the answer unless the export page is in front, the same default as in
// pgChargesPageChanging.
ui::DataGrid* TS_ContainerForm::shownChargeGrid() const
{
    return pgCharges->currentWidget() == grdExport ? grdExport : grdImport;
}

// An index without a page, such as -1, yields a null widget and therefore falls to "LI".
void TS_ContainerForm::pgChargesPageChanging(int page)
{
    sets.SetDirection(pgCharges->widget(page) == grdExport ? QStringLiteral("LE") : QStringLiteral("LI"));
}

void TS_ContainerForm::btnNewClick()
{
    TBaseMasterForm::btnNewClick();
    if (QWidget* code = pnlType->editor(QStringLiteral("SIZE_CODE")))
        code->setFocus();
}

void TS_ContainerForm::btnSaveClick()
{
    // Values still being typed have to be in the datasets before Save reads them.
    ui::flushEditors(this);
    try {
        sets.Save();
    } catch (const std::exception&) {
        // The refused type stays on screen with its charges, to be corrected or undone.
        if (!sets.fdqContainerType.IsEmpty() && !editing(sets.fdqContainerType))
            sets.fdqContainerType.Edit();
        // The state test above leaves a type that is still in insert or edit as it is and reopens
        // one that has dropped out of editing. The error is then thrown on, which skips the move
        // of focus to New.
        throw;
    }
    btnNew->setFocus();
}

void TS_ContainerForm::btnUndoClick()
{
    // The inherited undo works on the entry source, the container type; sets is then told to undo
    // as well, since it also holds the charges.
    TBaseMasterForm::btnUndoClick();
    sets.Undo();
}

void TS_ContainerForm::dsEntryStateChange()
{
    TBaseMasterForm::dsEntryStateChange();
    // Editing a charge alone is enough to lock the type list, so the user cannot pick another type
    // there while its charges are open.
    const bool typeEditing = editing(sets.fdqContainerType) || editing(sets.fdqContainerCharges);
    btnAddCharge->setEnabled(typeEditing);
    btnDeleteCharge->setEnabled(typeEditing);
    grdImport->setEditingAllowed(typeEditing);
    grdExport->setEditingAllowed(typeEditing);
    cxGrid1->setEnabled(!typeEditing);
}

void TS_ContainerForm::btnAddChargeClick()
{
    sets.AddCharge();
    // Both grids share the dataset, so focus has to go to the one on the page in front; the other
    // is hidden behind its tab.
    shownChargeGrid()->focusField(QStringLiteral("CHARGEKEY"));
}

void TS_ContainerForm::btnDeleteChargeClick()
{
    // Tested before the question, so that the user is not asked to confirm when there is no charge
    // to delete.
    if (!sets.HasCharges())
        return;
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to delete this charge?"), ui::MsgType::Confirmation,
                       ui::MsgButton::Yes | ui::MsgButton::No) == ui::MsgButton::Yes)
        sets.DeleteCharge();
}
