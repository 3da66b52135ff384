#pragma once
// TE_AttendanceForm ("Attendance"): the daily attendance sheet of a month of the active year,
// from the program's own sign-in log, for the employees linked to program users.
#include "payroll/EmployeeReports.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QComboBox;
class QPushButton;

class TE_AttendanceForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_AttendanceForm(QWidget* parent = nullptr);

    TEmployeeReports reports;
    platform::db::ClientDataSet cdsPeriods;
    QComboBox* cxLkpMonth;
    QPushButton* btnPrint;
    QPushButton* btnClose;

    void btnPrintClick();
};
