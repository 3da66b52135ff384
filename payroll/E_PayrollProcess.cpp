/*
 * Runs a month's payroll from one screen: the chosen period goes to the payroll run object, which
 * generates, clears and posts, and whose datasets feed the salary pivot, the ledger grid and the
 * payslip delivery page. Choosing a month selects it in the run, binds the payslip lines again and
 * sets the buttons. The three actions first ask the user, then make sure that no journal screen is
 * open, call the run and end in report(). The ledger is loaded and the delivery page prepared only
 * when their pages are shown.
 */
#include "payroll/E_PayrollProcess.h"

#include "accounts/core/dmAccounts.h"
#include "accounts/vouchers/Jv.h"
#include "app/base/PrintPreviewForm.h"
#include "app/base/ReportOutput.h"
#include "app/shared/BrowserFiles.h"
#include "app/shared/FileProcs.h"
#include "app/shared/Session.h"
#include "payroll/E_PayslipDelivery.h"
#include "payroll/E_PostPayroll.h"
#include "payroll/MonthLookup.h"
#include "payroll/PayrollRun.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Messages.h"
#include "platform/ui/PivotGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QVBoxLayout>

#include <utility>

using platform::db::ClientDataSet;
using ui::GridColumn;
using ui::PivotArea;
using ui::SummaryKind;

namespace {

const QString SalaryListPage = QStringLiteral("Salary List");
const QString SalaryLedgerPage = QStringLiteral("Salary Ledger");
const QString DeliverPage = QStringLiteral("Deliver Payslips");

// The format of amounts with the base currency's decimals ("0.000" for three).
QString decimalsFormat(int decimals)
{
    // Outside 1 to 4 decimals there is no format: 2 gives 0.00, while 0 and 5 give an empty
    // string.
    return decimals >= 1 && decimals <= 4 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QString();
}

QPushButton* button(const QString& caption, QWidget* parent, QVBoxLayout* into)
{
    auto* made = new QPushButton(caption, parent);
    into->addWidget(made);
    return made;
}

} // namespace

// The run is created before any widget, since FormShow at the end of the constructor reads its
// periods and binds its datasets.
TE_PayrollProcessForm::TE_PayrollProcessForm(QWidget* parent) : QWidget(parent), run_(std::make_unique<TPayrollRun>())
{
    setWindowTitle(QStringLiteral("Payroll Process"));
    lblHeading = new QLabel(QStringLiteral("Salary Process"), this);
    QFont heading = lblHeading->font();
    heading.setBold(true);
    heading.setPointSize(heading.pointSize() + 4);
    lblHeading->setFont(heading);

    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Month"), this));
    cxLkpPeriod = new QComboBox(this);
    cxLkpPeriod->setMinimumWidth(170);
    left->addWidget(cxLkpPeriod);
    cxBtnGenerate = button(QStringLiteral("Generate"), this, left);
    cxBtnClearPayroll = button(QStringLiteral("Clear Payroll"), this, left);
    cxBtnPostPayroll = button(QStringLiteral("Post Payroll"), this, left);
    left->addSpacing(12);
    cxBtnSalarySheet = button(QStringLiteral("Salary Sheet"), this, left);
    btnExport = button(QStringLiteral("Export"), this, left);
    cxBtnPayslip = button(QStringLiteral("Print Payslips"), this, left);
    cbShowEmpId = new QCheckBox(QStringLiteral("Show Employee ID"), this);
    cbShowEmpId->setChecked(true);
    cbShowBankAc = new QCheckBox(QStringLiteral("Show Bank A/c No"), this);
    cbShowLoan = new QCheckBox(QStringLiteral("Show Loan Details"), this);
    for (QCheckBox* box : {cbShowEmpId, cbShowBankAc, cbShowLoan})
        left->addWidget(box);
    left->addStretch();
    CloseBtn = button(QStringLiteral("&Close"), this, left);

    cxPivotSalary = new ui::PivotGrid(this);
    cxGridLedger = new ui::DataGrid(this);
    cxGridLedger->setEditingAllowed(false);
    btnLedgerExport = new QPushButton(QStringLiteral("Export"), this);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    auto* ledgerPage = new QWidget(this);
    auto* ledgerBar = new QHBoxLayout;
    ledgerBar->addStretch();
    ledgerBar->addWidget(btnLedgerExport);
    ledgerBar->addWidget(btnPrint);
    auto* ledgerLayout = new QVBoxLayout(ledgerPage);
    ledgerLayout->addLayout(ledgerBar);
    ledgerLayout->addWidget(cxGridLedger);
    cxPageControl1 = new QTabWidget(this);
    cxPageControl1->addTab(cxPivotSalary, SalaryListPage);
    cxPageControl1->addTab(ledgerPage, SalaryLedgerPage);
    tsDeliver = new TPayslipDeliveryPage(this);
    cxPageControl1->addTab(tsDeliver, DeliverPage);

    auto* body = new QHBoxLayout;
    body->addLayout(left);
    body->addWidget(cxPageControl1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblHeading);
    layout->addLayout(body, 1);

    // Wraps a member function in ui::Guarded, so that an exception from a handler is dealt with
    // there instead of escaping into Qt's event loop. The handler is copied into the connection,
    // since its parameter is gone once this lambda returns.
    const auto guarded = [this](QPushButton* clicked, void (TE_PayrollProcessForm::*handler)()) {
        connect(clicked, &QPushButton::clicked, this, [this, handler] { ui::Guarded([this, handler] { (this->*handler)(); }); });
    };
    guarded(cxBtnGenerate, &TE_PayrollProcessForm::cxBtnGenerateClick);
    guarded(cxBtnClearPayroll, &TE_PayrollProcessForm::cxBtnClearPayrollClick);
    guarded(cxBtnPostPayroll, &TE_PayrollProcessForm::cxBtnPostPayrollClick);
    guarded(cxBtnSalarySheet, &TE_PayrollProcessForm::cxBtnSalarySheetClick);
    guarded(btnExport, &TE_PayrollProcessForm::btnExportClick);
    // Both Export buttons share one handler, which tells them apart by the current page.
    guarded(btnLedgerExport, &TE_PayrollProcessForm::btnExportClick);
    guarded(btnPrint, &TE_PayrollProcessForm::btnPrintClick);
    guarded(cxBtnPayslip, &TE_PayrollProcessForm::cxBtnPayslipClick);
    connect(cbShowEmpId, &QCheckBox::clicked, this, [this] { ui::Guarded([this] { cbShowEmpIdClick(); }); });
    connect(cbShowBankAc, &QCheckBox::clicked, this, [this] { ui::Guarded([this] { cbShowBankAcClick(); }); });
    connect(cbShowLoan, &QCheckBox::clicked, this, [this] { ui::Guarded([this] { cbShowLoanClick(); }); });
    // Connected after the tabs are added, because adding the first tab makes it current and would
    // call the handler before FormShow has set anything up.
    connect(cxPageControl1, &QTabWidget::currentChanged, this,
            [this] { ui::Guarded([this] { cxPageControl1PageChanging(); }); });
    connect(CloseBtn, &QPushButton::clicked, this, &QWidget::close);

    FormShow();
    // Attached only now, so that opening does not load the month twice.
    connect(cxLkpPeriod, &QComboBox::currentIndexChanged, this,
            [this] { ui::Guarded([this] { cxLkpPeriodPropertiesChange(); }); });
}

TE_PayrollProcessForm::~TE_PayrollProcessForm()
{
    // run_ is destroyed before Qt deletes the child widgets, so the grid must let go of its ledger
    // set first.
    cxGridLedger->setDataSet(nullptr);
}

void TE_PayrollProcessForm::FormShow()
{
    TPayrollRun& run = *run_;
    run.LoadPeriods();
    // Each month carries its year code and period in this order; RefreshPayrollPeriod reads them
    // back by position and expects exactly two.
    payroll::FillMonthLookup(*cxLkpPeriod, run.cdsPeriods, [](const ClientDataSet& periods) {
        return QVariantList{periods.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger(),
                            periods.FieldByName(QStringLiteral("PERIOD")).AsInteger()};
    });
    // Must come before the fields and columns below, which take the formats as they are at that
    // moment.
    SetPayrollDisplayFormats();

    // The hidden fields are the ones the check boxes later move to the row area, so they are
    // declared here although not shown. Payments are sorted by DISPLAY_ORDER and not by their
    // code.
    cxPivotSalary->table().setFields({
        {.fieldName = "EMPNAME", .caption = "Employee Name", .area = PivotArea::Row},
        {.fieldName = "ID", .caption = "ID", .area = PivotArea::Row},
        {.fieldName = "loan_amount", .caption = "Loan Amount", .area = PivotArea::Hidden, .displayFormat = "0.000"},
        {.fieldName = "loan_balance", .caption = "Loan Balance", .area = PivotArea::Hidden, .displayFormat = "0.000"},
        {.fieldName = "BANKACNO", .caption = "Bank A/c No", .area = PivotArea::Hidden},
        {.fieldName = "PAYTYPE", .caption = "Type", .area = PivotArea::Column, .descending = true},
        {.fieldName = "PAYMENTCODE", .caption = "Payment", .area = PivotArea::Column, .sortFieldName = "DISPLAY_ORDER"},
        {.fieldName = "AMOUNT", .caption = "Amount", .area = PivotArea::Data, .displayFormat = amountFormat_},
    });
    cxPivotSalary->table().setColumnGrandTotalCaption(QStringLiteral("Net Amount"));

    cxGridLedger->setDataSet(&run.cdsSalaryLedger);
    cxGridLedger->setColumns({
        GridColumn{.field = "DEPTNAME", .caption = "Department"},
        GridColumn{.field = "AC_CODE", .caption = "A/c Code"},
        GridColumn{.field = "EMPNAME", .caption = "Employee"},
        GridColumn{.field = "PAYMENTDESC", .caption = "Payment"},
        GridColumn{.field = "NARRATION", .caption = "Narration"},
        GridColumn{.field = "EXP_AC_CODE", .caption = "Exp. A/c Code"},
        GridColumn{.field = "AC_NAME", .caption = "Account"},
        GridColumn{.field = "AMOUNT", .caption = "Amount", .displayFormat = ledgerFormat_, .summary = SummaryKind::Sum,
                   .summaryFormat = ledgerFormat_},
    });
    cxGridLedger->setGroupFooters(true);

    RefreshPayrollPeriod();
    showSalaryList();
    ExpandSalaryList();
}

void TE_PayrollProcessForm::SetPayrollDisplayFormats()
{
    TdmAccounts& dm = dmAccounts();
    amountFormat_ = dm.BaseAmountFormat();
    ledgerFormat_ = decimalsFormat(dm.AC_BaseCurrencyDecimals());
}

void TE_PayrollProcessForm::RefreshPayrollPeriod()
{
    // With no month chosen the data is an empty list, so SelectPeriod is skipped and the run keeps
    // the period it has.
    const QVariantList key = cxLkpPeriod->currentData().toList();
    if (key.size() == 2)
        run_->SelectPeriod(key[0].toInt(), key[1].toInt());
    showPayslipLines();
    setButtons();
}

void TE_PayrollProcessForm::setButtons()
{
    // Without a chosen month all three buttons stay off and the run is not asked. Posting also
    // needs at least one pay line.
    const bool chosen = cxLkpPeriod->currentIndex() >= 0;
    cxBtnGenerate->setEnabled(chosen && run_->CanGenerate());
    cxBtnClearPayroll->setEnabled(chosen && run_->CanClear());
    cxBtnPostPayroll->setEnabled(chosen && !run_->cdsPayDet.IsEmpty() && run_->CanPost());
}

void TE_PayrollProcessForm::showPayslipLines()
{
    // The lines' fields are made anew each time the payslip lines are read.
    cxPivotSalary->setDataSet(run_->cdsPayslip);
    cxPivotSalary->refresh();
}

void TE_PayrollProcessForm::ExpandSalaryList()
{
    cxPivotSalary->expandAll();
}

void TE_PayrollProcessForm::showSalaryList()
{
    cxPageControl1->setCurrentIndex(0);
}

void TE_PayrollProcessForm::cxLkpPeriodPropertiesChange()
{
    // A new month returns to the salary list. The ledger is read on opening its page, so it does
    // not go on showing the month before.
    RefreshPayrollPeriod();
    showSalaryList();
    ExpandSalaryList();
    if (cxPageControl1->currentWidget() == tsDeliver)
        cxPageControl1PageChanging();
}

bool TE_PayrollProcessForm::voucherSetsFree() const
{
    // The journal screen shows the accounting voucher sets, so it must be closed first. Unlike the
    // loan screen, which throws, this shows the message itself and returns false; the caller then
    // just returns.
    if (const TJvForm* journal = TJvForm::OpenScreen()) {
        ui::ShowError(QStringLiteral("Please close ") + journal->MenuCaption() + QStringLiteral(" before posting."));
        return false;
    }
    return true;
}

void TE_PayrollProcessForm::report(bool saved, const QString& message)
{
    // Refreshed whether or not the run saved, as the lines and the allowed actions may have
    // changed. A message is shown only for a run that did not save, and an empty one is passed
    // over.
    showPayslipLines();
    ExpandSalaryList();
    setButtons();
    if (!saved && !message.isEmpty())
        ui::ShowInformation(message);
}

void TE_PayrollProcessForm::cxBtnGenerateClick()
{
    const QString month = run_->Current().monthYear;
    if (!ui::ConfirmYesNo(QStringLiteral("Generate Payroll for ") + month + QStringLiteral("?")))
        return;
    // Leaving the delivery page gives the window its own title back, and that title is passed to
    // Generate below.
    showSalaryList();
    RefreshPayrollPeriod();
    if (!voucherSetsFree())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    const TPayrollRun::Outcome outcome = run_->Generate(windowTitle());
    // The cursor is restored by hand before report(), which may open a message box; the guard is
    // there for the case that Generate throws.
    restore.dismiss();
    QApplication::restoreOverrideCursor();
    report(outcome.saved, outcome.message);
}

void TE_PayrollProcessForm::cxBtnClearPayrollClick()
{
    // Shown first as in Generate, so that the title passed to Clear is not the delivery page's.
    showSalaryList();
    if (!ui::ConfirmYesNo(QStringLiteral("Clear Payroll of ") + run_->Current().monthYear + QStringLiteral("?")))
        return;
    if (!voucherSetsFree())
        return;
    const TPayrollRun::Outcome outcome = run_->Clear(windowTitle());
    report(outcome.saved, outcome.message);
}

void TE_PayrollProcessForm::cxBtnPostPayrollClick()
{
    showSalaryList();
    TPayrollRun& run = *run_;
    // A copy, so the dates passed to the dialog stay the same whatever PreparePosting does to the
    // run.
    const TPayrollRun::Period period = run.Current();
    run.PreparePosting();
    QDate postingDate;
    // The month's end is passed before its start. A declined dialog leaves here before Post is
    // called; after an accepted one postingDate is what gets posted.
    if (!ShowPostPayrollDialog(run, period.end, period.start, dmAccounts().AC_TrEnDate(), postingDate, this))
        return;
    if (!voucherSetsFree())
        return;
    const TPayrollRun::Outcome outcome = run.Post(postingDate, windowTitle());
    report(outcome.saved, outcome.message);
}

void TE_PayrollProcessForm::cxBtnSalarySheetClick()
{
    showSalaryList();
    // A hundred spaces between the captions spread the three signature places across one footer
    // line.
    const QString blanks(100, QLatin1Char(' '));
    PreviewPivotGridWithFooter(*cxPivotSalary, QStringLiteral("Salary Sheet Preview"),
                               gvCompanyName + QStringLiteral("\r\n") + QStringLiteral("Payroll for the month of ") +
                                   run_->Current().monthYear,
                               QStringLiteral("Prepared by") + blanks + QStringLiteral("Reviewed by") + blanks +
                                   QStringLiteral("Approved by"),
                               false, true);
}

void TE_PayrollProcessForm::btnExportClick()
{
    const bool ledger = cxPageControl1->currentIndex() == 1;
    QFileDialog dialog(this, QString(), ledger ? QStringLiteral("Salary Ledger.xlsx") : QStringLiteral("Salary Sheet.xlsx"),
                       QStringLiteral("Excel File (*.xlsx);;Text File (*.txt);;HTML File (*.htm);;XML File (*.xml)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (ui::ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // Whatever the chosen type, the file is a workbook.
    const QString file = dialog.selectedFiles().front();
    if (ledger) {
        cxGridLedger->expandAll();
        cxGridLedger->exportXlsx(file);
    } else {
        cxPivotSalary->exportTo(ui::ExportFormat::Xlsx, file, QStringLiteral("Salary Sheet"));
    }
    // Nothing more happens if no file was written or if SendFileToBrowser returned true. Otherwise
    // only the ledger file goes on to HandOverWrittenFile.
    if (!QFileInfo::exists(file) || SendFileToBrowser(file))
        return;
    if (ledger)
        HandOverWrittenFile(file);
}

void TE_PayrollProcessForm::btnPrintClick()
{
    PreviewGrid(*cxGridLedger, QStringLiteral("Salary Ledger Preview"),
                QStringLiteral("Salary Ledger ") + run_->Current().monthYear, false, true);
}

void TE_PayrollProcessForm::cxBtnPayslipClick()
{
    cxPageControl1->setCurrentIndex(0);
    // The lines are read again first, so that the payslips are built from current data. The report
    // is prepared by the delivery page's own object, which the form reaches without opening that
    // page.
    run_->RefreshPayslipLines();
    TPayslipDelivery& delivery = tsDeliver->delivery;
    delivery.PrepareAllPayslips(run_->cdsPayslip, run_->Current().end);
    PrintReportEx(delivery.reports.PayslipReport(), true);
}

void TE_PayrollProcessForm::cbShowEmpIdClick()
{
    // The ID is already among the pivot's fields, so ticking only moves it and needs no new read.
    // The refresh comes before expanding, so that the new row layout is the one expanded.
    cxPivotSalary->table().moveField(QStringLiteral("ID"), cbShowEmpId->isChecked() ? PivotArea::Row : PivotArea::Hidden);
    cxPivotSalary->refresh();
    ExpandSalaryList();
}

void TE_PayrollProcessForm::cbShowBankAcClick()
{
    cxPivotSalary->table().moveField(QStringLiteral("BANKACNO"),
                                     cbShowBankAc->isChecked() ? PivotArea::Row : PivotArea::Hidden);
    cxPivotSalary->refresh();
    ExpandSalaryList();
}

void TE_PayrollProcessForm::cbShowLoanClick()
{
    const PivotArea area = cbShowLoan->isChecked() ? PivotArea::Row : PivotArea::Hidden;
    // Loan figures are loaded only when the box is ticked; unticking just hides the two fields.
    // The lines are bound again below and not merely refreshed, because loading may have changed
    // them.
    if (cbShowLoan->isChecked())
        run_->LoadLoanDetails();
    cxPivotSalary->table().moveField(QStringLiteral("loan_amount"), area);
    cxPivotSalary->table().moveField(QStringLiteral("loan_balance"), area);
    showPayslipLines();
    ExpandSalaryList();
}

void TE_PayrollProcessForm::cxPageControl1PageChanging()
{
    const bool list = cxPageControl1->currentIndex() == 0;
    for (QPushButton* shown : {cxBtnSalarySheet, btnExport, cxBtnPayslip})
        shown->setEnabled(list);
    for (QCheckBox* box : {cbShowEmpId, cbShowBankAc, cbShowLoan})
        box->setVisible(list);
    const TPayrollRun::Period& month = run_->Current();
    if (cxPageControl1->currentWidget() == tsDeliver) {
        // Saved only the first time: when the page is prepared again the title is already the
        // delivery one and would overwrite the real caption.
        if (captionBeforeDelivery_.isEmpty())
            captionBeforeDelivery_ = windowTitle();
        setWindowTitle(QStringLiteral("Payslip Delivery for ") + month.monthYear);
        tsDeliver->Prepare({month.finYrCode, month.period, month.start, month.end}, run_->cdsPayslip);
        return;
    }
    // The exchange puts the caption back and empties it in one step; an empty string marks that no
    // caption is held.
    if (!captionBeforeDelivery_.isEmpty())
        setWindowTitle(std::exchange(captionBeforeDelivery_, QString()));
    // What remains here is the ledger page, read each time it is opened. The amount format is
    // applied after the load, to the field as loaded.
    if (!list) {
        run_->LoadSalaryLedger();
        run_->cdsSalaryLedger.FieldByName(QStringLiteral("AMOUNT")).SetDisplayFormat(ledgerFormat_);
        cxGridLedger->expandAll();
    }
}
