/*
 * Lets the user choose a month and prints one of three payroll reports for it. The base form
 * builds the dialog, fills the month list and runs the print handler, which each derived form
 * overrides. The handlers share one path: ChosenMonth turns the choice into a year, period and
 * date range, the form's own reports object loads and prepares the data, and the finished report
 * goes to PrintReportEx.
 */
#include "payroll/E_PayslipReports.h"

#include "app/base/ReportOutput.h"
#include "app/shared/Globals.h"
#include "payroll/MonthLookup.h"
#include "payroll/ReportDialog.h"
#include "platform/report/Report.h"
#include "platform/ui/Messages.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>

using platform::db::ClientDataSet;

TPayrollMonthReportForm::TPayrollMonthReportForm(const QString& caption, QWidget* parent) : QWidget(parent)
{
    // Qt deletes the form when it is closed, so it must be created with new and not used after
    // closing.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(caption);
    cxLkpPeriod = new QComboBox(this);
    cxLkpPeriod->setMinimumWidth(170);
    cxBtnPayslip = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("&Close"), this);
    payroll::LayOutReportDialog(*this, {{QStringLiteral("Month"), cxLkpPeriod}}, cxBtnPayslip, btnClose);
    connect(cxBtnPayslip, &QPushButton::clicked, this, [this] {
        ui::Guarded([this] {
            // The button stays disabled while the report runs, so a second click cannot start
            // another; the guard enables it again on return or on an exception.
            cxBtnPayslip->setEnabled(false);
            const auto enable = qScopeGuard([this] { cxBtnPayslip->setEnabled(true); });
            // The virtual call is made at the click, when the object is complete, so it reaches
            // the derived form's override although the connection is made in the base constructor.
            cxBtnPayslipClick();
        });
    });
    payroll::UseActiveYearPeriods(cdsPeriods);
    payroll::OpenActiveYearPeriods(cdsPeriods);
    // PERIOD is the key that ChosenMonth later searches for in cdsPeriods.
    payroll::FillMonthLookup(*cxLkpPeriod, cdsPeriods, [](const ClientDataSet& periods) {
        return QVariant(periods.FieldByName(QStringLiteral("PERIOD")).AsInteger());
    });
}

// A successful Locate puts cdsPeriods on the chosen row, from which the fields are then read. On
// false, month is left unchanged and the handlers return without printing.
bool TPayrollMonthReportForm::ChosenMonth(TPayslipReports::Month& month)
{
    if (cxLkpPeriod->currentIndex() < 0 || !cdsPeriods.Locate(QStringLiteral("PERIOD"), cxLkpPeriod->currentData()))
        return false;
    month = {cdsPeriods.FieldByName(QStringLiteral("FIN_YR_CODE")).AsInteger(),
             cdsPeriods.FieldByName(QStringLiteral("PERIOD")).AsInteger(),
             cdsPeriods.FieldByName(QStringLiteral("START_DATE")).AsDate(),
             cdsPeriods.FieldByName(QStringLiteral("END_DATE")).AsDate()};
    return true;
}

TE_PayslipReportForm::TE_PayslipReportForm(QWidget* parent)
    : TPayrollMonthReportForm(QStringLiteral("Payslip Report"), parent)
{
}

void TE_PayslipReportForm::cxBtnPayslipClick()
{
    TPayslipReports::Month month;
    if (!ChosenMonth(month))
        return;
    // Loading comes before PreparePayslip, which is given the month's text but not the month
    // itself.
    reports.LoadPayslipReport(month);
    reports.PreparePayslip(TPayslipReports::MonthText(month.start, month.end), true);
    PrintReportEx(reports.PayslipReport(), true);
}

TE_MyPayslipReportForm::TE_MyPayslipReportForm(QWidget* parent)
    : TPayrollMonthReportForm(QStringLiteral("My Payslips"), parent)
{
}

void TE_MyPayslipReportForm::cxBtnPayslipClick()
{
    TPayslipReports::Month month;
    if (!ChosenMonth(month))
        return;
    reports.LoadMyPayslip(month, gvUserID);
    reports.PreparePayslip(TPayslipReports::MonthText(month.start, month.end), false);
    PrintReportEx(reports.PayslipReport(), true);
}

TE_SalaryListReportForm::TE_SalaryListReportForm(QWidget* parent)
    : TPayrollMonthReportForm(QStringLiteral("Salary List Report"), parent)
{
}

void TE_SalaryListReportForm::cxBtnPayslipClick()
{
    TPayslipReports::Month month;
    if (!ChosenMonth(month))
        return;
    reports.PrepareSalaryList(month);
    PrintReportEx(reports.SalaryListReport(), false);
}
