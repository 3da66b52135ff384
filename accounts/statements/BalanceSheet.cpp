/*
 * Takes a schedule and a date from the user, builds the balance sheet for them and hands it to the
 * report. The constructor fills the choices, defines the two datasets and binds them to the report
 * once. Each press of the action button then replaces the figures in sheet_, refills the same
 * datasets and runs the same report over them.
 */
#include "accounts/statements/BalanceSheet.h"

#include "accounts/statements/BalanceSheetData.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/statements/FinStatementLayouts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/InstallationSettings.h"
#include "app/shared/ReportComponents.h"
#include "app/shared/ReportFormats.h"
#include "app/shared/Session.h"
#include "app/shared/SessionConnections.h"
#include "platform/ui/Messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace {

// The working date's month end within the year; the year's start before it, its end after it.
QDate defaultAsOn(const QDate& workDate, const QDate& yearStart, const QDate& yearEnd)
{
    if (yearEnd < workDate)
        return yearEnd;
    if (workDate < yearStart)
        return yearStart;
    // Going to the first of the next month and back one day needs no case for month lengths: 10
    // February 2024 gives 1 March, then 29 February.
    return QDate(workDate.year(), workDate.month(), 1).addMonths(1).addDays(-1);
}

} // namespace

TBalanceSheetForm::TBalanceSheetForm(QWidget* parent) : QWidget(parent), sheet_(std::make_unique<BalanceSheet>())
{
    setWindowTitle(QStringLiteral("Balance Sheet"));
    TdmAccounts& dm = dmAccounts();
    deAsOn = new QDateEdit(this);
    deAsOn->setCalendarPopup(true);
    deAsOn->setDisplayFormat(QtDateFormat(gvDateFormat));
    cmbSchedule = new QComboBox(this);
    cmbSchedule->setMinimumWidth(220);
    cxLkpPeriod = new QComboBox(this);
    btnPreview = new QPushButton(this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    btnOpenReport = new QPushButton(QStringLiteral("Open Saved Report"), this);
    gbOutput = new StatementOutputBox(*btnPreview, this);

    auto* criteria = new QFormLayout;
    criteria->addRow(QStringLiteral("Schedule"), cmbSchedule);
    criteria->addRow(QStringLiteral("Period"), cxLkpPeriod);
    criteria->addRow(QStringLiteral("As on"), deAsOn);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnPreview, btnOpenReport, btnClose})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(criteria);
    layout->addWidget(gbOutput);
    layout->addLayout(buttons);
    layout->addStretch();

    const QSqlDatabase db = AccountsConnection();
    periods_ = LoadStatementPeriods(*cxLkpPeriod, db, dm.AC_ActiveFinYrCode(), QDate::currentDate(), dm.AC_TrStDate());
    schedules_ = OfferSchedules(*cmbSchedule, *this, db, QStringLiteral("B"),
                                QStringLiteral("Balance Sheet schedule not created!"));
    deAsOn->setDate(defaultAsOn(gvWorkDate, dm.AC_TrStDate(), dm.AC_TrEnDate()));

    // The datasets have their fields and the report its layout before the pipelines join them.
    // Later presses only refill the rows, so the binding is made once.
    DefineStatementSets(cdsPLBS, cdsDetails);
    BalanceSheetRpt.setLayout(BalanceSheetLayout());
    pipelines_ = std::make_unique<StatementPipelines>(cdsPLBS, cdsDetails);
    pipelines_->bind(BalanceSheetRpt);

    // The combo index is used directly as an index into periods_, so both must keep the same
    // order. The signal comes only from a user's choice, not from setting the index in code.
    connect(cxLkpPeriod, &QComboBox::activated, this, [this](int index) {
        if (index >= 0 && size_t(index) < periods_.size())
            deAsOn->setDate(periods_[size_t(index)].end);
    });
    connect(btnPreview, &QPushButton::clicked, this, &TBalanceSheetForm::btnPreviewClick);
    ConnectStatementButtons(*this, *btnClose, *btnOpenReport);
}

// Defined here because the header only forward-declares BalanceSheet, and unique_ptr needs the
// complete type to delete it.
TBalanceSheetForm::~TBalanceSheetForm() = default;

// Before the first press this is the empty sheet made by the constructor. The reference stays
// valid across presses, but its contents are replaced by the next one.
const BalanceSheet& TBalanceSheetForm::LastSheet() const
{
    return *sheet_;
}

void TBalanceSheetForm::btnPreviewClick()
{
    if (cmbSchedule->currentIndex() < 0)
        return;
    btnPreview->setEnabled(false);
    // The guard enables the button again on every way out, including an exception from the query
    // or the report.
    const auto enable = qScopeGuard([this] { btnPreview->setEnabled(true); });
    TdmAccounts& dm = dmAccounts();
    BalanceSheetRequest request;
    request.finSchKey = cmbSchedule->currentData().toInt();
    request.finYrCode = dm.AC_ActiveFinYrCode();
    request.yearStart = dm.AC_TrStDate();
    request.asOn = deAsOn->date();
    request.baseDecimals = dm.AC_BaseCurrencyDecimals();
    request.suppressDecimal = gvSuppressDecimal;
    {
        // The wait cursor covers only the building and filling; the block ends before the output
        // starts. If building throws, sheet_ and the datasets keep the previous figures.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        *sheet_ = BuildBalanceSheet(AccountsConnection(), request);
        FillStatementSets(cdsPLBS, sheet_->lines, cdsDetails, sheet_->accounts);
    }
    SetReportComponentText(QStringLiteral("AsOn"),
                           QStringLiteral("as on ") + request.asOn.toString(QtDateFormat(gvDateFormat)), BalanceSheetRpt);
    // With other decimals, such as 0, this step is skipped and the report's formats stay as they
    // are.
    if (request.baseDecimals >= 1 && request.baseDecimals <= 4)
        SetReportDrCrFormats(dm.AC_BaseCurrency(), BalanceSheetRpt);
    gbOutput->prepare(BalanceSheetRpt);
    if (gbOutput->saving())
        PrintReport(BalanceSheetRpt, QStringLiteral("Balance Sheet"), false);
    else
        EmailReport(BalanceSheetRpt, QStringLiteral("Balance Sheet"), QString(), QString(), false);
}
