/*
 * Runs the modal screen that spreads one voucher line over the open items of its account.
 * ShowAllocationForm packs the line and builds the form, Prepare fixes the amount to allocate and
 * loads the rows, and only then does the dialog run; the outcome comes back in AllocResult, not in
 * the dialog code. The applied amounts live in the working set, which calls showTotals when its
 * totals change. Both save paths check the balances first and store through writeAllocations,
 * which opens no transaction itself and runs inside that of SaveInOwnTransaction or of the voucher
 * save.
 */
#include "accounts/vouchers/Alloc.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/AllocationGrid.h"
#include "accounts/vouchers/BillAllocation.h"
#include "accounts/vouchers/ExchangeDifference.h"
#include "accounts/vouchers/PrevAlloc.h"
#include "app/base/Exceptions.h"
#include "app/base/PrintPreviewForm.h"
#include "app/shared/DisplayFormats.h"
#include "app/shared/Globals.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

using platform::db::ClientDataSet;

namespace {

// Fixed decimals without digit grouping: 1234.5 with 2 decimals reads 1234.50.
QString amountText(Money amount, int decimals)
{
    return QString::number(amount.toDouble(), 'f', decimals);
}

// Information boxes carry the refusals of a save: the screen closes with nothing stored.
bool refused(const QString& reason)
{
    // The result is false with or without a box, so a save can return this call directly as its
    // own result.
    if (!reason.isEmpty())
        ui::ShowInformation(reason);
    return false;
}

} // namespace

TAllocForm::TAllocForm(TdmAccounts& module, int aType, const allocation::AllocatingLine& line,
                       const QString& voucherNo, const QDate& voucherDate, const QString& acName, QWidget* parent)
    : QDialog(parent), AType(aType), module_(module), line_(line), voucherNo_(voucherNo), voucherDate_(voucherDate)
{
    setObjectName(QStringLiteral("AllocForm"));
    setWindowTitle(QStringLiteral("Billwise Allocation"));
    workingSet = std::make_unique<TAllocationWorkingSet>(module, allocation::Screen::Allocation, line);
    // The labels this writes to are made further down. That is early enough, because the totals
    // first change when Prepare loads the rows, after the constructor has ended.
    workingSet->TotalsChanged = [this] { showTotals(); };

    auto* strip = new QGridLayout;
    const auto label = [&](const char* caption, int row, int column, const QString& text = {}) {
        // A caption takes the even grid column and its value the odd one after it: column 2 puts
        // them at 4 and 5, which leaves 6 free for the button in the last row.
        strip->addWidget(new QLabel(QLatin1String(caption), this), row, column * 2);
        auto* value = new QLabel(text, this);
        strip->addWidget(value, row, column * 2 + 1);
        return value;
    };
    lblAcCode = label("A/c Code", 0, 0, line.acCode);
    lblAcName = label("A/c Name", 0, 1, acName);
    lblVch = label("Vch#", 0, 2, voucherNo);
    lblCurrency = label("Currency", 1, 0, line.currencyCode.trimmed());
    lblRate = label("Rate", 1, 1, QString::number(line.rate));
    lblAmount = label("To Apply", 2, 0);
    lblApplied = label("Applied", 2, 1);
    lblBalance = label("Balance", 2, 2);
    // The currency and rate show only where the company keeps several currencies.
    for (int column : {0, 1}) {
        // Part 0 is the caption and part 1 its value, so grid columns 0 to 3 of row 1 are shown or
        // hidden together.
        for (int part : {0, 1})
            strip->itemAtPosition(1, column * 2 + part)->widget()->setVisible(gvMultiCurrency);
    }
    btnAutoApply = new QPushButton(QStringLiteral("Auto Allocate"), this);
    strip->addWidget(btnAutoApply, 2, 6);

    // Needs the working set made above, whose rows and decimals it reads, and must come before the
    // layout below, which takes the grid it creates.
    buildGrid();

    btnOK = new QPushButton(QStringLiteral("Apply"), this);
    btnCancel = new QPushButton(QStringLiteral("Undo"), this);
    cxBtnRemoveAllocation = new QPushButton(QStringLiteral("Remove Allocation"), this);
    cxBtnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnShowAllocations = new QPushButton(QStringLiteral("Show Allocations"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnShowAllocations, cxBtnRemoveAllocation, cxBtnPrint})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    // The working set refuses by throwing, and Qt does not support exceptions that leave a slot,
    // so the button handlers are all run through ui::Guarded.
    const auto bind = [this](QPushButton* button, void (TAllocForm::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    bind(btnOK, &TAllocForm::btnOKClick);
    bind(btnCancel, &TAllocForm::btnCancelClick);
    bind(btnAutoApply, &TAllocForm::btnAutoApplyClick);
    bind(cxBtnRemoveAllocation, &TAllocForm::cxBtnRemoveAllocationClick);
    bind(cxBtnPrint, &TAllocForm::cxBtnPrintClick);
    bind(btnShowAllocations, &TAllocForm::ShowAllocations1Click);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(strip);
    layout->addWidget(cxGrid1DBBandedTableView1, 1);
    layout->addLayout(buttons);
    resize(1180, 560);
}

TAllocForm::~TAllocForm() = default;

void TAllocForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
        const QRect frame = main->geometry();
        // Right and bottom edges stay 55 pixels inside those of the top-level window: with a
        // window at left 100 and 1600 wide, a dialog 1180 wide goes to 100 + 1600 - 1180 - 55 =
        // 465. Without a parent the position is left to Qt.
        move(frame.left() + frame.width() - width() - 55, frame.top() + frame.height() - height() - 55);
    }
}

void TAllocForm::buildGrid()
{
    cxGrid1DBBandedTableView1 = new ui::DataGrid(this);
    cxGrid1DBBandedTableView1->setObjectName(QStringLiteral("cxGrid1DBBandedTableView1"));
    allocation::ShowWorkingSet(*cxGrid1DBBandedTableView1, *workingSet, module_,
                               [this] { workingSet->AllocButtonClick(); });
    // The header of the allocation rate takes the currency's current rate for the row.
    QHeaderView* header = cxGrid1DBBandedTableView1->view()->horizontalHeader();
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        // The section number is compared with the column's place at the time of the click, looked
        // up by field name, so the handler does not depend on the order in which the columns were
        // laid out.
        if (section == cxGrid1DBBandedTableView1->columnOf(QStringLiteral("CURRENT_RATE")))
            ui::Guarded([this] { workingSet->TakeCurrentRate(); });
    });
}

// Has to run before the dialog is shown. For a line of 1000 of which other vouchers hold 300, the
// message names both 300 and the 700 left, and 700 becomes the amount to allocate; if they hold
// the full 1000 it returns false and no rows are loaded.
bool TAllocForm::Prepare()
{
    const Money others = allocation::AllocatedByOthers(AccountsConnection(), line_.acCode, line_.tranCode,
                                                       line_.tranNo, line_.serialNo);
    const Money left = line_.fcAmount - others;
    if (others > Money()) {
        const int decimals = workingSet->noofdecimals;
        ui::ShowInformation(line_.currencyCode + QStringLiteral(". ") + amountText(others, decimals) +
                            QStringLiteral(" of this voucher is already allocated from another voucher(s)!\n\r") +
                            (left > Money() ? QStringLiteral("Only ") + line_.currencyCode + QStringLiteral(". ") +
                                                  amountText(left, decimals) + QStringLiteral(" can be allocated")
                                            : allocation::NothingToAllocate));
        if (left <= Money()) {
            // With CanAllocate off, ApplyToRow does nothing on this screen, and the disabled
            // button keeps the save from being started.
            workingSet->CanAllocate = false;
            btnOK->setEnabled(false);
            return false;
        }
    }
    // Set before the load, because LoadOpenItems ends by working out the totals from it.
    workingSet->ToAllocFcAmount = others > Money() ? left : line_.fcAmount;
    // Qt stacks override cursors, so the one set here is taken off on the failing path too;
    // otherwise the whole application would keep the wait cursor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        workingSet->LoadOpenItems();
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    showTotals();
    return true;
}

void TAllocForm::showTotals()
{
    const int decimals = workingSet->noofdecimals;
    lblAmount->setText(amountText(workingSet->ToAllocFcAmount, decimals));
    lblApplied->setText(amountText(workingSet->AppliedFcAmount, decimals));
    // Taken from the two totals and not from BalFcAmtToApply, which ApplyToRow lowers before the
    // row is posted.
    lblBalance->setText(amountText(workingSet->ToAllocFcAmount - workingSet->AppliedFcAmount, decimals));
}

void TAllocForm::btnOKClick()
{
    // Finishes an amount still being typed. If it is refused here, the exception leaves before
    // accept and the screen stays open for a correction.
    workingSet->cdsUnalloc.CheckBrowseMode();
    // Type 0 saves the host voucher as well; any other type saves the allocations alone. The
    // screen closes after a refused save too, and AllocResult then tells the caller that nothing
    // was saved.
    AllocResult = AType == 0 ? SaveVoucherAndAllocations() : SaveAllocations();
    accept();
}

void TAllocForm::btnCancelClick()
{
    // There is nothing to take back in the database, as the saves start only from btnOKClick; the
    // applied amounts go with the working set.
    AllocResult = false;
    reject();
}

void TAllocForm::btnAutoApplyClick()
{
    workingSet->AutoAllocate();
}

void TAllocForm::cxBtnRemoveAllocationClick()
{
    workingSet->ClearAllAllocations();
}

void TAllocForm::cxBtnPrintClick()
{
    PreviewGridModal(*cxGrid1DBBandedTableView1, QStringLiteral("Allocation"), QStringLiteral("Allocation"), false, true);
}

void TAllocForm::ShowAllocations1Click()
{
    const ClientDataSet& rows = workingSet->cdsUnalloc;
    if (rows.IsEmpty())
        return;
    ShowPreviousAllocations(rows.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger(),
                            rows.FieldByName(QStringLiteral("TRAN_NO")).AsInteger(),
                            rows.FieldByName(QStringLiteral("SERIAL_NO")).AsInteger(), line_.acCode);
}

// Throws on failure, so that the transaction around it is rolled back. When no row changed, the
// exchange difference is left as it is.
void TAllocForm::writeAllocations()
{
    if (workingSet->StoreChangedRows(AccountsConnection()) == 0)
        return;
    // LineExchangeDifference is given the line's key and not the working rows, so the changed rows
    // have to be stored before it is called.
    exchange_difference::UpdateExchangeDifference(
        module_, line_.tranCode, line_.tranNo, line_.serialNo, voucherNo_, voucherDate_, line_.acCode,
        exchange_difference::LineExchangeDifference(line_.tranCode, line_.tranNo, line_.serialNo, line_.drCr));
}

bool TAllocForm::SaveAllocations()
{
    // The balances are checked before the transaction is opened. Only refusals of the type
    // EZnException become a message here; anything else passes on to the button's guard.
    try {
        workingSet->CheckBalances();
    } catch (const EZnException& refusal) {
        return refused(refusal.message());
    }
    // An empty reason means the transaction went through.
    const QString reason = allocation::SaveInOwnTransaction(AccountsConnection(), [this] { writeAllocations(); });
    return reason.isEmpty() || refused(reason);
}

// Everything that can be refused without the database save is checked first; the voucher line is
// then brought up to the allocated amount and posted, and only after that does SaveVoucher run,
// with the allocations as its callback.
bool TAllocForm::SaveVoucherAndAllocations()
{
    ClientDataSet& header = module_.cdsTranHdrTrans;
    ClientDataSet& lines = module_.cdsTranDetTrans;
    try {
        workingSet->CheckBalances();
        if (header.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed().isEmpty())
            throw EZnException(voucher_save::NoAccount);
        if (!module_.GetPeriod(header.FieldByName(QStringLiteral("VOUCHER_DATE")).AsDate()))
            throw EZnException(QStringLiteral("Date is outside the active financial year."));
        // A line entered without its amount takes what was allocated, as does one below it.
        const Money applied = workingSet->AppliedFcTotal();
        static const int takesAllocated[] = {3, 4, 5, 7, 12, 16, 17, 19};
        const int code = header.FieldByName(QStringLiteral("TRAN_CODE")).AsInteger();
        const Money lineAmount = Money::fromDouble(lines.FieldByName(QStringLiteral("FC_AMOUNT")).AsFloat());
        // With 750 applied, a line of 0 or 500 becomes 750 and a line of 900 stays 900. Voucher
        // types outside the list keep the amount as entered.
        if (std::find(std::begin(takesAllocated), std::end(takesAllocated), code) != std::end(takesAllocated) &&
            (lineAmount <= Money() || lineAmount < applied)) {
            // A line still being inserted or edited keeps its pending entries and takes the amount
            // in that state; CheckBrowseMode below posts it either way.
            if (lines.State() == platform::db::DataSetState::Browse)
                lines.Edit();
            lines.FieldByName(QStringLiteral("FC_AMOUNT")).SetValue(applied.toDouble());
        }
        lines.CheckBrowseMode();
    } catch (const EZnException& refusal) {
        return refused(refusal.message());
    }
    const VoucherSaveResult result = module_.SaveVoucher(
        windowTitle(), [this](const QSqlDatabase&, const VoucherSaveResult&) { writeAllocations(); });
    return result.saved || refused(result.error);
}

bool ShowAllocationForm(int AType, int TranCode, int TranNo, int SerialNo, const QString& VoucherNo,
                        const QDate& VoucherDate, const QString& AcCode, const QString& AcName, Money Amount,
                        const QString& DrCr, const QString& CurrCode, double Rate)
{
    TdmAccounts& module = dmAccounts();
    // The currency code is trimmed because the working set compares it with trimmed codes of the
    // rows. The financial year bounds the load: items of later years are not offered.
    const allocation::AllocatingLine line{.acCode = AcCode, .tranCode = TranCode, .tranNo = TranNo,
                                          .serialNo = SerialNo, .drCr = DrCr, .currencyCode = CurrCode.trimmed(),
                                          .rate = Rate, .fcAmount = Amount, .finYrCode = gvFinYrCode};
    TAllocForm screen(module, AType, line, VoucherNo, VoucherDate, AcName, QApplication::activeWindow());
    if (!screen.Prepare())
        return false;
    ui::ExecModal(screen);
    return screen.AllocResult;
}
