#pragma once
// TE_DocExpiryReportForm ("Document Expiry Report"): the employees' active documents that expire
// on or before the chosen date.
#include "payroll/EmployeeReports.h"

#include <QWidget>

class QDateEdit;
class QPushButton;

class TE_DocExpiryReportForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_DocExpiryReportForm(QWidget* parent = nullptr);

    TEmployeeReports reports;
    QDateEdit* cxDtAsOn;
    QPushButton* btnPrint;
    QPushButton* btnClose;

    void btnPrintClick();
};
