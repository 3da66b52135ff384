#pragma once
// The month report dialogs of the payroll menu: a "Month" of the active year, "Print" and
// "&Close". TE_PayslipReportForm ("Payslip Report") prints the month's payslips of employees whose
// payslips are printed, TE_MyPayslipReportForm ("My Payslips") the signed-in user's own payslip
// of a posted month, TE_SalaryListReportForm ("Salary List Report") the month's salary list by
// department.
#include "payroll/PayslipReports.h"

#include <QWidget>

class QComboBox;
class QPushButton;

class TPayrollMonthReportForm : public QWidget
{
    Q_OBJECT
public:
    TPayslipReports reports;
    platform::db::ClientDataSet cdsPeriods;
    QComboBox* cxLkpPeriod;
    QPushButton* cxBtnPayslip;  // "Print"
    QPushButton* btnClose;

    // The chosen month; false when none is chosen.
    bool ChosenMonth(TPayslipReports::Month& month);
    virtual void cxBtnPayslipClick() = 0;

protected:
    TPayrollMonthReportForm(const QString& caption, QWidget* parent);
};

class TE_PayslipReportForm : public TPayrollMonthReportForm
{
    Q_OBJECT
public:
    explicit TE_PayslipReportForm(QWidget* parent = nullptr);
    void cxBtnPayslipClick() override;
};

class TE_MyPayslipReportForm : public TPayrollMonthReportForm
{
    Q_OBJECT
public:
    explicit TE_MyPayslipReportForm(QWidget* parent = nullptr);
    void cxBtnPayslipClick() override;
};

class TE_SalaryListReportForm : public TPayrollMonthReportForm
{
    Q_OBJECT
public:
    explicit TE_SalaryListReportForm(QWidget* parent = nullptr);
    void cxBtnPayslipClick() override;
};
