#pragma once
// TE_PayrollProcessForm ("Payroll Process"): one month's payroll. Generates the month's salary
// journal and payslip lines, clears a generated payroll, posts the net pay of chosen employees
// to cash or bank (TE_PostPayrollForm), and shows the month's salary list (a pivot of the payslip
// lines by employee and component) and salary ledger, with their preview and export. The work is
// the payroll run's (PayrollRun.h); the screen asks, shows and sets its buttons.
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class TPayrollRun;
class TPayslipDeliveryPage;
namespace ui {
class DataGrid;
class PivotGrid;
}

class TE_PayrollProcessForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_PayrollProcessForm(QWidget* parent = nullptr);
    ~TE_PayrollProcessForm() override;

    TPayrollRun& Run() const { return *run_; }

    QLabel* lblHeading;
    QComboBox* cxLkpPeriod;  // "Month"
    QPushButton* cxBtnGenerate;
    QPushButton* cxBtnClearPayroll;
    QPushButton* cxBtnPostPayroll;
    QPushButton* cxBtnSalarySheet;
    QPushButton* btnExport;
    QPushButton* cxBtnPayslip;  // "Print Payslips", on the "Salary List" page
    QCheckBox* cbShowEmpId;
    QCheckBox* cbShowBankAc;
    QCheckBox* cbShowLoan;
    QPushButton* CloseBtn;
    QTabWidget* cxPageControl1;  // "Salary List", "Salary Ledger"
    ui::PivotGrid* cxPivotSalary;
    ui::DataGrid* cxGridLedger;
    QPushButton* btnLedgerExport;
    QPushButton* btnPrint;
    TPayslipDeliveryPage* tsDeliver;  // "Deliver Payslips"

    void cxLkpPeriodPropertiesChange();
    void cxBtnGenerateClick();
    void cxBtnClearPayrollClick();
    void cxBtnPostPayrollClick();
    void cxBtnSalarySheetClick();
    void btnExportClick();
    void btnPrintClick();
    void cxBtnPayslipClick();
    void cbShowEmpIdClick();
    void cbShowBankAcClick();
    void cbShowLoanClick();
    void cxPageControl1PageChanging();

    void SetPayrollDisplayFormats();
    void RefreshPayrollPeriod();
    void ExpandSalaryList();

private:
    void FormShow();
    void setButtons();
    void showPayslipLines();
    void showSalaryList();
    // The voucher sets serve one screen at a time: refused while a journal screen has them.
    bool voucherSetsFree() const;
    void report(bool saved, const QString& message);

    std::unique_ptr<TPayrollRun> run_;
    QString amountFormat_;
    QString ledgerFormat_;
    QString captionBeforeDelivery_;  // the screen's caption while the delivery page shows its own
};
