#pragma once
// TE_LoanListForm ("Loan List"): the loans as on a date with what was repaid and what is left,
// all of them, the outstanding or the completed ones, of every employee or of one.
#include "payroll/LoanReports.h"
#include "platform/db/ClientDataSet.h"

#include <QWidget>

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

class TE_LoanListForm : public QWidget
{
    Q_OBJECT
public:
    explicit TE_LoanListForm(QWidget* parent = nullptr);

    TLoanReports reports;
    platform::db::ClientDataSet cdsEmployees;
    QDateEdit* dtAsOn;
    QRadioButton* rbAll;
    QRadioButton* rbOutstanding;
    QRadioButton* rbCompleted;
    QRadioButton* rbAllEmployees;  // cxRgMan: "All" or "Selected"
    QRadioButton* rbSelected;
    QComboBox* cxLkpEmployee;
    QPushButton* cxbtnExecute;
    QPushButton* cxbtnCancel;

    void FormShow();
    void cxbtnExecuteClick();
    void cxRgManPropertiesChange();
};
