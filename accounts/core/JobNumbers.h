#pragma once
// The job-number series of the departments (DEPT: the last number issued, a prefix and a suffix):
// a number is the prefix, the counter with six digits and the suffix; the counter runs to 999999.
#include <QSqlDatabase>
#include <QString>

namespace job_numbers {

struct Issued
{
    QString jobNo;           // empty when nothing was issued
    bool exhausted = false;  // the counter is at 999999
};

// The next number of the department. Without draw it is only previewed. With draw the counter is
// advanced by an update that takes the department's row lock in the transaction open on the
// connection (the job's save), so a second save of the same department waits for the first and
// then fails with the database's update conflict instead of drawing the same number; the number
// goes back with the save when it rolls back. A number longer than a job number can be (15) is
// refused with EZnException; drawing without an open transaction is a caller's fault
// (std::logic_error).
Issued Next(const QSqlDatabase& db, const QString& deptCode, bool draw);

} // namespace job_numbers
