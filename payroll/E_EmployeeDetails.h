#pragma once
// TE_EmployeeDetailsForm ("Employee Details"): one employee's details with the fixed pay
// components, or the list of the active or the inactive employees by department.
#include "payroll/EmployeeReports.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QPushButton;

class TE_EmployeeDetailsForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_EmployeeDetailsForm(QWidget* parent = nullptr);

    TEmployeeReports reports;
    QComboBox* cxLkpEmployee;  // every employee by name; the code is the item's data
    QCheckBox* chkAllEmployees;
    QCheckBox* chkActiveEmployees;
    QPushButton* btnPrint;
    QPushButton* btnClose;

    void btnPrintClick();
};
