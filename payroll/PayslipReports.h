#pragma once
// The payslips and the payroll reports of a month: the payslip lines of the month (E_PAYSLIP) with
// the loan instalments dated its start, read for the payslip report (employees who get printed
// payslips), for the signed-in user's own payslip (posted months only) and for one employee's
// mailed payslip; the salary list by department; and the salary posting details over a date
// range by employee or by account. Each source is one query; the layouts are built here and a
// template of the payroll reports folder of the same name ("Payslip", "SalaryList",
// "SalaryPosting") replaces one at every print.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <QString>

#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
} // namespace report

class TPayslipReports
{
public:
    TPayslipReports();
    ~TPayslipReports();

    // The payslip lines the next payslip prints, by employee, "Payments" first, basic pay first.
    platform::db::ClientDataSet fdqPayslip;
    platform::db::ClientDataSet fdqSalaryList;
    // Payslip lines of employees with a department in the months of a range, with the month text.
    platform::db::ClientDataSet fdqSalaryPosting;
    // The component accounts of the posting details' range, "<All>" first.
    platform::db::ClientDataSet fdqPostingAccounts;

    report::Report& PayslipReport() { return *payslip_; }
    report::Report& SalaryListReport() { return *salaryList_; }
    report::Report& SalaryPostingReport() { return *salaryPosting_; }

    struct Month
    {
        int finYrCode = 0;
        int period = 0;
        QDate start;
        QDate end;
    };
    // The month's lines of employees whose payslips are printed (PRINT_PAYSLIP 1 or 3).
    void LoadPayslipReport(const Month& month);
    // The lines of the employee linked to the user, when the month is posted.
    void LoadMyPayslip(const Month& month, const QString& userId);
    // One employee's lines, for his mailed payslip.
    void LoadEmployeePayslip(const Month& month, const QString& acCode);
    // The layout (or its template) over fdqPayslip with the month text and currency; amounts in
    // the base currency's formats when asked.
    void PreparePayslip(const QString& monthText, bool baseFormats);

    // Reads the month's salary list and prepares its layout.
    void PrepareSalaryList(const Month& month);

    static const QString AllAccounts;
    void LoadPostingAccounts(const QDate& from, const QDate& to);
    // The posting details from the first day up to (not including) the second, of one account
    // unless AllAccounts; by employee, else by account.
    void PrepareSalaryPosting(const QDate& from, const QDate& to, const QString& account, bool byEmployee);

    // "start - end" in the short date format.
    static QString MonthText(const QDate& start, const QDate& end);

private:
    // fdqPayslip closed and made a query of the month's lines again.
    void usePayslipSql(const QString& select, const Month& month);

    std::unique_ptr<report::ClientDataSetPipeline> payslipPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> salaryListPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> postingPipe_;
    std::unique_ptr<report::Report> payslip_;
    std::unique_ptr<report::Report> salaryList_;
    std::unique_ptr<report::Report> salaryPosting_;
};
