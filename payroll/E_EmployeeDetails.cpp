/*
 * Prints either a list of employees or the details of one, picked from a combo that is filled from
 * E_EMPMAS when the form is built. Ticking All Employees disables the combo and selects the list,
 * with the Active Employees box passed on as its filter; otherwise the chosen AC_CODE goes to the
 * details report.
 */
#include "payroll/E_EmployeeDetails.h"

#include "app/base/ReportOutput.h"
#include "app/shared/SessionConnections.h"
#include "app/shared/SystemProcs.h"
#include "payroll/ReportDialog.h"
#include "platform/db/Query.h"
#include "platform/ui/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>

TE_EmployeeDetailsForm::TE_EmployeeDetailsForm(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Employee Details"));
    cxLkpEmployee = new QComboBox(this);
    // A blank first item with an empty code, so the form opens with no employee chosen.
    cxLkpEmployee->addItem(QString(), QString());
    QSqlQuery employees = platform::db::execute(AccountsConnection(),
                                                QStringLiteral("select AC_CODE, EMPNAME from E_EMPMAS order by EMPNAME"));
    // The name is shown and the code is kept as the item's data, trimmed of any padding.
    while (employees.next())
        cxLkpEmployee->addItem(employees.value(1).toString(), employees.value(0).toString().trimmed());
    chkAllEmployees = new QCheckBox(QStringLiteral("All Employees"), this);
    chkActiveEmployees = new QCheckBox(QStringLiteral("Active Employees"), this);
    chkActiveEmployees->setChecked(true);
    btnPrint = new QPushButton(QStringLiteral("Print"), this);
    btnClose = new QPushButton(QStringLiteral("Close"), this);
    payroll::LayOutReportDialog(*this,
                                {{QStringLiteral("Employee"), cxLkpEmployee},
                                 {QString(), chkAllEmployees},
                                 {QString(), chkActiveEmployees}},
                                btnPrint, btnClose);
    connect(chkAllEmployees, &QCheckBox::toggled, cxLkpEmployee, &QWidget::setDisabled);
    connect(btnPrint, &QPushButton::clicked, this, [this] { ui::Guarded([this] { btnPrintClick(); }); });
}

void TE_EmployeeDetailsForm::btnPrintClick()
{
    btnPrint->setEnabled(false);
    // Covers both returns in the list branch as well as the normal end and an exception.
    const auto enable = qScopeGuard([this] { btnPrint->setEnabled(true); });
    if (chkAllEmployees->isChecked()) {
        // The Active Employees box counts only for the list; the details branch does not read it.
        if (!reports.PrepareEmployeeList(chkActiveEmployees->isChecked())) {
            ShowNoRecordsFound();
            return;
        }
        PrintReport(reports.EmployeeListReport(), QStringLiteral("Employee List"), false);
        return;
    }
    reports.PrepareEmployeeDetails(cxLkpEmployee->currentData().toString());
    PrintReport(reports.EmployeeDetailsReport(), QStringLiteral("Employee Details"), false);
}
