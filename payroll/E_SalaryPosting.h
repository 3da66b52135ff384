#pragma once
// TE_SalaryPostingForm ("Salary Posting"): the payslip lines of the months starting from "From"
// up to (not including) "To", of one component account or all, by employee or by account.
#include "payroll/PayslipReports.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

class TE_SalaryPostingForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_SalaryPostingForm(QWidget* parent = nullptr);

    TPayslipReports reports;
    QDateEdit* dtFrom;
    QDateEdit* dtTo;
    QComboBox* cxLkpAccount;
    QRadioButton* rbEmployee;  // "Sort by"
    QRadioButton* rbAccount;
    QPushButton* cxBtnPrint;
    QPushButton* cxBtnClose;

    void FormShow();
    void LoadAccounts();
    void cxBtnPrintClick();
};
