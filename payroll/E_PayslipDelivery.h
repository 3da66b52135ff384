#pragma once
// The payroll screen's "Deliver Payslips" page: the month's employees whose payslips are printed,
// mailed or neither, each list with a selection column whose header turns every row's selection
// round; "Print" prints the selected payslips in the copies asked for, "Send" mails each selected
// employee his own; the log of payslip mail. The work is the delivery's (PayslipDelivery.h).
#include "payroll/PayslipDelivery.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
namespace ui {
class DataGrid;
}

class TPayslipDeliveryPage : public QWidget
{
    Q_OBJECT
public:
    explicit TPayslipDeliveryPage(QWidget* parent = nullptr);
    ~TPayslipDeliveryPage() override;

    TPayslipDelivery delivery;
    QTabWidget* cxPageControl2;  // "To Print", "To Email", "Not to Print && Email", "Email Send Log"
    ui::DataGrid* cxGrid1;       // to print
    ui::DataGrid* cxGridEmail;
    ui::DataGrid* cxGridNone;
    ui::DataGrid* cxGridLog;
    QSpinBox* cxSpinCopies;
    QPushButton* cxBtnPrint;
    QLineEdit* edSubject;
    QPlainTextEdit* edMessage;
    QPushButton* cxButton1;  // "Send"

    // Prepares the page for the month; payslipLines are the payroll screen's, printed from.
    void Prepare(const TPayslipReports::Month& month, platform::db::ClientDataSet& payslipLines);
    void cxBtnPrintClick();
    void cxButton1Click();
    void cxPageControl2PageChanging();

private:
    platform::db::ClientDataSet* payslipLines_ = nullptr;
};
