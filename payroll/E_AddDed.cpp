/*
 * Shows one month's payroll additions and deductions and lets the user add, edit, delete, save,
 * undo and print them. TMonthlyItems holds the data sets and carries out the changes, while the
 * grid and the editor panel are both bound to its cdsPayTrans and so work on the same records.
 * Choosing a month reloads that data set. Which buttons are usable is decided in one place,
 * dsPayTransStateChange, which runs on the data set's state signal and is also called directly
 * after loading, deleting, saving and undoing.
 */
#include "payroll/E_AddDed.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "payroll/MonthLookup.h"
#include "payroll/MonthlyItems.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/FieldPanel.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

using platform::db::ClientDataSet;
using ui::EditorKind;
using ui::GridColumn;

TE_AddDedForm::TE_AddDedForm(QWidget* parent) : QWidget(parent), items_(std::make_unique<TMonthlyItems>())
{
    setWindowTitle(QStringLiteral("Additions / Deductions"));
    TMonthlyItems& items = *items_;
    const QString amountFormat = dmAccounts().BaseAmountFormat();
    // The same format goes to the field, the grid column and the editor, so an amount looks alike
    // in all three.
    items.cdsPayTrans.FieldByName(QStringLiteral("AMOUNT")).SetDisplayFormat(amountFormat);

    auto* bar = new QHBoxLayout;
    const auto button = [this, bar](const QString& caption) {
        auto* made = new QPushButton(caption, this);
        bar->addWidget(made);
        return made;
    };
    btnSave = button(QStringLiteral("&Save"));
    btnUndo = button(QStringLiteral("Undo"));
    CloseBtn = button(QStringLiteral("&Close"));
    btnPrint = button(QStringLiteral("&Print"));
    btnEdit = button(QStringLiteral("&Edit"));
    bar->addSpacing(12);
    bar->addWidget(new QLabel(QStringLiteral("Month"), this));
    cxLkpPeriod = new QComboBox(this);
    cxLkpPeriod->setMinimumWidth(170);
    bar->addWidget(cxLkpPeriod);
    btnAdd = button(QStringLiteral("&Add"));
    btnDelete = button(QStringLiteral("&Delete"));
    bar->addStretch();

    cxGrid1 = new ui::DataGrid(this);
    // The grid is for display only; entries are typed in pnlEditors, which is enabled only while a
    // record is being added or edited.
    cxGrid1->setEditingAllowed(false);
    cxGrid1->setDataSet(&items.cdsPayTrans);
    cxGrid1->setColumns({
        GridColumn{.field = "EMPNAME", .caption = "Employee"},
        GridColumn{.field = "ID", .caption = "ID"},
        GridColumn{.field = "PAYMENTDESC", .caption = "Payment"},
        GridColumn{.field = "AMOUNT", .caption = "Amount", .displayFormat = amountFormat},
        GridColumn{.field = "NARRATION", .caption = "Narration"},
    });

    pnlEditors = new ui::FieldPanel(
        &items.cdsPayTrans,
        {{.field = "AC_CODE", .caption = "Employee", .kind = EditorKind::Lookup, .lookup = &items.cdsEmployees,
          .lookupKeyField = QStringLiteral("AC_CODE"), .lookupListFields = QStringLiteral("EMPNAME")},
         {.field = "PAYMENTID", .caption = "Payment", .kind = EditorKind::Lookup, .lookup = &items.cdsPayments,
          .lookupKeyField = QStringLiteral("PAYMENTID"), .lookupListFields = QStringLiteral("PAYMENTDESC")},
         {.field = "NARRATION", .caption = "Narration"},
         {.field = "AMOUNT", .caption = "Amount", .kind = EditorKind::Number, .displayFormat = amountFormat}},
        this);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(cxGrid1, 1);
    layout->addWidget(pnlEditors);

    // Gives every data button the same ui::Guarded wrapper around its handler. CloseBtn touches no
    // data and is connected directly.
    const auto guarded = [this](QPushButton* clicked, void (TE_AddDedForm::*handler)()) {
        connect(clicked, &QPushButton::clicked, this,
                [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(btnSave, &TE_AddDedForm::btnSaveClick);
    guarded(btnUndo, &TE_AddDedForm::btnUndoClick);
    guarded(btnPrint, &TE_AddDedForm::btnPrintClick);
    guarded(btnEdit, &TE_AddDedForm::btnEditClick);
    guarded(btnAdd, &TE_AddDedForm::btnAddClick);
    guarded(btnDelete, &TE_AddDedForm::btnDeleteClick);
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);
    connect(&items.cdsPayTrans, &ClientDataSet::stateChanged, this,
            [this] { ui::Guarded([this] { dsPayTransStateChange(); }); });

    // Must come after all widgets are built, because loading ends in dsPayTransStateChange, which
    // reads the month box and sets the buttons and the panel.
    FormShow();
    // Attached only now, so that opening does not load the month twice.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { cxLkpPeriodPropertiesChange(); }); });
}

TE_AddDedForm::~TE_AddDedForm()
{
    // The grid is a child widget, deleted by QWidget's destructor after the member items_ is
    // already gone. Detaching it here keeps it from holding a pointer to a destroyed data set.
    cxGrid1->setDataSet(nullptr);
}

void TE_AddDedForm::FormShow()
{
    TMonthlyItems& items = *items_;
    items.LoadPeriods();
    // The function passed in supplies each month's PERIOD as the entry's data, which
    // LoadMonthlyItems later reads back as an integer.
    payroll::FillMonthLookup(*cxLkpPeriod, items.cdsPeriods, [](const ClientDataSet& periods) {
        return QVariant(periods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
    });
    LoadMonthlyItems();
}

void TE_AddDedForm::cxLkpPeriodPropertiesChange()
{
    LoadMonthlyItems();
}

void TE_AddDedForm::LoadMonthlyItems()
{
    // The index is -1 when no month is chosen. Nothing is loaded then, but the buttons are still
    // refreshed, and with no month Add, Edit and Delete end up disabled.
    if (cxLkpPeriod->currentIndex() >= 0)
        items_->LoadMonthlyItems(cxLkpPeriod->currentData().toInt());
    dsPayTransStateChange();
}

// Example: an editable month without records, and no entry under way, enables Add but neither Edit
// nor Delete. Once Add starts an entry, all three go off, and Save, Undo and the panel come on.
void TE_AddDedForm::dsPayTransStateChange()
{
    const TMonthlyItems& items = *items_;
    const bool editable = cxLkpPeriod->currentIndex() >= 0 && items.Editable();
    const bool editing = items.Editing();
    btnAdd->setEnabled(editable && !editing);
    btnEdit->setEnabled(editable && !editing && !items.cdsPayTrans.IsEmpty());
    btnDelete->setEnabled(btnAdd->isEnabled() && !items.cdsPayTrans.IsEmpty());
    const bool entering = editable && editing;
    // Pending changes count even when nothing is being edited, so a deletion not yet saved can
    // still be saved or undone.
    btnSave->setEnabled(entering || items.cdsPayTrans.ChangeCount() > 0);
    btnUndo->setEnabled(btnSave->isEnabled());
    pnlEditors->setEnabled(entering);
}

void TE_AddDedForm::btnAddClick()
{
    // The entry is started before the focus is set, because the panel is disabled outside editing
    // and a disabled widget cannot take the focus.
    items_->Add();
    if (QWidget* first = pnlEditors->editor(QStringLiteral("AC_CODE")))
        first->setFocus();
}

void TE_AddDedForm::btnEditClick()
{
    items_->EditCurrent();
}

void TE_AddDedForm::btnDeleteClick()
{
    // Anything but Yes leaves the record alone, including closing the question without an answer.
    if (ui::MessageDlg(QStringLiteral("Are you sure to delete?"), ui::MsgType::Information,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes)
        return;
    items_->DeleteCurrent();
    // Refreshed directly because a deletion can alter the record and change counts, on which the
    // buttons also depend, and not just the state.
    dsPayTransStateChange();
}

void TE_AddDedForm::btnSaveClick()
{
    // A refusal leaves the entry on screen as it was, for correction.
    const auto refresh = qScopeGuard([this] { dsPayTransStateChange(); });
    // The guard above refreshes the buttons when Save returns and also when it throws, so they
    // match the data either way.
    items_->Save();
}

void TE_AddDedForm::btnUndoClick()
{
    items_->Undo();
    dsPayTransStateChange();
}

void TE_AddDedForm::btnPrintClick()
{
    // The preview is built from the grid, not from cdsPayTrans directly.
    PreviewGrid(*cxGrid1, QStringLiteral("Additions and Deductions"), QStringLiteral("Additions and Deductions"), true,
                false);
}
