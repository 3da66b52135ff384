/*
 * Ties each payroll screen's class to the name it is registered under in the form registry. The
 * function runs through one RegisterScreen call per screen and keeps nothing itself; what is
 * registered lives in the registry passed in. A new screen needs both its header among the
 * includes and a line in the function.
 */
#include "payroll/PayrollRegistration.h"

#include "app/shared/FormRegistry.h"
#include "payroll/E_AddDed.h"
#include "payroll/E_Attendance.h"
#include "payroll/E_DocExpiryReport.h"
#include "payroll/E_Documents.h"
#include "payroll/E_Employee.h"
#include "payroll/E_EmployeeDetails.h"
#include "payroll/E_LeaveMas.h"
#include "payroll/E_LeaveTrans.h"
#include "payroll/E_Loan.h"
#include "payroll/E_LoanList.h"
#include "payroll/E_Payments.h"
#include "payroll/E_PayrollProcess.h"
#include "payroll/E_PayslipReports.h"
#include "payroll/E_Position.h"
#include "payroll/E_SalaryPosting.h"
#include "payroll/E_Settings.h"
#include "payroll/E_Timesheet.h"
#include "payroll/E_TimesheetPost.h"
#include "payroll/E_WorkLocation.h"
#include "payroll/E_WorkSite.h"

void RegisterPayrollScreens(FormRegistry& forms)
{
    // Class and name are written separately, and the compiler does not compare them: a misspelt
    // string still builds, but the screen is then registered under the wrong name. Renaming a
    // class therefore means changing both.
    forms.RegisterScreen<TE_SettingsForm>(QStringLiteral("TE_SettingsForm"));
    forms.RegisterScreen<TE_TimesheetForm>(QStringLiteral("TE_TimesheetForm"));
    forms.RegisterScreen<TE_TimesheetPostForm>(QStringLiteral("TE_TimesheetPostForm"));
    forms.RegisterScreen<TE_EmployeeForm>(QStringLiteral("TE_EmployeeForm"));
    forms.RegisterScreen<TE_PositionForm>(QStringLiteral("TE_PositionForm"));
    forms.RegisterScreen<TE_PaymentsForm>(QStringLiteral("TE_PaymentsForm"));
    forms.RegisterScreen<TE_DocumentsForm>(QStringLiteral("TE_DocumentsForm"));
    forms.RegisterScreen<TE_WorkLocationForm>(QStringLiteral("TE_WorkLocationForm"));
    forms.RegisterScreen<TE_LeaveMasForm>(QStringLiteral("TE_LeaveMasForm"));
    forms.RegisterScreen<TE_WorkSiteForm>(QStringLiteral("TE_WorkSiteForm"));
    forms.RegisterScreen<TE_LeaveTransForm>(QStringLiteral("TE_LeaveTransForm"));
    forms.RegisterScreen<TE_DocExpiryReportForm>(QStringLiteral("TE_DocExpiryReportForm"));
    forms.RegisterScreen<TE_EmployeeDetailsForm>(QStringLiteral("TE_EmployeeDetailsForm"));
    forms.RegisterScreen<TE_PayrollProcessForm>(QStringLiteral("TE_PayrollProcessForm"));
    forms.RegisterScreen<TE_AddDedForm>(QStringLiteral("TE_AddDedForm"));
    forms.RegisterScreen<TE_AttendanceForm>(QStringLiteral("TE_AttendanceForm"));
    forms.RegisterScreen<TE_LoanForm>(QStringLiteral("TE_LoanForm"));
    forms.RegisterScreen<TE_LoanListForm>(QStringLiteral("TE_LoanListForm"));
    forms.RegisterScreen<TE_PayslipReportForm>(QStringLiteral("TE_PayslipReportForm"));
    // This screen and TE_MyPayslipReportForm have no header of their own name above; their
    // declarations arrive through another of the included headers, so check for them before
    // removing an include that looks unused.
    forms.RegisterScreen<TE_SalaryListReportForm>(QStringLiteral("TE_SalaryListReportForm"));
    forms.RegisterScreen<TE_MyPayslipReportForm>(QStringLiteral("TE_MyPayslipReportForm"));
    forms.RegisterScreen<TE_SalaryPostingForm>(QStringLiteral("TE_SalaryPostingForm"));
}
