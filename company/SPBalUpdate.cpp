/*
 * Offers two maintenance jobs on separate tabs and leaves the database work to the functions of
 * ShippingMaintenance, run on the connection handed in. The constructor builds the tabs first,
 * then fills the period list and brings the fields into step with it. Execute recalculates either
 * one voucher or a date range; Process merges duplicate customers and shows the progress in a
 * label. Both jobs run in the interface thread under a wait cursor, so the window does not respond
 * until they return.
 */
#include "company/SPBalUpdate.h"

#include "company/ShippingMaintenance.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace company {

namespace {

// The hourglass for as long as the object lives, whatever ends the work.
struct WaitCursor
{
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore the cursor a second time and take away one set elsewhere.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QLabel* boldLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The tab builders create the widgets used further down, so they have to run before the periods
// are loaded.
TSPBalUpdateForm::TSPBalUpdateForm(const QSqlDatabase& db, int finYrCode, QWidget* parent)
    : QWidget(parent)
    , db_(db)
    , finYrCode_(finYrCode)
{
    setWindowTitle(QStringLiteral("Data Verification"));
    pages = new QTabWidget(this);
    pages->addTab(recalculationPage(), QStringLiteral("Data Verification"));
    pages->addTab(duplicatesPage(), QStringLiteral("Fix duplicates"));
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages);
    layout->addLayout(buttons);

    // The combo box and the two vectors grow together: entry i of the list has its dates at index
    // i of both. Sorting or inserting in just one of them would set the wrong dates.
    for (const OpenPeriodEntry& period : openPeriods(db_, finYrCode_)) {
        cmbPeriod->addItem(period.text);
        periodStarts_.push_back(period.startDate);
        periodEnds_.push_back(period.endDate);
    }
    // Connected only after the list is filled, because adding the first item already changes the
    // current index.
    connect(cmbPeriod, &QComboBox::currentIndexChanged, this, &TSPBalUpdateForm::periodChanged);
    // Preselects the last open period of the year. With no open period the index is -1, which
    // periodChanged ignores, leaving the date fields at their defaults.
    cmbPeriod->setCurrentIndex(cmbPeriod->count() - 1);
    // Called directly because the signal may not come: with a single period the index is already
    // 0, and setting it to 0 again emits nothing.
    periodChanged(cmbPeriod->currentIndex());
    cmbTransaction->setCurrentIndex(0);
    modeChanged();
}

QWidget* TSPBalUpdateForm::recalculationPage()
{
    auto* page = new QWidget(this);
    cmbTransaction = new QComboBox(page);
    // The entries keep the order of shippingDocumentTypes(), since btnExecuteClick uses the combo
    // index to look up the type there.
    for (const ShippingDocumentType& type : shippingDocumentTypes())
        cmbTransaction->addItem(type.caption, type.tranCode);
    rbPeriodWise = new QRadioButton(QStringLiteral("Period wise"), page);
    rbSelectedVoucher = new QRadioButton(QStringLiteral("Selected Voucher"), page);
    // Checked before the signal is connected: modeChanged uses fields that are created further
    // down. The constructor calls it once everything exists.
    rbPeriodWise->setChecked(true);
    // One connection is enough. The two buttons share a parent and exclude each other, so every
    // switch toggles this one too.
    connect(rbPeriodWise, &QRadioButton::toggled, this, &TSPBalUpdateForm::modeChanged);
    lblPeriod = new QLabel(QStringLiteral("Period"), page);
    cmbPeriod = new QComboBox(page);
    dtpFrom = new QDateEdit(page);
    dtpTo = new QDateEdit(page);
    for (QDateEdit* date : {dtpFrom, dtpTo})
        date->setCalendarPopup(true);
    lblVoucherNo = new QLabel(QStringLiteral("Voucher No"), page);
    edVoucherNo = new QLineEdit(page);
    btnExecute = new QPushButton(QStringLiteral("Execute"), page);
    connect(btnExecute, &QPushButton::clicked, this, &TSPBalUpdateForm::btnExecuteClick);

    auto* modes = new QHBoxLayout;
    modes->addWidget(rbPeriodWise);
    modes->addWidget(rbSelectedVoucher);
    modes->addStretch();
    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Transaction"), cmbTransaction);
    fields->addRow(modes);
    fields->addRow(lblPeriod, cmbPeriod);
    fields->addRow(QStringLiteral("From"), dtpFrom);
    fields->addRow(QStringLiteral("To"), dtpTo);
    fields->addRow(lblVoucherNo, edVoucherNo);

    auto* purpose = new QLabel(QStringLiteral("This process will update buying charges from jobs and reposts Cost of "
                                              "Sales and Job Control A/c "),
                               page);
    purpose->setWordWrap(true);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(boldLabel(QStringLiteral("Cost of Sales - Recalculation"), page));
    layout->addWidget(purpose);
    layout->addLayout(fields);
    layout->addStretch();
    layout->addWidget(btnExecute, 0, Qt::AlignRight);
    return page;
}

QWidget* TSPBalUpdateForm::duplicatesPage()
{
    auto* page = new QWidget(this);
    btnProcess = new QPushButton(QStringLiteral("Process "), page);
    lblStatus = new QLabel(page);
    // Stays hidden until the first merge, then keeps showing the last status.
    lblStatus->setVisible(false);
    connect(btnProcess, &QPushButton::clicked, this, &TSPBalUpdateForm::MergeDuplicateCustomers);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(boldLabel(QStringLiteral("Fix Duplicate records in Consignee / Shipper Master"), page));
    layout->addWidget(lblStatus);
    layout->addStretch();
    layout->addWidget(btnProcess, 0, Qt::AlignRight);
    return page;
}

// Only copies the period's bounds into the date fields. The user may still edit them, and the
// recalculation uses the dates as they then stand, not the period chosen.
void TSPBalUpdateForm::periodChanged(int index)
{
    if (index < 0 || index >= int(periodStarts_.size()))
        return;
    dtpFrom->setDate(periodStarts_[index]);
    dtpTo->setDate(periodEnds_[index]);
}

// Enables the period or the voucher number, whichever the mode uses. The date fields stay enabled
// in both modes, though only the period run reads them.
void TSPBalUpdateForm::modeChanged()
{
    const bool periodWise = rbPeriodWise->isChecked();
    lblPeriod->setEnabled(periodWise);
    cmbPeriod->setEnabled(periodWise);
    lblVoucherNo->setEnabled(!periodWise);
    edVoucherNo->setEnabled(!periodWise);
}

void TSPBalUpdateForm::btnExecuteClick()
{
    // With nothing selected the index is -1, and the maximum turns it into the first type,
    // Invoice.
    const ShippingDocumentType& type = shippingDocumentTypes().at(std::max(0, cmbTransaction->currentIndex()));
    RecalculationOutcome outcome;
    {
        // The inner block ends before any message box opens, so the box appears with the normal
        // pointer.
        WaitCursor wait;
        if (rbSelectedVoucher->isChecked()) {
            bool number = false;
            const int voucherNo = edVoucherNo->text().trimmed().toInt(&number);
            // Empty text, "12a", 0 or a negative number ends here without a message; the early
            // return still restores the cursor.
            if (!number || voucherNo <= 0)
                return;
            outcome = recalculateVoucher(db_, finYrCode_, type, voucherNo);
        } else {
            outcome = recalculatePeriod(db_, finYrCode_, type.tranCode, dtpFrom->date(), dtpTo->date());
        }
    }
    // A period run that succeeds brings no message, so nothing is shown. A voucher run reports
    // success as well, in the same box as its refusals.
    if (outcome.message.isEmpty())
        return;
    if (outcome.databaseError)
        ui::ShowError(outcome.message);
    else
        ui::MessageDlg(outcome.message, ui::MsgType::Warning, ui::MsgButton::Ok);
}

void TSPBalUpdateForm::MergeDuplicateCustomers()
{
    // Disabled for the length of the merge and enabled again whatever its outcome.
    btnProcess->setEnabled(false);
    lblStatus->setVisible(true);
    MergeOutcome outcome;
    {
        WaitCursor wait;
        outcome = mergeDuplicateCustomers(db_, [this](const QString& status) {
            // setText only schedules a redraw, and the event loop does not run during the merge.
            // The direct repaint is what makes each status visible.
            lblStatus->setText(status);
            lblStatus->repaint();
        });
    }
    btnProcess->setEnabled(true);
    if (!outcome.succeeded)
        ui::ShowError(outcome.error);
}

} // namespace company
