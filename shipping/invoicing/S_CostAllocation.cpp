/*
 * Lets the user fetch buying charges, tick some and post them as one voucher. The form owns the
 * CostAllocation object, and its grid, tick box and details dialog all work on that object's
 * fdqCostAlloc set. A fetch fills the set and the ticks go into its CheckCol field; btnPostClick
 * then checks the currency, proposes a narration and opens the dialog, which hands its answers
 * back through the shared CostAllocDetails record. PostAllocation takes that record, and the last
 * fetch is repeated. After a fetch, a change of creditor or a posting, followList brings the
 * buttons in line with the rows.
 */
#include "shipping/invoicing/S_CostAllocation.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/Session.h"
#include "platform/db/DateFormat.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Messages.h"
#include "shipping/core/S_DataModule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::db::ClientDataSet;

namespace {

// The tick column has no heading of its own: a blank, not its field's name.
const QString TickHeading = QStringLiteral(" ");

// Clamps a date to the accounting year, both ends included. With a year from 1 April to 31 March,
// 5 April after its end comes back as 31 March.
QDate withinYear(const QDate& date)
{
    TdmAccounts& accounts = dmAccounts();
    if (date < accounts.AC_TrStDate())
        return accounts.AC_TrStDate();
    if (date > accounts.AC_TrEnDate())
        return accounts.AC_TrEnDate();
    return date;
}

// The work date is clamped before it is set, so the editor starts on a date its own range accepts
// even when gvWorkDate lies outside the year.
void limitToYear(QDateEdit* editor)
{
    editor->setDisplayFormat(platform::db::DateDisplayFormat());
    editor->setDateRange(dmAccounts().AC_TrStDate(), dmAccounts().AC_TrEnDate());
    editor->setDate(withinYear(gvWorkDate));
}

} // namespace

// The narration is read from CostAllocDetails while the dialog is built, so the caller has to fill
// it beforehand. The charges are held by reference and must outlive the dialog.
TS_GetCostAllocDetailsForm::TS_GetCostAllocDetailsForm(CostAllocation& charges, QWidget* parent)
    : QDialog(parent), charges_(charges)
{
    setWindowTitle(QStringLiteral("Post Cost Allocation"));
    edtInvNo = new QLineEdit(this);
    // Qt sends textEdited only for the user's own typing, so the setText below does not start this
    // handler again. setText moves the cursor to the end, hence the saved position: typing "b"
    // inside "AC" gives "ABC" with the cursor still behind the B.
    connect(edtInvNo, &QLineEdit::textEdited, this, [this](const QString& text) {
        const int at = edtInvNo->cursorPosition();
        edtInvNo->setText(text.toUpper());
        edtInvNo->setCursorPosition(at);
    });
    edtInvDate = new QDateEdit(this);
    limitToYear(edtInvDate);
    edtNarration = new QPlainTextEdit(CostAllocDetails.Narration, this);
    // The screen's list stays as it is behind the dialog; the dialog reads its ticked rows.
    ticked_.CloneCursor(charges_.fdqCostAlloc);
    ticked_.SetFilter(QStringLiteral("CheckCol = 'True'"));
    ticked_.SetFiltered(true);
    grdSelected = new ui::DataGrid(this);
    grdSelected->setDataSet(&ticked_);
    // The grid and its columns are read only, so the selection is changed on the screen behind,
    // not here.
    grdSelected->setEditingAllowed(false);
    grdSelected->setColumns({{.field = QStringLiteral("CheckCol"), .caption = TickHeading, .readOnly = true,
                              .editor = ui::ColumnEditor::Check, .checkedValue = true, .uncheckedValue = false},
                             {.field = QStringLiteral("JOB_NO"), .caption = QStringLiteral("Job No"), .readOnly = true},
                             {.field = QStringLiteral("ITEM_DESC"), .caption = QStringLiteral("Item Description"), .readOnly = true},
                             {.field = QStringLiteral("NARRATION1"), .caption = QStringLiteral("Narration"), .readOnly = true},
                             {.field = QStringLiteral("BUYAMOUNT"), .caption = QStringLiteral("Amount"), .readOnly = true,
                              .summary = ui::SummaryKind::Sum}});
    btnOk = new QPushButton(QStringLiteral("Post"), this);
    btnCancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(btnOk, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnOkClick(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Credit Invoice No"), edtInvNo);
    form->addRow(QStringLiteral("Invoice Date"), edtInvDate);
    form->addRow(QStringLiteral("Narration"), edtNarration);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(grdSelected);
    layout->addLayout(buttons);
}

// A blank number keeps the dialog open, No closes it as cancelled, and Yes alone writes
// CostAllocDetails and accepts. The record therefore keeps its earlier values unless the user
// confirms.
void TS_GetCostAllocDetailsForm::btnOkClick()
{
    if (edtInvNo->text().trimmed().isEmpty()) {
        ui::ShowInformation(QStringLiteral("Enter Invoice No"));
        return;
    }
    if (ui::MessageDlg(QStringLiteral("Are you sure you want to post the selected entries?"), ui::MsgType::Information,
                       ui::MsgButton::Yes | ui::MsgButton::No) != ui::MsgButton::Yes) {
        reject();
        return;
    }
    // With a valid date and a null time, QDateTime takes midnight, so the invoice date carries no
    // time of day.
    CostAllocDetails.Invoice_Date = QDateTime(edtInvDate->date(), QTime());
    CostAllocDetails.Invoice_No = edtInvNo->text().trimmed();
    // Longer text is cut without a message: of 620 characters the first 500 are posted.
    CostAllocDetails.Narration = edtNarration->toPlainText().left(500);
    accept();
}

TS_CostAllocationForm::TS_CostAllocationForm(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Cost Allocation"));
    edtDate = new QDateEdit(this);
    cmbCreditor = new QCheckBox(QStringLiteral("Creditor Account"), this);
    lkpCreditorAc = new QComboBox(this);
    // Matches cmbCreditor, which starts unticked; creditorFilterChanged keeps the two in step from
    // then on.
    lkpCreditorAc->setEnabled(false);
    btnFetch = new QPushButton(QStringLiteral("Fetch"), this);
    fetchMenu = new QMenu(btnFetch);
    btnFetch->setMenu(fetchMenu);
    btnPost = new QPushButton(QStringLiteral("Post"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnExport = new QPushButton(QStringLiteral("Export"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    cbSelect1 = new QCheckBox(this);
    GridCharges = new ui::DataGrid(this);
    GridCharges->setDataSet(&charges.fdqCostAlloc);
    // Columns built here are read only, which leaves CheckCol as the one column the user can
    // change.
    const auto shown = [](const char* field, const char* caption) {
        return ui::GridColumn{.field = QLatin1String(field), .caption = QLatin1String(caption), .readOnly = true};
    };
    GridCharges->setColumns({{.field = QStringLiteral("CheckCol"), .caption = TickHeading, .editor = ui::ColumnEditor::Check,
                              .immediatePost = true, .checkedValue = true, .uncheckedValue = false},
                             shown("JOB_NO", "Job No"), shown("JOB_TYPE", "Job Type"), shown("JOB_DATE", "Job Date"),
                             shown("HNO", "H.No."), shown("AC_NAME", "Creditor Account"), shown("CUSTOMER", "Customer"),
                             shown("CHARGENAME", "Charge Name"), shown("NARRATION1", "Narration"),
                             shown("BUY_CURR_CODE", "Currency"), shown("total_amount", "Amount"),
                             shown("ITEM_DESC", "Item Description")});
    GridCharges->setFindPanelVisible(true);

    connect(cmbCreditor, &QCheckBox::toggled, this, [this] { creditorFilterChanged(); });
    // The rows were fetched for the earlier creditor, while posting uses the one chosen now.
    // Emptying the list keeps charges of one creditor from being posted to another.
    connect(lkpCreditorAc, &QComboBox::currentIndexChanged, this, [this] {
        charges.fdqCostAlloc.EmptyDataSet();
        followList();
    });
    connect(cbSelect1, &QCheckBox::toggled, this, [this](bool on) { SelectAll(on); });
    connect(btnPost, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPostClick(); }); });
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
    connect(btnExport, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnExportClick(); }); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* top = new QHBoxLayout;
    top->addWidget(edtDate);
    top->addWidget(cmbCreditor);
    top->addWidget(lkpCreditorAc, 1);
    top->addWidget(btnFetch);
    top->addWidget(btnPost);
    top->addWidget(btnPrint);
    top->addWidget(btnExport);
    top->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(cbSelect1);
    layout->addWidget(GridCharges);
    FormShow();
}

TS_CostAllocationForm::~TS_CostAllocationForm() = default;

// The combo box and the menu are cleared before they are filled, so a repeated call does not
// double their entries.
void TS_CostAllocationForm::FormShow()
{
    limitToYear(edtDate);
    TdmShipping& shipping = dmShipping();
    shipping.OpenCreditorL();
    lkpCreditorAc->clear();
    ClientDataSet& creditors = shipping.cdsCreditorL;
    for (int row = 0; row < creditors.ViewCount(); ++row)
        lkpCreditorAc->addItem(creditors.ValueAt(row, creditors.FieldByName(QStringLiteral("AC_NAME"))).toString().trimmed(),
                               creditors.ValueAt(row, creditors.FieldByName(QStringLiteral("AC_CODE"))).toString().trimmed());
    // Qt makes the first item added to an empty combo box the current one. The choice is taken
    // back here, so that the user has to pick a creditor.
    lkpCreditorAc->setCurrentIndex(-1);
    fetchMenu->clear();
    connect(fetchMenu->addAction(QStringLiteral("All Jobs")), &QAction::triggered, this,
            [this] { ui::Guarded([this] { FetchCharges(QString()); }); });
    fetchMenu->addSeparator();
    ClientDataSet& series = shipping.cdsJobNoS;
    // The series set belongs to the shared data module. It is closed again below only if it was
    // opened here, so other code that had it open keeps it.
    const bool wasOpen = series.Active();
    if (!wasOpen)
        shipping.OpenJobNoSeries();
    for (int row = 0; row < series.ViewCount(); ++row) {
        // Copied into the menu handler by value, because the set has moved on, and may be closed,
        // by the time the item is chosen.
        const QString type = series.ValueAt(row, series.FieldByName(QStringLiteral("JOB_TYPE"))).toString().trimmed();
        connect(fetchMenu->addAction(series.ValueAt(row, series.FieldByName(QStringLiteral("JOB_DESC"))).toString().trimmed()),
                &QAction::triggered, this, [this, type] { ui::Guarded([this, type] { FetchCharges(type); }); });
    }
    if (!wasOpen) {
        series.Close();
        shipping.cdsJobNoS1.Close();
    }
    followList();
}

// Empty in two cases: the box is unticked, or it is ticked with nothing picked. followList tells
// them apart by looking at the box and its text.
QString TS_CostAllocationForm::Creditor() const
{
    return cmbCreditor->isChecked() ? lkpCreditorAc->currentData().toString() : QString();
}

// The job type is kept so that btnPostClick can repeat the same fetch after a posting.
void TS_CostAllocationForm::FetchCharges(const QString& jobType)
{
    lastJobType_ = jobType;
    charges.FetchCharges(jobType, edtDate->date(), Creditor());
    // If the box was ticked, this fires its toggled signal and SelectAll(false) runs over the new
    // rows; if it was already clear, nothing happens.
    cbSelect1->setChecked(false);
    followList();
}

// Posting needs rows and a named creditor, while printing and exporting need rows only. A list
// fetched for all creditors can thus be printed but not posted.
void TS_CostAllocationForm::followList()
{
    const bool rows = !charges.fdqCostAlloc.IsEmpty();
    btnPost->setEnabled(rows && cmbCreditor->isChecked() && !lkpCreditorAc->currentText().isEmpty());
    btnPrint->setEnabled(rows);
    btnExport->setEnabled(rows);
}

// Rows fetched under the other setting are dropped. The creditor column is hidden while one
// creditor is chosen, as it would repeat the same name.
void TS_CostAllocationForm::creditorFilterChanged()
{
    lkpCreditorAc->setEnabled(cmbCreditor->isChecked());
    GridCharges->setFieldVisible(QStringLiteral("AC_NAME"), !cmbCreditor->isChecked());
    charges.fdqCostAlloc.EmptyDataSet();
    followList();
}

// Rows already in the wanted state are skipped, so only real changes are edited and posted to the
// set.
void TS_CostAllocationForm::SelectAll(bool ticked)
{
    ClientDataSet& list = charges.fdqCostAlloc;
    for (list.First(); !list.Eof(); list.Next()) {
        if (list.FieldByName(QStringLiteral("CheckCol")).AsBoolean() == ticked)
            continue;
        list.Edit();
        list.FieldByName(QStringLiteral("CheckCol")).SetValue(ticked);
        list.Post();
    }
    // The loop leaves the set past its last row, so the current row is put back to the first.
    list.First();
}

bool TS_CostAllocationForm::ShowCostAllocDetails()
{
    TS_GetCostAllocDetailsForm dialog(charges, this);
    return ui::ExecModal(dialog) == QDialog::Accepted;
}

void TS_CostAllocationForm::btnPostClick()
{
    // The destructor runs on every way out, early returns and exceptions included, so the buttons
    // match the list whatever happens below.
    struct FollowAfterwards
    {
        TS_CostAllocationForm* form;
        ~FollowAfterwards() { form->followList(); }
    } follow{this};
    if (charges.fdqCostAlloc.IsEmpty())
        return;
    // One voucher takes one currency, so a mixed selection is turned down before any details are
    // asked for.
    if (!charges.SelectedInOneCurrency()) {
        ui::ShowInformation(QStringLiteral("Cannot post! The selected records contains multiple currency"));
        return;
    }
    CostAllocDetails.ItemDesc.clear();
    CostAllocDetails.Narration = charges.ProposedNarration();
    // Tested from left to right: with no row ticked the dialog does not open at all.
    if (charges.TickedCount() == 0 || !ShowCostAllocDetails() || CostAllocDetails.Invoice_No.isEmpty())
        return;
    int voucherNo = 0;
    // A failed posting shows its message and returns before the fetch below, so the list is not
    // read again.
    try {
        voucherNo = charges.PostAllocation(Creditor(), CostAllocDetails);
    } catch (const std::exception& error) {
        ui::MessageDlg(QStringLiteral("Error: %1").arg(QString::fromUtf8(error.what())), ui::MsgType::Error, ui::MsgButton::Ok);
        return;
    }
    ui::MessageDlg(QStringLiteral("Posted to Voucher# %1").arg(voucherNo), ui::MsgType::Information, ui::MsgButton::Ok);
    // Uses the job type of the last fetch, but the date and creditor that stand in the editors
    // now.
    charges.FetchCharges(lastJobType_, edtDate->date(), Creditor());
}

void TS_CostAllocationForm::btnPrintClick()
{
    PreviewGrid(*GridCharges, QStringLiteral("Cost Allocation Preview"),
                QStringLiteral("Cost Allocation - ") + lkpCreditorAc->currentText(), false, true);
}

void TS_CostAllocationForm::btnExportClick()
{
    ExportGridWithDialog(this, *GridCharges, QStringLiteral("Cost Allocation"));
}

// Exports the same grid as btnExportClick, but takes the file name from the caller instead of a
// dialog.
QString TS_CostAllocationForm::ExportTo(const QString& fileName)
{
    return ExportGridXlsx(*GridCharges, fileName);
}
