#pragma once
// The reports of the employee register: the documents expiring on or before a date, the list of
// active or inactive employees by department, and one employee's details with the fixed pay
// components; and the daily attendance sheet that the program's own sign-in log gives. Each layout is built here; a template of the payroll reports folder of the same
// name replaces it at every print.
#include "platform/db/ClientDataSet.h"

#include <QDate>
#include <memory>

namespace report {
class ClientDataSetPipeline;
class Report;
} // namespace report

class TEmployeeReports
{
public:
    TEmployeeReports();
    ~TEmployeeReports();

    platform::db::ClientDataSet fdqDocExpiry;    // active documents expiring by the date
    platform::db::ClientDataSet fdqEmployeeList;
    platform::db::ClientDataSet fdqEmployee;     // the one employee of the details
    platform::db::ClientDataSet fdqEmployeePay;  // its fixed components in display order
    // Per day and employee linked to a user: the first and last sign-in or sign-out, whole hours.
    platform::db::ClientDataSet fdqAttendance;

    report::Report& DocExpiryReport() { return *docExpiry_; }
    report::Report& EmployeeListReport() { return *employeeList_; }
    report::Report& EmployeeDetailsReport() { return *employeeDetails_; }
    report::Report& AttendanceReport() { return *attendance_; }

    // Reads the rows and sets the layout's texts; false when no document is listed.
    bool PrepareDocExpiry(const QDate& asOn);
    // The active employees, or (not active) the inactive ones; false when none is listed.
    bool PrepareEmployeeList(bool active);
    // One employee; an empty code gives the layout without an employee.
    void PrepareEmployeeDetails(const QString& acCode);
    // The month's attendance; the month text is its start and end as shown.
    void PrepareAttendance(const QDate& start, const QDate& end);

private:
    std::unique_ptr<report::ClientDataSetPipeline> docExpiryPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> listPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> employeePipe_;
    std::unique_ptr<report::ClientDataSetPipeline> payPipe_;
    std::unique_ptr<report::ClientDataSetPipeline> attendancePipe_;
    std::unique_ptr<report::Report> docExpiry_;
    std::unique_ptr<report::Report> employeeList_;
    std::unique_ptr<report::Report> employeeDetails_;
    std::unique_ptr<report::Report> attendance_;
};
