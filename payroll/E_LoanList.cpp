/*
 * Collects the conditions for a loan list report: a date, a loan type and optionally one employee.
 * The constructor builds the dialog, prepares the employee query and ends with FormShow, which
 * sets the starting date and fills the employee list. Print turns the radio buttons into a list
 * type and an employee code, prepares the report with them and sends it to print.
 */
#include "payroll/E_LoanList.h"

#include "accounts/core/dmAccounts.h"
#include "app/base/ReportOutput.h"
#include "app/shared/DataSetProcs.h"
#include "app/shared/Session.h"
#include "payroll/ReportDialog.h"
#include "platform/db/DateFormat.h"
#include "platform/ui/Messages.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>

namespace {

// Each row gets its own button group, so choosing an employee option does not clear the chosen
// loan type. The row becomes the parent of the buttons, which are created without one, and deletes
// them with itself.
QWidget* choices(QWidget* parent, std::initializer_list<QRadioButton*> buttons)
{
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* group = new QButtonGroup(row);
    for (QRadioButton* button : buttons) {
        button->setParent(row);
        group->addButton(button);
        layout->addWidget(button);
    }
    layout->addStretch();
    return row;
}

} // namespace

TE_LoanListForm::TE_LoanListForm(QWidget* parent) : QWidget(parent)
{
    // Closing deletes the form, so no pointer to it may be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Loan List"));
    dtAsOn = new QDateEdit(this);
    dtAsOn->setCalendarPopup(true);
    dtAsOn->setDisplayFormat(platform::db::DateDisplayFormat());
    rbAll = new QRadioButton(QStringLiteral("All"));
    rbOutstanding = new QRadioButton(QStringLiteral("Outstanding"));
    rbCompleted = new QRadioButton(QStringLiteral("Completed"));
    rbAll->setChecked(true);
    rbAllEmployees = new QRadioButton(QStringLiteral("All"));
    rbSelected = new QRadioButton(QStringLiteral("Selected"));
    rbAllEmployees->setChecked(true);
    cxLkpEmployee = new QComboBox(this);
    cxLkpEmployee->setMinimumWidth(220);
    cxbtnExecute = new QPushButton(QStringLiteral("Print"), this);
    cxbtnCancel = new QPushButton(QStringLiteral("Close"), this);
    payroll::LayOutReportDialog(*this,
                                {{QStringLiteral("As On"), dtAsOn},
                                 {QStringLiteral("Type"), choices(this, {rbAll, rbOutstanding, rbCompleted})},
                                 {QStringLiteral("Employee"), choices(this, {rbAllEmployees, rbSelected})},
                                 {QString(), cxLkpEmployee}},
                                cxbtnExecute, cxbtnCancel);
    connect(cxbtnExecute, &QPushButton::clicked, this, [this] { ui::Guarded([this] { cxbtnExecuteClick(); }); });
    // Selected toggles both when chosen and when left, so this one connection covers either
    // choice.
    connect(rbSelected, &QRadioButton::toggled, this, [this] { cxRgManPropertiesChange(); });

    UseAccountsConnection(cdsEmployees, QStringLiteral("select AC_CODE, EMPNAME from E_EMPMAS order by EMPNAME"));
    cdsEmployees.SetReadOnly(true);
    FormShow();
}

void TE_LoanListForm::FormShow()
{
    const QDate yearEnd = dmAccounts().AC_TrEnDate();
    // Once today is past yearEnd the date starts there; until then it starts at the session's work
    // date.
    dtAsOn->setDate(QDate::currentDate() > yearEnd ? yearEnd : gvWorkDate);
    ReopenDataSet(cdsEmployees);
    cxLkpEmployee->clear();
    for (cdsEmployees.First(); !cdsEmployees.Eof(); cdsEmployees.Next())
        cxLkpEmployee->addItem(cdsEmployees.FieldByName(QStringLiteral("EMPNAME")).AsString().trimmed(),
                               cdsEmployees.FieldByName(QStringLiteral("AC_CODE")).AsString().trimmed());
    // No toggle has happened yet, so the combo box is set here to match the starting choice.
    cxRgManPropertiesChange();
}

void TE_LoanListForm::cxRgManPropertiesChange()
{
    cxLkpEmployee->setEnabled(rbSelected->isChecked());
}

void TE_LoanListForm::cxbtnExecuteClick()
{
    const TLoanReports::ListType type = rbOutstanding->isChecked() ? TLoanReports::ListType::Outstanding
                                        : rbCompleted->isChecked() ? TLoanReports::ListType::Completed
                                                                   : TLoanReports::ListType::All;
    // An empty code stands for every employee; the combo box's choice is ignored unless Selected
    // is checked.
    QString employee;
    if (rbSelected->isChecked()) {
        employee = cxLkpEmployee->currentData().toString();
    }
    cxbtnExecute->setEnabled(false);
    // The button is off while the report is prepared and printed, and comes back even if that
    // throws.
    const auto enable = qScopeGuard([this] { cxbtnExecute->setEnabled(true); });
    reports.PrepareLoanList(dtAsOn->date(), type, employee);
    PrintReport(reports.LoanListReport(), QStringLiteral("Loan List"), false);
}
